// Windows and messages: handles, posting order, creation, destruction, modal state and keys.
#include "plat/wnd.h"

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "plat/ctrl.h"
#include "plat/gdi.h"
#include "plat/testing.h"
#include "plat/ui.h"
#include "plat/uithread.h"

#include "modalsteps.h"

namespace {

using Log = std::vector<std::string>;

// A frame that records what it receives.
class RecordingFrame : public CFrameWnd {
public:
    // The name opens each log entry, so several frames can share one log. A null log records
    // nothing.
    RecordingFrame(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    // The flag lies outside the frame, so a test can ask about the deletion after the object is
    // gone.
    ~RecordingFrame() override {
        if (deleted)
            *deleted = true;
    }

    // The outer size is 400 by 300 at 40, 40. The tests on client size, scroll bars and centring
    // reckon with these numbers.
    BOOL Open(CWnd* owner = nullptr, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        return Create(nullptr, "Okno", style, CRect(40, 40, 440, 340), owner);
    }

    // The entry says "+live" if the handle already works while the window is being created. A
    // hook's result replaces that of the base class, so a hook can refuse the window by returning
    // -1.
    int OnCreate(LPCREATESTRUCT cs) override {
        Add("create" + std::string(IsWindow(m_hWnd) ? "+live" : ""));
        if (onCreate)
            return onCreate();
        return CFrameWnd::OnCreate(cs);
    }
    // The hook runs before the base class, while the frame is still whole, so it can reach other
    // windows and post to them.
    void OnDestroy() override {
        Add("destroy");
        if (onDestroy)
            onDestroy();
        CFrameWnd::OnDestroy();
    }
    // WM_UNICHAR serves these tests as a carrier of plain number codes. The entry holds the name
    // and the code, such as "A 101", and is written before the hook runs, so whatever the hook
    // logs comes after it.
    void OnUniChar(UINT code, UINT, UINT) override {
        Add(std::to_string(code));
        if (onCode)
            onCode(code);
    }
    void OnKeyDown(UINT vk, UINT, UINT) override {
        Add("key " + std::to_string(vk));
        if (onKey)
            onKey(vk);
    }
    void OnSysKeyDown(UINT vk, UINT, UINT) override { Add("syskey " + std::to_string(vk)); }
    void OnChar(UINT ch, UINT, UINT) override { Add("char " + std::to_string(ch)); }

    // An unset hook leaves the frame merely recording, except that OnCreate and OnDestroy still
    // call the base class.
    std::function<int()> onCreate;
    std::function<void()> onDestroy;
    std::function<void(UINT)> onCode;
    std::function<void(UINT)> onKey;
    bool* deleted = nullptr;

private:
    void Add(const std::string& what) {
        if (log_)
            log_->push_back(name_ + " " + what);
    }
    std::string name_;
    Log* log_;
};

class WndTest : public ::testing::Test {
protected:
    void SetUp() override { log.clear(); }
    // Messages still queued are handled first, since they may ask boxes too. Any box that no test
    // had an answer for then fails the test.
    void TearDown() override {
        plat::PumpMessages();
        EXPECT_TRUE(responder.Unexpected().empty());
    }
    // Filters the log down to posted codes: an entry needs a digit and must not speak of creation,
    // destruction, keys or characters. "F 5994" stays and "F key 27" goes. The prefix picks the
    // entries of one window.
    Log Codes(const std::string& prefix = "") const {
        Log out;
        for (const std::string& e : log)
            if (e.find(prefix) == 0 && e.find_first_of("0123456789") != std::string::npos &&
                e.find("create") == std::string::npos && e.find("destroy") == std::string::npos &&
                e.find("key") == std::string::npos && e.find("char") == std::string::npos)
                out.push_back(e);
        return out;
    }

    Log log;
    plat::ScriptedResponder responder;
    // Declared after the responder it installs: members are destroyed in reverse order, so it is
    // uninstalled while the responder still lives.
    plat::ScopedResponder scoped{responder};
};

TEST_F(WndTest, PostedCodesArriveInOrderAcrossWindowsAndFromWorkers) {
    // Frames made with new are never deleted by the tests: each one deletes itself when its window
    // is destroyed, so its pointer must not be used after that.
    auto* a = new RecordingFrame("A", &log);
    auto* b = new RecordingFrame("B", &log);
    ASSERT_TRUE(a->Open());
    ASSERT_TRUE(b->Open());
    // The worker gets a handle and not the object, since a handle may be used from any thread.
    const HWND ha = a->m_hWnd, hb = b->m_hWnd;
    log.clear();
    PostMessage(ha, WM_UNICHAR, 101, 0);
    PostMessage(hb, WM_UNICHAR, 202, 0);
    std::thread worker([ha]() { PostMessage(ha, WM_UNICHAR, 103, 0); });
    // Joining before the last post fixes the order, so 103 surely lies between 202 and 204.
    worker.join();
    PostMessage(hb, WM_UNICHAR, 204, 0);
    EXPECT_TRUE(log.empty()) << "nothing is handled before the queue runs";
    plat::PumpMessages();
    EXPECT_EQ(log, (Log{"A 101", "B 202", "A 103", "B 204"}));
    a->DestroyWindow();
    b->DestroyWindow();
}

TEST_F(WndTest, CodePostedByHandlerArrivesAfterTheHandlerReturns) {
    auto* a = new RecordingFrame("A", &log);
    ASSERT_TRUE(a->Open());
    // The post made here has to wait in the queue. Were it delivered at once, "A 3210" would stand
    // before "A end 5993".
    a->onCode = [&](UINT code) {
        if (code == 5993) {
            a->PostMessage(WM_UNICHAR, 3210, 0);
            log.push_back("A end 5993");
        }
    };
    log.clear();
    a->PostMessage(WM_UNICHAR, 5993, 0);
    plat::PumpMessages();
    EXPECT_EQ(log, (Log{"A 5993", "A end 5993", "A 3210"}));
    a->DestroyWindow();
}

TEST_F(WndTest, DestroyedWindowGetsNoPostsAndItsHandleStaysDead) {
    bool deleted = false;
    auto* a = new RecordingFrame("A", &log);
    a->deleted = &deleted;
    ASSERT_TRUE(a->Open());
    const HWND old = a->m_hWnd;
    // Still queued when the window goes, so it must be dropped. The post after the destruction is
    // refused outright.
    PostMessage(old, WM_UNICHAR, 7500, 0);
    a->DestroyWindow();
    EXPECT_TRUE(deleted) << "a frame deletes itself when destroyed";
    EXPECT_FALSE(IsWindow(old));
    EXPECT_FALSE(PostMessage(old, WM_UNICHAR, 7501, 0));
    // Starts as true, so the check fails unless the worker really saw the handle as dead.
    bool workerSees = true;
    std::thread([&]() { workerSees = IsWindow(old); }).join();
    EXPECT_FALSE(workerSees);
    plat::PumpMessages();
    EXPECT_TRUE(Codes().empty());

    auto* b = new RecordingFrame("B", nullptr);
    ASSERT_TRUE(b->Open());
    EXPECT_NE(b->m_hWnd, old) << "handles are never reused";
    b->DestroyWindow();
}

// A box asked inside a handler runs posted messages in its loop; one of them closes the frame.
// The handler (of the frame, or of a control the frame holds as a member) resumes on a live
// object whose window is gone, and the frame is deleted once that handler has returned; its
// posted messages are dropped.
class BoxAskingEdit : public CRichEditCtrl {
public:
    // When a test sets no hook, keys do nothing here; the edit's own handling is never called.
    std::function<void()> onKey;

protected:
    void OnKeyDown(UINT, UINT, UINT) override {
        if (onKey)
            onKey();
    }
};

class FrameWithField : public RecordingFrame {
public:
    using RecordingFrame::RecordingFrame;
    // Runs when the frame is deleted and reads the owner's flag, not the owner itself, which might
    // already be gone. True is stored if the owner still lived at that moment.
    ~FrameWithField() override {
        if (ownerGone && ownerOutlivedIt)
            *ownerOutlivedIt = !*ownerGone;
    }
    // A member, so its memory goes with the frame. Deleting the frame while the field's handler
    // runs would pull the object away from under that handler.
    BoxAskingEdit field;
    // Read again after the box, to show that the frame's memory is still intact.
    std::string kept = "uložený údaj";
    const bool* ownerGone = nullptr; // the owner's deleted flag
    bool* ownerOutlivedIt = nullptr; // set at deletion: the owner object still lived
};

TEST_F(WndTest, AFrameClosedInsideItsHandlersBoxIsDeletedWhenTheHandlerReturns) {
    enum Asker { FRAME, FIELD };
    struct Case {
        const char* what;
        Asker asker;
        bool byPostedClose; // the close posted before the box, else done by another window's code
        bool ownerCloses = false; // the owner closes itself (and so the frame): the owner goes after it
    } const cases[] = {
        {"the frame's handler, closed by its own posted Esc", FRAME, true},
        {"the field's handler, closed by its frame's posted Esc", FIELD, true},
        {"the frame's handler, closed by its owner", FRAME, false},
        {"the field's handler, closed by its owner", FIELD, false},
        {"the frame's handler, its owner closed", FRAME, false, true},
    };
    // The scripted answer is given from inside a message loop, so that posted messages run while
    // the box is open. Without it the close would come only after the handler had returned.
    responder.AnswerInsideModalLoop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* owner = new RecordingFrame("owner", nullptr);
        bool ownerDeleted = false, ownerOutlivedFrame = false;
        owner->deleted = &ownerDeleted;
        ASSERT_TRUE(owner->Open());
        bool deleted = false;
        auto* frame = new FrameWithField("F", &log);
        frame->deleted = &deleted;
        frame->ownerGone = &ownerDeleted;
        frame->ownerOutlivedIt = &ownerOutlivedFrame;
        ASSERT_TRUE(frame->Open(owner));
        ASSERT_TRUE(frame->field.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 200, 32}, frame, 100));
        const HWND handle = frame->m_hWnd;
        // Closes the frame from its own key handler, which is the path that the posted Esc takes.
        frame->onKey = [frame](UINT vk) {
            if (vk == VK_ESCAPE)
                frame->DestroyWindow();
        };
        // The other path: code of another window closes the frame, or closes the owner, which
        // takes the frame along.
        owner->onCode = [frame, owner, &c](UINT code) {
            if (code == 4444)
                c.ownerCloses ? owner->DestroyWindow() : frame->DestroyWindow();
        };
        bool goneAfterBox = false, aliveAfterBox = false;
        std::string readAfterBox;
        // Captures the locals of this round by reference. That holds because the messages are
        // pumped before the round ends.
        auto ask = [&, frame]() {
            if (c.byPostedClose)
                frame->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
            else
                owner->PostMessage(WM_UNICHAR, 4444, 0);
            frame->PostMessage(WM_UNICHAR, 7600, 0); // dropped: the window is gone when it comes
            responder.Answer(u8"Přepsat?", IDYES);
            MessageBox(handle, "Přepsat?", "Okno", MB_YESNO);
            // Asked of the copied handle, because the window is expected to be gone by now.
            goneAfterBox = !IsWindow(handle);
            aliveAfterBox = !deleted;
            readAfterBox = frame->kept;
        };
        if (c.asker == FRAME)
            frame->onCode = [ask](UINT code) {
                if (code == 5994)
                    ask();
            };
        else
            frame->field.onKey = ask;
        log.clear();
        // For the first case the steps are: 5994 starts the handler, which posts Esc and 7600 and
        // opens the box. The box's loop handles Esc and destroys the window, 7600 is dropped, the
        // box returns Yes, the handler ends, and only then is the frame deleted.
        if (c.asker == FRAME)
            frame->PostMessage(WM_UNICHAR, 5994, 0);
        else
            frame->field.PostMessage(WM_KEYDOWN, 'A', 0);
        plat::PumpMessages();
        EXPECT_TRUE(goneAfterBox);
        EXPECT_TRUE(aliveAfterBox) << "the handler resumes on a live object";
        EXPECT_EQ("uložený údaj", readAfterBox);
        EXPECT_TRUE(deleted) << "deleted once the handler returned";
        // In the field's cases the code list is empty: the key went to the field, and the Esc
        // entry of the frame is filtered out by Codes.
        EXPECT_EQ(Codes(), c.asker == FRAME ? Log{"F 5994"} : Log{}) << "7600 never arrives";
        EXPECT_TRUE(ownerOutlivedFrame) << "the frame's destructor may still reach its owner";
        // An owner that closed itself has been deleted as well and must not be touched. In the
        // other cases it is still open and is closed here.
        if (c.ownerCloses) {
            EXPECT_TRUE(ownerDeleted);
        } else {
            owner->DestroyWindow();
        }
    }
}

TEST_F(WndTest, CreateHandlesWmCreateBeforeItReturnsAndRefusesOnMinusOne) {
    auto* a = new RecordingFrame("A", &log);
    ASSERT_TRUE(a->Open());
    // The entry exists as soon as Open returns, with no message pumped, and the handle was valid
    // inside the handler.
    EXPECT_EQ(log.front(), "A create+live");
    a->DestroyWindow();

    log.clear();
    bool deleted = false;
    auto* b = new RecordingFrame("B", &log);
    b->deleted = &deleted;
    // Nothing destroys b later on: the refusal already did, and the pointer is dead after Open.
    b->onCreate = []() { return -1; };
    EXPECT_FALSE(b->Open());
    EXPECT_TRUE(deleted) << "a refused frame is destroyed and deletes itself";
}

TEST_F(WndTest, OwnedWindowsAreDestroyedFirstNewestFirst) {
    auto* owner = new RecordingFrame("owner", &log);
    ASSERT_TRUE(owner->Open());
    auto* first = new RecordingFrame("first", &log);
    ASSERT_TRUE(first->Open(owner));
    auto* second = new RecordingFrame("second", &log);
    ASSERT_TRUE(second->Open(owner));
    log.clear();
    owner->DestroyWindow();
    // The owner hears of its destruction last, after its owned windows have gone. With child
    // windows it is the other way round: the parent comes first.
    EXPECT_EQ(log, (Log{"second destroy", "first destroy", "owner destroy"}));
}

// An owned window, with a caption or as a borderless pop-up, is transient for its owner (or for
// the top-level window of the child given as owner); a window without owner is not.
TEST_F(WndTest, OwnedWindowsAreTransientForTheirOwner) {
    auto* owner = new RecordingFrame("owner", &log);
    ASSERT_TRUE(owner->Open());
    auto* alone = new RecordingFrame("alone", &log);
    ASSERT_TRUE(alone->Open());
    EXPECT_EQ(plat::TransientOwner(alone), nullptr);
    EXPECT_EQ(plat::TransientOwner(owner), nullptr);
    // Passed as owner in the last case below. A child cannot own a top-level window, so the frame
    // that holds it is expected instead.
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), owner, 7));
    const struct {
        DWORD style;
        CWnd* given;
    } cases[] = {{WS_OVERLAPPEDWINDOW | WS_VISIBLE, owner},
                 {WS_POPUP | WS_BORDER | WS_VISIBLE, owner},
                 {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, &child}};
    for (const auto& c : cases) {
        auto* owned = new RecordingFrame("owned", &log);
        ASSERT_TRUE(owned->Open(c.given, c.style));
        EXPECT_EQ(plat::TransientOwner(owned), owner->m_hWnd) << std::hex << c.style;
        EXPECT_TRUE(owned->IsWindowVisible());
        owned->DestroyWindow();
    }
    alone->DestroyWindow();
    owner->DestroyWindow();
}

TEST_F(WndTest, ChildWindowsGoWithTheirParentAndTheirObjectsStay) {
    class Child : public CWnd {
    public:
        explicit Child(Log* log) : log_(log) {}
        // Does not call the base class; the window must go all the same.
        void OnDestroy() override { log_->push_back("child destroy"); }
        Log* log_;
    };
    auto* parent = new RecordingFrame("parent", &log);
    ASSERT_TRUE(parent->Open());
    // Lives on the stack, unlike the frames: a child object belongs to whoever made it, and only
    // its window goes with the parent.
    Child child(&log);
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), parent, 77));
    EXPECT_EQ(parent->GetDlgItem(77), &child);
    EXPECT_EQ(child.GetParent(), parent);
    EXPECT_TRUE(parent->IsChild(&child));
    RECT r;
    child.GetClientRect(&r);
    // The rectangle runs from 10 to 60 and from 10 to 40. Without a border style the client fills
    // it all, which gives 50 by 30.
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 30);
    log.clear();
    parent->DestroyWindow();
    EXPECT_EQ(log, (Log{"parent destroy", "child destroy"}));
    EXPECT_EQ(child.m_hWnd, nullptr) << "the child object is not deleted, its window is gone";
}

TEST_F(WndTest, ToolWindowHoldsItsOwnerModalAndItsEscReachesTheOwner) {
    auto* owner = new RecordingFrame("owner", &log);
    ASSERT_TRUE(owner->Open());
    const HWND ownerHandle = owner->m_hWnd;
    bool toolDeleted = false;
    auto* tool = new RecordingFrame("tool", &log);
    tool->deleted = &toolDeleted;
    // The modal state begins while the tool window is still being created, so the owner has to
    // spare a window that is not finished yet.
    tool->onCreate = [&]() {
        owner->BeginModalState();
        return 0;
    };
    tool->onKey = [&](UINT vk) {
        if (vk == VK_ESCAPE)
            tool->DestroyWindow();
    };
    tool->onDestroy = [&]() {
        // The owner is looked up again through its handle, as code does that keeps only the
        // handle.
        auto* frame = static_cast<CFrameWnd*>(CWnd::FromHandle(ownerHandle));
        frame->EndModalState();
        // Posted and not sent: the owner must not act on the code while the tool window is still
        // being destroyed.
        PostMessage(ownerHandle, WM_UNICHAR, 3210, 0);
    };
    ASSERT_TRUE(tool->Open(owner));
    plat::PumpMessages();
    EXPECT_FALSE(owner->IsWindowEnabled());
    EXPECT_TRUE(tool->IsWindowEnabled()) << "the window opened over the owner stays usable";
    EXPECT_EQ(tool->GetOwner(), owner);

    tool->SetFocus();
    plat::PumpMessages();
    // KeyPress has the key handled before it returns, so the tool window is gone at once, while
    // the posted code waits for the next pump.
    plat::KeyPress(tool, VK_ESCAPE);
    EXPECT_TRUE(toolDeleted);
    EXPECT_TRUE(owner->IsWindowEnabled());
    EXPECT_EQ(Codes("owner"), Log{}) << "the code arrives only after the key handler returned";
    plat::PumpMessages();
    EXPECT_EQ(Codes("owner"), (Log{"owner 3210"}));
    owner->DestroyWindow();
}

TEST_F(WndTest, AWindowOpenedOverTheOwnerStaysUsableWhenItsOwnToolWindowIsNewer) {
    // The print selection held modal after its viewer opened a tool window of its own.
    auto* owner = new RecordingFrame("selection", nullptr);
    ASSERT_TRUE(owner->Open());
    auto* other = new RecordingFrame("older", nullptr);
    ASSERT_TRUE(other->Open(owner));
    auto* viewer = new RecordingFrame("viewer", nullptr);
    ASSERT_TRUE(viewer->Open(owner));
    auto* tool = new RecordingFrame("tool", nullptr);
    ASSERT_TRUE(tool->Open(viewer));
    // The newest window of the owner is spared, and so is whatever that window owns. The older one
    // is disabled with the owner. Taking simply the newest window of all would spare the tool
    // window and lock its viewer.
    owner->BeginModalState();
    EXPECT_FALSE(owner->IsWindowEnabled());
    EXPECT_FALSE(other->IsWindowEnabled());
    EXPECT_TRUE(viewer->IsWindowEnabled());
    EXPECT_TRUE(tool->IsWindowEnabled());
    owner->EndModalState();
    EXPECT_TRUE(other->IsWindowEnabled());
    // Closes the other three as well, since each is owned by it directly or through the viewer.
    owner->DestroyWindow();
}

// An edit field that hands Esc to its window, as the program's fields do.
class EscEdit : public CRichEditCtrl {
protected:
    // Esc is posted, so this handler has returned before the parent reacts and perhaps closes the
    // field. The other keys get the normal editing.
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override {
        if (vk == VK_ESCAPE)
            GetParent()->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        else
            CRichEditCtrl::OnKeyDown(vk, repeat, flags);
    }
};

// A frame with two edit fields (the user works in the second) and a tool window opened over it
// that holds it modal, as pick lists, address books and input boxes do.
class FocusReturnTest : public WndTest {
protected:
    void SetUp() override {
        WndTest::SetUp();
        owner = new RecordingFrame("owner", &log);
        ASSERT_TRUE(owner->Open());
        ownerHandle = owner->m_hWnd;
        first.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 150, 32}, owner, 1);
        second.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 40, 150, 62}, owner, 2);
        owner->onKey = [this](UINT vk) {
            if (vk == VK_ESCAPE)
                ownerEsc = true;
        };
        // The second field is chosen on purpose: a focus that merely fell back to the first
        // control would then be noticed.
        second.SetFocus();
        plat::PumpMessages();
        ASSERT_EQ(CWnd::GetFocus(), &second);
    }
    void TearDown() override {
        // Asked by handle, since the owner's pointer is dead if a test has already closed it. The
        // base class pumps afterwards and so clears up what the closing left behind.
        if (::IsWindow(ownerHandle))
            owner->DestroyWindow();
        WndTest::TearDown();
    }
    // Opens the tool window before the modal state begins, so that it is the window left usable,
    // and returns it with the keyboard in it.
    RecordingFrame* OpenTool() {
        auto* tool = new RecordingFrame("tool", nullptr);
        EXPECT_TRUE(tool->Open(owner));
        owner->BeginModalState();
        tool->SetFocus();
        plat::PumpMessages();
        EXPECT_EQ(CWnd::GetActiveWindow(), tool);
        return tool;
    }
    // Esc as the keyboard sends it: to the focused widget of the active window.
    void PressEsc() {
        QWidget* target =
            QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr) << "no window has the keyboard";
        // Goes through Qt's own event path to whichever widget has the focus, so it fails when the
        // focus is lost. The pump afterwards delivers the Esc that the field posts on to its
        // parent.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
        QApplication::sendEvent(target, &release);
        plat::PumpMessages();
    }
    RecordingFrame* owner = nullptr;
    HWND ownerHandle = nullptr;
    EscEdit first, second;
    bool ownerEsc = false;
};

TEST_F(FocusReturnTest, TheKeyboardComesBackToTheControlTheUserWasIn) {
    // The orders in which the program's windows close themselves: the window first, then its
    // destructor activates and focuses the owner before or after ending the owner's modal state.
    struct Case {
        const char* name;
        // With false the owner is activated while it is still disabled. That activation cannot
        // take effect yet, but the keyboard must be back once the modal state has ended.
        bool endFirst;
    } cases[] = {{"modal state ended, then owner activated", true},
                 {"owner activated, then modal state ended", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each round, or the Esc of the first would pass for that of the second.
        ownerEsc = false;
        RecordingFrame* tool = OpenTool();
        tool->DestroyWindow();
        if (c.endFirst)
            owner->EndModalState();
        owner->SetActiveWindow();
        if (!c.endFirst)
            owner->EndModalState();
        plat::PumpMessages();
        EXPECT_EQ(CWnd::GetActiveWindow(), owner);
        EXPECT_EQ(CWnd::GetFocus(), &second);
        PressEsc();
        EXPECT_TRUE(ownerEsc) << "Esc in the field reaches its window";
    }
}

TEST_F(FocusReturnTest, ADisabledWindowTakesNeitherFocusNorActivation) {
    RecordingFrame* tool = OpenTool();
    // The owner handles a choice posted to it and focuses one of its fields while still held
    // modal: the keyboard stays in the tool window, as in Win32.
    first.SetFocus();
    // The owner is disabled, so this request must change nothing.
    owner->SetActiveWindow();
    plat::PumpMessages();
    EXPECT_EQ(CWnd::GetActiveWindow(), tool);
    // The desktop activates the disabled owner (a click on it): the tool window takes it over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property("platHwnd").toULongLong() == reinterpret_cast<uintptr_t>(ownerHandle))
            w->activateWindow();
    plat::PumpMessages(20);
    EXPECT_EQ(CWnd::GetActiveWindow(), tool);
    tool->DestroyWindow();
    owner->EndModalState();
    plat::PumpMessages();
    // The attempt to focus the first field while the owner was disabled has left no trace: the
    // second field gets the keyboard back.
    EXPECT_EQ(CWnd::GetFocus(), &second);
}

TEST_F(FocusReturnTest, ARealMessageBoxGivesTheKeyboardBack) {
    // Replaces the scripted responder of the fixture, so that a real Qt box opens and really takes
    // the focus.
    plat::InstallDesktopResponder();
    plattest::ModalSteps steps;
    // Set up before the call, because MessageBox returns only when the box is closed. The step
    // presses Enter in the box from inside its loop.
    steps.OnModal<QMessageBox>([](QMessageBox* box) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &enter);
    });
    MessageBox(ownerHandle, "Doklad byl uložen.", "Průvodce", MB_OK);
    // The fixture's responder is put back, so the boxes of later steps are scripted again.
    plat::SetResponder(&responder);
    plat::PumpMessages();
    EXPECT_EQ(CWnd::GetActiveWindow(), owner);
    EXPECT_EQ(CWnd::GetFocus(), &second);
    PressEsc();
    EXPECT_TRUE(ownerEsc);
}

TEST_F(WndTest, WindowsBeneathPaintTheAreaAClosedOrMovedWindowUncovers) {
    // The lower window's picture changes while it is covered; it shows on the screen only where a
    // window over it goes away, as Win32 sends WM_PAINT for the uncovered area.
    class Lower : public CFrameWnd {
    public:
        COLORREF colour = RGB(255, 255, 255);
        std::vector<RECT> painted;

    protected:
        void OnPaint() override {
            RECT update;
            // Read before CPaintDC is made, because beginning to paint marks the area as valid and
            // empties this rectangle.
            GetUpdateRect(&update);
            painted.push_back(update);
            CPaintDC dc(this);
            RECT all;
            GetClientRect(&all);
            dc.FillSolidRect(&all, colour);
        }
    };
    auto* lower = new Lower();
    ASSERT_TRUE(lower->Create(nullptr, "Formulář", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 500)));
    plat::PumpMessages();
    struct Case {
        const char* name;
        // Each way takes the upper window off the lower one; only the first also deletes its
        // object.
        std::function<void(CWnd*)> away;
    } cases[] = {{"destroyed", [](CWnd* w) { w->DestroyWindow(); }},
                 {"hidden", [](CWnd* w) { w->ShowWindow(SW_HIDE); }},
                 {"moved off", [](CWnd* w) { w->MoveWindow(700, 600, 200, 150); }}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* upper = new RecordingFrame("upper", nullptr);
        ASSERT_TRUE(upper->Create(nullptr, "Okno", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                  CRect(100, 100, 300, 250), lower));
        const HWND upperHandle = upper->m_hWnd; // a destroyed frame deletes itself
        plat::PumpMessages();
        // The paints so far are forgotten and the colour changes without any call to repaint. The
        // new colour can therefore reach the screen only through the uncovered area.
        lower->painted.clear();
        // Red in the first and third round, blue in the second, so a picture left from the round
        // before cannot pass.
        lower->colour = round++ % 2 ? RGB(0, 0, 200) : RGB(200, 0, 0);
        c.away(upper);
        plat::PumpMessages();
        ASSERT_FALSE(lower->painted.empty()) << "no WM_PAINT after the window over it went";
        // The upper window's place is given in screen coordinates, while the update rectangle
        // counts from the lower window's client corner.
        RECT upperInLower{100, 100, 300, 250};
        lower->ScreenToClient(&upperInLower);
        const RECT& p = lower->painted.back();
        // The repainted area may be larger than the uncovered one, but smaller by one pixel at
        // most on each side.
        EXPECT_LE(p.left, upperInLower.left + 1);
        EXPECT_LE(p.top, upperInLower.top + 1);
        EXPECT_GE(p.right, upperInLower.right - 1);
        EXPECT_GE(p.bottom, upperInLower.bottom - 1);
        const plat::Pixels px = plat::Grab(lower);
        // The middle of the uncovered area, well away from borders and rounding.
        const int cx = (upperInLower.left + upperInLower.right) / 2,
                  cy = (upperInLower.top + upperInLower.bottom) / 2;
        EXPECT_EQ(px.At(cx, cy), lower->colour) << "the uncovered area shows the window's picture";
        // The hidden and the moved window still exist and are closed here. The destroyed one has
        // deleted itself, so the handle is asked and not the pointer.
        if (::IsWindow(upperHandle))
            upper->DestroyWindow();
        plat::PumpMessages();
    }
    lower->DestroyWindow();
}

TEST_F(WndTest, ModalStateIsCounted) {
    auto* owner = new RecordingFrame("owner", nullptr);
    ASSERT_TRUE(owner->Open());
    owner->BeginModalState();
    owner->BeginModalState();
    // Two begins and one end leave a count of one, so the owner stays disabled until the second
    // end.
    owner->EndModalState();
    EXPECT_FALSE(owner->IsWindowEnabled());
    owner->EndModalState();
    EXPECT_TRUE(owner->IsWindowEnabled());
    owner->EndModalState(); // one too many changes nothing
    EXPECT_TRUE(owner->IsWindowEnabled());
    owner->DestroyWindow();
}

TEST_F(WndTest, KeysArriveAsKeyDownThenTranslatedChar) {
    struct Case {
        const char* name;
        UINT vk;
        const char* text;
        bool ctrl, alt;
        Log expected;
    };
    // The character is a code page 1250 byte: ř is 248 and € is 128, while ā has no byte there and
    // gives no WM_CHAR. Ctrl with a letter gives its place in the alphabet, so V is 22. With Alt
    // the key arrives as a system key, and F5 has no character at all.
    const Case cases[] = {
        {"r caron", 'R', u8"ř", false, false, {"w key 82", "w char 248"}},
        {"enter", VK_RETURN, nullptr, false, false, {"w key 13", "w char 13"}},
        {"ctrl+v", 'V', nullptr, true, false, {"w key 86", "w char 22"}},
        {"escape", VK_ESCAPE, nullptr, false, false, {"w key 27", "w char 27"}},
        {"backspace", VK_BACK, nullptr, false, false, {"w key 8", "w char 8"}},
        {"tab", VK_TAB, nullptr, false, false, {"w key 9", "w char 9"}},
        {"f5", VK_F5, nullptr, false, false, {"w key 116"}},
        {"alt+down", VK_DOWN, nullptr, false, true, {"w syskey 40"}},
        {"numpad plus", VK_ADD, "+", false, false, {"w key 107", "w char 43"}},
        {"euro sign has a byte", 'E', u8"€", false, false, {"w key 69", "w char 128"}},
        {"no byte, no char", 'A', u8"ā", false, false, {"w key 65"}},
    };
    auto* w = new RecordingFrame("w", &log);
    ASSERT_TRUE(w->Open());
    w->SetFocus();
    plat::PumpMessages();
    for (const Case& c : cases) {
        log.clear();
        plat::KeyPress(w, c.vk, c.text, c.ctrl, c.alt);
        plat::PumpMessages();
        EXPECT_EQ(log, c.expected) << c.name;
    }
    w->DestroyWindow();
}

TEST_F(WndTest, TypedCzechLettersArriveAsCharactersWithoutAKeyCode) {
    auto* w = new RecordingFrame("w", &log);
    ASSERT_TRUE(w->Open());
    w->SetFocus();
    plat::PumpMessages();
    log.clear();
    plat::TypeText(w, u8"řů");
    plat::PumpMessages();
    // The same bytes as from the keyboard, 248 for ř and 249 for ů, but with no key entry before
    // them.
    EXPECT_EQ(log, (Log{"w char 248", "w char 249"}));
    w->DestroyWindow();
}

TEST_F(WndTest, KeyStateFollowsTheKeyBeingHandled) {
    auto* w = new RecordingFrame("w", nullptr);
    ASSERT_TRUE(w->Open());
    bool ctrlDown = false;
    // A key that is down sets the top bit, which makes the result negative. It is read inside the
    // handler, since the state belongs to the key being handled.
    w->onKey = [&](UINT) { ctrlDown = GetKeyState(VK_CONTROL) < 0; };
    plat::KeyPress(w, 'C', nullptr, true);
    EXPECT_TRUE(ctrlDown);
    plat::KeyPress(w, 'C', "c");
    EXPECT_FALSE(ctrlDown);
    w->DestroyWindow();
}

TEST_F(WndTest, SendMessageFromWorkerRunsOnGuiThreadAndReturnsResult) {
    class Adder : public CFrameWnd {
    public:
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
            // Only this private message is answered here. The rest goes to the base class, without
            // which the window could not be created or closed properly.
            if (m == WM_USER + 1) {
                onGui = plat::IsGuiThread();
                return static_cast<LRESULT>(w + l);
            }
            return CFrameWnd::WindowProc(m, w, l);
        }
        bool onGui = false;
    };
    auto* a = new Adder();
    ASSERT_TRUE(a->Create(nullptr, "Adder"));
    const HWND h = a->m_hWnd;
    // SendMessage holds the worker until the GUI thread has answered. The loop below therefore
    // pumps while it waits; going straight to get() would leave both threads waiting for each
    // other.
    auto result = std::async(std::launch::async, [h]() { return SendMessage(h, WM_USER + 1, 40, 2); });
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        plat::PumpMessages();
    // The sum of 40 and 2 shows that both parameters arrived and that the result came back to the
    // worker.
    EXPECT_EQ(result.get(), 42);
    EXPECT_TRUE(a->onGui);
    a->DestroyWindow();
}

TEST_F(WndTest, ScriptedBoxesAreRecordedAndSurprisesFlagged) {
    auto* w = new RecordingFrame("w", nullptr);
    ASSERT_TRUE(w->Open());
    responder.Answer(u8"Ukončit program?", IDYES);
    EXPECT_EQ(MessageBox(w->m_hWnd, "Ukončit program?", "Průvodce", MB_YESNO | MB_ICONQUESTION), IDYES);
    ASSERT_EQ(responder.Boxes().size(), 1u);
    EXPECT_EQ(responder.Boxes()[0].captionUtf8, u8"Průvodce");
    EXPECT_EQ(responder.Boxes()[0].owner, w->m_hWnd);

    // A responder with no answers, installed only for the inner block. The surprise is counted by
    // this one, so the fixture's final check still finds none.
    plat::ScriptedResponder other;
    {
        plat::ScopedResponder inner(other);
        EXPECT_EQ(MessageBox(w->m_hWnd, "Smazat?", "Poradce", MB_YESNO), IDNO);
    }
    EXPECT_EQ(other.Unexpected().size(), 1u);
    w->DestroyWindow();
}

TEST_F(WndTest, WorkersOkBoxDoesNotWaitForTheUser) {
    plat::InstallDesktopResponder();
    // Run on another thread with nobody pumping here. A box that waited for the user would miss
    // the five seconds below.
    auto box =
        std::async(std::launch::async, []() { return MessageBox(nullptr, "Uloženo", "Záloha", MB_OK); });
    // The worker gets its answer while the GUI thread is not even looking.
    ASSERT_EQ(box.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(box.get(), IDOK);
    // The queued box then shows on the GUI thread; close it.
    bool shown = false;
    plattest::ModalSteps steps;
    steps.OnModal<QMessageBox>([&](QMessageBox* m) {
        shown = true;
        m->close();
    });
    // The box comes up while messages are pumped. The number of rounds is limited, so a box that
    // never shows ends in a failed check and not in a hang.
    for (int i = 0; i < 6000 && !steps.Done(); ++i)
        plat::PumpMessages(10);
    plat::SetResponder(&responder);
    EXPECT_TRUE(shown);
}

TEST_F(WndTest, RealBoxIsModalWhilePostedCodesKeepArriving) {
    auto* w = new RecordingFrame("w", &log);
    ASSERT_TRUE(w->Open());
    const HWND h = w->m_hWnd;
    log.clear();
    plat::InstallDesktopResponder();
    // Timers fire only while an event loop runs. The next loop is that of the box, so the code is
    // posted while the box is open.
    QTimer::singleShot(30, [h]() { PostMessage(h, WM_UNICHAR, 5994, 0); });
    bool modal = false;
    // The box is answered once it is up and the posted code arrived (or after 5 s), so a busy
    // machine only makes the test slower.
    QTimer poll;
    QElapsedTimer since;
    since.start();
    // Checks again and again from inside the box's loop. Nothing is pressed until the box is up
    // and the code has been logged; after five seconds Enter is pressed anyway, so the test can
    // end and fail.
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || (log.empty() && since.elapsed() < 5000))
            return;
        poll.stop();
        modal = true;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &enter);
    });
    poll.start(20);
    // Blocks here until the poll has pressed Enter; both timers work only within this call.
    const int answer = MessageBox(h, "Ukončit program?", "Průvodce", MB_YESNO | MB_ICONQUESTION);
    plat::SetResponder(&responder);
    EXPECT_TRUE(modal);
    EXPECT_EQ(answer, IDYES) << "Enter takes the first button, Ano";
    EXPECT_EQ(log, (Log{"w 5994"})) << "handled while the box was open";
    w->DestroyWindow();
}

TEST_F(WndTest, MenuEntryPostsItsCommand) {
    class MenuFrame : public CFrameWnd {
    public:
        // The low word of the parameter is the command's number.
        BOOL OnCommand(WPARAM w, LPARAM) override {
            commands.push_back(LOWORD(w));
            return TRUE;
        }
        std::vector<UINT> commands;
    };
    auto* f = new MenuFrame();
    ASSERT_TRUE(f->Create(nullptr, "Menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 410, 310)));
    CMenu bar, popup;
    bar.CreateMenu();
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 501, "&Tisk");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, 502, "&Konec");
    // With MF_POPUP the number's place is taken by the handle of the submenu.
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.m_hMenu), "&Soubor");
    RECT before;
    f->GetClientRect(&before);
    f->SetMenu(&bar);
    RECT after;
    f->GetClientRect(&after);
    EXPECT_LT(after.bottom, before.bottom) << "the menu bar takes client height";
    EXPECT_EQ(bar.GetSubMenu(0), &popup);
    // The separator has a position too: Tisk is 0, the line is 1 and Konec is 2.
    EXPECT_EQ(popup.GetMenuItemID(2), 502u);
    f->PostMessage(WM_COMMAND, 502, 0);
    plat::PumpMessages();
    EXPECT_EQ(f->commands, (std::vector<UINT>{502}));
    f->DestroyWindow();
}

TEST_F(WndTest, MouseAndFocusReachTheWindowUnderThem) {
    // Keeps its own list, and its handlers do not call the base class, so the list shows just what
    // reached the window.
    class Input : public RecordingFrame {
    public:
        using RecordingFrame::RecordingFrame;
        void OnLButtonDown(UINT, CPoint p) override {
            events.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y));
        }
        void OnLButtonDblClk(UINT, CPoint p) override {
            events.push_back("dbl " + std::to_string(p.x) + "," + std::to_string(p.y));
        }
        void OnRButtonDown(UINT, CPoint) override { events.push_back("right"); }
        void OnSetFocus(CWnd*) override { events.push_back("focus"); }
        void OnKillFocus(CWnd*) override { events.push_back("unfocus"); }
        Log events;
    };
    auto* a = new Input("a", nullptr);
    auto* b = new Input("b", nullptr);
    ASSERT_TRUE(a->Open());
    ASSERT_TRUE(b->Open());
    plat::PumpMessages();
    // Opening the windows has already moved the focus, so the lists are emptied first. The window
    // opened last still has the focus, which is why b's list begins with "unfocus".
    a->events.clear();
    b->events.clear();
    a->SetFocus();
    plat::PumpMessages();
    EXPECT_EQ(CWnd::GetFocus(), a);
    b->SetFocus();
    plat::PumpMessages();
    EXPECT_EQ(CWnd::GetFocus(), b);
    EXPECT_EQ(a->events, (Log{"focus", "unfocus"}));
    plat::Click(b, 30, 40);
    // The last two arguments ask for the right button and for a double click. A double click
    // brings a normal press first and then the double one at the same point.
    plat::Click(b, 31, 41, false, true);
    plat::Click(b, 5, 5, true);
    EXPECT_EQ(b->events, (Log{"unfocus", "focus", "down 30,40", "down 31,41", "dbl 31,41", "right"}));
    a->DestroyWindow();
    b->DestroyWindow();
}

TEST_F(WndTest, FrameScrollBarKeepsItsPositionInRange) {
    auto* w = new RecordingFrame("w", nullptr);
    ASSERT_TRUE(w->Open(nullptr, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE));
    RECT client;
    w->GetClientRect(&client);
    // The outer width is 400. The sizing frame takes 16 of it, both sides together, and the bar
    // 17, which leaves 367.
    EXPECT_EQ(client.right, 400 - 16 - 17) << "the bar takes its width from the client";
    // Range 0 to 100, page 10, position 5. The mask says which of these fields are read.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 5, 0};
    w->SetScrollInfo(SB_VERT, &si);
    EXPECT_EQ(w->GetScrollPos(SB_VERT), 5);
    w->SetScrollPos(SB_VERT, 200);
    // 100 - 10 + 1 gives 91, the position at which the last page just reaches the end of the
    // range.
    EXPECT_EQ(w->GetScrollPos(SB_VERT), 91) << "at most max - page + 1";
    SCROLLINFO out{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(w->GetScrollInfo(SB_VERT, &out));
    // Moving the position, even beyond the end, has left the range and the page as they were.
    EXPECT_EQ(out.nMax, 100);
    EXPECT_EQ(out.nPage, 10u);
    w->DestroyWindow();
}

// A range or page that the bar does not need removes it, as SetScrollInfo does in Win32, and the
// client takes its place; SIF_DISABLENOSCROLL keeps it.
TEST_F(WndTest, ScrollBarGoesWhenItsRangeFitsAndComesBackWhenItDoesNot) {
    auto* w = new RecordingFrame("w", nullptr);
    ASSERT_TRUE(w->Open(nullptr, WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VISIBLE));
    RECT client;
    w->GetClientRect(&client);
    // Measured with the bar in place; without it the client must be higher by the bar's 17.
    const int withBar = client.bottom;
    struct Step {
        UINT mask;
        int min, max;
        UINT page;
        bool shown;
        const char* what;
    };
    // The steps build on each other, so their order matters. Fields outside the mask are ignored:
    // the page of 0 in a position step does not count, and the page of 2000 is held against the
    // range 0 to 1000 set before it.
    const Step steps[] = {
        {SIF_RANGE, 0, 0, 0, false, "range 0 to 0"},
        {SIF_POS, 0, 0, 0, false, "a position alone changes nothing"},
        {SIF_RANGE | SIF_PAGE, 0, 1000, 100, true, "a range wider than the page"},
        {SIF_POS, 0, 0, 0, true, "a position alone changes nothing"},
        {SIF_PAGE, 0, 0, 2000, false, "a page that covers the range"},
        {SIF_RANGE | SIF_PAGE, 0, 1000, 100, true, "a range wider than the page"},
        {SIF_RANGE | SIF_DISABLENOSCROLL, 0, 0, 0, true, "kept, disabled"},
    };
    for (const Step& step : steps) {
        SCROLLINFO si{sizeof(SCROLLINFO), step.mask, step.min, step.max, step.page, 0, 0};
        w->SetScrollInfo(SB_HORZ, &si);
        EXPECT_EQ((w->GetStyle() & WS_HSCROLL) != 0, step.shown) << step.what;
        w->GetClientRect(&client);
        EXPECT_EQ(client.bottom, step.shown ? withBar : withBar + 17) << step.what;
    }
    // The last step left the bar in place although disabled, so this call really has something to
    // remove.
    w->SetScrollRange(SB_HORZ, 0, 0);
    EXPECT_EQ(w->GetStyle() & WS_HSCROLL, 0u) << "SetScrollRange as well";
    w->DestroyWindow();
}

TEST_F(WndTest, RegisteredIconIsLoadedAndSet) {
    auto* w = new RecordingFrame("w", nullptr);
    ASSERT_TRUE(w->Open());
    // The icon is a picture of the window itself, so the test needs no image prepared beforehand.
    const std::string png = std::string(QV_TEST_OUTPUT_DIR) + "/icon.png";
    ASSERT_TRUE(plat::Grab(w).SavePng(png));
    ASSERT_TRUE(plat::RegisterIcon(128, png.c_str()));
    HICON icon = AfxGetApp()->LoadIcon(128);
    ASSERT_NE(icon, nullptr);
    // A number nobody registered gives null and not some default icon.
    EXPECT_EQ(AfxGetApp()->LoadIcon(129), nullptr);
    w->SetIcon(icon, TRUE);
    EXPECT_EQ(w->GetIcon(TRUE), icon);
    w->DestroyWindow();
}

TEST_F(WndTest, OuterRectangleKeepsTheNominalFrame) {
    auto* w = new RecordingFrame("w", nullptr);
    ASSERT_TRUE(w->Open(nullptr, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE));
    RECT outer, client;
    w->GetWindowRect(&outer);
    w->GetClientRect(&client);
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 40);
    EXPECT_EQ(outer.right, 440);
    EXPECT_EQ(outer.bottom, 340);
    // A caption without a sizing border: 3 on each side leaves 394, and 26 above with 3 below
    // leaves 271 of the height of 300.
    EXPECT_EQ(client.right, 400 - 6);
    EXPECT_EQ(client.bottom, 300 - 26 - 3);
    POINT p{0, 0};
    w->ClientToScreen(&p);
    // The client's corner lies 3 to the right of and 26 below the outer corner at 40, 40.
    EXPECT_EQ(p.x, 43);
    EXPECT_EQ(p.y, 66);
    w->DestroyWindow();
}

TEST_F(WndTest, CenterWindowCentresOnTheOwner) {
    auto* owner = new RecordingFrame("owner", nullptr);
    ASSERT_TRUE(owner->Open());
    auto* tool = new RecordingFrame("tool", nullptr);
    ASSERT_TRUE(
        tool->Create(nullptr, "Nástroj", WS_POPUP | WS_BORDER | WS_VISIBLE, CRect(0, 0, 200, 100), owner));
    tool->CenterWindow();
    RECT r;
    tool->GetWindowRect(&r);
    // The owner spans 40 to 440 and 40 to 340, so its middle is 240, 190. Half of 200 by 100 taken
    // off gives 140 for both.
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.top, 140);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 100);
    owner->DestroyWindow();
}

TEST_F(WndTest, DestroyingTheMainWindowEndsRun) {
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    auto* w = new RecordingFrame("main", nullptr);
    ASSERT_TRUE(w->Open());
    app->m_pMainWnd = w;
    // Posted before Run starts, so the first message the loop takes closes the window. Without it
    // Run would have no reason to end.
    w->PostMessage(WM_CLOSE);
    EXPECT_EQ(app->Run(), 0);
    // The application must forget the window, since the frame has deleted itself and the pointer
    // would lead nowhere.
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(app->Run(), 0) << "without a main window Run returns at once";
}

} // namespace

// The tests' application object.
static CWinApp theTestApp("platgui");

namespace {

TEST(UiTasks, WorkerTaskRunsLaterOnTheGuiThread) {
    bool ran = false, onGui = false;
    // The worker is joined at once, so the task is already queued when ran is first checked. The
    // task refers to locals of this test and so has to run before the test ends, which the pump
    // sees to.
    std::thread([&]() {
        plat::PostToUiThread([&]() {
            ran = true;
            onGui = plat::IsGuiThread();
        });
    }).join();
    EXPECT_FALSE(ran);
    plat::PumpMessages();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onGui);
}

} // namespace
