#include "ui/QuorvelIconButton.h"

#include "plat/files.h"
#include "ui/FrameworkIcons.h"

namespace QuorvelUniDLL {

QuorvelIconButton::QuorvelIconButton() = default;
QuorvelIconButton::~QuorvelIconButton() = default;

BOOL QuorvelIconButton::CreateWithIcon(UINT icon, const RECT& rect, CWnd* parent, UINT id) {
    iconId = icon;
    picture_ = std::make_unique<plat::Image>();
    if (const char* file = FrameworkIconFile(icon))
        picture_->Load(file);
    return Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, parent, id);
}

void QuorvelIconButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = dis ? CDC::FromHandle(dis->hDC) : nullptr;
    if (!dc)
        return;
    RECT face = dis->rcItem;
    dc->FillSolidRect(&face, GetSysColor(COLOR_BTNFACE));
    const bool pressed = (dis->itemState & ODS_SELECTED) != 0;
    dc->DrawEdge(&face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (picture_ && !picture_->IsNull()) {
        const int w = picture_->Width();
        const int h = picture_->Height();
        const int shift = pressed ? 1 : 0;
        const int x = face.left + (face.right - face.left - w) / 2 + shift;
        const int y = face.top + (face.bottom - face.top - h) / 2 + shift;
        picture_->Draw(dc, x, y, w, h);
    }
    if (dis->itemState & ODS_FOCUS) {
        RECT focus{face.left + 3, face.top + 3, face.right - 3, face.bottom - 3};
        dc->DrawFocusRect(&focus);
    }
}

} // namespace QuorvelUniDLL
