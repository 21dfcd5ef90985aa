#pragma once
// The frame of the warehouse settings windows: a small window owned by its opener, which stays in
// the frame's modal state until it closes; Esc closes it; closing gives the opener the focus back.
// GUI thread; it deletes itself when its window is destroyed.
#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "ui/EscForwardingButton.h"
#include "ui/QuorvelGDI.h"

namespace QuorvelUniDLL {

class WarehouseSettingsFrame : public CFrameWnd {
public:
    explicit WarehouseSettingsFrame(CWnd* owner);
    ~WarehouseSettingsFrame() override;

    CWnd* owner = nullptr;
    QuorvelGDI* gdi = nullptr;

protected:
    // The window at (0, 0) with border, caption and system menu; the owner's small icon; the owner
    // held in modal state.
    void CreateFrame(const CString& caption, RECT rect);
    // The client area in the background colour with the framing rectangles.
    void PaintPanel(CDC& dc, std::initializer_list<RECT> frames);
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
};

} // namespace QuorvelUniDLL
