// The invoice titles window and the caption update of the main window.
#include "invoice/datNameZodedev.h"

#include <memory>

#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTableLoad.h"
#include "app/GlobalTables.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/knihaVzoru.h"
#include "plat/kbd.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// The station record of the current title and its cell.
constexpr int STATION_RECORD_TITLE = 11;

// The order is that of the title fields; OnPaint draws label k beside field k.
const char* const kTitleLabels[INVOICE_TITLE_COUNT] = {"Název A", "Název B", "Název C", "Název D", "Název E",
                                                       "Název F", "Název G", "Název H", "Název I", "Název J"};
constexpr int kLabelWidth = 70;
constexpr int kCheckWidth = 20;
constexpr int kCloseWidth = 85;
constexpr int kCloseHeight = 25;

// Points into the application's shared data, so a change made through it is seen by
// CurrentInvoiceTitle at once. Null when there is no application object.
InvoiceTitles* Titles() {
    CFakturaAplikace* app = TheApp();
    return app ? &app->data.gInvoiceTitles : nullptr;
}

} // namespace

// The first title flagged "1" wins; with none flagged, or no application, the text is empty.
CString CurrentInvoiceTitle() {
    if (const InvoiceTitles* titles = Titles())
        for (const InvoiceTitle& t : *titles)
            if (t.flag == "1")
                return t.title;
    return CString();
}

void UpdateMainCaption() {
    CWnd* main = AfxGetMainWnd();
    // The main window may already be gone, for example while the program is closing.
    if (!main || !::IsWindow(main->m_hWnd))
        return;
    CString caption;
    main->GetWindowText(caption);
    // The new caption is built from the present one, so the title is applied to whatever the
    // window shows now.
    main->SetWindowText(CaptionWithTitle(caption, CurrentInvoiceTitle()));
}

// The key goes to the field with the focus, not to the window, so Escape is passed on. It is
// posted, not sent: the window then closes after this handler has finished with the field.
void datNameZodedevLabel::OnKeyDown(UINT ch, UINT repCnt, UINT flags) {
    if (ch == VK_ESCAPE)
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    QuorvelCLabelV1::OnKeyDown(ch, repCnt, flags);
}

void datNameZodedevLabel::OnKillFocus(CWnd* newWnd) {
    // Posted so that the titles are stored after the change of focus is over; the event code
    // travels as the character of WM_UNICHAR.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_UNICHAR, EV_TITLE_FIELD_LEFT, 0);
    QuorvelCLabelV1::OnKillFocus(newWnd);
}

void datNameZodedevLabel::OnSetFocus(CWnd* oldWnd) {
    QuorvelCLabelV1::OnSetFocus(oldWnd);
}

datNameZodedev::datNameZodedev() {
    CFakturaAplikace* app = TheApp();
    const CString caption = app ? app->data.productData.gProgramCaption + " " +
                                      app->data.productData.gProgramVersionText + " -  správa názvů faktury"
                                : CString(" -  správa názvů faktury");
    // Create runs OnCreate before it returns, so the fields are built and filled while the owner
    // set by OpenInvoiceTitles is not there yet.
    Create(nullptr, caption, WS_BORDER | WS_CAPTION | WS_SYSMENU, RECT{100, 50, 730, 445}, AfxGetMainWnd());
    CenterWindow(AfxGetMainWnd());
    if (app && app->gAppIcon)
        SetIcon(app->gAppIcon, TRUE);
}

int datNameZodedev::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    font_.CreatePointFont(100, "Arial CE");
    RECT client;
    GetClientRect(&client);
    const int fieldLeft = margin + kLabelWidth;
    // Leaves room to the right of the fields for a gap, the check box and two margins.
    const int fieldRight = client.right - 2 * margin - kCheckWidth - gap;
    for (int k = 0; k < INVOICE_TITLE_COUNT; ++k) {
        datNameZodedevLabel& field = titleFields[k];
        // All fields share one chain, and each is told its place in it counted from 1.
        chain_[k] = &field;
        field.owner = this;
        field.position = k + 1;
        field.groupSize = INVOICE_TITLE_COUNT;
        field.group = chain_;
        const int top = margin + k * (rowHeight + gap);
        field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{fieldLeft, top, fieldRight, top + rowHeight},
                     this, static_cast<UINT>(11 + k));
        // The control number carries the row: OnCommand subtracts ID_FIRST_CHECK to get k back.
        checks[k].Create("", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                         RECT{fieldRight + gap, top, fieldRight + gap + kCheckWidth, top + rowHeight}, this,
                         ID_FIRST_CHECK + k);
    }
    const int closeTop = margin + INVOICE_TITLE_COUNT * (rowHeight + gap) + 3 * gap;
    closeButton.Create("Zavřít", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                       RECT{fieldRight - kCloseWidth, closeTop, fieldRight, closeTop + kCloseHeight}, this,
                       ID_CLOSE);
    frame.Create("Ovladání", WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME,
                 RECT{fieldRight - kCloseWidth - 2 * gap, closeTop - 4 * gap, fieldRight + 2 * gap,
                      closeTop + kCloseHeight + 2 * gap},
                 this, ID_FRAME);
    if (gSharedGdi)
        closeButton.SetFont(&gSharedGdi->screenFonts[2]);
    for (datNameZodedevLabel& field : titleFields)
        field.SetFont(&font_);
    titleFields[0].SetFocus();
    CFakturaAplikace* app = TheApp();
    // Titles are loaded anew only when the station store is there; otherwise the fields show what
    // the shared data already holds.
    if (app && app->tables.gStoreObdobi)
        LoadInvoiceTitles(app->tables, app->data.gInvoiceTitles);
    ShowChecks();
    if (const InvoiceTitles* titles = Titles())
        for (int k = 0; k < INVOICE_TITLE_COUNT; ++k) {
            titleFields[k].SetWindowText((*titles)[k].title);
            // Moves the focus from the first field to the current title.
            if ((*titles)[k].flag == "1")
                titleFields[k].SetFocus();
        }
    // Locks the main window while the titles are edited. OnDestroy ends this state, and the two
    // must stay paired or the main window remains disabled.
    if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        main->BeginModalState();
    return 0;
}

// Sets the boxes from the flags, which undoes the toggle an automatic check box makes by itself
// when clicked.
void datNameZodedev::ShowChecks() {
    const InvoiceTitles* titles = Titles();
    for (int k = 0; k < INVOICE_TITLE_COUNT; ++k)
        checks[k].SetCheck(titles && (*titles)[k].flag == "1" ? BST_CHECKED : BST_UNCHECKED);
}

void datNameZodedev::OnPaint() {
    CPaintDC dc(this);
    if (!FillSharedBackground(dc, *this))
        return;
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.SelectObject(&font_);
    for (int k = 0; k < INVOICE_TITLE_COUNT; ++k)
        dc.TextOut(margin, margin + k * (rowHeight + gap) + 3, kTitleLabels[k]);
    // The old font goes back before the device context ends, as a font must not stay selected in
    // it.
    dc.SelectObject(old);
}

BOOL datNameZodedev::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id >= ID_FIRST_CHECK && id < ID_FIRST_CHECK + INVOICE_TITLE_COUNT) {
        ChooseTitle(static_cast<int>(id - ID_FIRST_CHECK));
        return TRUE;
    }
    if (id == ID_CLOSE) {
        Close();
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void datNameZodedev::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_ESCAPE)
        Close();
    else
        CFrameWnd::OnKeyDown(key, repCnt, flags);
}

void datNameZodedev::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    if (code == EV_TITLE_FIELD_LEFT)
        StoreTitles();
    else
        CFrameWnd::OnUniChar(code, repCnt, flags);
}

// Row k of the title table must be title k, since the key is taken by position. Clicking the box
// that is already checked chooses the same title again, so one title stays current.
void datNameZodedev::ChooseTitle(int k) {
    CFakturaAplikace* app = TheApp();
    InvoiceTitles* titles = Titles();
    if (!app || !titles)
        return;
    std::unique_ptr<QuorvelDw> store(OpenStoreNameFakt(app->tables));
    if (!store || k >= store->recordCount) {
        // No such title in the table: the box does nothing.
        ShowChecks();
        return;
    }
    // The key is copied out before the store is released, as the record is reached through it.
    const int key = store->viewOrder[k]->index;
    store.reset();
    for (int i = 0; i < INVOICE_TITLE_COUNT; ++i)
        (*titles)[i].flag = i == k ? "1" : "0";
    ShowChecks();
    titleFields[k].SetFocus();
    if (QuorvelDw* station = app->tables.gStoreObdobi;
        station && station->recordCount > STATION_RECORD_TITLE) {
        CString text;
        text.Format("%d", key);
        // The station store is shared, so its current record is put back after the write to record
        // 11.
        const int current = station->currentPosition;
        station->currentPosition = STATION_RECORD_TITLE;
        station->SetCurrentRecordTexts({text}, {1});
        station->currentPosition = current;
        station->Save();
    }
    UpdateMainCaption();
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_UNICHAR, EV_INVOICE_TITLE_CHOSEN, 0);
}

// Runs after a field was left. It writes only when some text differs from the shared titles, and
// after a refusal it tries again once any field's text has changed.
void datNameZodedev::StoreTitles() {
    CFakturaAplikace* app = TheApp();
    InvoiceTitles* titles = Titles();
    if (!app || !titles)
        return;
    std::array<CString, INVOICE_TITLE_COUNT> texts;
    bool changed = false;
    for (int k = 0; k < INVOICE_TITLE_COUNT; ++k) {
        texts[k] = titleFields[k].GetText();
        changed = changed || texts[k] != (*titles)[k].title;
    }
    // The texts of a refused write are not tried again on every field leave (one box per refusal).
    if (!changed || (refusedWrite_ && texts == refusedTexts_))
        return;
    std::unique_ptr<QuorvelDw> store(OpenStoreNameFakt(app->tables));
    if (!store || !StoreInvoiceTitleTexts(*store, texts)) {
        // The titles keep their texts, the fields the typed ones.
        refusedWrite_ = true;
        refusedTexts_ = texts;
        return;
    }
    refusedWrite_ = false;
    // The shared titles follow only after the table took the texts, so the two do not part on a
    // refused write.
    for (int k = 0; k < INVOICE_TITLE_COUNT; ++k)
        (*titles)[k].title = texts[k];
}

void datNameZodedev::Close() {
    // MFC frame windows normally delete their object when destroyed, so the lines below use the
    // application and no members of this window.
    DestroyWindow();
    CFakturaAplikace* app = TheApp();
    if (CHlavniOkno* main = app ? app->gMainWindow : nullptr; main && ::IsWindow(main->m_hWnd))
        main->fields[0].SetFocus();
}

void datNameZodedev::OnDestroy() {
    // The main window is enabled before this one is gone, so that it can be activated and Close
    // can put the focus in its first field.
    EndModalOfMainWindow();
    UpdateMainCaption();
    CFrameWnd::OnDestroy();
}

void CHlavniOkno::OpenInvoiceTitles() {
    // Not deleted here, as a frame window frees itself when destroyed. The owner is set after
    // construction and gets the message ChooseTitle posts.
    auto* window = new datNameZodedev();
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    window->owner = this;
    window->SetOwner(this);
}

} // namespace QuorvelUniDLL
