// Every printout of the invoice form with the long texts a user may type: a company name of 60
// characters with its address and IČ, a customer and recipient of 60, twelve items of 180
// characters and long header texts. Each PDF shows every word of its text, each on its page, none
// over another word or a rule.
#include <gtest/gtest.h>

#include <fstream>

#include "InvoicePrintFixture.h"
#include "PageCollisions.h"

namespace printtest {

namespace {

const char kCompany[] = "Stavební a obchodní společnost Morvanika Brno, spol. s r.o.";
const char kCustomer[] = "Městská správa nemovitostí a bytového fondu Dobříš, p. o. a";
const char kItem[] =
    "Trubka PVC KG 125x2000 mm, hrdlo s těsněním, stavební řada pro venkovní kanalizaci, "
    "dodávka podle objednávky 2025/1187, převzato na stavbě Vídeňská, doprava hrazena odběratelem tam";

class LongTextPrintoutsTest : public InvoicePrintTest {};

TEST_F(LongTextPrintoutsTest, EveryPrintoutKindShowsEveryWordOnItsPage) {
    ASSERT_EQ(59, CString(kCompany).GetLength());
    ASSERT_EQ(180, CString(kItem).GetLength());
    Sql(std::string("UPDATE PARAMFIRMA SET NAZEVFIRMY = '") + kCompany +
        "', ULICECP = 'Vídeňská 1024/87', OBEC = 'Brno', PSC = '602 00', IC = '12345678'");
    Sql(std::string("UPDATE ADRESY SET NAZEVFIRMY = '") + kCustomer + "' WHERE INDEXZAZNAMU IN (501, 502)");
    WriteObdobi(RECIPIENT);
    // The quick print joins one copy of every kind.
    std::vector<std::pair<int, int>> quick;
    for (int row = 0; row <= 12; ++row)
        quick.push_back({1, 1});
    WriteQuickPrint(quick);
    in.receiptPaymentDateText = "20.03.2024";
    in.receiptAmountText = "1000.00";
    in.receiptDocumentNumberText = "PO/77";
    OpenStores();
    ManyItemInvoice(12);
    for (InvoiceItemRecord& item : invoice.items)
        if (item.flags & ITEM_SELECTED)
            item.name = MakeStoredText(kItem);
    invoice.headerText1 = MakeStoredText("Fakturujeme Vám za dodávku materiálu na stavbu kanalizační "
                                         "přípojky podle smlouvy o dílo číslo 2025/0042 ze dne 3. března");
    Recap();
    // 4-6 the three invoice styles, 7-9 and 15-17 the delivery notes, 10-12 the receipts, 13 the
    // quick print of them all, 14 the currency clause.
    for (int kind = 4; kind <= 17; ++kind) {
        const CString text = BuildInvoiceDocumentText(kind, in, state).text;
        const std::string name = "long-text-k" + std::to_string(kind) + ".pdf";
        const std::string pdf =
            WriteKmxPdf(text, std::string(QV_TEST_OUTPUT_DIR) + "/invoiceprint/longtext", name);
        ASSERT_FALSE(pdf.empty()) << name;
        // The document itself beside it, for a look in the viewer (document_demo --kmx).
        std::ofstream(pdf.substr(0, pdf.size() - 4) + ".kmx", std::ios::binary) << text.str();
        for (const std::string& fault : PrintoutFaults(text, pdf))
            ADD_FAILURE() << "kind " << kind << ", " << fault;
    }
}

} // namespace

} // namespace printtest
