// The six delivery notes: golden texts, row numbering and sums, VAT cells and dates, the table's
// place under the customer and recipient blocks, and page breaks; the directly drawn note's pages.
#include <gtest/gtest.h>

#include "InvoicePrintFixture.h"
#include "invoiceprint/DeliveryNotePlan.h"

namespace printtest {

namespace {

using Layout = CString (*)(const InvoicePrintInput&, InvoicePrintState&);

struct Note {
    const char* name;
    Layout layout;
    const char* golden;
    bool presentation;
    bool noPrices;
};
const Note kNotes[] = {
    {"presentation", &LayoutDeliveryNotePresentation, "delivery_presentation.kmx", true, false},
    {"framed", &LayoutDeliveryNoteFramed, "delivery_framed.kmx", false, false},
    {"compact", &LayoutDeliveryNoteCompact, "delivery_compact.kmx", false, false},
    {"presentation no prices", &LayoutDeliveryNotePresentationNoPrices, "delivery_presentation_noprices.kmx",
     true, true},
    {"framed no prices", &LayoutDeliveryNoteFramedNoPrices, "delivery_framed_noprices.kmx", false, true},
    {"compact no prices", &LayoutDeliveryNoteCompactNoPrices, "delivery_compact_noprices.kmx", false, true},
};

using DeliveryNotesTest = InvoicePrintTest;

TEST_F(DeliveryNotesTest, ThreeItemNotesMatchTheirGoldenTexts) {
    for (const Note& n : kNotes) {
        state.invoiceNumberText = "";
        const CString built = n.layout(in, state);
        EXPECT_EQ(Golden(n.golden, built), built.str()) << n.name;
        EXPECT_EQ("12345", Utf8(state.invoiceNumberText)) << n.name;
        const ScannedKmx doc = Scan(built);
        EXPECT_EQ(1, doc.pages) << n.name;
        EXPECT_EQ(1u, doc.Texts("Čt38").size()) << n.name;
    }
}

TEST_F(DeliveryNotesTest, NumbersAndSumsCountPricedRowsOnly) {
    invoice.items[0].vatCode = 'N';
    Recap();
    for (const Note& n : kNotes) {
        const ScannedKmx doc = Scan(n.layout(in, state));
        // The text row prints bold over the full width and gets no number.
        const KmxItem* textRow = doc.FindText("Doprava zdarma");
        ASSERT_NE(nullptr, textRow) << n.name;
        EXPECT_EQ(1950, textRow->args[2]) << n.name;
        if (n.presentation) {
            for (const char* number : {"1", "2", "3"}) {
                const auto found = doc.Texts(number);
                ASSERT_EQ(1u, found.size()) << n.name << " " << number;
                EXPECT_EQ(95, found[0].args[0]) << n.name;
            }
            EXPECT_TRUE(doc.Texts("4").empty()) << n.name;
        }
        if (n.noPrices) {
            // 2 + 4 + 1 pieces; the text row adds nothing.
            EXPECT_EQ(1u, doc.Texts(n.presentation ? "[Suma: 7.00]" : "[ SUMA = 7.00 ]").size()) << n.name;
            EXPECT_TRUE(doc.Texts("1000.00").empty()) << n.name;
        } else {
            EXPECT_EQ(1u, doc.Texts("-").size()) << n.name;   // the "N" item's VAT cell
            EXPECT_EQ(2u, doc.Texts("12%").size()) << n.name; // both reduced rates of 2026
        }
    }
}

TEST_F(DeliveryNotesTest, EmptyVatDatePrintsNoDateAndTakesTheIssueDatesRates) {
    invoice.vatDate = NO_DATE;
    invoice.issueDate = 20120601; // the basic rate was 20 then, 21 from 2013
    Recap();
    for (const Note& n : kNotes) {
        const ScannedKmx doc = Scan(n.layout(in, state));
        EXPECT_EQ(1u, doc.Texts(n.presentation ? "Čt39: " : "Čt39 ").size()) << n.name;
        if (!n.noPrices) {
            EXPECT_EQ(1u, doc.Texts("20%").size()) << n.name;
            EXPECT_TRUE(doc.Texts("21%").empty()) << n.name;
        }
    }
}

TEST_F(DeliveryNotesTest, PresentationTableAndCustomerBlockPlaces) {
    struct Case {
        int recipient;
        int rowHeight;
        int tableTop;
    } const cases[] = {{RECIPIENT, 22, 1408}, {-1, 22, 990}, {-1, 20, 990}};
    for (const Case& c : cases) {
        WriteObdobi(c.recipient);
        OpenStores();
        in.formRowHeight = c.rowHeight;
        const ScannedKmx doc = Scan(LayoutDeliveryNotePresentation(in, state));
        const auto head = doc.Texts("         Čt16");
        ASSERT_EQ(1u, head.size());
        EXPECT_EQ(c.tableTop + 9, head[0].args[1]) << c.recipient;
        EXPECT_EQ(c.recipient == RECIPIENT, doc.FindText("Příjemce") != nullptr);
        bool frame = false;
        for (const KmxItem& item : doc.items)
            frame |= item.slot == KMX_RECT &&
                     item.args == std::vector<int>{1180, c.rowHeight + 360, 1950, c.rowHeight + 755, 100};
        EXPECT_TRUE(frame) << c.rowHeight;
        const auto name = doc.Texts("Odběratel Žluťoučký a.s.");
        ASSERT_EQ(1u, name.size());
        EXPECT_EQ(c.rowHeight + 428, name[0].args[1]);
    }
}

TEST_F(DeliveryNotesTest, LongNotesBreakWithPageNumbersFromPageTwo) {
    ManyItemInvoice(60);
    for (const Note& n : kNotes) {
        const ScannedKmx doc = Scan(n.layout(in, state));
        ASSERT_GE(doc.pages, 2) << n.name;
        EXPECT_TRUE(doc.Texts("-1-").empty()) << n.name;
        const auto two = doc.Texts("-2-");
        ASSERT_EQ(1u, two.size()) << n.name;
        EXPECT_EQ(2, two[0].page) << n.name;
        EXPECT_EQ(doc.pages, static_cast<int>(doc.Texts(in.creditText.str()).size())) << n.name;
        EXPECT_EQ(doc.Count(KMX_PAGE), doc.Count(KMX_ENDPAGE)) << n.name;
    }
}

// One-line rows fill the first page with 40 items and later pages with 50; the signature lines
// follow the last row or, where they no longer fit under it, open a page of their own. A name that
// wraps makes its row taller, so fewer rows share its page.
TEST_F(DeliveryNotesTest, DirectNoteRowsBreakWhereTheirHeightsNeed) {
    const CString wrapping =
        "Položka dlouhá: trubka PVC KG 125x2000 mm s hrdlem, stavební řada venkovní kanalizace";
    struct Case {
        int items;
        int wrapped; // the first items with the long name
        int pages, lastItemPage, closingPage;
    } const cases[] = {
        {1, 0, 1, 1, 1},   {33, 0, 1, 1, 1}, // the signature lines still fit
        {34, 0, 2, 1, 2},                    // no longer: a page of their own
        {40, 0, 2, 1, 2},  {41, 0, 2, 2, 2}, // the 41st row opens page 2
        {84, 0, 3, 2, 3},  {90, 0, 3, 2, 3}, {91, 0, 3, 3, 3},
        {32, 10, 2, 1, 2}, // ten rows of two lines (9 mm) each: 32 rows fill the first page
        {33, 10, 2, 2, 2},
    };
    for (const Case& c : cases) {
        ManyItemInvoice(c.items);
        for (int i = 0; i < c.wrapped; ++i)
            invoice.items[i].name = MakeStoredText(wrapping + CString(" ") + std::to_string(i + 1).c_str());
        const ScannedKmx doc = Scan(LayoutDirectDeliveryNote(in));
        const std::string last = "Položka " + std::to_string(c.items);
        ASSERT_EQ(c.pages, doc.pages) << c.items << "/" << c.wrapped;
        ASSERT_NE(nullptr, doc.FindText(last)) << c.items;
        EXPECT_EQ(c.lastItemPage, doc.FindText(last)->page) << c.items << "/" << c.wrapped;
        EXPECT_EQ(c.closingPage, doc.FindText("Čt40  ___")->page) << c.items << "/" << c.wrapped;
        for (int page = 2; page <= c.pages; ++page)
            EXPECT_EQ(1u, doc.Texts("Strana " + std::to_string(page)).size()) << c.items;
        EXPECT_TRUE(doc.Texts("Strana 1").empty());
    }
    invoice = InvoiceFormRecord();
    EXPECT_TRUE(LayoutDirectDeliveryNote(in).IsEmpty()); // nothing selected, no note
}

} // namespace

} // namespace printtest
