#pragma once
// A push button that shows one of the framework's icons (FrameworkIcons.h) centred on its face;
// a paging arrow whose picture file cannot be read is drawn by the button itself. It forwards
// command keys to its parent like every framework button.

#include <memory>

#include "plat/image.h"
#include "ui/QuorvelCButton.h"

namespace QuorvelUniDLL {

class QuorvelIconButton : public QuorvelCButton {
public:
    QuorvelIconButton();
    ~QuorvelIconButton() override;

    // Creates the owner-drawn button with the icon's picture; FALSE when the window could not be
    // made (a missing picture other than a paging arrow leaves the face empty).
    BOOL CreateWithIcon(UINT iconId, const RECT& rect, CWnd* parent, UINT id);
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    UINT iconId = 0;

private:
    std::unique_ptr<plat::Image> picture_;
};

} // namespace QuorvelUniDLL
