// The receipt heading in whole cents and the three receipt layouts.
#include <gtest/gtest.h>

#include "InvoicePrintFixture.h"

namespace printtest {

namespace {

using ReceiptsTest = InvoicePrintTest;

TEST_F(ReceiptsTest, HeadingComparesWholeCents) {
    ASSERT_EQ(3651.0, invoice.total);
    struct Case {
        const char* amount;
        double stillDue;
        const char* heading;
    } const cases[] = {
        {"3651.00", 3651.0, "Čt33"},          // the whole total, even when it settles the rest
        {"4000", 100.0, "Čt33"},              // more than the total
        {"1000.30", 1000.30, "Čt34"},         // below the total, settles what was due
        {"500.20", 1000.30 - 500.10, "Čt34"}, // the rest as a difference of doubles is 500.1999...
        {"500.19", 500.20, "Čt35"},           // one cent less than due
        {"abc", 100.0, "Čt35"},               // no number counts as 0, with a rest due
        {"3650.999", 0, "Čt33"},              // rounds to the total's cents
    };
    for (const Case& c : cases) {
        in.receiptAmountCopyText = c.amount;
        in.receiptAmountStillDue = c.stillDue;
        EXPECT_EQ(c.heading, GetReceiptTitle(in).str()) << c.amount;
    }
}

TEST_F(ReceiptsTest, ReceiptsPrintTheNumberWithSlashOnOnePage) {
    using Layout =
        CString (*)(const InvoicePrintInput&, InvoicePrintState&, CString, CString, CString, CString);
    struct Case {
        const char* name;
        Layout layout;
        const char* lineA;
    } const cases[] = {
        {"compact", &LayoutReceiptCompact, "Čt0 d/12345                Čt43     20.03.2024"},
        {"framed", &LayoutReceiptFramed, "Čt0 d/12345                Čt43     20.03.2024"},
        {"presentation", &LayoutReceiptPresentation, "Čt0 d/12345"},
    };
    ManyItemInvoice(60); // the items are not printed
    for (const Case& c : cases) {
        state.invoiceNumberText = "";
        const ScannedKmx doc = Scan(c.layout(in, state, "20.03.2024", "1500.00", "d/12345", "Nadpis"));
        EXPECT_EQ("d12345", state.invoiceNumberText.str()) << c.name;
        EXPECT_EQ(1, doc.pages) << c.name;
        EXPECT_EQ(1u, doc.Texts(c.lineA).size()) << c.name;
        EXPECT_EQ(1u, doc.Texts("Čt32   Nadpis   12345").size()) << c.name;
        EXPECT_EQ(1u, doc.Texts("Čt20 1500.00 CZK").size()) << c.name;
        EXPECT_EQ(1u, doc.Texts("Čt36   20.03.2024").size()) << c.name;
        EXPECT_EQ(nullptr, doc.FindText("Položka")) << c.name;
        EXPECT_EQ(1u, doc.Texts(in.creditText.str()).size()) << c.name;
        // The payer's ID line.
        EXPECT_EQ(1u, doc.Texts("Čt31 Čt2 99887766 Čt3 CZ99887766").size()) << c.name;
    }
}

} // namespace

} // namespace printtest
