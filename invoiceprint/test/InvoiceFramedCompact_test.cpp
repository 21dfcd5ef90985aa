// The framed and compact invoices: golden texts and what tells them apart from each other and
// from the presentation style.
#include <gtest/gtest.h>

#include "InvoicePrintFixture.h"

namespace printtest {

namespace {

using Layout = CString (*)(const InvoicePrintInput&, InvoicePrintState&);

// One layout function with its golden file. Tests that loop over the styles use the name to show
// which one failed.
struct Style {
    const char* name;
    Layout layout;
    const char* golden;
};
const Style kStyles[] = {{"framed", &LayoutInvoiceFramed, "invoice_framed.kmx"},
                         {"compact", &LayoutInvoiceCompact, "invoice_compact.kmx"}};

using InvoiceFramedCompactTest = InvoicePrintTest;

TEST_F(InvoiceFramedCompactTest, ThreeItemInvoicesMatchTheirGoldenTexts) {
    for (const Style& s : kStyles) {
        // Cleared for each style; otherwise the number left by the framed layout would let the
        // compact one pass without setting it.
        state.invoiceNumberText = "";
        const CString built = s.layout(in, state);
        EXPECT_EQ(Golden(s.golden, built), built.str()) << s.name;
        EXPECT_EQ("12345", Utf8(state.invoiceNumberText)) << s.name;
        const ScannedKmx doc = Scan(built);
        EXPECT_EQ(1, doc.pages) << s.name;
        // TEXT 1 sits in the table under the head, and the first row follows it directly.
        const KmxItem* text1 = doc.FindText("Fakturujeme");
        ASSERT_NE(nullptr, text1) << s.name;
        // The box runs from y 1146 to 1226, and 1226 is also the y expected of the first item, so
        // no gap is left between them.
        EXPECT_EQ((std::vector<int>{100, 1146, 1950, 1226, 1}), text1->args) << s.name;
        const KmxItem* first = doc.FindText("Stůl");
        ASSERT_NE(nullptr, first) << s.name;
        EXPECT_EQ(1226, first->args[1]) << s.name;
    }
}

// Both styles are laid out from the same input, so the differing bank values come from the layouts
// alone.
TEST_F(InvoiceFramedCompactTest, FramedBankIsTheOwnCompanysCompactTheChosenAccountWithBic) {
    struct Case {
        const Style& style;
        const char* bank;
        const char* account;
        const char* iban;
        bool bic;
    } const cases[] = {
        {kStyles[0], "Firemní banka", "111/0100", "CZ0001000000000111", false},
        {kStyles[1], "Banka 3", "300/0800", "CZ30800", true},
    };
    for (const Case& c : cases) {
        const ScannedKmx doc = Scan(c.style.layout(in, state));
        for (const char* value : {c.bank, c.account, c.iban}) {
            const auto found = doc.Texts(value);
            // Exactly one hit is required, so a value printed twice fails as well as a missing
            // one.
            ASSERT_EQ(1u, found.size()) << c.style.name << " " << value;
            EXPECT_EQ(1950, found[0].args[0]) << c.style.name;
        }
        // The value and its label are checked apart, so the framed invoice may not leave a lone
        // label behind.
        EXPECT_EQ(c.bic, !doc.Texts("BIC3").empty()) << c.style.name;
        EXPECT_EQ(c.bic, !doc.Texts("BIC (SWIFT):").empty()) << c.style.name;
    }
}

TEST_F(InvoiceFramedCompactTest, NonPayerRulesAndTheCompactEmptyRowAboveTheTotal) {
    in.vatPayer = 0;
    Recap(3); // no rounding
    // Framed: no recapitulation frame, two full-width rules 55 apart above the total.
    ScannedKmx doc = Scan(LayoutInvoiceFramed(in, state));
    std::vector<int> rules;
    for (const KmxItem& item : doc.items) {
        // A rectangle of four arguments with its left edge at x 1100 is how the recapitulation
        // frame is recognised.
        EXPECT_FALSE(item.slot == KMX_RECT && item.args.size() == 4 && item.args[0] == 1100);
        // Takes only level lines from x 85 to 1965; the bound of y 1200 leaves out rules in the
        // upper part of the page.
        if (item.slot == KMX_LINE && item.args.size() == 4 && item.args[0] == 85 && item.args[2] == 1965 &&
            item.args[1] == item.args[3] && item.args[1] > 1200)
            rules.push_back(item.args[1]);
    }
    ASSERT_EQ(2u, rules.size());
    EXPECT_EQ(55, rules[1] - rules[0]);
    const KmxItem* total = doc.FindText("Čt27");
    ASSERT_NE(nullptr, total);
    // The total's text starts 10 below the first rule, so it stands between the two rules, which
    // are 55 apart.
    EXPECT_EQ(rules[0] + 10, total->args[1]);

    // Compact without rounding: one rule, and the total one row below where it would stand.
    doc = Scan(LayoutInvoiceCompact(in, state));
    // The list still holds the framed invoice's two rules and must be emptied before the compact
    // ones are counted.
    rules.clear();
    for (const KmxItem& item : doc.items)
        if (item.slot == KMX_LINE && item.args.size() == 4 && item.args[0] == 85 && item.args[2] == 1965 &&
            item.args[1] == item.args[3] && item.args[1] > 1200)
            rules.push_back(item.args[1]);
    ASSERT_EQ(1u, rules.size());
    total = doc.FindText("Čt27");
    ASSERT_NE(nullptr, total);
    // One empty row of 55 plus the usual 10 puts the total 65 below the only rule.
    EXPECT_EQ(rules[0] + 55 + 10, total->args[1]);
    EXPECT_EQ(1950, total->args[0]);
    EXPECT_EQ(1u, doc.Texts("Čt46").size());
}

TEST_F(InvoiceFramedCompactTest, LongTablesBreakWithFrameHeadAndFoot) {
    // Sixty items are enough to pass the first page in both styles; the exact number of pages is
    // left open.
    ManyItemInvoice(60);
    for (const Style& s : kStyles) {
        const ScannedKmx doc = Scan(s.layout(in, state));
        ASSERT_GE(doc.pages, 2) << s.name;
        const auto two = doc.Texts("-2-");
        ASSERT_EQ(1u, two.size()) << s.name;
        // The page number stands at x 975 and y 2715 in both styles, and page 1 carries none.
        EXPECT_EQ((std::vector<int>{975, 2715, 0, 0}), two[0].args) << s.name;
        EXPECT_TRUE(doc.Texts("-1-").empty()) << s.name;
        // Page 2 opens with its frame (framed) or rule (compact) at 105 and the italic head.
        bool opened = false;
        // Framed and compact open the page with different items, so either kind counts as long as
        // it starts at 85, 105.
        for (const KmxItem& item : doc.items)
            if (item.page == 2 && (item.slot == KMX_RECT || item.slot == KMX_LINE) && item.args.size() == 4 &&
                item.args[0] == 85 && item.args[1] == 105)
                opened = true;
        EXPECT_TRUE(opened) << s.name;
        bool head = false;
        // The page and the y are both compared, so the same head text on page 1 cannot satisfy the
        // check.
        for (const KmxItem& item : doc.Texts("Čt16"))
            head |= item.page == 2 && item.args[1] == 105;
        EXPECT_TRUE(head) << s.name;
    }
}

} // namespace

} // namespace printtest
