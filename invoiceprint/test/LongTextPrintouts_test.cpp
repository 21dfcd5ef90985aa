// Every printout of the invoice form with the long texts a user may type: a company name of 60
// characters with its address and IČ, a customer and recipient of 60, twelve items of 180
// characters and long header texts. Each PDF shows every word of its text, each on its page, none
// over another word or a rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "InvoicePrintFixture.h"
#include "OutputPaths.h"
#include "PageCollisions.h"
#include "document/KmxDocument.h"
#include "document/KmxPdfWriter.h"
#include "invoiceprint/DeliveryNotePlan.h"

namespace printtest {

namespace {

// Each text at the length its field takes: names, streets and goods 60, the bank's name 55, the
// texts 1 and 2 349, an item's name 180, a unit of 10.
const char kCompany[] = "Stavební a obchodní společnost Morvanika Brno, spol. s r. o.";
const char kStreet[] = "Nábřeží Kapitána Jaroše u Nové Vídeňské brány 1024/8, dvůr B";
const char kTown[] = "Bystřice nad Pernštejnem, okres Žďár";
const char kBank[] = "Československá obchodní banka, pobočka Žďár nad Sázavou";
const char kCustomer[] = "Městská správa nemovitostí a bytového fondu Dobříš, p.o. Říp";
const char kContact[] = "Ing. arch. Jaroslava Novotná-Procházková, vedoucí odboru";
const char kItem[] =
    "Trubka PVC KG 125x2000 mm, hrdlo s těsněním, stavební řada pro venkovní kanalizaci, "
    "dodávka podle objednávky 2025/1187, převzato na stavbě Vídeňská, doprava hrazena odběratelem tam";
const char kUnit[] = "balení12ks";
const char kSentence[] =
    "Fakturujeme Vám za dodávku materiálu na stavbu kanalizační přípojky podle smlouvy o dílo "
    "číslo 2025/0042 ze dne 3. března. ";

// The sentence repeated to the length, its last word whole.
CString Repeated(const char* sentence, int length) {
    CString text;
    while (text.GetLength() < length)
        text += sentence;
    text = text.Left(length);
    return text.Left(text.ReverseFind(' '));
}

class LongTextPrintoutsTest : public InvoicePrintTest {};

TEST_F(LongTextPrintoutsTest, EveryPrintoutKindShowsEveryWordOnItsPage) {
    ASSERT_EQ(60, CString(kCompany).GetLength());
    ASSERT_EQ(55, CString(kBank).GetLength());
    ASSERT_EQ(180, CString(kItem).GetLength());
    Sql(std::string("UPDATE PARAMFIRMA SET NAZEVFIRMY = '") + kCompany + "', ULICECP = '" + kStreet +
        "', OBEC = '" + kTown + "', PSC = '591 01', IC = '12345678', DIC = 'CZ12345678', BANKAFIRMY = '" +
        kBank + "', UCETFIRMY = '123456-1234567890/0300', IBANFIRMY = 'CZ65 0300 1234 5612 3456 7890'");
    Sql(std::string("UPDATE BANKOVNIUCTY SET BANKA = '") + kBank +
        "', CISLOUCTU = '123456-1234567890/0300', IBAN = 'CZ65 0300 1234 5612 3456 7890', BIC = "
        "'CEKOCZPPXXX'");
    Sql(std::string("UPDATE ADRESY SET NAZEVFIRMY = '") + kCustomer + "', JMENOPRIJMENI = '" + kContact +
        "', ULICECISLODOMU = '" + kStreet + "', OBEC = '" + kTown +
        "', PSCODB = '591 01', ICO = '87654321', DICO = 'CZ87654321', STAT = 'Česká republika' "
        "WHERE INDEXZAZNAMU IN (501, 502)");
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
        if (item.flags & ITEM_SELECTED) {
            item.name = MakeStoredText(kItem);
            item.unit = MakeStoredText(kUnit);
        }
    invoice.headerText1 = MakeStoredText(Repeated(kSentence, 349));
    invoice.headerText2 = MakeStoredText(Repeated(kSentence, 349));
    invoice.orderNumber = MakeStoredText("OBJ-2025-001187-STAVBA-VIDENSKA");
    Recap();
    // 4-6 the three invoice styles, 7-9 and 15-17 the delivery notes, 10-12 the receipts, 13 the
    // quick print of them all, 14 the currency clause.
    for (int kind = 4; kind <= 17; ++kind) {
        const CString text = BuildInvoiceDocumentText(kind, in, state).text;
        const std::string name = "long-text-k" + std::to_string(kind);
        const std::string folder = std::string(QV_TEST_OUTPUT_DIR) + "/invoiceprint/longtext";
        // The writer's PDF, the viewer's, the printed one and the paper, each read word by word.
        for (const std::string& fault : OutputPathFaults(text, folder, name))
            ADD_FAILURE() << "kind " << kind << ", " << fault;
        // The document itself beside them, for a look in the viewer (document_demo --kmx).
        std::ofstream(folder + "/" + name + ".kmx", std::ios::binary) << text.str();
        // The framed and the compact invoice keep every word of the bank's name: beside its label
        // it is set down to half its size before anything is cut.
        if (kind == 5 || kind == 6) {
            const std::vector<PageMark> words = PdfWords(folder + "/" + name + ".pdf");
            std::string bank = plat::Cp1250ToUtf8(kBank) + " ";
            for (size_t at = bank.find(' '), from = 0; at != std::string::npos;
                 from = at + 1, at = bank.find(' ', from)) {
                const std::string word = bank.substr(from, at - from);
                EXPECT_TRUE(std::any_of(words.begin(), words.end(),
                                        [&](const PageMark& w) { return w.text == word; }))
                    << "kind " << kind << ": " << word;
            }
        }
    }
}

// The directly drawn delivery note with every name, street and town at 60 characters and forty
// rows of 60-character products: the supplier and the customer each keep to their half, every
// word of theirs and of every row is on the page, none over another, and the rows run onto a
// second page. The same through the viewer, a print job to a file and paper.
TEST_F(LongTextPrintoutsTest, TheDirectDeliveryNoteShowsEveryWordOnItsPage) {
    const char name[] = "Mňoukání a vrčení, Ďáblova dílna Úžasný Příliš žluťoučký kůň";
    const char street[] = "Náměstí Růženky Ďáblové u Kamenného mostu 1024/8, dvůr Růžen";
    const char town[] = "Horní Dolní Čmelákov nad Orlicí u Ústí, okres Jablonec čmelá";
    const char product[] = "Výrobek01 úpěl Ďáblova Úžasný Příliš Růženka kůň řeřicha ŽŮŠ";
    for (const char* text : {name, street, town, product})
        ASSERT_EQ(60, CString(text).GetLength()) << text;
    Sql(std::string("UPDATE PARAMFIRMA SET NAZEVFIRMY = '") + name + "', ULICECP = '" + street +
        "', OBEC = '" + town + "', PSC = '591 01', IC = '12345678', DIC = 'CZ12345678'");
    Sql(std::string("UPDATE ADRESY SET NAZEVFIRMY = 'Odběratel: ") + CString(name).Mid(11).str() +
        "', ULICECISLODOMU = '" + street + "', OBEC = '" + town +
        "', PSCODB = '602 00', ICO = '87654321', DICO = 'CZ87654321' WHERE INDEXZAZNAMU = 501");
    OpenStores();
    ManyItemInvoice(40);
    for (int i = 0; i < 40; ++i) {
        CString text = product;
        text.SetAt(7, static_cast<char>('0' + (i + 1) / 10));
        text.SetAt(8, static_cast<char>('0' + (i + 1) % 10));
        invoice.items[i].name = MakeStoredText(text);
        invoice.items[i].unit = MakeStoredText("balení12ks");
    }
    const CString text = LayoutDirectDeliveryNote(in);
    EXPECT_GE(GetPocetStranek(text), 2);
    const std::string folder = std::string(QV_TEST_OUTPUT_DIR) + "/invoiceprint/longtext";
    for (const std::string& fault : OutputPathFaults(text, folder, "long-text-direct-delivery-note"))
        ADD_FAILURE() << fault;
    // The supplier's boxes end left of the divider, the customer's begin right of it.
    const ScannedKmx doc = Scan(text);
    for (const KmxItem& item : doc.items) {
        if (item.slot != KMX_TEXT || item.page != 1 || item.args.size() < 5 || item.args[1] < 200 ||
            item.args[1] > 500)
            continue;
        EXPECT_TRUE(item.args[2] <= 960 || item.args[0] >= 960) << item.run;
    }
    std::ofstream(folder + "/long-text-direct-delivery-note.kmx", std::ios::binary) << text.str();
}

// Every delivery note and invoice with 22 rows whose unit has 20 characters: on each row the unit
// stands in its column, within the page and over no other word, on every output. Where the column
// has the room the unit stands whole, smaller; the 7 mm unit column of the layouts with prices
// shows the beginning of the unit cut with "…".
TEST_F(LongTextPrintoutsTest, ATwentyCharacterUnitStaysInItsColumn) {
    const char unit[] = "balení po 120 kusech";
    ASSERT_EQ(20, CString(unit).GetLength());
    OpenStores();
    ManyItemInvoice(22);
    for (InvoiceItemRecord& item : invoice.items)
        if (item.flags & ITEM_SELECTED)
            item.unit = MakeStoredText(unit);
    Recap();
    // The print kind (0 the directly drawn note), its unit column and whether the unit is whole.
    const struct {
        int kind;
        int left, right;
        bool whole;
    } cases[] = {
        {4, 1555, 1625, false}, // the presentation invoice
        {5, 1565, 1635, false}, // the framed invoice
        {6, 1565, 1635, false}, // the compact invoice
        {7, 1555, 1625, false}, // the presentation delivery note
        {8, 1565, 1635, false}, // the framed one
        {9, 1565, 1635, false}, // the compact one
        {15, 1770, 1950, true}, // the compact one without prices: up to the text rows' edge
        {16, 1770, 1950, true}, // the framed one without prices
        {17, 1760, 1950, true}, // the presentation one without prices: up to the table's right rule
        {0, 1330, 1560, true},  // the directly drawn note
    };
    // A word of the unit that a cut left out is the one fault a cut unit may show.
    const auto cutWord = [](const std::string& fault) {
        for (const char* word : {"balení", "po", "120", "kusech"}) {
            const std::string tail = ": '" + plat::Cp1250ToUtf8(word) + "'";
            if (fault.find(" / ") == std::string::npos && fault.size() > tail.size() &&
                fault.compare(fault.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        }
        return false;
    };
    const std::string folder = std::string(QV_TEST_OUTPUT_DIR) + "/invoiceprint/longtext";
    const std::string whole = plat::Cp1250ToUtf8(unit);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const CString text =
            c.kind ? BuildInvoiceDocumentText(c.kind, in, state).text : LayoutDirectDeliveryNote(in);
        const std::string name = "long-unit-k" + std::to_string(c.kind);
        for (const std::string& fault : OutputPathFaults(text, folder, name))
            if (c.whole || !cutWord(fault))
                ADD_FAILURE() << fault;
        std::ofstream(folder + "/" + name + ".kmx", std::ios::binary) << text.str();
        const std::vector<PageMark> words = PdfWords(folder + "/" + name + ".pdf");
        // Each row's quantity "1.00" and the words of its unit column beside it, line by line.
        int rows = 0;
        for (const PageMark& quantity : words) {
            if (quantity.text != "1.00")
                continue;
            ++rows;
            std::vector<const PageMark*> cell;
            for (const PageMark& w : words)
                if (w.page == quantity.page && w.y0 >= quantity.y0 - 3 && w.y0 <= quantity.y0 + 9 &&
                    w.x1 > KmxToPdfX(c.left) - 0.5 && w.x0 < KmxToPdfX(c.right) + 0.5)
                    cell.push_back(&w);
            std::sort(cell.begin(), cell.end(), [](const PageMark* a, const PageMark* b) {
                return std::abs(a->y0 - b->y0) > 1 ? a->y0 < b->y0 : a->x0 < b->x0;
            });
            std::string shown;
            for (const PageMark* w : cell) {
                shown += (shown.empty() ? "" : " ") + w->text;
                EXPECT_GE(w->x0, KmxToPdfX(c.left) - 0.5) << w->text;
                EXPECT_LE(w->x1, KmxToPdfX(c.right) + 0.5) << w->text;
            }
            EXPECT_TRUE(c.whole ? shown == whole : WholeOrCut(shown, whole))
                << "page " << quantity.page << ": '" << shown << "'";
        }
        EXPECT_EQ(22, rows);
    }
}

} // namespace

} // namespace printtest
