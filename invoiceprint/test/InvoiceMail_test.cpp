// The invoice by e-mail without windows: the mail link, HTML escaping, the HTML page over the seeded
// company, and where the drawn delivery note puts its items on paper.
#include <gtest/gtest.h>

#include "InvoicePrintFixture.h"
#include "invoiceprint/DeliveryNotePlan.h"
#include "invoiceprint/InvoiceMail.h"
#include "store/TextHelpers.h"

namespace printtest {

namespace {

TEST(InvoiceMailLinkTest, EveryPartIsEncodedSoNothingAddsARecipient) {
    struct Case {
        const char* address;
        const char* subject;
        const char* expected;
    } const cases[] = {
        {"a@b.cz", "Faktura 7", "mailto:a@b.cz?subject=Faktura%207&body=x"},
        // A query in the address stays part of the one address.
        {"a@b.cz?bcc=x@y", "s", "mailto:a@b.cz%3Fbcc%3Dx@y?subject=s&body=x"},
        {"", "číslo:&cc=z@z", "mailto:?subject=%C4%8D%C3%ADslo%3A%26cc%3Dz@z&body=x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, InvoiceMailLink(c.address, c.subject, "x").str()) << c.address;
}

TEST(EscapeHtmlTest, TheFiveMarkupCharactersBecomeEntities) {
    EXPECT_EQ("&lt;b&gt;&amp;&quot;&#39; ok", EscapeHtmlText("<b>&\"' ok").str());
    EXPECT_EQ("", EscapeHtmlText("").str());
}

TEST(DeliveryNotePlanTest, PagesOfItemsAndTheClosingLines) {
    struct Case {
        int items;
        int lastPage, lastRow;
        int closingPage, closingRow;
    } const cases[] = {
        {1, 1, 12, 1, 13}, {33, 1, 44, 1, 45}, // k = 45 still fits below the items
        {34, 1, 45, 2, 0}, // the last item on row 45: the closing lines on a page of their own
        {40, 1, 51, 2, 0}, // the first page holds 40 items
        {41, 2, 2, 2, 3},  // the 41st opens page 2 at row 2
        {84, 2, 45, 3, 0}, // the 44th item of a later page
        {90, 2, 51, 3, 0}, // 50 items on page 2
        {91, 3, 2, 3, 3},
    };
    for (const Case& c : cases) {
        InvoiceFormRecord invoice;
        for (int i = 0; i < c.items; ++i)
            invoice.items[2 * i].flags = ITEM_SELECTED; // unselected rows between take no row
        const DeliveryNotePlan plan = PlanDeliveryNotePages(invoice);
        ASSERT_EQ(static_cast<size_t>(c.items), plan.lines.size());
        EXPECT_EQ(2 * (c.items - 1), plan.lines.back().item);
        EXPECT_EQ(c.lastPage, plan.lines.back().page) << c.items;
        EXPECT_EQ(c.lastRow, plan.lines.back().row) << c.items;
        EXPECT_EQ(c.closingPage, plan.closingPage) << c.items;
        EXPECT_EQ(c.closingRow, plan.closingRow) << c.items;
    }
}

TEST(DeliveryNotePlanTest, RowsAndRightAlignment) {
    EXPECT_EQ(-55, DeliveryNoteRowY(0));
    EXPECT_EQ(-115, DeliveryNoteRowY(1));
    EXPECT_EQ(-655, DeliveryNoteRowY(12));
    EXPECT_EQ(1120 - 18 * 6, RightAlignedX(1120, "100.00"));
    EXPECT_EQ(1120 - 18 * 49, RightAlignedX(1120, CString(std::string(49, '1'))));
    EXPECT_EQ(0, RightAlignedX(1120, CString(std::string(50, '1'))));
}

using InvoiceHtmlTest = InvoicePrintTest;

TEST_F(InvoiceHtmlTest, TheSeededInvoicesPage) {
    const CString page = BuildInvoiceHtml(in, "Faktura");
    EXPECT_EQ(Golden("invoice.htm", page), page.str());
    EXPECT_NE(-1,
              page.Find("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">"));
    EXPECT_NE(-1, page.Find("<!--MYCHARSET=CP1250-->"));
    // The recipient's table with its label, and the free-shipping row as a text row.
    EXPECT_NE(-1, page.Find("<B>Čt10</B>"));
    EXPECT_NE(-1, page.Find("<TR><TD colspan=7 class='noFrame'>Doprava zdarma</TR>"));
}

TEST_F(InvoiceHtmlTest, ValuesAreEscapedAndEmptyPartsLeftOut) {
    Sql("UPDATE ADRESY SET NAZEVFIRMY = '<b>&\"''' WHERE INDEXZAZNAMU = 501");
    Db()->Disconnect();
    db.reset();
    WriteObdobi(-1);
    OpenStores();
    // A priced item becomes a text row when its quantity is 0, even with a total.
    invoice.items[1].name = MakeStoredText("<b>&\"'");
    invoice.items[1].quantity = 0;
    invoice.items[1].vatCode = 'Z';
    invoice.items[3].flags = 0;
    Recap();
    invoice.items[1].total = 500;
    const CString page = BuildInvoiceHtml(in, "<i>");
    EXPECT_EQ(-1, page.Find("<b>"));
    EXPECT_EQ(-1, page.Find("<i>"));
    EXPECT_NE(-1, page.Find("<CAPTION>&lt;i&gt;&nbsp;"));
    EXPECT_NE(-1, page.Find("</B> 99887766<B>&nbsp;&nbsp;Čt3 </B>CZ99887766</TR><TR><TD class='noFrame'><TD "
                            "class='noFrame'>&lt;b&gt;&amp;&quot;&#39;</TR>"));
    EXPECT_NE(-1, page.Find("<TR><TD colspan=7 class='noFrame'>&lt;b&gt;&amp;&quot;&#39;</TR>"));
    // No recipient: the placeholder cell and no recipient label.
    EXPECT_NE(-1, page.Find("<TR><TD>&nbsp;&nbsp;&nbsp;&nbsp;<TD><TABLE width=300"));
    EXPECT_EQ(-1, page.Find("Čt10"));
    // Only the basic rate has a base now: one recapitulation row, no outside-VAT row.
    EXPECT_EQ(1, CountSubstring(page, "<TR><TD class='noFrame'  align=right>"));
    EXPECT_NE(-1, page.Find(" %</TD><TD class='noFrame'width=100 align=right>"));
}

} // namespace

} // namespace printtest
