#pragma once
// The rights window: the users of USERS_GRANTS with their eight rights shown as allowed or
// forbidden, each with a button that flips it in the database at once; the signed-in user's own
// rights are reloaded after every write.
#include "lists/QuorvelWndPageList.h"

namespace QuorvelUniDLL {

class WndAdminPrava : public QuorvelWndPageList {
public:
    // grants: the menu's USERS_GRANTS store (not owned); owner: the menu.
    WndAdminPrava(QuorvelDw* grants, CWnd* owner);

    void OnCurrentRecordShown() override;
    void BuildOwnPrintout() override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    // Flips the right of the focused toggle button (command 380).
    void FlipFocusedRight();

    QuorvelCButton toggles[8];
    QuorvelCButton helpButton;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowDeleteAdvice();
    void ShowNewAdvice();
};

} // namespace QuorvelUniDLL
