// Item rows at the end of a page, in every printout kind: a row of 1 to 6 lines placed at every
// position near the page's end begins on the next page when it would not end above the last
// printable line, and the PDF shows no word running into another, a rule or the page's end.
#include <gtest/gtest.h>

#include "InvoicePrintFixture.h"
#include "PageCollisions.h"
#include "document/KmxPdfWriter.h"

namespace printtest {

namespace {

const char kWords[] = "Trubka PVC KG 125x2000 mm hrdlová s těsněním ";

// A name of the length, made of words.
std::string NameOf(size_t length, const std::string& start) {
    std::string name = start + " ";
    while (name.size() < length)
        name += kWords;
    return name.substr(0, length);
}

class ItemRowsAtPageEndsTest : public InvoicePrintTest {
protected:
    // The invoice: `twoLine` priced items of two lines, `oneLine` of one line, the probe of the
    // given name length and one more item of one line.
    void Rows(int twoLine, int oneLine, size_t probeLength) {
        ThreeItemInvoice();
        for (InvoiceItemRecord& item : invoice.items)
            item.flags = 0;
        int i = 0;
        const auto add = [&](const std::string& name) {
            InvoiceItemRecord& item = invoice.items[i++];
            item.name = MakeStoredText(name.c_str());
            item.unitPrice = 12.5;
            item.quantity = 2;
            item.total = 25;
            item.flags = ITEM_SELECTED;
            item.unit = MakeStoredText("ks");
            item.vatCode = 'Z';
        };
        for (int k = 0; k < twoLine; ++k)
            add(NameOf(90, "Dvojí" + std::to_string(k)));
        for (int k = 0; k < oneLine; ++k)
            add("Jedna" + std::to_string(k));
        add(NameOf(probeLength, "Sonda"));
        add("Poslední");
        Recap();
    }
    // Walks a probe of 1 to 6 lines over the end of page 1 in each kind.
    void WalkOverThePageEnd(std::initializer_list<int> kinds);
};

// Where the probe's name box stands: its page within the document and its top and bottom.
struct Probe {
    int page = 0, top = 0, bottom = 0;
};
Probe FindProbe(const ScannedKmx& doc) {
    for (const KmxItem& item : doc.items)
        if (item.slot == KMX_TEXT && item.run.rfind("Sonda", 0) == 0 && item.args.size() == 5)
            return {item.page, item.args[1], item.args[3]};
    return {};
}

// The lowest line an item row may reach: the framed styles' frame, the others' line above the
// page foot.
constexpr int LAST_LINE = 2700;

// That line on every page, as a rule for the collision check.
std::vector<PageMark> LastLines(int pages) {
    std::vector<PageMark> rules;
    for (int page = 1; page <= pages; ++page) {
        const double y = (LAST_LINE / 10) * 2.91;
        rules.push_back({page, KmxToPdfX(85), y, KmxToPdfX(1965), y, ""});
    }
    return rules;
}

// The page's words and rules, with the last line of every page, keep apart in the PDF.
void ExpectCleanPdf(const CString& text, int pages, const std::string& name) {
    const std::string outDir = std::string(QV_TEST_OUTPUT_DIR) + "/invoiceprint/pageends";
    std::vector<PageMark> rules = KmxRules(text);
    const std::vector<PageMark> last = LastLines(pages);
    rules.insert(rules.end(), last.begin(), last.end());
    const std::vector<PageMark> words = PdfWords(WriteKmxPdf(text, outDir, name));
    EXPECT_FALSE(words.empty()) << name;
    for (const std::string& collision : PageCollisions(words, rules))
        ADD_FAILURE() << name << ", " << collision;
}

// The probe walks over the end of page 1 in steps of about a dozen units (one-line rows, and
// two-line rows that shift it by less than one): wherever it stands it ends above the page's
// last line, and the two documents on either side of the step where it moves to page 2 print
// clean.
void ItemRowsAtPageEndsTest::WalkOverThePageEnd(std::initializer_list<int> kinds) {
    int moves = 0;
    for (int kind : kinds) {
        const size_t perLine = kind >= 15 ? 80 : 60;
        for (int lines = 1; lines <= 6; ++lines) {
            const size_t probeLength = perLine * (lines - 1) + perLine / 2;
            for (int twoLine = 0; twoLine <= 3; ++twoLine) {
                CString before;
                int beforePages = 0;
                for (int oneLine = 0; oneLine < 80; ++oneLine) {
                    Rows(twoLine, oneLine, probeLength);
                    const CString text = BuildInvoiceDocumentText(kind, in, state).text;
                    const ScannedKmx doc = Scan(text);
                    const Probe probe = FindProbe(doc);
                    ASSERT_GT(probe.page, 0) << kind;
                    EXPECT_LE(probe.bottom, LAST_LINE) << "kind " << kind << ", " << lines << " lines, after "
                                                       << twoLine << " + " << oneLine;
                    if (probe.page == 1) {
                        before = text;
                        beforePages = doc.pages;
                        continue;
                    }
                    // Moved: it heads page 2 when it would have crossed the end of page 1.
                    EXPECT_EQ(156, probe.top) << "kind " << kind << ", " << lines << " lines";
                    ++moves;
                    if (!before.IsEmpty()) {
                        const std::string name = "k" + std::to_string(kind) + "_l" + std::to_string(lines) +
                                                 "_" + std::to_string(twoLine);
                        ExpectCleanPdf(before, beforePages, name + "_stays.pdf");
                        ExpectCleanPdf(text, doc.pages, name + "_moves.pdf");
                    }
                    break;
                }
            }
        }
    }
    EXPECT_EQ(static_cast<int>(kinds.size()) * 6 * 4, moves);
}

TEST_F(ItemRowsAtPageEndsTest, InvoiceRowsOfOneToSixLinesNearAPageEndStayAboveItsLastLine) {
    WalkOverThePageEnd({4, 5, 6});
}

TEST_F(ItemRowsAtPageEndsTest, DeliveryNoteRowsOfOneToSixLinesNearAPageEndStayAboveItsLastLine) {
    WalkOverThePageEnd({7, 8, 9});
}

TEST_F(ItemRowsAtPageEndsTest, RowsWithoutPricesOfOneToSixLinesNearAPageEndStayAboveItsLastLine) {
    WalkOverThePageEnd({15, 16, 17});
}

// The kinds without an item table and the quick print, with a six-line item at the end of a
// full page: every page stays clean.
TEST_F(ItemRowsAtPageEndsTest, TheOtherKindsStayCleanWithALongItemAtThePageEnd) {
    in.receiptPaymentDateText = "20.03.2024";
    in.receiptAmountText = "1000.00";
    in.receiptDocumentNumberText = "PO/77";
    WriteQuickPrint({{0, 1},
                     {1, 1},
                     {2, 1},
                     {3, 1},
                     {4, 1},
                     {5, 1},
                     {6, 1},
                     {7, 1},
                     {8, 1},
                     {9, 1},
                     {10, 1},
                     {11, 1},
                     {12, 1}});
    OpenStores();
    Rows(0, 40, 330);
    for (int kind : {10, 11, 12, 13, 14}) {
        const CString text = BuildInvoiceDocumentText(kind, in, state).text;
        ExpectCleanPdf(text, Scan(text).pages, "other_k" + std::to_string(kind) + ".pdf");
    }
}

} // namespace

} // namespace printtest
