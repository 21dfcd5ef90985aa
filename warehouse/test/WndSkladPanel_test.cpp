// The warehouse panel on a running company: the main window's command and its right, the
// panel's keys and the windows they open, the documents folder and manual, the item-source
// commands, and the barcode settings window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "DwFixture.h"
#include "WarehouseWindowFixture.h"
#include "app/UserRights.h"
#include "plat/testing.h"
#include "store/QuorvelDw.h"
#include "warehouse/WndNastaveniSkladBarcode.h"

namespace {

using namespace QuorvelUniDLL;
using whgui::WarehouseWindowTest;
namespace fs = std::filesystem;

using PanelTest = WarehouseWindowTest;

TEST_F(PanelTest, WarehouseCommandNeedsTheRightAndHoldsTheMainWindowUntilEsc) {
    gRightSkladRW = 0;
    // The answer has to be queued before the command is sent, because the refusal box comes up
    // while the command is still running. The text is the fragment of the box it is meant for.
    responder.Answer(U("nemá povolen vstup do správy skladu."), IDOK);
    Command(CMD_WAREHOUSE);
    EXPECT_EQ(nullptr, plat::FindWindowOfType<WndSkladPanel>());
    ASSERT_FALSE(responder.Boxes().empty());
    const plat::MessageBoxRecord refusal = responder.Boxes().back();
    EXPECT_NE(std::string::npos, refusal.textUtf8.find(U("Vašimi administrátory jsou: Admin")));
    EXPECT_EQ(U("Modul správy uživatelských práv"), refusal.captionUtf8);

    // The refusal above must leave nothing behind that stops a later opening: the same main window
    // now gets its panel and is disabled for as long as the panel stands.
    WndSkladPanel* opened = OpenPanel();
    ASSERT_NE(nullptr, opened);
    EXPECT_FALSE(Form().IsWindowEnabled());
    EXPECT_EQ(1, opened->openedFromMainWindow);
    EXPECT_EQ(app->data.gLocalDataFolder, opened->companyFolder);
    EXPECT_EQ(100, opened->printLayout.left);
    EXPECT_EQ(80, opened->printLayout.top);
    EXPECT_EQ(2700, opened->printLayout.bottom);
    EXPECT_EQ(30, opened->printLayout.lineStep);
    // The handle is copied before Esc so that the check afterwards asks the system about the
    // window and does not touch the panel object, which may no longer be usable.
    const HWND panelWnd = opened->m_hWnd;
    plat::KeyPress(&opened->closeButton, VK_ESCAPE);
    Pump();
    EXPECT_FALSE(::IsWindow(panelWnd));
    EXPECT_TRUE(Form().IsWindowEnabled());
}

TEST_F(PanelTest, CardLabelsTakeTheCurrencyAndOnlyTheCategoriesThatExist) {
    const std::vector<std::string> three{"Prodejní cena CZK: S", "D1", "D2"};
    // The full set has to come first: the delete for the second round is not undone inside the
    // loop. It leaves only the category with key 1.
    for (int categories : {3, 1}) {
        if (categories == 1)
            Sql("DELETE FROM KATEGORIECEN WHERE INDEXZAZNAMU > 1");
        WndSkladPanel* opened = OpenPanel();
        ASSERT_NE(nullptr, opened);
        std::unique_ptr<QuorvelDw> prices(
            opened->dataSource.Open("KategorieCen", "SELECT * FROM KATEGORIECEN"));
        const std::vector<CString> labels = WndSkladPanel::StockCardLabels("CZK", prices.get());
        // The label count and positions are fixed whatever categories exist. With three
        // categories, places 6 to 8 read S, D1 and D2; with one, 7 and 8 are empty, but the labels
        // at 10 and 18 do not move up.
        ASSERT_EQ(20u, labels.size());
        EXPECT_EQ(U("Prodejní cena CZK: S"), U(labels[6]));
        EXPECT_EQ(categories == 3 ? "D1" : "", std::string(labels[7].GetString()));
        EXPECT_EQ(categories == 3 ? "D2" : "", std::string(labels[8].GetString()));
        EXPECT_EQ(U("Prodej v CZK:"), U(labels[10]));
        EXPECT_EQ(U("Stav skladu CZK:"), U(labels[18]));
        // The panel is closed in each round so that the next one opens a new panel after the
        // categories were cut down.
        opened->ClosePanel();
        Pump();
    }
}

TEST_F(PanelTest, KeySOpensTheCardsByNameWithSupplierNamesAndF5ReopensOnTheSameCard) {
    WndSeznamSkladovychPolozek* cards = OpenCards();
    ASSERT_NE(nullptr, cards);
    EXPECT_FALSE(panel->IsWindowEnabled());
    const std::vector<std::string> lines = Lines(cards);
    ASSERT_EQ(4u, lines.size());
    // A position of 0 means that the line begins with the name, so these four checks together
    // prove the order by name.
    EXPECT_EQ(0u, lines[0].find("Cihla"));
    EXPECT_EQ(0u, lines[1].find("Malta"));
    EXPECT_EQ(0u, lines[2].find(U("Písek")));
    EXPECT_EQ(0u, lines[3].find(U("Vrtačka")));
    // The argument is the record's key, not a place in the list: there are only four lines, and 22
    // is the card shown here with its supplier and unit.
    ASSERT_TRUE(cards->SelectRecordByIndex(22));
    EXPECT_EQ(U("Maltárna Zlín"), U(cards->valueFields[SKL_VYROBCE].GetText()));
    EXPECT_EQ("kg", std::string(cards->minimumUnit.GetText().GetString()));
    // A supplier whose row is gone shows no name.
    ASSERT_TRUE(cards->SelectRecordByIndex(24));
    EXPECT_EQ("", std::string(cards->valueFields[SKL_VYROBCE].GetText().GetString()));
    EXPECT_EQ(U("Prodejní cena CZK: S"), U(cards->nameLabels[SKL_PRODCENA1].GetText()));

    ASSERT_TRUE(cards->SelectRecordByIndex(23));
    // The name is changed directly in the database, past the open window's store. The new name can
    // therefore show up after F5 only if the cards are read again.
    Sql("UPDATE SKLADI SET NAZEV = 'Písek praný' WHERE INDEXZAZNAMU = 23");
    const HWND first = cards->m_hWnd;
    QuorvelDw* firstStore = cards->store;
    plat::KeyPress(&cards->list, VK_F5);
    Pump();
    EXPECT_FALSE(::IsWindow(first));
    // F5 destroys the window and puts another in its place, so the old pointer must not be used
    // from here on and the new window has to be looked up.
    WndSeznamSkladovychPolozek* again = plat::FindWindowOfType<WndSeznamSkladovychPolozek>();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(firstStore, again->store) << "read afresh";
    EXPECT_EQ(23, again->store->GetCurrentIndex());
    EXPECT_EQ(U("Písek praný"), U(again->valueFields[SKL_NAZEV].GetText()));
    plat::KeyPress(&again->list, VK_ESCAPE);
    Pump();
    // Closing the list leaves the key of the selected card in this global, here the 23 that was
    // carried over F5.
    EXPECT_EQ(23, gLastStockCardIndex);
    EXPECT_TRUE(panel->IsWindowEnabled());
}

TEST_F(PanelTest, SupplierListAndManualAndDocumentsFolder) {
    ASSERT_NE(nullptr, OpenPanel());
    panel->PostMessage(WM_CHAR, 'd', 0);
    Pump();
    // The cast gives null both when no list was opened and when the window is of another type, so
    // one check covers both.
    auto* suppliers = dynamic_cast<QuorvelWndPageList*>(panel->supplierList);
    ASSERT_NE(nullptr, suppliers);
    CString title;
    suppliers->GetWindowText(title);
    EXPECT_EQ(U("Výrobci"), U(title));
    EXPECT_EQ(U("Kontakty - výrobci"), U(suppliers->reportTitle));
    EXPECT_EQ(3, suppliers->list.GetCount());
    EXPECT_FALSE(panel->IsWindowEnabled());
    plat::KeyPress(&suppliers->list, VK_ESCAPE);
    Pump();
    EXPECT_TRUE(panel->IsWindowEnabled());

    panel->PostMessage(WM_CHAR, 'm', 0);
    Pump();
    ASSERT_EQ(1u, responder.ShellCalls().size());
    EXPECT_EQ("help\\index.htm", responder.ShellCalls()[0].fileUtf8);

    // Missing: the guidance and nothing made; present: opened by the shell.
    const fs::path documents = fs::path(plat::NativePath(app->data.gLocalDataFolder)) / "Sklad" / "Dokumenty";
    // Removing the folder first makes the missing case certain, whether or not the company was set
    // up with one.
    fs::remove_all(documents);
    responder.Answer(U("Složka dokumenty je zatím prázdná."), IDOK);
    panel->PostMessage(WM_CHAR, 'k', 0);
    Pump();
    EXPECT_FALSE(fs::exists(documents));
    // Shell calls add up over the test: the manual made the first, the missing folder must add
    // none, and the existing folder makes the second.
    EXPECT_EQ(1u, responder.ShellCalls().size());
    fs::create_directories(documents);
    // The capital letter is used here and the small one above, so both forms of the key are
    // covered.
    panel->PostMessage(WM_CHAR, 'K', 0);
    Pump();
    ASSERT_EQ(2u, responder.ShellCalls().size());
    EXPECT_NE(std::string::npos, responder.ShellCalls()[1].fileUtf8.find("Dokumenty"));
    EXPECT_EQ(SW_SHOWMAXIMIZED, responder.ShellCalls()[1].show);
}

TEST_F(PanelTest, ItemSourceCommandsStoreTheSourceColourTheButtonsAndCaptionTheRows) {
    CHlavniOkno& form = Form();
    QuorvelDw* station = app->tables.gStoreObdobi;
    ASSERT_GT(station->recordCount, 10);
    // The item source is kept in cell 1 of record 10, hence the check for more than 10 records.
    // The text is fetched anew on each call, so it shows the state after the last command.
    auto stored = [&] { return std::string(station->GetRecordTexts(10)[1].GetString()); };
    // Samples the button's face from a picture of the form, 5 pixels in from the corner to stay
    // off the border. A button at (100, 40) in the form is read at (105, 45).
    auto pixel = [&](QuorvelCButton& button) {
        RECT r;
        button.GetWindowRect(&r);
        form.ScreenToClient(&r);
        return plat::Grab(&form).At(r.left + 5, r.top + 5);
    };
    // The button of the source in force takes the yellowish colour and the other the greenish one.
    // The repeated warehouse case shows that the command sets the source and does not toggle it.
    const struct {
        UINT command;
        const char* value;
        const char* letter;
        COLORREF stock, priceList;
    } cases[] = {
        {CMD_ITEM_SOURCE_WAREHOUSE, "1", "S", RGB(243, 242, 201), RGB(176, 237, 220)},
        {CMD_ITEM_SOURCE_WAREHOUSE, "1", "S", RGB(243, 242, 201), RGB(176, 237, 220)}, // the same again
        {CMD_ITEM_SOURCE_PRICE_LIST, "0", "C", RGB(176, 237, 220), RGB(243, 242, 201)},
    };
    for (const auto& c : cases) {
        Command(c.command);
        EXPECT_EQ(c.value, stored());
        EXPECT_EQ(c.stock, pixel(form.stockSourceButton)) << c.command;
        EXPECT_EQ(c.priceList, pixel(form.priceListSourceButton)) << c.command;
        for (QuorvelCButton& row : form.rowButtons) {
            CString caption;
            row.GetWindowText(caption);
            EXPECT_STREQ(c.letter, caption.GetString());
        }
    }
}

TEST_F(PanelTest, BarcodeWindowSavesOnlyAfterAClickAndTheFileHoldsTheValue) {
    ASSERT_NE(nullptr, OpenPanel());
    QuorvelDw* station = app->tables.gStoreObdobiSklad;
    ASSERT_NE(nullptr, station);
    const std::string file = plat::NativePath(station->path);
    auto open = [&] {
        panel->PostMessage(WM_CHAR, 'n', 0);
        Pump();
        return plat::FindWindowOfType<WndNastaveniSkladBarcode>();
    };
    // Saves are finished before the file is looked at, so that an unchanged time means no save and
    // not one still to come.
    auto close = [&](WndNastaveniSkladBarcode* w) {
        plat::KeyPress(w, VK_ESCAPE);
        Pump();
        dwtest::FinishSaves();
    };
    // No click: the file is not written.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The time is read back instead of reusing the one just set, since the file system may round
    // it. Lying an hour in the past, it differs clearly from that of any new write.
    const auto untouched = fs::last_write_time(file);
    WndNastaveniSkladBarcode* w = open();
    ASSERT_NE(nullptr, w);
    const int value = WarehouseStationValue(station, STATION_BARCODE_READER, 1);
    EXPECT_EQ(value == 1, w->barcodeOn.GetCheck() == BST_CHECKED);
    EXPECT_EQ(value == 0, w->barcodeOff.GetCheck() == BST_CHECKED);
    close(w);
    EXPECT_EQ(untouched, fs::last_write_time(file));

    // Clicking the radio already marked still saves.
    w = open();
    CButton& marked = value == 1 ? w->barcodeOn : w->barcodeOff;
    // A zero high word in the first parameter is the code for a button click, so this reaches the
    // window as a click on the radio would.
    w->SendMessage(WM_COMMAND, marked.GetDlgCtrlID(), 0);
    close(w);
    EXPECT_NE(untouched, fs::last_write_time(file));

    // The other value reaches the file.
    w = open();
    w->SendMessage(WM_COMMAND, CODE_TO_INVOICE_ON, 0);
    w->SendMessage(WM_COMMAND, BARCODE_OFF, 0);
    close(w);
    // A second store is built from the path, so the values come from the file and not from the
    // station store in memory.
    QuorvelDw reread(station->path, -1);
    EXPECT_EQ(0, WarehouseStationValue(&reread, STATION_BARCODE_READER, 1));
    EXPECT_EQ(1, WarehouseStationValue(&reread, STATION_CODE_TO_INVOICE, 1));
}

TEST_F(PanelTest, AboutBoxNamesTheWarehouseModuleThroughAHiddenPanel) {
    responder.Answer(U("Morvanika Sklad verze 6.0"), IDOK);
    Command(CMD_MAIN_ABOUT);
    ASSERT_FALSE(responder.Boxes().empty());
    EXPECT_NE(std::string::npos, responder.Boxes().back().textUtf8.find("4.5.2016"));
    // The panel used for the box must be gone once the command returns, and the main window must
    // not stay disabled on its account.
    EXPECT_EQ(nullptr, plat::FindWindowOfType<WndSkladPanel>());
    EXPECT_TRUE(Form().IsWindowEnabled());
}

} // namespace
