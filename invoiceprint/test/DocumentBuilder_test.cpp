// The document builder (titles, copies, marks) and the quick print (order, copies, kinds), with the
// golden texts of the kinds not covered by a layout's own test and the PDFs of every kind.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "InvoicePrintFixture.h"
#include "PageCollisions.h"
#include "document/KmxPdfWriter.h"
#include "plat/testtools.h"

namespace printtest {

namespace {

class DocumentBuilderTest : public InvoicePrintTest {
protected:
    // Quick-print rows: every row {copies 1, not marked} but the given ones.
    void QuickPrint(const std::vector<std::pair<int, std::pair<int, int>>>& rows) {
        std::vector<std::pair<int, int>> all(13, {1, 0});
        for (const auto& row : rows)
            all[row.first] = row.second;
        WriteQuickPrint(all);
        OpenStores();
    }
    void ReceiptRoad() {
        in.receiptPaymentDateText = "20.03.2024";
        in.receiptAmountText = "1000.00";
        in.receiptDocumentNumberText = "PO/77";
        in.receiptAmountCopyText = "1000.00";
        in.receiptAmountStillDue = 1000.0;
    }
};

// The first TEXT run of each DOC block.
std::vector<std::string> FirstTexts(const ScannedKmx& doc) {
    std::vector<std::string> firsts;
    bool want = false;
    for (const KmxItem& item : doc.items) {
        if (item.slot == KMX_DOC)
            want = true;
        if (want && item.slot == KMX_TEXT) {
            firsts.push_back(item.run);
            want = false;
        }
    }
    return firsts;
}

TEST_F(DocumentBuilderTest, TitlesOfEveryKindAndNoneOutside) {
    ReceiptRoad();
    QuickPrint({{0, {1, 1}}});
    struct Case {
        int kind;
        const char* title;
    } const cases[] = {
        {0, "Bez názvu"},
        {3, "Bez názvu"},
        {4, "Faktura prezentační"},
        {5, "Faktura s rámečky"},
        {6, "Faktura úsporná"},
        {7, "Dodací list prezentační"},
        {8, "Dodací list s rámečky"},
        {9, "Dodací list úsporný"},
        {10, "Stvrzenka o zaplacení úsporná"},
        {11, "Stvrzenka o zaplacení s rámečky"},
        {12, "Stvrzenka o zaplacení prezentační"},
        {13, "Rychlostisk morvanika"},
        {14, "Valutová doložka"},
        {15, "Dodací list úsporný bez cen"},
        {16, "Dodací list s rámečky bez cen"},
        {17, "Dodací list prezentační bez cen"},
        {18, "Bez názvu"},
    };
    for (const Case& c : cases) {
        state.invoiceNumberText = "x";
        const InvoiceDocument document = BuildInvoiceDocumentText(c.kind, in, state);
        EXPECT_EQ(c.title, document.title.str()) << c.kind;
        EXPECT_EQ(4, document.pageFormat);
        const bool known = c.kind >= 4 && c.kind <= 17;
        EXPECT_EQ(known, !document.text.IsEmpty()) << c.kind;
        EXPECT_EQ(known ? (c.kind >= 10 && c.kind <= 12 ? "PO77" : "12345") : "x",
                  document.documentNumberText.str())
            << c.kind;
        if (known) {
            EXPECT_EQ(1, Scan(document.text).documents) << c.kind;
        }
    }
}

TEST_F(DocumentBuilderTest, CopiesFromTheKindsQuickPrintRow) {
    struct Case {
        int kind;
        std::vector<std::pair<int, std::pair<int, int>>> rows;
        int documents;
    } const cases[] = {
        {5, {{0, {3, 0}}}, 3},               // the framed invoice's copy field
        {6, {{0, {3, 0}}}, 3},               // shares row 0
        {4, {{2, {2, 0}}, {0, {5, 0}}}, 2},  //
        {11, {{2, {2, 0}}, {7, {4, 0}}}, 2}, // the framed receipt reads row 2, not 7
        {8, {{1, {-1, 0}}}, 1},              // below 2: one copy
        {9, {{3, {0, 0}}}, 1},               //
        {14, {{9, {2, 0}}}, 2},              //
        {17, {{12, {3, 0}}}, 3},             //
        {13, {{0, {2, 1}}}, 2},              // the quick print's own copies, not repeated as a whole
    };
    for (const Case& c : cases) {
        QuickPrint(c.rows);
        const InvoiceDocument document = BuildInvoiceDocumentText(c.kind, in, state);
        const ScannedKmx doc = Scan(document.text);
        EXPECT_EQ(c.documents, doc.documents) << c.kind;
        EXPECT_EQ(doc.documents, doc.Count(KMX_DOCEND)) << c.kind;
    }
    // A table without the row gives one copy.
    WriteQuickPrint({{3, 0}});
    OpenStores();
    EXPECT_EQ(1, Scan(BuildInvoiceDocumentText(4, in, state).text).documents);
}

TEST_F(DocumentBuilderTest, QuickPrintMarkAndPaymentFlag) {
    QuickPrint({{0, {1, 1}}});
    state.paymentBookedFlag = 1;
    BuildInvoiceDocumentText(13, in, state);
    EXPECT_EQ(1, state.quickPrintActive);
    EXPECT_EQ(0, state.paymentBookedFlag);
    EXPECT_EQ(13, state.printKind);
    state.paymentBookedFlag = 1;
    BuildInvoiceDocumentText(5, in, state);
    EXPECT_EQ(0, state.quickPrintActive);
    EXPECT_EQ(0, state.paymentBookedFlag);
}

TEST_F(DocumentBuilderTest, QuickPrintVisitsMarkedRowsInItsOrder) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::pair<int, int>>> rows;
        std::vector<std::string> firstTexts; // of each document
    } const cases[] = {
        {"nothing marked", {}, {}},
        {"clause twice",
         {{9, {2, 1}}},
         {"PŘEPOČET MĚNY  CZK  NA  Kč  K FAKTUŘE  FV/12345",
          "PŘEPOČET MĚNY  CZK  NA  Kč  K FAKTUŘE  FV/12345"}},
        {"invoice then two notes", {{3, {2, 1}}, {0, {1, 1}}}, {"Faktura - daňový doklad", "Čt38", "Čt38"}},
        {"no copies", {{0, {0, 1}}, {6, {-1, 1}}}, {}},
        {"receipt without payment values", {{8, {1, 1}}}, {"Čt29"}},
        {"full order",
         {{0, {1, 1}}, {1, {1, 1}}, {2, {1, 1}}, {9, {1, 1}}, {6, {1, 1}}, {10, {1, 1}}},
         {"Faktura - daňový doklad", "Faktura - daňový doklad", "Faktura - daňový doklad",
          "PŘEPOČET MĚNY  CZK  NA  Kč  K FAKTUŘE  FV/12345", "Čt38", "Čt29"}},
    };
    for (const Case& c : cases) {
        QuickPrint(c.rows);
        state.printKind = 0;
        const CString text = LayoutQuickPrint(in, state);
        EXPECT_EQ(c.firstTexts, FirstTexts(Scan(text))) << c.what;
        EXPECT_EQ(c.rows.empty() ? 0 : 13, state.printKind) << c.what;
        if (c.rows.empty()) {
            EXPECT_TRUE(text.IsEmpty());
        }
    }
    // The receipt without payment values prints empty date, amount and number.
    QuickPrint({{8, {1, 1}}});
    const ScannedKmx doc = Scan(LayoutQuickPrint(in, state));
    EXPECT_EQ(1u, doc.Texts("Čt0 ").size());
    EXPECT_EQ(1u, doc.Texts("Čt20  CZK").size());
}

TEST_F(DocumentBuilderTest, GoldenTextsOfReceiptsClauseAndQuickPrint) {
    ReceiptRoad();
    QuickPrint({{0, {1, 1}}, {3, {2, 1}}, {7, {1, 1}}});
    struct Case {
        int kind;
        const char* golden;
    } const cases[] = {{10, "receipt_compact.kmx"},
                       {11, "receipt_framed.kmx"},
                       {12, "receipt_presentation.kmx"},
                       {13, "quick_print.kmx"}};
    for (const Case& c : cases) {
        const CString text = BuildInvoiceDocumentText(c.kind, in, state).text;
        EXPECT_EQ(Golden(c.golden, text), text.str()) << c.kind;
    }
    // The quick print of rows 0, 3 (two copies) and 7 is those documents' own goldens, in order.
    const auto file = [](const char* name) {
        std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(file("invoice_compact.kmx") + file("delivery_compact.kmx") + file("delivery_compact.kmx") +
                  file("receipt_framed.kmx"),
              file("quick_print.kmx"));
    ThreeItemInvoice("EUR");
    const CString clause = BuildInvoiceDocumentText(14, in, state).text;
    EXPECT_EQ(Golden("currency_clause.kmx", clause), clause.str());
}

TEST_F(DocumentBuilderTest, EveryKindWritesAPdfWithItsTextsAndAmounts) {
    ReceiptRoad();
    QuickPrint({{0, {1, 1}}, {5, {1, 1}}, {7, {1, 1}}});
    const std::string outDir = std::string(QV_TEST_OUTPUT_DIR) + "/invoiceprint";
    std::filesystem::create_directories(outDir);
    // An amount or text each kind shows: invoice totals, delivery-note rows, receipt amounts, the
    // clause's title, the quantity sums.
    const char* const amounts[] = {"3651.00",  "3651.00", "3651.00", "2000.00", "2000.00",
                                   "2000.00",  "1000.00", "1000.00", "1000.00", "2000.00",
                                   "PŘEPOČET", "7.00",    "7.00",    "7.00"};
    for (int items : {3, 60}) {
        if (items == 60)
            ManyItemInvoice(60);
        for (int kind = 4; kind <= 17; ++kind) {
            const InvoiceDocument document = BuildInvoiceDocumentText(kind, in, state);
            KmxPdfSource source;
            source.text = document.text;
            source.title = document.title;
            KmxPdfWriter writer;
            const std::string file = "kind" + std::to_string(kind) + "_" + std::to_string(items) + ".pdf";
            ASSERT_TRUE(writer.CreatePdf(source, "C:\\", "pdf", file.c_str())) << file;
            const std::string pdf = folder.Path() + "/pdf/" + file;
            std::filesystem::copy_file(pdf, outDir + "/" + file,
                                       std::filesystem::copy_options::overwrite_existing);
            if (items != 3)
                continue;
            const std::string text = plat::RunToolOutput({"pdftotext", "-layout", pdf, "-"});
            if (kind != 14) { // the clause's texts are fixed Czech ones
                EXPECT_NE(std::string::npos, text.find(apptest::U("Čt"))) << file;
            }
            EXPECT_NE(std::string::npos, text.find(apptest::U(amounts[kind - 4]))) << file;
        }
    }
}

// The words on a built document's first page as pdftotext reads them from its PDF.
std::string PdfText(const InvoiceDocument& document, const std::string& folder, const std::string& name) {
    KmxPdfSource source;
    source.text = document.text;
    source.title = document.title;
    KmxPdfWriter writer;
    EXPECT_TRUE(writer.CreatePdf(source, "C:\\", "pdf", name.c_str())) << name;
    return plat::RunToolOutput({"pdftotext", "-f", "1", "-l", "1", folder + "/pdf/" + name, "-"});
}

// The text after a label, spaces skipped.
std::string After(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return "(no " + label + ")";
    const size_t next = text.find_first_not_of(" \n", at + label.size());
    return next == std::string::npos ? std::string() : text.substr(next, 4);
}

// A label and a separator that brings its own colon print one colon: in every print language the
// template's texts, which end in their colon, show no doubled one on any printout, and texts stored
// without it (older databases) get the colon from the separator.
TEST_F(DocumentBuilderTest, LabelsPrintOneColonWithTheTemplateTextsOfEveryLanguage) {
    ReceiptRoad();
    TemplatePrintTexts();
    for (int language = 0; language < 8; ++language) {
        in.printLanguage = language;
        for (int kind = 4; kind <= 17; ++kind) {
            const std::string text = PdfText(BuildInvoiceDocumentText(kind, in, state), folder.Path(),
                                              "l" + std::to_string(language) + "k" + std::to_string(kind) + ".pdf");
            EXPECT_EQ(std::string::npos, text.find("::")) << "language " << language << ", kind " << kind;
        }
    }
    in.printLanguage = 0;
    Sql("UPDATE LANGUAGE SET CESKY = 'Odběratel' WHERE INDEXZAZNAMU = 12");
    Sql("UPDATE LANGUAGE SET CESKY = 'Datum' WHERE INDEXZAZNAMU = 40");
    Sql("UPDATE LANGUAGE SET CESKY = 'Bankovní spojení' WHERE INDEXZAZNAMU = 46");
    Db()->Disconnect();
    db.reset();
    OpenStores();
    for (int kind : {4, 5, 6}) {
        const std::string text =
            PdfText(BuildInvoiceDocumentText(kind, in, state), folder.Path(), "bare" + std::to_string(kind) + ".pdf");
        EXPECT_EQ(apptest::U("IČ:"), After(text, apptest::U("Odběratel:"))) << kind;
        EXPECT_EQ(std::string::npos, text.find("::")) << kind;
    }
    const std::string presentation = PdfText(BuildInvoiceDocumentText(4, in, state), folder.Path(), "bank.pdf");
    EXPECT_EQ("Bank", After(presentation, apptest::U("Bankovní spojení:")));
    const std::string note = PdfText(BuildInvoiceDocumentText(7, in, state), folder.Path(), "date.pdf");
    EXPECT_EQ("15.0", After(note, "Datum:"));
}

// Every kind's pages, with the template's texts in Czech and in the longest print language and a
// second page of items, keep their words apart from each other, and the header's words clear of
// the header's rules.
TEST_F(DocumentBuilderTest, EveryKindsWordsStayClearOfEachOtherAndOfTheHeadersRules) {
    const double kHeaderBottom = 120; // points: the title lines and the rules under them
    ReceiptRoad();
    TemplatePrintTexts();
    ManyItemInvoice(60);
    const std::string outDir = std::string(QV_TEST_OUTPUT_DIR) + "/invoiceprint";
    for (int language : {0, 3}) {
        in.printLanguage = language;
        for (int kind = 4; kind <= 17; ++kind) {
            const CString text = BuildInvoiceDocumentText(kind, in, state).text;
            if (kind == 13 && text.IsEmpty())
                continue; // the quick print with no row marked has no document
            const std::string name = "pages_l" + std::to_string(language) + "_kind" + std::to_string(kind) + ".pdf";
            std::vector<PageMark> headerRules;
            for (const PageMark& rule : KmxRules(text))
                if (rule.y0 < kHeaderBottom)
                    headerRules.push_back(rule);
            for (const std::string& collision :
                 PageCollisions(PdfWords(WriteKmxPdf(text, outDir, name)), headerRules))
                ADD_FAILURE() << name << ", " << collision;
        }
    }
}

} // namespace

} // namespace printtest
