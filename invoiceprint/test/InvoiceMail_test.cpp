// The invoice by e-mail without windows: the mail link, HTML escaping, the HTML page over the seeded
// company.
#include <gtest/gtest.h>

#include "InvoicePrintFixture.h"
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
