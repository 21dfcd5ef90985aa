#pragma once
// The drawing calls that the screen and printer passes of the document viewer make. The viewer
// draws through a device context (KmxDcSurface); tests put a recorder in its place.

#include "plat/afx.h"
#include "plat/cstring.h"
#include "plat/gdi.h"

class KmxSurface {
public:
    virtual ~KmxSurface() = default;

    virtual void SetMapMode(int mode) = 0;
    virtual void SetWindowOrg(int x, int y) = 0;
    virtual void SetWindowExt(int cx, int cy) = 0;
    virtual void SetViewportExt(int cx, int cy) = 0;

    // The objects stay owned by the caller; an object without a handle is not selected.
    virtual void SelectFont(CFont* font) = 0;
    virtual void SelectPen(CPen* pen) = 0;
    virtual void SelectBrush(CBrush* brush) = 0;
    virtual void SelectStockObject(int index) = 0;
    virtual void SetTextColor(COLORREF color) = 0;
    virtual COLORREF GetBkColor() const = 0;
    virtual void SetBkColor(COLORREF color) = 0;
    virtual void SetBkMode(int mode) = 0;
    virtual void SetTextAlign(UINT flags) = 0;
    // A device capability (LOGPIXELSX, PHYSICALOFFSETX ...); 0 when the surface has none.
    virtual int GetDeviceCaps(int index) const = 0;

    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void RoundRect(int left, int top, int right, int bottom, int width, int height) = 0;
    virtual void TextOut(int x, int y, const CString& text) = 0;
    virtual void DrawText(const CString& text, const RECT& rect, UINT format) = 0;
    // Draws a picture file with its top-left corner at (x, y) in logical units (y counting
    // upwards), sized by its stated resolution against the screen's (PictureExtent); 1 when
    // drawn, 0 when the file cannot be read or states no resolution.
    virtual int DrawPicture(const CString& path, int x, int y) = 0;

    // A print job; each result is above 0 on success.
    virtual int StartDoc(const CString& name) = 0;
    virtual int StartPage() = 0;
    virtual int EndPage() = 0;
    virtual int EndDoc() = 0;
};

// The surface of a device context (window paint DC or printer DC).
class KmxDcSurface : public KmxSurface {
public:
    // screenDpiX and screenDpiY: the screen's resolution, which sizes pictures on every surface.
    KmxDcSurface(CDC* dc, int screenDpiX, int screenDpiY)
        : dc_(dc), screenDpiX_(screenDpiX), screenDpiY_(screenDpiY) {}

    void SetMapMode(int mode) override;
    void SetWindowOrg(int x, int y) override;
    void SetWindowExt(int cx, int cy) override;
    void SetViewportExt(int cx, int cy) override;
    void SelectFont(CFont* font) override;
    void SelectPen(CPen* pen) override;
    void SelectBrush(CBrush* brush) override;
    void SelectStockObject(int index) override;
    void SetTextColor(COLORREF color) override;
    COLORREF GetBkColor() const override;
    void SetBkColor(COLORREF color) override;
    void SetBkMode(int mode) override;
    void SetTextAlign(UINT flags) override;
    int GetDeviceCaps(int index) const override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void RoundRect(int left, int top, int right, int bottom, int width, int height) override;
    void TextOut(int x, int y, const CString& text) override;
    void DrawText(const CString& text, const RECT& rect, UINT format) override;
    int DrawPicture(const CString& path, int x, int y) override;
    int StartDoc(const CString& name) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;

private:
    CDC* dc_;
    int screenDpiX_;
    int screenDpiY_;
};
