/*
 * Takes the program's message boxes to one replaceable responder and keeps a few process-wide
 * notes beside it. MessageBox and AfxMessageBox count the box as open and pass it to Responder(),
 * which is the one given to SetResponder or else the headless default. The headless responder
 * records a request and answers without showing anything. The scripted one looks for a prepared
 * answer first and may have the box shown by the modal runner. Both guard their lists with mutex_,
 * which must not be held while a box's loop runs.
 */
#include "plat/ui.h"

#include <atomic>
#include <utility>

#include "plat/files.h"
#include "plat/shell.h"

namespace plat {

namespace {

int SafeAnswer(UINT type) {
    // The mask drops the icon and default button bits, so a Yes/No box with a warning icon still
    // gives IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
        return IDNO;
    case MB_OKCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

MessageBoxRecord MakeRecord(HWND owner, const CString& text, const CString& caption, UINT type) {
    MessageBoxRecord r;
    r.textUtf8 = Cp1250ToUtf8(text.str());
    r.captionUtf8 = Cp1250ToUtf8(caption.str());
    r.type = type;
    r.owner = owner;
    // Taking the bound also clears it, so a box asked later does not inherit it. This has to run
    // on the asking thread, whose bound it is.
    r.closesAfterSeconds = TakeBoxBound();
    return r;
}

std::atomic<UiResponder*> gResponder{nullptr};
std::atomic<ModalBoxRunner> gModalBoxRunner{nullptr};
// Boxes can nest: one asked from inside another's loop makes this 2.
std::atomic<int> gBoxesOpen{0};

// Counts a box from its asking to its answer.
struct OpenBox {
    OpenBox() { ++gBoxesOpen; }
    ~OpenBox() { --gBoxesOpen; }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};
std::mutex gTitleMutex;
CString gTitle("Quorvel");
// Per thread, so boxes asked on two threads at once do not take each other's bound.
thread_local int gBoxBound = 0;

} // namespace

int TakeBoxBound() {
    return std::exchange(gBoxBound, 0);
}

int MessageBoxWithin(HWND owner, LPCSTR text, LPCSTR caption, UINT type, int seconds) {
    // MessageBox has no parameter for the bound, so it travels beside the call: 30 set here is
    // taken by the responder through TakeBoxBound, which leaves 0.
    gBoxBound = seconds;
    const int answer = ::MessageBox(owner, text, caption, type);
    gBoxBound = 0; // a responder that did not take it
    return answer;
}

int HeadlessResponder::MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) {
    MessageBoxRecord r = MakeRecord(owner, text, caption, type);
    r.answer = SafeAnswer(type);
    Record(r);
    return r.answer;
}

PrintChoice HeadlessResponder::PrintDialog(const PrintRequest& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    printRequests_.push_back(request);
    // The untouched default choice is also what the scripted responder returns for a cancelled
    // dialog.
    return PrintChoice();
}

bool HeadlessResponder::FileDialog(const FileRequest& request, CString&) {
    std::lock_guard<std::mutex> lock(mutex_);
    fileRequests_.push_back(request);
    // Answers as if cancelled; the caller's path is left as it was.
    return false;
}

INT_PTR HeadlessResponder::Shell(const ShellRequest& request) {
    ShellRecord r;
    r.verbUtf8 = Cp1250ToUtf8(request.verb.str());
    r.fileUtf8 = Cp1250ToUtf8(request.file.str());
    for (const CString& a : SplitWindowsCommandLine(request.parameters))
        r.argsUtf8.push_back(Cp1250ToUtf8(a.str()));
    r.directoryUtf8 = Cp1250ToUtf8(request.directory.str());
    r.show = request.show;
    Record(r);
    // ShellExecute reports success by a value above 32, so the caller goes on as if the program
    // had started.
    return 42;
}

std::vector<MessageBoxRecord> HeadlessResponder::Boxes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy made under the lock, so the caller can walk it while other threads add records.
    return boxes_;
}

std::vector<ShellRecord> HeadlessResponder::ShellCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shellCalls_;
}

std::vector<PrintRequest> HeadlessResponder::PrintRequests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return printRequests_;
}

std::vector<FileRequest> HeadlessResponder::FileRequests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fileRequests_;
}

void HeadlessResponder::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    boxes_.clear();
    shellCalls_.clear();
    printRequests_.clear();
    fileRequests_.clear();
}

void HeadlessResponder::Record(const MessageBoxRecord& box) {
    std::lock_guard<std::mutex> lock(mutex_);
    boxes_.push_back(box);
}

void HeadlessResponder::Record(const ShellRecord& call) {
    std::lock_guard<std::mutex> lock(mutex_);
    shellCalls_.push_back(call);
}

void ScriptedResponder::Answer(const std::string& textFragmentUtf8, int answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.push_back({textFragmentUtf8, answer});
}

void ScriptedResponder::PrintTo(const std::string& pdfPathUtf8, int copies) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The paths and the copies are two lists in step: entry n of one belongs to entry n of the
    // other, so they must grow and shrink together.
    printTo_.push_back(pdfPathUtf8);
    printCopies_.push_back(copies);
}

void ScriptedResponder::PrintToProposedFile() {
    // An empty path is the mark for the proposed file. The lock is left to PrintTo, as the mutex
    // cannot be taken twice by one thread.
    PrintTo(std::string());
}

void ScriptedResponder::ChooseFile(const std::string& pathUtf8) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_.push_back(pathUtf8);
}

void ScriptedResponder::AnswerInsideModalLoop(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    insideModalLoop_ = on;
}

int ScriptedResponder::MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) {
    MessageBoxRecord r = MakeRecord(owner, text, caption, type);
    bool modal = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        r.expected = false;
        // Stands when no rule fits: the box gets the cautious answer and counts as unexpected.
        r.answer = SafeAnswer(type);
        // The first fitting rule in the order of adding wins and is used up, so two equal boxes
        // need two rules. With "Save" added before "Save changes", the text "Save changes?" uses
        // "Save". An empty fragment fits any text.
        for (auto it = rules_.begin(); it != rules_.end(); ++it) {
            if (r.textUtf8.find(it->fragment) != std::string::npos) {
                r.answer = it->answer;
                r.expected = true;
                rules_.erase(it);
                break;
            }
        }
        // Recorded as it is shown: a box asked from inside this one's loop comes after it.
        boxes_.push_back(r);
        modal = insideModalLoop_;
    }
    // The lock is not held while the box's loop runs: the handlers it runs may ask boxes too.
    const ModalBoxRunner runner = gModalBoxRunner.load();
    // The runner gets the answer already chosen, and what it returns goes to the caller; the
    // record keeps the chosen one.
    if (modal && runner)
        return runner(owner, text, caption, type, r.answer);
    return r.answer;
}

PrintChoice ScriptedResponder::PrintDialog(const PrintRequest& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    printRequests_.push_back(request);
    PrintChoice c;
    // An empty path stands for the proposed file, which a dialog without a proposal lacks.
    if (printTo_.empty() || (printTo_.front().empty() && request.pdfProposal.IsEmpty())) {
        // A dialog nobody scripted is noted among the boxes, so Unexpected() reports it too. A
        // queued empty path that met no proposal stays in the queue.
        MessageBoxRecord r;
        r.textUtf8 = "(print dialog)";
        r.owner = request.owner;
        r.answer = IDCANCEL;
        r.expected = false;
        boxes_.push_back(r);
        return c;
    }
    c.accepted = true;
    c.pdfPath = printTo_.front().empty() ? NativePath(request.pdfProposal) : printTo_.front();
    c.copies = printCopies_.front();
    // Both fronts go together, to keep the next path with its own number of copies.
    printTo_.erase(printTo_.begin());
    printCopies_.erase(printCopies_.begin());
    return c;
}

bool ScriptedResponder::FileDialog(const FileRequest& request, CString& chosenPath) {
    std::lock_guard<std::mutex> lock(mutex_);
    fileRequests_.push_back(request);
    // Without a queued path the dialog counts as cancelled and is noted as an unexpected box.
    if (files_.empty()) {
        MessageBoxRecord r;
        r.textUtf8 = "(file dialog)";
        r.owner = request.owner;
        r.answer = IDCANCEL;
        r.expected = false;
        boxes_.push_back(r);
        return false;
    }
    chosenPath = Utf8ToCp1250(files_.front());
    files_.erase(files_.begin());
    return true;
}

std::vector<MessageBoxRecord> ScriptedResponder::Unexpected() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<MessageBoxRecord> out;
    for (const MessageBoxRecord& r : boxes_)
        if (!r.expected)
            out.push_back(r);
    return out;
}

std::vector<std::string> ScriptedResponder::PendingAnswers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    // Used rules are erased, so what is left belongs to boxes that never came; a test can check
    // that this is empty.
    for (const Rule& r : rules_)
        out.push_back(r.fragment);
    return out;
}

HeadlessResponder& DefaultResponder() {
    // Never destroyed, so a box asked while the program shuts down still finds a responder.
    static HeadlessResponder* headless = new HeadlessResponder;
    return *headless;
}

UiResponder& Responder() {
    UiResponder* r = gResponder.load();
    return r ? *r : DefaultResponder();
}

void SetResponder(UiResponder* responder) {
    // Only the pointer is stored: the responder has to live until another one or null replaces it.
    // Null brings back the default.
    gResponder.store(responder);
}

int MessageBoxesOpen() {
    return gBoxesOpen.load();
}

namespace {
std::atomic<unsigned long> gUserActions{0};
} // namespace

void NoteUserAction() {
    // The number matters only by comparison: two different readings of UserActionSerial mean that
    // the user did something in between.
    ++gUserActions;
}

unsigned long UserActionSerial() {
    return gUserActions.load();
}

namespace {
std::atomic<bool> gEndRequestArrived{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
} // namespace

void NoteEndRequestArrived() {
    // May run in a signal handler, so it must stay a plain lock-free store; a lock or an
    // allocation here could hang the process.
    gEndRequestArrived.store(true);
}

void ForgetEndRequest() {
    gEndRequestArrived.store(false);
}

bool EndRequestArrived() {
    return gEndRequestArrived.load();
}

void SetModalBoxRunner(ModalBoxRunner runner) {
    gModalBoxRunner.store(runner);
}

void SetApplicationTitle(const CString& title) {
    std::lock_guard<std::mutex> lock(gTitleMutex);
    gTitle = title;
}

CString ApplicationTitle() {
    std::lock_guard<std::mutex> lock(gTitleMutex);
    return gTitle;
}

} // namespace plat

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // Named, so that it lives until the answer is there; a nameless temporary would end at once
    // and the box would not be counted.
    const plat::OpenBox open;
    return plat::Responder().MessageBox(owner, CString(text), CString(caption), type);
}

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
    const plat::OpenBox open;
    // The box has no owner and takes the application's title as its caption; the last parameter is
    // not used.
    return plat::Responder().MessageBox(nullptr, CString(text), plat::ApplicationTitle(), type);
}
