// Every warehouse printout with the long texts a user may type: a company name of 60 characters,
// goods names of 54 to 60, item texts of 180. Each PDF shows every word of its text, each on its
// page, none over another word or a rule; the turnovers per firm with towns of 60 characters too.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "OutputPaths.h"
#include "PageCollisions.h"
#include "ReportTestSupport.h"
#include "document/KmxPdfWriter.h"
#include "warehouseprint/LogisticsPrintouts.h"
#include "warehouseprint/PeriodReportTexts.h"
#include "warehouseprint/StockDocumentPrintouts.h"

namespace {

using namespace reporttest;

// The loops over i < 3 in this test index this array directly, so it must keep three entries. The
// literals go into the printouts as Cp1250 bytes, which is why expected words with accents are
// passed through plat::Cp1250ToUtf8 before they are compared with words read from a PDF.
const char* const kNames[] = {"Trubka PVC KG 125x2000 mm, hrdlo s těsněním, stavební řada",
                              "Šroub samořezný zápustný 4,2 x 38 mm, pozinkovaný, balení",
                              "Kabel CYKY-J 3x2,5 mm2 pro pevné uložení, buben 100 m"};
// The pieces join into one string without a separator, so the blank at the end of each piece keeps
// the neighbouring words apart. Without it "na" and "stavbě" would become one longer word.
const char* const kText = "Dodávka podle objednávky číslo 2025/1187 ze dne 12. března, převzato na "
                          "stavbě Vídeňská ulice, doprava hrazena odběratelem, vratné palety "
                          "evidovat zvlášť na dodacím listě";

StockReportSettings LongSettings() {
    StockReportSettings s = FixedSettings();
    // Only the company name differs from FixedSettings(), so the printouts keep the fixed values
    // of the other settings and stay repeatable.
    s.companyName = LONG_COMPANY_NAME;
    return s;
}

// Builds three cards that differ only in name and key, the keys being 1 to 3. The figures fit
// together where a report combines them: 3 pieces in stock at 9876.50 make the stock value
// 29629.50, and the stock of 3 lies below the minimum of 10, so a replenishment list has 7 to ask
// for on each card.
std::vector<StockRow> Cards() {
    std::vector<StockRow> cards;
    for (int i = 0; i < 3; ++i)
        cards.push_back(Row({{SKL_NAZEV, kNames[i]},
                             {SKL_MERNAJEDNOTKA, "ks"},
                             {SKL_KATEGORIE, "S"},
                             {SKL_VYROBCE, "7"},
                             {SKL_POZNAMKA, kText},
                             {SKL_PRODCENA1, "12345.50"},
                             {SKL_PRODCENA2, "11234.00"},
                             {SKL_PRODCENA3, "10999.90"},
                             {SKL_PRODANOMJ, "1250.000"},
                             {SKL_PRODANOKC, "1234567.80"},
                             {SKL_JEDNOTKOVEOCENENI, "9876.50"},
                             {SKL_NAKOUPENOMJ, "2500.000"},
                             {SKL_NAKOUPENOKC, "2345678.90"},
                             {SKL_ZUSTATEKNASKLADEMJ, "3"},
                             {SKL_MINIMUM, "10"},
                             {SKL_ZUSTATEKNASKLADECENA, "29629.50"},
                             {SKL_KODPOLOZKY, "TR-125-2000-KG"}},
                            i + 1));
    return cards;
}

// Builds three lines of one document: all carry number 5, the number later passed to
// FindStockDocument and StockDocumentText. Change it here and there together. The total follows
// from the line, 1250 x 1234.50 = 1543125.
std::vector<StockDocumentLine> Movements() {
    std::vector<StockDocumentLine> lines;
    for (int i = 0; i < 3; ++i) {
        StockDocumentLine line;
        line.row = Row({{POH_CISLODOKLADU, "5"},
                        {POH_KODDOKLADU, "NSP"},
                        {POH_DATUMPOHYBU, "20251228"},
                        {POH_MNOZSTVIMJ, "1250"},
                        {POH_MJ, "ks"},
                        {POH_CENAZAMJNAKUP, "1234.50"},
                        {POH_CENACELKEM, "1543125"},
                        {POH_FAKTURA, "DL-2025-001187"},
                        {POH_TEXT, kText}},
                       i + 1, POH_CELL_COUNT);
        line.itemName = kNames[i];
        line.itemCode = "TR-125-2000-KG";
        // Firm, item name and item code are fields beside the row's cells, so a test can replace
        // the firm of a finished line without rebuilding its row.
        line.firm = LONG_COMPANY_NAME;
        line.listed = true;
        lines.push_back(line);
    }
    return lines;
}

// Fills one record with the long text in its goods name, both addresses and its note. The amounts
// agree with their quantities: 1250 x 1234.5 = 1543125 for the sending and 7 x 1234.5 = 8641.5 for
// the issue.
LogisticsPrintRecord Logistic(const char* name) {
    LogisticsPrintRecord r;
    // Both vectors get their full length before any field is set, because the LG_ constants index
    // them directly and operator[] does not grow a vector. Fields that are not set below stay an
    // empty text or 0.
    r.text.assign(27, CString());
    r.number.assign(27, 0);
    r.text[LG_INDEXPOLOZKY] = name;
    r.text[LG_ADRESAODESLANI] = LONG_COMPANY_NAME;
    r.text[LG_ADRESAVYDEJ] = LONG_COMPANY_NAME;
    r.text[LG_MJ] = "ks";
    r.text[LG_TEXT_ODESL] = kText;
    r.text[LG_DOKLADVRACENI] = "VR-2025-118";
    r.text[LG_DOKLADVYDEJ] = "PR-77";
    r.number[LG_DATUMODESLANI] = 20251228;
    r.number[LG_DATUMVRACENI] = 20251230;
    r.number[LG_DATUMVYDEJE] = 20251231;
    r.number[LG_MNOZSTVI_ODESL] = 1250;
    r.number[LG_CENAMJ_ODESL] = 1234.5;
    r.number[LG_CENACELK_ODESL] = 1543125;
    r.number[LG_MNOZSTVI_VRAC] = 12;
    r.number[LG_MNOZSTVI_VYDEJ] = 7;
    r.number[LG_CENAMJ_VYDEJ] = 1234.5;
    r.number[LG_CENACELK_VYDEJ] = 8641.5;
    return r;
}

// Writes the printout through every output, each fault a failure; the words of the writer's PDF.
std::vector<PageMark> OutputWords(const CString& kmx, const std::string& name) {
    // The PDF read at the end is the one OutputPathFaults leaves in this folder under this name,
    // so the call must come before PdfWords. A name used for two printouts would have the second
    // overwrite the first, hence a prefix of its own for each test.
    const std::string folder = std::string(QV_TEST_OUTPUT_DIR) + "/warehouseprint";
    // ADD_FAILURE does not stop the test, so every fault of a printout is reported and the caller
    // still gets the words for its own checks.
    for (const std::string& fault : OutputPathFaults(kmx, folder, name))
        ADD_FAILURE() << fault;
    return PdfWords(folder + "/" + name + ".pdf");
}

// Compares whole words for equality. A text with blanks has to be looked up by one of its words,
// and a word shortened with "…" does not count, so a matching count also shows that the word was
// not cut.
int CountWord(const std::vector<PageMark>& words, const std::string& word) {
    return static_cast<int>(
        std::count_if(words.begin(), words.end(), [&](const PageMark& w) { return w.text == word; }));
}

// Builds one input for each kind of report, turns it into the texts of the table below and runs
// every text through the outputs. It makes no checks on particular words: all its failures come
// from OutputPathFaults, so a new printout is covered by adding one line to the table.
TEST(LongTextPrintoutsTest, EveryWarehousePrintoutShowsEveryWordOnItsPage) {
    const StockReportSettings s = LongSettings();
    const std::vector<StockRow> cards = Cards();
    // The supplier's key 7 is the number the cards carry in SKL_VYROBCE. The row needs 8 cells
    // because the highest index filled is 7.
    const std::vector<StockRow> suppliers = {Row({{0, LONG_COMPANY_NAME},
                                                  {1, "Jaroslav Novák"},
                                                  {5, "+420 602 123 456"},
                                                  {7, "objednavky@example.cz"}},
                                                 7, 8)};
    StockCardInput card;
    card.from = 20250101;
    card.to = 20251231;
    card.totals = cards[0];
    card.methodText = "FIFO";
    const std::vector<StockDocumentLine> movements = Movements();
    // The same three movements serve as receipts and as issues, so both lists of the stock card
    // get the long item text and the long firm.
    for (const StockDocumentLine& m : movements) {
        card.receipts.push_back({m.row, m.firm});
        card.issues.push_back({m.row, m.firm});
    }
    const std::vector<LogisticsInventoryRow> inventory = {{LONG_COMPANY_NAME, kNames[0], "ks", 10, 2, 3},
                                                          {LONG_COMPANY_NAME, kNames[1], "kg", 1, 0, 0}};
    // The header is looked up among the same movements that are printed, by document number 5, and
    // is then shared by the receipt and the issue.
    const StockDocumentHeader header = FindStockDocument(movements, 5, -1);
    std::vector<LogisticsPrintRecord> logistics;
    for (const char* name : kNames)
        logistics.push_back(Logistic(name));
    std::vector<PeriodInventoryLine> periodLines;
    std::vector<StockRow> recap, turnover, marketing;
    for (int i = 0; i < 3; ++i) {
        // The three numbers are the opening quantity, the receipts and the issues of the period;
        // the closing quantity is worked out by the report, here 12 + 2500 - 1250 = 1262.
        periodLines.push_back({kNames[i], "TR-125-2000-KG", "ks", 12, 2500, 1250});
        // Each item gives two rows under the same key, first "P" with the purchased quantity and
        // amount of Cards(), then "V" with the sold ones, so the recapitulation has both sides to
        // set against each other.
        recap.push_back(
            Row({{0, kNames[i]}, {1, "TR-125-2000-KG"}, {2, "P"}, {3, "2500"}, {4, "ks"}, {5, "2345678.9"}},
                i + 1, 8));
        recap.push_back(
            Row({{0, kNames[i]}, {1, "TR-125-2000-KG"}, {2, "V"}, {3, "1250"}, {4, "ks"}, {5, "1234567.8"}},
                i + 1, 8));
        // Turnover rows hold the amount in cell 2, marketing rows in cell 5 after three more
        // texts. The two layouts are not interchangeable, which is why they are kept in separate
        // vectors.
        turnover.push_back(
            Row({{0, LONG_COMPANY_NAME}, {1, "Frýdlant nad Ostravicí"}, {2, "2345678.9"}}, i + 1, 5));
        marketing.push_back(Row({{0, LONG_COMPANY_NAME},
                                 {1, "Frýdlant nad Ostravicí"},
                                 {2, "Velkoobchod stavebniny"},
                                 {3, "Stavební firmy"},
                                 {4, "D1"},
                                 {5, "2345678.9"}},
                                i + 1, 8));
    }
    // All texts are built before the first one is checked. The name serves both as the file name
    // and as the label in the failure message, so it has to be unique within the table.
    const struct {
        const char* name;
        CString text;
    } printouts[] = {
        {"period-inventory", PeriodInventoryText(periodLines, 20250101, 20251231, false, s)},
        {"recapitulation", PurchaseSalesRecapText(recap, 20250101, 20251231, s)},
        {"purchases-by-supplier", TurnoverText(TURNOVER_PURCHASES_BY_SUPPLIER, TURNOVER_SORT_BY_NAME,
                                               turnover, 20250101, 20251231, s)},
        {"sales-by-customer",
         TurnoverText(TURNOVER_SALES_BY_CUSTOMER, TURNOVER_SORT_BY_AMOUNT, turnover, 20250101, 20251231, s)},
        {"marketing", TurnoverText(TURNOVER_MARKETING_BY_CUSTOMER, TURNOVER_SORT_BY_NAME, marketing, 20250101,
                                   20251231, s)},
        {"monthly-purchases",
         MonthlySumsText(false, {Row({{0, "202512"}, {1, "2345678.9"}}, 1, 4)}, 20250101, 20251231, s)},
        {"price-list-s1", PriceListText(PRICE_LIST_S1, cards, s)},
        {"price-list-d1", PriceListText(PRICE_LIST_D1, cards, s)},
        {"price-list-d2", PriceListText(PRICE_LIST_D2, cards, s)},
        {"price-list-complete", PriceListText(PRICE_LIST_COMPLETE, cards, s)},
        {"valuation-current", CurrentStockValuationText(cards, 20251231, s)},
        {"valuation-at-date", StockValuationAtDateText(cards, 20251231, "FIFO", s)},
        {"replenishment", ReplenishmentListText(cards, suppliers, s)},
        {"margins-s", MarginsForCategoryText("S", cards, s)},
        {"margins-all", MarginsAllCategoriesText(cards, s)},
        {"stock-card-brief", StockCardBriefText(card, s)},
        {"stock-card-full", StockCardFullText(card, s)},
        {"inventory-at-date", InventoryAtDateText(cards, 20251231, false, s)},
        {"receipt", StockDocumentText(1, 5, header, movements, s)},
        {"issue", StockDocumentText(2, 5, header, movements, s)},
        {"journal-receipts", StockJournalText(1, 20250101, 20251231, movements, s)},
        {"journal-issues", StockJournalText(2, 20250101, 20251231, movements, s)},
        {"consignment-detailed",
         BuildLogisticsDetailedDocument(0, "PK 1", LONG_COMPANY_NAME, logistics, 20251231)},
        {"consignment-brief",
         BuildLogisticsBriefDocument(0, "PK 1", LONG_COMPANY_NAME, logistics, false, 20251231)},
        {"transfer-brief-no-prices",
         BuildLogisticsBriefDocument(3, "PK 1", LONG_COMPANY_NAME, logistics, true, 20251231)},
        {"logistics-journal",
         BuildLogisticsJournal(1, 0, 20250101, 20251231, LONG_COMPANY_NAME, "Kč", logistics)},
        {"logistics-inventory",
         BuildLogisticsInventory(2, 20251231, LONG_COMPANY_NAME, "31.12.2025 23:59", inventory, false)},
    };
    const std::string folder = std::string(QV_TEST_OUTPUT_DIR) + "/warehouseprint";
    // The words themselves are not needed here, so the loop calls OutputPathFaults directly
    // instead of OutputWords and puts the printout's name before each fault.
    for (const auto& printout : printouts) {
        const std::string name = std::string("long-text-") + printout.name;
        // The writer's PDF, the viewer's, the printed one and the paper, each read word by word.
        for (const std::string& fault : OutputPathFaults(printout.text, folder, name))
            ADD_FAILURE() << printout.name << ", " << fault;
        // The document itself beside them, for a look in the viewer (document_demo --kmx).
        std::ofstream(folder + "/" + name + ".kmx", std::ios::binary) << printout.text.str();
    }
}

// The reports that list a card's unit beside its quantities, with a unit of ten characters and
// amounts of eight digits before the point: the unit column takes the room the unit needs from
// the name and code columns, so every unit and every amount stands whole on every output.
TEST(LongTextPrintoutsTest, ATenCharacterUnitAndEveryAmountStandWhole) {
    const StockReportSettings s = LongSettings();
    // The unit has no blank on purpose: it reaches the PDF as a single word, and CountWord can
    // then count it whole.
    const char* unit = "balení12ks";
    std::vector<StockRow> cards = Cards();
    for (StockRow& card : cards) {
        // These cells replace those of Cards() for all three cards. The zero stock value gives
        // "0.00" on each card and in the total, the four that the valuation expects.
        card.cells[SKL_MERNAJEDNOTKA] = unit;
        card.cells[SKL_NAKOUPENOKC] = "12345678.90";
        card.cells[SKL_ZUSTATEKNASKLADECENA] = "0";
    }
    std::vector<PeriodInventoryLine> periodLines;
    std::vector<StockRow> recap;
    for (int i = 0; i < 3; ++i) {
        // 1234567.125 is exact in binary, so three decimals print without rounding. With 12 at the
        // start and no issues the closing quantity is 1234579.125, the second amount expected
        // below.
        periodLines.push_back({kNames[i], "TR-125-2000-KG", unit, 12, 1234567.125, 0});
        // Only "P" rows are given, so nothing is sold against the purchases and the difference of
        // each item is its purchase amount with a minus sign, -12345678.90.
        recap.push_back(
            Row({{0, kNames[i]}, {1, "TR-125-2000-KG"}, {2, "P"}, {3, "2500"}, {4, unit}, {5, "12345678.9"}},
                i + 1, 8));
    }
    const struct {
        const char* name;
        CString text;
        int units; // the unit on each row, and in the totals where all rows share it
        // Each amount is paired with the exact number of times it must appear as a whole word.
        // Three rows of 12345678.90 add up to 37037036.70, which appears once; the replenishment
        // list shows minimum 10.000 and shortage 10 - 3 = 7.000 on each card; the logistics
        // inventory leaves 1234567.125 - 2 - 3 = 1234562.125.
        std::vector<std::pair<const char*, int>> amounts;
    } printouts[] = {
        {"period-inventory",
         PeriodInventoryText(periodLines, 20250101, 20251231, false, s),
         3,
         {{"1234567.125", 3}, {"1234579.125", 3}}},
        {"recapitulation",
         PurchaseSalesRecapText(recap, 20250101, 20251231, s),
         4,
         {{"12345678.90", 3}, {"37037036.70", 1}, {"-12345678.90", 3}, {"-37037036.70", 1}}},
        {"valuation-at-date",
         StockValuationAtDateText(cards, 20251231, "FIFO", s),
         4,
         {{"12345678.90", 3}, {"37037036.70", 1}, {"0.00", 4}}},
        {"inventory-at-date", InventoryAtDateText(cards, 20251231, false, s), 3, {{"1250.000", 3}}},
        {"replenishment", ReplenishmentListText(cards, {}, s), 3, {{"10.000", 3}, {"7.000", 3}}},
        {"logistics-inventory",
         BuildLogisticsInventory(2, 20251231, LONG_COMPANY_NAME, "31.12.2025 23:59",
                                 {{LONG_COMPANY_NAME, kNames[0], unit, 1234567.125, 2, 3},
                                  {LONG_COMPANY_NAME, kNames[1], unit, 1, 0, 0}},
                                 false),
         2,
         {{"1234567.125", 1}, {"1234562.125", 1}}},
    };
    for (const auto& printout : printouts) {
        SCOPED_TRACE(printout.name);
        const std::vector<PageMark> words =
            OutputWords(printout.text, std::string("long-unit-") + printout.name);
        // The count covers the whole document, so it takes in the units in the rows and, where the
        // table says 4, the one in the totals.
        EXPECT_EQ(printout.units, CountWord(words, plat::Cp1250ToUtf8(unit)));
        for (const auto& amount : printout.amounts)
            EXPECT_EQ(amount.second, CountWord(words, amount.first)) << amount.first;
        // The three bytes are "…" in UTF-8, the mark of a cut text. No word at all may contain it
        // here, so the names and the company name must fit whole as well, not just units and
        // amounts.
        for (const PageMark& w : words)
            EXPECT_EQ(std::string::npos, w.text.find("\xE2\x80\xA6")) << w.text;
    }
}

// The four inventory lists with a unit of 20 characters and names of 60: the unit column takes its
// room from the name and code columns, and every column heading stands whole (or set smaller)
// over its own column on every output, none over another word.
TEST(LongTextPrintoutsTest, InventoryListsKeepEveryHeadingOverItsOwnColumnBesideALongUnit) {
    // This unit contains blanks and is read back as four words, so the check at the end counts its
    // last word "kusech", the first part to be lost if the unit were cut.
    const char* unit = "balení po 120 kusech";
    const char* name = "Trubka PVC KG 125x2000 mm, hrdlo s těsněním, stavební řady A";
    // The length counts bytes, so 20 holds only while the literal is stored with one byte per
    // character; in UTF-8 the "í" alone would make it 21. A wrong length stops the test before it
    // measures something other than the intended case.
    ASSERT_EQ(20, CString(unit).GetLength());
    ASSERT_EQ(60, CString(name).GetLength());
    const StockReportSettings s = LongSettings();
    std::vector<StockRow> cards = Cards();
    for (StockRow& card : cards) {
        card.cells[SKL_NAZEV] = name;
        card.cells[SKL_MERNAJEDNOTKA] = unit;
    }
    std::vector<PeriodInventoryLine> periodLines;
    for (int i = 0; i < 3; ++i)
        periodLines.push_back({name, "TR-125-2000-KG", unit, 12, 2500, 1250});
    // Both reports are built with their flag off and on, since each setting may lay out its
    // columns differently.
    const struct {
        const char* name;
        CString text;
    } printouts[] = {
        {"period-inventory", PeriodInventoryText(periodLines, 20250101, 20251231, false, s)},
        {"period-inventory-short", PeriodInventoryText(periodLines, 20250101, 20251231, true, s)},
        {"inventory-at-date", InventoryAtDateText(cards, 20251231, false, s)},
        {"inventory-at-date-short", InventoryAtDateText(cards, 20251231, true, s)},
    };
    for (const auto& printout : printouts) {
        SCOPED_TRACE(printout.name);
        const std::vector<PageMark> words =
            OutputWords(printout.text, std::string("long-unit-heads-") + printout.name);
        // Exactly one match is asked for, so a heading may be neither cut nor repeated. "Název
        // položky" is read as two words and is counted by each of them.
        for (const char* heading : {"Název", "položky", "Kód", "Příjem", "Výdej", "Zůstatek", "Skutečnost"})
            EXPECT_EQ(1, CountWord(words, plat::Cp1250ToUtf8(heading))) << heading;
        // The heading of the name column ends left of the code column's heading.
        const auto find = [&](const char* word) {
            // The first match is enough, because the counts above ask for exactly one of each
            // heading. If a heading is missing, an empty mark is returned and the failed count has
            // already named it.
            for (const PageMark& w : words)
                if (w.text == plat::Cp1250ToUtf8(word))
                    return w;
            return PageMark{};
        };
        EXPECT_LT(find("položky").x1, find("Kód").x0);
        EXPECT_EQ(3, CountWord(words, plat::Cp1250ToUtf8("kusech")));
    }
}

} // namespace

namespace {

// The turnovers per firm with names and towns of 60 characters and amounts of eight digits before
// the point: a name or a town wider than its column is set smaller and only then cut, so no word
// stands over another and every amount and the total stand whole at their place.
TEST(LongTextPrintoutsTest, TurnoversSetLongNamesAndTownsSmallerAndKeepEveryAmountWhole) {
    const StockReportSettings s = LongSettings();
    // The first two firms have a name and a town of 60 characters, one pair in mixed case and one
    // in capitals, which need more width. The third is the short case with an empty town. The
    // amounts all differ, so each can be looked for exactly once.
    const struct {
        const char* name;
        const char* town;
        const char* amount;
    } firms[] = {
        {"Zemědělské družstvo Vysočina Velké Meziříčí, provozovna Jih.",
         "Frýdlant nad Ostravicí, místní část Lubno, okres Frýdek-Mís.", "15003750.25"},
        {"MORAVSKOSLEZSKÉ STAVEBNÍ DRUŽSTVO OSTRAVA-PORUBA, SPOL. S R.",
         "HORNÍ MĚSTO U RÝMAŘOVA, ČÁST STŘÍBRNÉ HORY, OKRES BRUNTÁL, Č", "60015000.00"},
        {"Obchodní dům Vysočina", "", "99999999.99"},
    };
    // Three different reports, with sales sorted both by name and by amount, so the long rows are
    // also tested in another order.
    const struct {
        const char* name;
        int report;
        int sortMode;
    } reports[] = {
        {"purchases-by-supplier-name", TURNOVER_PURCHASES_BY_SUPPLIER, TURNOVER_SORT_BY_NAME},
        {"sales-by-customer-name", TURNOVER_SALES_BY_CUSTOMER, TURNOVER_SORT_BY_NAME},
        {"sales-by-customer-amount", TURNOVER_SALES_BY_CUSTOMER, TURNOVER_SORT_BY_AMOUNT},
        {"marketing-by-name", TURNOVER_MARKETING_BY_CUSTOMER, TURNOVER_SORT_BY_NAME},
    };
    const std::string folder = std::string(QV_TEST_OUTPUT_DIR) + "/warehouseprint";
    for (const auto& report : reports) {
        SCOPED_TRACE(report.name);
        const bool marketing = report.report == TURNOVER_MARKETING_BY_CUSTOMER;
        std::vector<StockRow> rows;
        double total = 0;
        for (const auto& firm : firms) {
            // The key is taken from the size before the row is added, which numbers the rows 1, 2,
            // 3.
            const int key = static_cast<int>(rows.size()) + 1;
            // The marketing report reads its amount from cell 5 of 8, the other turnovers from
            // cell 2 of 5, so the same firm is laid out in one of two ways.
            rows.push_back(marketing ? Row({{0, firm.name},
                                            {1, firm.town},
                                            {2, "Velkoobchod"},
                                            {3, "Stavby"},
                                            {4, "D1"},
                                            {5, firm.amount}},
                                           key, 8)
                                     : Row({{0, firm.name}, {1, firm.town}, {2, firm.amount}}, key, 5));
            // The total is summed from the same texts that are printed: 15003750.25 + 60015000.00
            // + 99999999.99 = 175018750.24. It has nine digits before the point, one more than any
            // row.
            total += std::atof(firm.amount);
        }
        const CString text = TurnoverText(report.report, report.sortMode, rows, 20250101, 20251231, s);
        const std::string name = std::string("long-turnover-") + report.name;
        const std::vector<PageMark> words = OutputWords(text, name);
        CString totalText;
        totalText.Format("%.2f", total);
        // The list holds a pointer into totalText, which stays valid because totalText is not
        // changed while the loop runs.
        for (const char* amount : {firms[0].amount, firms[1].amount, firms[2].amount, totalText.GetString()})
            EXPECT_EQ(1, CountWord(words, amount)) << amount;
        // A cut word is accepted here only when it has no digit: names and towns may end in "…"
        // once they have been set smaller, but a shortened amount fails.
        for (const PageMark& w : words)
            EXPECT_TRUE(w.text.find("\xE2\x80\xA6") == std::string::npos ||
                        w.text.find_first_of("0123456789") == std::string::npos)
                << w.text;
        // Each name and town keeps its beginning; a name too wide for its column at the rows' size
        // stands in smaller letters than the amounts.
        for (const char* start : {"Zemědělské", "MORAVSKOSLEZSKÉ", "Obchodní", "Frýdlant", "HORNÍ"})
            EXPECT_EQ(1, CountWord(words, plat::Cp1250ToUtf8(start))) << start;
        if (!marketing) {
            // Measures the letter size as the height of the word's box in the PDF. A word that is
            // not found gives 0.0, so the result means something only together with the counts
            // above, which report a missing word.
            const auto height = [&](const std::string& word) {
                for (const PageMark& w : words)
                    if (w.text == word)
                        return w.y1 - w.y0;
                return 0.0;
            };
            // Both words come from the same firm, so a lower box for the name shows that the name
            // alone was set smaller while its amount kept the rows' size. The amount is plain
            // ASCII and needs no conversion.
            EXPECT_LT(height(plat::Cp1250ToUtf8("MORAVSKOSLEZSKÉ")), height(firms[1].amount));
        }
        std::ofstream(folder + "/" + name + ".kmx", std::ios::binary) << text.str();
    }
}

} // namespace

namespace {

// The heads of the stock documents and the logistics documents with a firm of 60 capitals: the
// firm is set smaller before the date on its line, so neither runs into the other.
TEST(LongTextPrintoutsTest, DocumentHeadsSetALongFirmSmallerBesideItsDate) {
    const char* firm = "MORAVSKOSLEZSKÉ STAVEBNÍ DRUŽSTVO OSTRAVA-PORUBA, SPOL. S R.";
    const StockReportSettings s = LongSettings();
    std::vector<StockDocumentLine> movements = Movements();
    // The firm has to be replaced before FindStockDocument is called, so that the header is taken
    // from lines that already carry the new firm.
    for (StockDocumentLine& m : movements)
        m.firm = firm;
    const StockDocumentHeader header = FindStockDocument(movements, 5, -1);
    std::vector<LogisticsPrintRecord> logistics;
    for (const char* name : kNames) {
        logistics.push_back(Logistic(name));
        // Only the sending address gets the capitals; the issue address keeps LONG_COMPANY_NAME
        // from Logistic().
        logistics.back().text[LG_ADRESAODESLANI] = firm;
    }
    const struct {
        const char* name;
        CString text;
        // This is the movement or sending date 20251228 in its printed form. It differs from the
        // 20251231 passed to the logistics documents, so finding it shows that the date of the
        // lines was printed.
        const char* date; // the date at the line's end
    } printouts[] = {
        {"receipt", StockDocumentText(1, 5, header, movements, s), "28.12.2025"},
        {"issue", StockDocumentText(2, 5, header, movements, s), "28.12.2025"},
        {"consignment-detailed",
         BuildLogisticsDetailedDocument(0, "PK 1", LONG_COMPANY_NAME, logistics, 20251231), "28.12.2025"},
        {"transfer-brief",
         BuildLogisticsBriefDocument(3, "PK 1", LONG_COMPANY_NAME, logistics, false, 20251231), "28.12.2025"},
    };
    for (const auto& printout : printouts) {
        SCOPED_TRACE(printout.name);
        const std::vector<PageMark> words =
            OutputWords(printout.text, std::string("long-firm-") + printout.name);
        // Collisions have already been reported by OutputWords; these two checks add that the date
        // and the firm's first word are really there and uncut. At least one is asked for, not
        // exactly one, since a document may show them more than once.
        EXPECT_GE(CountWord(words, printout.date), 1);
        EXPECT_GE(CountWord(words, plat::Cp1250ToUtf8("MORAVSKOSLEZSKÉ")), 1);
    }
}

} // namespace

namespace {

// The words of the page whose tops lie from top to bottom and which stand from left to right,
// line by line, joined by blanks.
std::string WordsBetween(const std::vector<PageMark>& words, int page, double top, double bottom, double left,
                         double right) {
    // Holds pointers into the caller's vector, which is not changed while they are in use, so that
    // sorting moves no strings.
    std::vector<const PageMark*> in;
    // A word counts only if it lies wholly between left and right, with half a point to spare on
    // each side. One that sticks out over an edge is left out, so the joined text lacks it and the
    // caller's comparison fails. Vertically only the top of the word is tested.
    for (const PageMark& w : words)
        if (w.page == page && w.y0 >= top && w.y0 <= bottom && w.x0 >= left - 0.5 && w.x1 <= right + 0.5)
            in.push_back(&w);
    // Tops no more than 1 apart count as the same line and are ordered by their left edge, since
    // words of one line need not have exactly equal tops. With tops 100.0 and 100.6 the word
    // further left comes first.
    std::sort(in.begin(), in.end(), [](const PageMark* a, const PageMark* b) {
        return std::abs(a->y0 - b->y0) > 1 ? a->y0 < b->y0 : a->x0 < b->x0;
    });
    // A blank goes before each word but the first, so the result can be compared with a plain
    // phrase; if no word lies in the range it is an empty string.
    std::string joined;
    for (const PageMark* w : in)
        joined += (joined.empty() ? "" : " ") + w->text;
    return joined;
}

// The brief and the full stock card of an item whose unit and second unit have 20 characters, with
// 22 receipts and 22 issues in the period: in each of the six quantity cells the unit stands
// between its quantity and "to je", and the quantity in the second unit between "to je" and the
// column's right edge, each whole or cut with "…"; on every output no word stands over another or
// off its page.
TEST(LongTextPrintoutsTest, AStockCardsLongUnitsKeepClearOfToJe) {
    const char* unit = "balení po 120 kusech";
    const char* second = "kartonů po 12 balení";
    ASSERT_EQ(20, CString(unit).GetLength());
    ASSERT_EQ(20, CString(second).GetLength());
    StockCardInput card;
    card.from = 20250101;
    card.to = 20251231;
    // The totals are chosen to divide evenly by the ratio 12: purchased 60 gives 5.000, sold 12
    // gives 1.000 and the stock of 48 gives 4.000 in the second unit. The stock value agrees as
    // well, 48 x 9876.50 = 474072.00.
    card.totals = Row({{SKL_NAZEV, kNames[0]},
                       {SKL_MERNAJEDNOTKA, unit},
                       {SKL_DRUHA_MJ, second},
                       {SKL_POCET_V_DRUHE_MJ, "12"},
                       {SKL_KATEGORIE, "S"},
                       {SKL_KODPOLOZKY, "TR-125-2000-KG"},
                       {SKL_NAKOUPENOMJ, "60"},
                       {SKL_NAKOUPENOKC, "2345678.90"},
                       {SKL_PRODANOMJ, "12"},
                       {SKL_PRODANOKC, "1234567.80"},
                       {SKL_ZUSTATEKNASKLADEMJ, "48"},
                       {SKL_JEDNOTKOVEOCENENI, "9876.50"},
                       {SKL_ZUSTATEKNASKLADECENA, "474072.00"},
                       {SKL_PRODCENA1, "12345.50"}},
                      42);
    // Quantity and amount of the period are handed over ready-made. The expected 2.500 is 30 / 12
    // and 0.500 is 6 / 12, not the sum of the 22 movements of 24 below, so changing the movements
    // does not change these cells. The period's balance is (30 - 6) / 12 = 2.000.
    card.periodReceipts = {30, 2345678.9};
    card.periodIssues = {6, 1234567.8};
    card.methodText = "nákupní cenou metodou FIFO";
    for (int i = 0; i < 22; ++i) {
        StockCardMovement m;
        m.row = Row({{POH_DATUMPOHYBU, "20250505"},
                     {POH_INDEXPOLOZKY, "42"},
                     {POH_MNOZSTVIMJ, "24"},
                     {POH_CENAZAMJNAKUP, "1234.50"},
                     {POH_CENACELKEM, "29628"},
                     {POH_TEXT, "Dodávka podle objednávky"}},
                    i + 1, POH_CELL_COUNT);
        m.firm = LONG_COMPANY_NAME;
        card.receipts.push_back(m);
        card.issues.push_back(m);
    }
    const StockReportSettings s = LongSettings();
    // Period and total quantity of each row in the unit and in the second unit (ratio 12).
    const struct {
        // The labels are u8 literals, already in UTF-8 like the words from the PDF, and are
        // compared without conversion. Such literals fit a const char* only before C++20.
        const char* label;
        const char* periodSecond;
        const char* totalSecond;
    } rows[] = {
        {u8"PŘÍJEM:", "2.500", "5.000"}, {u8"VÝDEJ:", "0.500", "1.000"}, {u8"ZŮSTATEK:", "2.000", "4.000"}};
    const std::string unitText = plat::Cp1250ToUtf8(unit), secondText = plat::Cp1250ToUtf8(second);
    const struct {
        const char* name;
        CString text;
    } printouts[] = {{"brief", StockCardBriefText(card, s)}, {"full", StockCardFullText(card, s)}};
    const std::string folder = std::string(QV_TEST_OUTPUT_DIR) + "/warehouseprint";
    for (const auto& printout : printouts) {
        SCOPED_TRACE(printout.name);
        const std::string name = std::string("long-unit-stock-card-") + printout.name;
        const std::vector<PageMark> words = OutputWords(printout.text, name);
        std::ofstream(folder + "/" + name + ".kmx", std::ios::binary) << printout.text.str();
        for (const auto& row : rows) {
            SCOPED_TRACE(row.label);
            // The search takes the first match on page 1, because the positions checked below
            // belong to the summary there. The colon is part of the word and must match too.
            const auto label = std::find_if(words.begin(), words.end(), [&](const PageMark& w) {
                return w.page == 1 && w.text == row.label;
            });
            // This has to be fatal: the next lines read the row's position through label, which
            // must not be the end of the vector.
            ASSERT_NE(words.end(), label);
            // The row's words: their tops within the 5.2 mm of the row.
            const double top = label->y0 - 3, bottom = label->y0 + 13;
            // Each row has "to je" twice, first in the period column and then in the total column.
            // Index 0 therefore means period and index 1 total, an order confirmed by the
            // positions 625 and 1465 checked below.
            std::vector<PageMark> to, je;
            for (const PageMark& w : words)
                if (w.page == 1 && w.y0 >= top && w.y0 <= bottom && (w.text == "to" || w.text == "je"))
                    (w.text == "to" ? to : je).push_back(w);
            // Both counts are fatal checks, because the code below reads elements 0 and 1 of each
            // vector.
            ASSERT_EQ(2u, to.size());
            ASSERT_EQ(2u, je.size());
            EXPECT_NEAR(KmxToPdfX(625), to[0].x0, 0.5);
            EXPECT_NEAR(KmxToPdfX(1465), to[1].x0, 0.5);
            // Each cell is bounded by a fixed column edge on one side and by the "to" or "je"
            // actually found on the other. The whole text of a second-unit cell is quantity and
            // unit together, for the receipts of the period "2.500 kartonů po 12 balení".
            const struct {
                const char* cell;
                double left, right;
                std::string whole;
            } cells[] = {
                {"period unit", KmxToPdfX(525), to[0].x0, unitText},
                {"period second unit", je[0].x1, KmxToPdfX(1020),
                 std::string(row.periodSecond) + " " + secondText},
                {"total unit", KmxToPdfX(1365), to[1].x0, unitText},
                {"total second unit", je[1].x1, KmxToPdfX(1900),
                 std::string(row.totalSecond) + " " + secondText},
            };
            for (const auto& cell : cells) {
                // A unit that ran into "to je" would not lie inside its cell and would be missing
                // from this text, so the comparison below also guards the gap on both sides of "to
                // je".
                const std::string shown = WordsBetween(words, 1, top, bottom, cell.left, cell.right);
                EXPECT_TRUE(WholeOrCut(shown, cell.whole)) << cell.cell << ": '" << shown << "'";
            }
        }
    }
}

} // namespace
