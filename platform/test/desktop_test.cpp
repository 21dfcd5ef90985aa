// The desktop responder's shell calls, message box and print dialog, the file dialog through the
// responder, and the scripted responder's boxes answered from inside their own modal loops.
#include "plat/filedialog.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include "plat/ctrl.h"
#include "plat/print.h"
#include "plat/shell.h"
#include "plat/testing.h"
#include "plat/ui.h"
#include "plat/wnd.h"

#include "modalsteps.h"

namespace {

using plattest::ModalSteps;

// Presses and releases Return in the widget with the keyboard of the box or dialog.
void PressReturnIn(QWidget* box) {
    QWidget* target = box->focusWidget() ? box->focusWidget() : box;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &release);
}

TEST(FileDialog, GivesTheChosenPathAndItsParts) {
    plat::ScriptedResponder responder;
    plat::ScopedResponder scoped(responder);
    responder.ChooseFile(u8"Export/Odběratelé.csv");
    CFileDialog save(FALSE, "csv", "export.csv", OFN_OVERWRITEPROMPT, "Excel ( CSV )|*.csv||");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), CString("Export/Odběratelé.csv"));
    EXPECT_EQ(save.GetFileName(), CString("Odběratelé.csv"));
    EXPECT_EQ(save.GetFileExt(), CString("csv"));

    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "Obrázky|*.bmp;*.jpg||");
    EXPECT_EQ(open.DoModal(), IDCANCEL) << "nothing scripted: the user cancelled";
}

// A program started through the shell gets its arguments as a vector: no shell ever sees them.
TEST(DesktopShell, ProgramArgumentsReachTheProgramUnparsed) {
    {
        std::ofstream script("args.sh");
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                  "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n";
    }
    ASSERT_EQ(chmod("args.sh", 0700), 0);
    plat::InstallDesktopResponder();
    const INT_PTR r =
        ShellExecute(nullptr, "open", "args.sh", "\"a; touch pwned\" \"Žluťoučký kůň\" b", nullptr, SW_SHOW);
    const INT_PTR missing = ShellExecute(nullptr, "open", "neni-tu.exe", nullptr, nullptr, SW_SHOW);
    plat::SetResponder(nullptr);
    EXPECT_GT(r, 32);
    EXPECT_EQ(missing, 2);
    struct stat st;
    for (int i = 0; i < 500 && stat("args.txt", &st) != 0; ++i)
        plat::PumpMessages(10);
    std::ifstream in("args.txt");
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), u8"a; touch pwned\nŽluťoučký kůň\nb\n");
    EXPECT_NE(stat("pwned", &st), 0);
}

// Files, folders and addresses open through the desktop's opener, the target one argument of it:
// a web address or a mail address percent-encoded, a file by its absolute path whatever it holds.
// Another scheme is no web address: as a file it is not found.
TEST(DesktopShell, FilesAndAddressesGoToTheDesktopsOpenerAsOneArgument) {
    namespace fs = std::filesystem;
    const std::string bin = fs::absolute("opener-bin").string();
    fs::create_directories(bin);
    {
        std::ofstream opener(bin + "/" + plat::DESKTOP_OPENER);
        opener << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                  "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n";
    }
    fs::permissions(bin + "/" + plat::DESKTOP_OPENER, fs::perms::owner_all);
    std::ofstream(u8"Nápověda; rm x.htm") << "<html></html>";
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    const struct {
        std::string target;
        INT_PTR result;
        std::string argument; // the opener's one argument, "" when it is not started
    } cases[] = {
        {u8"Nápověda; rm x.htm", 42, fs::absolute(u8"Nápověda; rm x.htm").string()},
        {u8"https://example.com/a b?q=čaj", 42, "https://example.com/a%20b?q=%C4%8Daj"},
        {"mailto:jan%20novak@example.com?subject=Faktura%201", 42,
         "mailto:jan%20novak@example.com?subject=Faktura%201"},
        {"ftp://example.com/x", 2, ""},
    };
    plat::InstallDesktopResponder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        fs::remove(bin + "/args.txt");
        EXPECT_EQ(c.result, ShellExecute(nullptr, "open", plat::Utf8ToCp1250(c.target).c_str(), nullptr,
                                         nullptr, SW_SHOW));
        if (c.argument.empty())
            continue;
        for (int i = 0; i < 500 && !fs::exists(bin + "/args.txt"); ++i)
            plat::PumpMessages(10);
        std::ifstream in(bin + "/args.txt");
        std::stringstream got;
        got << in.rdbuf();
        EXPECT_EQ(c.argument + "\n", got.str());
    }
    plat::SetResponder(nullptr);
    setenv("PATH", path.c_str(), 1);
}

// A box asked without an owner stands over the window the user is in. When that window goes while
// the box is open (a code it posted to itself destroys it), the box stays for its answer.
TEST(DesktopMessageBox, OutlivesTheActiveWindowGoingWhileItIsOpen) {
    auto* frame = new CFrameWnd();
    ASSERT_TRUE(frame->Create(nullptr, "Okno", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 440, 340)));
    frame->SetActiveWindow();
    for (int i = 0; i < 100 && !QApplication::activeWindow(); ++i)
        plat::PumpMessages(10);
    ASSERT_NE(QApplication::activeWindow(), nullptr);
    const HWND h = frame->m_hWnd;
    bool shown = false, stayed = false;
    ModalSteps steps;
    steps
        .OnModal<QMessageBox>([&](QMessageBox*) {
            shown = true;
            if (CWnd* w = CWnd::FromHandle(h))
                w->DestroyWindow();
        })
        .When([&]() { return !::IsWindow(h); }, []() {})
        .Then([&]() {
            // The window's end has been handled: the box is still there for its answer.
            if (QMessageBox* box = ModalSteps::Top<QMessageBox>()) {
                stayed = true;
                box->close();
            }
        });
    plat::InstallDesktopResponder();
    const int answer = MessageBox(nullptr, "Bylo nalezeno 1 položek.", "Okno", MB_OK);
    plat::SetResponder(nullptr);
    plat::PumpMessages(50);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(answer, IDOK);
}

// Return answers a question with its default button: the first, or the second when the box asks
// for it (a question whose safe answer is No).
TEST(DesktopMessageBox, ReturnPressesTheDefaultButtonTheBoxAsksFor) {
    const struct {
        UINT type;
        int answer;
    } cases[] = {
        {MB_YESNO, IDYES}, {MB_YESNO | MB_DEFBUTTON2, IDNO}, {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        bool stuck = false;
        plattest::StuckBoxCloser closer(stuck);
        ModalSteps steps;
        steps.OnModal<QMessageBox>([](QMessageBox* box) { PressReturnIn(box); });
        plat::InstallDesktopResponder();
        const int answer = MessageBox(nullptr, "Použít je přesto?", "Uložení faktury", c.type);
        plat::SetResponder(nullptr);
        plat::PumpMessages(20);
        EXPECT_FALSE(stuck);
        EXPECT_EQ(c.answer, answer);
    }
}

// A request to end (SIGTERM) while a box waits for its answer closes the box as Esc would; the
// request's handler (which destroys the windows) runs only after the code that asked the box has
// gone on, never under it.
TEST(DesktopMessageBox, AnEndRequestClosesTheOpenBoxAndRunsAfterItsAnswer) {
    auto* frame = new CFrameWnd();
    ASSERT_TRUE(frame->Create(nullptr, "Okno", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 440, 340)));
    const HWND h = frame->m_hWnd;
    int runs = 0;
    plat::SetEndRequestHandler([&]() {
        ++runs;
        if (CWnd* w = CWnd::FromHandle(h))
            w->DestroyWindow();
    });
    bool shown = false;
    ModalSteps steps;
    steps.OnModal<QMessageBox>([&](QMessageBox*) {
        shown = true;
        ::raise(SIGTERM);
    });
    plat::InstallDesktopResponder();
    const int answer = MessageBox(h, "Ukončit program?", "Okno", MB_YESNO);
    plat::SetResponder(nullptr);
    const bool frameAfterAnswer = ::IsWindow(h);
    const int runsAfterAnswer = runs;
    for (int i = 0; i < 100 && runs == 0; ++i)
        plat::PumpMessages(10);
    plat::SetEndRequestHandler(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(IDNO, answer);
    EXPECT_TRUE(frameAfterAnswer);
    EXPECT_EQ(0, runsAfterAnswer);
    EXPECT_EQ(1, runs);
    EXPECT_FALSE(::IsWindow(h));
}

// A box with a bound that nobody answers closes itself after it as Esc would (OK, or No for a
// question) and the caller goes on; the box is there until then.
TEST(DesktopMessageBox, ABoxWithABoundThatNobodyAnswersClosesItselfAsEscWould) {
    const struct {
        UINT type;
        int answer;
    } cases[] = {{MB_OK | MB_ICONEXCLAMATION, IDOK}, {MB_YESNO, IDNO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        bool shown = false;
        ModalSteps steps;
        steps.OnModal<QMessageBox>([&](QMessageBox*) { shown = true; });
        // Should the bound not close it, the test fails rather than waits for ever.
        bool closedByTest = false;
        plattest::StuckBoxCloser closer(closedByTest);
        plat::InstallDesktopResponder();
        const int answer =
            plat::MessageBoxWithin(nullptr, "Hlavní formulář nelze uložit.", "Quorvel", c.type, 1);
        plat::SetResponder(nullptr);
        plat::PumpMessages(20);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(closedByTest);
        EXPECT_EQ(c.answer, answer);
        // Only that box had the bound.
        EXPECT_EQ(0, plat::TakeBoxBound());
    }
}

// Ctrl+C in a box puts its caption, text and buttons on the clipboard, as a Win32 box does, and
// leaves the box open for its answer. The keys come as the desktop hands them in.
TEST(DesktopMessageBox, CtrlCCopiesTheCaptionTextAndButtons) {
    const struct {
        UINT type;
        const char* buttons;
        int escAnswer;
    } cases[] = {{MB_YESNO | MB_ICONQUESTION, "Ano   Ne", IDNO},
                 {MB_OK | MB_ICONINFORMATION, "OK", IDOK},
                 {MB_OKCANCEL, "OK   Storno", IDCANCEL}};
    const auto type = [](QWindow* window, int key, Qt::KeyboardModifiers mods, const QString& text) {
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window, t, key, mods, text);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        QApplication::clipboard()->clear();
        bool copied = false, openAfterCopy = false, typed = false;
        int polls = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle())
                return;
            if (!typed) {
                type(box->windowHandle(), Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
                typed = true;
            } else if (!QApplication::clipboard()->text().isEmpty() || ++polls > 300) {
                copied = !QApplication::clipboard()->text().isEmpty();
                openAfterCopy = box->isVisible();
                type(box->windowHandle(), Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
                poll.stop();
            }
        });
        poll.start(10);
        plat::InstallDesktopResponder();
        const int answer = MessageBox(nullptr, "Smazat vybrané záznamy?", "Průvodce", c.type);
        plat::SetResponder(nullptr);
        plat::PumpMessages();
        EXPECT_TRUE(copied);
        EXPECT_TRUE(openAfterCopy);
        EXPECT_EQ(c.escAnswer, answer);
        const std::string line = "---------------------------\n";
        EXPECT_EQ(line + u8"Průvodce\n" + line + u8"Smazat vybrané záznamy?\n" + line + c.buttons + "\n" +
                      line,
                  QApplication::clipboard()->text().toStdString());
    }
}

// A box whose owner takes no input is never greyed with it, and the user's Return answers it
// inside its own loop. An owner held in the modal state by a tool window opened over it: the box
// belongs to no window and stands over the tool window, and stays when that window goes while it
// waits (an input box closing itself). An owner disabled with nothing of its own open: the box
// belongs to none. An owner held modal while the box waits (a tool window opened by a code handled
// in the box's loop): the box stays its and usable.
TEST(DesktopMessageBox, AnOwnerThatTakesNoInputLeavesTheBoxAnswerableByReturn) {
    enum When { before, whileOpen };
    struct Case {
        const char* what;
        bool toolOpen;
        When when;
        bool toolGoes;          // the tool window is destroyed while the box waits
        const char* belongs;    // the box's parent window; "" none
        const char* standsOver; // the window it is kept above; nullptr: not checked
    } const cases[] = {
        {"a tool window holds the owner modal", true, before, false, "", "Cenik"},
        {"the tool window goes while the box waits", true, before, true, "", nullptr},
        {"the owner is disabled, nothing of it open", false, before, false, "", nullptr},
        {"a tool window opened in the box's loop holds the owner modal", true, whileOpen, false, "Faktura",
         "Faktura"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* owner = new CFrameWnd();
        ASSERT_TRUE(
            owner->Create(nullptr, "Faktura", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 640, 440)));
        owner->SetActiveWindow();
        CFrameWnd* tool = nullptr;
        HWND toolHandle = nullptr;
        const auto disableOwner = [&]() {
            if (c.toolOpen) {
                tool = new CFrameWnd();
                tool->Create(nullptr, "Cenik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(80, 80, 480, 380),
                             owner);
                toolHandle = tool->m_hWnd;
                owner->BeginModalState();
                tool->SetActiveWindow();
            } else {
                owner->EnableWindow(FALSE);
            }
        };
        if (c.when == before)
            disableOwner();
        plat::PumpMessages(20);

        bool ownerDisabled = false, boxEnabled = false, stuck = false;
        std::string belongs, standsOver;
        // A box that the key did not reach is closed as Esc would, so that the test goes on.
        plattest::StuckBoxCloser closer(stuck);
        ModalSteps steps;
        steps.OnModal<QMessageBox>([&](QMessageBox*) {
            if (c.when == whileOpen)
                disableOwner();
        });
        steps.Then([&]() {
            QWidget* box = ModalSteps::Top<QMessageBox>();
            if (!box)
                return;
            ownerDisabled = !owner->IsWindowEnabled();
            if (box->parentWidget())
                belongs = box->parentWidget()->window()->windowTitle().toStdString();
            if (box->windowHandle() && box->windowHandle()->transientParent())
                standsOver = box->windowHandle()->transientParent()->title().toStdString();
            if (c.toolGoes)
                if (CWnd* t = CWnd::FromHandle(toolHandle))
                    t->DestroyWindow();
        });
        // Once a tool window that goes is gone, the box is answered.
        steps.When([&]() { return !c.toolGoes || !::IsWindow(toolHandle); },
                   [&]() {
                       QMessageBox* box = ModalSteps::Top<QMessageBox>();
                       if (!box)
                           return;
                       boxEnabled = box->isEnabled();
                       PressReturnIn(box);
                   });
        plat::InstallDesktopResponder();
        const int answer = MessageBox(owner->m_hWnd, "Přejít na firmu Pobočka Brno? ", "Quorvel", MB_YESNO);
        plat::SetResponder(nullptr);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_FALSE(stuck);
        EXPECT_TRUE(boxEnabled);
        EXPECT_EQ(IDYES, answer) << "Return presses the default button";
        EXPECT_EQ(c.belongs, belongs);
        if (c.standsOver) {
            EXPECT_EQ(c.standsOver, standsOver);
        }
        if (CWnd* t = CWnd::FromHandle(toolHandle))
            t->DestroyWindow();
        if (c.toolOpen)
            owner->EndModalState();
        owner->EnableWindow(TRUE);
        EXPECT_TRUE(owner->IsWindowEnabled());
        owner->DestroyWindow();
        plat::PumpMessages(20);
    }
}

// Once the end has begun (the handler ran, or the application's event loop ended) a request to end
// has its default action again: a second SIGTERM, SIGINT or SIGHUP ends the process, however long
// the end waits. Before that the program catches them.
TEST(EndRequest, TheHandlersRunAndTheLoopsEndGiveTheSignalsBackTheirDefaultAction) {
    const auto caught = [](int signal) {
        struct sigaction now {};
        ::sigaction(signal, nullptr, &now);
        return now.sa_handler != SIG_DFL;
    };
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    const struct {
        const char* name;
        bool byLoopEnd; // else by the handler's run on SIGTERM
    } ends[] = {{"the handler ran", false}, {"the event loop ended", true}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        int runs = 0;
        plat::SetEndRequestHandler([&]() { ++runs; });
        for (int signal : signals)
            EXPECT_TRUE(caught(signal)) << signal;
        if (end.byLoopEnd) {
            CWinApp* app = AfxGetApp();
            ASSERT_NE(nullptr, app);
            auto* frame = new CFrameWnd();
            ASSERT_TRUE(frame->Create(nullptr, "Okno", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
            app->m_pMainWnd = frame;
            frame->PostMessage(WM_CLOSE);
            app->Run();
            EXPECT_EQ(0, runs);
        } else {
            ::raise(SIGTERM);
            for (int i = 0; i < 100 && runs == 0; ++i)
                plat::PumpMessages(10);
            EXPECT_EQ(1, runs);
        }
        for (int signal : signals)
            EXPECT_FALSE(caught(signal)) << signal;
        plat::SetEndRequestHandler(nullptr);
    }
}

// Without a printer the print dialog proposes the program's PDF file, and the dialog speaks Czech.
TEST(DesktopPrintDialog, ProposesTheGivenPdfFileInCzechWithoutAPrinter) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    const std::string proposal = std::string(QV_TEST_OUTPUT_DIR) + u8"/Faktura č. 7.pdf";
    std::string title, file, printButton;
    bool seen = false;
    ModalSteps steps;
    steps.OnModal<QPrintDialog>([&](QPrintDialog* dialog) {
        seen = true;
        title = dialog->windowTitle().toStdString();
        if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            file = field->text().toStdString();
        dialog->reject();
    });
    plat::InstallDesktopResponder();
    CPrintDialog print(FALSE);
    print.SetPdfProposal(plat::FromUtf8(proposal));
    const INT_PTR answer = print.DoModal();
    plat::SetResponder(nullptr);
    ASSERT_TRUE(seen);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(title, u8"Tisk");
    EXPECT_EQ(file, proposal);
}

// The print dialog's box for a file it cannot open gives the real reason, not "write-protected";
// the file it proposes for a 300-byte title is a name the file system takes.
TEST(DesktopPrintDialog, TellsWhyAFileCannotBeOpened) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    const std::string folder = std::string(QV_TEST_OUTPUT_DIR) + "/dialog_reasons";
    std::string longName;
    while (longName.size() < 300)
        longName += u8"ž";
    const struct {
        std::string proposal;
        std::string reason;
    } cases[] = {
        {folder + "/chybi/tisk.pdf", u8"složka " + folder + "/chybi neexistuje"},
        {folder + "/" + longName + ".pdf", u8"název souboru je příliš dlouhý (nejvýše 255 bajtů)"},
    };
    ::mkdir(folder.c_str(), 0700);
    for (const auto& c : cases) {
        std::string boxText;
        bool pressed = false;
        ModalSteps steps;
        steps.OnModal<QPrintDialog>([&](QPrintDialog* dialog) {
            // The box the check shows runs its own loop inside the click: the next step answers it.
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
                pressed = true;
                buttons->button(QDialogButtonBox::Ok)->click();
            }
            dialog->reject();
        });
        steps.OnModal<QMessageBox>([&](QMessageBox* box) {
            boxText = box->text().toStdString();
            box->done(QMessageBox::Ok);
        });
        plat::InstallDesktopResponder();
        CPrintDialog print(FALSE);
        print.SetPdfProposal(plat::FromUtf8(c.proposal));
        const INT_PTR answer = print.DoModal();
        plat::SetResponder(nullptr);
        ASSERT_TRUE(pressed) << c.reason;
        EXPECT_EQ(IDCANCEL, answer);
        EXPECT_EQ(u8"Soubor " + c.proposal + u8" nelze zapsat: " + c.reason +
                      u8".\nZvolte, prosím, pro soubor jiný název.",
                  boxText);
        EXPECT_EQ(std::string::npos, boxText.find(u8"chráněn proti zápisu"));
    }
}

// An edit control that records its focus changes and the answers of boxes it asks while a box is open.
class RecordingEdit : public CRichEditCtrl {
public:
    std::vector<std::string> events;
    int nestedAnswer = 0;

protected:
    void OnSetFocus(CWnd* old) override {
        events.push_back("focus");
        CRichEditCtrl::OnSetFocus(old);
    }
    void OnKillFocus(CWnd* next) override {
        events.push_back("leave");
        CRichEditCtrl::OnKillFocus(next);
    }
    void OnUniChar(UINT code, UINT, UINT) override {
        events.push_back("posted " + std::to_string(code));
        // A handler run by the box's loop asks a box of its own.
        if (code == 2)
            nestedAnswer = MessageBox(m_hWnd, "Vnořený dotaz?", "Okno", MB_YESNO);
    }
};

// The scripted responder's modal mode shows the real box: while it is open the box has the
// keyboard, what was posted before it runs inside its loop (a box asked there is answered inside
// its own), and afterwards the keyboard is back in the field.
TEST(ScriptedResponderModalLoop, AnswersFromInsideTheBoxsOwnLoop) {
    auto* frame = new CFrameWnd();
    ASSERT_TRUE(frame->Create(nullptr, "Okno", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 440, 340)));
    auto* edit = new RecordingEdit();
    ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 200, 32}, frame, 100));
    frame->SetActiveWindow();
    edit->SetFocus();
    plat::PumpMessages(20);
    ASSERT_EQ(edit, CWnd::GetFocus());
    plat::ScriptedResponder responder;
    plat::ScopedResponder scoped(responder);
    responder.AnswerInsideModalLoop();
    responder.Answer(u8"Uložit změny?", IDYES);
    responder.Answer(u8"Vnořený dotaz?", IDNO);
    edit->events.clear();
    edit->PostMessage(WM_UNICHAR, 1, 0);
    edit->PostMessage(WM_UNICHAR, 2, 0);
    const int answer = MessageBox(edit->m_hWnd, "Uložit změny?", "Okno", MB_YESNO);
    const std::vector<std::string> seenInsideTheLoop = edit->events;
    plat::PumpMessages(20);
    EXPECT_EQ(IDYES, answer);
    EXPECT_EQ(IDNO, edit->nestedAnswer);
    auto at = [&](const char* event) {
        return std::find(seenInsideTheLoop.begin(), seenInsideTheLoop.end(), event) -
               seenInsideTheLoop.begin();
    };
    EXPECT_LT(at("posted 1"), at("posted 2"));
    EXPECT_LT(at("posted 2"), static_cast<long>(seenInsideTheLoop.size()));
    EXPECT_LT(at("leave"), static_cast<long>(seenInsideTheLoop.size()));
    EXPECT_EQ(edit, CWnd::GetFocus());
    EXPECT_EQ("focus", edit->events.back());
    ASSERT_EQ(2u, responder.Boxes().size());
    EXPECT_EQ(u8"Vnořený dotaz?", responder.Boxes()[1].textUtf8);
    EXPECT_TRUE(responder.Unexpected().empty());
    frame->DestroyWindow();
}

} // namespace
