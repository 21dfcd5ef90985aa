#pragma once
// The one seam through which the program asks the user or the desktop anything: message boxes,
// the print and file dialogs, and shell calls. Tests install a ScriptedResponder.

#include <mutex>
#include <string>
#include <vector>

#include "plat/afx.h"
#include "plat/cstring.h"

namespace plat {

struct ShellRequest {
    HWND owner = nullptr;
    CString verb;       // "open" or empty
    CString file;       // document, folder, web address or program
    CString parameters; // program arguments as one command line
    CString directory;
    int show = SW_SHOWNORMAL;
};

struct PrintRequest {
    HWND owner = nullptr;
    bool setupOnly = false;
    DWORD flags = 0;
    int copies = 1;
    CString pdfProposal; // the file proposed for printing to PDF (program path); empty: none
};

struct PrintChoice {
    bool accepted = false;
    int copies = 1;
    std::string pdfPath; // UTF-8; a PDF file instead of a printer when not empty
    std::string printerName;
};

struct FileRequest {
    HWND owner = nullptr;
    bool open = true;
    CString defaultExtension;
    CString fileName;
    DWORD flags = 0;
    CString filter; // "text|*.x|text|*.y||"
};

struct MessageBoxRecord {
    std::string textUtf8;
    std::string captionUtf8;
    UINT type = 0;
    HWND owner = nullptr;
    int answer = 0;
    bool expected = true;
    // A box asked through MessageBoxWithin closes itself after so many seconds; 0 waits for its
    // answer.
    int closesAfterSeconds = 0;
};

struct ShellRecord {
    std::string verbUtf8;
    std::string fileUtf8;
    std::vector<std::string> argsUtf8;
    std::string directoryUtf8;
    int show = 0;
};

class UiResponder {
public:
    virtual ~UiResponder() = default;
    // IDOK, IDCANCEL, IDYES or IDNO.
    virtual int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) = 0;
    virtual PrintChoice PrintDialog(const PrintRequest& request) = 0;
    // true with the chosen path (code page 1250) when the user chose a file.
    virtual bool FileDialog(const FileRequest& request, CString& chosenPath) = 0;
    // A value above 32 on success.
    virtual INT_PTR Shell(const ShellRequest& request) = 0;
};

// Records everything and answers safely: OK for OK boxes, No or Cancel for questions,
// cancel for dialogs; starts nothing and reports shell calls as done.
class HeadlessResponder : public UiResponder {
public:
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override;
    PrintChoice PrintDialog(const PrintRequest& request) override;
    bool FileDialog(const FileRequest& request, CString& chosenPath) override;
    INT_PTR Shell(const ShellRequest& request) override;

    std::vector<MessageBoxRecord> Boxes() const;
    std::vector<ShellRecord> ShellCalls() const;
    // The print dialogs asked for, oldest first.
    std::vector<PrintRequest> PrintRequests() const;
    // The file dialogs asked for, oldest first.
    std::vector<FileRequest> FileRequests() const;
    void Clear();

protected:
    void Record(const MessageBoxRecord& box);
    void Record(const ShellRecord& call);
    mutable std::mutex mutex_;
    std::vector<MessageBoxRecord> boxes_;
    std::vector<ShellRecord> shellCalls_;
    std::vector<PrintRequest> printRequests_;
    std::vector<FileRequest> fileRequests_;
};

// Answers boxes by scripted rules: a rule matches a box whose text contains the fragment
// (UTF-8) and is used once. A box that no rule matches is unexpected: it gets No, Cancel or OK
// and is listed in Unexpected(), which test fixtures assert empty.
class ScriptedResponder : public HeadlessResponder {
public:
    void Answer(const std::string& textFragmentUtf8, int answer);
    // The next print dialog is accepted and prints into this PDF file.
    void PrintTo(const std::string& pdfPathUtf8, int copies = 1);
    // The next print dialog is accepted as the user finds it without a printer: printing into
    // the PDF file it proposes.
    void PrintToProposedFile();
    // The next file dialog chooses this path (UTF-8).
    void ChooseFile(const std::string& pathUtf8);
    // Shows every box on the GUI thread as the desktop does and answers it from inside the box's
    // own modal loop, once what its showing set going (the focus leaving a field, posted
    // messages, the handlers they run) has run: the nested loop is live as the user's box has
    // it. Without a window layer (ModalBoxRunner) boxes are answered at once, as by default.
    void AnswerInsideModalLoop(bool on = true);

    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override;
    PrintChoice PrintDialog(const PrintRequest& request) override;
    bool FileDialog(const FileRequest& request, CString& chosenPath) override;

    std::vector<MessageBoxRecord> Unexpected() const;
    // Rules not used yet.
    std::vector<std::string> PendingAnswers() const;

private:
    struct Rule {
        std::string fragment;
        int answer;
    };
    std::vector<Rule> rules_;
    std::vector<std::string> printTo_;
    std::vector<int> printCopies_;
    std::vector<std::string> files_;
    bool insideModalLoop_ = false;
};

// Shows a real box that gives itself the answer from inside its own modal loop and returns that
// answer; the window layer's test main installs it (nullptr: none).
using ModalBoxRunner = int (*)(HWND owner, const CString& text, const CString& caption, UINT type,
                               int answer);
void SetModalBoxRunner(ModalBoxRunner runner);

// The responder in force; the headless one until another is installed.
UiResponder& Responder();
// Installs a responder (not owned; it must outlive its use); nullptr restores the headless one.
void SetResponder(UiResponder* responder);
// The built-in headless responder (to read what it recorded).
HeadlessResponder& DefaultResponder();

// How many message boxes are being asked now (MessageBox, AfxMessageBox): while one is open, a
// control that loses the keyboard to it has not been left by the user.
int MessageBoxesOpen();

// A box for a failure told while the program ends, when nobody may be there to answer it: it closes
// itself after `seconds` as Esc would (the answer of its last button) and the caller goes on.
// Responders record the bound (MessageBoxRecord::closesAfterSeconds).
int MessageBoxWithin(HWND owner, LPCSTR text, LPCSTR caption, UINT type, int seconds);
// The platform's own: the bound of the box MessageBoxWithin asks on this thread, taken (and so
// cleared) by the responder that shows or records it; 0 for any other box.
int TakeBoxBound();

// The user's actions: the window layer notes every key and mouse button the user presses outside
// a message box, so a failure that each step of one action would meet (a server that cannot be
// reached) is told once per action. Tests note an action themselves.
void NoteUserAction();
// Grows by one with every action noted.
unsigned long UserActionSerial();

// A request to end the program from outside (a signal, the session's end): noted the moment it
// arrives (NoteEndRequestArrived may be called from a signal handler), before the window layer
// runs its handler, and kept until a new handler is installed (ForgetEndRequest). Work that ends
// with a box (a backup's or restore's finish) shows none once a request has arrived: nobody may be
// there to answer it, and the box would hold the program's end up.
void NoteEndRequestArrived();
void ForgetEndRequest();
bool EndRequestArrived();

// The caption of AfxMessageBox boxes (the application's name).
void SetApplicationTitle(const CString& title);
CString ApplicationTitle();

// RAII installation of a responder for a test.
class ScopedResponder {
public:
    explicit ScopedResponder(UiResponder& r) : previous_(&Responder()) { SetResponder(&r); }
    ~ScopedResponder() { SetResponder(previous_); }

private:
    UiResponder* previous_;
};

} // namespace plat

// Message boxes through the responder; the answer IDOK, IDCANCEL, IDYES or IDNO.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
