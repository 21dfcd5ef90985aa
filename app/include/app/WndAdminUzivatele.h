#pragma once
// The users window: the company's users (full name, e-mail, sign-in name, password) in a paged
// list over the administration menu's users store. A password is set only through two masked
// prompts and stored as a hash; the password field shows only whether one is set. Deleting a
// user deletes the rights row with it; closing gives every named user a rights row and warns
// about users who cannot sign in.
#include "lists/QuorvelWndPageList.h"

namespace QuorvelUniDLL {

// Commands of the users and rights windows' own buttons.
enum AdminListCommand { ADMIN_LIST_SET = 380, ADMIN_LIST_HELP = 381 };

class WndAdminUzivatele : public QuorvelWndPageList {
public:
    // users: the menu's USERS_QV store (not owned); owner: the menu.
    WndAdminUzivatele(QuorvelDw* users, CWnd* owner);
    ~WndAdminUzivatele() override;

    void BeforeDeleteRecord() override;
    void BuildOwnPrintout() override;
    void OnCurrentRecordShown() override;

    // Opens the first password prompt (command 380).
    void OnButNastavitHeslo();

    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    CString firstEntry; // between the two prompts only
    QuorvelInputBox* passwordPrompt = nullptr;
    QuorvelCButton setPasswordButton, helpButton;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void OpenPasswordPrompt(const char* caption, const char* prompt, int code);
    void FirstEntered();
    void Repeated();
    // Refuses a sign-in name that another user has, before the list stores the field.
    bool RefuseTakenUserName();
    QuorvelDwRecord* CurrentRow();
    CString shownUserName_;
};

} // namespace QuorvelUniDLL
