// The start-up splash window.
#include "app/UvodniScreen.h"

#include "app/CFakturaAplikace.h"
#include "app/StationTemplates.h"
#include "plat/gdi.h"
#include "ui/QuorvelBitmap.h"
#include "ui/QuorvelGDI.h"

namespace QuorvelUniDLL {

UvodniScreen::UvodniScreen() {
    const plat::ScreenMetrics screen = plat::Screen();
    gdi = new QuorvelGDI(screen.width, screen.height);
    Create(nullptr, "Quorvel", WS_POPUP | WS_BORDER, RECT{250, 250, 632, 499}, AfxGetMainWnd(), nullptr);
    // The splash only shows progress: it takes neither the activation nor keys, so that keys typed
    // during a start or a company switch wait for the window that takes them.
    EnableWindow(FALSE);
}

UvodniScreen::~UvodniScreen() {
    delete gdi;
}

void UvodniScreen::PostNcDestroy() {
    if (CFakturaAplikace* app = TheApp())
        if (app->data.gToolWindowTable.splash == this)
            app->data.gToolWindowTable.splash = nullptr;
    CFrameWnd::PostNcDestroy();
}

void UvodniScreen::OnPaint() {
    CPaintDC dc(this);
    QuorvelBitmap picture;
    if (picture.LoadBmpFile(gdi, dc.GetSafeHdc(), SPLASH_PICTURE_FILE))
        picture.PaintScaled(&dc);
    // The picture covers the band: the last progress line goes over it again.
    if (!progressText.IsEmpty())
        DrawProgress(&dc);
}

void UvodniScreen::DrawProgress(CDC* dc) {
    dc->SetBkMode(TRANSPARENT);
    CBrush* previous = gdi ? dc->SelectObject(&gdi->brushes[0]) : nullptr;
    dc->Rectangle(&progressFrame);
    RECT area = progressTextRect;
    dc->DrawText(progressText, &area, DT_LEFT | DT_TOP);
    if (previous)
        dc->SelectObject(previous);
}

void UvodniScreen::WriteProgress(const CString& text, const RECT& frame, const RECT& textRect) {
    progressText = text;
    progressFrame = frame;
    progressTextRect = textRect;
    CDC* dc = GetDC();
    if (!dc)
        return;
    DrawProgress(dc);
    ReleaseDC(dc);
    // The line shows at once although the start-up pumps no messages of its own.
    plat::ProcessEvents(0);
}

void UvodniScreen::ShowProgress(const CString& text) {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    auto* splash = dynamic_cast<UvodniScreen*>(app->data.gToolWindowTable.splash);
    if (splash && ::IsWindow(splash->m_hWnd))
        splash->WriteProgress(text, app->splashFrameRect, app->splashTextRect);
}

} // namespace QuorvelUniDLL
