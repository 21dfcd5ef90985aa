// The desktop responder's shell calls, message box and print dialog, and the file dialog through the
// responder.
#include "plat/filedialog.h"

#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include "plat/print.h"
#include "plat/shell.h"
#include "plat/testing.h"
#include "plat/ui.h"
#include "plat/wnd.h"

namespace {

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
    bool shown = false;
    QTimer::singleShot(50, [&]() {
        shown = QApplication::activeModalWidget() != nullptr;
        if (CWnd* w = CWnd::FromHandle(h))
            w->DestroyWindow();
    });
    bool stayed = false;
    QTimer::singleShot(500, [&]() {
        if (QWidget* box = QApplication::activeModalWidget()) {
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
    QTimer::singleShot(50, [&]() {
        shown = QApplication::activeModalWidget() != nullptr;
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
    QTimer::singleShot(100, [&]() {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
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

} // namespace
