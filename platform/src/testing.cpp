#include "plat/testing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "qtbridge.h"
#include "wndimpl.h"
#include "wndinternal.h"

namespace plat {
namespace {

QWidget* TargetOf(CWnd* wnd) {
    if (!wnd || !wnd->GetImpl())
        return nullptr;
    QWidget* client = wnd->GetImpl()->client;
    QWidget* focus = QApplication::focusWidget();
    // The focused widget when it lies inside this window, else the window's client area.
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (w == client)
            return focus;
    return client;
}

int QtKeyOf(UINT vk, const QString& text) {
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + int(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + int(vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + int(vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Qt::Key_0 + int(vk - VK_NUMPAD0);
    switch (vk) {
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_ADD:
        return Qt::Key_Plus;
    case VK_SUBTRACT:
        return Qt::Key_Minus;
    case VK_MULTIPLY:
        return Qt::Key_Asterisk;
    case VK_DIVIDE:
        return Qt::Key_Slash;
    case VK_DECIMAL:
        return Qt::Key_Period;
    case VK_SHIFT:
        return Qt::Key_Shift;
    case VK_CONTROL:
        return Qt::Key_Control;
    case VK_MENU:
        return Qt::Key_Alt;
    default:
        break;
    }
    if (!text.isEmpty()) {
        const QChar c = text.at(0).toUpper();
        return c.unicode();
    }
    return 0;
}

void SendKey(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

} // namespace

void KeyPress(CWnd* wnd, UINT vk, const char* textUtf8, bool ctrl, bool alt, bool shift) {
    QWidget* target = TargetOf(wnd);
    if (!target)
        return;
    QString text = textUtf8 ? QString::fromUtf8(textUtf8) : QString();
    Qt::KeyboardModifiers mods;
    if (ctrl)
        mods |= Qt::ControlModifier;
    if (alt)
        mods |= Qt::AltModifier;
    if (shift)
        mods |= Qt::ShiftModifier;
    if (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE)
        mods |= Qt::KeypadModifier;
    if (text.isEmpty()) {
        // What a keyboard types for these keys.
        if (vk == VK_RETURN)
            text = QStringLiteral("\r");
        else if (vk == VK_ESCAPE)
            text = QString(QChar(27));
        else if (vk == VK_BACK)
            text = QString(QChar(8));
        else if (vk == VK_TAB)
            text = QStringLiteral("\t");
        else if (vk == VK_SPACE)
            text = QStringLiteral(" ");
        else if (ctrl && vk >= 'A' && vk <= 'Z')
            text = QString(QChar(int(vk - 'A' + 1)));
        else if (vk >= 'A' && vk <= 'Z')
            text = QString(QChar(int(shift ? vk : vk + 32)));
        else if (vk >= '0' && vk <= '9')
            text = QString(QChar(int(vk)));
    }
    SendKey(target, QtKeyOf(vk, text), mods, text);
}

void TypeText(CWnd* wnd, const char* textUtf8) {
    if (!textUtf8)
        return;
    const QString text = QString::fromUtf8(textUtf8);
    for (QChar ch : text) {
        QWidget* target = TargetOf(wnd);
        if (!target)
            return;
        const QString one(ch);
        Qt::KeyboardModifiers mods;
        if (ch.isUpper())
            mods |= Qt::ShiftModifier;
        int key = ch.toUpper().unicode();
        if (ch == QLatin1Char('\n')) {
            key = Qt::Key_Return;
            SendKey(target, key, mods, QStringLiteral("\r"));
            continue;
        }
        SendKey(target, key, mods, one);
    }
}

void Click(CWnd* wnd, int x, int y, bool right, bool doubleClick) {
    if (!wnd || !wnd->GetImpl() || !wnd->GetImpl()->client)
        return;
    QWidget* client = wnd->GetImpl()->client;
    QWidget* target = client->childAt(x, y);
    if (!target)
        target = client;
    const QPoint local = target->mapFrom(client, QPoint(x, y));
    const QPoint global = target->mapToGlobal(local);
    const Qt::MouseButton b = right ? Qt::RightButton : Qt::LeftButton;
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(local), QPointF(global), b, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    send(QEvent::MouseButtonPress, b);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (doubleClick) {
        send(QEvent::MouseButtonDblClick, b);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

COLORREF Pixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0xFFFFFFFFu;
    const uint32_t p = argb_[static_cast<size_t>(y) * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

static bool Near(COLORREF a, COLORREF b, int tol) {
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tol &&
           std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tol &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tol;
}

int Pixels::CountInk(const RECT& r, COLORREF background, int tolerance) const {
    int n = 0;
    for (int y = std::max<int>(0, r.top); y < std::min<int>(height_, r.bottom); ++y)
        for (int x = std::max<int>(0, r.left); x < std::min<int>(width_, r.right); ++x)
            if (!Near(At(x, y), background, tolerance))
                ++n;
    return n;
}

int Pixels::CountColor(const RECT& r, COLORREF color, int tolerance) const {
    int n = 0;
    for (int y = std::max<int>(0, r.top); y < std::min<int>(height_, r.bottom); ++y)
        for (int x = std::max<int>(0, r.left); x < std::min<int>(width_, r.right); ++x)
            if (Near(At(x, y), color, tolerance))
                ++n;
    return n;
}

RECT Pixels::InkBounds(const RECT& r, COLORREF background, int tolerance) const {
    RECT b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = std::max<int>(0, r.top); y < std::min<int>(height_, r.bottom); ++y)
        for (int x = std::max<int>(0, r.left); x < std::min<int>(width_, r.right); ++x)
            if (!Near(At(x, y), background, tolerance)) {
                b.left = std::min<LONG>(b.left, x), b.top = std::min<LONG>(b.top, y);
                b.right = std::max<LONG>(b.right, x + 1), b.bottom = std::max<LONG>(b.bottom, y + 1);
            }
    if (b.left > b.right)
        return RECT{0, 0, 0, 0};
    return b;
}

bool Pixels::SavePng(const std::string& pathUtf8) const {
    if (argb_.empty())
        return false;
    QImage img(reinterpret_cast<const uchar*>(argb_.data()), width_, height_, width_ * 4,
               QImage::Format_RGB32);
    return img.save(QString::fromUtf8(pathUtf8.c_str()), "PNG");
}

HWND TransientOwner(CWnd* wnd) {
    if (!wnd || !wnd->GetImpl() || !wnd->GetImpl()->outer || !wnd->GetImpl()->topLevel)
        return nullptr;
    const QWindow* window = wnd->GetImpl()->outer->windowHandle();
    if (!window || !window->transientParent())
        return nullptr;
    // The window types that X11 gives a WM_TRANSIENT_FOR.
    switch (window->type()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
    case Qt::Popup:
    case Qt::SplashScreen:
    case Qt::ToolTip:
    case Qt::Drawer:
        break;
    default:
        return nullptr;
    }
    for (HWND h : detail::AllWindows()) {
        CWnd* w = CWnd::FromHandle(h);
        if (w && w->GetImpl() && w->GetImpl()->topLevel && w->GetImpl()->outer &&
            w->GetImpl()->outer->windowHandle() == window->transientParent())
            return h;
    }
    return nullptr;
}

Pixels Grab(CWnd* wnd) {
    if (!wnd || !wnd->GetImpl() || !wnd->GetImpl()->client)
        return Pixels();
    QWidget* client = wnd->GetImpl()->client;
    QImage img = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> px(static_cast<size_t>(img.width()) * img.height());
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(&px[static_cast<size_t>(y) * img.width()], img.constScanLine(y), img.width() * 4);
    return Pixels(img.width(), img.height(), std::move(px));
}

void PumpMessages(int ms) {
    ProcessEvents(ms);
}

std::vector<CWnd*> ExistingWindows() {
    std::lock_guard<std::mutex> lock(detail::gRegistryMutex);
    std::vector<CWnd*> windows;
    for (const auto& entry : detail::gRegistry)
        windows.push_back(entry.second);
    return windows;
}

} // namespace plat
