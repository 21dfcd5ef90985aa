/*
 * Runs the print dialog through the platform's responder, turns the choice into a printer DC, and
 * finishes PDF jobs safely on disk. A PDF is written to a temporary file beside the chosen one,
 * and CompletePdfJob replaces the chosen file only after the new one is flushed and found whole.
 * The outcome of the latest file job is kept under a mutex, where LastPrintFileError reads it.
 * DoModal must be accepted before CreatePrinterDC gives a DC.
 */
#include "plat/print.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "gdiimpl.h"
#include "plat/files.h"
#include "plat/wnd.h"
#include "qtbridge.h"

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) {
    request_.owner = parent ? parent->m_hWnd : nullptr;
    request_.setupOnly = printSetupOnly != FALSE;
    request_.flags = flags;
    m_pd.Flags = flags;
    m_pd.nCopies = 1;
    m_pd.hDC = nullptr;
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal() {
    // Read again here because the caller may have changed m_pd since construction.
    request_.flags = m_pd.Flags;
    request_.copies = m_pd.nCopies;
    choice_ = plat::Responder().PrintDialog(request_);
    // Cancelling leaves m_pd.nCopies as it was, but choice_ is already replaced, so an earlier
    // accepted choice no longer counts.
    if (!choice_.accepted)
        return IDCANCEL;
    m_pd.nCopies = static_cast<WORD>(choice_.copies > 0 ? choice_.copies : 1);
    return IDOK;
}

int CPrintDialog::GetCopies() const {
    return choice_.accepted ? std::max(1, choice_.copies) : 1;
}

CString CPrintDialog::GetDeviceName() const {
    if (!choice_.pdfPath.empty())
        return CString("PDF");
    return plat::FromUtf8(choice_.printerName);
}

CString CPrintDialog::GetPdfPath() const {
    return choice_.accepted ? plat::FromUtf8(choice_.pdfPath) : CString();
}

HDC CPrintDialog::CreatePrinterDC() {
    if (!choice_.accepted)
        return nullptr;
    plat::PrintChoice c = choice_;
    // The application prints its copies itself when it asked for PD_USEDEVMODECOPIES.
    printerDC_ = plat::CreatePrinterDC(c);
    m_pd.hDC = printerDC_;
    return printerDC_;
}

namespace plat {

namespace {

// Guards the error and its target together, so a reader never gets one job's error with another's
// path.
std::mutex gPrintFileMutex;
int gPrintFileError = 0;
std::string gPrintFileTarget;

// True when the PDF file is whole: its cross-reference table stands where its trailer says and the
// file ends with the end marker, so no part of it is missing.
bool PdfFileWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (!in || size < 32)
        return false;
    // The end of a PDF reads "startxref", an offset and "%%EOF", short enough for the last 64
    // bytes.
    const std::streamoff tailSize = std::min<std::streamoff>(size, 64);
    std::string tail(static_cast<size_t>(tailSize), '\0');
    in.seekg(size - tailSize);
    in.read(&tail[0], tailSize);
    const size_t at = tail.rfind("startxref");
    const size_t end = tail.rfind("%%EOF");
    // The end marker must follow startxref, with nothing but line ends after it.
    if (!in || at == std::string::npos || end == std::string::npos || end < at ||
        tail.find_first_not_of("\r\n", end + 5) != std::string::npos)
        return false;
    // Skips the 9 letters of startxref; atoll passes over the line break and stops after the
    // digits. For "startxref\n1234\n%%EOF" the word xref must stand at byte 1234.
    const long long xref = std::atoll(tail.c_str() + at + 9);
    if (xref <= 0 || xref >= size)
        return false;
    char head[4];
    in.seekg(xref);
    in.read(head, 4);
    return in && std::string(head, 4) == "xref";
}

} // namespace

namespace detail {

void SetPrintFileError(int error, const std::string& target) {
    std::lock_guard<std::mutex> lock(gPrintFileMutex);
    gPrintFileError = error;
    gPrintFileTarget = target;
}

// Each step runs only if those before it succeeded, so the chosen file stays untouched on any
// error and the first error is the one reported.
int CompletePdfJob(PrintJob& job) {
    int error = 0;
    const int fd = ::open(job.pdfTemp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        error = errno;
    else if (::fsync(fd) != 0)
        error = errno;
    if (fd >= 0)
        ::close(fd);
    // A file the disk cut short (the PDF engine does not report its failed writes).
    if (error == 0 && !PdfFileWhole(job.pdfTemp))
        error = ENOSPC;
    // Both files are in one directory, so the rename replaces the old file in a single step.
    if (error == 0 && std::rename(job.pdfTemp.c_str(), job.pdfTarget.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(job.pdfTemp.c_str());
    // From here the job no longer names a temporary file: it has been renamed or removed.
    job.pdfTemp.clear();
    SetPrintFileError(error, job.pdfTarget);
    return error;
}

} // namespace detail

int LastPrintFileError(std::string* path) {
    std::lock_guard<std::mutex> lock(gPrintFileMutex);
    if (path)
        *path = gPrintFileTarget;
    return gPrintFileError;
}

HDC CreatePrinterDC(const PrintChoice& choice) {
    if (!PlatformRunning() || !IsGuiThread())
        return nullptr;
    // Clears the previous job's result. Only file errors are recorded, so a missing or invalid
    // printer below returns nullptr with the error still 0.
    detail::SetPrintFileError(0, choice.pdfPath);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    std::string temp;
    if (!choice.pdfPath.empty()) {
        // The job writes a new file beside the chosen one; EndDoc moves it over the chosen file
        // once it is whole.
        const CString chosen = FromUtf8(choice.pdfPath);
        const int error = CreateFileBeside(chosen, chosen, -1, temp);
        if (error != 0) {
            detail::SetPrintFileError(error, choice.pdfPath);
            return nullptr;
        }
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromUtf8(temp.c_str()));
    } else {
        QString name = QString::fromUtf8(choice.printerName.c_str());
        if (name.isEmpty())
            name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty())
            return nullptr;
        printer->setPrinterName(name);
        if (!printer->isValid())
            return nullptr;
    }
    printer->setResolution(600);
    // Keeps the origin at the corner of the printable area, inside the margins, not at the paper's
    // edge.
    printer->setFullPage(false);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    // A PDF has no printer edge: 5 mm margins stand in for it.
    if (!choice.pdfPath.empty())
        printer->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    printer->setCopyCount(std::max(1, choice.copies));
    return detail::NewPrinterDC(std::move(printer), choice.pdfPath, temp);
}

} // namespace plat
