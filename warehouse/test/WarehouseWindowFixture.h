#pragma once
// Warehouse window tests on the running application over a company seeded per test: suppliers,
// units, categories, cards and movements inserted with their keys, the warehouse right given,
// and helpers that open the panel and the stock card window the way the user does.
#include <string>

#include "CompanyFormFixture.h"
#include "fb/ibpp.h"
#include "plat/testing.h"
#include "warehouse/WndMalySeznamCenikSklad.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"
#include "warehouse/WndSkladPanel.h"

namespace whgui {

// Seeds the company database at the path: three suppliers (keys 11-13, the third without cards),
// units "ks", "kg" and "bal", categories "Stavivo" and "Nářadí", and four cards by name: 21
// "Cihla" (supplier 11, code "8594001"), 22 "Malta" (supplier 12, code "8594002"), 23 "Písek"
// (supplier 11) and 24 "Vrtačka" (supplier 99, whose row is gone); receipts and an issue of 21.
void SeedWarehouse(const std::string& databaseFile);
// The same through a connected database.
void SeedWarehouse(IBPP::Database& db);

// The stock issue of an invoiced item from a form: the row button of the form's first row, then
// the card chosen by Enter in the list.
void PickCardFor(QuorvelUniDLL::CHlavniOkno& form, int key);
// Types into the open input box and presses "Použít" (or "Storno").
void AnswerInputBox(const char* text, bool use = true);
// Barcode-reader support off in the station's warehouse store: Enter in a list chooses the
// selected line.
void BarcodeReaderOffIn(QuorvelUniDLL::QuorvelDw* station);

// The stock pick list as the invoice form opens it: its labels, kinds and list layout, caption
// "Sklad", closing on a choice, shown.
QuorvelUniDLL::WndMalySeznamCenikSklad* OpenStockPickList(CWnd* owner, QuorvelUniDLL::QuorvelDw* cards,
                                                          QuorvelUniDLL::StockPickResult* result,
                                                          BYTE barcode);

class WarehouseWindowTest : public formtest::CompanyFormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string DatabaseFile() const { return folder.File("DataQuorvel/DATAQUORVEL.FDB"); }
    void Sql(const std::string& statement);
    std::string Scalar(const std::string& query);

    static void Pump() { plat::PumpMessages(); }
    // Posts a main window command and pumps.
    void Command(UINT id);
    // The warehouse period in the station store (record 0, both days inclusive).
    void SetWarehousePeriod(int first, int last);
    // Barcode-reader support off: Enter in a list chooses the selected line.
    void BarcodeReaderOff();
    // The panel through command 19001 (the warehouse right given first).
    QuorvelUniDLL::WndSkladPanel* OpenPanel();
    // The stock card window through the panel's key S.
    QuorvelUniDLL::WndSeznamSkladovychPolozek* OpenCards();
    // The open pick list; nullptr when none is open.
    static QuorvelUniDLL::QuorvelDataComboWnd* Pick();
    // Chooses the open pick list's line beginning with the text by Enter, and pumps.
    void Choose(const char* lineStart);
    // The card window's list line texts, in list order.
    std::vector<std::string> Lines(QuorvelUniDLL::WndSeznamSkladovychPolozek* window);
    // A program text as UTF-8 for the responder's rules.
    static std::string U(const char* text);
    // Puts a text (UTF-8) into the focused field as a user does: typed, pasted with Ctrl+V, or
    // dropped where the text that the focusing click selected was deleted; then pumps.
    enum class Input { TYPE, PASTE, DROP };
    static void PutInto(CWnd& field, Input how, const std::string& textUtf8);

    // --- The stock issue of an invoiced item from the form
    // Rows of the form pick from the warehouse (the pick list choosing lines, not reading codes),
    // and the issue-note series "NSV" gives 41.
    void PrepareStockIssues();
    // The row button of the first row, then the card chosen by Enter in the list.
    void PickCard(int key);
    // Types into the open input box and presses "Použít" (or "Storno").
    void Answer(const char* text, bool use = true);

    QuorvelUniDLL::WndSkladPanel* panel = nullptr;
};

} // namespace whgui
