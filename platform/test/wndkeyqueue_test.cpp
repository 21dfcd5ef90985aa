// Keys typed ahead, faster than the program reads them: they are queued to the window that has the
// keyboard when they are typed and must land where the typist meant them once the work of the keys
// before them (posted messages, a window opening) is done.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include "plat/ctrl.h"
#include "plat/filedialog.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "plat/ui.h"
#include "plat/wnd.h"

namespace {

constexpr UINT CODE_NEXT_FIELD = 4001;
constexpr UINT CODE_FIELD_READY = 4002;
constexpr UINT CODE_OPEN = 4003;

// A field that, as the program's fields do, hands Return and F2 to its window as posted keys.
class FormField : public CRichEditCtrl {
protected:
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override {
        if (vk == VK_RETURN || vk == VK_F2)
            GetParent()->PostMessage(WM_KEYDOWN, vk, 0);
        else
            CRichEditCtrl::OnKeyDown(vk, repeat, flags);
    }
};

// A field that, as the program's typed fields do, selects its whole text when it gets the focus.
class SelectingField : public FormField {
protected:
    void OnSetFocus(CWnd* old) override {
        FormField::OnSetFocus(old);
        SetSel(0, -1);
    }
};

// A window of two fields. Return in the first moves to the second by a posted code, and a second
// code then gives that field its starting text, selected (as a form's row fills its price).
// F2 runs onF2 (opening another window).
class Form : public CFrameWnd {
public:
    explicit Form(const char* title, CWnd* owner = nullptr, int left = 40) {
        Create(nullptr, title, WS_OVERLAPPEDWINDOW, CRect(left, 40, left + 400, 300), owner);
    }
    int OnCreate(LPCREATESTRUCT cs) override {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        first.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 200, 32}, this, 1);
        second.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 40, 200, 62}, this, 2);
        if (GetOwner())
            static_cast<CFrameWnd*>(GetOwner())->BeginModalState();
        return 0;
    }
    void OnDestroy() override {
        if (onDestroy)
            onDestroy();
        if (auto* owner = static_cast<CFrameWnd*>(GetOwner()))
            owner->EndModalState();
        CFrameWnd::OnDestroy();
    }
    void Open() {
        ShowWindow(SW_SHOW);
        first.SetFocus();
    }
    void OnClose() override {
        if (!onClose || onClose())
            CFrameWnd::OnClose();
    }
    void OnKeyDown(UINT vk, UINT, UINT) override {
        if (vk == VK_RETURN && GetFocus() == &first)
            PostMessage(WM_UNICHAR, CODE_NEXT_FIELD, 0);
        if (vk == VK_F2 && onF2)
            onF2();
    }
    void OnUniChar(UINT code, UINT, UINT) override {
        if (code == CODE_NEXT_FIELD) {
            second.SetFocus();
            PostMessage(WM_UNICHAR, CODE_FIELD_READY, 0);
        }
        if (code == CODE_FIELD_READY) {
            second.SetWindowText("0.00");
            second.SetSel(0, -1);
        }
        if (code == CODE_OPEN && onOpen)
            onOpen();
    }

    FormField first;
    SelectingField second;
    std::function<void()> onF2;
    std::function<void()> onOpen; // a posted code opens another window
    std::function<void()> onDestroy;
    std::function<bool()> onClose; // whether the window closes
};

class KeyQueueTest : public ::testing::Test {
protected:
    void TearDown() override {
        plat::DestroyWindowsWhere([](CWnd* w) { return dynamic_cast<Form*>(w) != nullptr; });
        plat::PumpMessages();
        EXPECT_TRUE(responder.Unexpected().empty());
    }
    // The list that a command of the form opens over it; F2 in the list opens a record form.
    void OpenList() {
        list = new Form("Adresář", form, 100);
        list->onF2 = [this]() {
            record = new Form("Nový záznam", list, 160);
            record->Open();
        };
        list->Open();
    }
    // F2 (the command), F2 again (in the list) and the record's two fields, typed at once; keys
    // given before them (a box's answer) go first.
    void TypeRecordAhead(const std::vector<UINT>& before = {}) {
        plat::QueueKey(form, VK_F2);
        for (UINT vk : before)
            plat::QueueKey(form, vk);
        plat::QueueKey(form, VK_F2);
        plat::QueueText(form, u8"Novák");
        plat::QueueKey(form, VK_RETURN);
        plat::QueueText(form, "Praha");
        plat::PumpMessages();
    }
    void ExpectTheRecordTyped() {
        ASSERT_NE(nullptr, list) << "the first F2 opened the list";
        ASSERT_NE(nullptr, record) << "the second F2 reached the list once it showed";
        EXPECT_EQ(CString("Novák"), record->first.GetText());
        EXPECT_EQ(CString("Praha"), record->second.GetText());
        EXPECT_EQ(CString(""), list->first.GetText()) << "nothing went to the window below";
        EXPECT_EQ(CString(""), form->first.GetText());
    }

    plat::ScriptedResponder responder;
    plat::ScopedResponder scoped{responder};
    Form* form = nullptr;
    Form* list = nullptr;
    Form* record = nullptr;
};

TEST_F(KeyQueueTest, KeysTypedAfterReturnReplaceTheTextTheNextFieldSelects) {
    auto* form = new Form("Položky");
    form->first.SetWindowText("Šroub");
    form->Open();
    plat::PumpMessages();
    // Return, the price and Return again reach the program at once.
    plat::QueueKey(form, VK_RETURN);
    plat::QueueText(form, "350");
    plat::PumpMessages();
    EXPECT_EQ(CString("Šroub"), form->first.GetText()) << "no key of the price stayed in the name";
    EXPECT_EQ(CString("350"), form->second.GetText()) << "the price replaced the field's selected text";
    EXPECT_EQ(CWnd::GetFocus(), &form->second);
}

TEST_F(KeyQueueTest, KeysTypedAfterCommandsThatOpenWindowsReachTheWindowsOpened) {
    // F2 opens a list over the form; F2 in the list opens a record form over the list; the
    // record's two fields are typed: all of it sent before the first window shows.
    form = new Form("Faktura", nullptr, 40);
    form->Open();
    plat::PumpMessages();
    form->onF2 = [this]() { OpenList(); };
    TypeRecordAhead();
    ExpectTheRecordTyped();
}

// F2 asks a question in the desktop's box; Yes posts a code that opens a list, slowly (the program
// is busy reading it); F2 in the list opens a record form. F2, Return, F2 and the record's fields
// are typed before the box shows: Return answers the box, and the keys after it wait until the
// code after the box has run and the list has opened, as in Win32 where the box's loop reads no
// key after the one that ends it.
TEST_F(KeyQueueTest, KeysTypedAfterTheReturnThatAnswersABoxReachTheWindowItsAnswerOpens) {
    form = new Form("Faktura", nullptr, 40);
    form->Open();
    plat::PumpMessages();
    int boxes = 0;
    int answer = 0;
    form->onF2 = [&]() {
        ++boxes;
        answer = MessageBox(form->m_hWnd, "Spustit průvodce?", "Faktura", MB_YESNO | MB_ICONQUESTION);
        if (answer == IDYES)
            form->PostMessage(WM_UNICHAR, CODE_OPEN, 0);
    };
    form->onOpen = [this]() {
        Sleep(200);
        OpenList();
    };
    // A box that no key reached is closed as Esc would, so that the test goes on.
    bool stuck = false;
    QTimer::singleShot(5000, [&]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            stuck = true;
            box->reject();
        }
    });
    plat::InstallDesktopResponder();
    TypeRecordAhead({VK_RETURN});
    for (int i = 0; i < 500 && !(record && record->second.GetText() == CString("Praha")); ++i)
        plat::PumpMessages(10);
    plat::SetResponder(&responder);
    EXPECT_FALSE(stuck) << "Return answered the box";
    EXPECT_EQ(1, boxes) << "no key after Return reached the form again";
    EXPECT_EQ(IDYES, answer);
    ExpectTheRecordTyped();
}

// The desktop activates a window that waits for the list it opened (disabled), as a window
// manager does now and then while it activates the windows that one command opened, and hands it
// the keys typed then. The program's own activation stands: the keys go into the list, as in Win32
// where a disabled window never has the keyboard.
TEST_F(KeyQueueTest, KeysThatReachAWindowWaitingForAnotherGoToTheWindowItWaitsFor) {
    form = new Form("Faktura", nullptr, 40);
    form->Open();
    OpenList();
    plat::PumpMessages();
    ASSERT_FALSE(form->IsWindowEnabled());
    QWindow* formWindow = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->title() == QStringLiteral("Faktura"))
            formWindow = w;
    ASSERT_NE(nullptr, formWindow);
    plat::QueueText(list, "Nov");
    formWindow->requestActivate();
    plat::QueueText(form, u8"ák");
    plat::PumpMessages();
    EXPECT_EQ(CString("Novák"), list->first.GetText());
    EXPECT_EQ(CString(""), form->first.GetText());
    EXPECT_EQ(CWnd::GetActiveWindow(), list) << "the desktop's own activation changes nothing";
}

// A pick list over the form: its choose key takes its line and closes it, and the form's second field (a
// row's quantity) gets the focus and selects its "1.00". The quantity typed right after the
// choice, before the list is gone, replaces the selected text: it reaches the field neither before the
// field selected its text nor in the list.
TEST_F(KeyQueueTest, AQuantityTypedAfterAPickReplacesTheTextTheFieldSelectsOnFocus) {
    form = new Form("Faktura", nullptr, 40);
    form->Open();
    form->first.SetFocus();
    plat::PumpMessages();
    OpenList();
    plat::PumpMessages();
    list->onF2 = nullptr;
    Form* pick = list;
    Form* owner = form;
    pick->first.SetWindowText("Kladivo");
    pick->onF2 = [pick, owner]() {
        Form* form = owner; // this handler goes with the list
        form->first.SetWindowText(pick->first.GetText());
        form->second.SetWindowText("1.00");
        pick->DestroyWindow();
        form->second.SetFocus();
    };
    list = nullptr;
    plat::QueueKey(pick, VK_F2);
    plat::QueueText(pick, "7");
    plat::PumpMessages();
    EXPECT_EQ(CString("Kladivo"), form->first.GetText());
    EXPECT_EQ(CString("7"), form->second.GetText()) << "the 7 replaced the selected 1.00";
    EXPECT_EQ(CWnd::GetFocus(), &form->second);
}

// Keys and clicks are read in the order they were made: keys typed before a click on another
// window go to the window that was active, the keys after it to the window clicked. What the desktop
// activates on its own (a late or different choice) moves no key.
TEST_F(KeyQueueTest, KeysBeforeAClickStayWithTheActiveWindowAndTheDesktopsOwnActivationMovesNone) {
    form = new Form("Faktura", nullptr, 40);
    form->Open();
    auto* other = new Form("Poznámky", nullptr, 500);
    other->Open();
    plat::PumpMessages();
    ASSERT_EQ(CWnd::GetActiveWindow(), other);
    QWindow* formWindow = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->title() == QStringLiteral("Faktura"))
            formWindow = w;
    ASSERT_NE(nullptr, formWindow);
    formWindow->requestActivate(); // the desktop's own choice
    plat::QueueText(form, "ab");   // addressed to the window the desktop chose
    const QPointF inside(30, 20);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        formWindow, inside, formWindow->mapToGlobal(inside.toPoint()), Qt::LeftButton, Qt::LeftButton,
        QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        formWindow, inside, formWindow->mapToGlobal(inside.toPoint()), Qt::NoButton, Qt::LeftButton,
        QEvent::MouseButtonRelease);
    plat::QueueText(other, "cd"); // addressed to the window that was active before the click
    plat::PumpMessages();
    EXPECT_EQ(CString("ab"), other->first.GetText());
    EXPECT_EQ(CString("cd"), form->first.GetText());
    EXPECT_EQ(CWnd::GetActiveWindow(), form);
}

// Alt+F4 closes the window in its place among the keys: the keys typed before it reach the field,
// and the window then closes (the window manager, which would close it in its own time, is not
// asked).
TEST_F(KeyQueueTest, AltF4ClosesTheWindowAfterTheKeysTypedBeforeIt) {
    form = new Form("Faktura", nullptr, 40);
    form->Open();
    plat::PumpMessages();
    CString typed;
    form->onDestroy = [&typed, this]() { typed = form->first.GetText(); };
    const HWND h = form->m_hWnd;
    QWindow* window = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->title() == QStringLiteral("Faktura"))
            window = w;
    ASSERT_NE(nullptr, window);
    plat::QueueText(form, "abc");
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyRelease, Qt::Key_F4, Qt::AltModifier);
    plat::PumpMessages();
    EXPECT_FALSE(::IsWindow(h)) << "Alt+F4 closed the window";
    EXPECT_EQ(CString("abc"), typed);
    form = nullptr;
}

// Runs then once cond holds, looking again every 10 ms (at most 5 s) while scope lives: a step of a
// dialog's script, run from inside the dialog's own loop.
void WhenTrue(QObject* scope, std::function<bool()> cond, std::function<void()> then, int triesLeft = 500) {
    QTimer::singleShot(10, scope, [scope, cond, then, triesLeft]() {
        if (cond())
            then();
        else if (triesLeft > 0)
            WhenTrue(scope, cond, then, triesLeft - 1);
    });
}

// As the desktop hands a key in, addressed to the window given.
void QueueKeyTo(QWindow* window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyPress, key, mods);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, QEvent::KeyRelease, key, mods);
}

// The desktop's close request asks in a box whether to end, from the close's own handler; the
// Return typed right behind the close (the window manager's Alt+F4 and Return typed at once, both
// read before the box shows) answers the box in its own loop.
TEST_F(KeyQueueTest, AReturnTypedBehindTheDesktopsCloseAnswersTheBoxTheCloseAsks) {
    form = new Form("Faktura", nullptr, 40);
    form->Open();
    plat::PumpMessages();
    const HWND h = form->m_hWnd;
    int answer = 0;
    form->onClose = [&]() {
        answer = MessageBox(form->m_hWnd, "Ukončit program?", "Faktura", MB_YESNO | MB_ICONQUESTION);
        return answer == IDYES;
    };
    QWindow* window = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->title() == QStringLiteral("Faktura"))
            window = w;
    ASSERT_NE(nullptr, window);
    plat::InstallDesktopResponder();
    bool stuck = false;
    QTimer::singleShot(5000, [&]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            stuck = true;
            box->reject();
        }
    });
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(window);
    QueueKeyTo(window, Qt::Key_Return);
    for (int i = 0; i < 600 && ::IsWindow(h); ++i)
        plat::PumpMessages(10);
    plat::SetResponder(&responder);
    EXPECT_FALSE(stuck) << "Return reached the box";
    EXPECT_EQ(IDYES, answer);
    EXPECT_FALSE(::IsWindow(h));
    if (!::IsWindow(h))
        form = nullptr;
}

// A drop-down list open in a dialog of Qt's own (the file dialog's "Hledat v" and "Soubory typu")
// takes the keys: the key that closes it (Esc, Return, F4, Alt+Down, Alt+Up) closes only the list, Return
// chooses the entry, and the dialog stays open. The keys are addressed to the dialog, as the
// program's queue takes them; once the list is closed, Esc reaches the dialog and closes it.
TEST_F(KeyQueueTest, AnOpenListOfADialogTakesItsKeysAndThenHandsThemBack) {
    struct Key {
        int key;
        Qt::KeyboardModifiers mods;
    };
    const struct {
        const char* combo;
        std::vector<Key> keys;
        int chosen; // the list's entry afterwards, -1: unchanged
    } cases[] = {
        {"fileTypeCombo", {{Qt::Key_Escape, Qt::NoModifier}}, -1},
        {"fileTypeCombo", {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}, 1},
        {"fileTypeCombo", {{Qt::Key_F4, Qt::NoModifier}}, -1},
        {"fileTypeCombo", {{Qt::Key_Down, Qt::AltModifier}}, -1},
        {"fileTypeCombo", {{Qt::Key_Up, Qt::AltModifier}}, -1},
        {"lookInCombo", {{Qt::Key_Escape, Qt::NoModifier}}, -1},
        {"lookInCombo", {{Qt::Key_Return, Qt::NoModifier}}, -1},
    };
    plat::InstallDesktopResponder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.combo);
        QObject scope;
        QPointer<QFileDialog> dialog;
        QPointer<QComboBox> combo;
        int before = -2, after = -2;
        bool listClosed = false, dialogStayed = false;
        const auto listOpen = []() { return QApplication::activePopupWidget() != nullptr; };
        WhenTrue(&scope, []() { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
                 [&]() {
                     dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                     combo = dialog->findChild<QComboBox*>(QString::fromLatin1(c.combo));
                     if (!combo) {
                         dialog->reject();
                         return;
                     }
                     before = combo->currentIndex();
                     combo->showPopup();
                     WhenTrue(&scope, listOpen, [&]() {
                         for (const Key& k : c.keys)
                             QueueKeyTo(dialog->windowHandle(), k.key, k.mods);
                         WhenTrue(&scope, [&]() { return !listOpen() || !dialog || !dialog->isVisible(); }, [&]() {
                             listClosed = !listOpen();
                             dialogStayed = dialog && dialog->isVisible();
                             after = combo ? combo->currentIndex() : -2;
                             if (dialogStayed)
                                 QueueKeyTo(dialog->windowHandle(), Qt::Key_Escape);
                         });
                     });
                 });
        // A list that stays open fails the case, and the dialog is closed so that the test goes on.
        QTimer::singleShot(8000, &scope, [&dialog]() {
            if (dialog)
                dialog->reject();
        });
        CFileDialog file(TRUE, "fbk", nullptr, 0, "Zálohy dat|*.fbk|Všechny soubory|*.*||", nullptr);
        const INT_PTR answer = file.DoModal();
        EXPECT_TRUE(listClosed);
        EXPECT_TRUE(dialogStayed) << "the key that closed the list left the dialog open";
        EXPECT_EQ(c.chosen < 0 ? before : c.chosen, after);
        EXPECT_EQ(IDCANCEL, answer) << "Esc after the list closed the dialog";
    }
    plat::SetResponder(&responder);
}

// A box asked inside another box's loop (a code posted before the outer box, handled while it is
// open): the outer box goes first, closed by its own code or with its owner, and the Return typed
// for the inner box answers it at once; the outer loop, which returns only after the inner one,
// holds no key.
TEST_F(KeyQueueTest, TheInnerBoxTakesItsKeysWhenTheOuterBoxGoesFirst) {
    const struct {
        const char* name;
        bool ownerDestroyed; // else the outer box's own Esc button ends it
    } cases[] = {{"closed by its own code", false}, {"its owner destroyed", true}};
    plat::InstallDesktopResponder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QObject scope;
        auto* other = new Form("Sklad", nullptr, 500);
        other->Open();
        form = new Form("Faktura", nullptr, 40);
        form->Open();
        plat::PumpMessages();
        QPointer<QMessageBox> outer, inner;
        int innerAnswer = 0;
        bool innerDone = false;
        bool stuck = false;
        form->onF2 = [&]() {
            form->PostMessage(WM_UNICHAR, CODE_OPEN, 0);
            MessageBox(form->m_hWnd, "Uložit změny?", "Faktura", MB_YESNO | MB_ICONQUESTION);
        };
        form->onOpen = [&]() {
            outer = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Once the inner box shows, the outer one goes; then Return is typed.
            WhenTrue(&scope, [&]() { return inner && inner->isVisible(); }, [&]() {
                if (c.ownerDestroyed)
                    form->DestroyWindow();
                else if (outer)
                    outer->escapeButton()->click();
                QueueKeyTo(inner->windowHandle(), Qt::Key_Return);
                // A Return that never reaches the inner box fails the case, and the box is closed
                // as Esc would, so that the test goes on.
                QTimer::singleShot(5000, &scope, [&]() {
                    if (inner && inner->isVisible()) {
                        stuck = true;
                        inner->reject();
                    }
                });
            });
            WhenTrue(&scope, []() { return QApplication::activeModalWidget() != nullptr; }, [&]() {
                inner = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            });
            innerAnswer = MessageBox(other->m_hWnd, "Smazat vybrané záznamy?", "Sklad", MB_YESNO | MB_ICONQUESTION);
            innerDone = true;
        };
        plat::QueueKey(form, VK_F2);
        for (int i = 0; i < 600 && !innerDone; ++i)
            plat::PumpMessages(10);
        EXPECT_TRUE(innerDone);
        EXPECT_FALSE(stuck) << "Return reached the inner box";
        EXPECT_EQ(IDYES, innerAnswer);
        plat::DestroyWindowsWhere([](CWnd* w) { return dynamic_cast<Form*>(w) != nullptr; });
        plat::PumpMessages();
        form = nullptr;
    }
    plat::SetResponder(&responder);
}

// The desktop's close (the title bar's close, the window manager's Alt+F4) of a window that waits
// for the list it opened (disabled) closes nothing: the list comes to the user. The list itself
// closes as usual, and the window it held is usable again.
TEST_F(KeyQueueTest, ADisabledWindowIgnoresTheDesktopsClose) {
    const struct {
        bool closeTheList; // else the form under it
        bool formStays, listStays;
    } cases[] = {{false, true, true}, {true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeTheList ? "the list" : "the form under the list");
        form = new Form("Faktura", nullptr, 40);
        form->Open();
        OpenList();
        plat::PumpMessages();
        ASSERT_FALSE(form->IsWindowEnabled());
        const HWND formHandle = form->m_hWnd, listHandle = list->m_hWnd;
        const QString title = QString::fromUtf8(c.closeTheList ? u8"Adresář" : "Faktura");
        QWindow* window = nullptr;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->title() == title && w->isVisible())
                window = w;
        ASSERT_NE(nullptr, window);
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(window);
        plat::PumpMessages();
        EXPECT_EQ(c.formStays, ::IsWindow(formHandle) != FALSE);
        EXPECT_EQ(c.listStays, ::IsWindow(listHandle) != FALSE);
        if (c.listStays)
            EXPECT_EQ(CWnd::GetActiveWindow(), list) << "the list came to the user";
        else
            EXPECT_TRUE(form->IsWindowEnabled());
        plat::DestroyWindowsWhere([](CWnd* w) { return dynamic_cast<Form*>(w) != nullptr; });
        plat::PumpMessages();
        form = list = nullptr;
    }
}

// Keys typed while no window of the program can take them (a start before the main window shows, a
// company switch while the main window waits with nothing of its own open) wait for the window that
// takes them: ten keys 60 ms apart, the window shown (or enabled) 1.5 s after the first, all arrive, since the bound counts from the first key that waits, not once per key. Keys that
// wait past the bound, with no window to take them, are dropped with a beep each, and none reaches
// the window shown afterwards.
TEST_F(KeyQueueTest, KeysThatFindNoWindowWaitUnderOneBoundCountedFromTheFirst) {
    const struct {
        int bound;  // ms; 0: the program's own
        int showAt; // ms after the first key
        const char* arrives;
        int beeps;
        bool disabled; // shown, but disabled until then (else hidden)
    } cases[] = {{0, 1500, "abcdefghij", 0, false}, {300, 1500, "", 10, false}, {0, 1500, "abcdefghij", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disabled ? "disabled" : c.bound ? "past the bound" : "hidden");
        plat::SetInputWaitBound(c.bound);
        form = new Form("Faktura", nullptr, 40);
        if (c.disabled) {
            form->Open();
            plat::PumpMessages();
            form->EnableWindow(FALSE);
        }
        const int beepsBefore = plat::BeepCount();
        QElapsedTimer clock;
        clock.start();
        for (const char* ch = "abcdefghij"; *ch; ++ch) {
            const char one[] = {*ch, 0};
            plat::QueueText(form, one);
            plat::PumpMessages(60);
        }
        // The window shows later, as a main window after the start's work; that time passing is
        // the case itself.
        plat::PumpMessages(std::max<int>(0, c.showAt - static_cast<int>(clock.elapsed())));
        if (c.disabled)
            form->EnableWindow(TRUE);
        else
            form->Open();
        for (int i = 0; i < 300 && form->first.GetText() != CString(c.arrives); ++i)
            plat::PumpMessages(10);
        plat::PumpMessages(100);
        EXPECT_EQ(CString(c.arrives), form->first.GetText());
        EXPECT_EQ(c.beeps, plat::BeepCount() - beepsBefore);
        plat::DestroyWindowsWhere([](CWnd* w) { return dynamic_cast<Form*>(w) != nullptr; });
        plat::PumpMessages();
        form = nullptr;
    }
    plat::SetInputWaitBound(0);
}

} // namespace
