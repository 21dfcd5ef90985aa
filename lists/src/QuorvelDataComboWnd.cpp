/*
 * Shows the visible records of a store as a sorted pick list with buttons to edit, use or cancel.
 * The constructors end in Construct, which creates the window, puts an owner frame into modal
 * state, swaps the store for a private copy where OpenPrivateStore makes one, and fills the list.
 * A choice is left in the store's currentPosition and announced to the owner by a posted
 * eventCode. The destructor undoes the modal state and frees what Construct took.
 */
#include "lists/QuorvelDataComboWnd.h"

#include <vector>

#include "plat/collate.h"
#include "ui/GdiAccess.h"
#include "ui/PageListRules.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

namespace {
constexpr int LIST_ID = 358;
constexpr int STORNO_ID = 359;
constexpr int EDIT_ID = 360;
constexpr int USE_ID = 361;
} // namespace

QuorvelDataComboWnd::QuorvelDataComboWnd(CString caption, CWnd* ownerIn, int code, QuorvelDw* storeIn,
                                         bool barcode, int column, RECT rect, int left, int top, int right,
                                         int bottom)
    : eventCode(code), owner(ownerIn), store(storeIn), barcodeSwitch(barcode ? 1 : 0), barcodeColumn(column),
      windowRect(rect), listRect{left, top, right, bottom} {
    // A tab stop of -1 is negative, so Construct leaves the list's default stops alone.
    Construct(caption, -1);
}

QuorvelDataComboWnd::QuorvelDataComboWnd(CString caption, int first, int second, int tabStop, CWnd* ownerIn,
                                         int code, QuorvelDw* storeIn, bool barcode, int column, RECT rect,
                                         int left, int top, int right, int bottom)
    : eventCode(code), owner(ownerIn), store(storeIn), barcodeSwitch(barcode ? 1 : 0), barcodeColumn(column),
      windowRect(rect), listRect{left, top, right, bottom}, firstColumn(first), secondColumn(second) {
    Construct(caption, tabStop);
}

// Create runs OnCreate before it returns, so the list and the buttons exist by the time the tab
// stops, the store and the lines are set below.
void QuorvelDataComboWnd::Construct(CString caption, int tabStop) {
    if (barcodeSwitch)
        savedLayout = GetKeyboardLayout(0);
    if (!Create(nullptr, caption, WS_CAPTION | WS_DLGFRAME | WS_SYSMENU, windowRect, owner))
        return;
    if (owner && ::IsWindow(owner->m_hWnd)) {
        SetIcon(owner->GetIcon(FALSE), FALSE);
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner))
            frame->BeginModalState();
    }
    if (tabStop >= 0)
        list.SetTabStops(tabStop);
    tableSource = new QuorvelTableSource(this, store);
    // From here on store may be a copy that lives and dies with this window. The list was given
    // the caller's pointer in OnCreate, so it has to be handed the new one before it is filled.
    store = OpenPrivateStore(*tableSource);
    list.store = store;
    FillList();
}

QuorvelDataComboWnd::~QuorvelDataComboWnd() {
    // Only a positive closeCode is sent; zero or less means the owner gets no such message.
    if (closeCode > 0 && owner && ::IsWindow(owner->m_hWnd))
        PostNotifyCode(owner->m_hWnd, closeCode);
    delete gdi;
    CloseStoreWindow(owner, tableSource, store);
}

// Runs at the end of OnCreate, when the controls exist but the list has no lines yet.
void QuorvelDataComboWnd::AfterCreate() {}

int QuorvelDataComboWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    gdi = new QuorvelGDI();
    const RECT& r = listRect;
    list.CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", "",
                  WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_USETABSTOPS, r,
                  this, LIST_ID);
    list.store = store;
    if (barcodeSwitch) {
        list.barcodeMode = 1;
        list.barcodeColumn = barcodeColumn;
        list.savedLayout = GetKeyboardLayout(0);
        list.SetFocus();
    }
    // The three buttons share the list's width, and the key hints need more than 100 px each. A
    // list 330 px wide gives t = 110 and the long captions; at 300 px t is 100 and the short ones
    // are used.
    const int t = (r.right - r.left) / 3;
    const bool wide = t > 100;
    editButton.Create(wide ? "Editace (F7)" : "Editace", WS_CHILD | WS_VISIBLE,
                      RECT{r.left, r.bottom, r.left + t, r.bottom + 25}, this, EDIT_ID);
    useButton.Create(wide ? "Použít (Enter)" : "Použít", WS_CHILD | WS_VISIBLE,
                     RECT{r.left + t, r.bottom, r.left + 2 * t, r.bottom + 25}, this, USE_ID);
    stornoButton.Create(wide ? "Storno (Esc)" : "Storno", WS_CHILD | WS_VISIBLE,
                        RECT{r.left + 2 * t, r.bottom, r.left + 3 * t, r.bottom + 25}, this, STORNO_ID);
    list.SetFont(GdiScreenFont(gdi, 2));
    editButton.SetFont(GdiScreenFont(gdi, 2));
    stornoButton.SetFont(GdiScreenFont(gdi, 2));
    toolTip.Create(this);
    AddControlToolTip("Vyberte položku ze seznamu a stiskněte klávesu Enter", &list, &toolTip);
    AddControlToolTip("Otevře formulář pro přidání, úpravu a odstraňování záznamů", &editButton, &toolTip);
    AfterCreate();
    return 0;
}

void QuorvelDataComboWnd::OnStoreReread() {
    if (::IsWindow(m_hWnd))
        FillList();
}

void QuorvelDataComboWnd::FillList() {
    list.SetRedraw(FALSE);
    list.ResetContent();
    if (store && store->recordCount >= 1) {
        std::vector<CString> lines;
        std::vector<QuorvelDwRecord*> records;
        const int count = static_cast<int>(store->viewOrder.size());
        for (int p = 0; p < count; ++p) {
            QuorvelDwRecord* record = store->viewOrder[p];
            // Hidden records get no line, so a line's index says nothing about the record's
            // position in viewOrder.
            if (!(record->flags & DW_REC_SHOWN))
                continue;
            lines.push_back(PickListLine(*store, p, firstColumn, secondColumn, separator));
            records.push_back(record);
        }
        // The lines in the sorted list's own order (Czech, case ignored, equal lines as added),
        // sorted once and appended, instead of a search of the list for every line.
        std::vector<const char*> texts;
        texts.reserve(lines.size());
        for (const CString& line : lines)
            texts.push_back(line);
        for (size_t k : plat::CollationOrderCp1250(texts)) {
            // InsertString puts the line exactly where it is told even in an LBS_SORT list, so the
            // order worked out above stands.
            const int line = list.InsertString(list.GetCount(), lines[k]);
            // The record pointer is the only tie from a line back to its record, and Choose relies
            // on it. It points into the store, so the list has to be refilled when the records are
            // reread.
            list.SetItemDataPtr(line, records[k]);
        }
    }
    list.SetRedraw(TRUE);
    list.SetFocus();
    list.SetCurSel(0);
}

// Returns the count given by PageListFilterByColumn, or 0 without touching the list when the store
// is missing or empty.
int QuorvelDataComboWnd::FilterByColumnValue(CString text, int column) {
    if (!store || store->recordCount < 1)
        return 0;
    // searchActive is the store's search flag, which the export reads: it stays 0.
    store->searchActive = 0;
    const int shown = PageListFilterByColumn(*store, text, column);
    FillList();
    return shown;
}

// Ignores case and compares only the part of each line before the separator. The first pass
// accepts a match at the start, the second one further in: for "no" the line "Nový" wins over
// "Brno", although "Brno" comes earlier in the list. An empty text selects nothing.
bool QuorvelDataComboWnd::SelectLineWith(CString text) {
    text.Trim();
    text.MakeUpper();
    if (text.IsEmpty() || !::IsWindow(list.m_hWnd))
        return false;
    const int count = list.GetCount();
    for (const bool atStart : {true, false}) {
        for (int i = 0; i < count; ++i) {
            CString line;
            list.GetText(i, line);
            const int end = line.Find(separator);
            CString first = end >= 0 ? line.Left(end) : line;
            first.MakeUpper();
            const int at = first.Find(text);
            if (atStart ? at == 0 : at > 0) {
                list.SetCurSel(i);
                return true;
            }
        }
    }
    return false;
}

// Splits the button row between the other two buttons and shrinks the edit button to nothing. Its
// rectangle is read first, because it supplies the left edge and the height for both.
void QuorvelDataComboWnd::HideEditButton() {
    RECT l, e;
    list.GetWindowRect(&l);
    ScreenToClient(&l);
    editButton.GetWindowRect(&e);
    ScreenToClient(&e);
    const int half = (l.right - l.left) / 2;
    useButton.MoveWindow(e.left, e.top, half, e.bottom - e.top);
    stornoButton.MoveWindow(e.left + half, e.top, half, e.bottom - e.top);
    editButton.MoveWindow(0, 0, 0, 0);
}

void QuorvelDataComboWnd::OnPaint() {
    CPaintDC dc(this);
    GetWindowRect(&windowRect);
    const int w = windowRect.right - windowRect.left;
    const int h = windowRect.bottom - windowRect.top;
    CBrush* old = PaintHatchedPanel(dc, gdi, RECT{10, 10, w - 20, h - 50});
    if (old)
        dc.SelectObject(old);
}

// Asks the owner to return to the keyboard layout found at construction. It does nothing outside
// barcode mode, nor after Choose has cleared barcodeSwitch.
void QuorvelDataComboWnd::RestoreLayout() {
    if (barcodeSwitch && savedLayout && owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_INPUTLANGCHANGEREQUEST, 1, reinterpret_cast<LPARAM>(savedLayout));
}

void QuorvelDataComboWnd::OnKeyDown(UINT key, UINT, UINT) {
    if (key == VK_ESCAPE) {
        RestoreLayout();
        DestroyWindow();
    } else if (key == VK_F7 && owner && ::IsWindow(owner->m_hWnd)) {
        PostNotifyCode(owner->m_hWnd, editCode);
    }
}

BOOL QuorvelDataComboWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case STORNO_ID:
        RestoreLayout();
        DestroyWindow();
        return TRUE;
    case EDIT_ID:
        if (owner && ::IsWindow(owner->m_hWnd))
            PostNotifyCode(owner->m_hWnd, editCode);
        return TRUE;
    case USE_ID:
        // The list chooses on the Enter character, as when Enter is typed into it.
        list.PostMessage(WM_CHAR, 13, 0);
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

// Codes sent with PostNotifyCode arrive here, including the one Choose posts to its own window.
void QuorvelDataComboWnd::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    if (code == QN_LIST_CHOOSE) {
        Choose();
    } else if (code == QN_LIST_REFILL) {
        list.ResetContent();
        FillList();
        // A refill also releases this window if it was held in modal state.
        if (InModalState())
            EndModalState();
    } else {
        CFrameWnd::OnUniChar(code, repCnt, flags);
    }
}

void QuorvelDataComboWnd::Choose() {
    if (!store || store->recordCount < 1)
        return;
    // In barcode mode the choice takes two rounds. The first posts the layout request and then the
    // choose code again, so the layout message is handled before the choice is made. Clearing
    // barcodeSwitch lets the second round pass this block; otherwise it would repeat forever.
    if (barcodeSwitch && savedLayout) {
        PostMessage(WM_INPUTLANGCHANGEREQUEST, 1, reinterpret_cast<LPARAM>(savedLayout));
        barcodeSwitch = 0;
        PostNotifyCode(m_hWnd, QN_LIST_CHOOSE);
        return;
    }
    const int selected = list.GetCurSel();
    const auto* record =
        selected >= 0 ? static_cast<const QuorvelDwRecord*>(list.GetItemDataPtr(selected)) : nullptr;
    // No selected line, or a record no longer found in the view, ends as -2. The owner is notified
    // even then, so currentPosition has to be set before the code is posted.
    const int position = record ? store->FindPosition(record->index) : -2;
    store->currentPosition = position < 0 ? -2 : position;
    if (owner && ::IsWindow(owner->m_hWnd))
        PostNotifyCode(owner->m_hWnd, eventCode);
    // A private copy is deleted together with the window, and the chosen position with it, so in
    // that case the window stays open after the choice.
    if (!tableSource || !tableSource->privateCopy)
        DestroyWindow();
}

void QuorvelDataComboWnd::OnSetFocus(CWnd* oldWnd) {
    CFrameWnd::OnSetFocus(oldWnd);
    // The frame passes the focus on, so that keys go to the list.
    if (::IsWindow(list.m_hWnd))
        list.SetFocus();
}

void QuorvelDataComboWnd::OnDestroy() {
    // Posted on every destruction, whether or not a line was chosen and independently of
    // closeCode.
    if (owner && ::IsWindow(owner->m_hWnd))
        PostNotifyCode(owner->m_hWnd, QN_PICK_LIST_CLOSED);
    CFrameWnd::OnDestroy();
}

} // namespace QuorvelUniDLL
