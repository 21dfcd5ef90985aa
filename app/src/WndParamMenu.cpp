// The settings menu: buttons, keys, the modal chain and the welcome path.
#include "app/WndParamMenu.h"

#include "ModalChain.h"
#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "app/MainForm.h"
#include "app/SignIn.h"
#include "app/WndAdminMenu.h"
#include "ui/QuorvelWnd.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// Shows the settings pop-up and opens the window behind each of its buttons. Clicks, Enter,
// letters and the welcome code all meet in RunCommand, which notes the focused button before it
// opens anything; OnSetFocus gives the focus back to that button when the menu regains it. While a
// child window is open the menu is held modal, either by HoldModalFor or by the child itself, and
// OnDestroy releases the owner. The captions share their index with kSettingsMenuCommands, so both
// lists must keep the same order.
const char* const kCaptions[SETTINGS_MENU_BUTTONS] = {"Účtovaná firma ( U )", "Parametry faktury ( P )",
                                                      "Sazby DPH ( S )", "Admin - uživatelé ( A )",
                                                      "Zavřít ( ESC )"};

} // namespace

WndParamMenu::WndParamMenu(CWnd* ownerIn) : owner(ownerIn) {
    CFakturaAplikace* app = TheApp();
    // The main window is preferred as parent, but owner is still the one that gets the help
    // request and the closing notice.
    CWnd* parent = app && app->MainWindow() ? app->MainWindow() : owner;
    // A pop-up: an overlapped window would get a title bar and lose its 205 pixels to it.
    Create(nullptr, "Nastavení parametrů firmy", WS_POPUP | WS_VISIBLE | WS_BORDER, RECT{500, 350, 730, 555},
           parent);
    CenterWindow();
}

WndParamMenu::~WndParamMenu() {
    // The buttons use a brush, and perhaps a font, out of gdi, so it is freed with the object and
    // not when the window closes.
    delete gdi;
}

int WndParamMenu::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // Created before the loop, which takes brushes and colours from it; only the font prefers the
    // shared set.
    gdi = new QuorvelGDI();
    for (int i = 0; i < SETTINGS_MENU_BUTTONS; ++i) {
        const int top = 15 + 25 * i;
        buttons[i].Create(kCaptions[i], WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{15, top, 205, top + 25},
                          this, static_cast<UINT>(kSettingsMenuCommands[i]));
        buttons[i].SetFont(&(gSharedGdi ? gSharedGdi : gdi)->screenFonts[2]);
        // Index 4 is the closing button, which gets a brush of its own.
        buttons[i].backgroundBrush = static_cast<HBRUSH>(gdi->brushes[i == 4 ? 1 : 0].m_hObject);
        buttons[i].textColor = gdi->colors[6];
        buttons[i].Invalidate(TRUE);
    }
    focusControl = &buttons[0];
    buttons[0].SetFocus();
    return 0;
}

void WndParamMenu::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    CBrush* old = dc.SelectObject(&gdi->brushes[0]);
    dc.FillRect(&client, &gdi->brushes[0]);
    CPen* oldPen = dc.SelectObject(&gdi->pens[5]);
    // The brush selected above fills the inside and the pen draws the edge. A client area of 228
    // by 203 gives a frame from 10,10 to 208,153, around buttons that span 15 to 205 and 15 to
    // 140.
    dc.Rectangle(10, 10, client.right - 20, client.bottom - 50);
    dc.SelectObject(oldPen);
    dc.SelectObject(old);
}

// Gives -1 when the focus is outside the buttons; callers must test for it before using the result
// as an index.
int WndParamMenu::FocusedButton() const {
    const HWND focus = ::GetFocus();
    for (int i = 0; i < SETTINGS_MENU_BUTTONS; ++i)
        if (buttons[i].m_hWnd == focus)
            return i;
    return -1;
}

void WndParamMenu::RememberFocus() {
    const int focused = FocusedButton();
    // With the focus elsewhere the button remembered earlier stays.
    if (focused >= 0)
        focusControl = const_cast<QuorvelCButton*>(&buttons[focused]);
}

void WndParamMenu::HoldModalFor(CWnd* child) {
    childWindow = child;
    // An opener that refused returns null. Holding the menu modal then would block it with no
    // child whose closing could release it.
    if (child)
        BeginModalState();
}

void WndParamMenu::RunCommand(int command) {
    switch (command) {
    case SETTINGS_OWN_COMPANY:
        RememberFocus();
        HoldModalFor(OpenOwnCompanyWindow(this));
        break;
    case SETTINGS_INVOICE_PARAMETERS:
        RememberFocus();
        HoldModalFor(OpenInvoiceParametersWindow(this));
        break;
    case SETTINGS_VAT_RATES:
        RememberFocus();
        // The list holds the menu modal itself.
        childWindow = OpenVatRatesWindow(this);
        break;
    case SETTINGS_USERS: {
        CFakturaAplikace* app = TheApp();
        RememberFocus();
        // The administration menu holds this menu modal itself; it refuses without the right.
        QuorvelDw* company = app ? app->tables.gStoreBankovniUcty : nullptr;
        // The first store that exists is passed on, or null when there is none. A refusal leaves
        // childWindow as it was.
        if (WndAdminMenu* admin =
                OpenAdminMenu(company ? company : (app ? app->tables.gStoreAdresy : nullptr), this))
            childWindow = admin;
        break;
    }
    case SETTINGS_CLOSE:
        DestroyWindow();
        break;
    default:
        break;
    }
}

BOOL WndParamMenu::OnCommand(WPARAM wParam, LPARAM lParam) {
    for (int command : kSettingsMenuCommands)
        if (LOWORD(wParam) == command) {
            RunCommand(command);
            return TRUE;
        }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void WndParamMenu::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    const int focused = FocusedButton();
    switch (key) {
    case VK_RETURN:
        if (focused >= 0)
            RunCommand(kSettingsMenuCommands[focused]);
        break;
    case VK_ESCAPE:
        DestroyWindow();
        break;
    case VK_DOWN:
    case VK_UP:
        // With no button focused the step is counted from button 0.
        buttons[NextSettingsButton(focused < 0 ? 0 : focused, key == VK_DOWN ? 1 : -1)].SetFocus();
        break;
    case VK_F1:
        if (owner && ::IsWindow(owner->m_hWnd))
            owner->PostMessage(WM_UNICHAR, EV_HELP_REQUESTED, 0);
        break;
    default:
        CFrameWnd::OnKeyDown(key, repCnt, flags);
        break;
    }
}

void WndParamMenu::OnChar(UINT ch, UINT repCnt, UINT flags) {
    // Zero means that the letter has no command, so it goes on to the frame.
    if (const int command = SettingsMenuLetterCommand(ch))
        RunCommand(command);
    else
        CFrameWnd::OnChar(ch, repCnt, flags);
}

void WndParamMenu::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    if (code != static_cast<UINT>(EV_OWN_COMPANY_WELCOME)) {
        CFrameWnd::OnUniChar(code, repCnt, flags);
        return;
    }
    // The company window is opened first and the welcome box is shown after it.
    RunCommand(SETTINGS_OWN_COMPANY);
    auto* welcome = new QuorvelWndMsgBox("Úvodní nastavení fakturačních údajů", this, "RTFMsg\\Uvitaci.rtf",
                                         RECT{0, 0, 750, 520});
    welcome->ShowWindow(SW_SHOW);
    welcome->UpdateWindow();
}

void WndParamMenu::OnSetFocus(CWnd* oldWnd) {
    CFrameWnd::OnSetFocus(oldWnd);
    // The focus can arrive when the button's window no longer exists, hence the IsWindow test.
    if (focusControl && ::IsWindow(focusControl->m_hWnd))
        focusControl->SetFocus();
}

void WndParamMenu::OnDestroy() {
    if (auto* form = dynamic_cast<MainForm*>(owner); form && ::IsWindow(owner->m_hWnd))
        form->SettingsMenuClosed();
    EndModalOf(owner);
    CFrameWnd::OnDestroy();
}

} // namespace QuorvelUniDLL
