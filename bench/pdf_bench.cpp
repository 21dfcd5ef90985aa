// A 50-page KMX document converted to PDF, against libharu writing the same texts and lines
// directly with the same fonts. The target: the KMX run within 2x the direct run (the reporter's
// last line states it and whether it is met). Timings on a busy machine scatter; the instructions
// counted by valgrind --tool=callgrind (--toggle-collect on KmxPdfWriter::CreatePdf and on
// BM_LibharuDirect) compare the two repeatably.
#include <clocale>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <hpdf.h>

#include "RatioReporter.h"

#include "plat/files.h"
#include "plat/fonts.h"

#include "document/KmxDocumentBuilder.h"
#include "document/KmxPdfWriter.h"

namespace {

// Generates the same listing in two ways and times only the conversion to a PDF file. RowText,
// RowPrice and RowTop supply both sides, so a change to them alters both documents alike.
// BuildListing turns them into KMX text for KmxPdfWriter, while BM_LibharuDirect repeats the same
// page layout with library calls. Any change to fonts, positions or lines on one side has to be
// made on the other too, or the ratio compares different work.
constexpr int kPages = 50;
constexpr int kRows = 40;

CString RowText(int page, int row) {
    CString text;
    text.Format("Položka %d/%d: Šroubovák křížový, balení 10 ks", page + 1, row + 1);
    return text;
}

// The part after the comma is the row number, which stays within two digits while kRows is at most
// 100. Page 1, row 2 gives (40 + 2) * 7 + 100 = 394, thus "394,02 Kč".
CString RowPrice(int page, int row) {
    CString text;
    text.Format("%d,%02d Kč", (page * kRows + row) * 7 + 100, row);
    return text;
}

// The last row starts at 300 + 39 * 60 = 2640. Its line is drawn 55 below that, leaving 5 units
// before the next row would begin.
int RowTop(int row) {
    return 300 + row * 60;
}

CString BuildListing() {
    KmxDocumentBuilder b;
    const KmxMarkerTable& m = b.Markers;
    b.Text += m[KMX_DOC];
    for (int page = 0; page < kPages; ++page) {
        b.Text += m[KMX_PAGE];
        // The font markers are repeated on each page because the rows of the page before left
        // Times and the smaller size in force.
        b.Text += m[KMX_ARIAL];
        b.Text += m[KMX_SIZE4];
        b.Text += m[KMX_BOLD];
        b.Text += m[KMX_ALIGN_LEFT];
        b.AddText(100, 100, "Ceník zboží");
        b.Text += m[KMX_BOLD_OFF];
        b.Text += m[KMX_TIMES];
        b.Text += m[KMX_SIZE2];
        b.SetPenColor(0, 0, 0, 1);
        for (int row = 0; row < kRows; ++row) {
            const int top = RowTop(row);
            b.Text += m[KMX_ALIGN_LEFT];
            b.AddText(100, top, RowText(page, row));
            // Alignment is switched for each text; with right alignment, 1970 is the right edge of
            // the price and also the end of the line below it.
            b.Text += m[KMX_ALIGN_RIGHT];
            b.AddText(1970, top, RowPrice(page, row));
            b.AddLine(100, top + 55, 1970, top + 55);
        }
        b.Text += m[KMX_ENDPAGE];
    }
    b.Text += m[KMX_DOCEND];
    return b.Text;
}

void BM_KmxDocumentToPdf(benchmark::State& state) {
    // The KMX text is built once before the loop, so its string work is not timed.
    KmxPdfSource source;
    source.text = BuildListing();
    KmxPdfWriter writer;
    for (auto _ : state) {
        if (!writer.CreatePdf(source, "C:\\Bench", "Kmx", "listing.pdf"))
            state.SkipWithError("CreatePdf failed");
    }
    state.counters["pages"] = kPages;
}
BENCHMARK(BM_KmxDocumentToPdf)->Unit(benchmark::kMillisecond);

// The handler returns without acting, so control comes back to the drawing code; the status that
// BM_LibharuDirect tests is that of the save.
void NoErrors(HPDF_STATUS, HPDF_STATUS, void*) {}

// The same pages written with libharu calls only: same fonts, texts, positions and lines.
void BM_LibharuDirect(benchmark::State& state) {
    // Formatting the texts here keeps it out of the timing, as on the KMX side.
    std::string texts[kPages][kRows], prices[kPages][kRows];
    for (int page = 0; page < kPages; ++page)
        for (int row = 0; row < kRows; ++row) {
            texts[page][row] = RowText(page, row).str();
            prices[page][row] = RowPrice(page, row).str();
        }
    // CreateDirectory makes one level at a time, so the parent comes first.
    CreateDirectory("C:\\Bench");
    CreateDirectory("C:\\Bench\\Direct");
    const std::string folder = plat::NativePath("C:\\Bench\\Direct");
    const std::string file = folder + "/listing.pdf";
    const std::string sansBold = plat::FontFile("Arial CE", true, false);
    const std::string serif = plat::FontFile("Times New Roman CE", false, false);
    for (auto _ : state) {
        HPDF_Doc pdf = HPDF_New(NoErrors, nullptr);
        HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
        // Fonts belong to their document and are freed with it, so each pass has to load them
        // again.
        HPDF_Font heading =
            HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, sansBold.c_str(), HPDF_TRUE), "CP1250");
        HPDF_Font body = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, serif.c_str(), HPDF_TRUE), "CP1250");
        for (int page = 0; page < kPages; ++page) {
            HPDF_Page p = HPDF_AddPage(pdf);
            const float h = HPDF_Page_GetHeight(p);
            HPDF_Page_SetCharSpace(p, -0.45f);
            HPDF_Page_SetFontAndSize(p, heading, 12);
            HPDF_Page_BeginText(p);
            // TextOut places the baseline of the text, so the font size is subtracted from the top
            // position, 12 here and 8 for the rows.
            HPDF_Page_TextOut(p, KmxToPdfX(100), KmxToPdfY(h, -100) - 12, "Ceník zboží");
            HPDF_Page_EndText(p);
            // Character spacing stays in force until changed, so the heading's value must be reset
            // before the rows.
            HPDF_Page_SetCharSpace(p, 0);
            HPDF_Page_SetFontAndSize(p, body, 8);
            // In PDF, width 0 means the thinnest line the output device can draw.
            HPDF_Page_SetLineWidth(p, 0);
            for (int row = 0; row < kRows; ++row) {
                const int top = RowTop(row);
                const float y = KmxToPdfY(h, -top) - 8;
                const float right = KmxToPdfX(1970);
                // Allows one font size per byte, so the price fits on one line: 10 bytes give a
                // box 80 wide that ends at the right edge.
                const float width = prices[page][row].size() * 8.0f;
                HPDF_Page_BeginText(p);
                HPDF_Page_TextOut(p, KmxToPdfX(100), y, texts[page][row].c_str());
                HPDF_Page_TextRect(p, right - width, y + 8, right, y, prices[page][row].c_str(),
                                   HPDF_TALIGN_RIGHT, nullptr);
                // Path calls are not allowed inside a text object, so it is closed before the
                // line; Stroke then ends the path, and the next row can open a text object.
                HPDF_Page_EndText(p);
                HPDF_Page_MoveTo(p, KmxToPdfX(100), KmxToPdfY(h, -(top + 55)));
                HPDF_Page_LineTo(p, right, KmxToPdfY(h, -(top + 55)));
                HPDF_Page_Stroke(p);
            }
        }
        if (HPDF_SaveToFile(pdf, file.c_str()) != HPDF_OK)
            state.SkipWithError("HPDF_SaveToFile failed");
        HPDF_Free(pdf);
    }
    state.counters["pages"] = kPages;
}
BENCHMARK(BM_LibharuDirect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    char folder[] = "/tmp/quorvel-bench-XXXXXX";
    // mkdtemp writes the generated name into this array, which is why it must be writable and why
    // the cleanup below can use it again.
    if (!mkdtemp(folder) || !plat::PrepareDataFolder(folder))
        return 2;
    const int status = RunBenchmarks(argc, argv, {{"BM_KmxDocumentToPdf", "BM_LibharuDirect", 2}});
    plat::DeleteFolder(CString(folder));
    return status;
}
