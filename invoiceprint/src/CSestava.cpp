/*
 * Provides the scrolling preview frame that derived windows build on. Creation runs OnCreate,
 * which sets the layout values and the tool bar; OnSize then fits the scroll bar to the window.
 * Keys and scroll bar both end in ScrollBy, the one place that limits and changes the position,
 * and OnPaint turns that position into the window origin. Print commands go to the virtual
 * OnButPrnClicked, so a derived window replaces only that and the painting.
 */
#include "invoiceprint/CSestava.h"

#include "app/CFakturaAplikace.h"
#include "document/QuorvelSestava.h"
#include "plat/gdi.h"
#include "plat/ui.h"

namespace QuorvelUniDLL {

CSestava::CSestava() {
    CFakturaAplikace* app = TheApp();
    const int width = app ? app->data.gScreenWidth : 0;
    const int height = app ? app->data.gScreenHeight : 0;
    // OnCreate runs inside this call. Virtual calls made during this constructor stop at CSestava,
    // so a derived window does its own setup in its own constructor.
    Create(nullptr, "Tiskové sestavy", WS_OVERLAPPEDWINDOW | WS_VSCROLL, RECT{0, 0, width, height},
           AfxGetMainWnd(), MAKEINTRESOURCE(101));
    BuildMenu101(menu_, menuPopups_);
    SetMenu(&menu_);
    if (CWinApp* winApp = AfxGetApp())
        SetIcon(winApp->LoadIcon(116), TRUE);
}

void CSestava::InitLayout() {
    LineStep = 50;
    DocumentHeight = 2600;
    ScrollPosition = 0;
    // Columns run from 80 to 80 + 180 * 9 = 1700; rows start at -55 and go down by 50, negative
    // because y points upwards.
    for (int i = 0; i < 10; ++i)
        ColumnX[i] = 80 + 180 * i;
    for (int n = 0; n < 150; ++n)
        RowY[n] = -55 - 50 * n;
}

int CSestava::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    InitLayout();
    // A tool bar that cannot be created does not stop the window; the menu carries the same two
    // commands.
    if (ToolBar.CreateEx(this) && ToolBar.SetButtons(TOOLBAR_102_IDS, 2)) {
        ToolBar.SetButtonText(0, "Tisk");
        ToolBar.SetButtonText(1, "Zavřít");
        ToolBar.SetSizes(SIZE{48, 42}, SIZE{16, 15});
        ToolBar.FloatAt(POINT{670, 300});
    }
    AfterCreate();
    return 0;
}

// Limits the step instead of refusing it. With height 2600, page 900 and position 1600, a step of
// 900 would reach 2500, past the limit of 1700, so it shrinks to 100. Home and End rely on this by
// passing the whole document height.
void CSestava::ScrollBy(int delta) {
    const int next = ScrollPosition + delta;
    if (next < 0)
        delta = -ScrollPosition;
    else if (next > DocumentHeight - PageSize)
        delta = DocumentHeight - PageSize - ScrollPosition;
    if (delta == 0)
        return;
    // The position changes before the repaint because OnPaint reads it; the full Invalidate
    // redraws the view whatever ScrollWindow has moved.
    ScrollPosition += delta;
    SetScrollPos(SB_VERT, ScrollPosition, TRUE);
    ScrollWindow(0, -delta);
    Invalidate(TRUE);
}

void CSestava::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    switch (key) {
    case VK_ESCAPE:
        // The object deletes itself with its window, so this case returns without reaching the
        // base call below.
        DestroyWindow();
        return;
    case VK_PRIOR:
        ScrollBy(-PageSize);
        break;
    case VK_NEXT:
        ScrollBy(PageSize);
        break;
    case VK_HOME:
        ScrollBy(-DocumentHeight);
        break;
    case VK_END:
        ScrollBy(DocumentHeight);
        break;
    case VK_UP:
        ScrollBy(-LineStep);
        break;
    case VK_DOWN:
        ScrollBy(LineStep);
        break;
    default:
        return;
    }
    CFrameWnd::OnKeyDown(key, repCnt, flags);
}

void CSestava::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    switch (code) {
    case SB_LINEUP:
        ScrollBy(-LineStep);
        break;
    case SB_LINEDOWN:
        ScrollBy(LineStep);
        break;
    case SB_PAGEUP:
        ScrollBy(-PageSize);
        break;
    case SB_PAGEDOWN:
        ScrollBy(PageSize);
        break;
    case SB_THUMBTRACK:
        // The thumb reports an absolute position, while ScrollBy wants a step: thumb 700 at
        // position 500 gives 200.
        ScrollBy(static_cast<int>(pos) - ScrollPosition);
        break;
    default:
        break;
    }
}

// Each resize returns the view to the top. A height of 900 against a document of 2600 gives page
// 900 and range 0 to 2600; a height of 3000 gives page 0 and an empty range, which hides the bar
// and makes the page keys do nothing.
void CSestava::OnSize(UINT type, int cx, int cy) {
    CFrameWnd::OnSize(type, cx, cy);
    PageSize = 0;
    ScrollPosition = 0;
    if (cy < DocumentHeight)
        PageSize = cy;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = cy < DocumentHeight ? DocumentHeight : 0;
    info.nPage = static_cast<UINT>(PageSize);
    info.nPos = 0;
    SetScrollInfo(SB_VERT, &info, TRUE);
}

BOOL CSestava::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case ID_PRINT_MENU:
    case ID_PRINT_BUTTON:
        OnButPrnClicked();
        return TRUE;
    case ID_CLOSE_MENU:
    case ID_CLOSE_BUTTON:
        DestroyWindow();
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

void CSestava::OnButPrnClicked() {
    MessageBox(m_hWnd, "CSestava::OnButPrnClicked()", plat::ApplicationTitle(), MB_OK);
}

void CSestava::PaintDesk(CDC& dc, const RECT& rect) {
    CBrush hatch;
    hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(200, 200, 200));
    // The background colour fills the space between the hatch lines. It is put back at the end, as
    // are the pen and brush, because the caller goes on drawing with the same dc.
    const COLORREF oldBk = dc.SetBkColor(RGB(150, 150, 150));
    CBrush* old = dc.SelectObject(&hatch);
    CPen* oldPen = static_cast<CPen*>(dc.SelectStockObject(NULL_PEN));
    dc.Rectangle(&rect);
    dc.SelectObject(oldPen);
    dc.SelectObject(old);
    dc.SetBkColor(oldBk);
}

void CSestava::PaintShadow(CDC& dc, int bottom) {
    LOGBRUSH logBrush{BS_SOLID, RGB(68, 78, 88), 0};
    CPen shadow;
    // A geometric pen is measured in logical units, so the line is 4 mm wide and covers x from
    // 1960 to 2000. The flat cap ends it exactly at the given y.
    shadow.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 40, &logBrush);
    CPen* old = dc.SelectObject(&shadow);
    dc.MoveTo(1980, 10);
    dc.LineTo(1980, bottom);
    dc.SelectObject(old);
}

void CSestava::OnPaint() {
    CPaintDC dc(this);
    dc.SetWindowOrg(0, -ScrollPosition);
    dc.SetMapMode(MM_LOMETRIC);
    const int width = dc.GetDeviceCaps(HORZRES), height = dc.GetDeviceCaps(VERTRES);
    PaintDesk(dc, RECT{0, 600, 10 * width, -10 * height});
    // The shadow must come before the page, whose right edge at 1970 covers its inner part and
    // leaves about 30 units visible.
    PaintShadow(dc, -2650);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.Rectangle(10, 50, 1970, -2600);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 57; ++j)
            dc.TextOut(ColumnX[i], RowY[j], ".");
}

} // namespace QuorvelUniDLL
