// The printouts over the running main window: the form's members in and out of the builder.
#include <gtest/gtest.h>

#include "CompanyFormFixture.h"
#include "document/KmxScanner.h"
#include "invoiceprint/InvoicePrintForm.h"

namespace formtest {

namespace {

using namespace QuorvelUniDLL;

using InvoicePrintFormTest = CompanyFormTest;

TEST_F(InvoicePrintFormTest, BuildsFromTheFormAndSetsItsMembers) {
    CHlavniOkno& form = Form();
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    invoice.number = 4711;
    form.paymentBooked = 1;
    form.quickPrintBuilt = 1;

    QuorvelDocument::DefiniceDokumentu definition;
    definition.title = "stale";
    const QuorvelDocument::DefiniceDokumentu built =
        BuildInvoiceDocument(FORM_INVOICE_FRAMED, form, definition);
    EXPECT_EQ("Faktura s rámečky", built.title.str());
    EXPECT_EQ("Faktura s rámečky", definition.title.str());
    EXPECT_EQ(4, built.pageFormat);
    EXPECT_EQ("4711", built.furtherText.str());
    EXPECT_EQ("4711", form.invoiceNumberText.str());
    EXPECT_EQ(0, form.paymentBooked);
    EXPECT_EQ(0, form.quickPrintBuilt);
    EXPECT_EQ(1, QuorvelDocument::GetPocetStranek(built));
    // The credit line of the running program is on the page: the wording (the plain "Program"
    // when the settings have none), the program and the maker's web address.
    const CString& credit = app->data.productData.gProgramFooterText;
    EXPECT_EQ(0, credit.Find("Program "));
    EXPECT_EQ(credit.GetLength() - 14, credit.Find("www.quorvel.cz"));
    EXPECT_NE(-1, built.text.Find(credit));

    // A receipt from the receipt road's texts: the number without its slash.
    form.receiptPaymentDateText = "20.03.2024";
    form.receiptAmountText = "100.00";
    form.receiptDocumentNumberText = "d/12345";
    form.receiptAmountCopyText = "100.00";
    CString output;
    LayoutReceiptFramed(form, output, form.receiptPaymentDateText, form.receiptAmountText,
                        form.receiptDocumentNumberText, GetReceiptTitle(form));
    EXPECT_NE(-1, output.Find("d/12345"));
    EXPECT_EQ("d12345", form.invoiceNumberText.str());

    BuildInvoiceDocument(FORM_QUICK_PRINT, form, definition);
    EXPECT_EQ(1, form.quickPrintBuilt);
    EXPECT_EQ("Rychlostisk morvanika", definition.title.str());
    BuildInvoiceDocument(99, form, definition);
    EXPECT_EQ(0, form.quickPrintBuilt);
    EXPECT_EQ("Bez názvu", definition.title.str());
    EXPECT_TRUE(definition.text.IsEmpty());
}

} // namespace

} // namespace formtest
