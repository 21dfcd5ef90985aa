/*
 * Sends one KMX text through the PDF writer, the viewer's PDF, a print to a file and a print
 * through a printer DC, and collects the faults of each result. The writer's PDF comes first and
 * serves as the measure: its words are read once, and Strays pairs them with the words of each
 * other output. The viewer must stay open until the last print is done, since that print uses its
 * pages and its resolution. The files are judged only after the viewer is closed.
 */
#include "OutputPaths.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "plat/files.h"
#include "plat/print.h"
#include "plat/testing.h"
#include "plat/ui.h"

#include "document/QuorvelDocument.h"

#include "PageCollisions.h"

namespace {

// The words of the output that the writer's page does not have at a place within the tolerance,
// and the writer's words the output lacks.
std::vector<std::string> Strays(const std::vector<PageMark>& writer, std::vector<PageMark> output,
                                double tolerance) {
    std::vector<std::string> found;
    // Each writer's word takes the nearest output word with the same page and text. That word is
    // then removed, so a word printed twice needs two partners.
    for (const PageMark& w : writer) {
        auto best = output.end();
        double bestDistance = 1e9;
        for (auto it = output.begin(); it != output.end(); ++it) {
            if (it->page != w.page || it->text != w.text)
                continue;
            // The larger of the two shifts of the top left corner counts, not their sum: 3 points
            // across and 1 down is a distance of 3, which a tolerance of 2 reports.
            const double d = std::max(std::fabs(it->x0 - w.x0), std::fabs(it->y0 - w.y0));
            if (d < bestDistance)
                bestDistance = d, best = it;
        }
        const std::string where = "page " + std::to_string(w.page) + ": '" + w.text + "'";
        if (best == output.end()) {
            found.push_back(where + " missing");
            continue;
        }
        if (bestDistance > tolerance) {
            char place[96];
            std::snprintf(place, sizeof place, " at %.1f %.1f, the writer's at %.1f %.1f", best->x0, best->y0,
                          w.x0, w.y0);
            found.push_back(where + place);
        }
        // Removed even when it stands too far away, so a shifted word is reported once and not
        // again below as a word the writer lacks.
        output.erase(best);
    }
    for (const PageMark& o : output)
        found.push_back("page " + std::to_string(o.page) + ": '" + o.text + "' not in the writer's");
    return found;
}

} // namespace

std::vector<std::string> OutputPathFaults(const CString& kmx, const std::string& folder,
                                          const std::string& name, double tolerance) {
    std::vector<std::string> faults;
    const auto add = [&](const std::string& output, const std::vector<std::string>& list) {
        for (const std::string& f : list)
            faults.push_back(output + ": " + f);
    };
    const std::string writer = WriteKmxPdf(kmx, folder, name + ".pdf");
    // Without the writer's words there is nothing to compare the other outputs with, so this is
    // the only fault returned.
    if (writer.empty())
        return {"the writer made no PDF"};
    add("writer", PrintoutFaults(kmx, writer));
    const std::vector<PageMark> writerWords = PdfWords(writer);

    // Installed before the viewer is made, so that the dialogs and boxes it opens are met by the
    // script instead of waiting for a user.
    plat::ScriptedResponder responder;
    plat::ScopedResponder scoped(responder);
    QuorvelDocument::DefiniceDokumentu definition;
    definition.text = kmx;
    definition.title = name.c_str();
    auto* viewer = new QuorvelDocument(kmx, nullptr, definition);
    viewer->ShowWindow(SW_SHOWNORMAL);
    plat::PumpMessages();

    const std::string viewerPdf = folder + "/" + name + "-viewer.pdf";
    if (viewer->CreatePdf("C:\\", "pdf", (name + "-viewer.pdf").c_str()))
        std::filesystem::copy_file(plat::NativePath(("C:\\pdf\\" + name + "-viewer.pdf").c_str()), viewerPdf,
                                   std::filesystem::copy_options::overwrite_existing);
    const std::string printed = folder + "/" + name + "-printed.pdf";
    // A file left by an earlier run would pass the check for existence below even if this print
    // wrote nothing.
    std::remove(printed.c_str());
    responder.PrintTo(printed);
    // The answer has to be scripted before OnPrint, which opens the box while it runs.
    responder.Answer("Dokument byl ulo", IDOK);
    viewer->OnPrint();

    const std::string paper = folder + "/" + name + "-paper.pdf";
    // The choice is filled in by hand, so this print goes straight to a printer DC without a print
    // dialog.
    plat::PrintChoice choice;
    choice.accepted = true;
    choice.pdfPath = paper;
    CDC dc;
    if (dc.Attach(plat::CreatePrinterDC(choice))) {
        // The surface borrows the DC and takes the resolution from the viewer's gdi, so the DC is
        // deleted after PrintPages and the viewer is closed later still.
        KmxDcSurface surface(&dc, viewer->gdi->logPixelsX, viewer->gdi->logPixelsY);
        if (!viewer->PrintPages(surface))
            faults.push_back("paper: the print job failed");
        dc.DeleteDC();
    } else {
        faults.push_back("paper: no printer");
    }
    viewer->DestroyWindow();
    plat::PumpMessages();
    for (const plat::MessageBoxRecord& box : responder.Unexpected())
        faults.push_back("unexpected box: " + box.textUtf8);

    const std::pair<const char*, std::string> outputs[] = {
        {"viewer", viewerPdf}, {"printed", printed}, {"paper", paper}};
    for (const auto& output : outputs) {
        // A missing file is one fault; reading it would only add a fault for every word.
        if (!std::filesystem::exists(output.second)) {
            faults.push_back(std::string(output.first) + ": no file");
            continue;
        }
        add(output.first, PrintoutFaults(kmx, output.second));
        add(output.first, Strays(writerWords, PdfWords(output.second), tolerance));
    }
    return faults;
}
