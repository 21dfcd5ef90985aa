// The documents control panel: each command's write and the code it posts to the main window, the
// letter keys, the text editors and the rebuild of the shown document.
#include <filesystem>
#include <tuple>

#include <gtest/gtest.h>

#include "FbTestSupport.h"
#include "PrintFormFixture.h"
#include "app/AppEventCode.h"
#include "app/AppGlobals.h"
#include "app/BankaWnd.h"
#include "invoice/PrintEventCode.h"
#include "invoice/datNameZodedev.h"
#include "invoiceprint/SestavaPanelFA.h"
#include "lists/QuorvelDataComboWnd.h"
#include "plat/testing.h"
#include "plat/testtools.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelInputBox.h"
#include "ui/QuorvelNotifyCode.h"

namespace formtest {

namespace {

namespace fs = std::filesystem;
using namespace QuorvelUniDLL;

// Stands in for the main window and keeps the codes posted to it.
class MainRecorder : public CFrameWnd {
public:
    // A real window is created so the application has a live main window that posted codes can
    // reach. The caller makes the recorder with new and ends it through DestroyWindow; a CFrameWnd
    // frees itself once its window is gone, so no delete follows.
    MainRecorder() { Create(nullptr, "main", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100}, nullptr); }
    std::vector<UINT> codes;

protected:
    // The base handler is not called, so a posted code is only noted and sets nothing else in
    // motion.
    void OnUniChar(UINT code, UINT, UINT) override { codes.push_back(code); }
};

// Puts a recorder in the main window's place and opens one panel per test, so a test can check
// both what a command wrote and which codes it sent on.
class DocumentPanelTest : public PrintFormTest {
protected:
    void SetUp() override {
        PrintFormTest::SetUp();
        recorder = new MainRecorder();
        // The recorder takes over before the panel exists, so that codes the panel posts from its
        // creation on land here and not in the real form.
        app->m_pMainWnd = recorder;
        panel = new SestavaPanelFA(nullptr);
        panel->ShowWindow(SW_SHOWNORMAL);
        plat::PumpMessages();
    }
    void TearDown() override {
        // Windows are found by type and not through the panel pointer, because tests replace the
        // panel or close it and the pointer may then be stale.
        plat::DestroyWindowsWhere([](CWnd* w) {
            return dynamic_cast<QuorvelEditTextWnd*>(w) || dynamic_cast<BankaWnd*>(w) ||
                   dynamic_cast<datNameZodedev*>(w) || dynamic_cast<SestavaPanelFA*>(w) ||
                   dynamic_cast<QuorvelDataComboWnd*>(w);
        });
        plat::PumpMessages();
        // The form becomes the main window again before the recorder is destroyed, so the
        // application does not point at a dead window while the messages are pumped.
        app->m_pMainWnd = &Form();
        recorder->DestroyWindow();
        plat::PumpMessages();
        PrintFormTest::TearDown();
    }
    // SendMessage runs the handler at once; the pump afterwards delivers what the handler posted,
    // so Posted() can be read straight after this call.
    void Command(UINT id) {
        panel->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        plat::PumpMessages();
    }
    // The codes posted since the last call.
    std::vector<UINT> Posted() {
        // The swap leaves the recorder empty. Codes a test does not collect stay there and would
        // turn up in its next comparison.
        std::vector<UINT> codes;
        codes.swap(recorder->codes);
        return codes;
    }
    // Reads the loaded store, not the database file. In the picture records cell 0 holds the path
    // and cell 1 the switch as "0" or "1".
    std::string StationCell(int record, int cell) {
        return app->tables.gStoreObdobi->GetRecordTexts(record)[cell].str();
    }
    std::vector<std::vector<std::string>> Query(const std::string& sql) {
        // A second connection sees only committed rows, so a match proves that the panel's write
        // was committed and not just held in memory.
        IBPP::Database db = IBPP::DatabaseFactory("", folder.File("DataQuorvel/DATAQUORVEL.FDB"), "SYSDBA",
                                                  "", "", "WIN1250", "");
        db->Connect();
        auto rows = apptest::Rows(db, sql);
        db->Disconnect();
        return rows;
    }
    // Null when no text editor is open, which the tests use to check that one has closed.
    QuorvelEditTextWnd* Editor() { return plat::FindWindowOfType<QuorvelEditTextWnd>(); }

    MainRecorder* recorder = nullptr;
    SestavaPanelFA* panel = nullptr;
};

TEST_F(DocumentPanelTest, PictureSwitchesWriteTheStationAndTheGlobals) {
    struct Case {
        UINT id;
        int record;
        // Points at the global itself, so the loop can preset it before the command and read it
        // back afterwards.
        int* flag;
        int value;
    } const cases[] = {
        {SestavaPanelFA::ID_LOGO_OFF, 2, &gPrintLogo, 0},
        {SestavaPanelFA::ID_LOGO_ON, 2, &gPrintLogo, 1},
        {SestavaPanelFA::ID_STAMP_OFF, 8, &gPrintStamp, 0},
        {SestavaPanelFA::ID_STAMP_ON, 8, &gPrintStamp, 1},
    };
    // Each global first gets the opposite value, so a command that does nothing fails: for
    // ID_LOGO_OFF gPrintLogo starts at 1 and must end at 0.
    for (const Case& c : cases) {
        *c.flag = 1 - c.value;
        Command(c.id);
        EXPECT_EQ(std::to_string(c.value), StationCell(c.record, 1)) << c.id;
        EXPECT_EQ(c.value, *c.flag) << c.id;
        EXPECT_EQ(std::vector<UINT>{EV_DOCUMENT_PICTURES_CHANGED}, Posted()) << c.id;
    }
    // A loaded picture: its path into the field, the record and the global.
    const std::string picture = folder.File("logo.PNG");
    // The answer has to be queued before the command, which asks for the file while it runs.
    responder.ChooseFile(picture);
    Command(SestavaPanelFA::ID_LOGO_LOAD);
    EXPECT_EQ(picture, gLogoPicturePath.str());
    EXPECT_EQ(picture, StationCell(2, 0));
    EXPECT_EQ(picture, panel->LogoPathField.GetText().str());
    EXPECT_EQ(std::vector<UINT>{EV_DOCUMENT_PICTURES_CHANGED}, Posted());
}

TEST_F(DocumentPanelTest, TheStationsPicturesShowInTheFieldsAndTheFrameHasThePanelColour) {
    // The start-up reads the logo and the stamp from the records the panel writes.
    QuorvelDw& station = *app->tables.gStoreObdobi;
    // SetCurrentRecordTexts writes to the record at currentPosition, so the position is moved for
    // each write and put back afterwards.
    const int current = station.currentPosition;
    for (const auto& [record, path, on] : {std::tuple{STATION_RECORD_LOGO, "logo.png", "1"},
                                           std::tuple{STATION_RECORD_STAMP, "stamp.png", "0"}}) {
        station.currentPosition = record;
        station.SetCurrentRecordTexts({path, on}, {0, 1});
    }
    station.currentPosition = current;
    // Both globals start at 0, so the logo's 1 can only have come from its record.
    gPrintLogo = gPrintStamp = 0;
    app->ReadStationOptions();
    EXPECT_EQ(1, gPrintLogo);
    EXPECT_EQ(0, gPrintStamp);
    // The panel from SetUp was opened before the records changed; a new one is needed to show the
    // new paths.
    panel->DestroyWindow();
    plat::PumpMessages();
    panel = new SestavaPanelFA(nullptr);
    panel->ShowWindow(SW_SHOWNORMAL);
    plat::PumpMessages();
    EXPECT_EQ("logo.png", panel->LogoPathField.GetText().str());
    EXPECT_EQ("stamp.png", panel->StampPathField.GetText().str());

    // Between the outer edge and the groups: the pale panel colour, no red.
    const plat::Pixels image = plat::Grab(panel);
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(RGB(237, 236, 176), image.At(7, 20));
    EXPECT_EQ(0, image.CountColor(RECT{0, 0, image.Width(), image.Height()}, RGB(219, 33, 77), 10));
}

// The test posts the edited code to the panel in the editor's place. The panel then takes the text
// from the open editor, stores it, closes the editor and posts the rebuild code to the main
// window.
TEST_F(DocumentPanelTest, TextEditorsStoreTheirTextAndAskForARebuild) {
    // The upper text keeps all 1000 characters the editor allows.
    Command(SestavaPanelFA::ID_HEADER_TEXT);
    ASSERT_NE(nullptr, Editor());
    EXPECT_TRUE(panel->InModalState());
    EXPECT_EQ(1000, Editor()->maxLength);
    // Exactly as long as the limit, so a column or buffer that is one character short would show
    // in the comparison.
    const std::string upper(1000, 'h');
    Editor()->field.SetWindowText(upper.c_str());
    panel->PostMessage(WM_UNICHAR, EV_HEADER_TEXT_EDITED, 0);
    plat::PumpMessages();
    EXPECT_EQ(nullptr, Editor());
    EXPECT_FALSE(panel->InModalState());
    // The upper text goes to the database, while TEXT 2 below is looked up in the current invoice
    // in memory.
    EXPECT_EQ(upper, Query("SELECT TEXTHORNI FROM PARAMFAKTURA")[0][0]);
    EXPECT_EQ(std::vector<UINT>{EV_DOCUMENT_REBUILD}, Posted());

    Command(SestavaPanelFA::ID_TEXT2);
    ASSERT_NE(nullptr, Editor());
    EXPECT_EQ(349, Editor()->maxLength);
    Editor()->field.SetWindowText("Dodáno osobně");
    panel->PostMessage(WM_UNICHAR, EV_TEXT2_EDITED, 0);
    plat::PumpMessages();
    EXPECT_EQ("Dodáno osobně", std::string(Invoice().headerText2.text.GetString()));
    EXPECT_EQ(std::vector<UINT>{EV_DOCUMENT_REBUILD}, Posted());
}

TEST_F(DocumentPanelTest, TheEmailFieldRewritesTheCustomersContactColumn) {
    // The contact is set before the panel is made again, since the field is already expected to be
    // filled when the constructor returns.
    SetCustomerContact("tel 1");
    panel->DestroyWindow();
    plat::PumpMessages();
    panel = new SestavaPanelFA(nullptr);
    EXPECT_EQ("tel 1", panel->EmailField.GetText().str());
    panel->EmailField.SetWindowText("x@y.cz");
    panel->PostMessage(WM_UNICHAR, QN_FIELD_CHANGED, 0);
    plat::PumpMessages();
    EXPECT_EQ("x@y.cz", Query("SELECT TELEFONMAIL FROM ADRESY WHERE INDEXZAZNAMU = 501")[0][0]);
    EXPECT_EQ(std::vector<UINT>{EV_DOCUMENT_REBUILD}, Posted());
    // A title choice takes the flagged title and asks for a rebuild.
    app->data.gInvoiceTitles[3].title = "Zálohová faktura";
    // The flag "1" marks which title of the list was chosen; the code posted next carries no
    // index.
    app->data.gInvoiceTitles[3].flag = "1";
    panel->PostMessage(WM_UNICHAR, EV_INVOICE_TITLE_CHOSEN, 0);
    plat::PumpMessages();
    EXPECT_EQ("Zálohová faktura", std::string(panel->InvoiceTitle.GetString()));
    EXPECT_EQ(std::vector<UINT>{EV_DOCUMENT_REBUILD}, Posted());
}

TEST_F(DocumentPanelTest, LetterKeysOpenTheirWindowsAndEscCloses) {
    struct Case {
        char key;
        const char* caption; // of the window the key opens
    } const cases[] = {
        {'h', "Text hlavička"},          {'P', "Text pata"}, {'1', "Text1"}, {'2', "Text2"},
        {'b', "Správa bankovních účtů"},
    };
    // The upper and lower text, Text1 and Text2 share one editor type, so the caption is what
    // tells which window a key opened.
    for (const Case& c : cases) {
        panel->SendMessage(WM_CHAR, static_cast<WPARAM>(c.key), 0);
        plat::PumpMessages();
        CWnd* opened = nullptr;
        for (CWnd* w : plat::ExistingWindows())
            if ((dynamic_cast<QuorvelEditTextWnd*>(w) || dynamic_cast<BankaWnd*>(w)) &&
                Title(w) == U(c.caption))
                opened = w;
        ASSERT_NE(nullptr, opened) << c.key;
        // The window is destroyed without an edited code, and the panel must still leave its modal
        // state, or the next key would meet a blocked panel.
        opened->DestroyWindow();
        plat::PumpMessages();
        EXPECT_FALSE(panel->InModalState()) << c.key;
    }
    panel->SendMessage(WM_CHAR, 'n', 0);
    plat::PumpMessages();
    EXPECT_NE(nullptr, plat::FindWindowOfType<datNameZodedev>());
    panel->SendMessage(WM_CHAR, 'J', 0);
    plat::PumpMessages();
    EXPECT_NE(nullptr, plat::FindWindowOfType<QuorvelDataComboWnd>());
    // The template company's invoice has no customer: the advice, then the draft.
    responder.Answer(U("Vyplníte-li e-mailovou adresu odběratele"), IDOK);
    // Both answers are queued before the key is sent. IDNO declines the HTML view, so the single
    // shell call is the draft.
    responder.Answer(U("Ukázat HTML fakturu ?"), IDNO);
    panel->SendMessage(WM_CHAR, 'e', 0);
    plat::PumpMessages();
    EXPECT_EQ(1u, responder.ShellCalls().size());

    // The handle is copied first because the panel object may be gone once Esc has been handled.
    const HWND handle = panel->m_hWnd;
    panel->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    plat::PumpMessages();
    EXPECT_FALSE(::IsWindow(handle));
}

using DocumentRebuildTest = PrintFormTest;

TEST_F(DocumentRebuildTest, ARebuildThatAddsAPageShowsAndPrintsIt) {
    Post(5061);
    ASSERT_EQ(1u, Viewers().size());
    QuorvelDocument* viewer = Viewers()[0];
    EXPECT_EQ(1, viewer->definition.pageCount);
    // The height of the one-page document is kept as a number because the rebuild changes the
    // viewer's definition in place.
    const int height = viewer->definition.totalHeight;
    SelectedItems(60);
    // The viewer pointer from before is used again: the rebuild must refresh the open viewer, not
    // replace it with another.
    Post(EV_DOCUMENT_REBUILD);
    EXPECT_EQ(2, viewer->definition.pageCount);
    EXPECT_EQ(2 * height, viewer->definition.totalHeight);
    const std::string pdf = folder.File("rebuilt.pdf");
    responder.PrintTo(pdf);
    viewer->printCode = 0; // no save offer after printing
    responder.Answer(U("Dokument byl uložen do souboru"), IDOK);
    viewer->SendMessage(WM_KEYDOWN, VK_F6, 0);
    plat::PumpMessages();
    // The page count is read from the printed file by an outside tool, so the second page must
    // have reached the printer and not only the viewer's definition.
    EXPECT_NE(std::string::npos, plat::RunToolOutput({"pdfinfo", pdf}).find("Pages:           2"));
}

} // namespace

} // namespace formtest
