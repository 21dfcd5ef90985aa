/*
 * Behaviour for a window that is modal to its owner: CreateFrame opens it and puts an owning
 * CFrameWnd into the modal state; the destructor ends that state and gives activation and focus
 * back. In between, PaintPanel draws with the GDI set made in the constructor, and Escape destroys
 * the window.
 */
#include "warehouse/WarehouseSettingsFrame.h"

namespace QuorvelUniDLL {

WarehouseSettingsFrame::WarehouseSettingsFrame(CWnd* ownerIn) : owner(ownerIn), gdi(new QuorvelGDI()) {}

WarehouseSettingsFrame::~WarehouseSettingsFrame() {
    if (owner && ::IsWindow(owner->m_hWnd)) {
        // InModalState is asked first because the state is begun in CreateFrame, which may not
        // have run.
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner); frame && frame->InModalState())
            frame->EndModalState();
        owner->SetActiveWindow();
        owner->SetFocus();
    }
    delete gdi;
}

void WarehouseSettingsFrame::CreateFrame(const CString& caption, RECT rect) {
    Create(nullptr, caption, WS_OVERLAPPED | WS_BORDER | WS_CAPTION | WS_SYSMENU, rect, owner);
    if (!owner)
        return;
    SetIcon(owner->GetIcon(FALSE), FALSE);
    if (auto* frame = dynamic_cast<CFrameWnd*>(owner))
        frame->BeginModalState();
}

void WarehouseSettingsFrame::PaintPanel(CDC& dc, std::initializer_list<RECT> frames) {
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, gdi->colors[0]);
    // The null brush limits Rectangle to outlines, so the filled background stays visible inside
    // the frames.
    dc.SelectStockObject(NULL_BRUSH);
    for (const RECT& r : frames)
        dc.Rectangle(r.left, r.top, r.right, r.bottom);
}

void WarehouseSettingsFrame::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_ESCAPE) {
        DestroyWindow();
        return;
    }
    CFrameWnd::OnKeyDown(key, repCnt, flags);
}

} // namespace QuorvelUniDLL
