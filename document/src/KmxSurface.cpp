/*
 * Forwards drawing and print-job calls to the device context behind dc_, so code written against
 * the surface works without naming the context. Only DrawText and DrawPicture do work of their
 * own. Map mode, selected objects and colours are state of the context and last until another call
 * changes them, so the order of calls matters.
 */
#include "document/KmxSurface.h"

#include "plat/image.h"

#include "ui/PictureFiles.h"

void KmxDcSurface::SetMapMode(int mode) {
    dc_->SetMapMode(mode);
}
void KmxDcSurface::SetWindowOrg(int x, int y) {
    dc_->SetWindowOrg(x, y);
}
// GDI ignores window and viewport extents in its fixed map modes, so SetMapMode has to come before
// this and SetViewportExt.
void KmxDcSurface::SetWindowExt(int cx, int cy) {
    dc_->SetWindowExt(cx, cy);
}
void KmxDcSurface::SetViewportExt(int cx, int cy) {
    dc_->SetViewportExt(cx, cy);
}
// The previously selected object is not handed back, and the font must exist for as long as it
// stays selected; the same goes for pens and brushes.
void KmxDcSurface::SelectFont(CFont* font) {
    dc_->SelectObject(font);
}
void KmxDcSurface::SelectPen(CPen* pen) {
    dc_->SelectObject(pen);
}
void KmxDcSurface::SelectBrush(CBrush* brush) {
    dc_->SelectObject(brush);
}
void KmxDcSurface::SelectStockObject(int index) {
    dc_->SelectStockObject(index);
}
void KmxDcSurface::SetTextColor(COLORREF color) {
    dc_->SetTextColor(color);
}
COLORREF KmxDcSurface::GetBkColor() const {
    return dc_->GetBkColor();
}
void KmxDcSurface::SetBkColor(COLORREF color) {
    dc_->SetBkColor(color);
}
void KmxDcSurface::SetBkMode(int mode) {
    dc_->SetBkMode(mode);
}
void KmxDcSurface::SetTextAlign(UINT flags) {
    dc_->SetTextAlign(flags);
}
int KmxDcSurface::GetDeviceCaps(int index) const {
    return dc_->GetDeviceCaps(index);
}
void KmxDcSurface::MoveTo(int x, int y) {
    dc_->MoveTo(x, y);
}
void KmxDcSurface::LineTo(int x, int y) {
    dc_->LineTo(x, y);
}
void KmxDcSurface::Rectangle(int left, int top, int right, int bottom) {
    dc_->Rectangle(left, top, right, bottom);
}
void KmxDcSurface::RoundRect(int left, int top, int right, int bottom, int width, int height) {
    dc_->RoundRect(left, top, right, bottom, width, height);
}
void KmxDcSurface::TextOut(int x, int y, const CString& text) {
    dc_->TextOut(x, y, text);
}
void KmxDcSurface::DrawText(const CString& text, const RECT& rect, UINT format) {
    // DrawText takes a writable rectangle and changes it under DT_CALCRECT; the copy keeps the
    // caller's rect as it was.
    RECT r = rect;
    dc_->DrawText(text, &r, format);
}

// Scales from the picture's own resolution to the screen's: at 300 dpi on a 96 dpi screen the
// factor is 0.32. Gives 0, with nothing drawn, when the file does not load or a resolution is not
// positive.
int KmxDcSurface::DrawPicture(const CString& path, int x, int y) {
    plat::Image image;
    if (!image.Load(path))
        return 0;
    const int dpi = image.ResolutionDpi();
    if (dpi <= 0 || screenDpiX_ <= 0 || screenDpiY_ <= 0)
        return 0;
    // The surfaces count y upwards.
    const int w = PictureExtent(image.Width(), static_cast<double>(screenDpiX_) / dpi);
    const int h = PictureExtent(image.Height(), static_cast<double>(screenDpiY_) / dpi);
    image.Draw(dc_, x, y, w, -h);
    return 1;
}

int KmxDcSurface::StartDoc(const CString& name) {
    return dc_->StartDoc(name.GetString());
}
int KmxDcSurface::StartPage() {
    return dc_->StartPage();
}
int KmxDcSurface::EndPage() {
    return dc_->EndPage();
}
int KmxDcSurface::EndDoc() {
    return dc_->EndDoc();
}
