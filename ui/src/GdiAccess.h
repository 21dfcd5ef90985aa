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

} // namespace QuorvelUniDLL

// The shared drawing objects of the main window, or nullptr before it exists.
inline QuorvelUniDLL::QuorvelGDI* SharedGdi() {
    return gSharedGdi;
}
