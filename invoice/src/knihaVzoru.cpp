// The book of saved invoice forms: its list, buttons, keys, boxes and the form operations.
#include "invoice/knihaVzoru.h"

#include "MainFormPlaces.h"
#include "StationCells.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceCustomer.h"
#include "invoice/SavedForms.h"
#include "plat/kbd.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelInputBox.h"
#include "ui/QuorvelLabelKind.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// Keeps the saved invoice forms in a list window, where the user can store the current invoice,
// open a stored one in its place, delete one or search them. Buttons, keys and notification codes
// end in the same handlers. Saving and searching take two steps: the first opens a text box, the
// second runs when that box's code arrives in OnUniChar. List lines carry record keys, and the
// list is refilled after a save or a delete. OnWorkingForms reloads the store before it creates
// the window, because creation already fills the list, and starts the modal state that OnDestroy
// ends.
const char kSearchCaption[] = "Hledat (F3)";
const char kShowAllCaption[] = "Vše ( F3 )";
const char kDeleteCaption[] = "Morvanika - vymazání vzoru z knihy vzorů";

QuorvelDw* Forms() {
    CFakturaAplikace* app = TheApp();
    return app ? app->tables.gStoreVzoryFaktur : nullptr;
}

CHlavniOkno* MainWindow() {
    CFakturaAplikace* app = TheApp();
    return app ? app->gMainWindow : nullptr;
}

CWnd* MainWnd() {
    return AfxGetMainWnd();
}

} // namespace

// Counterpart of the BeginModalState in OnWorkingForms. The modal state has to end before the main
// window is activated, since a disabled window cannot take the keyboard. The InModalState test
// keeps the call from ending a state that was not begun.
void EndModalOfMainWindow() {
    CWnd* main = MainWnd();
    if (!main || !::IsWindow(main->m_hWnd))
        return;
    if (auto* frame = dynamic_cast<CFrameWnd*>(main); frame && frame->InModalState())
        frame->EndModalState();
    main->SetActiveWindow();
    main->SetFocus();
}

namespace {

// Shows and centres a box with a text field pre-filled with the text.
QuorvelInputBox* OpenTextBox(QuorvelInputBox* box, const CString& text) {
    // The text goes in after the field's kind is set, and the focus comes last, so the user can
    // type over the suggestion at once.
    box->ShowWindow(SW_SHOW);
    box->UpdateWindow();
    box->CenterWindow();
    box->field.kind = QLK_TEXT;
    box->SetInputText(text);
    box->field.SetFocus();
    return box;
}

} // namespace

// Builds the name offered for a new form from the title part of the main window's caption, the
// invoice number, the issue date and the customer. An empty customer leaves the name ending in a
// comma and a blank.
CString SuggestedFormName(const CString& mainCaption, int number, int issueDate,
                          const CString& customerName) {
    const int star = mainCaption.Find('*');
    // Without a star the first two characters are dropped; with one, everything up to two
    // characters past it. For "A*: Faktura" the star is at 1, so the title starts at 4 and is
    // "Faktura".
    const CString title = star < 0 ? mainCaption.Mid(2) : mainCaption.Mid(star + 3);
    CString text;
    text.Format("%s, číslo %d, %s, %s", title.GetString(), number, FormatDateInt(issueDate).GetString(),
                customerName.GetString());
    return text;
}

knihaVzoru::knihaVzoru() {
    CFakturaAplikace* app = TheApp();
    // Create runs OnCreate before it returns, so the controls exist and the list is filled by the
    // time the icon is set.
    Create(nullptr, "Rozpracované faktury, dodací listy a vzory faktur", WS_BORDER | WS_CAPTION | WS_SYSMENU,
           RECT{30, 50, 680, 490}, MainWnd());
    if (app && app->gAppIcon)
        SetIcon(app->gAppIcon, TRUE);
}

knihaVzoru::~knihaVzoru() = default;

// The list takes the client area less a margin around it and a strip at the bottom for the
// buttons. OnCreate places the buttons and OnPaint draws the panel from this same rectangle, so a
// change here moves them together.
RECT knihaVzoru::ListRect() const {
    RECT client;
    GetClientRect(&client);
    return RECT{margin, margin, client.right - margin, client.bottom - 2 * margin - buttonHeight};
}

int knihaVzoru::OnCreate(LPCREATESTRUCT cs) {
    // Returning -1 makes the creation of the window fail, so no controls are made on a frame that
    // is not there.
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    CFont* font = gSharedGdi ? &gSharedGdi->screenFonts[2] : nullptr;
    // LBS_SORT orders the lines by name, so a line's number says nothing about the record's
    // position in the store. FillList therefore ties the record's key to the line.
    list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, ListRect(), this, 1);
    if (font)
        list.SetFont(font);
    // Enter in the list reaches this window as its key already; were it a choice as well, one
    // Enter would ask to open the form twice. A double click stays the list's choice.
    list.enterChooses = 0;
    struct Button {
        QuorvelCButton* button;
        const char* caption;
        UINT id;
    } const buttons[] = {{&saveButton, "Vložit (F2)", ID_SAVE},
                         {&searchButton, kSearchCaption, ID_SEARCH},
                         {&deleteButton, "Smazat(Del)", ID_DELETE},
                         {&openButton, "Otevřít (F9)", ID_OPEN},
                         {&closeButton, "Zavřít (Esc)", ID_CLOSE}};
    // The button row starts one margin below the list and so ends one margin above the bottom of
    // the client area.
    const int top = ListRect().bottom + margin;
    int left = margin;
    for (const Button& b : buttons) {
        b.button->Create(b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                         RECT{left, top, left + buttonWidth, top + buttonHeight}, this, b.id);
        if (font)
            b.button->SetFont(font);
        left += buttonWidth + buttonGap;
    }
    toolTip.Create(this);
    toolTip.SetDelayTime(TTDT_AUTOMATIC, 1000);
    AddControlToolTip("Pro zobrazení všech položek použijte klávesy Shift+F3.", &searchButton, &toolTip);
    AddControlToolTip("Vloží formulář faktury do pracovního zásobníku.", &saveButton, &toolTip);
    // Needs the list to exist and the store to be loaded already; the selection is set afterwards
    // because filling resets the list.
    FillList(false);
    list.SetCurSel(0);
    return 0;
}

// Returns false without the shared brushes, which tells a caller such as OnPaint not to use the
// other brushes either.
bool FillSharedBackground(CDC& dc, CWnd& window) {
    if (!gSharedGdi)
        return false;
    RECT client;
    window.GetClientRect(&client);
    dc.FillRect(&client, &gSharedGdi->brushes[0]);
    return true;
}

void knihaVzoru::OnPaint() {
    // Constructed before the early return, so the area counts as painted even when nothing is
    // drawn; otherwise Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!FillSharedBackground(dc, *this))
        return;
    RECT panel = ListRect();
    // The panel reaches 5 pixels beyond the list and the frame line lies 2 inside it. With the
    // list's left edge at 20, the panel starts at 15 and the frame at 17.
    panel.left -= 5, panel.top -= 5, panel.right += 5, panel.bottom += 5;
    dc.FillRect(&panel, &gSharedGdi->brushes[1]);
    const RECT frame{panel.left + 2, panel.top + 2, panel.right - 2, panel.bottom - 2};
    dc.FrameRect(&frame, &gSharedGdi->brushes[2]);
}

// Rebuilds the list from the store in view order, with every form or just those flagged as found.
// The selection is lost, so callers set it again. Without a store the list ends up empty.
void knihaVzoru::FillList(bool foundOnly) {
    // Redrawing is off while lines are added, so the list does not flicker; it must be switched on
    // again before Invalidate.
    list.SetRedraw(FALSE);
    list.ResetContent();
    if (QuorvelDw* forms = Forms())
        for (int p = 0; p < forms->recordCount; ++p) {
            const QuorvelDwRecord& record = *forms->viewOrder[p];
            if (foundOnly && !(record.flags & DW_REC_FOUND))
                continue;
            const int line = list.AddString(forms->GetRecordTexts(p)[SAVED_FORM_NAME_COLUMN]);
            // AddString returns the line where sorting put the text, and the key has to go to that
            // line, not to position p.
            list.SetItemData(line, static_cast<DWORD_PTR>(record.index));
        }
    list.SetRedraw(TRUE);
    list.Invalidate();
    list.SetFocus();
}

// Gives the record key stored by FillList, or -1 when no line is selected.
int knihaVzoru::SelectedKey() const {
    const int line = list.GetCurSel();
    return line < 0 ? -1 : static_cast<int>(list.GetItemData(line));
}

BOOL knihaVzoru::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case ID_SAVE:
        AskSaveCurrentForm();
        return TRUE;
    case ID_SEARCH:
        OnSearch();
        return TRUE;
    case ID_DELETE:
        DeleteSelectedForm();
        return TRUE;
    case ID_OPEN:
        OpenSelectedForm();
        return TRUE;
    case ID_CLOSE:
        Close();
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

void knihaVzoru::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    switch (key) {
    case VK_RETURN:
    case VK_F9:
        OpenSelectedForm();
        return;
    case VK_DELETE:
        DeleteSelectedForm();
        return;
    case VK_ESCAPE:
        Close();
        return;
    case VK_F2:
        AskSaveCurrentForm();
        return;
    // F3 alone toggles like the button, while Shift+F3 acts just when found forms are shown, so it
    // never opens the search box. A negative GetKeyState means the key is down.
    case VK_F3:
        // Shift+F3 shows every form, as the button's tip says.
        if (GetKeyState(VK_SHIFT) < 0) {
            if (showingFound)
                OnSearch();
        } else {
            OnSearch();
        }
        return;
    case VK_DOWN:
        list.SetFocus();
        // Passes the key on to the list, so the arrow moves the selection even when it reached
        // this window instead.
        list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        return;
    default:
        CFrameWnd::OnKeyDown(key, repCnt, flags);
    }
}

// Receives the list's double click and the codes given to the two text boxes when they were
// created, which start the second step of saving and searching.
void knihaVzoru::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    case QN_LIST_CHOOSE:
        OpenSelectedForm();
        return;
    case EV_FORM_NAME_ENTERED:
        SaveCurrentForm();
        return;
    case EV_FORM_SEARCH_ENTERED:
        SearchForms();
        return;
    default:
        CFrameWnd::OnUniChar(code, repCnt, flags);
    }
}

void knihaVzoru::OnSetFocus(CWnd* oldWnd) {
    CFrameWnd::OnSetFocus(oldWnd);
    // The focus can arrive before OnCreate has made the list, hence the window test.
    if (::IsWindow(list.m_hWnd))
        list.SetFocus();
}

// First step of saving: asks, then opens the name box and returns. Nothing is stored until
// SaveCurrentForm gets the box's code.
void knihaVzoru::AskSaveCurrentForm() {
    if (MessageBox(m_hWnd, "Převzít aktuální formulář faktury do knihy vzorů ?", "Uložení vzoru", MB_YESNO) !=
        IDYES)
        return;
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    const InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    CString caption, customer;
    if (CWnd* main = MainWnd())
        main->GetWindowText(caption);
    if (QuorvelDw* adresy = app->tables.gStoreAdresy) {
        const int position = adresy->FindPosition(gCurrentCustomerIndex);
        // A customer that is not in the address store leaves the name empty, and the suggestion is
        // still offered.
        if (position >= 0)
            customer = adresy->GetRecordTexts(position)[0];
    }
    nameBox = OpenTextBox(new QuorvelInputBox("Název vzoru faktury", "Název nového vzoru faktury:", this,
                                              EV_FORM_NAME_ENTERED, false, CString(), RECT{50, 150, 650, 340},
                                              25, 30, 565, 58),
                          SuggestedFormName(caption, invoice.number, invoice.issueDate, customer));
}

void knihaVzoru::SaveCurrentForm() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* forms = Forms();
    // Once nameBox is cleared below, a repeated code from the box ends here and does not save
    // twice.
    if (!app || !forms || !nameBox || !::IsWindow(nameBox->m_hWnd))
        return;
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    // The name is read before the box gets its code back, and the pointer is dropped right after,
    // so nothing here touches the box later.
    invoice.formName = MakeStoredText(nameBox->GetResultText());
    nameBox->PostMessage(WM_UNICHAR, EV_FORM_NAME_ENTERED, 0);
    nameBox = nullptr;
    CWaitCursor wait;
    // Column 2 of the station's address record holds the recipient; OpenSelectedForm writes the
    // same column when a form is opened.
    const int recipient = invoicecore::CellInt(app->tables.gStoreObdobi, STATION_RECORD_ADDRESSES, 2);
    SaveFormToBook(*forms, invoice, gCurrentCustomerIndex, recipient);
    FillList(false);
    list.SetCurSel(0);
}

void knihaVzoru::OpenSelectedForm() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* forms = Forms();
    if (!app || !forms || forms->recordCount < 1 || list.GetCount() < 1)
        return;
    if (MessageBox(m_hWnd,
                   "Otevřít tento uložený formulář ?\nPOZOR ! Data v hlavním formuláři budou přepsána !",
                   "Použití vzoru", MB_YESNO) != IDYES)
        return;
    // Must come before ReadSavedForm, which is handed the current invoice to fill. A refusal
    // leaves both the invoice and the book window as they are.
    if (CHlavniOkno* main = MainWindow(); main && !main->SettleBeforeLeavingInvoice())
        return;
    const OpenedForm opened = ReadSavedForm(*forms, SelectedKey(), app->data.gCurrentInvoice);
    if (opened.opened) {
        gCurrentCustomerIndex = opened.customerIndex;
        // The record number counts from zero, so the store needs more records than that number
        // before its cells can be set.
        if (QuorvelDw* station = app->tables.gStoreObdobi;
            station && station->recordCount > STATION_RECORD_ADDRESSES) {
            CString customer, recipient;
            customer.Format("%d", opened.customerIndex);
            recipient.Format("%d", opened.recipientIndex);
            invoicecore::SetStationCells(*station, STATION_RECORD_ADDRESSES, {customer, recipient}, {1, 2});
            station->Save();
        }
        if (QuorvelDw* currencies = app->tables.gStoreSeznamMen) {
            const int position = currencies->FindInColumn(app->data.gCurrentInvoice.currency.text, 0);
            // A currency that is not in the list leaves the current position unchanged.
            if (position >= 0)
                currencies->currentPosition = position;
        }
        if (CHlavniOkno* main = MainWindow()) {
            // The window is refreshed last, when the invoice, customer, station and currency
            // already belong to the opened form.
            main->ShowInvoiceRecord();
            main->ColourItemRows();
            main->ApplyLabelBackgrounds();
        }
    }
    Close();
}

void knihaVzoru::DeleteSelectedForm() {
    QuorvelDw* forms = Forms();
    if (!forms || forms->recordCount < 1 || list.GetCurSel() < 0)
        return;
    CString name;
    list.GetText(list.GetCurSel(), name);
    // The second question appears just after a Yes to the first; any other answer to either keeps
    // the form.
    if (MessageBox(m_hWnd, " Vyjmout vzor " + name + " z knihy vzorů ?", kDeleteCaption,
                   MB_YESNO | MB_ICONQUESTION) != IDYES ||
        MessageBox(m_hWnd, " Opravdu smazat vzor " + name + " z knihy vzorů ?", kDeleteCaption,
                   MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // The key is taken while the line is still selected, because FillList clears the list.
    DeleteSavedForm(*forms, SelectedKey());
    FillList(false);
    list.SetCurSel(0);
}

// Works as a toggle: with found forms shown it returns to the whole list, otherwise it opens the
// search box with the last text, and SearchForms does the rest.
void knihaVzoru::OnSearch() {
    if (showingFound) {
        showingFound = false;
        FillList(false);
        searchButton.SetWindowText(kSearchCaption);
        list.SetCurSel(0);
        return;
    }
    searchBox = OpenTextBox(new QuorvelInputBox("Hledání v názvech vzorů faktur ", "Zadejte hledaný text",
                                                this, EV_FORM_SEARCH_ENTERED, false, CString(),
                                                RECT{150, 250, 550, 450}, 50, 30, 350, 60),
                            lastSearchText);
}

void knihaVzoru::SearchForms() {
    QuorvelDw* forms = Forms();
    if (!forms || !searchBox || !::IsWindow(searchBox->m_hWnd))
        return;
    lastSearchText = searchBox->GetResultText();
    searchBox->PostMessage(WM_UNICHAR, EV_FORM_SEARCH_ENTERED, 0);
    searchBox = nullptr;
    // The search runs first because FillList(true) picks records by their found flag. Without a
    // hit the list keeps its lines and showingFound its value.
    if (forms->SearchText(lastSearchText) > 0) {
        showingFound = true;
        FillList(true);
        searchButton.SetWindowText(kShowAllCaption);
    } else {
        CString text;
        text.Format("Hledaný řetězec: %s nebyl nalezen", lastSearchText.GetString());
        MessageBox(m_hWnd, text, "Výsledek hledání", MB_OK);
    }
    list.SetFocus();
    list.SetCurSel(0);
}

void knihaVzoru::Close() {
    DestroyWindow();
}

void knihaVzoru::OnDestroy() {
    // Runs for every way the window is destroyed, not just Close, so the main window does not stay
    // in its modal state.
    EndModalOfMainWindow();
    CFrameWnd::OnDestroy();
}

void CHlavniOkno::OnWorkingForms() {
    CFakturaAplikace* app = TheApp();
    // A negative result of the reload means no book is opened. The reload has to come first, as
    // the constructor already reads the store.
    if (!app || !app->tables.gStoreVzoryFaktur || ReloadStoreVzoryFaktur(app->tables) < 0)
        return;
    auto* book = new knihaVzoru();
    book->ShowWindow(SW_SHOW);
    book->UpdateWindow();
    book->owner = this;
    book->SetOwner(this);
    book->CenterWindow();
    BeginModalState();
}

} // namespace QuorvelUniDLL
