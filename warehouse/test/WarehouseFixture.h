#pragma once
// Warehouse tests on a copy of the company template: cards and movements inserted per case, a
// data source with the test's login, and a display that records what the engine shows.
#include <string>
#include <vector>

#include "AppFixture.h"
#include "warehouse/StockValuationEngine.h"

namespace whtest {

using namespace QuorvelUniDLL;

// A number cell of a store's record with the key; -99999 when no record has it.
double WarehouseTestCell(QuorvelDw& store, int key, int position);

// Records the engine's calls and answers its questions with `answer`.
class RecordingDisplay : public StockDisplay {
public:
    explicit RecordingDisplay(QuorvelDw* cards) : cards_(cards) {}
    int SelectRecordByIndex(int key) override;
    void ShowDetailRow(int row, const CString& text) override;
    int AskYesNo(const CString& text, const CString& caption) override;
    void SetWaitCursor(bool on) override { calls.push_back(on ? "wait on" : "wait off"); }
    void NaplnList() override { calls.push_back("refill"); }
    int MovementMode() override { return movementMode; }
    int PreviousMovementItem() override { return previousItem; }
    int LastRemovedMovementItem() override { return removedItem; }
    void ReloadMovementCard() override;

    std::vector<std::string> calls;
    int answer = IDYES;
    int movementMode = 1;
    int previousItem = -1;
    int removedItem = -1;
    int movementCard = -1; // the card of the movement current in the movement window

private:
    QuorvelDw* cards_;
};

class WarehouseTest : public apptest::CompanyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Inserts a card (name, unit valuation, stored balance) and returns its key.
    int Card(const std::string& name, double valuation = 0, double balance = 0);
    // Inserts a receipt or issue and returns its key.
    int Receipt(int card, int date, double quantity, double price, double sellingPrice = 0);
    int Issue(int card, int date, double quantity, double price, double sellingPrice = 0);
    void Sql(const std::string& statement);
    // A number cell of the card in the table.
    double TableCell(int card, const std::string& column);
    // Every derived and price cell of the card in the table, as one text.
    std::string TableCellsText(int card);
    static double StoreCell(QuorvelDw& store, int key, int position) {
        return WarehouseTestCell(store, key, position);
    }
    // The valuation method and the averaging periods in PARAMSKLADCEN and in the globals.
    void SetMethod(int method);
    void SetPriceSettings(int mode, int rounding, double m1 = 0, double m2 = 0, double m3 = 0);

    // Opens the card store of every card by name and selects the card.
    void OpenCards(int selectKey = -1);

    StockDataSource source;
    GlobalSettings settings;
    std::unique_ptr<QuorvelDw> cards;
    std::unique_ptr<RecordingDisplay> display;
    std::unique_ptr<StockValuationEngine> engine;

private:
    int Movement(const char* table, const char* kind, int card, int date, double quantity, double price,
                 double sellingPrice);
    int nextKey_ = 1000;
};

std::string Utf8(const CString& text);

// A KMX text (code page 1250, like the tests' literals) with its markers written as <NAME>.
std::string KmxReadable(const CString& kmx);
// Compares the text, readable and as UTF-8, with the golden file in the folder; with
// QV_WRITE_GOLDEN set in the environment it writes the file instead.
void ExpectKmxGolden(const std::string& folder, const char* name, const CString& kmx);
// How many times a piece occurs in the text.
int CountOf(const std::string& text, const std::string& piece);

} // namespace whtest
