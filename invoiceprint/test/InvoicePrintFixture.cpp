/*
 * Seeds a company database and two station files, fills a sample invoice and print input, and
 * turns printed KMX text back into a list that tests can query. SetUp runs SQL through the test's
 * own connection, drops that connection, writes the station files and only then opens the stores
 * that the print input reaches through `tables`. Invoice builders fill `invoice` and end in Recap,
 * which refreshes the sums and texts derived from its rows. Scan works apart from the database: it
 * feeds a document to a Collector, whose results the ScannedKmx queries search.
 */
#include "InvoicePrintFixture.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "DwFixture.h"
#include "app/CompanyDatabase.h"
#include "app/SchemaScripts.h"
#include "store/QuorvelConf.h"

namespace printtest {

namespace {

// Turns scanner callbacks into KmxItem entries in document order. `page_` restarts at each
// document marker, while `out_.pages` keeps adding up: two documents of two pages give pages 1, 2,
// 1, 2 and a total of 4. It writes into the caller's result through a reference, so that result
// must outlive the scan.
class Collector : public KmxReader {
public:
    explicit Collector(ScannedKmx& out) : out_(out) {}
    bool OnSwitch(KmxMarkerSlot slot, const CString&) override {
        if (slot == KMX_DOC) {
            ++out_.documents;
            page_ = 0;
        }
        if (slot == KMX_PAGE) {
            ++out_.pages;
            ++page_;
        }
        // Stored after the counters move, so a page marker already carries its own new page number
        // and a document marker carries 0.
        out_.items.push_back({page_, slot, {}, ""});
        return true;
    }
    bool OnCommand(KmxMarkerSlot slot, const CString&, const CString& arguments,
                   const CString& run) override {
        KmxItem item{page_, slot, {}, run.str()};
        const std::string a = arguments.str();
        // Picks out whole numbers and skips whatever separates them. A minus counts only when a
        // digit follows it, so "10,-5" gives 10 and -5 while a lone "-" is passed over. A number
        // too large for int makes stoi throw.
        for (size_t i = 0; i < a.size();) {
            if (std::isdigit(static_cast<unsigned char>(a[i])) ||
                (a[i] == '-' && i + 1 < a.size() && std::isdigit(static_cast<unsigned char>(a[i + 1])))) {
                size_t used = 0;
                item.args.push_back(std::stoi(a.substr(i), &used));
                i += used;
            } else {
                // Step over one character that starts no number; without this the loop would never
                // end.
                ++i;
            }
        }
        out_.items.push_back(item);
        return true;
    }
    void OnUnfinishedCommand(KmxMarkerSlot, const CString&) override {
        ADD_FAILURE() << "unfinished command";
    }

private:
    ScannedKmx& out_;
    int page_ = 0;
};

// Builds the bytes of a station table with one text and three integer columns. The values of a row
// must be written in the order of the header's columns. Row ids start at 1, missing names become
// empty, missing cells become 0, and cells after the third are ignored.
std::string StationRows(const std::vector<std::vector<int>>& cells, const std::vector<std::string>& names) {
    dwtest::DwBytes bytes;
    const int count = static_cast<int>(cells.size());
    bytes.Head(count, count, {{"Popis", DW_INTCSTRING}, {"H1", DW_INT}, {"H2", DW_INT}, {"H3", DW_INT}});
    for (int i = 0; i < count; ++i) {
        bytes.I32(i + 1).U32(DW_REC_SHOWN).Text(i < static_cast<int>(names.size()) ? names[i] : "");
        for (int c = 0; c < 3; ++c)
            bytes.I32(c < static_cast<int>(cells[i].size()) ? cells[i][c] : 0);
    }
    return bytes.str();
}

} // namespace

ScannedKmx Scan(const CString& text) {
    ScannedKmx out;
    Collector collector(out);
    KmxMarkerTable markers;
    ScanKmxDocument(text, markers, collector);
    return out;
}

std::vector<KmxItem> ScannedKmx::Texts(const std::string& run) const {
    std::vector<KmxItem> found;
    for (const KmxItem& item : items)
        if (item.slot == KMX_TEXT && item.run == run)
            found.push_back(item);
    return found;
}

// The result points into `items`, so the ScannedKmx must be kept alive and unchanged while it is
// used; calling this on a temporary leaves a dangling pointer.
const KmxItem* ScannedKmx::FindText(const std::string& part) const {
    for (const KmxItem& item : items)
        if (item.slot == KMX_TEXT && item.run.find(part) != std::string::npos)
            return &item;
    return nullptr;
}

int ScannedKmx::Count(int slot) const {
    int n = 0;
    for (const KmxItem& item : items)
        n += item.slot == slot ? 1 : 0;
    return n;
}

// Replays the markers before the index, starting from off; the last one of the pair wins. With on,
// off, on at positions 0, 1, 2, index 2 gives false and index 3 gives true. The state carries
// across page and document markers, and an index past the end covers the whole list.
bool ScannedKmx::SwitchOn(size_t index, int on, int off) const {
    bool state = false;
    for (size_t i = 0; i < index && i < items.size(); ++i) {
        if (items[i].slot == on)
            state = true;
        else if (items[i].slot == off)
            state = false;
    }
    return state;
}

void InvoicePrintTest::SetUp() {
    CompanyTest::SetUp();
    plat::SetDataFolder(folder.Path());
    LoadQuorvelConfText("admin_user=SYSDBA\nadmin_password=\napp_user=SYSDBA\nsecond_user=QVREAD\n");
    manager = new QuorvelFBManagerCore(folder.Path().c_str(), "firma.fdb");
    tables.gFbManager = manager;
    gDbUserName = "SYSDBA";
    gDbPassword = "";

    Sql("UPDATE PARAMFIRMA SET NAZEVFIRMY = 'Dodavatel Šťastný s.r.o.', IC = '11223344', DIC = 'CZ11223344', "
        "ULICECP = 'Hlavní 1', OBEC = 'Brno', PSC = '60200', STATUSPLATCEDPH = 1, BANKAFIRMY = 'Firemní "
        "banka', "
        "UCETFIRMY = '111/0100', IBANFIRMY = 'CZ0001000000000111'");
    Sql("UPDATE PARAMFAKTURA SET TEXTHORNI = 'Horní text všech faktur', TEXTDOLNI = 'Dolní text: děkujeme.'");
    // The accounts differ only by their key, so a printout shows which one was chosen: key 3 has
    // "Banka 3", "300/0800" and "BIC3".
    for (int key = 1; key <= 5; ++key) {
        const std::string k = std::to_string(key);
        Sql("UPDATE BANKOVNIUCTY SET BANKA = 'Banka " + k + "', CISLOUCTU = '" + k + "00/0800', IBAN = 'CZ" +
            k + "0800', BIC = 'BIC" + k + "' WHERE INDEXZAZNAMU = " + k);
    }
    Sql("INSERT INTO ADRESY (NAZEVFIRMY, ICO, DICO, JMENOPRIJMENI, ULICECISLODOMU, PSCODB, OBEC, STAT, "
        "INDEXZAZNAMU) VALUES ('Odběratel Žluťoučký a.s.', '99887766', 'CZ99887766', 'Jan Novák', 'Dlouhá "
        "5', "
        "'11000', 'Praha', 'ČR', 501)");
    // Unlike the customer, the recipient has an empty ICO and no contact name, which gives the
    // printouts an address with gaps.
    Sql("INSERT INTO ADRESY (NAZEVFIRMY, ICO, DICO, ULICECISLODOMU, PSCODB, OBEC, STAT, INDEXZAZNAMU) VALUES "
        "('Příjemce zboží s.r.o.', '', 'CZ55555555', 'Krátká 9', '30100', 'Plzeň', 'ČR', 502)");
    // Puts raw marker bytes inside a company name, so that tests can see what a printout does with
    // marker-like text in data. The hex escapes end where they should because neither "P" nor ">"
    // is a hex digit.
    Sql("INSERT INTO ADRESY (NAZEVFIRMY, ICO, OBEC, INDEXZAZNAMU) VALUES ('Zlý <\xF0PAGE\xD0> název', '1', "
        "'Ostrava', 503)");
    // The template's own texts go first, so that only the numbered placeholders remain. Text n is
    // stored under key n + 1: "Čt0" has key 1 and "Čt46" has key 47.
    Sql("DELETE FROM LANGUAGE");
    for (int n = 0; n <= 46; ++n) {
        const std::string k = std::to_string(n);
        Sql("INSERT INTO LANGUAGE (CESKY, ANGLICKY, INDEXZAZNAMU) VALUES ('Čt" + k + "', 'En" + k + "', " +
            std::to_string(n + 1) + ")");
    }
    Sql("INSERT INTO SEZNAMMEN (KOD, NAZEVMENY, MNOZSTVIMENY, ZEMEMENY, INDEXZAZNAMU) VALUES "
        "('HUF', 'Forint', 100, 'HU', 40)");
    // The validity range of both rates spans the sample invoice's dates in March 2024.
    Sql("INSERT INTO KURZY (KODMENY, KURZOD, KURZDO, KURZ, INDEXZAZNAMU) VALUES ('EUR', 20000101, 22000101, "
        "25, "
        "40)");
    Sql("INSERT INTO KURZY (KODMENY, KURZOD, KURZDO, KURZ, INDEXZAZNAMU) VALUES ('HUF', 20000101, 22000101, "
        "25, "
        "41)");
    // The seeding connection is closed before the stores open their own through the company login.
    Db()->Disconnect();
    db.reset();

    // Both station files must exist before OpenStores, which opens them by path. The thirteen
    // quick-print rows start with one copy each and the include flag off.
    WriteObdobi(RECIPIENT);
    WriteQuickPrint(std::vector<std::pair<int, int>>(13, {1, 0}));
    OpenStores();

    // The print input points at the fixture's tables and invoice, so later edits to them are seen
    // without setting it up again. Its recapitulation texts are a separate result and need a new
    // Recap.
    in.tables = &tables;
    in.invoice = &invoice;
    in.customerIndex = CUSTOMER;
    in.vatPayer = 1;
    in.printLanguage = 0;
    in.invoiceTitle = "Faktura - daňový doklad";
    in.creditText = "Program Quorvel 1.0 2026 quorvel.example";
    in.formRowHeight = 22;
    // Comes last because its Recap reads the VAT rate store, which OpenStores has just opened.
    ThreeItemInvoice();
}

// Undoes SetUp in reverse: the stores are deleted before the manager they were opened with, and
// the base class cleans up last.
void InvoicePrintTest::TearDown() {
    CloseStores();
    delete manager;
    plat::SetDataFolder("");
    CompanyTest::TearDown();
}

// Closing first lets a test call this repeatedly without leaking the earlier stores. The print
// texts are sorted by key, which puts placeholder n at zero-based row n.
void InvoicePrintTest::OpenStores() {
    CloseStores();
    const CompanyLogin login(tables);
    tables.gStoreParamFirma = OpenCompanyStore(login, "PARAMFIRMA", "SELECT * FROM PARAMFIRMA");
    tables.gStoreParamFaktura = OpenCompanyStore(login, "PARAMFAKTURA", "SELECT * FROM PARAMFAKTURA");
    tables.gStoreBankovniUcty = OpenCompanyStore(login, "BANKOVNIUCTY", "SELECT * FROM BANKOVNIUCTY");
    tables.gStoreAdresy = OpenCompanyStore(login, "Adresy", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY");
    tables.gPrintTexts = OpenCompanyStore(login, "language", "SELECT * FROM LANGUAGE ORDER BY INDEXZAZNAMU");
    tables.gStoreSazbyDph = OpenCompanyStore(login, "SAZBYDPH", "SELECT * FROM SAZBYDPH ORDER BY ZKRATKA");
    tables.gStoreSeznamMen = OpenCompanyStore(login, "SEZNAMMEN", "SELECT * FROM SEZNAMMEN ORDER BY KOD");
    tables.gStoreKurzy = OpenCompanyStore(login, "KURZY", "SELECT * FROM KURZY ORDER BY KODMENY");
    tables.gStoreObdobi = new QuorvelDw(folder.File("obdobi.dw").c_str(), -1);
    tables.gQuickPrintTable = new QuorvelDw(folder.File("rychlotisk.dw").c_str(), -1);
}

// Works on the addresses of the pointers so that each is set to null after its delete, which makes
// a second call harmless. A store added to OpenStores must be added to this list too, or it leaks.
void InvoicePrintTest::CloseStores() {
    QuorvelDw** members[] = {&tables.gStoreParamFirma, &tables.gStoreParamFaktura, &tables.gStoreBankovniUcty,
                             &tables.gStoreAdresy,     &tables.gPrintTexts,        &tables.gStoreSazbyDph,
                             &tables.gStoreSeznamMen,  &tables.gStoreKurzy,        &tables.gStoreObdobi,
                             &tables.gQuickPrintTable};
    for (QuorvelDw** member : members) {
        delete *member;
        *member = nullptr;
    }
}

// Only two of the thirteen rows carry values, counted from zero: row 1 holds the customer and
// recipient keys, row 12 the bank account. The defaults of SetUp give {501, 502, 0} and {3, 0, 0}.
// Stores already open need OpenStores afterwards.
void InvoicePrintTest::WriteObdobi(int recipient, int bankAccount) {
    std::vector<std::vector<int>> cells(13, std::vector<int>{0, 0, 0});
    cells[1] = {CUSTOMER, recipient, 0};
    cells[12] = {bankAccount, 0, 0};
    dwtest::WriteFile(folder.File("obdobi.dw").c_str(), StationRows(cells, {}));
}

// The first column stays 0, so a pair {2, 1} is written as 0, 2, 1.
void InvoicePrintTest::WriteQuickPrint(const std::vector<std::pair<int, int>>& rows) {
    std::vector<std::vector<int>> cells;
    for (const auto& row : rows)
        cells.push_back({0, row.first, row.second});
    dwtest::WriteFile(folder.File("rychlotisk.dw").c_str(), StationRows(cells, {}));
}

void InvoicePrintTest::TemplatePrintTexts() {
    CloseStores();
    Sql("DELETE FROM LANGUAGE");
    // Takes from the schema script only the statements that begin with this insert. The space
    // after the table name keeps out tables whose names merely start the same way.
    for (const std::string& statement : SplitSqlStatements(kCompanySchemaScript))
        if (statement.rfind("INSERT INTO LANGUAGE ", 0) == 0)
            Sql(statement);
    Db()->Disconnect();
    db.reset();
    OpenStores();
}

// The row totals are 2000, 1000, 0 and 99.5, or 3099.5 together. The zero row is selected like the
// others, so it takes part as a row without a price.
void InvoicePrintTest::ThreeItemInvoice(const char* currency) {
    ResetCurrentInvoice(invoice);
    invoice.number = 12345;
    invoice.seriesCode = MakeStoredText("FV");
    invoice.issueDate = 20240315;
    invoice.vatDate = 20240315;
    invoice.dueDate = 20240329;
    invoice.orderNumber = MakeStoredText("OBJ-7");
    invoice.paymentMethod = MakeStoredText("převodem");
    invoice.constantSymbol = MakeStoredText("0308");
    invoice.headerText1 = MakeStoredText("Fakturujeme Vám dodané zboží.");
    invoice.headerText2 = MakeStoredText("Text pod tabulkou.");
    invoice.currency = MakeStoredText(currency);
    struct Item {
        const char* name;
        double price, quantity;
        char vat;
    } const items[] = {{"Stůl dubový", 1000, 2, 'Z'},
                       {"Židle", 250, 4, 'S'},
                       {"Doprava zdarma", 0, 0, 'Z'},
                       {"Lampa", 99.5, 1, 'D'}};
    for (size_t i = 0; i < sizeof items / sizeof items[0]; ++i) {
        InvoiceItemRecord& item = invoice.items[i];
        item.name = MakeStoredText(items[i].name);
        item.unitPrice = items[i].price;
        item.quantity = items[i].quantity;
        item.total = items[i].price * items[i].quantity;
        item.flags = ITEM_SELECTED;
        item.unit = MakeStoredText("ks");
        item.vatCode = items[i].vat;
    }
    Recap();
}

// Reuses the header of the sample invoice and overwrites its rows from the first on, with prices
// 10, 11, 12 and so on. A count below 4 leaves the remaining sample rows selected, and the count
// must fit the invoice's item array, as nothing checks it.
void InvoicePrintTest::ManyItemInvoice(int count) {
    ThreeItemInvoice();
    for (int i = 0; i < count; ++i) {
        InvoiceItemRecord& item = invoice.items[i];
        item.name = MakeStoredText(("Položka " + std::to_string(i + 1)).c_str());
        item.unitPrice = 10 + i;
        item.quantity = 1;
        item.total = item.unitPrice;
        item.flags = ITEM_SELECTED;
        item.unit = MakeStoredText("ks");
        item.vatCode = 'Z';
    }
    // The sums from ThreeItemInvoice belong to the sample rows, so they are worked out again here.
    Recap();
}

// Call this after changing prices, quantities, VAT codes or selection, since nothing else here
// refreshes the sums. They are stored in the invoice before the invoice is handed on to make the
// print texts.
void InvoicePrintTest::Recap(int totalRounding) {
    const VatRecapResult recap =
        ComputeVatRecapitulation(invoice, 0, 3, totalRounding, tables.gStoreSazbyDph);
    StoreVatRecapSums(invoice, recap);
    in.recap = PrintRecapTexts(recap.texts, invoice);
}

// Returns the expected bytes for a comparison with `text`. If QV_UPDATE_GOLDEN is set, even to an
// empty value, the file is first overwritten with `text`, so the comparison then matches. A
// missing file reads as an empty string.
std::string InvoicePrintTest::Golden(const std::string& name, const CString& text) {
    const std::string path = std::string(QV_TEST_DATA_DIR) + "/" + name;
    // The inner block closes the output file, which flushes it before it is read back. Binary mode
    // keeps line ends and code page bytes as they are.
    if (std::getenv("QV_UPDATE_GOLDEN")) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text.str();
    }
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace printtest
