// The presentation invoice: its golden text and the rules of its table, page breaks,
// recapitulation and totals read back through the scanner.
#include <gtest/gtest.h>

#include "InvoicePrintFixture.h"

namespace printtest {

namespace {

// The y of the last full-width rule (x 90 to 1950) before the item at index: the table's end.
int TableEnd(const ScannedKmx& doc, const KmxItem* before) {
    int e = -1;
    for (const KmxItem& item : doc.items) {
        if (&item == before)
            break;
        if (item.slot == KMX_LINE && item.args.size() == 4 && item.args[0] == 90 && item.args[2] == 1950 &&
            item.args[1] == item.args[3])
            e = item.args[1];
    }
    return e;
}

size_t IndexOf(const ScannedKmx& doc, const KmxItem* item) {
    return static_cast<size_t>(item - doc.items.data());
}

class InvoicePresentationTest : public InvoicePrintTest {
protected:
    ScannedKmx Build() {
        text = LayoutInvoicePresentation(in, state);
        return Scan(text);
    }
    CString text;
};

TEST_F(InvoicePresentationTest, ThreeItemInvoiceMatchesItsGoldenText) {
    const CString built = LayoutInvoicePresentation(in, state);
    EXPECT_EQ(Golden("invoice_presentation.kmx", built), built.str());
    EXPECT_EQ("12345", Utf8(state.invoiceNumberText));
    const ScannedKmx doc = Scan(built);
    EXPECT_EQ(1, doc.documents);
    EXPECT_EQ(1, doc.pages);
    EXPECT_EQ(doc.Count(KMX_PAGE), doc.Count(KMX_ENDPAGE));
}

TEST_F(InvoicePresentationTest, TableBreaksAfterTheRowPassing2700WithContinuationHeadAndFoot) {
    in.vatPayer = 0;
    ManyItemInvoice(60);
    const ScannedKmx doc = Build();
    ASSERT_GE(doc.pages, 2);
    // Ticks under the number column: rows of 56 from y 1580, so the 20th ends at 2689 on page 1
    // and the 21st, which would end at 2745, below the page's last line, heads page 2 at 156.
    std::vector<int> ticks[3];
    for (const KmxItem& item : doc.items)
        if (item.page <= 2 && item.slot == KMX_LINE && item.args.size() == 4 && item.args[0] == 160 &&
            item.args[2] == 220)
            ticks[item.page].push_back(item.args[1]);
    ASSERT_EQ(20u, ticks[1].size());
    EXPECT_EQ(2689, ticks[1].back());
    ASSERT_FALSE(ticks[2].empty());
    EXPECT_EQ(156 + 45, ticks[2].front());
    // Page numbers: none on page 1, "-2-" at the foot of page 2.
    EXPECT_TRUE(doc.Texts("-1-").empty());
    const auto two = doc.Texts("-2-");
    ASSERT_EQ(1u, two.size());
    EXPECT_EQ(2, two[0].page);
    EXPECT_EQ((std::vector<int>{975, 2745, 0, 0}), two[0].args);
    // The continuation head keeps the payer's unit-price head, the first page the non-payer's.
    const auto head = doc.Texts("         Čt16");
    ASSERT_EQ(1u, head.size());
    EXPECT_EQ(2, head[0].page);
    for (const KmxItem& item : doc.Texts("Čt17"))
        EXPECT_EQ(2, item.page);
    ASSERT_EQ(1u, doc.Texts("Čt46").size());
    EXPECT_EQ(1, doc.Texts("Čt46")[0].page);
    // The credit line on every page.
    EXPECT_EQ(doc.pages, static_cast<int>(doc.Texts(in.creditText.str()).size()));
}

TEST_F(InvoicePresentationTest, BreakAfterTheLastRowClosesTheTableUnderTheContinuationHead) {
    // A TEXT 1 of four lines puts the first row at 1700; 18 rows of 56 then end at 2697, and the
    // row position under the last one passes 2700, so page 2 holds only the head.
    ManyItemInvoice(18);
    invoice.headerText1 = MakeStoredText(std::string(400, 'x').c_str());
    const ScannedKmx doc = Build();
    ASSERT_GE(doc.pages, 2);
    std::vector<std::vector<int>> lines;
    for (const KmxItem& item : doc.items) {
        if (item.page == 2 && item.slot == KMX_LINE)
            lines.push_back(item.args);
        EXPECT_FALSE(item.slot == KMX_LINE && item.args.size() == 4 && item.args[0] == item.args[2] &&
                     item.args[3] < item.args[1])
            << "a line runs upwards on page " << item.page;
    }
    // The head's rules at 105 and 150, then the table's bottom rule right under it at 156.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ((std::vector<int>{90, 105, 1950, 105}), lines[0]);
    EXPECT_EQ((std::vector<int>{90, 150, 1950, 150}), lines[1]);
    EXPECT_EQ((std::vector<int>{90, 156, 1950, 156}), lines[2]);
    // The recapitulation follows on the same page, 15 below.
    const auto head = doc.Texts("Čt22");
    ASSERT_EQ(1u, head.size());
    EXPECT_EQ(2, head[0].page);
    EXPECT_EQ(156 + 15 + 10, head[0].args[1]);
}

TEST_F(InvoicePresentationTest, NonPayerHasNoRecapitulationAndAnUnderlinedLowerTotal) {
    struct Case {
        int payer;
        bool frame;       // the rounded recapitulation frame (radius 50)
        bool underlined;  // the total
        int totalOffset;  // y of the total below the table's end + 15
        const char* head; // the unit-price head
    } const cases[] = {
        {1, true, false, 55 * 6 + 10, "Čt17"}, // head, Z, S, D rows, two rounding rows
        {0, false, true, 110 + 55 * 2 + 10, "Čt46"},
        {-1, false, true, 110 + 55 * 2 + 10, "Čt46"}, // unknown status prints as a non-payer
    };
    for (const Case& c : cases) {
        in.vatPayer = c.payer;
        const ScannedKmx doc = Build();
        bool frame = false;
        for (const KmxItem& item : doc.items)
            frame |= item.slot == KMX_RECT && item.args.size() == 5 && item.args[4] == 50;
        EXPECT_EQ(c.frame, frame) << c.payer;
        const KmxItem* total = doc.FindText("Čt27");
        ASSERT_NE(nullptr, total);
        EXPECT_EQ(c.underlined, doc.SwitchOn(IndexOf(doc, total), KMX_UNDERLINE, KMX_UNDERLINE_OFF))
            << c.payer;
        EXPECT_EQ(TableEnd(doc, total) + 15 + c.totalOffset, total->args[1]) << c.payer;
        EXPECT_EQ(1u, doc.Texts(c.head).size()) << c.payer;
        EXPECT_EQ(c.payer == 1 ? 1u : 0u, doc.Texts("Čt22").size()) << c.payer;
    }
}

TEST_F(InvoicePresentationTest, RecapitulationRowsHeadsAndTitleNumber) {
    struct Case {
        const char* what;
        std::vector<char> codes; // VAT letters of the three priced items
        int totalRounding;
        const char* series;
        bool roundingRows;
        const char* lastHead;
        const char* titleNumber;
    } const cases[] = {
        {"rounded", {'Z', 'S', 'D'}, 1, "FV", true, "Čt25", " FV/12345"},
        {"not rounded", {'Z', 'S', 'D'}, 3, "FV", false, "Čt25", " FV/12345"},
        {"only D", {'D', 'D', 'D'}, 3, "N", false, "Čt20", " 12345"},
        {"reverse charge", {'Z', 'P', 'Z'}, 3, "n", false, "Čt20", " 12345"},
    };
    for (const Case& c : cases) {
        invoice.items[0].vatCode = c.codes[0];
        invoice.items[1].vatCode = c.codes[1];
        invoice.items[3].vatCode = c.codes[2];
        invoice.seriesCode = MakeStoredText(c.series);
        Recap(c.totalRounding);
        const ScannedKmx doc = Build();
        EXPECT_EQ(c.roundingRows, doc.FindText("Čt26") != nullptr) << c.what;
        const KmxItem* head = doc.FindText("Čt24");
        ASSERT_NE(nullptr, head) << c.what;
        const KmxItem& last = doc.items[IndexOf(doc, head) + 1];
        EXPECT_EQ(c.lastHead, last.run) << c.what;
        EXPECT_EQ(1790, last.args[0]) << c.what;
        EXPECT_EQ(1u, doc.Texts(c.titleNumber).size()) << c.what;
    }
}

TEST_F(InvoicePresentationTest, StampMovesTheSignatureOfAShortClosingTextLower) {
    struct Case {
        int stamp;
        int closingLength; // characters of the lower text
        int shift;         // of the signature line below the closing text's top + 40 per line
    } const cases[] = {{0, 20, 0}, {1, 20, 40}, {1, 69, 40}, {1, 70, 0}, {0, 140, 0}};
    for (const Case& c : cases) {
        Sql("UPDATE PARAMFAKTURA SET TEXTDOLNI = '" + std::string(c.closingLength, 'x') + "'");
        Db()->Disconnect();
        db.reset();
        OpenStores();
        in.printStamp = c.stamp;
        in.stampPath = "razitko.png";
        const ScannedKmx doc = Build();
        const KmxItem* closing = doc.FindText("xxxx");
        ASSERT_NE(nullptr, closing);
        const int lines = c.closingLength / 70 + 1;
        const KmxItem* caption = doc.FindText("Čt28");
        ASSERT_NE(nullptr, caption);
        EXPECT_EQ(closing->args[1] + 40 * lines + c.shift, caption->args[1])
            << c.stamp << " " << c.closingLength;
        bool picture = false;
        for (const KmxItem& item : doc.items)
            picture |= item.slot == KMX_PICTURE && item.args.size() >= 2 && item.args[0] == 1500 &&
                       item.args[1] == caption->args[1] - 220;
        EXPECT_EQ(c.stamp == 1, picture) << c.closingLength;
    }
}

TEST_F(InvoicePresentationTest, NoSelectedItemGivesA90UnitTableOnOnePage) {
    for (InvoiceItemRecord& item : invoice.items)
        item.flags = 0;
    Recap();
    const ScannedKmx doc = Build();
    EXPECT_EQ(1, doc.pages);
    const auto head = doc.Texts("Čt16");
    ASSERT_EQ(1u, head.size());
    const KmxItem* total = doc.FindText("Čt27");
    ASSERT_NE(nullptr, total);
    EXPECT_EQ(head[0].args[1] + 56 + 90, TableEnd(doc, total));
}

TEST_F(InvoicePresentationTest, RecipientAndMarkerBytesInStoredTexts) {
    // With a recipient the table starts under its frame; without it the block is left out.
    ScannedKmx doc = Build();
    ASSERT_NE(nullptr, doc.FindText("Příjemce zboží"));
    EXPECT_EQ(1, doc.Texts("Čt10 Čt2 " + std::string(29, ' ') + " Čt3 CZ55555555").size());
    WriteObdobi(-1);
    OpenStores();
    doc = Build();
    EXPECT_EQ(nullptr, doc.FindText("Čt10"));

    // A name with "<" 0xF0 prints as text: no page, no marker of its own.
    in.customerIndex = INJECTED_CUSTOMER;
    doc = Build();
    EXPECT_EQ(1, doc.pages);
    EXPECT_EQ(doc.Count(KMX_PAGE), doc.Count(KMX_ENDPAGE));
    const KmxItem* name = doc.FindText("PAGE");
    ASSERT_NE(nullptr, name);
    EXPECT_EQ("Zlý \x8B\xF0PAGE\xD0> název", name->run);
}

TEST_F(InvoicePresentationTest, MissingRecordsAndShortPrintTextsGiveEmptyTexts) {
    in.customerIndex = 999;
    WriteObdobi(777, 999);
    Sql("DELETE FROM LANGUAGE WHERE INDEXZAZNAMU > 20");
    Db()->Disconnect();
    db.reset();
    OpenStores();
    const ScannedKmx doc = Build();
    EXPECT_EQ(1, doc.pages);
    EXPECT_EQ(nullptr, doc.FindText("Odběratel")); // no customer
    EXPECT_EQ(nullptr, doc.FindText("Čt21"));      // beyond the print texts
    // The customer's ID line keeps its labels and 29 spaces for the missing IČ.
    EXPECT_EQ(1u, doc.Texts("Čt11:   Čt2 " + std::string(29, ' ') + "    Čt3 ").size());
    EXPECT_EQ(1u, doc.Texts(" - :   ").size()); // supplier and bank labels and values all empty
}

} // namespace

} // namespace printtest
