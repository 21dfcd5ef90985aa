/*
 * Shows one page of the current invoice's items as rows of editable fields, each row with a check
 * box and a pick button, and writes the edits back. The number field ties a row to its item:
 * RowItem reads it whenever a row is stored or marked as found, so it must be right before the
 * other fields are used. Edits go through StorePageIntoInvoice into the invoice, its working file
 * and the owner's VAT recap. Picks start in PickForRow and end in PutRowTexts. Colours are set on
 * the field objects first and reach the screen in ApplyFieldColours.
 */
#include "invoice/PolozkyCFrameWnd.h"

#include <cstdlib>

#include "MainFormPlaces.h"
#include "StationCells.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "app/WorkingInvoiceFile.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/ItemEventCode.h"
#include "invoice/VatRecap.h"
#include "lists/QuorvelDataComboWnd.h"
#include "lists/QuorvelWndPageList.h"
#include "plat/ui.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// The values are offsets within a row: a field sits at (row - 1) * PAGE_ROW_FIELDS + offset in the
// flat array when rows count from 1. The order also matters to OnLookupKey, which tests the range
// F_NAME to F_UNIT.
enum RowField { F_NUMBER, F_NAME, F_PRICE, F_QUANTITY, F_UNIT, F_TOTAL, F_VAT };

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF FOUND_COLOUR = RGB(245, 197, 146);
constexpr UINT EV_VAT_LIST_EDIT = 5008;
constexpr int FIRST_ROW_TOP = 13;

struct BottomButton {
    UINT id;
    const char* caption;
};
// The array order is the order from left to right. OnCreate steps by 120 pixels from x = 10, so
// the sixth button spans 610 to 725 and still fits the window's width of 735.
const BottomButton kBottomButtons[6] = {
    {PAGES_OPERATIONS, "Operace (F4)"}, {PAGES_FIRST, "První strana"}, {PAGES_PREVIOUS, "Předchozí (PgUp)"},
    {PAGES_NEXT, "Další (PgDown)"},     {PAGES_LAST, "Posledni"},      {PAGES_CLOSE, "Zavřít (Esc)"}};

CFakturaAplikace* App() {
    return TheApp();
}

// Without an application object the answer is 1, so callers need no check of their own.
int VatPayer() {
    CFakturaAplikace* app = App();
    return app ? app->settings.gVatPayer : 1;
}

// PickForRow sets 2 when a pick starts and PutRowTexts sets 0 once the row is filled. A pick that
// is given up does not pass through that reset here.
void SetRowPickMode(int value) {
    if (CFakturaAplikace* app = App())
        app->data.gRowPickMode = value;
}

// Two decimals, so 12.5 becomes "12.50". StorePageIntoInvoice and RecomputeRowTotals read such
// texts back with atof.
CString Money(double value) {
    CString text;
    text.Format("%.2f", value);
    return text;
}

// The x of each field column, then of the check box and the row button.
int ColumnX(int column) {
    // Sums the widths of the columns to the left, starting at 5. Passing PAGE_ROW_FIELDS gives the
    // x just after the last field, which is where OnCreate puts the check box.
    int x = 5;
    for (int c = 0; c < column; ++c)
        x += gFormLayout.columnWidths[c];
    return x;
}

// The row counts from 0 here, unlike in most methods of the class. One pixel separates the rows:
// at a height of 20, row 2 starts at 13 + 2 * 21 = 55. Passing ITEM_PAGE_ROWS gives the y below
// the last row.
int RowTop(int row) {
    return FIRST_ROW_TOP + row * (gFormLayout.rowHeight + 1);
}

// Sets the colour a field holds; a focused field gets it back when it is left.
void SetColour(QuorvelCLabel& field, COLORREF colour) {
    if (::IsWindow(field.m_hWnd) && CWnd::GetFocus() == &field)
        field.savedBackground = colour;
    else
        field.backgroundColor = colour;
}

// The last number is inclusive: with 20 rows to a page, first = 21 gives "21 až 40".
CString PageCaption(int first) {
    CString caption;
    caption.Format("Fakturační položky %d až %d", first, first + ITEM_PAGE_ROWS - 1);
    return caption;
}

} // namespace

// Hooks to windows opened elsewhere, tested before each call. Without pickSourceForRow the owner's
// own PickSourceForRow is used; without openAdvancesRegister a pick in advances mode opens
// nothing.
ItemPagesOpeners gItemPagesOpeners;

// Create sends WM_CREATE before it returns, so OnCreate runs in the middle of this constructor.
// That is why pageEnd, mode and kindText are set in the initializer list: OnCreate reads the first
// row number out of pageEnd and puts kindText on the row buttons.
PolozkyCFrameWnd::PolozkyCFrameWnd(int firstRow, int modeIn, CString kind)
    : pageEnd(firstRow), mode(static_cast<BYTE>(modeIn)), kindText(kind) {
    CFakturaAplikace* app = App();
    const int height =
        app && app->data.gScreenWidth > 0 && app->data.gScreenWidth < FORM_WIDE_SCREEN ? 493 : 570;
    CWnd* parent = app ? static_cast<CWnd*>(app->gMainWindow) : nullptr;
    Create(nullptr, PageCaption(firstRow), WS_BORDER | WS_SYSMENU | WS_CAPTION, RECT{0, 0, 735, height},
           parent);
    // From here on pageEnd is the number just after the last shown row: first row 1 with 20 rows
    // gives 21. Page keeps the same meaning, and PagingFirstRow works from it. Moving this above
    // Create would shift the numbers OnCreate writes.
    pageEnd += ITEM_PAGE_ROWS;
    if (app)
        SetIcon(app->gAppIcon, TRUE);
    ArrangeButtonsForMode();
}

// Clears the pointers that others hold to this window, then hands activation back to the window
// the user came from. The owner's fields are touched only while its window still exists.
PolozkyCFrameWnd::~PolozkyCFrameWnd() {
    CFakturaAplikace* app = App();
    if (app && app->data.gToolWindowTable.advanceItems == this)
        app->data.gToolWindowTable.advanceItems = nullptr;
    if (!owner || !::IsWindow(owner->m_hWnd))
        return;
    owner->itemPagesOpen = 0;
    if (owner->itemPagesWindow == this)
        owner->itemPagesWindow = nullptr;
    // The focus returns to the advances menu if that is still open, otherwise to the owner.
    CWnd* back = owner;
    if (owner->advancesMenuOpen == 1 && owner->advancesMenuWindow &&
        ::IsWindow(owner->advancesMenuWindow->m_hWnd))
        back = owner->advancesMenuWindow;
    // The modal state has to end before the activation below, because a window disabled by it
    // cannot take the focus.
    if (auto* frame = dynamic_cast<CFrameWnd*>(back); frame && frame->InModalState())
        frame->EndModalState();
    back->SetActiveWindow();
    back->SetFocus();
}

// Sets up the field objects before their windows exist; OnCreate relies on readOnly being known by
// then. All fields share the one group_ array, which is complete only after the loop, and position
// counts from 1 while the array index counts from 0.
void PolozkyCFrameWnd::InitFieldSettings() {
    rowsPerPage = ITEM_PAGE_ROWS;
    reservedRows = 40;
    for (int i = 0; i < PAGE_FIELDS; ++i) {
        QuorvelCLabel& f = fields[i];
        group_[i] = &f;
        f.owner = this;
        f.group = group_;
        f.groupSize = PAGE_FIELDS;
        f.position = i + 1;
        f.rowLength = PAGE_ROW_FIELDS;
        f.kind = QLK_TEXT;
        // These switches make a field report to this window, where OnUniChar handles the notices
        // of a focused field and of leaving the last one.
        f.lastFieldSwitch = 1;
        f.focusNotice = 1;
        f.changeNotice = 0;
        switch (i % PAGE_ROW_FIELDS) {
        case F_NUMBER:
        case F_TOTAL:
            f.readOnly = 1;
            break;
        case F_PRICE:
        case F_QUANTITY:
            f.kind = QLK_AMOUNT;
            break;
        case F_VAT:
            f.kind = QLK_VAT_CODE;
            break;
        case F_NAME:
            f.maxLength = 255;
            break;
        case F_UNIT:
            f.maxLength = 4;
            break;
        }
    }
}

// Builds the controls row by row, then fills them. The order matters: the window colour and field
// settings come before the fields are created, and the page is filled only when number fields and
// check boxes all exist. Returning -1 makes the creation of the window fail.
int PolozkyCFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    windowColour_ = gSharedGdi ? gSharedGdi->colors[0] : GetSysColor(COLOR_BTNFACE);
    InitFieldSettings();
    const int first = pageEnd; // the first row number until creation ends
    for (int row = 0; row < ITEM_PAGE_ROWS; ++row) {
        const int top = RowTop(row);
        const int bottom = top + gFormLayout.rowHeight;
        for (int c = 0; c < PAGE_ROW_FIELDS; ++c) {
            QuorvelCLabel& f = fields[row * PAGE_ROW_FIELDS + c];
            DWORD style = WS_CHILD | WS_VISIBLE;
            if (c == F_NAME)
                style |= ES_AUTOHSCROLL;
            if (c == F_PRICE || c == F_QUANTITY || c == F_NUMBER || c == F_TOTAL)
                style |= ES_RIGHT;
            if (c != F_NUMBER && c != F_TOTAL)
                style |= WS_BORDER;
            else
                style |= ES_READONLY;
            const int x = ColumnX(c);
            f.Create(style, RECT{x, top, x + gFormLayout.columnWidths[c], bottom}, this,
                     static_cast<UINT>(1000 + row * PAGE_ROW_FIELDS + c));
            if (f.readOnly)
                f.SetReadOnly(TRUE);
            // A unit longer than the four letters typed (a pick, the invoice's own) shows smaller,
            // then cut with "…"; the field keeps it whole.
            if (c == F_UNIT)
                f.SetFitText(true);
            f.backgroundColor = c == F_NUMBER || c == F_TOTAL ? windowColour_ : WHITE;
            // Both colours start equal, so a field that is left before the first recolouring gets
            // its proper colour back.
            f.savedBackground = f.backgroundColor;
            if (gSharedGdi)
                f.SetFont(&gSharedGdi->screenFonts[2]);
        }
        CString number;
        // The trailing blank keeps the right-aligned digits off the edge. RowItem is not disturbed
        // by it, since atoi stops at the blank.
        number.Format("%d ", first + row);
        fields[row * PAGE_ROW_FIELDS + F_NUMBER].SetWindowText(number);
        const int boxX = ColumnX(PAGE_ROW_FIELDS) + 2;
        checkBoxes[row].Create("", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                               RECT{boxX, top + 3, boxX + 15, top + 18}, this, PAGES_FIRST_CHECK + row);
        rowButtons[row].Create(kindText, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                               RECT{boxX + 17, top, boxX + 37, bottom}, this, PAGES_FIRST_ROW_BUTTON + row);
        if (gSharedGdi)
            rowButtons[row].SetFont(&gSharedGdi->screenFonts[2]);
    }
    const int buttonTop = RowTop(ITEM_PAGE_ROWS) + 8;
    for (int i = 0; i < 6; ++i) {
        const int left = 10 + i * 120;
        bottomButtons[i].Create(kBottomButtons[i].caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                RECT{left, buttonTop, left + 115, buttonTop + 25}, this,
                                kBottomButtons[i].id);
        if (gSharedGdi) {
            bottomButtons[i].SetFont(&gSharedGdi->screenFonts[2]);
            bottomButtons[i].backgroundColor = gSharedGdi->colors[24];
        }
    }
    // FillPage takes an index from 0, while the shown numbers start at 1. It also sets the check
    // boxes, which ColourRowsBySelection then reads to choose the colours.
    FillPage(first - 1, ITEM_PAGE_ROWS);
    ColourRowsBySelection();
    ApplyFieldColours();
    FocusField(1, F_NAME);
    return 0;
}

// Paging and the operations menu belong to the items mode. In the other modes the buttons still
// exist but are shrunk to nothing, so Close is the one left to click; Page and the F4 handling
// test the mode again because keys can still reach them.
void PolozkyCFrameWnd::ArrangeButtonsForMode() {
    if (mode == ITEM_PAGES_ITEMS)
        return;
    for (QuorvelCButton& b : bottomButtons)
        if (b.GetDlgCtrlID() != PAGES_CLOSE)
            b.MoveWindow(0, 0, 0, 0);
}

// Draws the column titles above the first row, at the x positions ColumnX gives the fields, so
// both follow the same layout widths. The title of the name column also tells whether unit prices
// include VAT.
void PolozkyCFrameWnd::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    CBrush background;
    background.CreateSolidBrush(windowColour_);
    dc.FillRect(&client, &background);
    dc.SetBkColor(windowColour_);
    if (gSharedGdi)
        dc.SelectObject(&gSharedGdi->screenFonts[16]);
    const bool gross = CurrentInvoice().pricesIncludeVat == 1;
    const CString name = CString("Položka") + CString(' ', 68) +
                         (gross ? "( jednotkové ceny s DPH)" : "( jednotkové ceny bez DPH)");
    dc.TextOut(ColumnX(F_NAME) - 15 > 0 ? ColumnX(F_NAME) - 15 : 0, 1, name);
    dc.TextOut(ColumnX(F_PRICE), 1, "JednCena");
    dc.TextOut(ColumnX(F_QUANTITY), 1, "Množství");
    dc.TextOut(ColumnX(F_UNIT), 1, "MJ");
    dc.TextOut(ColumnX(F_TOTAL), 1, "CelkCena");
    dc.TextOut(ColumnX(F_VAT) - 8, 1, "DPH");
}

// Turns a row counted from 1 into an item index counted from 0, by reading the row's number field:
// "21 " gives 20. An empty or unreadable number becomes 0 in atoi and so -1 here, as does a number
// past the last item. Callers must test for -1 before using it as an index.
int PolozkyCFrameWnd::RowItem(int row) const {
    const int index = std::atoi(fields[(row - 1) * PAGE_ROW_FIELDS + F_NUMBER].GetText().GetString()) - 1;
    return index >= 0 && index < INVOICE_ITEM_COUNT ? index : -1;
}

// Returns 0 when the first row has no valid item, because RowItem then gives -1.
int PolozkyCFrameWnd::FirstShownRow() const {
    return RowItem(1) + 1;
}

void PolozkyCFrameWnd::FocusField(int row, int column) {
    QuorvelCLabel& f = fields[(row - 1) * PAGE_ROW_FIELDS + column];
    if (::IsWindow(f.m_hWnd))
        f.SetFocus();
}

// Copies items into the fields but leaves the number fields alone. The caller must have set those
// already, since ColourFoundItems at the end finds each row's item through them.
void PolozkyCFrameWnd::FillPage(int firstItemIndex, int rows) {
    const InvoiceFormRecord& invoice = CurrentInvoice();
    for (int row = 0; row < rows && row < ITEM_PAGE_ROWS; ++row) {
        const int index = firstItemIndex + row;
        // A row whose item would lie outside the invoice is left as it is; RowItem gives -1 for
        // such a number, so storing skips it too.
        if (index < 0 || index >= INVOICE_ITEM_COUNT)
            continue;
        const InvoiceItemRecord& item = invoice.items[index];
        QuorvelCLabel* f = &fields[row * PAGE_ROW_FIELDS];
        f[F_NAME].SetWindowText(item.name.text);
        f[F_PRICE].SetWindowText(Money(item.unitPrice));
        f[F_QUANTITY].SetWindowText(Money(item.quantity));
        f[F_TOTAL].SetWindowText(Money(item.total));
        f[F_UNIT].SetWindowText(item.unit.text);
        CString vat;
        // A code of 0 means no VAT letter and is shown as an empty field. StorePageIntoInvoice
        // turns the empty text back into 0.
        if (item.vatCode)
            vat.Format("%c", item.vatCode);
        f[F_VAT].SetWindowText(vat);
        checkBoxes[row].SetCheck(item.flags & ITEM_SELECTED ? BST_CHECKED : BST_UNCHECKED);
    }
    ColourFoundItems();
    ApplyFieldColours();
}

// Reads the rows back into the items their number fields name, then saves the working file and has
// the owner recompute the VAT recap. Since the target comes from the number fields, it must run
// before they are changed to another page; otherwise the old texts would land in the new page's
// items.
void PolozkyCFrameWnd::StorePageIntoInvoice(int rows) {
    InvoiceFormRecord& invoice = CurrentInvoice();
    for (int row = 1; row <= rows && row <= ITEM_PAGE_ROWS; ++row) {
        const int index = RowItem(row);
        if (index < 0)
            continue;
        const QuorvelCLabel* f = &fields[(row - 1) * PAGE_ROW_FIELDS];
        InvoiceItemRecord& item = invoice.items[index];
        item.name = MakeStoredText(f[F_NAME].GetText());
        item.unitPrice = std::atof(f[F_PRICE].GetText().GetString());
        item.quantity = std::atof(f[F_QUANTITY].GetText().GetString());
        item.unit = MakeStoredText(f[F_UNIT].GetText());
        // The total follows the row's price and quantity, not the shown (rounded) text.
        item.total = item.unitPrice * item.quantity;
        const CString vat = f[F_VAT].GetText();
        item.vatCode = vat.IsEmpty() ? 0 : vat[0];
        if (checkBoxes[row - 1].GetCheck() == BST_CHECKED)
            item.flags |= ITEM_SELECTED;
        else
            item.flags &= ~ITEM_SELECTED;
    }
    CFakturaAplikace* app = App();
    // Saved once after the loop, so the file receives the whole page. The recap follows because it
    // depends on the totals and selection just stored.
    SaveWorkingInvoiceFile(invoice, app ? app->data.gLocalDataFolder : CString(), m_hWnd);
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->ComputeVatRecap(invoice.pricesIncludeVat, invoice.vatRounding, invoice.totalRounding);
}

// Refreshes the shown totals straight from the price and quantity texts: "12.50" and "3.00" give
// "37.50". The invoice itself is not changed; that is left to StorePageIntoInvoice.
void PolozkyCFrameWnd::RecomputeRowTotals() {
    for (int row = 0; row < ITEM_PAGE_ROWS; ++row) {
        QuorvelCLabel* f = &fields[row * PAGE_ROW_FIELDS];
        const double price = std::atof(f[F_PRICE].GetText().GetString());
        const double quantity = std::atof(f[F_QUANTITY].GetText().GetString());
        f[F_TOTAL].SetWindowText(Money(price * quantity));
    }
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->ShowRowTotals();
}

// Number and total are left out, as they keep the window colour they got at creation.
void PolozkyCFrameWnd::SetRowColour(int row, COLORREF colour) {
    for (int c : {F_NAME, F_PRICE, F_QUANTITY, F_UNIT, F_VAT})
        SetColour(fields[(row - 1) * PAGE_ROW_FIELDS + c], colour);
}

// Checked rows become white, the others take the window colour. This also overwrites the colour of
// found names, so ColourFoundItems has to run afterwards; ApplyFieldColours does that itself.
void PolozkyCFrameWnd::ColourRowsBySelection() {
    for (int row = 1; row <= ITEM_PAGE_ROWS; ++row)
        SetRowColour(row, checkBoxes[row - 1].GetCheck() == BST_CHECKED ? WHITE : windowColour_);
}

// Only adds the mark and never removes it. A name whose ITEM_FOUND flag was cleared loses the
// colour when ColourRowsBySelection runs.
void PolozkyCFrameWnd::ColourFoundItems() {
    const InvoiceFormRecord& invoice = CurrentInvoice();
    for (int row = 1; row <= ITEM_PAGE_ROWS; ++row) {
        const int index = RowItem(row);
        if (index >= 0 && (invoice.items[index].flags & ITEM_FOUND))
            SetColour(fields[(row - 1) * PAGE_ROW_FIELDS + F_NAME], FOUND_COLOUR);
    }
}

// Sends the stored colours to the controls; until then a colour change is not visible. With wParam
// 0, EM_SETBKGNDCOLOR takes the colour from lParam.
void PolozkyCFrameWnd::ApplyFieldColours() {
    ColourFoundItems();
    for (QuorvelCLabel& f : fields)
        if (::IsWindow(f.m_hWnd))
            f.SendMessage(EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(f.backgroundColor));
}

// Shows the same page again from the invoice. Texts in the fields that were not stored before the
// call are replaced.
void PolozkyCFrameWnd::RefillShownPage() {
    const int first = FirstShownRow();
    if (first < 1)
        return;
    FillPage(first - 1, ITEM_PAGE_ROWS);
    ColourRowsBySelection();
    ColourFoundItems();
    ApplyFieldColours();
}

// Storing comes first, so that the item's ITEM_SELECTED flag and the VAT recap follow the new
// state of the box. The focus then goes to the quantity, the likely next entry.
void PolozkyCFrameWnd::OnRowCheck(int row) {
    StorePageIntoInvoice(ITEM_PAGE_ROWS);
    SetRowColour(row, checkBoxes[row - 1].GetCheck() == BST_CHECKED ? WHITE : windowColour_);
    ApplyFieldColours();
    FocusField(row, F_QUANTITY);
}

void PolozkyCFrameWnd::Page(PagingStep step) {
    if (mode != ITEM_PAGES_ITEMS)
        return;
    // The page shown is stored first, so that the edit of the focused field is kept.
    StorePageIntoInvoice(ITEM_PAGE_ROWS);
    // A result of 0 means there is no page in that direction. The shown page then stays, already
    // stored, and the user is told why.
    const int first = PagingFirstRow(step, pageEnd);
    if (first == 0) {
        ::MessageBox(m_hWnd, PagingRefusal(step), "", MB_OK);
        FocusField(1, F_NAME);
        return;
    }
    pageEnd = first + ITEM_PAGE_ROWS;
    // The new numbers go in before FillPage, because the colouring of found items inside it looks
    // the items up by them.
    for (int row = 0; row < ITEM_PAGE_ROWS; ++row) {
        CString number;
        number.Format("%d", first + row);
        fields[row * PAGE_ROW_FIELDS + F_NUMBER].SetWindowText(number);
    }
    SetWindowText(PageCaption(first));
    FillPage(first - 1, ITEM_PAGE_ROWS);
    ColourRowsBySelection();
    ApplyFieldColours();
    FocusField(1, F_NAME);
}

void PolozkyCFrameWnd::OnNextPage() {
    Page(PAGE_NEXT);
}
void PolozkyCFrameWnd::OnPreviousPage() {
    Page(PAGE_PREVIOUS);
}
void PolozkyCFrameWnd::OnFirstPage() {
    Page(PAGE_FIRST);
}
void PolozkyCFrameWnd::OnLastPage() {
    Page(PAGE_LAST);
}

// Stores the page while the fields still exist. A CFrameWnd by default deletes its object when its
// window is destroyed, so nothing may use the members after DestroyWindow.
void PolozkyCFrameWnd::Close() {
    StorePageIntoInvoice(ITEM_PAGE_ROWS);
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->ShowRowTotals();
    DestroyWindow();
}

// Closing from the caption goes the same way as the button and Esc, so the edits are stored here
// too.
void PolozkyCFrameWnd::OnClose() {
    Close();
}

// Remembers the row for the result that arrives later, then opens the source that fits the mode.
// The row is kept twice: TakeChosenDiscount and SettleAdvance use pickRow, while FillPickedRow
// uses the owner's pickTargetField.
void PolozkyCFrameWnd::PickForRow(int row) {
    pickRow = row;
    SetRowPickMode(2);
    // The position, from 1, of the row's first field: with seven fields to a row, row 1 gives 1
    // and row 2 gives 8. FillPickedRow reverses this.
    if (owner)
        owner->pickTargetField = PAGE_ROW_FIELDS * row - 6;
    switch (mode) {
    case ITEM_PAGES_ITEMS:
        // The item source (price list or stock) is opened by the main window's row pick.
        if (owner && ::IsWindow(owner->m_hWnd)) {
            if (gItemPagesOpeners.pickSourceForRow)
                gItemPagesOpeners.pickSourceForRow(*owner, this);
            else
                owner->PickSourceForRow(this);
        }
        break;
    case ITEM_PAGES_DISCOUNTS:
        OpenDiscountList();
        break;
    case ITEM_PAGES_ADVANCES:
        if (gItemPagesOpeners.openAdvancesRegister)
            gItemPagesOpeners.openAdvancesRegister(this);
        break;
    default:
        break;
    }
}

void PolozkyCFrameWnd::OnRowPickButton(int row) {
    PickForRow(row);
}

// Finds the focused field and chooses the list by its column. With seven fields to a row, index 10
// is column 3 of row 2, the quantity, and opens the item pick; index 13 is the VAT column of the
// same row and opens the rates. Number and total fields open nothing.
void PolozkyCFrameWnd::OnLookupKey() {
    const CWnd* focus = CWnd::GetFocus();
    for (int i = 0; i < PAGE_FIELDS; ++i) {
        if (&fields[i] != focus)
            continue;
        const int column = i % PAGE_ROW_FIELDS;
        if (column >= F_NAME && column <= F_UNIT)
            PickForRow(i / PAGE_ROW_FIELDS + 1);
        else if (column == F_VAT)
            PickVatRateForField(i);
        return;
    }
}

void PolozkyCFrameWnd::PickVatRateForField(int field) {
    CFakturaAplikace* app = App();
    if (!app || !app->tables.gStoreNazvySazebDph)
        return;
    auto* pick = new QuorvelDataComboWnd("Číselník sazeb DPH", 0, -1, -1, this, EV_PAGES_VAT_RATE_CHOSEN,
                                         app->tables.gStoreNazvySazebDph, false, -1, RECT{540, 100, 800, 430},
                                         20, 20, 230, 240);
    pick->editCode = EV_VAT_LIST_EDIT;
    pick->ShowWindow(SW_SHOW);
    // Kept because the list takes the focus away from the field. The choice comes back as
    // EV_PAGES_VAT_RATE_CHOSEN, and TakeChosenVatRate writes into this field.
    vatField = field;
}

void PolozkyCFrameWnd::TakeChosenVatRate() {
    CFakturaAplikace* app = App();
    if (!app || !app->tables.gStoreNazvySazebDph || vatField < 0 || vatField >= PAGE_FIELDS)
        return;
    fields[vatField].SetWindowText(
        VatLetterForChosenRate(*app->tables.gStoreNazvySazebDph, VatPayer(), m_hWnd));
}

// Reloads the discounts and opens their list; nothing opens if the reload returns a negative
// result. The choice comes back to OnUniChar as EV_DISCOUNT_CHOSEN. Column titles carry the
// invoice's currency, because a fixed discount is an amount in it.
void PolozkyCFrameWnd::OpenDiscountList() {
    CFakturaAplikace* app = App();
    if (!app || ReloadStoreCiselnikSlev(app->tables) < 0)
        return;
    const CString currency = CurrentInvoice().currency.text;
    auto* list = new QuorvelWndPageList(
        150, 250, 350, EV_DISCOUNT_CHOSEN, app->tables.gStoreCiselnikSlev, this,
        {"Název slevy", "Text", "Sleva %", "Sleva " + currency, "Sazba DPH", "Poznámka"},
        {QLK_TEXT, QLK_TEXT, QLK_AMOUNT, QLK_AMOUNT, QLK_VAT_CODE, QLK_TEXT}, {}, {45, 0, 0, 0, 0, 20},
        {0, 5, 4, 1, 2, 3}, {0, 0, 0, 0, 0, 0});
    list->ShowWindow(SW_SHOW);
    list->CenterWindow(this);
    list->SetDetailPanelFrame(20, 20, 450, 210);
    list->SetExportButtonMode(1);
    const int tabs[] = {300, 1000};
    list->list.SetTabStops(2, tabs);
    list->SetWindowText("Seznam slev");
    list->setSestava("Seznam slev", {"Název slevy", "Text", "Sleva %", "Sleva " + currency, "Sazba DPH"},
                     {1, 2, 3, 4, 5}, 10);
    list->SetSestavaOffsets({-10, 0, 8, -1, -1, -2});
    list->SetIcon(app->gAppIcon, TRUE);
    discountList = list;
    // The handle is kept beside the pointer so that TakeChosenDiscount can ask whether the list's
    // window still exists before it touches the object.
    discountListHandle_ = list->m_hWnd;
    BeginModalState();
}

// Common end of all picks. The unit is not written, so a caller that has one must set it
// beforehand. The box is checked before storing, because the store derives ITEM_SELECTED from it.
// The total field is not written either: the store computes the item's total, and after a discount
// or an advance the posted QN_FIELD_LEFT_LAST refreshes the shown one.
void PolozkyCFrameWnd::PutRowTexts(int row, const CString& name, const CString& price,
                                   const CString& quantity, const CString& vatLetter) {
    QuorvelCLabel* f = &fields[(row - 1) * PAGE_ROW_FIELDS];
    f[F_NAME].SetWindowText(name);
    f[F_PRICE].SetWindowText(price);
    f[F_QUANTITY].SetWindowText(quantity);
    f[F_VAT].SetWindowText(vatLetter);
    checkBoxes[row - 1].SetCheck(BST_CHECKED);
    StorePageIntoInvoice(ITEM_PAGE_ROWS);
    ColourRowsBySelection();
    ApplyFieldColours();
    SetRowPickMode(0);
}

// Turns the current discount into a row with a negative price and a quantity of 1, so an amount of
// 150 is entered as "-150.00". If both percentage and fixed amount are zero, the list stays open
// and the user is sent to its value field. Without a valid pickRow the first row is used.
void PolozkyCFrameWnd::TakeChosenDiscount() {
    CFakturaAplikace* app = App();
    QuorvelDw* discounts = app ? app->tables.gStoreCiselnikSlev : nullptr;
    if (!discounts || discounts->currentPosition < 0)
        return;
    const int position = discounts->currentPosition;
    const double percent = std::atof(invoicecore::CellText(discounts, position, 2).GetString());
    const double fixed = std::atof(invoicecore::CellText(discounts, position, 3).GetString());
    if (percent == 0 && fixed == 0) {
        ::MessageBox(m_hWnd,
                     "Zadejte do pole Sleva výši slevy v % nebo pevnou částku, o kterou má být prodejní cena "
                     "snížena.",
                     "", MB_OK);
        if (discountList && ::IsWindow(discountListHandle_) && discountList->valueFields &&
            discountList->rowCount > 2)
            discountList->valueFields[2].SetFocus();
        return;
    }
    const int row = pickRow >= 1 && pickRow <= ITEM_PAGE_ROWS ? pickRow : 1;
    const CString letter = invoicecore::CellText(discounts, position, 4);
    const double amount = DiscountAmount(CurrentInvoice(), letter.IsEmpty() ? 0 : letter[0], percent, fixed);
    PutRowTexts(row, invoicecore::CellText(discounts, position, 1), Money(-amount), "1.00", letter);
    if (discountList && ::IsWindow(discountListHandle_))
        discountList->OnButZavrit();
    discountList = nullptr;
    discountListHandle_ = nullptr;
    FocusField(row, F_NAME);
}

// Moves the chosen advance into a row as a negative price. Each check ends the method before the
// invoice is changed: the user's consent, an advance already on the form, its currency, a free row
// and its presence in the register.
void PolozkyCFrameWnd::SettleAdvance() {
    CFakturaAplikace* app = App();
    QuorvelDw* advances = app ? app->tables.gStoreEvidenceZaloh : nullptr;
    if (!advances || advances->currentPosition < 0)
        return;
    // The advance chosen, whatever the register does while the question is open.
    const int key = advances->GetCurrentIndex();
    CWnd* registerWindow = app->data.gToolWindowTable.advancesRegister;
    if (::MessageBox(m_hWnd, "Přesunout zálohu do faktury ?", "Vyúčtování přijaté zálohy", MB_YESNO) !=
        IDYES) {
        if (registerWindow && ::IsWindow(registerWindow->m_hWnd))
            registerWindow->SetFocus();
        return;
    }
    // The register keeps the advance until the invoice is booked, so the form takes it once.
    if (FormSettlesAdvance(CurrentInvoice(), key)) {
        ::MessageBox(m_hWnd, "Záloha již je ve faktuře.", "Vyúčtování přijaté zálohy", MB_OK);
        return;
    }
    // The question ran a message loop, so the position may have changed meanwhile; it is looked up
    // again from the key.
    const int position = advances->FindPosition(key);
    if (position < 0)
        return;
    // The amount is in the currency of the advance's invoice: deducted only from an invoice in it.
    const CString national = NationalCurrency(app->tables.gStoreParamFaktura);
    const CString refusal = AdvanceCurrencyRefusal(
        CurrencyOrNational(invoicecore::CellText(advances, position, ADVANCE_CURRENCY_CELL), national),
        CurrencyOrNational(CurrentInvoice().currency.text, national));
    if (!refusal.IsEmpty()) {
        ::MessageBox(m_hWnd, refusal, "Vyúčtování přijaté zálohy", MB_OK | MB_ICONEXCLAMATION);
        if (registerWindow && ::IsWindow(registerWindow->m_hWnd))
            registerWindow->SetFocus();
        return;
    }
    const int picked = pickRow >= 1 ? RowItem(pickRow) : RowItem(1);
    const int index = AdvanceTargetRow(CurrentInvoice(), picked, RowItem(1), ITEM_PAGE_ROWS);
    if (index < 0) {
        ::MessageBox(m_hWnd, "Pro zálohu není volný řádek.", "Vyúčtování přijaté zálohy", MB_OK);
        return;
    }
    // Converts the item index back to a row of the shown page: with the first row at index 20,
    // index 23 is row 4.
    const int row = index - RowItem(1) + 1;
    const CString text = AdvanceRowText(invoicecore::CellInt(advances, position, 0),
                                        invoicecore::CellInt(advances, position, 2),
                                        invoicecore::CellText(advances, position, 3));
    const double amount = std::atof(invoicecore::CellText(advances, position, 5).GetString());
    const int registered = AdvanceInRegister(*advances, key);
    // Only exactly 1 lets the advance through. For 0 the user is told it was already settled; any
    // other result ends here without a message.
    if (registered != 1) {
        if (registered == 0)
            ::MessageBox(m_hWnd, "Záloha již byla vyúčtována.", "Vyúčtování přijaté zálohy", MB_OK);
        return;
    }
    // The row names its advance in the working file too: booking the invoice takes the advance
    // out of the register.
    ForgetUnselectedAdvanceRows(CurrentInvoice(), key);
    // Has to be set before PutRowTexts, which saves the working file; set later, the saved row
    // would not name its advance.
    CurrentInvoice().items[index].settledAdvance = key;
    PutRowTexts(row, text, Money(-amount), "1.00", "N");
    if (registerWindow && ::IsWindow(registerWindow->m_hWnd))
        registerWindow->DestroyWindow();
    FocusField(row, F_NAME);
}

// Receives an item from the price list or stock. With seven fields to a row, target 8 gives (8 +
// 6) / 7 = row 2. Without an owner the target is 0, which gives row 0 and is refused.
void PolozkyCFrameWnd::FillPickedRow(const CString& name, const CString& price, const CString& quantity,
                                     const CString& unit, const CString& vatLetter) {
    const int target = owner ? owner->pickTargetField : 0;
    const int row = (target + 6) / PAGE_ROW_FIELDS;
    if (row < 1 || row > ITEM_PAGE_ROWS)
        return;
    // The unit goes in first, because PutRowTexts stores the row and does not take a unit itself.
    fields[(row - 1) * PAGE_ROW_FIELDS + F_UNIT].SetWindowText(unit);
    PutRowTexts(row, name, price, quantity, vatLetter);
    FocusField(row, F_QUANTITY);
}

// Check boxes and row buttons have consecutive ids, so the offset from the first id gives the row.
// Both ranges are tested before the single bottom buttons.
BOOL PolozkyCFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id >= PAGES_FIRST_CHECK && id < PAGES_FIRST_CHECK + ITEM_PAGE_ROWS) {
        OnRowCheck(static_cast<int>(id - PAGES_FIRST_CHECK) + 1);
        return TRUE;
    }
    if (id >= PAGES_FIRST_ROW_BUTTON && id < PAGES_FIRST_ROW_BUTTON + ITEM_PAGE_ROWS) {
        OnRowPickButton(static_cast<int>(id - PAGES_FIRST_ROW_BUTTON) + 1);
        return TRUE;
    }
    switch (id) {
    case PAGES_NEXT:
        OnNextPage();
        return TRUE;
    case PAGES_PREVIOUS:
        OnPreviousPage();
        return TRUE;
    case PAGES_FIRST:
        OnFirstPage();
        return TRUE;
    case PAGES_LAST:
        OnLastPage();
        return TRUE;
    case PAGES_CLOSE:
        Close();
        return TRUE;
    case PAGES_OPERATIONS:
        // The operations belong to the owner, so the button is passed on as if F4 had been pressed
        // there.
        if (mode == ITEM_PAGES_ITEMS && owner)
            owner->PostMessage(WM_KEYDOWN, VK_F4, 0);
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

void PolozkyCFrameWnd::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    switch (key) {
    case VK_ESCAPE:
        Close();
        return;
    case VK_PRIOR:
        OnPreviousPage();
        return;
    case VK_NEXT:
        OnNextPage();
        return;
    case VK_F3:
        if (owner)
            owner->PostMessage(WM_KEYDOWN, VK_F3, 0);
        return;
    case VK_F4:
        if (mode == ITEM_PAGES_ITEMS && owner)
            owner->PostMessage(WM_KEYDOWN, VK_F4, 0);
        return;
    case VK_F7:
        OnLookupKey();
        return;
    default:
        CFrameWnd::OnKeyDown(key, repCnt, flags);
    }
}

// WM_UNICHAR serves as the channel for notices from the fields and the pick windows; the code
// tells which one it is. Codes not listed go to the base class.
void PolozkyCFrameWnd::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    case EV_STOCK_ITEM_CHOSEN:
    case EV_CLEAR_FOUND_MARKS:
        if (owner)
            owner->PostMessage(WM_UNICHAR, code, 0);
        return;
    case EV_DISCOUNT_CHOSEN:
        TakeChosenDiscount();
        // Posted rather than called, so the totals are recomputed after the messages already
        // waiting, once the pick has finished.
        PostMessage(WM_UNICHAR, QN_FIELD_LEFT_LAST, 0);
        return;
    case EV_ADVANCE_CHOSEN:
        SettleAdvance();
        PostMessage(WM_UNICHAR, QN_FIELD_LEFT_LAST, 0);
        return;
    case EV_PAGES_VAT_RATE_CHOSEN:
        TakeChosenVatRate();
        return;
    case EV_ITEM_PAGES_RECOLOUR:
        ColourRowsBySelection();
        ColourFoundItems();
        ApplyFieldColours();
        return;
    case QN_FIELD_FOCUSED:
        // In the discount and advance modes the first row's name is remembered whichever field has
        // the focus, so OnSetFocus returns there.
        focusField = mode == ITEM_PAGES_ITEMS ? CWnd::GetFocus() : &fields[F_NAME];
        return;
    case QN_FIELD_LEFT_LAST:
        // Shown totals are refreshed, the page is stored, and the totals are refreshed again
        // before the owner's are shown.
        RecomputeRowTotals();
        StorePageIntoInvoice(ITEM_PAGE_ROWS);
        RecomputeRowTotals();
        ApplyFieldColours();
        if (owner && ::IsWindow(owner->m_hWnd))
            owner->ShowRowTotals();
        return;
    default:
        CFrameWnd::OnUniChar(code, repCnt, flags);
    }
}

// When the frame itself gets the focus, it passes it on to the remembered field. focusField may
// point to some other window, so it is only compared with the addresses of the own fields and not
// used directly.
void PolozkyCFrameWnd::OnSetFocus(CWnd* oldWnd) {
    CFrameWnd::OnSetFocus(oldWnd);
    for (QuorvelCLabel& f : fields)
        if (focusField == &f && ::IsWindow(f.m_hWnd)) {
            f.SetFocus();
            return;
        }
}

} // namespace QuorvelUniDLL
