// The company menu: its buttons, keys, the name prompt and the pick list of companies.
#include "app/WndMenuZmenitFirmu.h"

#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "app/CompanyRules.h"
#include "app/CompanySwitch.h"
#include "app/MainForm.h"
#include "app/QuorvelFBManager.h"
#include "app/StartupRules.h"
#include "app/UserRights.h"
#include "plat/ui.h"
#include "ui/QuorvelLabelKind.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

// Shows a small framed menu from which the user founds a company, picks another one from a list or
// closes the menu. Buttons, letter keys and the two codes handled in OnUniChar lead to the same
// few methods. The name prompt and the pick list are only opened here; their outcome is handled
// later, when their code arrives. Founding and picking share the store gStoreSeznamUJ and both end
// in SwitchToChosen, which destroys the menu only after a successful switch. OnDestroy then
// reports the closing to the owner.
WndMenuZmenitFirmu::WndMenuZmenitFirmu(CWnd* ownerIn) : owner(ownerIn) {
    Create(nullptr, "Účtovaná firma", WS_CAPTION | WS_SYSMENU | WS_BORDER | WS_VISIBLE,
           RECT{600, 340, 780, 495}, owner);
    CenterWindow();
}

// Runs while the constructor is still inside Create, so the buttons exist before the window is
// centred. Returning -1 makes the creation fail.
int WndMenuZmenitFirmu::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    struct Button {
        QuorvelCButton* button;
        const char* caption;
        int id;
        const char* tip;
    } buttons[] = {
        {&newButton, "Nová firma (N)", COMPANY_NEW,
         "Vytvoří novou účtovanou firmu. Jejich počet není omezen."},
        {&switchButton, "Přepnout firmu (P)", COMPANY_SWITCH, "Otevře seznam účtovaných firem"},
        {&closeButton, "Zavřít ( ESC )", COMPANY_CLOSE, "Zavře okno."},
    };
    // The tooltip window has to exist before the loop hands it to AddControlToolTip.
    toolTip.Create(this);
    int top = 20;
    for (const Button& b : buttons) {
        b.button->Create(b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{20, top, 150, top + 25}, this,
                         static_cast<UINT>(b.id));
        if (gSharedGdi)
            b.button->SetFont(&gSharedGdi->screenFonts[2]);
        AddControlToolTip(b.tip, b.button, &toolTip);
        // The buttons touch each other: their tops are 20, 45 and 70, and the last one ends at 95.
        top += 25;
    }
    switchButton.SetFocus();
    return 0;
}

BOOL WndMenuZmenitFirmu::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case COMPANY_NEW:
        OnNewCompany();
        return TRUE;
    case COMPANY_SWITCH:
        OnListCompanies();
        return TRUE;
    case COMPANY_CLOSE:
        DestroyWindow();
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

// Only Escape is taken here. The letters wait for OnChar, so one key press does not start a
// command twice.
void WndMenuZmenitFirmu::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_ESCAPE)
        DestroyWindow();
    else
        CFrameWnd::OnKeyDown(key, repCnt, flags);
}

void WndMenuZmenitFirmu::OnChar(UINT ch, UINT repCnt, UINT flags) {
    if (ch == 'N' || ch == 'n')
        OnNewCompany();
    else if (ch == 'P' || ch == 'p')
        OnListCompanies();
    else
        CFrameWnd::OnChar(ch, repCnt, flags);
}

// Only begins the founding. After the rights check and the server check it opens the prompt and
// returns; CreateNamedCompany goes on when EV_NEW_COMPANY_NAME_ENTERED arrives.
void WndMenuZmenitFirmu::OnNewCompany() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* company = app ? app->tables.gStoreParamFirma : nullptr;
    if (!CheckAccessRight(gRightZalohovani, ACCESS_DATA, company, m_hWnd))
        return;
    const CString server =
        app && app->tables.gFbManager ? app->tables.gFbManager->settings->GetServer() : CString();
    if (!IsLocalServer(server)) {
        CString text;
        text.Format(
            "Novou účetní jednotku musíte vytvořit na počítači, který slouží jako server. Ve vašem případě "
            "se jedná o počítač se síťovým názvem: %s. ",
            server.GetString());
        ::MessageBox(m_hWnd, text, GUIDE_CAPTION, MB_OK | MB_ICONINFORMATION);
        return;
    }
    namePrompt = new QuorvelInputBox("Založení nové účtované firmy", "Zadejte název nové účetní jednotky",
                                     this, EV_NEW_COMPANY_NAME_ENTERED, false, CString(),
                                     RECT{100, 50, 555, 250}, 30, 30, 420, 55);
    namePrompt->ShowWindow(SW_SHOW);
    namePrompt->UpdateWindow();
    namePrompt->CenterWindow();
    namePrompt->field.kind = QLK_TEXT;
    namePrompt->field.SetFocus();
}

void WndMenuZmenitFirmu::CreateNamedCompany() {
    // A code that arrives with no prompt open, or after its window is gone, is ignored.
    if (!namePrompt || !::IsWindow(namePrompt->m_hWnd))
        return;
    const CString name = namePrompt->GetResultText();
    const CompanyNameCheck check = CheckCompanyName(name);
    if (check != CompanyNameCheck::ok) {
        ::MessageBox(m_hWnd, CompanyNameRefusalText(check), GUIDE_CAPTION, MB_OK | MB_ICONINFORMATION);
        // A refused name keeps both the prompt and its pointer, so the user can correct the text
        // and the same code can come again.
        namePrompt->SetActiveWindow();
        namePrompt->field.SetFocus();
        return;
    }
    // The name was copied above because the pointer is given up here. The message is posted, so
    // the prompt handles it only when messages are next pumped.
    namePrompt->PostMessage(WM_UNICHAR, EV_NEW_COMPANY_NAME_ENTERED, 0);
    namePrompt = nullptr;
    CFakturaAplikace* app = TheApp();
    QuorvelDw* list = app ? app->tables.gStoreSeznamUJ : nullptr;
    if (!list)
        return;
    std::vector<CString> names;
    for (int i = 0; i < list->recordCount; ++i)
        names.push_back(list->GetRecordTexts(i)[0]);
    // A used name ends the founding; as namePrompt is already cleared, another attempt starts in
    // OnNewCompany. A non-null list also proves that app is non-null for the box below.
    if (IsCompanyNameUsed(names, name)) {
        CString text;
        text.Format("Název %s již byl použit.\nZvolte jiný název.", name.GetString());
        ::MessageBox(m_hWnd, text, app->data.productData.gProgramCaption, MB_OK);
        return;
    }
    if (CreateCompany(*list, name, m_hWnd))
        SwitchToChosen();
}

void WndMenuZmenitFirmu::OnListCompanies() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    // The store is opened anew for each showing of the list. The old one is freed first, so no
    // pointer to it may be kept across this call; deleting null does nothing.
    delete app->tables.gStoreSeznamUJ;
    app->tables.gStoreSeznamUJ = OpenStoreSeznamUJ(app->tables);
    pickList = new QuorvelDataComboWnd("Seznam účtovaných firem", 0, -1, 180, this, EV_COMPANY_CHOSEN,
                                       app->tables.gStoreSeznamUJ, false, -1, RECT{0, 0, 500, 350}, 10, 10,
                                       480, 260);
    pickList->HideEditButton();
    pickList->ShowWindow(SW_SHOW);
    pickList->CenterWindow();
    pickList->Invalidate(TRUE);
}

void WndMenuZmenitFirmu::SwitchToChosen() {
    CFakturaAplikace* app = TheApp();
    if (!app || !app->tables.gStoreSeznamUJ)
        return;
    // With any other outcome the menu stays open for another choice.
    if (SwitchToListedCompany(*app->tables.gStoreSeznamUJ, m_hWnd) == SwitchOutcome::switched)
        DestroyWindow();
}

void WndMenuZmenitFirmu::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    case EV_NEW_COMPANY_NAME_ENTERED:
        CreateNamedCompany();
        break;
    case EV_COMPANY_CHOSEN:
        // Cleared before the switch, because a successful switch destroys this window and members
        // should not be touched afterwards.
        pickList = nullptr;
        SwitchToChosen();
        break;
    default:
        CFrameWnd::OnUniChar(code, repCnt, flags);
        break;
    }
}

void WndMenuZmenitFirmu::OnDestroy() {
    // A null owner makes the cast null, so owner->m_hWnd is not read then.
    if (auto* form = dynamic_cast<MainForm*>(owner); form && ::IsWindow(owner->m_hWnd))
        form->CompanyMenuClosed();
    // The main window ends the one level of its modal state that this menu began when it reads the
    // close code. Ending a level here as well would end the hold of a window opened meanwhile (the
    // sign-in of the company just switched to) and leave the main window usable under it.
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_UNICHAR, EV_TOOL_WINDOW_CLOSED, 0);
    CFrameWnd::OnDestroy();
}

} // namespace QuorvelUniDLL
