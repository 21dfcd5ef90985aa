/*
 * Runs the valuation engine against real tables and logs what it asks of its display. A test first
 * inserts cards and movements by SQL; OpenCards then reads the cards into a store and builds a
 * display and an engine on it. Results are read either from that store or from the table, and the
 * order of display calls from the log. The engine and display hold plain pointers to the store, so
 * they are released before it. The golden-file and counting helpers work on text alone and need no
 * fixture.
 */
#include "WarehouseFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace whtest {

std::string Utf8(const CString& text) {
    return plat::Cp1250ToUtf8(text.str());
}

// Turns the two-byte markers into plain brackets, so that "<\xF0NAME\xD0>" reads "<NAME>"; a "<"
// or ">" without its partner byte is copied unchanged. The extra ++i skips the second byte of a
// marker. At the last character compare sees only one byte and cannot match, so nothing is read
// past the end.
std::string KmxReadable(const CString& kmx) {
    const std::string text = kmx.str();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "<\xF0") == 0) {
            out += '<';
            ++i;
        } else if (text.compare(i, 2, "\xD0>") == 0) {
            out += '>';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void ExpectKmxGolden(const std::string& folder, const char* name, const CString& kmx) {
    // The markers are replaced first because they are single bytes of code page 1250; after the
    // conversion to UTF-8 they would no longer be found.
    const std::string text = Utf8(CString(KmxReadable(kmx)));
    const std::string path = folder + "/" + name;
    // A run that writes the files compares nothing, so it passes whatever the text is.
    if (std::getenv("QV_WRITE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    // A missing file leaves the golden text empty, and the comparison fails unless the produced
    // text is empty too.
    std::ifstream in(path, std::ios::binary);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(golden.str(), text) << name;
}

// The search moves on by one character, so overlapping pieces count: "aa" occurs twice in "aaa".
// An empty piece counts once more than the text has characters.
int CountOf(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// Moves the store's real position besides logging the call, so the engine continues on the chosen
// record. An unknown key selects the first record, or -1 in an empty store, and returns 0.
int RecordingDisplay::SelectRecordByIndex(int key) {
    calls.push_back("select " + std::to_string(key));
    if (!cards_)
        return 0;
    const int position = cards_->FindPosition(key);
    cards_->currentPosition = position >= 0 ? position : (cards_->recordCount > 0 ? 0 : -1);
    return position >= 0 ? 1 : 0;
}

void RecordingDisplay::ShowDetailRow(int row, const CString& text) {
    // Logged in the text's own encoding, unlike the questions below, which are converted to UTF-8.
    calls.push_back("row " + std::to_string(row) + " " + text.str());
}

int RecordingDisplay::AskYesNo(const CString& text, const CString& caption) {
    calls.push_back("ask " + Utf8(caption) + ": " + Utf8(text));
    return answer;
}

// Leaves two entries in the log, for example "reload 1001" and then "select 1001".
void RecordingDisplay::ReloadMovementCard() {
    calls.push_back("reload " + std::to_string(movementCard));
    SelectRecordByIndex(movementCard);
}

void WarehouseTest::SetUp() {
    CompanyTest::SetUp();
    source.user = "SYSDBA";
    source.password = "";
    source.server = "";
    source.databaseFile = file.c_str();
    // This engine has neither a store nor a display; a test that needs them calls OpenCards, which
    // replaces it.
    engine = std::make_unique<StockValuationEngine>(source, nullptr, nullptr, settings);
}

void WarehouseTest::TearDown() {
    // The engine goes first because it points to the display and the store, then the display,
    // which points to the store.
    engine.reset();
    display.reset();
    cards.reset();
    CompanyTest::TearDown();
}

void WarehouseTest::Sql(const std::string& statement) {
    fbtest::Exec(Db(), statement);
}

int WarehouseTest::Card(const std::string& name, double valuation, double balance) {
    // Cards and movements share this counter, which starts at 1001, so a movement never has the
    // key of a card.
    const int key = ++nextKey_;
    Sql("INSERT INTO SKLADI (NAZEV, JEDNOTKOVEOCENENI, ZUSTATEKNASKLADEMJ, INDEXZAZNAMU) VALUES ('" + name +
        "', " + std::to_string(valuation) + ", " + std::to_string(balance) + ", " + std::to_string(key) +
        ")");
    return key;
}

// The total is derived here: a quantity of 10 at 2.5 is stored with CENACELKEM 25. Numbers pass
// through std::to_string with six decimals, so a third is stored as 0.333333. The table and the
// kind must belong together, which Receipt and Issue see to.
int WarehouseTest::Movement(const char* table, const char* kind, int card, int date, double quantity,
                            double price, double sellingPrice) {
    const int key = ++nextKey_;
    Sql(std::string("INSERT INTO ") + table +
        " (DATUMPOHYBU, INDEXPOLOZKY, MNOZSTVIMJ, CENAZAMJNAKUP, CENACELKEM, DRUHPOHYBU, CENAZAMJPRODEJ, "
        "INDEXZAZNAMU) VALUES (" +
        std::to_string(date) + ", " + std::to_string(card) + ", " + std::to_string(quantity) + ", " +
        std::to_string(price) + ", " + std::to_string(quantity * price) + ", '" + kind + "', " +
        std::to_string(sellingPrice) + ", " + std::to_string(key) + ")");
    return key;
}

int WarehouseTest::Receipt(int card, int date, double quantity, double price, double sellingPrice) {
    return Movement("SKLADPRIJEM", "P", card, date, quantity, price, sellingPrice);
}

int WarehouseTest::Issue(int card, int date, double quantity, double price, double sellingPrice) {
    return Movement("SKLADVYDEJ", "V", card, date, quantity, price, sellingPrice);
}

double WarehouseTest::TableCell(int card, const std::string& column) {
    // A text that is empty or no number reads as 0, so a 0 here does not prove that the cell holds
    // one.
    return std::atof(
        fbtest::Scalar(Db(), "SELECT " + column + " FROM SKLADI WHERE INDEXZAZNAMU = " + std::to_string(card))
            .c_str());
}

// Equal texts before and after an operation show that none of the selected columns changed; an
// unknown key gives an empty text.
std::string WarehouseTest::TableCellsText(int card) {
    std::string text;
    for (const auto& row :
         apptest::Rows(Db(), "SELECT PRODCENA1, PRODCENA2, PRODCENA3, PRODANOMJ, PRODANOKC, "
                             "JEDNOTKOVEOCENENI, NAKOUPENOMJ, NAKOUPENOKC, ZUSTATEKNASKLADEMJ, "
                             "ZUSTATEKNASKLADECENA FROM SKLADI WHERE INDEXZAZNAMU = " +
                                 std::to_string(card)))
        for (const auto& cell : row)
            text += cell + " ";
    return text;
}

double WarehouseTestCell(QuorvelDw& store, int key, int position) {
    const int found = store.FindPosition(key);
    if (found < 0)
        return -99999;
    // The cell is read as a double without a check of its type, so the position must be that of a
    // floating-point column.
    return store.viewOrder[found]->cells[position].dblVal;
}

// The table and the global change together, so the engine finds the same method in either.
void WarehouseTest::SetMethod(int method) {
    Sql("UPDATE PARAMSKLADCEN SET STOCKVALUATIONMETHOD = " + std::to_string(method));
    settings.gStockValuationMethod = method;
}

// Only the mode is also put into the globals; the rounding and the markups go to the table alone.
void WarehouseTest::SetPriceSettings(int mode, int rounding, double m1, double m2, double m3) {
    Sql("UPDATE PARAMPRODEJCEN SET SELLINGPRICEMODE = " + std::to_string(mode) +
        ", PRICEROUNDING = " + std::to_string(rounding) + ", PRIRAZKA1 = " + std::to_string(m1) +
        ", PRIRAZKA2 = " + std::to_string(m2) + ", PRIRAZKA3 = " + std::to_string(m3));
    settings.gSellingPriceMode = mode;
}

void WarehouseTest::OpenCards(int selectKey) {
    // The old engine and display point to the store replaced below, so they are dropped before it.
    engine.reset();
    display.reset();
    cards.reset(source.Open("SkladI", "SELECT * FROM SKLADI ORDER BY NAZEV"));
    display = std::make_unique<RecordingDisplay>(cards.get());
    if (selectKey >= 0)
        display->SelectRecordByIndex(selectKey);
    // The selection above is preparation, and clearing the log leaves only the engine's own calls
    // for a test to check.
    display->calls.clear();
    engine = std::make_unique<StockValuationEngine>(source, cards.get(), display.get(), settings);
}

} // namespace whtest
