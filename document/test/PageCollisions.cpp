/*
 * Finds layout faults by comparing a PDF's words, as pdftotext reports them, with the KMX text it
 * was made from. MarkReader scans the KMX text for the expected words and the horizontal rules,
 * while PdfWords supplies the words with their real boxes. Both sides number pages from 1 and use
 * points from the top left, which is what lets the checks combine them. PrintoutFaults joins the
 * checks for missing, off-page and colliding words into one list.
 */
#include "PageCollisions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "document/KmxMarkerTable.h"
#include "document/KmxPdfWriter.h"
#include "document/KmxScanner.h"
#include "plat/files.h"
#include "plat/testtools.h"

namespace {

// The entities pdftotext writes for the characters of XML.
std::string Unescaped(std::string text) {
    // "&amp;" has to come last. Decoded first, the text "&amp;lt;" would become "&lt;" and then
    // "<", although the page shows "&lt;". The search goes on one character after each
    // replacement, so a decoded "&" is not read again.
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& e : entities)
        for (size_t at = text.find(e.first); at != std::string::npos; at = text.find(e.first, at + 1))
            text.replace(at, std::string(e.first).size(), e.second);
    return text;
}

// The horizontal rules (LINE commands with one y) and the words of the TEXT runs (UTF-8) of each
// page of a KMX text.
class MarkReader : public KmxReader {
public:
    std::vector<PageMark> rules;
    std::vector<PageMark> words;

    // The page number rises at each PAGE switch, so the first page is 1 and anything before it
    // gets page 0.
    bool OnSwitch(KmxMarkerSlot slot, const CString&) override {
        page_ += slot == KMX_PAGE ? 1 : 0;
        return true;
    }
    bool OnCommand(KmxMarkerSlot slot, const CString&, const CString& arguments,
                   const CString& run) override {
        if (slot == KMX_LINE)
            AddRule(arguments);
        else if (slot == KMX_TEXT)
            AddWords(run);
        return true;
    }
    void OnUnfinishedCommand(KmxMarkerSlot, const CString&) override {}

private:
    void AddRule(const CString& arguments) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        const char* numbers = arguments.GetString();
        // Skips whatever stands before the first number, such as an opening bracket, because
        // sscanf would stop at it.
        numbers += std::strcspn(numbers, "-0123456789");
        // Arguments with fewer than four numbers and lines that are not level are left out, as
        // only level lines count as rules.
        if (std::sscanf(numbers, "%d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 && y1 == y2) {
            // The division of integers drops the last digit, so y 155 becomes 15 and then 43.65
            // points. Dividing as double would put the rule at 45.1, away from where the PDF has
            // it.
            const double y = (y1 / 10) * 2.91; // as the PDF writer places it
            // A line may be drawn from right to left; ordering its ends keeps x0 <= x1, which
            // Overlap relies on.
            rules.push_back({page_, KmxToPdfX(std::min(x1, x2)), y, KmxToPdfX(std::max(x1, x2)), y, ""});
        }
    }
    void AddWords(const CString& run) {
        std::string word;
        // The added blank closes the last word, which would otherwise be lost. Going byte by byte
        // is fine in UTF-8, where no byte of a longer character equals a blank or a line end.
        for (const char c : plat::Cp1250ToUtf8(run.str()) + " ") {
            if (c != ' ' && c != '\n' && c != '\r') {
                word += c;
                continue;
            }
            // The box stays zero because the KMX text does not tell where a word ends up; only
            // page and text of these marks are used.
            if (!word.empty())
                words.push_back({page_, 0, 0, 0, 0, word});
            word.clear();
        }
    }

    int page_ = 0;
};

MarkReader ScanMarks(const CString& kmx) {
    MarkReader reader;
    KmxMarkerTable markers;
    ScanKmxDocument(kmx, markers, reader);
    return reader;
}

// The length two ranges share must exceed the slack. 10 to 20 and 19.8 to 30 share 0.2, which a
// slack of 0.5 lets pass; ranges that lie apart give a negative length.
bool Overlap(double a0, double a1, double b0, double b1, double slack) {
    return std::min(a1, b1) - std::max(a0, b0) > slack;
}

} // namespace

// Walks through the output from tag to tag, counting pages and collecting words, and stops when no
// further word follows.
std::vector<PageMark> PdfWords(const std::string& pdf) {
    const std::string xml = plat::RunToolOutput({"pdftotext", "-bbox", pdf, "-"});
    std::vector<PageMark> words;
    int page = 0;
    for (size_t at = 0; at < xml.size();) {
        const size_t pageAt = xml.find("<page ", at), wordAt = xml.find("<word ", at);
        if (wordAt == std::string::npos)
            break;
        // A page tag before the next word means that word is on a later page. Each tag is counted
        // singly, so pages without words still move the number on. After the last page pageAt is
        // npos, which is larger than any wordAt.
        if (pageAt < wordAt) {
            ++page;
            at = pageAt + 1;
            continue;
        }
        PageMark word;
        word.page = page;
        if (std::sscanf(xml.c_str() + wordAt, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                        &word.x0, &word.y0, &word.x1, &word.y1) != 4)
            break;
        const size_t textAt = xml.find('>', wordAt) + 1, end = xml.find("</word>", textAt);
        word.text = Unescaped(xml.substr(textAt, end - textAt));
        words.push_back(word);
        at = end;
    }
    return words;
}

std::vector<PageMark> KmxRules(const CString& kmx) {
    return ScanMarks(kmx).rules;
}

// The writer puts its file under C:\pdf, so it is copied to the folder from the native path of
// that place. The folder must exist before the copy, and a file of the same name there is
// replaced.
std::string WriteKmxPdf(const CString& kmx, const std::string& folder, const std::string& name) {
    std::filesystem::create_directories(folder);
    KmxPdfSource source;
    source.text = kmx;
    source.title = name.c_str();
    KmxPdfWriter writer;
    if (!writer.CreatePdf(source, "C:\\", "pdf", name.c_str()))
        return "";
    const std::string written = plat::NativePath(("C:\\pdf\\" + name).c_str()), path = folder + "/" + name;
    std::filesystem::copy_file(written, path, std::filesystem::copy_options::overwrite_existing);
    return path;
}

std::vector<std::string> WordsMissingFromPdf(const CString& kmx, const std::vector<PageMark>& pdfWords) {
    const std::vector<PageMark> written = ScanMarks(kmx).words;
    // A multiset, because the same word may stand on a page several times: written twice and shown
    // once, it is reported once.
    std::multiset<std::pair<int, std::string>> shown;
    for (const PageMark& w : pdfWords)
        shown.insert({w.page, w.text});
    std::vector<std::string> missing;
    for (const PageMark& w : written) {
        const auto at = shown.find({w.page, w.text});
        if (at == shown.end())
            missing.push_back("page " + std::to_string(w.page) + ": '" + w.text + "'");
        else
            shown.erase(at);
    }
    return missing;
}

std::vector<std::string> PageCollisions(const std::vector<PageMark>& words,
                                        const std::vector<PageMark>& rules, double slack) {
    std::vector<std::string> found;
    for (size_t i = 0; i < words.size(); ++i) {
        const PageMark& a = words[i];
        for (size_t j = i + 1; j < words.size(); ++j) {
            const PageMark& b = words[j];
            // Lines of one box stand one font size apart, so their boxes (ascent to descent) share
            // a fifth of their height: that much is no collision.
            const double lineShare = 0.25 * std::min(a.y1 - a.y0, b.y1 - b.y0);
            // Down the page the larger allowance holds. Two words 12 points high may share 3
            // points, so the 2.4 of neighbouring lines pass; for words under 2 points high the
            // slack of 0.5 takes over.
            if (a.page == b.page && Overlap(a.x0, a.x1, b.x0, b.x1, slack) &&
                Overlap(a.y0, a.y1, b.y0, b.y1, std::max(slack, lineShare)))
                found.push_back("page " + std::to_string(a.page) + ": '" + a.text + "' / '" + b.text + "'");
        }
        // A rule has no height, so Overlap could never find it down the page; its y is tested
        // against the inside of the word's box instead. For a word from 100 to 112 with slack 0.5,
        // a rule at 110 collides and one at 111.8, an underline, does not.
        for (const PageMark& rule : rules)
            if (rule.page == a.page && Overlap(a.x0, a.x1, rule.x0, rule.x1, slack) &&
                rule.y0 > a.y0 + slack && rule.y0 < a.y1 - slack)
                found.push_back("page " + std::to_string(a.page) + ": '" + a.text + "' / rule at " +
                                std::to_string(static_cast<int>(rule.y0)) + " pt");
    }
    return found;
}

std::vector<std::string> WordsOffPage(const std::vector<PageMark>& words) {
    constexpr double PAGE_WIDTH = 595.3, PAGE_HEIGHT = 841.9;
    std::vector<std::string> off;
    for (const PageMark& w : words)
        if (w.x0 < 0 || w.y0 < 0 || w.x1 > PAGE_WIDTH || w.y1 > PAGE_HEIGHT)
            off.push_back("page " + std::to_string(w.page) + ": '" + w.text + "' off the page at x " +
                          std::to_string(static_cast<int>(w.x0)) + "-" +
                          std::to_string(static_cast<int>(w.x1)));
    return off;
}

std::vector<std::string> PrintoutFaults(const CString& kmx, const std::string& pdf) {
    const std::vector<PageMark> words = PdfWords(pdf);
    // Stops here, as otherwise every word of the KMX text would be listed as missing.
    if (words.empty())
        return {"no words in " + pdf};
    std::vector<std::string> faults = WordsMissingFromPdf(kmx, words);
    for (const std::string& f : WordsOffPage(words))
        faults.push_back(f);
    for (const std::string& f : PageCollisions(words, KmxRules(kmx)))
        faults.push_back(f);
    return faults;
}

bool WholeOrCut(const std::string& shown, const std::string& whole) {
    const std::string ellipsis = "\xE2\x80\xA6";
    if (shown == whole)
        return true;
    // A lone "…" shows nothing of the text and is refused, as is anything that does not end in the
    // three bytes of the ellipsis.
    if (shown.size() <= ellipsis.size() ||
        shown.compare(shown.size() - ellipsis.size(), ellipsis.size(), ellipsis) != 0)
        return false;
    const std::string stem = shown.substr(0, shown.size() - ellipsis.size());
    // "Měst…" matches "Městská" because the stem "Měst" begins it. A stem longer than the whole
    // text compares as different.
    return whole.compare(0, stem.size(), stem) == 0;
}
