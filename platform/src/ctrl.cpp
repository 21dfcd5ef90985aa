/*
 * Builds Win32-style edit, button, list box, static and tooltip controls on Qt widgets. For the
 * edit field and the list box, an event filter on the inner Qt widget sends keys, focus changes
 * and mouse events to the control's window first; WindowProc and DefWindowProc then act on the
 * inner widget through its Qt methods. Buttons draw themselves and keep their own press state, and
 * changes are reported to the parent as WM_COMMAND. Text crosses between Qt's UTF-16 and code page
 * 1250 at the control's edge. The inner widgets come into being in CreatePlatformWindow, so
 * methods called earlier find none and fall back on stored values or report failure.
 */
#include "plat/ctrl.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFrame>

#include "plat/collate.h"
#include "plat/gdi.h"
#include "plat/kbd.h"
#include "plat/rtf.h"
#include "qtbridge.h"
#include "tabbedline.h"
#include "wndimpl.h"
#include "wndinternal.h"

namespace {

// The high bit of GetKeyState says that the key is down; the low bit is the toggle state and is
// masked out.
bool KeyDown(int vk) {
    return (GetKeyState(vk) & 0x8000) != 0;
}

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A held Meta key does not count as a further modifier here, whereas Shift or Ctrl does.
bool AltAlone(const QKeyEvent* e) {
    return e->key() == Qt::Key_Alt && (e->modifiers() & ~(Qt::AltModifier | Qt::MetaModifier)) == 0;
}

// Routes the input of a control's inner Qt widget through the control's window (its client
// widget), so that the control's WindowProc sees every key, focus change and click first.
// Mouse presses reach the inner widget's own handling only when the handler called Default().
class InputRouter : public QObject {
public:
    // Owned by the inner widget it watches.
    InputRouter(QWidget* client, QWidget* inner) : QObject(inner), client_(client) {}

    // Set by the control's default processing of the mouse message being routed.
    bool mouseDefault = false;
    // Told when the inner widget gains (true) or loses (false) the keyboard focus.
    std::function<void(bool)> onFocus;
    // Told the text an input method commits: it is typed as keys would type it.
    std::function<void(const QString&)> onCommit;

    // Returning true keeps the event from the inner widget. Keys and input method texts end here,
    // focus changes go to both the window and the widget, and mouse events go on to the widget if
    // the default processing set mouseDefault.
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The client widget can be destroyed before the inner one; events then take Qt's usual
        // way.
        if (!client_)
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            // Qt asks with ShortcutOverride before it tries a key as a shortcut. Accepting it
            // makes the key arrive as an ordinary KeyPress, which is then sent to the window, so
            // the question itself is not forwarded.
            if (e->type() != QEvent::ShortcutOverride)
                QCoreApplication::sendEvent(client_, e);
            else if (AltAlone(static_cast<QKeyEvent*>(e))) {
                // Passed on to the window: its menu bar learns of Alt pressed alone from it.
                e->ignore();
                return true;
            }
            e->accept();
            return true;
        case QEvent::InputMethod:
            if (onCommit)
                onCommit(static_cast<QInputMethodEvent*>(e)->commitString());
            e->accept();
            return true;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The control updates its own focus state before the window's handlers run. The false
            // below lets the inner widget process the event as well, so its caret follows the
            // focus.
            if (onFocus)
                onFocus(e->type() == QEvent::FocusIn);
            QCoreApplication::sendEvent(client_, e);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            auto* w = static_cast<QWidget*>(watched);
            // The watched widget may be the inner widget or its viewport, so the position is
            // converted to client coordinates by way of their common top-level window. With a
            // viewport at (1, 1) in the client, a click at (10, 5) becomes (11, 6).
            const QPoint pos =
                w->mapTo(client_->window(), me->pos()) - client_->mapTo(client_->window(), QPoint());
            QMouseEvent copy(me->type(), pos, me->windowPos(), me->screenPos(), me->button(), me->buttons(),
                             me->modifiers());
            // Cleared before each send, so a flag left by an earlier message cannot let this one
            // through.
            mouseDefault = false;
            // A handler may destroy the control, and with it the inner widget that owns this
            // router. The guard is tested before mouseDefault is read again.
            QPointer<QObject> alive(this);
            QCoreApplication::sendEvent(client_, &copy);
            if (!alive)
                return true;
            return !mouseDefault;
        }
        default:
            return false;
        }
    }

private:
    // Guarded, because the client is not owned here and may go first.
    QPointer<QWidget> client_;
};

// The mouse messages whose default processing in the edit control lets Qt handle the event itself.
bool IsMouseMessage(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK ||
           message == WM_MOUSEMOVE || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
}

// The text without the characters that code page 1250 cannot hold; leaving any out beeps when
// beepOnRefusal is set.
QString Cp1250Only(const QString& text, bool beepOnRefusal) {
    QString kept;
    kept.reserve(text.size());
    bool refused = false;
    for (QChar ch : text) {
        // A character above U+FFFF comes as two surrogates; both halves are dropped, so no half of
        // it stays behind.
        if (!ch.isSurrogate() && plat::UnicodeToCp1250(ch.unicode()) >= 0)
            kept += ch;
        else
            refused = true;
    }
    // One beep for the whole text, however many characters were left out.
    if (refused && beepOnRefusal)
        MessageBeep(MB_ICONWARNING);
    return kept;
}

// Text an input method committed, typed as WM_CHAR (refused characters beep).
void TypeCommitted(HWND hwnd, const QString& text) {
    // Posted rather than sent, so the characters wait their turn in the message queue and pass
    // through the WM_CHAR handling that typed keys use. Control characters, line breaks among
    // them, are left out.
    for (QChar ch : Cp1250Only(text, true))
        if (ch.unicode() >= 0x20)
            ::PostMessage(hwnd, WM_CHAR, static_cast<WPARAM>(plat::UnicodeToCp1250(ch.unicode())), 0);
}

// Shows an edit control's context menu, or chooses the entry a test asked for at once.
void RunContextMenu(QMenu* menu, const QPoint& globalPos) {
    // The request is taken and cleared before anything runs, so it serves a single menu. If it
    // names no enabled entry, nothing is triggered and the menu is not shown.
    const std::string choice = std::move(plat::detail::gContextMenuChoice);
    plat::detail::gContextMenuChoice.clear();
    if (choice.empty()) {
        menu->exec(globalPos);
    } else {
        for (QAction* a : menu->actions())
            if (a->objectName() == QString::fromStdString(choice) && a->isEnabled())
                a->trigger();
    }
    // The menu was created for this one use, and this function owns it.
    delete menu;
}

// The single-line field: a paste from its menu and a drop go the control's way (onPaste). A
// fitting field (fitText) shows a text wider than itself smaller and then cut with "…" while it
// is not being edited; its text stays whole.
class EditLine : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Takes the text of a paste or drop. The control's destructor clears it, because the field can
    // outlive the control; an empty function means that the text goes nowhere.
    std::function<void(const QString&)> onPaste;
    bool fitText = false;

    // The room the field's text has and the text as the field shows it now.
    plat::TabCell Shown(double* room = nullptr) const {
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        // QLineEdit keeps 2 pixels of its own inside the contents on either side.
        const QRect r = TextRect(panel);
        if (room)
            *room = r.width();
        // A field that is not fitting reports its whole text in its own font and not cut, even
        // where that is wider than the room.
        if (!Fitting())
            return plat::TabCell{0, text(), QFontMetricsF(font()).horizontalAdvance(text()), false, font()};
        return plat::FitText(text(), font(), r.width());
    }

protected:
    // Password fields are left out, and so is a field being edited, which must show its real text
    // around the caret. A read-only field goes on fitting while it has the focus.
    bool Fitting() const {
        return fitText && echoMode() == QLineEdit::Normal && !(hasFocus() && !isReadOnly());
    }
    // Both the measuring in Shown and the drawing in paintEvent take this rectangle, so a text
    // judged to fit is drawn in that same width.
    QRect TextRect(const QStyleOptionFrame& panel) const {
        return style()
            ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
            .marginsRemoved(textMargins())
            .adjusted(2, 0, -2, 0);
    }
    // Qt draws the field unless the text really had to be made smaller or cut. The drawing below
    // has neither caret nor selection, which is why Fitting excludes a field being edited.
    void paintEvent(QPaintEvent* e) override {
        if (!Fitting()) {
            QLineEdit::paintEvent(e);
            return;
        }
        const plat::TabCell cell = Shown();
        if (!cell.cut && cell.font == font()) {
            QLineEdit::paintEvent(e);
            return;
        }
        QPainter p(this);
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        // Draws the frame and background that QLineEdit would have drawn, since its own paintEvent
        // is not called on this path.
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
        const QRect r = TextRect(panel);
        p.setClipRect(r);
        p.setFont(cell.font);
        p.setPen(palette().color(QPalette::Text));
        // The horizontal alignment is the field's own, while the text is centred vertically
        // whatever the field says.
        p.drawText(r, static_cast<int>(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, cell.text);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu* menu = createStandardContextMenu();
        for (QAction* a : menu->actions()) {
            // Compared through Qt's own translation, so the entry is found in other languages too;
            // the label may carry the shortcut behind the word, hence startsWith.
            if (!a->text().startsWith(QLineEdit::tr("&Paste")))
                continue;
            a->setObjectName(QStringLiteral("edit-paste"));
            // Without this the entry would also run QLineEdit's own paste, and the text would go
            // in twice and past the control's checks.
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            QObject::connect(a, &QAction::triggered, this, [this]() {
                if (onPaste)
                    onPaste(QApplication::clipboard()->text());
            });
        }
        RunContextMenu(menu, e->globalPos());
    }
    // Without onPaste, or in a read-only field, the drop is refused, so the source learns that
    // nothing was taken.
    void dropEvent(QDropEvent* e) override {
        if (isReadOnly() || !e->mimeData()->hasText() || !onPaste) {
            e->ignore();
            return;
        }
        // The insertion replaces a selection, so the selection is dropped first and the text lands
        // where the mouse let it go.
        deselect();
        setCursorPosition(cursorPositionAt(e->pos()));
        // Reported as a copy even if a move was offered, so the source does not delete its text.
        e->setDropAction(Qt::CopyAction);
        e->accept();
        onPaste(e->mimeData()->text());
    }
};

// The multi-line field: every paste and drop inserts through insertFromMimeData. A fitting field
// of one line (fitText) shows a text wider than itself as a fitting single-line field does.
class EditText : public QTextEdit {
public:
    using QTextEdit::QTextEdit;
    std::function<void(const QString&)> onPaste;
    bool fitText = false;

    // The room the field's text has and the text as the field shows it now.
    plat::TabCell Shown(double* room = nullptr) const {
        const QRect r = TextRect();
        if (room)
            *room = r.width();
        const QString text = toPlainText();
        if (!Fitting())
            return plat::TabCell{0, text, QFontMetricsF(font()).horizontalAdvance(text), false, font()};
        return plat::FitText(text, font(), r.width());
    }

protected:
    // Needs a field without wrapping and without line breaks, since FitText handles one line;
    // otherwise as for the single-line field.
    bool Fitting() const {
        return fitText && lineWrapMode() == QTextEdit::NoWrap && !toPlainText().contains(QLatin1Char('\n')) &&
               !(hasFocus() && !isReadOnly());
    }
    // The viewport without the document's margin, the part in which the text of the field stands.
    QRect TextRect() const {
        const int m = static_cast<int>(document()->documentMargin());
        return viewport()->rect().adjusted(m, m, -m, -m);
    }
    void paintEvent(QPaintEvent* e) override {
        const plat::TabCell cell = Shown();
        // An unchanged font and an uncut text mean that Qt's own drawing already shows the right
        // thing.
        if (!Fitting() || (!cell.cut && cell.font == font())) {
            QTextEdit::paintEvent(e);
            return;
        }
        QPainter p(viewport());
        // QTextEdit's painting is skipped here, so the background has to be filled before the text
        // is drawn.
        p.fillRect(viewport()->rect(), palette().brush(QPalette::Base));
        const QRect r = TextRect();
        p.setClipRect(r);
        p.setFont(cell.font);
        p.setPen(palette().color(QPalette::Text));
        // The smaller letters stand on the line of the field's own, at its alignment.
        const double baseline = r.top() + QFontMetricsF(font()).ascent();
        // QRect::right() is the last pixel inside, hence the + 1. With r from 1, 100 wide, and a
        // cell of 40, right-aligned text starts at 100 + 1 - 40 = 61.
        const double left = (alignment() & Qt::AlignRight)     ? r.right() + 1 - cell.width
                            : (alignment() & Qt::AlignHCenter) ? r.left() + (r.width() - cell.width) / 2
                                                               : r.left();
        p.drawText(QPointF(left, baseline), cell.text);
    }
    // Inserts nothing itself: the plain text goes to onPaste and returns to the field through
    // WM_PASTE. Formatted text and images therefore do not get in by a paste or a drop.
    void insertFromMimeData(const QMimeData* source) override {
        if (source && source->hasText() && onPaste)
            onPaste(source->text());
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        // The standard menu's Paste already ends in insertFromMimeData, so its entry needs no
        // rewiring as in the single-line field.
        RunContextMenu(createStandardContextMenu(e->pos()), e->globalPos());
    }
};

} // namespace

// =============================================================================================
// CRichEditCtrl

struct CRichEditCtrl::Data {
    // Guarded: Qt deletes the widgets with their parent, which can go before this control.
    QPointer<QLineEdit> line;
    // Set instead of line for an ES_MULTILINE control; CreatePlatformWindow fills one of the two.
    QPointer<QTextEdit> multi;
    // Owned by the inner widget, so it disappears together with it.
    QPointer<InputRouter> router;
    bool readOnly = false;
    // The greatest length in characters for typing and pasting; text set by the program may be
    // longer.
    long limit = 32767;
    COLORREF background = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    // True while SetRtf builds the document, so that its many small changes send no EN_UPDATE.
    bool settingText = false;
    // Follows the inner widget's focus through the router; ApplyPalette picks the selection
    // colours by it.
    bool focused = false;
    // Kept here as well as in the widget, so that SetFitText works before the window is created.
    bool fitText = false;

    // Null before the window is created and again once Qt has deleted the inner widget, so callers
    // test it.
    QWidget* Widget() const { return line ? static_cast<QWidget*>(line) : static_cast<QWidget*>(multi); }

    QString Text() const {
        if (line)
            return line->text();
        if (multi)
            return multi->toPlainText();
        return QString();
    }

    // A paste or drop of the user's (Ctrl+V, Shift+Insert, the context menu, a drop): a read-only
    // field takes nothing; the characters that code page 1250 cannot hold are refused with a beep,
    // and the rest reaches the control's WindowProc as WM_PASTE with the text in lParam, whose
    // default processing inserts it.
    void PasteFromUser(HWND self, const QString& text) const {
        if (readOnly)
            return;
        // The pointer in lParam stays valid because SendMessage returns only after the message is
        // handled, while kept is still alive. A handler that needs the text longer must copy it.
        const CString kept = plat::FromQt(Cp1250Only(text, true));
        if (!kept.IsEmpty())
            ::SendMessage(self, WM_PASTE, 0, reinterpret_cast<LPARAM>(kept.GetString()));
    }

    // Inserts the text over the selection, as much of it as the limit leaves room for: typing and
    // pasting never make the text longer than the limit (a longer text the program put in takes
    // nothing more).
    void InsertAtCaret(const QString& t) {
        if (line) {
            // The selection is about to be replaced, so it does not count. With a limit of 10, a
            // text of 8 and 3 selected, the room is 10 - (8 - 3) = 5. A text already over the
            // limit gives a negative room, and nothing is inserted.
            const int room = static_cast<int>(limit) - (line->text().size() - line->selectedText().size());
            if (room > 0)
                line->insert(t.left(room));
        }
        if (multi) {
            const int room = static_cast<int>(limit) -
                             (multi->toPlainText().size() - multi->textCursor().selectedText().size());
            if (room > 0)
                multi->textCursor().insertText(t.left(room));
        }
    }

    // The palette colours the field as a whole; the multi-line field also has a current character
    // format, which needs the colour of its own for what is typed next.
    void ApplyColours() {
        ApplyPalette();
        if (multi)
            multi->setTextColor(ToQColor(textColor));
    }

    void ApplyPalette() {
        QWidget* w = Widget();
        if (!w)
            return;
        QPalette p = w->palette();
        p.setColor(QPalette::Base, ToQColor(background));
        p.setColor(QPalette::Text, ToQColor(textColor));
        // As a Win32 edit field does, a field shows its selection only while it has the keyboard
        // focus: typing goes nowhere else, so nothing else may look selected.
        const QPalette standard = QApplication::palette(w);
        // Active and inactive windows get the same colours, so the look depends on the field's
        // focus alone. Without the focus, the selection is painted in the field's background and
        // text colours and is thus invisible, though it still exists.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::Highlight,
                       focused ? standard.color(g, QPalette::Highlight) : ToQColor(background));
            p.setColor(g, QPalette::HighlightedText,
                       focused ? standard.color(g, QPalette::HighlightedText) : ToQColor(textColor));
        }
        w->setPalette(p);
    }
};

CRichEditCtrl::CRichEditCtrl() : d_(std::make_unique<Data>()) {}

// Tells the parent that the text changed. Nothing is sent while SetRtf is at work or when there is
// no window.
void CRichEditCtrl::NotifyUpdate() {
    CWnd::Impl* impl = GetImpl();
    if (d_->settingText || !impl)
        return;
    ::SendMessage(impl->parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_UPDATE),
                  reinterpret_cast<LPARAM>(m_hWnd));
}
CRichEditCtrl::~CRichEditCtrl() {
    // Done here and not left to the base class: messages sent during the destruction still reach
    // this class's overrides, and d_ still exists.
    DestroyWindow();
    // The inner widget goes later (deleteLater): its focus changes, input method texts, pastes
    // and drops no longer reach this control.
    if (d_->router) {
        d_->router->onFocus = nullptr;
        d_->router->onCommit = nullptr;
    }
    if (d_->line)
        static_cast<EditLine*>(d_->line.data())->onPaste = nullptr;
    if (d_->multi)
        static_cast<EditText*>(d_->multi.data())->onPaste = nullptr;
}

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // WS_CHILD is added whatever the caller passes; the style bits decide in CreatePlatformWindow
    // which inner widget is made.
    return CWnd::Create("RichEdit20A", "", style | WS_CHILD, rect, parent, id);
}

// The base class makes the client widget, and this fills it with a QTextEdit or QLineEdit
// according to ES_MULTILINE. The order matters: the inner widget is the client's child, and the
// router needs both.
void CRichEditCtrl::CreatePlatformWindow(const CREATESTRUCT& cs) {
    CWnd::CreatePlatformWindow(cs);
    CWnd::Impl* impl = GetImpl();
    if (!impl || !impl->client)
        return;
    QWidget* client = impl->client;
    const DWORD style = static_cast<DWORD>(cs.style);
    QWidget* w = nullptr;
    if (style & ES_MULTILINE) {
        auto* multi = new EditText(client);
        // The window handle is read when the paste happens, not when the function is stored.
        multi->onPaste = [this](const QString& t) { d_->PasteFromUser(m_hWnd, t); };
        d_->multi = multi;
        multi->fitText = d_->fitText;
        // Keeps Qt from taking formatted text; formatting comes in through SetRtf.
        d_->multi->setAcceptRichText(false);
        d_->multi->setFrameShape((style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
        // In a multi-line field ES_AUTOHSCROLL means that lines run on to the right instead of
        // wrapping at the edge.
        d_->multi->setLineWrapMode((style & ES_AUTOHSCROLL) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
        d_->multi->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
        d_->multi->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
        d_->multi->document()->setDocumentMargin(1);
        // Tab moves on to the next control instead of putting a tab character into the text.
        d_->multi->setTabChangesFocus(true);
        if (style & ES_RIGHT)
            d_->multi->setAlignment(Qt::AlignRight);
        w = d_->multi;
        // Keeps the window's stored text equal to what the field shows before the parent hears of
        // the change. With client as the context object, Qt drops the connection when the client
        // is destroyed.
        QObject::connect(d_->multi, &QTextEdit::textChanged, client, [this]() {
            if (CWnd::Impl* i = GetImpl())
                i->text = plat::FromQt(d_->multi->toPlainText());
            NotifyUpdate();
        });
    } else {
        auto* line = new EditLine(client);
        line->onPaste = [this](const QString& t) { d_->PasteFromUser(m_hWnd, t); };
        line->fitText = d_->fitText;
        d_->line = line;
        d_->line->setFrame((style & WS_BORDER) != 0);
        // The limit refuses only what the user types or pastes (InsertAtCaret); Qt's own would cut
        // the text the program sets as well.
        d_->line->setMaxLength(std::numeric_limits<int>::max());
        if (style & ES_PASSWORD)
            d_->line->setEchoMode(QLineEdit::Password);
        d_->line->setAlignment((style & ES_RIGHT)    ? Qt::AlignRight
                               : (style & ES_CENTER) ? Qt::AlignHCenter
                                                     : Qt::AlignLeft);
        w = d_->line;
        // As for the multi-line field: the stored text is updated first, then the parent is told.
        QObject::connect(d_->line, &QLineEdit::textChanged, client, [this](const QString& t) {
            if (CWnd::Impl* i = GetImpl())
                i->text = plat::FromQt(t);
            NotifyUpdate();
        });
    }
    // The flag stops typing and pasting in the message handlers, and the widget's own setting
    // covers what Qt handles itself.
    d_->readOnly = (style & ES_READONLY) != 0;
    if (d_->line)
        d_->line->setReadOnly(d_->readOnly);
    if (d_->multi)
        d_->multi->setReadOnly(d_->readOnly);
    w->setGeometry(0, 0, cs.cx, cs.cy);
    // Without tracking, Qt reports moves only while a button is held, and the window would get no
    // WM_MOUSEMOVE for the rest.
    w->setMouseTracking(true);
    d_->router = new InputRouter(client, w);
    // Captures the Data and not the control; the destructor clears the function before the Data
    // goes away.
    d_->router->onFocus = [data = d_.get()](bool in) {
        data->focused = in;
        data->ApplyPalette();
    };
    d_->router->onCommit = [this](const QString& text) { TypeCommitted(m_hWnd, text); };
    w->installEventFilter(d_->router);
    // In a QTextEdit the keys arrive at the widget itself but the mouse events at its viewport, so
    // both are watched by the same router.
    if (d_->multi)
        d_->multi->viewport()->installEventFilter(d_->router);
    if (d_->multi)
        d_->multi->viewport()->setMouseTracking(true);
    // Focus given to the control's window lands on the inner widget, which owns the caret.
    client->setFocusProxy(w);
    w->setFocusPolicy(Qt::StrongFocus);
    // Applies colours that were set before the window existed.
    d_->ApplyColours();
    w->show();
}

// Edit messages are turned into calls of the matching methods, so a program that sends messages
// and one that calls the class get the same behaviour.
LRESULT CRichEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFONT: {
        // The base class handles the message first; then the inner widget, which has a font of its
        // own, follows.
        LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        if (QWidget* w = d_->Widget())
            w->setFont(plat::ControlQFont(reinterpret_cast<HFONT>(wParam)));
        return r;
    }
    case WM_SIZE: {
        LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        // WM_SIZE carries the client width in the low word and the height in the high word; the
        // inner widget fills the client completely.
        if (QWidget* w = d_->Widget())
            w->setGeometry(0, 0, LOWORD(lParam), HIWORD(lParam));
        return r;
    }
    case EM_SETREADONLY:
        return SetReadOnly(static_cast<BOOL>(wParam));
    case EM_SETBKGNDCOLOR:
        return static_cast<LRESULT>(
            SetBackgroundColor(static_cast<BOOL>(wParam), static_cast<COLORREF>(lParam)));
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT:
        // The two messages carry the limit in different parameters: EM_LIMITTEXT in wParam,
        // EM_EXLIMITTEXT in lParam.
        LimitText(static_cast<long>(message == EM_LIMITTEXT ? wParam : lParam));
        return 0;
    case EM_SETSEL:
        SetSel(static_cast<long>(wParam), static_cast<long>(lParam));
        return 0;
    case EM_REPLACESEL:
        ReplaceSel(reinterpret_cast<LPCSTR>(lParam));
        return 0;
    case EM_SETPARAFORMAT:
        return lParam ? SetParaFormat(*reinterpret_cast<PARAFORMAT*>(lParam)) : FALSE;
    case EM_SETRECT:
        SetRect(reinterpret_cast<LPCRECT>(lParam));
        return 0;
    case EM_SETCHARFORMAT:
        return lParam ? SetDefaultCharFormat(*reinterpret_cast<CHARFORMAT*>(lParam)) : FALSE;
    case WM_SETTEXT:
        SetWindowText(reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

// Reached when the window's own handlers leave a message to the default. Editing happens here, by
// calls on the inner widget, because the router does not let key events through to it.
LRESULT CRichEditCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    QLineEdit* line = d_->line;
    QTextEdit* multi = d_->multi;
    // Sets the flag that the router reads after its sendEvent: Qt then places the caret or extends
    // the selection itself. A handler that swallows the message leaves the flag false, and the
    // field does not react to the mouse.
    if (IsMouseMessage(message)) {
        if (d_->router)
            d_->router->mouseDefault = true;
        return 0;
    }
    switch (message) {
    // The router lets focus events continue to the inner widget, so there is nothing left to do.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return 0;
    case WM_INPUTLANGCHANGEREQUEST:
        ActivateKeyboardLayout(reinterpret_cast<HKL>(lParam));
        return 0;
    case WM_PASTE:
        // The user's paste brings its text in lParam; a paste sent without one takes the clipboard's.
        if (!d_->readOnly)
            d_->InsertAtCaret(lParam ? plat::ToQt(reinterpret_cast<LPCSTR>(lParam))
                                     : Cp1250Only(QApplication::clipboard()->text(), false));
        return 0;
    case WM_CHAR: {
        // Characters are code page 1250 bytes; the unsigned type keeps accented letters above 127
        // from turning negative and failing the test for control characters.
        const unsigned char c = static_cast<unsigned char>(wParam);
        if (d_->readOnly)
            return 0;
        // Backspace arrives as character 8, not through WM_KEYDOWN. With a selection, the
        // selection is deleted instead of one character.
        if (c == 8) {
            if (line)
                line->backspace();
            if (multi)
                multi->textCursor().deletePreviousChar();
            return 0;
        }
        if (c < 32 || c == 127)
            return 0; // control characters and Tab type nothing
        // Made into a one-character text, so typing passes through the same limit check as
        // pasting.
        const char s[2] = {static_cast<char>(c), '\0'};
        d_->InsertAtCaret(plat::ToQt(s));
        return 0;
    }
    case WM_KEYDOWN: {
        const bool shift = KeyDown(VK_SHIFT);
        const bool ctrl = KeyDown(VK_CONTROL);
        // Virtual key codes of letters equal their capital letters in ASCII, so 'V' matches
        // whether or not Shift is held.
        if ((ctrl && wParam == 'V') || (shift && wParam == VK_INSERT)) {
            d_->PasteFromUser(m_hWnd, QApplication::clipboard()->text());
            return 0;
        }
        if (line) {
            switch (wParam) {
            case VK_DELETE:
                if (d_->readOnly)
                    return 0;
                // Shift+Delete cuts to the clipboard, the older counterpart of Ctrl+X.
                if (shift)
                    line->cut();
                else
                    line->del();
                return 0;
            case VK_LEFT:
                // Passing shift on extends the selection instead of merely moving the caret; Ctrl
                // goes by words.
                ctrl ? line->cursorWordBackward(shift) : line->cursorBackward(shift);
                return 0;
            case VK_RIGHT:
                ctrl ? line->cursorWordForward(shift) : line->cursorForward(shift);
                return 0;
            case VK_HOME:
                line->home(shift);
                return 0;
            case VK_END:
                line->end(shift);
                return 0;
            default:
                break;
            }
            if (ctrl) {
                switch (wParam) {
                case 'A':
                    line->selectAll();
                    return 0;
                case 'C':
                    // Nothing is copied out of a password field; Ctrl+X below keeps to the same
                    // rule.
                    if (line->echoMode() == QLineEdit::Normal)
                        line->copy();
                    return 0;
                case 'X':
                    if (!d_->readOnly && line->echoMode() == QLineEdit::Normal)
                        line->cut();
                    return 0;
                default:
                    break;
                }
            }
            return 0;
        }
        if (multi) {
            // A copy of the field's cursor. Edits through it change the document at once, but a
            // movement shows only after setTextCursor hands the copy back.
            QTextCursor cur = multi->textCursor();
            // KeepAnchor leaves the other end of the selection in place, so Shift with a movement
            // key extends it.
            const auto mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
            switch (wParam) {
            case VK_DELETE:
                if (!d_->readOnly)
                    cur.deleteChar();
                break;
            case VK_LEFT:
                cur.movePosition(QTextCursor::Left, mode);
                break;
            case VK_RIGHT:
                cur.movePosition(QTextCursor::Right, mode);
                break;
            case VK_UP:
                cur.movePosition(QTextCursor::Up, mode);
                break;
            case VK_DOWN:
                cur.movePosition(QTextCursor::Down, mode);
                break;
            case VK_HOME:
                cur.movePosition(ctrl ? QTextCursor::Start : QTextCursor::StartOfLine, mode);
                break;
            case VK_END:
                cur.movePosition(ctrl ? QTextCursor::End : QTextCursor::EndOfLine, mode);
                break;
            case VK_RETURN:
                // A line break counts as one character of the text, so it needs room for one below
                // the limit.
                if (!d_->readOnly && multi->toPlainText().size() < d_->limit)
                    cur.insertBlock();
                break;
            case VK_PRIOR:
            case VK_NEXT: {
                // Page keys scroll by a page and leave the caret where it is. The return skips
                // setTextCursor, which would scroll the caret back into view.
                QScrollBar* bar = multi->verticalScrollBar();
                bar->setValue(bar->value() + (wParam == VK_NEXT ? 1 : -1) * bar->pageStep());
                return 0;
            }
            default:
                if (ctrl && wParam == 'A')
                    cur.select(QTextCursor::Document);
                else if (ctrl && wParam == 'C')
                    multi->copy();
                else if (ctrl && wParam == 'X' && !d_->readOnly)
                    multi->cut();
                return 0;
            }
            multi->setTextCursor(cur);
        }
        return 0;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// Sets the text whole, whatever the limit, since the limit binds the user's input. Null gives an
// empty text.
void CRichEditCtrl::SetWindowText(LPCSTR text) {
    const QString t = plat::ToQt(text ? text : "");
    if (d_->line) {
        d_->line->setText(t);
        // As in Win32 the caret goes to the start, so a long text shows its beginning.
        d_->line->setCursorPosition(0);
    } else if (d_->multi) {
        d_->multi->setPlainText(t);
    }
    // The bytes as passed in become the stored text, also when no inner widget exists yet.
    if (CWnd::Impl* i = GetImpl())
        i->text = text ? text : "";
}

void CRichEditCtrl::GetWindowText(CString& text) const {
    text = GetText();
}

// The inner widget is the authority on the text while it exists; otherwise the text stored with
// the window is returned.
CString CRichEditCtrl::GetText() const {
    if (d_->line || d_->multi)
        return plat::FromQt(d_->Text());
    CString t;
    CWnd::GetWindowText(t);
    return t;
}

int CRichEditCtrl::GetWindowTextLength() const {
    // Counts code page 1250 bytes, so it agrees with the text that GetWindowText returns.
    return GetText().GetLength();
}

COLORREF CRichEditCtrl::SetBackgroundColor(BOOL sysColor, COLORREF color) {
    const COLORREF old = d_->background;
    // With sysColor set the color argument is ignored. The system colour is read once, now, and
    // kept.
    d_->background = sysColor ? GetSysColor(COLOR_WINDOW) : color;
    d_->ApplyColours();
    return old;
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& format) {
    // Colour is the one attribute taken from the format; the others in the mask are ignored.
    // CFE_AUTOCOLOR stands for black here.
    if (format.dwMask & CFM_COLOR) {
        d_->textColor = (format.dwEffects & CFE_AUTOCOLOR) ? RGB(0, 0, 0) : format.crTextColor;
        d_->ApplyColours();
    }
    return TRUE;
}

// Follows the Win32 rules: (0, -1) selects all, a negative start removes the selection, and a
// negative end otherwise means the end of the text. In a text of 10, SetSel(3, -1) selects from 3
// to 10, that is 7 characters.
void CRichEditCtrl::SetSel(long start, long end) {
    if (d_->line) {
        const int n = d_->line->text().size();
        if (start == 0 && end == -1)
            d_->line->selectAll();
        else if (start < 0)
            d_->line->deselect();
        else {
            if (end < 0 || end > n)
                end = n;
            if (start > n)
                start = n;
            d_->line->setSelection(static_cast<int>(start), static_cast<int>(end - start));
            // An empty range selects nothing and just places the caret.
            if (start == end)
                d_->line->setCursorPosition(static_cast<int>(end));
        }
    } else if (d_->multi) {
        QTextCursor cur = d_->multi->textCursor();
        const int n = d_->multi->toPlainText().size();
        if (start == 0 && end == -1)
            cur.select(QTextCursor::Document);
        else if (start < 0)
            cur.clearSelection();
        else {
            if (end < 0 || end > n)
                end = n;
            // The first call sets the anchor and the second moves the caret away from it, so the
            // order decides at which end the caret stands.
            cur.setPosition(std::min<int>(start, n));
            cur.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
        }
        d_->multi->setTextCursor(cur);
    }
}

// Without a selection both values give the caret position; without an inner widget both are 0.
void CRichEditCtrl::GetSel(long& start, long& end) const {
    start = end = 0;
    if (d_->line) {
        if (d_->line->hasSelectedText()) {
            start = d_->line->selectionStart();
            end = start + d_->line->selectedText().size();
        } else {
            start = end = d_->line->cursorPosition();
        }
    } else if (d_->multi) {
        const QTextCursor cur = d_->multi->textCursor();
        start = cur.selectionStart();
        end = cur.selectionEnd();
    }
}

// Does not look at readOnly, which holds back the user and not the program, but the length limit
// still applies. The second argument has no effect.
void CRichEditCtrl::ReplaceSel(LPCSTR text, BOOL) {
    d_->InsertAtCaret(plat::ToQt(text ? text : ""));
}

BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly) {
    d_->readOnly = readOnly != FALSE;
    if (d_->line)
        d_->line->setReadOnly(d_->readOnly);
    if (d_->multi)
        d_->multi->setReadOnly(d_->readOnly);
    return TRUE;
}

// Stores the flag for a field yet to be created and passes it to an existing one. The update is
// needed because the text itself does not change.
void CRichEditCtrl::SetFitText(bool fit) {
    d_->fitText = fit;
    if (auto* line = dynamic_cast<EditLine*>(d_->line.data())) {
        line->fitText = fit;
        line->update();
    }
    if (auto* multi = dynamic_cast<EditText*>(d_->multi.data())) {
        multi->fitText = fit;
        multi->viewport()->update();
    }
}

BOOL CRichEditCtrl::IsReadOnly() const {
    return d_->readOnly;
}

BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& format) {
    // Alignment is the one paragraph attribute handled; a format without it is accepted and
    // changes nothing.
    if (!(format.dwMask & PFM_ALIGNMENT))
        return TRUE;
    const Qt::Alignment a = format.wAlignment == PFA_RIGHT    ? Qt::AlignRight
                            : format.wAlignment == PFA_CENTER ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
    if (d_->line)
        d_->line->setAlignment(a | Qt::AlignVCenter);
    if (d_->multi) {
        // A cursor of its own covers the whole document, so the user's selection and caret stay as
        // they are. Merging leaves the other block attributes untouched.
        QTextCursor cur(d_->multi->document());
        cur.select(QTextCursor::Document);
        QTextBlockFormat f;
        f.setAlignment(a);
        cur.mergeBlockFormat(f);
    }
    return TRUE;
}

// Turns the text rectangle, given in client coordinates, into margins. In a field 200 wide a
// rectangle from 5 to 190 gives a left margin of 5 and a right one of 10. Edges beyond the field's
// right or bottom give a margin of 0.
void CRichEditCtrl::SetRect(LPCRECT rect) {
    QWidget* w = d_->Widget();
    if (!w || !rect)
        return;
    const int right = w->width() - rect->right, bottom = w->height() - rect->bottom;
    if (d_->line)
        d_->line->setTextMargins(rect->left, rect->top, right > 0 ? right : 0, bottom > 0 ? bottom : 0);
    if (d_->multi) {
        QTextFrameFormat f = d_->multi->document()->rootFrame()->frameFormat();
        f.setLeftMargin(rect->left);
        f.setTopMargin(rect->top);
        f.setRightMargin(right > 0 ? right : 0);
        f.setBottomMargin(bottom > 0 ? bottom : 0);
        d_->multi->document()->rootFrame()->setFrameFormat(f);
    }
}

// Without a device this only switches wrapping: width 0 wraps at the window's edge, another width
// turns wrapping off. A real device context is refused, as is a single-line field.
BOOL CRichEditCtrl::SetTargetDevice(HDC dc, long lineWidth) {
    if (dc || !d_->multi)
        return FALSE;
    d_->multi->setLineWrapMode(lineWidth == 0 ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    return TRUE;
}

void CRichEditCtrl::LimitText(long max) {
    // Zero or a negative value brings back the default. Text already in the field is not
    // shortened, even if it is longer.
    d_->limit = max > 0 ? max : 32767;
}

long CRichEditCtrl::GetLimitText() const {
    return d_->limit;
}

bool CRichEditCtrl::IsPassword() const {
    return d_->line && d_->line->echoMode() == QLineEdit::Password;
}

// Collects the whole stream before showing it. Reading ends when the callback fails, delivers
// nothing, or has brought the total above 16 MiB. After a failure the code is left in dwError, and
// what had arrived is still shown. Returns the number of bytes read, not of characters.
long CRichEditCtrl::StreamIn(int format, EDITSTREAM& stream) {
    std::string bytes;
    if (stream.pfnCallback) {
        BYTE buffer[4096];
        for (;;) {
            LONG got = 0;
            const DWORD err = stream.pfnCallback(stream.dwCookie, buffer, sizeof buffer, &got);
            if (err != 0) {
                stream.dwError = err;
                break;
            }
            if (got <= 0)
                break;
            bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
            if (bytes.size() > (16u << 20))
                break;
        }
    }
    plat::RtfDocument doc;
    // Data that was announced as RTF but cannot be parsed is shown as plain text.
    if ((format & SF_RTF) && plat::ParseRtf(bytes, doc))
        SetRtf(doc);
    else
        SetWindowText(CString(bytes).GetString());
    return static_cast<long>(bytes.size());
}

// Builds the document paragraph by paragraph and run by run. A single-line field takes the text
// alone, without the formatting.
void CRichEditCtrl::SetRtf(const plat::RtfDocument& document) {
    if (d_->line) {
        d_->line->setText(plat::Utf8ToQt(document.TextUtf8()));
        return;
    }
    QTextEdit* m = d_->multi;
    if (!m)
        return;
    // NotifyUpdate stays silent until the flag falls. The changes still emit textChanged, so the
    // stored text is kept up to date.
    d_->settingText = true;
    m->clear();
    QTextCursor cur(m->document());
    bool first = true;
    for (const plat::RtfParagraph& p : document.paragraphs) {
        // A cleared document already has one empty block, which serves the first paragraph;
        // inserting a block before it would leave an empty line on top.
        if (!first)
            cur.insertBlock();
        first = false;
        for (const plat::RtfRun& r : p.runs) {
            QTextCharFormat f;
            f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.italic);
            f.setFontUnderline(r.underline);
            // Sizes come in half points, so 24 means 12 points. Without a size the field's own
            // font size stays in force.
            if (r.fontSizeHalfPoints > 0)
                f.setFontPointSize(r.fontSizeHalfPoints / 2.0);
            // Runs without a colour of their own take the field's text colour, as set at this
            // moment.
            f.setForeground(QBrush(ToQColor(r.hasColor ? r.color : d_->textColor)));
            QString t = plat::Utf8ToQt(r.textUtf8);
            // insertText would start a new paragraph at a newline. U+2028 breaks the line inside
            // the paragraph, and toPlainText gives it back as a newline.
            t.replace(QLatin1Char('\n'), QChar(0x2028));
            cur.insertText(t, f);
        }
    }
    d_->settingText = false;
    // The caret goes to the start, so a long text shows its beginning.
    m->moveCursor(QTextCursor::Start);
    if (CWnd::Impl* i = GetImpl())
        i->text = plat::FromQt(m->toPlainText());
}

// =============================================================================================
// CButton

CButton::CButton() = default;
CButton::~CButton() {
    // Destroyed while the object is still a CButton, so messages sent meanwhile reach its own
    // handlers.
    DestroyWindow();
}

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("BUTTON", caption, style | WS_CHILD, rect, parent, id);
}

int CButton::GetCheck() const {
    return check_;
}

// Stores the state and redraws; it sends the parent nothing, so a program may set a check without
// causing a click.
void CButton::SetCheck(int check) {
    check_ = check;
    Invalidate();
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// An owner-drawn button's WM_DRAWITEM goes to the parent, and when it comes back here as a
// notification, DrawItem does the drawing. Overriding DrawItem is thus enough for a subclass.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM && (GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (result)
            *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// Draws all button types. An owner-drawn one merely describes its state and leaves the drawing to
// whoever handles WM_DRAWITEM.
void CButton::PaintButton() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    const DWORD type = GetStyle() & BS_TYPEMASK;
    const bool focused = CWnd::GetFocus() == this;
    if (type == BS_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
        dis.itemAction = ODA_DRAWENTIRE;
        // Space held down looks the same as a press of the mouse.
        dis.itemState = (IsPressedLook() || spaceDown_ ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) |
                        (IsWindowEnabled() ? 0 : ODS_DISABLED);
        dis.hwndItem = m_hWnd;
        dis.hDC = dc.m_hDC;
        dis.rcItem = r;
        // The button's font is selected, as the item's DC of an owner-drawn control has it.
        if (GetFont())
            dc.SelectObject(GetFont());
        CWnd* parent = GetParent();
        if (parent)
            parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    CString caption;
    GetWindowText(caption);
    CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(IsWindowEnabled() ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || radio) {
        CBrush face(GetSysColor(COLOR_BTNFACE));
        dc.FillRect(&r, &face);
        const int box = 13;
        const int top = (r.bottom - r.top - box) / 2;
        // Either style puts the box at the right edge and aligns the text to the right.
        const bool boxRight = (GetStyle() & (BS_LEFTTEXT | BS_RIGHT)) != 0;
        // The box keeps one pixel from the edge. In a button 100 wide it covers 1 to 14 on the
        // left or 86 to 99 on the right.
        RECT b{boxRight ? r.right - box - 1 : 1, top, boxRight ? r.right - 1 : 1 + box, top + box};
        dc.DrawFrameControl(&b, DFC_BUTTON,
                            (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (check_ ? DFCS_CHECKED : 0));
        // The caption takes what the box leaves, with a gap of 4 pixels; beside a left box ending
        // at 14 it starts at 18.
        RECT t = r;
        if (boxRight)
            t.right = b.left - 4;
        else
            t.left = b.right + 4;
        dc.DrawText(caption, caption.GetLength(), &t,
                    DT_SINGLELINE | DT_VCENTER | (boxRight ? DT_RIGHT : DT_LEFT));
        if (focused)
            dc.DrawFocusRect(&t);
    } else {
        RECT f = r;
        dc.DrawFrameControl(&f, DFC_BUTTON,
                            DFCS_BUTTONPUSH | (IsPressedLook() || spaceDown_ ? DFCS_PUSHED : 0));
        dc.DrawText(caption, caption.GetLength(), &f, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (focused) {
            RECT fr{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
            dc.DrawFocusRect(&fr);
        }
    }
    // The former font is put back before dc goes out of scope, so the button's font is not left
    // selected in it.
    if (old)
        dc.SelectObject(old);
}

// The check changes before the parent is told, so its handler already reads the new state.
// BS_CHECKBOX and BS_RADIOBUTTON do not change by themselves; there the parent calls SetCheck.
void CButton::Click() {
    if ((GetStyle() & BS_TYPEMASK) == BS_AUTOCHECKBOX)
        SetCheck(check_ ? BST_UNCHECKED : BST_CHECKED);
    else if ((GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        CheckInGroup();
    CWnd* parent = GetParent();
    if (parent)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

void CButton::CheckInGroup() {
    CWnd* parent = GetParent();
    if (parent) {
        // The group: the siblings from the last WS_GROUP at or before this button up to the next
        // WS_GROUP, in creation order.
        std::vector<HWND> siblings = plat::detail::Dependents(parent->m_hWnd, false, true);
        // The reversal brings the list into creation order, on which the group boundaries depend.
        std::reverse(siblings.begin(), siblings.end());
        const auto self = std::find(siblings.begin(), siblings.end(), m_hWnd);
        auto first = self;
        // Walks back to the button that opens the group, or to the first sibling if none has
        // WS_GROUP. With A (group), B, C, D (group), a click on C goes back to A, and the loop
        // below visits A, B and C and stops at D.
        while (first != siblings.begin() && !(CWnd::FromHandle(*first)->GetStyle() & WS_GROUP))
            --first;
        for (auto it = first; it != siblings.end(); ++it) {
            CWnd* sibling = CWnd::FromHandle(*it);
            // The first one usually carries WS_GROUP itself, so it must not end the loop.
            if (it != first && (sibling->GetStyle() & WS_GROUP))
                break;
            // Other kinds of control inside the group are passed over without ending it.
            auto* button = dynamic_cast<CButton*>(sibling);
            if (button && button != this && (button->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                button->SetCheck(BST_UNCHECKED);
        }
    }
    // Comes after the others are cleared, and also runs for a button without a parent.
    SetCheck(BST_CHECKED);
}

// Turns mouse and keyboard messages into clicks. pressed_ says that a press began on this button,
// hot_ that the mouse is still over it, and spaceDown_ that the space bar is held.
LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintButton();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Both flags are set before SetFocus, whose handlers may already ask for the button's
        // state.
        pressed_ = hot_ = true;
        SetFocus();
        Invalidate();
        return 0;
    case WM_MOUSEMOVE:
        if (pressed_) {
            RECT r;
            GetClientRect(&r);
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            // Redraws only when the mouse crosses the button's edge, not at every move.
            if (inside != hot_) {
                hot_ = inside;
                Invalidate();
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        RECT r;
        GetClientRect(&r);
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        // A click needs both a press that began here and a release inside; dragging off the button
        // before letting go cancels it.
        const bool click = pressed_ && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        // The state is reset before Click, because the parent's handler may run for long or close
        // the window; nothing of the button is used afterwards.
        pressed_ = hot_ = false;
        Invalidate();
        if (click)
            Click();
        return 0;
    }
    case WM_KEYDOWN:
        // A held key repeats WM_KEYDOWN; the repeats are ignored until the key is released.
        if (wParam == VK_SPACE && !spaceDown_) {
            spaceDown_ = true;
            Invalidate();
        }
        return 0;
    case WM_KEYUP:
        // The click comes on release, and only if the key went down while this button had the
        // focus.
        if (wParam == VK_SPACE && spaceDown_) {
            spaceDown_ = false;
            Invalidate();
            Click();
        }
        return 0;
    case WM_SETFOCUS:
        Invalidate();
        return 0;
    case WM_KILLFOCUS:
        // Losing the focus abandons a press in progress, so a release that follows does not click.
        pressed_ = hot_ = spaceDown_ = false;
        Invalidate();
        return 0;
    case WM_CHAR:
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// =============================================================================================
// CListBox

namespace {

// The role under which a line's item data is stored, apart from the roles that Qt uses for
// display.
constexpr int DATA_ROLE = Qt::UserRole + 1;

// Paints lines with their tab stops. The colours follow the list's own state: a list in a window
// held disabled by a modal state draws as usual, only a list disabled itself draws greyed.
class TabStopDelegate : public QStyledItemDelegate {
public:
    // The delegate keeps a pointer to the control's vector and does not own it. New tab stops thus
    // take effect at the next painting without telling the delegate.
    TabStopDelegate(std::vector<int>* stopsPx, QObject* parent)
        : QStyledItemDelegate(parent), stops_(stopsPx) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QWidget* view = option.widget;
        // isEnabledTo looks at the widgets below the window and not at the window itself, which is
        // how a modal state is told from a list that is disabled.
        const QPalette::ColorGroup group =
            view && !view->isEnabledTo(view->window()) ? QPalette::Disabled : QPalette::Active;
        painter->save();
        painter->fillRect(option.rect,
                          option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        // The margin of 2 pixels on either side is counted again in ListLineCells as 4; change
        // both together.
        const QRectF area = QRectF(option.rect.adjusted(2, 0, -2, 0));
        painter->setClipRect(area);
        for (const plat::TabCell& cell :
             plat::LayOutTabbedLine(index.data(Qt::DisplayRole).toString(), option.font, *stops_,
                                    plat::DefaultTabStep(option.font))) {
            // A cell that starts beyond the right edge cannot be seen, and drawing stops there.
            if (cell.left >= area.width())
                break;
            painter->setFont(cell.font);
            // One pixel wider than measured, so rounding does not cut the last letter.
            painter->drawText(QRectF(area.left() + cell.left, area.top(), cell.width + 1, area.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell.text);
        }
        painter->restore();
    }

private:
    // Points into CListBox::Data; positions are in pixels.
    std::vector<int>* stops_;
};

} // namespace

struct CListBox::Data {
    QListWidget* list = nullptr;
    QPointer<InputRouter> router;
    // The tab stops as the program gave them, in quarters of an average character width. They are
    // kept so that tabStopsPx can be worked out again for another font.
    std::vector<int> tabStopsDu;
    std::vector<int> tabStopsPx;
    // The creation style; sorting, notifications and the height rule look at it later.
    DWORD style = 0;
    HFONT font = nullptr;
    QSize area; // the control's client size; the list may leave a strip of it below its last line

    // The height of one line in the list's font, the same whether the list holds lines or not.
    int RowHeight() const {
        // Asks the style for the size of an item with a dummy text, so an empty list has an answer
        // too.
        QStyleOptionViewItem opt;
        opt.initFrom(list);
        opt.font = list->font();
        opt.fontMetrics = QFontMetrics(opt.font);
        opt.features = QStyleOptionViewItem::HasDisplay;
        opt.text = QStringLiteral("X");
        return std::max(
            1, list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), list).height());
    }

    // Fills the control; without LBS_NOINTEGRALHEIGHT only whole lines: the height comes down to
    // a whole number of lines plus the frame, so the last visible line is never cut.
    void Fit() {
        if (!list)
            return;
        int h = area.height();
        // With a height of 100, a frame of 1 on each side and lines of 15, (100 - 2) / 15 gives 6
        // lines and a height of 92. If not even one line fits, the full height stays.
        if (!(style & LBS_NOINTEGRALHEIGHT)) {
            const int frame = 2 * list->frameWidth();
            const int rows = (h - frame) / RowHeight();
            if (rows > 0)
                h = rows * RowHeight() + frame;
        }
        list->setGeometry(0, 0, area.width(), h);
    }

    // Has to run after every change of the font or of the tab stops, since the pixels depend on
    // both.
    void ComputeTabStops() {
        tabStopsPx.clear();
        if (!list)
            return;
        // A quarter of the average character width the program measures for the list's font.
        const double avg = plat::ControlAverageCharWidth(font);
        // With an average width of 6 pixels a stop at 30 lies at 30 * 6 / 4 = 45 pixels.
        for (int du : tabStopsDu)
            tabStopsPx.push_back(static_cast<int>(std::lround(du * avg / 4)));
        list->viewport()->update();
    }
};

CListBox::CListBox() : d_(std::make_unique<Data>()) {}
CListBox::~CListBox() {
    DestroyWindow();
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    d_->style = style;
    return CWnd::Create("LISTBOX", "", style | WS_CHILD, rect, parent, id);
}

// Puts a QListWidget into the client widget and routes its input as the edit control does. No
// onFocus or onCommit is set, so focus changes are just forwarded.
void CListBox::CreatePlatformWindow(const CREATESTRUCT& cs) {
    CWnd::CreatePlatformWindow(cs);
    CWnd::Impl* impl = GetImpl();
    if (!impl || !impl->client)
        return;
    QWidget* client = impl->client;
    d_->style = static_cast<DWORD>(cs.style);
    auto* list = new QListWidget(client);
    d_->list = list;
    list->setFrameShape((d_->style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets Qt measure one line and take the others as equally high, which keeps long lists fast.
    list->setUniformItemSizes(true);
    list->setVerticalScrollBarPolicy((d_->style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                       : Qt::ScrollBarAsNeeded);
    // Lines wider than the list are cut at its edge unless the list asks for a horizontal bar.
    list->setHorizontalScrollBarPolicy((d_->style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
    list->setItemDelegate(new TabStopDelegate(&d_->tabStopsPx, list));
    d_->router = new InputRouter(client, list);
    list->installEventFilter(d_->router);
    // Mouse events arrive at the viewport, keys at the list itself.
    list->viewport()->installEventFilter(d_->router);
    client->setFocusProxy(list);
    list->setFocusPolicy(Qt::StrongFocus);
    // The client's real size counts if it has one already; otherwise the size asked for at
    // creation.
    d_->area = client->size().isValid() && !client->size().isEmpty() ? client->size() : QSize(cs.cx, cs.cy);
    d_->Fit();
    list->show();
}

// Appends, or with LBS_SORT looks for the place in Czech alphabetical order without regard to
// case.
int CListBox::AddString(LPCSTR text) {
    if (!d_->list)
        return LB_ERR;
    int index = d_->list->count();
    if (d_->style & LBS_SORT) {
        // After the last line that does not sort after the text, found by halving.
        const char* t = text ? text : "";
        int low = 0, high = index;
        // Lines before low do not sort after the text, and lines from high on do. Equal texts
        // therefore keep the order in which they were added. This relies on the list being in
        // order already, which InsertString does not check.
        while (low < high) {
            const int mid = low + (high - low) / 2;
            CString other;
            GetText(mid, other);
            if (plat::CollateNoCaseCp1250(t, other) < 0)
                high = mid;
            else
                low = mid + 1;
        }
        index = low;
    }
    return InsertString(index, text);
}

// Puts the line exactly where asked, even in a sorted list. An index of -1 or beyond the end
// appends, and the real position is returned.
int CListBox::InsertString(int index, LPCSTR text) {
    if (!d_->list)
        return LB_ERR;
    const int n = d_->list->count();
    if (index < 0 || index > n)
        index = n;
    auto* item = new QListWidgetItem(plat::ToQt(text ? text : ""));
    // New lines start with item data 0, so GetItemData has a defined answer before a value is set.
    item->setData(DATA_ROLE, QVariant::fromValue<qulonglong>(0));
    d_->list->insertItem(index, item);
    return index;
}

int CListBox::DeleteString(UINT index) {
    if (!d_->list || static_cast<int>(index) >= d_->list->count())
        return LB_ERR;
    // takeItem removes the line from the list and hands over its ownership, so it has to be
    // deleted here.
    delete d_->list->takeItem(static_cast<int>(index));
    return d_->list->count();
}

void CListBox::ResetContent() {
    if (d_->list)
        d_->list->clear();
}

int CListBox::GetCount() const {
    return d_->list ? d_->list->count() : 0;
}

int CListBox::GetCurSel() const {
    if (!d_->list)
        return LB_ERR;
    // Asks for the selection and not for Qt's current row, which can remain set after
    // clearSelection.
    const auto sel = d_->list->selectedItems();
    return sel.isEmpty() ? LB_ERR : d_->list->row(sel.first());
}

// Selects without telling the parent. An index outside the list, such as -1, removes the selection
// and returns LB_ERR.
int CListBox::SetCurSel(int index) {
    if (!d_->list)
        return LB_ERR;
    if (index < 0 || index >= d_->list->count()) {
        d_->list->clearSelection();
        return LB_ERR;
    }
    Select(index, false);
    return index;
}

void CListBox::Select(int index, bool notify) {
    QListWidget* list = d_->list;
    if (!list || list->count() == 0)
        return;
    index = std::max(0, std::min(index, list->count() - 1));
    const int before = GetCurSel();
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(index));
    // The parent hears of real changes only: pressing Down on the last line or clicking the
    // selected line sends nothing.
    if (notify && before != index)
        Notify(LBN_SELCHANGE);
}

void CListBox::Notify(UINT code) {
    // Without LBS_NOTIFY the parent gets no messages from the list at all.
    if (!(d_->style & LBS_NOTIFY))
        return;
    CWnd* parent = GetParent();
    if (parent)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

// The text is emptied first, so it holds nothing old when LB_ERR is returned.
int CListBox::GetText(int index, CString& text) const {
    text.Empty();
    if (!d_->list || index < 0 || index >= d_->list->count())
        return LB_ERR;
    text = plat::FromQt(d_->list->item(index)->text());
    return text.GetLength();
}

int CListBox::GetTextLen(int index) const {
    CString t;
    return GetText(index, t);
}

// Pointer and number share one stored value, so a line holds either the one or the other.
void* CListBox::GetItemDataPtr(int index) const {
    return reinterpret_cast<void*>(GetItemData(index));
}

int CListBox::SetItemDataPtr(int index, void* data) {
    return SetItemData(index, reinterpret_cast<DWORD_PTR>(data));
}

// An index outside the list gives LB_ERR converted to the unsigned type, so callers compare with
// that converted value.
DWORD_PTR CListBox::GetItemData(int index) const {
    if (!d_->list || index < 0 || index >= d_->list->count())
        return static_cast<DWORD_PTR>(LB_ERR);
    return static_cast<DWORD_PTR>(d_->list->item(index)->data(DATA_ROLE).toULongLong());
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
    if (!d_->list || index < 0 || index >= d_->list->count())
        return LB_ERR;
    d_->list->item(index)->setData(DATA_ROLE, QVariant::fromValue<qulonglong>(data));
    return 0;
}

namespace plat {

// Reports how a line is shown. It makes the same layout call as TabStopDelegate::paint, so both
// agree on positions, fonts and cuts.
std::vector<ListCell> ListLineCells(CListBox* box, int line) {
    std::vector<ListCell> cells;
    CListBox::Data* d = box ? box->d_.get() : nullptr;
    if (!d || !d->list || line < 0 || line >= d->list->count())
        return cells;
    const QFont font = d->list->font();
    // The viewport without the 2 pixels that the delegate leaves free on either side.
    const double room = d->list->viewport()->width() - 4;
    for (const TabCell& cell :
         LayOutTabbedLine(d->list->item(line)->text(), font, d->tabStopsPx, DefaultTabStep(font)))
        cells.push_back(ListCell{cell.left, cell.left + cell.width, room, plat::FromQt(cell.text), cell.cut,
                                 cell.font.pixelSize() > 0 && font.pixelSize() > 0
                                     ? static_cast<double>(cell.font.pixelSize()) / font.pixelSize()
                                     : cell.font.pointSizeF() / font.pointSizeF()});
    return cells;
}

// Reports how an edit field shows its text, taken from the Shown method that its painting uses. A
// null field or one without an inner widget gives an empty cell.
ListCell EditFieldCell(CRichEditCtrl* field) {
    auto* line = field && field->d_ ? dynamic_cast<EditLine*>(field->d_->line.data()) : nullptr;
    auto* multi = field && field->d_ ? dynamic_cast<EditText*>(field->d_->multi.data()) : nullptr;
    if (!line && !multi)
        return ListCell{0, 0, 0, CString()};
    double room = 0;
    const TabCell cell = line ? line->Shown(&room) : multi->Shown(&room);
    const QFont font = line ? line->font() : multi->font();
    // The last value is the size of the shown font relative to the field's own: 9 pixels instead
    // of 12 gives 0.75. Point sizes are compared when a font has no pixel size.
    return ListCell{0,
                    cell.width,
                    room,
                    plat::FromQt(cell.text),
                    cell.cut,
                    cell.font.pixelSize() > 0 && font.pixelSize() > 0
                        ? static_cast<double>(cell.font.pixelSize()) / font.pixelSize()
                        : cell.font.pointSizeF() / font.pointSizeF()};
}

} // namespace plat

BOOL CListBox::SetTabStops(int count, const int* tabStops) {
    // A count of zero or less clears the stops, and the default step alone remains.
    d_->tabStopsDu.assign(tabStops, tabStops + (count > 0 ? count : 0));
    d_->ComputeTabStops();
    return TRUE;
}

BOOL CListBox::SetTabStops(int tabStop) {
    return SetTabStops(1, &tabStop);
}

int CListBox::GetTopIndex() const {
    if (!d_->list)
        return 0;
    // The item at the viewport's top left corner is the first visible line; an empty list gives 0.
    QListWidgetItem* item = d_->list->itemAt(0, 0);
    return item ? d_->list->row(item) : 0;
}

int CListBox::SetTopIndex(int index) {
    if (!d_->list || index < 0 || index >= d_->list->count())
        return LB_ERR;
    d_->list->scrollToItem(d_->list->item(index), QAbstractItemView::PositionAtTop);
    return 0;
}

// Switching drawing off during many insertions avoids repainting for each of them; switching it on
// again asks for one repaint of the whole.
void CListBox::SetRedraw(BOOL redraw) {
    if (!d_->list)
        return;
    d_->list->setUpdatesEnabled(redraw != FALSE);
    if (redraw)
        d_->list->viewport()->update();
}

LRESULT CListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base class goes first and the inner list follows, so the list adapts to what the window
    // has already taken over.
    LRESULT r = CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_SETFONT && d_->list) {
        d_->font = reinterpret_cast<HFONT>(wParam);
        d_->list->setFont(plat::ControlQFont(d_->font));
        // A new font changes both the pixels of the tab stops and the line height, so both are
        // worked out again.
        d_->ComputeTabStops();
        d_->Fit();
    }
    // A moved or resized list box takes its lines and scroll bar along.
    if (message == WM_SIZE && d_->list) {
        d_->area = QSize(LOWORD(lParam), HIWORD(lParam));
        d_->Fit();
    }
    return r;
}

// Does the selecting by mouse and keyboard itself. The router's mouseDefault is not set here, so
// the QListWidget does not see these mouse events and cannot select a second time.
LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    QListWidget* list = d_->list;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!list)
            return 0;
        // The message carries client coordinates, while itemAt expects those of the viewport,
        // which a frame shifts.
        const QPoint p =
            list->viewport()->mapFrom(GetImpl()->client, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        QListWidgetItem* item = list->itemAt(p);
        SetFocus();
        // A click below the last line hits no item: it gives the list the focus and leaves the
        // selection alone.
        if (item)
            Select(list->row(item), true);
        // Sent after the selection is made, so the parent finds the clicked line selected when it
        // handles the double click.
        if (message == WM_LBUTTONDBLCLK && item)
            Notify(LBN_DBLCLK);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return 0;
    case WM_KEYDOWN: {
        if (!list || list->count() == 0)
            return 0;
        const int cur = GetCurSel();
        // A page is one line less than fits, so a line of the old page stays visible: a height of
        // 150 with lines of 15 gives 10 - 1 = 9. At least one line is moved.
        const int page = std::max(1, list->viewport()->height() / std::max(1, list->sizeHintForRow(0)) - 1);
        switch (wParam) {
        case VK_UP:
            // Without a selection the keys start at the first line; Select clamps the steps that
            // lead beyond the ends.
            Select(cur < 0 ? 0 : cur - 1, true);
            break;
        case VK_DOWN:
            Select(cur < 0 ? 0 : cur + 1, true);
            break;
        case VK_PRIOR:
            Select(cur < 0 ? 0 : cur - page, true);
            break;
        case VK_NEXT:
            Select(cur < 0 ? 0 : cur + page, true);
            break;
        case VK_HOME:
            Select(0, true);
            break;
        case VK_END:
            Select(list->count() - 1, true);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_CHAR: {
        // A typed character selects the next line that begins with it.
        const unsigned char c = static_cast<unsigned char>(wParam);
        if (!list || c < 32 || list->count() == 0)
            return 0;
        const int n = list->count();
        const int start = GetCurSel();
        for (int k = 1; k <= n; ++k) {
            const int i = (start + k + n) % n;
            CString t;
            GetText(i, t);
            // Compares the first character alone and without regard to case, by the code page's
            // table so that accented letters work too.
            if (!t.IsEmpty() && plat::Cp1250Upper(static_cast<unsigned char>(t[0])) == plat::Cp1250Upper(c)) {
                Select(i, true);
                break;
            }
        }
        return 0;
    }
    case WM_INPUTLANGCHANGEREQUEST:
        ActivateKeyboardLayout(reinterpret_cast<HKL>(lParam));
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// =============================================================================================
// CStatic

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("STATIC", text, style | WS_CHILD, rect, parent, id);
}

// Places a QLabel or a QFrame straight into the parent's client widget, without calling the base
// class. If the parent has no client widget, nothing is made.
void CStatic::CreatePlatformWindow(const CREATESTRUCT& cs) {
    CWnd::Impl* impl = GetImpl();
    CWnd* parent = impl ? CWnd::FromHandle(impl->parent) : nullptr;
    QWidget* pw = parent && parent->GetImpl() ? parent->GetImpl()->client.data() : nullptr;
    if (!pw)
        return;
    QWidget* w = nullptr;
    if ((static_cast<DWORD>(cs.style) & SS_TYPEMASK) == SS_ETCHEDFRAME) {
        auto* frame = new QFrame(pw);
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Sunken);
        frame->setLineWidth(1);
        w = frame;
    } else {
        w = new QLabel(plat::ToQt(cs.lpszName ? cs.lpszName : ""), pw);
    }
    // Clicks pass through to the parent, so a text or a frame does not block what lies around or
    // under it.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setFocusPolicy(Qt::NoFocus);
    w->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    w->lower(); // under the controls it frames
    plat::detail::AttachWidgets(this, w, w);
}

// =============================================================================================
// CToolTipCtrl

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    // The control's own window stays hidden and empty: the tips are shown by Qt, which AddTool
    // gives the texts to.
    return CWnd::Create("tooltips_class32", "", (style & ~WS_VISIBLE) | WS_CHILD, RECT{0, 0, 0, 0}, parent,
                        0);
}

// Hands the text to Qt and remembers it for GetToolText. Adding the same window again replaces its
// text.
BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCSTR text) {
    if (!wnd || !wnd->GetImpl())
        return FALSE;
    const QString tip = plat::ToQt(text ? text : "");
    CWnd::Impl* impl = wnd->GetImpl();
    if (impl->outer)
        impl->outer->setToolTip(tip);
    if (impl->client) {
        impl->client->setToolTip(tip);
        // The mouse is usually over an inner widget and not over the client itself, so the widgets
        // existing below it get the same tip.
        for (QWidget* child : impl->client->findChildren<QWidget*>())
            child->setToolTip(tip);
    }
    for (auto& t : tools_)
        if (t.first == wnd->m_hWnd) {
            t.second = text ? text : "";
            return TRUE;
        }
    tools_.emplace_back(wnd->m_hWnd, CString(text ? text : ""));
    return TRUE;
}

void CToolTipCtrl::SetDelayTime(UINT, int) {}

CString CToolTipCtrl::GetToolText(CWnd* wnd) const {
    // Looks up by window handle; a null or unknown window gives an empty text.
    for (const auto& t : tools_)
        if (wnd && t.first == wnd->m_hWnd)
            return t.second;
    return CString();
}

LRESULT CToolTipCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TTM_ADDTOOL) {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        if (!ti)
            return FALSE;
        // With TTF_IDISHWND the tool is a control whose handle is in uId; otherwise the tool is
        // the window in hwnd.
        const HWND tool = (ti->uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(ti->uId) : ti->hwnd;
        return AddTool(CWnd::FromHandle(tool), ti->lpszText);
    }
    if (message == TTM_SETDELAYTIME)
        return 0;
    return CWnd::WindowProc(message, wParam, lParam);
}
