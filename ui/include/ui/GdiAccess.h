#pragma once
// The drawing objects by kind and index, as the framework's windows paint with them.

#include "ui/QuorvelGDI.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

inline CFont* GdiScreenFont(QuorvelGDI* g, int i) {
    return g ? &g->screenFonts[i] : nullptr;
}
inline CBrush* GdiBrush(QuorvelGDI* g, int i) {
    return g ? &g->brushes[i] : nullptr;
}
inline COLORREF GdiColor(QuorvelGDI* g, int i) {
    return g ? g->colors[i] : RGB(255, 255, 255);
}
inline int GdiScreenWidth(QuorvelGDI* g) {
    return g ? g->screenWidth : 0;
}
inline int GdiScreenHeight(QuorvelGDI* g) {
    return g ? g->screenHeight : 0;
}

// The list windows' background: the grey hatch (brush 1 on colour 1) over the screen, then the
// panel in brush 0 on colour 0. Brush 0 stays selected; the brush selected before is returned.
inline CBrush* PaintHatchedPanel(CDC& dc, QuorvelGDI* g, const RECT& panel) {
    dc.SetBkColor(GdiColor(g, 1));
    CBrush* old = dc.SelectObject(GdiBrush(g, 1));
    dc.Rectangle(0, 0, GdiScreenWidth(g), GdiScreenHeight(g));
    dc.SelectObject(GdiBrush(g, 0));
    dc.SetBkColor(GdiColor(g, 0));
    dc.Rectangle(&panel);
    return old;
}

} // namespace QuorvelUniDLL

// The shared drawing objects of the main window, or nullptr before it exists.
inline QuorvelUniDLL::QuorvelGDI* SharedGdi() {
    return gSharedGdi;
}
