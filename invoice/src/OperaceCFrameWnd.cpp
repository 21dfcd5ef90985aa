/*
 * Shows a grid of buttons that run bulk operations on the invoice items, with one column for each
 * set of items and one row for each operation. The window changes no item itself: a click is
 * looked up by its id in the button table, and the code found there is posted to the owner window.
 * The search over all items goes another way, as a posted F3 key followed by a modal state that
 * the owner ends. The constructor and destructor keep the application's open flag in step, and the
 * destructor also clears the main window's pointer to this window.
 */
#include "invoice/OperaceCFrameWnd.h"

#include "app/CFakturaAplikace.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/ItemEventCode.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// The values are grid columns and also index the headings and colours below, so a new column needs
// an entry in both arrays, and COLUMNS has to stay last as the count.
enum Column { VYBRANE, NEVYBRANE, NALEZENE, STRANKA, VSECHNY, COLUMNS };

const char* const kHeadings[COLUMNS] = {"VYBRANÉ", "NEVYBRANÉ", "NALEZENÉ", "STRÁNKA", "VŠECHNY"};
// The colour of each column, its heading cell and its buttons (colours of the shared GDI).
const int kColumnColours[COLUMNS] = {15, 18, 11, 24, 19};

} // namespace

// Each entry gives the command id, grid row, grid column, event code, caption and tip. The entry
// at index i describes buttons[i], but the ids don't follow the index (the first is 101, the
// second 1), so a command is found by searching. Rows 1 to 4 fill just three of the five columns
// and leave the other cells empty. A code of 0 marks the search over all items, which OnCommand
// sends to OnSearchAll.
const OperationButtonSpec kOperationButtons[OPERATION_BUTTONS] = {
    {101, 0, VYBRANE, EV_OP_SEARCH_IN_SELECTED, "Hledat", "Hledá v položkách vybraných do faktury."},
    {1, 0, NEVYBRANE, EV_OP_SEARCH_IN_UNSELECTED, "Hledat",
     "Hledá v položkách které nebudou zahrnuty do faktury."},
    {2, 0, NALEZENE, EV_OP_SEARCH_IN_FOUND, "Hledat", "Hledá v již nalezených položkách."},
    {3, 0, STRANKA, EV_OP_SEARCH_PAGE, "Hledat", "Hledá v položkách na aktuální stránce."},
    {4, 0, VSECHNY, 0, "Hledat (F3)", "Hledá ve všech položkách faktury."},
    {5, 1, VYBRANE, EV_OP_GROUP_SELECTED, "Seskupit", "Seskupí vybrané položky."},
    {6, 1, NEVYBRANE, EV_OP_GROUP_UNSELECTED, "Seskupit", "Seskupí nevybrané položky."},
    {7, 1, NALEZENE, EV_OP_GROUP_FOUND, "Seskupit", "Seskupí nalezené položky."},
    {11, 2, NALEZENE, EV_OP_INVERT_FOUND, "Otoč výběr", "Otočí výběr u nalezených položek."},
    {10, 2, STRANKA, EV_OP_INVERT_PAGE, "Otoč výběr", "Otočí výběr u položek na stránce."},
    {9, 2, VSECHNY, EV_OP_INVERT_ALL, "Otoč výběr", "Otočí výběr u všech položek."},
    {12, 3, NALEZENE, EV_OP_SELECT_FOUND, "Označit",
     "Vybere nalezené položky a ty budou zahrnuty do faktury."},
    {13, 3, STRANKA, EV_OP_SELECT_PAGE, "Označit",
     "Vybere položky na stránce a ty budou zahrnuty do faktury."},
    {14, 3, VSECHNY, EV_OP_SELECT_ALL, "Označit", "Vybere všechny položky a ty budou zahrnuty do faktury."},
    {15, 4, NALEZENE, EV_OP_DESELECT_FOUND, "Odznačit",
     "Zruší výběr u nalezených položek a ty nebudou zahrnuty do faktury."},
    {16, 4, STRANKA, EV_OP_DESELECT_PAGE, "Odznačit",
     "Zruší výběr položek na aktuální stránce a ty nebudou zahrnuty do faktury."},
    {17, 4, VSECHNY, EV_OP_DESELECT_ALL, "Odznačit", "Zruší výběr všech položek."},
    {18, 5, VYBRANE, EV_OP_DELETE_SELECTED, "Smazat", "Smaže vybrané položky."},
    {19, 5, NEVYBRANE, EV_OP_DELETE_UNSELECTED, "Smazat", "Smaže nevybrané položky."},
    {20, 5, NALEZENE, EV_OP_DELETE_FOUND, "Smazat", "Smaže nalezené položky."},
    {21, 5, STRANKA, EV_OP_DELETE_PAGE, "Smazat", "Smaže položky na aktuální stránce."},
    {22, 5, VSECHNY, EV_OP_DELETE_ALL, "Smazat", "Smaže všechny položky."},
    {23, 6, VYBRANE, EV_OP_ZERO_PRICE_SELECTED, "Nuluj ceny", "Vynuluje ceny u vybraných položek."},
    {24, 6, NEVYBRANE, EV_OP_ZERO_PRICE_UNSELECTED, "Nuluj ceny", "Vynuluje ceny u nevybraných položek."},
    {25, 6, NALEZENE, EV_OP_ZERO_PRICE_FOUND, "Nuluj ceny", "Vynuluje ceny u nalezených položek."},
    {26, 6, STRANKA, EV_OP_ZERO_PRICE_PAGE, "Nuluj ceny", "Vynuluje ceny u položek na aktuální stránce."},
    {27, 6, VSECHNY, EV_OP_ZERO_PRICE_ALL, "Nuluj ceny", "Vynuluje ceny u všech položek faktury."},
    {28, 7, VYBRANE, EV_OP_ZERO_QUANTITY_SELECTED, "Nuluj počet", "Vynuluje množství u vybraných položek."},
    {29, 7, NEVYBRANE, EV_OP_ZERO_QUANTITY_UNSELECTED, "Nuluj počet",
     "Vynuluje množství u nevybraných položek."},
    {30, 7, NALEZENE, EV_OP_ZERO_QUANTITY_FOUND, "Nuluj počet", "Vynuluje množství u nalezených položek."},
    {31, 7, STRANKA, EV_OP_ZERO_QUANTITY_PAGE, "Nuluj počet",
     "Vynuluje množství u položek na aktuální stránce."},
    {32, 7, VSECHNY, EV_OP_ZERO_QUANTITY_ALL, "Nuluj počet", "Vynuluje množství u všech položek."},
};

OperaceCFrameWnd::OperaceCFrameWnd() {
    CFakturaAplikace* app = TheApp();
    CWnd* parent = app ? static_cast<CWnd*>(app->gMainWindow) : nullptr;
    // Create runs OnCreate before it returns, so the buttons already exist when the open flag and
    // the icon are set.
    Create(nullptr, "Operace s fakturačními položkami", WS_BORDER | WS_SYSMENU | WS_CAPTION,
           RECT{100, 50, 650, 430}, parent);
    if (app) {
        app->data.gOperationsWindowOpen = 1;
        SetIcon(app->gAppIcon, TRUE);
    }
}

// Without the application object there is nothing to reset. If the owner isn't the main window,
// the application's main window is used instead.
OperaceCFrameWnd::~OperaceCFrameWnd() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    app->data.gOperationsWindowOpen = 0;
    auto* main = dynamic_cast<CHlavniOkno*>(owner);
    if (!main)
        main = app->gMainWindow;
    // Cleared only while it still points here, so the pointer to another operations window isn't
    // lost when this one goes.
    if (main && main->operationsWindow == this)
        main->operationsWindow = nullptr;
    // While an advance settlement runs, the advances menu may be waiting in a modal state, and
    // closing this window is what releases it. The checks skip a menu window that is gone or isn't
    // waiting.
    if (app->data.gAdvanceSettlementRunning == 1 && main) {
        auto* menu = dynamic_cast<CFrameWnd*>(main->advancesMenuWindow);
        if (menu && ::IsWindow(menu->m_hWnd) && menu->InModalState())
            menu->EndModalState();
    }
}

// The one source of the grid's geometry, for creating the buttons as well as for painting the
// headings and the frame. Column 2 starts at 15 plus two button widths and two gaps; row 0 starts
// 5 pixels under topMargin, where the heading cells end.
RECT OperaceCFrameWnd::ButtonRect(int row, int column) const {
    const int left = 15 + column * (buttonWidth + columnGap);
    const int top = topMargin + 5 + row * (buttonHeight + rowGap);
    return RECT{left, top, left + buttonWidth, top + buttonHeight};
}

int OperaceCFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    // Returning -1 makes the creation of the window fail.
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    for (int i = 0; i < OPERATION_BUTTONS; ++i) {
        const OperationButtonSpec& b = kOperationButtons[i];
        buttons[i].Create(b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, ButtonRect(b.row, b.column), this,
                          b.id);
    }
    if (gSharedGdi)
        for (QuorvelCButton& button : buttons)
            button.SetFont(&gSharedGdi->screenFonts[2]);
    // Row 7 in the last column is the bottom right cell of the grid. The two plain buttons hang 20
    // pixels below it, the closing one aligned with that column.
    const RECT last = ButtonRect(7, VSECHNY);
    const int top = last.bottom + 20;
    closeButton.Create("Zavřít", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                       RECT{last.left, top, last.right, top + buttonHeight}, this, OPERATIONS_CLOSE_ID);
    clearFoundButton.Create("Zrušit hledání (SHIFT+F3)", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                            RECT{15, top, 180, top + buttonHeight}, this, OPERATIONS_CLEAR_FOUND_ID);
    // The two plain buttons draw in the operation buttons' face: the system face cuts the longer one.
    if (gSharedGdi)
        for (CButton* plain : {&closeButton, &clearFoundButton})
            plain->SetFont(&gSharedGdi->screenFonts[2]);
    // The tip control comes after the buttons because each tip is attached to an existing button.
    toolTip.Create(this);
    toolTip.SetDelayTime(TTDT_AUTOMATIC, 500);
    for (int i = 0; i < OPERATION_BUTTONS; ++i)
        AddControlToolTip(kOperationButtons[i].tip, &buttons[i], &toolTip);
    ColourButtons();
    return 0;
}

// A button takes the colour of its column, so it matches the heading cell that OnPaint draws.
// Without the shared GDI the background stays as it was and only the black text is set.
void OperaceCFrameWnd::ColourButtons() {
    for (int i = 0; i < OPERATION_BUTTONS; ++i) {
        if (gSharedGdi)
            buttons[i].backgroundColor = gSharedGdi->colors[kColumnColours[kOperationButtons[i].column]];
        buttons[i].textColor = RGB(0, 0, 0);
        buttons[i].Invalidate(TRUE);
    }
}

void OperaceCFrameWnd::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    const COLORREF face = gSharedGdi ? gSharedGdi->colors[0] : GetSysColor(COLOR_BTNFACE);
    CBrush background;
    background.CreateSolidBrush(face);
    dc.FillRect(&client, &background);
    const RECT first = ButtonRect(0, VYBRANE);
    const RECT last = ButtonRect(7, VSECHNY);
    // Rectangle also fills its inside with the brush of the DC, so it has to come before the
    // headings, whose cells lie within the frame (from 15 down, while the frame starts at 8).
    dc.Rectangle(first.left - 8, 8, last.right + 8, last.bottom + 8);
    dc.SetBkMode(TRANSPARENT);
    if (gSharedGdi)
        dc.SelectObject(&gSharedGdi->screenFonts[2]);
    for (int column = 0; column < COLUMNS; ++column) {
        const RECT b = ButtonRect(0, column);
        RECT cell{b.left, 15, b.right, topMargin};
        CBrush brush;
        brush.CreateSolidBrush(gSharedGdi ? gSharedGdi->colors[kColumnColours[column]] : face);
        dc.FillRect(&cell, &brush);
        dc.DrawText(kHeadings[column], -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// Posting returns at once, so the owner handles the code after this window has finished its own
// handler. With no owner, or one whose window is gone, the message is dropped.
void OperaceCFrameWnd::PostToOwner(UINT message, WPARAM code) {
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(message, code, 0);
}

void OperaceCFrameWnd::OnOperationButton(UINT code) {
    PostToOwner(WM_UNICHAR, code);
    // The clicked button has taken the focus; taking it back keeps F3 and Escape coming to
    // OnKeyDown.
    SetFocus();
}

void OperaceCFrameWnd::OnSearchAll() {
    PostToOwner(WM_KEYDOWN, VK_F3);
    // The owner ends the modal state when its search box answers or is cancelled.
    if (!InModalState())
        BeginModalState();
    SetFocus();
}

BOOL OperaceCFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == OPERATIONS_CLOSE_ID) {
        // A CFrameWnd deletes its object once its window is destroyed, so the handler returns
        // without touching a member.
        DestroyWindow();
        return TRUE;
    }
    if (id == OPERATIONS_CLEAR_FOUND_ID) {
        OnOperationButton(EV_CLEAR_FOUND_MARKS);
        return TRUE;
    }
    for (const OperationButtonSpec& b : kOperationButtons)
        if (b.id == id) {
            // Id 4 has code 0 and starts the search over all items; id 101 has a code and is
            // simply posted.
            if (b.code == 0)
                OnSearchAll();
            else
                OnOperationButton(b.code);
            return TRUE;
        }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void OperaceCFrameWnd::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    switch (key) {
    case VK_F3:
        // The high bit of the key state means Shift is held down, which turns the search into
        // clearing the found marks, as the button's caption says.
        if (GetKeyState(VK_SHIFT) & 0x8000)
            OnOperationButton(EV_CLEAR_FOUND_MARKS);
        else
            OnSearchAll();
        return;
    case VK_ESCAPE:
        DestroyWindow();
        return;
    default:
        CFrameWnd::OnKeyDown(key, repCnt, flags);
    }
}

} // namespace QuorvelUniDLL
