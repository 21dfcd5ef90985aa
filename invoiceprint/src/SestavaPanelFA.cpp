/*
 * Runs the control panel from which the user changes the texts, logo, stamp, title and language of
 * the printed documents and mails the invoice as HTML. Button clicks and letter keys meet in one
 * command table, whose handlers either act at once or open a helper window. The helper windows'
 * results arrive later as event codes in OnUniChar. Changes go into the record stores, the shared
 * globals or the current invoice first, and then an event is posted to the main window, so the
 * panel itself never redraws a document. Helpers that look up stores and cells tolerate a missing
 * application, store or record.
 */
#include "invoiceprint/SestavaPanelFA.h"

#include <cstdlib>

#include "app/AppEventCode.h"
#include "app/AppGlobals.h"
#include "app/BankaWnd.h"
#include "app/CFakturaAplikace.h"
#include "app/FolderTree.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceCustomer.h"
#include "invoice/PrintEventCode.h"
#include "invoice/datNameZodedev.h"
#include "invoiceprint/CPrintOknoDodL.h"
#include "invoiceprint/InvoiceMail.h"
#include "invoiceprint/InvoicePrintForm.h"
#include "plat/filedialog.h"
#include "plat/shell.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"
#include "store/TextHelpers.h"
#include "store/VatRate.h"
#include "ui/QuorvelGDI.h"
#include "ui/QuorvelInputBox.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// Describes one button; the rectangle is left, top, right, bottom in the panel's client area.
struct ButtonSpec {
    UINT id;
    const char* caption;
    RECT rect;
    const char* tip;
};

// OnCreate walks this table by index and puts entry i into buttons[i], so the number of entries
// has to match BUTTON_COUNT. The bank accounts and the language have no button here and are
// reached by the keys B and J.
const ButtonSpec kButtons[SestavaPanelFA::BUTTON_COUNT] = {
    {SestavaPanelFA::ID_SEND_HTML,
     "Poslat e-mailem (E)",
     {10, 10, 165, 35},
     "Vytvoření faktury ve formátu HTML a její odeslání jako přílohy e-mailové zprávy"},
    {SestavaPanelFA::ID_TITLES, "Název faktury", {15, 60, 135, 85}, "Otevře panel pro výběr názvů faktur"},
    {SestavaPanelFA::ID_HEADER_TEXT,
     "Horní text",
     {15, 115, 105, 140},
     "Otevře okno pro editaci horního textu"},
    {SestavaPanelFA::ID_TEXT1, "TEXT 1", {105, 115, 195, 140}, "Otevře okno pro editaci textu 1"},
    {SestavaPanelFA::ID_TEXT2, "TEXT 2", {195, 115, 285, 140}, "Otevře okno pro editaci textu 2"},
    {SestavaPanelFA::ID_FOOTER_TEXT,
     "Text pata",
     {285, 115, 375, 140},
     "Otevře okno pro editaci dolního textu"},
    {SestavaPanelFA::ID_LOGO_OFF,
     "Vypnout",
     {15, 170, 75, 195},
     "Po stisku tlačítka se nebude zobrazovat ani tisknout logo ve všech dokladech"},
    {SestavaPanelFA::ID_LOGO_ON,
     "Zapnout",
     {75, 170, 135, 195},
     "Po stisku tlačítka se bude zobrazovat a tisknout logo ve všech dokladech"},
    {SestavaPanelFA::ID_LOGO_LOAD,
     "Načíst",
     {135, 170, 195, 195},
     "Otevře nástroj pro načtení obrázku obsahujícího vaše logo"},
    {SestavaPanelFA::ID_STAMP_OFF,
     "Vypnout",
     {15, 225, 75, 250},
     "Po stisku tlačítka se nebude zobrazovat ani tisknout vaše razítko a podpis v dokladech"},
    {SestavaPanelFA::ID_STAMP_ON,
     "Zapnout",
     {75, 225, 135, 250},
     "Po stisku tlačítka se bude zobrazovat a tisknout vaše razítko a podpis v dokladech"},
    {SestavaPanelFA::ID_STAMP_LOAD,
     "Načíst",
     {135, 225, 195, 250},
     "Otevře nástroj pro načtení obrázku obsahujícího vaše razítko a podpis"},
};

// One captioned box behind a row of buttons: its vertical extent, its caption and the index of its
// brush in the shared brushes.
struct Group {
    int top, bottom;
    const char* caption;
    int brush;
};
// Each box starts 20 above its row of buttons, for example 40 against 60, which leaves room for
// the caption. Moving a box means moving its entries in kButtons and its path field in OnCreate
// too.
const Group kGroups[] = {{40, 90, "Změnit", 20},
                         {95, 145, "Upravit text", 21},
                         {150, 200, "Logo", 22},
                         {205, 255, "Razítko, podpis", 23}};

// The panel colour of the frame around the groups, as the viewer's tool panel beside it.
constexpr int PANEL_BRUSH = 17;
// Column of the address store that the e-mail field is filled from and written back to.
constexpr int ADRESY_CONTACT = 7;
// Columns of the first record of gStoreParamFaktura that hold the header and footer texts.
constexpr int PARAM_UPPER_TEXT = 2;
constexpr int PARAM_LOWER_TEXT = 3;

// Null while there is no application object, so callers test the result before using it.
GlobalTables* Tables() {
    CFakturaAplikace* app = TheApp();
    return app ? &app->tables : nullptr;
}

QuorvelDw* Obdobi() {
    GlobalTables* t = Tables();
    return t ? t->gStoreObdobi : nullptr;
}

// Writes one cell by making its record current for a moment and then restoring the former
// position, so other users of the store do not notice. A missing store or a position out of range,
// such as the -1 of a failed search, is ignored. Save is not called here.
void SetCell(QuorvelDw* store, int position, int column, const CString& text) {
    if (!store || position < 0 || position >= store->recordCount)
        return;
    const int current = store->currentPosition;
    store->currentPosition = position;
    store->SetCurrentRecordTexts({text}, {column});
    store->currentPosition = current;
}

// Reads a cell without moving the current record. A missing store, a position out of range or a
// record with too few columns gives an empty text; the column must not be negative.
CString Cell(QuorvelDw* store, int position, int column) {
    if (!store || position < 0 || position >= store->recordCount)
        return CString();
    const std::vector<CString>& cells = store->GetRecordTexts(position);
    return column < static_cast<int>(cells.size()) ? cells[column] : CString();
}

// The record's INDEXZAZNAMU.
int RecordIndex(QuorvelDw* store, int position) {
    // The index is only available for the current record, so the position is moved and put back.
    // There is no check here: the caller must pass a store and a valid position.
    const int current = store->currentPosition;
    store->currentPosition = position;
    const int index = store->GetCurrentIndex();
    store->currentPosition = current;
    return index;
}

} // namespace

// Takes the language number from column 2 of the language list's current record, keeps it in the
// station record, saves that store and then updates the running setting. With no valid current
// record nothing changes.
void ApplyChosenPrintLanguage() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* languages = app ? app->tables.gPrintLanguages : nullptr;
    if (!languages || languages->currentPosition < 0 || languages->currentPosition >= languages->recordCount)
        return;
    // Going through a number normalises the text: "02" is stored as "2", and text without a
    // leading number as "0".
    const int language = std::atoi(Cell(languages, languages->currentPosition, 2).GetString());
    CString text;
    text.Format("%d", language);
    SetCell(Obdobi(), STATION_RECORD_PRINT_LANGUAGE, 1, text);
    if (QuorvelDw* obdobi = Obdobi())
        obdobi->Save();
    app->settings.gPrintLanguage = language;
}

// Fills the data members only; no window is created.
SestavaPanelFA::SestavaPanelFA() {
    InitData();
}

// Loads the data and then creates the window; OnCreate runs inside Create, so the controls exist
// when it returns.
SestavaPanelFA::SestavaPanelFA(CWnd* owner) : OwnerWindow(owner) {
    InitData();
    CFakturaAplikace* app = TheApp();
    const int screenWidth = app ? app->data.gScreenWidth : 0;
    // Shifts the panel to the right on wider screens while its width stays 400: a screen width of
    // 1280 gives 800 to 1200, 1024 gives 600 to 1000, and 800 gives 400 to 800.
    const int a = screenWidth > 1100 ? 400 : screenWidth <= 900 ? 0 : 200;
    Create(nullptr, "Ovládací panel dokladů", WS_BORDER | WS_CAPTION | WS_SYSMENU,
           RECT{a + 400, 200, a + 800, 500}, owner);
    // Kept so that SendInvoiceHtml can check whether the window still exists before using it as an
    // owner.
    window_ = m_hWnd;
    if (CWinApp* winApp = AfxGetApp())
        SetIcon(winApp->LoadIcon(116), TRUE);
}

// Collects what the panel needs from the application: the chosen title, the positions of the
// customer and recipient, and the VAT rates for the document's date. Without an application the
// members are left as they were.
void SestavaPanelFA::InitData() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    // The chosen title is marked with flag "1"; the search stops at the first one.
    for (const auto& title : app->data.gInvoiceTitles)
        if (title.flag == "1") {
            InvoiceTitle = title.title;
            break;
        }
    QuorvelDw* addresses = app->tables.gStoreAdresy;
    // A position of -1 stands for no record, and Cell and SetCell accept it as such.
    CustomerPosition = addresses ? addresses->FindPosition(gCurrentCustomerIndex) : -1;
    // The station record keeps the recipient's index as text; an empty cell is looked up as index
    // 0.
    RecipientPosition =
        addresses
            ? addresses->FindPosition(std::atoi(Cell(Obdobi(), STATION_RECORD_ADDRESSES, 2).GetString()))
            : -1;
    const InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    // The VAT date decides which rates apply; the issue date stands in when no VAT date is set.
    DocumentDate = invoice.vatDate == NO_DATE ? invoice.issueDate : invoice.vatDate;
    QuorvelDw* rates = app->tables.gStoreSazbyDph;
    RateBasic = GetVatRate("Z", DocumentDate, rates);
    RateReduced = GetVatRate("S", DocumentDate, rates);
    RateSecondReduced = GetVatRate("D", DocumentDate, rates);
    RateZero = GetVatRate("0", DocumentDate, rates);
}

// Builds the controls from the tables. Returning -1 makes the window creation fail, so this
// happens only when the base class has failed.
int SestavaPanelFA::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // The tooltip control has to exist before the loop adds the buttons' tips to it.
    toolTip.Create(this);
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        const ButtonSpec& spec = kButtons[i];
        buttons[i].Create(spec.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, spec.rect, this, spec.id);
        AddControlToolTip(spec.tip, &buttons[i], &toolTip);
    }
    struct FieldSpec {
        QuorvelCLabel* field;
        UINT id;
        RECT rect;
        const char* tip;
    };
    // The two path fields have no tip, hence the null test in the loop.
    const FieldSpec fields[] = {{&EmailField,
                                 ID_EMAIL,
                                 {165, 10, 380, 35},
                                 "Zde uveďte e-mailovou adresu, na kterou má být doklad odeslán"},
                                {&LogoPathField, ID_LOGO_PATH, {195, 170, 375, 195}, nullptr},
                                {&StampPathField, ID_STAMP_PATH, {195, 225, 375, 250}, nullptr}};
    for (const FieldSpec& f : fields) {
        f.field->owner = this;
        f.field->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, f.rect, this, f.id);
        if (f.tip)
            AddControlToolTip(f.tip, f.field, &toolTip);
    }
    // Fonts, brushes and texts come last because they are applied to windows that must already
    // exist.
    StyleButtons();
    SetFieldFonts();
    FillFields();
    return 0;
}

// Hands each button the handle of a shared brush and repaints it at once. The brush still belongs
// to gSharedGdi, so a button must not delete it.
void SestavaPanelFA::StyleButtons() {
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (gSharedGdi)
            buttons[i].backgroundBrush = static_cast<HBRUSH>(gSharedGdi->brushes[19].m_hObject);
        buttons[i].Invalidate();
        buttons[i].UpdateWindow();
    }
}

void SestavaPanelFA::SetFieldFonts() {
    if (!gSharedGdi)
        return;
    for (QuorvelCLabel* field : {&EmailField, &LogoPathField, &StampPathField})
        field->SetFont(&gSharedGdi->screenFonts[2]);
}

// Looks the customer up again, since the current customer may have changed after InitData. If
// there is none, the e-mail field becomes empty.
void SestavaPanelFA::FillFields() {
    GlobalTables* t = Tables();
    QuorvelDw* addresses = t ? t->gStoreAdresy : nullptr;
    CustomerPosition = addresses ? addresses->FindPosition(gCurrentCustomerIndex) : -1;
    EmailField.SetWindowText(Cell(addresses, CustomerPosition, ADRESY_CONTACT));
    LogoPathField.SetWindowText(gLogoPicturePath);
    StampPathField.SetWindowText(gStampPicturePath);
}

// Paints the frame, the inner area 5 inside it, and then the group boxes with their captions.
// Without the shared brushes and fonts only the plain outer rectangle is drawn.
void SestavaPanelFA::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.Rectangle(&client);
    dc.SetBkMode(TRANSPARENT);
    if (!gSharedGdi)
        return;
    const RECT inner{client.left + 5, client.top + 5, client.right - 5, client.bottom - 5};
    dc.FillRect(&inner, &gSharedGdi->brushes[PANEL_BRUSH]);
    CFont* oldFont = dc.SelectObject(&gSharedGdi->screenFonts[2]);
    for (const Group& g : kGroups) {
        // The old brush goes back after each box, and the old font after the loop, so that no
        // shared object stays selected in the device context when it is released.
        CBrush* oldBrush = dc.SelectObject(&gSharedGdi->brushes[g.brush]);
        dc.RoundRect(10, g.top, client.right - 10, g.bottom, 5, 5);
        dc.SelectObject(oldBrush);
        dc.TextOut(25, g.top + 3, g.caption);
    }
    dc.SelectObject(oldFont);
}

// Posts the code instead of sending it, so the calling handler finishes before the main window
// reacts. Data the main window is to read should therefore be in place by the time the handler
// returns. Without a main window the event is dropped.
void SestavaPanelFA::PostToMain(UINT code) {
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_UNICHAR, code, 0);
}

// Looks the control's identifier up in the table and calls the matching handler. A new command
// needs an entry here, and one in kButtons or kKeys to be reachable from the panel.
BOOL SestavaPanelFA::OnCommand(WPARAM wParam, LPARAM lParam) {
    using Handler = void (SestavaPanelFA::*)();
    struct Entry {
        UINT id;
        Handler handler;
    };
    static const Entry kCommands[] = {
        {ID_SEND_HTML, &SestavaPanelFA::SendInvoiceHtml},
        {ID_TITLES, &SestavaPanelFA::OnInvoiceTitles},
        {ID_HEADER_TEXT, &SestavaPanelFA::OnEditHeaderText},
        {ID_TEXT1, &SestavaPanelFA::OnEditText1},
        {ID_TEXT2, &SestavaPanelFA::OnEditText2},
        {ID_FOOTER_TEXT, &SestavaPanelFA::OnEditFooterText},
        {ID_LOGO_OFF, &SestavaPanelFA::OnLogoOff},
        {ID_LOGO_ON, &SestavaPanelFA::OnLogoOn},
        {ID_LOGO_LOAD, &SestavaPanelFA::OnLoadLogo},
        {ID_STAMP_OFF, &SestavaPanelFA::OnStampOff},
        {ID_STAMP_ON, &SestavaPanelFA::OnStampOn},
        {ID_STAMP_LOAD, &SestavaPanelFA::OnLoadStamp},
        {ID_BANK, &SestavaPanelFA::OnBankAccounts},
        {ID_LANGUAGE, &SestavaPanelFA::OnChooseReportLanguage},
    };
    // Edit fields send their notifications through here as well, with a nonzero code and their
    // window handle in lParam. This test leaves those to the base class.
    if (HIWORD(wParam) == BN_CLICKED || lParam == 0)
        for (const Entry& e : kCommands)
            if (e.id == LOWORD(wParam)) {
                (this->*e.handler)();
                return TRUE;
            }
    return CFrameWnd::OnCommand(wParam, lParam);
}

// Maps a letter or digit to a command regardless of case: 'e' becomes 'E' and sends the invoice.
// Characters outside the table go to the base class.
void SestavaPanelFA::OnChar(UINT ch, UINT repCnt, UINT flags) {
    struct Key {
        char letter;
        UINT id;
    };
    static const Key kKeys[] = {{'J', ID_LANGUAGE}, {'E', ID_SEND_HTML},   {'B', ID_BANK},
                                {'N', ID_TITLES},   {'H', ID_HEADER_TEXT}, {'P', ID_FOOTER_TEXT},
                                {'1', ID_TEXT1},    {'2', ID_TEXT2}};
    const char upper = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : static_cast<char>(ch);
    for (const Key& k : kKeys)
        if (k.letter == upper) {
            // Takes the same path as a mouse click, so the key and the button cannot drift apart.
            OnCommand(MAKEWPARAM(k.id, BN_CLICKED), 0);
            return;
        }
    CFrameWnd::OnChar(ch, repCnt, flags);
}

void SestavaPanelFA::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_ESCAPE) {
        // Return straight after this: an MFC frame window deletes itself when destroyed, so no
        // member may be used any more.
        DestroyWindow();
        return;
    }
    CFrameWnd::OnKeyDown(key, repCnt, flags);
}

// Keeps the on/off state in column 1 of the picture's station record and in the global passed by
// reference. Both are set before the event is posted. The picture's path in column 0 is untouched.
void SestavaPanelFA::SwitchPicture(int record, int& flag, int on) {
    SetCell(Obdobi(), record, 1, on ? "1" : "0");
    flag = on;
    PostToMain(EV_DOCUMENT_PICTURES_CHANGED);
}

void SestavaPanelFA::OnLogoOff() {
    SwitchPicture(STATION_RECORD_LOGO, gPrintLogo, 0);
}

void SestavaPanelFA::OnLogoOn() {
    SwitchPicture(STATION_RECORD_LOGO, gPrintLogo, 1);
}

void SestavaPanelFA::OnStampOff() {
    SwitchPicture(STATION_RECORD_STAMP, gPrintStamp, 0);
}

void SestavaPanelFA::OnStampOn() {
    SwitchPicture(STATION_RECORD_STAMP, gPrintStamp, 1);
}

// Lets the user pick a picture file and puts its path in the field, in column 0 of the station
// record and in the global behind the path reference. Cancelling changes nothing. Loading does not
// switch the picture on, since that state is in column 1.
void SestavaPanelFA::LoadPicture(int record, QuorvelCLabel& field, CString& path) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "Soubor formátu JPG|*.jpg;*.JPG|Soubor formátu GIF|*.gif;*.GIF|Soubor formátu "
                       "PNG|*.png;*.PNG|Soubor formátu BMP|*.bmp;*.BMP||",
                       nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    path = dialog.GetPathName();
    field.SetWindowText(path);
    SetCell(Obdobi(), record, 0, path);
    PostToMain(EV_DOCUMENT_PICTURES_CHANGED);
}

void SestavaPanelFA::OnLoadLogo() {
    LoadPicture(STATION_RECORD_LOGO, LogoPathField, gLogoPicturePath);
}

void SestavaPanelFA::OnLoadStamp() {
    LoadPicture(STATION_RECORD_STAMP, StampPathField, gStampPicturePath);
}

// Takes over the file chosen in the picker window. The cast and the window test turn away a
// missing picker, another kind of window and one already closed.
void SestavaPanelFA::OnPictureChosen() {
    auto* picker = dynamic_cast<zmenaAdrWinLogo*>(PicturePicker);
    if (!picker || !::IsWindow(picker->m_hWnd))
        return;
    const CString path = picker->GetChosenText();
    // An empty path leaves the picker open so the user can choose again.
    if (path.IsEmpty()) {
        MessageBox(m_hWnd, "Chybná cesta ke grafickému souboru", "Načtení loga", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // One flag selects the field, the station record and the global, so the logo and the stamp
    // cannot be mixed up.
    const bool logo = picker->pictureKind == PICTURE_LOGO;
    (logo ? LogoPathField : StampPathField).SetWindowText(path);
    SetCell(Obdobi(), logo ? STATION_RECORD_LOGO : STATION_RECORD_STAMP, 0, path);
    (logo ? gLogoPicturePath : gStampPicturePath) = path;
    PostToMain(EV_DOCUMENT_PICTURES_CHANGED);
    picker->DestroyWindow();
    // Cleared so that a late event finds no picker instead of a destroyed one.
    PicturePicker = nullptr;
}

// Opens the editor and returns at once; the edited text is not available here. The code given to
// the editor is the one OnUniChar handles later, where TakeEditorText fetches the text.
// BeginModalState blocks input to the panel in the meantime.
void SestavaPanelFA::OpenTextEditor(const char* caption, const CString& text, int width, int height, int code,
                                    int maxLength) {
    auto* editor = new QuorvelEditTextWnd(caption, text, width, height, code, maxLength);
    TextEditor = editor;
    editor->ShowWindow(SW_SHOWNORMAL);
    editor->UpdateWindow();
    editor->owner = this;
    editor->CenterWindow(this);
    BeginModalState();
}

// Fetches the edited text and closes the editor, so it works once for each opening. The text is
// copied before the window is destroyed. The result is also empty when no editor window exists.
CString SestavaPanelFA::TakeEditorText() {
    auto* editor = dynamic_cast<QuorvelEditTextWnd*>(TextEditor);
    if (!editor || !::IsWindow(editor->m_hWnd))
        return CString();
    const CString text = editor->field.GetText();
    editor->DestroyWindow();
    TextEditor = nullptr;
    return text;
}

// The header text comes from the first record of the parameter store, not from the current
// invoice, so it does not depend on which invoice is open. The footer text works the same way.
void SestavaPanelFA::OnEditHeaderText() {
    GlobalTables* t = Tables();
    OpenTextEditor("Text hlavička", Cell(t ? t->gStoreParamFaktura : nullptr, 0, PARAM_UPPER_TEXT), 325, 240,
                   EV_HEADER_TEXT_EDITED, PANEL_TEXT_LIMIT);
}

// Text 1 and text 2 belong to the current invoice, and the editor limits them to 349 characters.
void SestavaPanelFA::OnEditText1() {
    CFakturaAplikace* app = TheApp();
    OpenTextEditor("Text1", app ? app->data.gCurrentInvoice.headerText1.text : CString(), 710, 180,
                   EV_TEXT1_EDITED, 349);
}

void SestavaPanelFA::OnEditText2() {
    CFakturaAplikace* app = TheApp();
    OpenTextEditor("Text2", app ? app->data.gCurrentInvoice.headerText2.text : CString(), 315, 280,
                   EV_TEXT2_EDITED, 349);
}

void SestavaPanelFA::OnEditFooterText() {
    GlobalTables* t = Tables();
    OpenTextEditor("Text pata", Cell(t ? t->gStoreParamFaktura : nullptr, 0, PARAM_LOWER_TEXT), 728, 240,
                   EV_FOOTER_TEXT_EDITED, PANEL_TEXT_LIMIT);
}

// Stores the header or footer text, cut to PANEL_TEXT_LIMIT, and writes the record to the database
// when the store has an SQL connection. An empty parameter store is left alone, which also gives
// RecordIndex the valid position it needs.
void SestavaPanelFA::StoreCommonText(int column, const CString& text) {
    GlobalTables* t = Tables();
    QuorvelDw* parameters = t ? t->gStoreParamFaktura : nullptr;
    if (!parameters || parameters->recordCount < 1)
        return;
    SetCell(parameters, 0, column, text.Left(PANEL_TEXT_LIMIT));
    if (parameters->fbSql)
        parameters->fbSql->UpdateRecord(RecordIndex(parameters, 0));
}

void SestavaPanelFA::OnBankAccounts() {
    // Reloads the accounts first so that the window shows their present state; a negative result
    // is a failure.
    if (GlobalTables* t = Tables(); t && ReloadStoreBankovniUcty(*t) < 0)
        return; // the accounts could not be read (its box shown)
    auto* bank = new BankaWnd();
    bankWindow = bank;
    bank->ShowWindow(SW_SHOW);
    bank->UpdateWindow();
    bank->owner = this;
    bank->notifyOwner = 1;
    bank->CenterWindow(this);
    BeginModalState();
}

// Unlike the text editors and the bank window, this one is opened without BeginModalState, so the
// panel stays usable beside it.
void SestavaPanelFA::OnInvoiceTitles() {
    auto* titles = new datNameZodedev();
    titlesWindow = titles;
    titles->ShowWindow(SW_SHOWNORMAL);
    titles->UpdateWindow();
    titles->owner = this;
}

void SestavaPanelFA::OnChooseReportLanguage() {
    if (CFakturaAplikace* app = TheApp())
        app->data.gToolWindowTable.ChooseReportLanguage(this);
}

// Stores all three fields, whichever of them changed, then saves the station store and asks for a
// rebuild.
void SestavaPanelFA::OnFieldsChanged() {
    GlobalTables* t = Tables();
    QuorvelDw* addresses = t ? t->gStoreAdresy : nullptr;
    // With no customer record only the e-mail address is skipped; the picture paths are still
    // stored.
    if (addresses && CustomerPosition >= 0 && CustomerPosition < addresses->recordCount) {
        SetCell(addresses, CustomerPosition, ADRESY_CONTACT, EmailField.GetText());
        // Updates just the one column, so the customer's other data in the database is not
        // rewritten.
        if (addresses->fbSql)
            addresses->fbSql->UpdateColumn(RecordIndex(addresses, CustomerPosition), ADRESY_CONTACT);
    }
    gLogoPicturePath = LogoPathField.GetText();
    gStampPicturePath = StampPathField.GetText();
    SetCell(Obdobi(), STATION_RECORD_LOGO, 0, gLogoPicturePath);
    SetCell(Obdobi(), STATION_RECORD_STAMP, 0, gStampPicturePath);
    if (QuorvelDw* obdobi = Obdobi())
        obdobi->Save();
    PostToMain(EV_DOCUMENT_REBUILD);
}

// Receives the results of the helper windows as event codes. Each case stores the result first and
// posts to the main window after that; unknown codes go to the base class.
void SestavaPanelFA::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    CFakturaAplikace* app = TheApp();
    switch (code) {
    case EV_PRINT_LANGUAGE_CHOSEN:
        ApplyChosenPrintLanguage();
        PostToMain(EV_DOCUMENT_REBUILD);
        return;
    case EV_PICTURE_FILE_CHOSEN:
        // Nothing is posted here because OnPictureChosen does so itself, and only when a path was
        // accepted.
        OnPictureChosen();
        return;
    case EV_BANK_ACCOUNT_CHOSEN:
        PostToMain(EV_DOCUMENT_REBUILD);
        return;
    case EV_HEADER_TEXT_EDITED:
        StoreCommonText(PARAM_UPPER_TEXT, TakeEditorText());
        PostToMain(EV_DOCUMENT_REBUILD);
        return;
    case EV_FOOTER_TEXT_EDITED:
        StoreCommonText(PARAM_LOWER_TEXT, TakeEditorText());
        PostToMain(EV_DOCUMENT_REBUILD);
        return;
    case EV_TEXT1_EDITED:
    case EV_TEXT2_EDITED: {
        // Taken before the application is tested, so the editor closes even if there is no invoice
        // to receive the text.
        const CString text = TakeEditorText();
        if (app)
            (code == EV_TEXT1_EDITED ? app->data.gCurrentInvoice.headerText1
                                     : app->data.gCurrentInvoice.headerText2) = MakeStoredText(text);
        PostToMain(EV_DOCUMENT_REBUILD);
        return;
    }
    case QN_FIELD_CHANGED:
        OnFieldsChanged();
        return;
    case EV_INVOICE_TITLE_CHOSEN:
        if (app)
            for (const auto& title : app->data.gInvoiceTitles)
                if (title.flag == "1")
                    InvoiceTitle = title.title;
        PostToMain(EV_DOCUMENT_REBUILD);
        return;
    default:
        CFrameWnd::OnUniChar(code, repCnt, flags);
    }
}

// Prepares a mail and an HTML copy of the invoice. It settles the number, builds the mail link,
// writes Faktura.htm, offers to show it and finally opens the link in the mail program.
void SestavaPanelFA::SendInvoiceHtml() {
    // If the panel's window is gone, the message boxes appear without an owner.
    const HWND owner = window_ && ::IsWindow(window_) ? window_ : nullptr;
    CFakturaAplikace* app = TheApp();
    // The mail names the invoice's number: a number the form only shows is taken first.
    if (app && app->gMainWindow && !app->gMainWindow->TakeShownNumber())
        return;
    GlobalTables* t = Tables();
    QuorvelDw* addresses = t ? t->gStoreAdresy : nullptr;
    const CString address = PickEmailAddress(Cell(addresses, CustomerPosition, ADRESY_CONTACT));
    CString number;
    number.Format("%d", app ? app->data.gCurrentInvoice.number : 0);
    // A missing address only brings up advice; the file and the mail are still prepared.
    if (address.IsEmpty())
        MessageBox(owner, kNoMailAddressAdvice, "Poradce", MB_OK);
    const CString link =
        InvoiceMailLink(address, "Zasíláme fakturu číslo:" + number, "V příloze zasíláme fakturu");
    CString html;
    if (app && app->gMainWindow)
        html = BuildInvoiceHtml(FormPrintInput(*app->gMainWindow), InvoiceTitle);
    CString path;
    // Stops here if the file cannot be written, since the mail would announce an attachment that
    // does not exist.
    if (!WriteDataFolderFile("Faktura.htm", html, path))
        return;
    // The link carries only the address, subject and text, so the user is told to attach the file
    // by hand.
    const int answer = MessageBox(owner,
                                  "Byla připravena e-mailová zpráva pro odeslání faktury prostřednictvím "
                                  "elektronické pošty.\n\nKe zprávě připojte přílohu Faktura.htm, která byla "
                                  "vytvořena ve složce obsahující program Morvanika. \nUkázat HTML fakturu ?",
                                  "Náhled HTML Zurudez", MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES)
        ShellExecute(owner, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
    // Opened after either answer; the question only decides whether the HTML is shown first.
    ShellExecute(owner, "open", link, nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace QuorvelUniDLL
