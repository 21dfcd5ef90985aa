#pragma once
// A printout's pages as the reader sees them: the words of its PDF with their boxes (pdftotext
// -bbox) and the horizontal rules of its KMX text, to find words that run into each other or
// into a rule.
#include <string>
#include <vector>

#include "plat/cstring.h"

// A word or a rule on a page, in points from the page's top left.
struct PageMark {
    int page = 0; // 1-based over the whole file
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string text; // UTF-8; empty for a rule
};

// The words of a PDF file; a file pdftotext cannot read gives none.
std::vector<PageMark> PdfWords(const std::string& pdf);
// The horizontal rules (LINE commands with one y) of a KMX text, each as a box of no height.
std::vector<PageMark> KmxRules(const CString& kmx);
// Writes the KMX text as the PDF file (the PDF writer's own output) and returns its path; ""
// when the writer fails.
std::string WriteKmxPdf(const CString& kmx, const std::string& folder, const std::string& name);
// The words of the KMX text's TEXT commands that the PDF's page does not show (a text the PDF
// writer left out, or words run together), one line each ("page 1: '12.03.2025'").
std::vector<std::string> WordsMissingFromPdf(const CString& kmx, const std::vector<PageMark>& pdfWords);
// The pairs of words whose boxes overlap by more than the slack (points) across and by more than
// a quarter of the lower box down (the share of two lines of one text box), and the words that a
// rule crosses more than the slack inside their box, one line each ("page 1: 'a' / 'b'").
std::vector<std::string> PageCollisions(const std::vector<PageMark>& words,
                                        const std::vector<PageMark>& rules, double slack = 0.5);
// The words that stand past an edge of their A4 page (595 x 842 points), one line each.
std::vector<std::string> WordsOffPage(const std::vector<PageMark>& words);
// Every fault a reader would see on the printout's PDF: words of the KMX text missing from it,
// words off their page, and words that run into another word or a rule.
std::vector<std::string> PrintoutFaults(const CString& kmx, const std::string& pdf);
// Whether the words a reader sees (UTF-8) are the whole text or its beginning cut with "…".
bool WholeOrCut(const std::string& shown, const std::string& whole);
