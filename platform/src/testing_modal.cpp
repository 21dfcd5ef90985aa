// The tests' message boxes answered from inside their own modal loop: the desktop's box, given its
// answer once what its showing set going has run.
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "plat/wnd.h"
#include "wndinternal.h"

namespace plat {
namespace detail {

namespace {

// Gives a box its answer from inside its own modal loop, as a user would once the box is there:
// the loop's turns run what the box's showing set going (its activation, the focus leaving the
// window beneath, posted messages and the handlers they run, boxes those ask) until the box has
// the activation, then the answer's button is clicked.
void AnswerFromInsideLoop(QMessageBox* box, QMessageBox::StandardButton button, int turnsLeft = 200) {
    QPointer<QMessageBox> guarded = box;
    QTimer::singleShot(turnsLeft == 200 ? 0 : 1, box, [guarded, button, turnsLeft]() {
        ProcessEvents(0);
        if (!guarded || !guarded->isVisible())
            return;
        if (QApplication::activeWindow() != guarded.data() && turnsLeft > 0) {
            AnswerFromInsideLoop(guarded.data(), button, turnsLeft - 1);
            return;
        }
        QAbstractButton* b = guarded->button(button);
        if (!b)
            b = guarded->escapeButton();
        if (b)
            b->click();
    });
}

// The box's button of an answer; the escape button for an answer it has none of.
QMessageBox::StandardButton ButtonOf(int answer) {
    switch (answer) {
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    default:
        return QMessageBox::NoButton;
    }
}

// After the program asked to end (PostQuitMessage), Qt runs no nested loop until the
// application's own loop has run again; a test process has no such loop. It runs once here, ending
// at its first turn, so that the box's own loop runs.
void LetNestedLoopsRun() {
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe]() { probe.exit(0); });
    if (probe.exec() == 0)
        return;
    QTimer::singleShot(0, []() { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

// The scripted responder's modal mode (ModalBoxRunner): off the GUI thread the answer comes at once.
int ShowSelfAnsweringBox(HWND owner, const CString& text, const CString& caption, UINT type, int answer) {
    if (!IsGuiThread())
        return answer;
    // The turn before the box belongs to its loop: what it runs runs inside the box.
    ModalLoop loop(nullptr);
    LetNestedLoopsRun();
    return ShowDesktopBox(owner, text, caption, type,
                          [answer](QMessageBox* box) { AnswerFromInsideLoop(box, ButtonOf(answer)); });
}

} // namespace detail
} // namespace plat
