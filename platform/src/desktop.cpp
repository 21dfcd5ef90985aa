// The desktop implementation of the responder: real message boxes, print and file dialogs, and
// shell calls without a shell.
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "plat/files.h"
#include "plat/shell.h"
#include "plat/ui.h"
#include "plat/wnd.h"
#include "qtbridge.h"
#include "wndimpl.h"
#include "wndinternal.h"

namespace plat {
namespace {

QWidget* WindowOf(HWND hwnd) {
    CWnd* w = CWnd::FromHandle(hwnd);
    return w && w->GetImpl() && w->GetImpl()->outer ? w->GetImpl()->outer->window() : nullptr;
}

QWidget* ParentOf(HWND owner) {
    QWidget* w = WindowOf(owner);
    return w ? w : detail::ActiveTopWindow();
}

// The window a box belongs to: its owner's window while that takes input. An owner held in the
// modal state by a window opened over it takes none, and the modal window may go while the box
// waits (an input box closing itself by a code it was posted): such a box belongs to no window
// and only stands over the newest usable window the owner holds, else over the active window.
QWidget* BoxParent(HWND owner, QWidget** standsOver) {
    *standsOver = nullptr;
    QWidget* window = ParentOf(owner);
    if (!window || window->isEnabled())
        return window;
    CWnd* w = CWnd::FromHandle(owner);
    CWnd* top = w ? w->GetTopLevelParent() : nullptr;
    *standsOver = top ? WindowOf(detail::NewestUsableOwned(top->m_hWnd)) : nullptr;
    if (!*standsOver)
        *standsOver = detail::ActiveTopWindow();
    return nullptr;
}

// Keeps an open box usable. Qt disables the child windows of a window it disables, so a window
// opened while the box waits (a code posted before the box, handled in its loop) that holds the
// box's owner modal would leave a greyed box nobody can answer; a window, unlike a control, may be
// enabled under a disabled parent.
class BoxKeptEnabled : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            auto* box = static_cast<QMessageBox*>(watched);
            if (!box->isEnabled()) {
                box->setEnabled(true);
                if (!box->focusWidget() && box->defaultButton())
                    box->defaultButton()->setFocus(Qt::OtherFocusReason);
            }
        }
        return false;
    }
};

// Ctrl+C (or Ctrl+Insert) in a box puts its caption, text and buttons on the clipboard, framed by
// dashed lines, as a Win32 box does.
class BoxCopiesItsText : public QObject {
public:
    explicit BoxCopiesItsText(QStringList buttons) : buttons_(std::move(buttons)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return false;
        const auto* box = static_cast<QMessageBox*>(watched);
        const QString line = QStringLiteral("---------------------------\n");
        QApplication::clipboard()->setText(line + box->windowTitle() + QLatin1Char('\n') + line +
                                           box->text() + QLatin1Char('\n') + line +
                                           buttons_.join(QStringLiteral("   ")) + QLatin1Char('\n') + line);
        return true;
    }

private:
    QStringList buttons_;
};

// beforeLoop, when given, gets the box before its modal loop starts; a box with a bound (seconds,
// above 0) closes itself then as Esc would.
int ShowBox(HWND owner, const CString& text, const CString& caption, UINT type,
            const std::function<void(QMessageBox*)>& beforeLoop = nullptr, int bound = 0) {
    BoxKeptEnabled keeper;
    // A box without an owner (or whose owner takes no input) stands over the active window (or the
    // owner's modal one) without belonging to it: that window may go while the box is open. The box lives on
    // the heap: should an owner go, the box goes with it (as its child, never freed twice) and the caller
    // gets the last answer.
    QWidget* standsOver = detail::ActiveTopWindow();
    QPointer<QMessageBox> guarded = new QMessageBox(owner ? BoxParent(owner, &standsOver) : nullptr);
    QMessageBox& box = *guarded;
    box.installEventFilter(&keeper);
    if (!box.parentWidget() && standsOver) {
        box.winId();
        if (box.windowHandle() && standsOver->windowHandle())
            box.windowHandle()->setTransientParent(standsOver->windowHandle());
    }
    box.setWindowTitle(ToQt(caption));
    box.setText(ToQt(text));
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        const char* label;
        int answer;
    };
    // Built once, never assigned: gcc 12 at -O2 warns falsely (-Wnonnull) on assigning an
    // initializer list to an empty vector; the choices are never null.
    const std::vector<Choice> choices = [type]() -> std::vector<Choice> {
        switch (type & MB_TYPEMASK) {
        case MB_YESNO:
            return {{QMessageBox::Yes, "Ano", IDYES}, {QMessageBox::No, "Ne", IDNO}};
        case MB_OKCANCEL:
            return {{QMessageBox::Ok, "OK", IDOK}, {QMessageBox::Cancel, "Storno", IDCANCEL}};
        default:
            return {{QMessageBox::Ok, "OK", IDOK}};
        }
    }();
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    QStringList labels;
    for (const Choice& c : choices) {
        box.button(c.button)->setText(ToQt(c.label));
        labels << ToQt(c.label);
    }
    BoxCopiesItsText copier(labels);
    box.installEventFilter(&copier);
    // The first button is the default, the second when the box asks for it.
    const bool second = (type & MB_DEFMASK) == MB_DEFBUTTON2 && choices.size() > 1;
    box.setDefaultButton(second ? choices[1].button : choices.front().button);
    box.setEscapeButton(choices.back().button);
    // After the box the keyboard goes back, as in Win32, to the box's owner, or else to the window
    // the user was in, with the control that had the focus; a window opened meanwhile keeps it.
    QPointer<QWidget> userWindow = detail::ActiveTopWindow();
    QPointer<QWidget> userFocus = userWindow ? userWindow->focusWidget() : nullptr;
    QPointer<QWidget> ownerWindow = box.parentWidget();
    // The box hides itself after a button (or Esc, Return) ends it: the keyboard leaves it first.
    QObject::connect(&box, &QMessageBox::buttonClicked, &box, [&box]() { detail::PrepareHide(&box); });
    if (beforeLoop)
        beforeLoop(&box);
    if (bound > 0)
        QTimer::singleShot(bound * 1000, &box, [&box]() {
            if (QAbstractButton* escape = box.escapeButton())
                escape->click();
        });
    int result = 0;
    {
        detail::ModalLoop loop(&box);
        result = box.exec();
    }
    if (detail::NoUsableActiveWindow() || QApplication::activeWindow() == guarded.data()) {
        auto usable = [](QWidget* w) { return w && w->isVisible() && w->isEnabled(); };
        QWidget* back = usable(ownerWindow)  ? ownerWindow.data()
                        : usable(userWindow) ? userWindow.data()
                                             : nullptr;
        if (back) {
            if (back == userWindow && userFocus && userFocus->window() == back && userFocus->isEnabled() &&
                back->focusWidget() != userFocus)
                userFocus->setFocus(Qt::ActiveWindowFocusReason);
            detail::RequestActivation(back);
        }
    }
    delete guarded.data();
    for (const Choice& c : choices)
        if (result == c.button)
            return c.answer;
    return choices.back().answer;
}

// While the print dialog is open, the box it shows for a file it cannot open names the real
// reason: the dialog itself calls every such file write-protected, a name too long or a missing
// folder too.
class PrintFileBoxReason : public QObject {
public:
    explicit PrintFileBoxReason(QDialog* dialog) : dialog_(dialog) { qApp->installEventFilter(this); }
    ~PrintFileBoxReason() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (event->type() != QEvent::Show || !box || box->icon() != QMessageBox::Warning || !Inside(box))
            return false;
        auto* field = dialog_->findChild<QLineEdit*>(QStringLiteral("filename"));
        const CString path = field ? FromUtf8(QtToUtf8(field->text())) : CString();
        const int error = path.IsEmpty() ? 0 : FileCreateError(path);
        if (error != 0) {
            const CString shown = ShownPath(path);
            CString text;
            text.Format("Soubor %s nelze zapsat: %s.\nZvolte, prosím, pro soubor jiný název.",
                        shown.GetString(), FileFailureReason(error, shown).GetString());
            box->setText(ToQt(text));
            box->adjustSize();
        }
        return false;
    }

private:
    bool Inside(QWidget* w) const {
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (p == dialog_)
                return true;
        return false;
    }
    QDialog* dialog_;
};

PrintChoice ShowPrintDialog(const PrintRequest& request) {
    PrintChoice choice;
    QPrinter printer(QPrinter::HighResolution);
    printer.setCopyCount(std::max(1, request.copies));
    if (!request.pdfProposal.IsEmpty()) {
        const QString proposal = QString::fromUtf8(NativePath(request.pdfProposal).c_str());
        // Without a printer the file is the only way out, so the dialog proposes it at once; with
        // one, the printer stays chosen and the file only takes the document's name.
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            printer.setOutputFileName(proposal);
        else
            printer.setDocName(QFileInfo(proposal).completeBaseName());
    }
    QPrintDialog dialog(&printer, ParentOf(request.owner));
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    if (request.flags & PD_NOSELECTION)
        options &= ~QAbstractPrintDialog::PrintSelection;
    if (request.flags & PD_NOPAGENUMS)
        options &= ~QAbstractPrintDialog::PrintPageRange;
    // Printing to a PDF file stays offered: on a desktop without a printer it is the only way out.
    options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    int accepted = 0;
    {
        detail::ModalLoop loop(&dialog);
        PrintFileBoxReason reason(&dialog);
        accepted = dialog.exec();
    }
    if (accepted != QDialog::Accepted)
        return choice;
    choice.accepted = true;
    choice.copies = std::max(1, printer.copyCount());
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        choice.pdfPath = QtToUtf8(printer.outputFileName());
    else
        choice.printerName = QtToUtf8(printer.printerName());
    return choice;
}

// "Text|*.a;*.b|Text|*.c||" as Qt name filters.
QStringList NameFilters(const CString& filter) {
    QStringList parts = ToQt(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out;
}

bool ShowFileDialog(const FileRequest& request, CString& chosenPath) {
    QFileDialog dialog(ParentOf(request.owner));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.open && (request.flags & OFN_OVERWRITEPROMPT) == 0)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.defaultExtension.IsEmpty())
        dialog.setDefaultSuffix(ToQt(request.defaultExtension));
    dialog.setDirectory(QString::fromUtf8(DataFolder().c_str()));
    if (!request.fileName.IsEmpty()) {
        QFileInfo info(QString::fromUtf8(NativePath(request.fileName).c_str()));
        // A name with a folder opens the dialog in that folder (a relative one from the current).
        if (info.isAbsolute() || info.path() != QStringLiteral("."))
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    int accepted = 0;
    {
        detail::ModalLoop loop(&dialog);
        accepted = dialog.exec();
    }
    if (accepted != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosenPath = FromUtf8(QtToUtf8(dialog.selectedFiles().first()));
    return true;
}

// Files, folders and addresses open through the desktop's opener and programs start directly,
// each through SpawnDetached: nothing started keeps a file of this program open.
INT_PTR RunShell(const ShellRequest& request) {
    const QString target = ToQt(request.file).trimmed();
    const QString lower = target.toLower();
    if (lower.startsWith(QStringLiteral("http://")) || lower.startsWith(QStringLiteral("https://")) ||
        lower.startsWith(QStringLiteral("mailto:"))) {
        QUrl url = QUrl(target, QUrl::TolerantMode);
        return url.isValid() && OpenDetached(url.toEncoded().toStdString()) ? 42 : 31;
    }
    const QString native = QString::fromUtf8(NativePath(request.file).c_str());
    QFileInfo info(native);
    if (!info.exists())
        return 2;
    if (info.isFile() && (info.isExecutable() || !request.parameters.IsEmpty())) {
        std::vector<std::string> args;
        for (const CString& a : SplitWindowsCommandLine(request.parameters))
            args.push_back(Cp1250ToUtf8(a.str()));
        std::string dir;
        if (!request.directory.IsEmpty())
            dir = NativePath(request.directory);
        return SpawnDetached(QtToUtf8(info.absoluteFilePath()), args, dir) ? 42 : 5;
    }
    return OpenDetached(QtToUtf8(info.absoluteFilePath())) ? 42 : 31;
}

class DesktopResponder : public UiResponder {
public:
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override {
        const int bound = TakeBoxBound();
        if (IsGuiThread())
            return ShowBox(owner, text, caption, type, nullptr, bound);
        // A worker's OK box is shown on the GUI thread and does not hold the worker up.
        if ((type & MB_TYPEMASK) == MB_OK) {
            detail::RunOnGui([owner, text, caption, type,
                              bound]() { ShowBox(owner, text, caption, type, nullptr, bound); },
                             false);
            return IDOK;
        }
        int answer = (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
        detail::RunOnGui([&]() { answer = ShowBox(owner, text, caption, type, nullptr, bound); }, true);
        return answer;
    }
    PrintChoice PrintDialog(const PrintRequest& request) override {
        PrintChoice c;
        detail::RunOnGui([&]() { c = ShowPrintDialog(request); }, true);
        return c;
    }
    bool FileDialog(const FileRequest& request, CString& chosenPath) override {
        bool ok = false;
        CString path;
        detail::RunOnGui([&]() { ok = ShowFileDialog(request, path); }, true);
        if (ok)
            chosenPath = path;
        return ok;
    }
    INT_PTR Shell(const ShellRequest& request) override {
        INT_PTR r = 31;
        detail::RunOnGui([&]() { r = RunShell(request); }, true);
        return r;
    }
};

} // namespace

namespace detail {

int ShowDesktopBox(HWND owner, const CString& text, const CString& caption, UINT type,
                   const std::function<void(QMessageBox*)>& beforeLoop) {
    return ShowBox(owner, text, caption, type, beforeLoop);
}

} // namespace detail

void InstallDesktopResponder() {
    static DesktopResponder responder;
    SetResponder(&responder);
}

} // namespace plat
