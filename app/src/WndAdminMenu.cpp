// The users-and-rights window: construction, painting, keys, the sign-in sequence and closing.
#include "app/WndAdminMenu.h"

#include "ModalChain.h"
#include "app/PasswordHash.h"
#include "app/RightsAdminRules.h"
#include "app/SignInRules.h"
#include "app/UserRights.h"
#include "plat/ui.h"
#include "ui/QuorvelLabelKind.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

namespace {

// The column order matters: AskPassword takes the first text as the sign-in name, and the
// constructor blanks the second column in the pick list.
const char USER_LIST_SELECT[] =
    "SELECT USERNAME, JMENOPRIJMENI, VYBERZAZNAMU, INDEXZAZNAMU FROM USERS_QV WHERE USERNAME IS NOT NULL";

} // namespace

// Takes ownership of holder, whose connection settings serve the window's own stores. In sign-in
// mode the window is created with an empty rectangle, and SetUpSignIn later gives it its place.
WndAdminMenu::WndAdminMenu(QuorvelDw* holder, CWnd* ownerIn, WndAdminMenuMode modeIn)
    : owner(ownerIn), dwAdminLog(holder), mode(modeIn) {
    // This has to come before Create, which runs OnCreate, where the buttons take their fonts and
    // colours from gdi.
    gdi = new QuorvelGDI();
    usersStore = OpenOnHolder("USERS_QV", "SELECT * FROM USERS_QV");
    rightsStore = OpenOnHolder("USERS_GRANTS", "SELECT * FROM USERS_GRANTS");
    if (mode == WAM_AUTORIZACE) {
        userListStore = OpenOnHolder("USERS_QV", USER_LIST_SELECT);
        // The pick list shows the sign-in names only.
        if (userListStore)
            for (QuorvelDwRecord& record : userListStore->records)
                if (record.cells.size() > 1)
                    record.cells[1].strVal.Empty();
        Create(nullptr, "Quorvel Admin - přihlášení uživatele", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
               RECT{0, 0, 0, 0}, owner);
    } else {
        Create(nullptr, "Quorvel Admin - správa uživatelů", WS_CAPTION | WS_SYSMENU | WS_BORDER | WS_VISIBLE,
               RECT{500, 350, 730, 575}, owner);
        CenterWindow();
    }
}

WndAdminMenu::~WndAdminMenu() {
    delete dwAdminLog;
    delete usersStore;
    delete rightsStore;
    delete userListStore;
    delete gdi;
    // A sign-in window that goes without a successful sign-in takes its owner window with it, so
    // cancelling cannot lead into the program. The administration mode leaves the owner alone.
    if (mode == WAM_AUTORIZACE && !signedIn && owner && ::IsWindow(owner->m_hWnd))
        owner->DestroyWindow();
}

// Opens a separate store on the holder's connection. The caller owns it, and it is nullptr without
// a holder in SQL mode, so users of these stores test for that.
QuorvelDw* WndAdminMenu::OpenOnHolder(const char* table, const char* select) const {
    if (!dwAdminLog || !dwAdminLog->fbSql)
        return nullptr;
    const QuorvelDw::FbSql& sql = *dwAdminLog->fbSql;
    return new QuorvelDw(table, select, sql.GetUser(), sql.GetPassword(), sql.GetServer(),
                         sql.GetDatabaseFile(), DB_KIND_COMPANY, true);
}

int WndAdminMenu::Box(const CString& text, const char* caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption, type);
}

int WndAdminMenu::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // Each button is 27 high, so the tops 25, 52, 79 and 106 stack without gaps. The closing
    // button at 148 stands 15 below the end of the one before it, at 133.
    struct Button {
        QuorvelCButton* button;
        const char* caption;
        int id;
        int top;
    } buttons[] = {
        {&usersButton, "Správa uživatelů", ADMIN_USERS, 25},
        {&rightsButton, "Nastavení práv", ADMIN_RIGHTS, 52},
        {&switchButton, "", ADMIN_SIGNIN_SWITCH, 79},
        {&helpButton, "Pomoc (F1)", ADMIN_HELP, 106},
        {&closeButton, "Zavřít ( ESC )", ADMIN_CLOSE, 148},
    };
    for (const Button& b : buttons) {
        b.button->Create(b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{20, b.top, 200, b.top + 27},
                         this, static_cast<UINT>(b.id));
        b.button->SetFont(&gdi->screenFonts[2]);
        b.button->backgroundBrush = static_cast<HBRUSH>(gdi->brushes[0].m_hObject);
        b.button->textColor = gdi->colors[6];
    }
    ShowSignInSwitch();
    return 0;
}

void WndAdminMenu::OnPaint() {
    CPaintDC dc(this);
    RECT client, window;
    GetClientRect(&client);
    GetWindowRect(&window);
    CBrush* old = dc.SelectObject(&gdi->brushes[0]);
    dc.Rectangle(&client);
    CPen* oldPen = dc.SelectObject(&gdi->pens[5]);
    // The frame is worked out from the outer window size: 230 by 225 gives a right edge of 210 and
    // a bottom of 185, which encloses the buttons ending at 200 and 175.
    dc.Rectangle(10, 10, window.right - window.left - 20, window.bottom - window.top - 40);
    // The previous pen and brush go back before dc ends, so that it does not end with objects of
    // gdi still selected.
    dc.SelectObject(oldPen);
    dc.SelectObject(old);
}

void WndAdminMenu::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_ESCAPE)
        DestroyWindow();
    else if (key == VK_F1)
        OpenHelp();
    else
        CFrameWnd::OnKeyDown(key, repCnt, flags);
}

void WndAdminMenu::OnDestroy() {
    // Each way of closing passes here, so the modal state that SetUpSignIn began on returnWindow
    // is ended whether the sign-in succeeded or not.
    EndModalOf(returnWindow);
    CFrameWnd::OnDestroy();
}

// --- Sign-in

void WndAdminMenu::SetUpSignIn() {
    // Starts the sign-in sequence: pick list, password prompt, check. companyName and returnWindow
    // have to be set before the call, as both are used here.
    if (mode != WAM_AUTORIZACE) {
        Box("Tuto funkci lze volat pouze v módu WAM_AUTORIZACE", "", MB_OK);
        return;
    }
    // The password kept from an earlier sign-in is dropped first, so that it does not outlive the
    // start of a new one.
    WipeSignedInPassword();
    if (owner && ::IsWindow(owner->m_hWnd)) {
        RECT placement;
        owner->GetWindowRect(&placement);
        MoveWindow(&placement);
    }
    SetWindowText("Quorvel Admin - Přihlášení uživatele");
    // The administration buttons exist in both modes because OnCreate makes them; a zero size
    // takes them out of view here.
    for (QuorvelCButton* button : {&closeButton, &usersButton, &rightsButton, &helpButton, &switchButton})
        button->MoveWindow(0, 0, 0, 0);
    RECT client;
    // Read only after MoveWindow, because the two text fields take their width from the final
    // client area.
    GetClientRect(&client);
    upperText.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, RECT{0, 0, client.right, 550}, this,
                     0);
    lowerText.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_CENTER,
                     RECT{0, 550, client.right, 950}, this, 0);
    for (CRichEditCtrl* field : {&upperText, &lowerText}) {
        field->SetFont(&gdi->screenFonts[field == &upperText ? 4 : 2]);
        field->SetBackgroundColor(FALSE, gdi->colors[0]);
    }
    CString upper;
    upper.Format("\n   Přihlašujete se do účetní jednotky %s", companyName.GetString());
    upperText.SetWindowText(upper);
    lowerText.SetWindowText("Označte uživatelské jméno v seznamu a stiskněte tlačítko Přihlásit");
    PARAFORMAT centred{};
    centred.cbSize = sizeof centred;
    // The mask limits the change to the alignment; the other paragraph settings stay as they are.
    centred.dwMask = PFM_ALIGNMENT;
    centred.wAlignment = PFA_CENTER;
    lowerText.SetParaFormat(centred);
    if (auto* frame = dynamic_cast<CFrameWnd*>(returnWindow); frame && ::IsWindow(frame->m_hWnd))
        frame->BeginModalState();
    OpenUserPickList();
}

void WndAdminMenu::OpenUserPickList() {
    // An attempt is counted when the list opens, so the first password is checked with attempts at
    // 1.
    ++attempts;
    // The space marks that nobody is chosen yet. OnUniChar relies on it to tell a cancelled list
    // from one closed after a choice.
    gUserName = " ";
    signedIn = 0;
    pickList = new QuorvelDataComboWnd("Vyberte uživatele pro přihlášení", this, EV_SIGNIN_USER_CHOSEN,
                                       userListStore, false, -1, RECT{320, 130, 620, 445}, 10, 10, 280, 230);
    pickList->ShowWindow(SW_SHOW);
    pickList->UpdateWindow();
    pickList->CenterWindow();
    // The list reports back through these codes, which arrive in OnUniChar and drive the next
    // step.
    pickList->editCode = EV_SIGNIN_CANCEL;
    pickList->useButton.SetWindowText("Přihlásit");
    pickList->stornoButton.SetWindowText("Zavřít");
    pickList->closeCode = EV_SIGNIN_PICK_CLOSED;
    pickList->HideEditButton();
    pickList->list.SetTabStops(80);
    pickList->Invalidate(TRUE);
    pickList->SetActiveWindow();
    pickList->list.SetFocus();
}

void WndAdminMenu::AskPassword() {
    pickList = nullptr;
    // Without a selected row gUserName stays a space, so the closing code of the list then ends
    // the window.
    if (!userListStore || userListStore->currentPosition < 0)
        return;
    gUserName = userListStore->GetRecordTexts(userListStore->currentPosition)[0];
    CString prompt;
    prompt.Format("Zadejte heslo uživatele %s:", gUserName.GetString());
    passwordPrompt = new QuorvelInputBox("Přihlášení do aplikace", prompt, this, EV_SIGNIN_PASSWORD_ENTERED,
                                         true, CString(), RECT{100, 50, 555, 250}, 30, 30, 420, 55);
    passwordPrompt->ShowWindow(SW_SHOW);
    passwordPrompt->UpdateWindow();
    passwordPrompt->CenterWindow();
    passwordPrompt->field.kind = QLK_PASSWORD;
    passwordPrompt->field.SetFocus();
}

// Handles the entered password. An empty entry keeps the prompt open and uses up no attempt; any
// other entry finishes this prompt, and a wrong one leads back to the pick list or ends the
// window.
void WndAdminMenu::CheckPassword() {
    if (!passwordPrompt || !::IsWindow(passwordPrompt->m_hWnd))
        return;
    CString typed = passwordPrompt->GetResultText();
    CString text;
    if (typed.IsEmpty()) {
        text.Format("Zadejte heslo uživatele %s", gUserName.GetString());
        Box(text, "Zadejte heslo", MB_OK);
        passwordPrompt->SetActiveWindow();
        passwordPrompt->field.SetFocus();
        return;
    }
    // The prompt's copy of the password is wiped as soon as it has been read; typed is wiped below
    // on both the successful and the failed path.
    WipeText(passwordPrompt->resultText);
    passwordPrompt->PostMessage(WM_UNICHAR, EV_SIGNIN_PASSWORD_ENTERED, 0);
    // The posted message is handled later, but the pointer is dropped now, so a repeated code
    // stops at the test at the top.
    passwordPrompt = nullptr;
    // The result is a position in viewOrder, not a record key. Without a users store it is -1 and
    // takes the path of a wrong password.
    const int row = usersStore ? FindSignInRow(*usersStore, gUserName, typed) : -1;
    if (row >= 0) {
        gUserPasswordEnc = usersStore->viewOrder[row]->cells[UQ_PASSWORD].strVal;
        // The plain password is kept because CheckUserPassword later verifies it against the
        // user's entry in a database.
        KeepSignedInPassword(typed);
        WipeText(typed);
        // Set before DestroyWindow, since the destructor would otherwise close the owner too.
        signedIn = 1;
        text.Format("Uživatel %s byl úspěšně přihlášen.", gUserName.GetString());
        Box(text, "Úspěšné přihlášení do aplikace", MB_OK | MB_ICONINFORMATION);
        LoadUserRights(usersStore, gUserName);
        if (owner && ::IsWindow(owner->m_hWnd))
            owner->PostMessage(WM_UNICHAR, EV_USER_LOGGED_IN, 0);
        DestroyWindow();
        return;
    }
    WipeText(typed);
    text.Format("Nesprávné heslo uživatele %s", gUserName.GetString());
    Box(text, "Zadejte heslo znovu", MB_OK);
    // The third wrong password ends the sequence: after failures with attempts at 1 and 2 the list
    // opens again, and at 3 the test fails.
    if (attempts <= 2) {
        OpenUserPickList();
        return;
    }
    text.Format("Uživatel %s se pokusil třikrát neúspěšně přihlásit, aplikace bude ukončena",
                gUserName.GetString());
    Box(text, "Neúspěšné přihlášení do aplikace", MB_OK | MB_ICONINFORMATION);
    signedIn = 0;
    DestroyWindow();
}

// The child windows report here by code, and the sign-in moves from step to step through these
// messages.
void WndAdminMenu::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    case EV_SIGNIN_USER_CHOSEN:
        AskPassword();
        break;
    case EV_SIGNIN_PICK_CLOSED:
        pickList = nullptr;
        // A list closed after a choice finds the chosen name in gUserName, so the window stays for
        // the password prompt.
        if (gUserName == " ")
            DestroyWindow();
        break;
    case EV_SIGNIN_PASSWORD_ENTERED:
        CheckPassword();
        break;
    case EV_SIGNIN_CANCEL:
        DestroyWindow();
        break;
    default:
        CFrameWnd::OnUniChar(code, repCnt, flags);
        break;
    }
}

} // namespace QuorvelUniDLL
