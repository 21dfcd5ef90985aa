#pragma once
// The local menu panel: a small window of push buttons that a list window opens over itself.
// Pressing entry i posts WM_UNICHAR with the entry's key code to the owner and leaves the panel
// open; the owner stays disabled (modal state) until the panel closes, which posts
// QN_MENU_CLOSED (1500). The paged list nests it as QuorvelWndPageList::wndMistniMenu.

#include <vector>

#include "plat/gdi.h"
#include "plat/wnd.h"
#include "ui/QuorvelCButton.h"

namespace QuorvelUniDLL {

class QuorvelGDI;

class QuorvelWndMistniMenu : public CFrameWnd {
public:
    // 1 to 40 entries; layout 1, 2 or 3 columns; schemes "default" or "azuro" (background) and
    // "default" or "white" (text). The window is created hidden: the opener shows and centres it.
    QuorvelWndMistniMenu(const CString& title, int buttonWidth, int layout, CWnd* owner,
                         const CString& backgroundScheme, const CString& textScheme,
                         const std::vector<CString>& captions, const std::vector<int>& keyCodes);
    ~QuorvelWndMistniMenu() override;

    QuorvelCButton* entryButtons;
    QuorvelCButton closeButton;
    CWnd* owner;
    QuorvelGDI* gdi;
    CString title;
    std::vector<CString> captions;
    std::vector<int> keyCodes;
    int layout;
    int buttonWidth;
    int buttonHeight;
    int entryCount;
    COLORREF schemeTextColor;
    bool hasSchemeTextColor;
    CBrush schemeBrush;
    CString backgroundScheme;
    CString textScheme;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT ch, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT ch, UINT repCnt, UINT flags) override;
    void OnPaint() override;

private:
    void ApplyLook(QuorvelCButton& button, bool heading);
    void Layout();
};

} // namespace QuorvelUniDLL
