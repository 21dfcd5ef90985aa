#pragma once
// The print dialog and printer DCs. A printer DC is A4 at 600 dpi with its origin at the
// printable area, as on a Windows printer; when the user chose a PDF file, it writes that file.

#include <string>

#include "plat/afx.h"
#include "plat/cstring.h"
#include "plat/gdi.h"
#include "plat/ui.h"

class CWnd;

class CPrintDialog {
public:
    CPrintDialog(BOOL printSetupOnly,
                 DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                               PD_NOSELECTION,
                 CWnd* parent = nullptr);
    virtual ~CPrintDialog();

    // The PDF file to propose for printing to a file (a program path), set before DoModal.
    void SetPdfProposal(const CString& path) { request_.pdfProposal = path; }
    // IDOK when the user chose a printer (or a PDF file), else IDCANCEL.
    virtual INT_PTR DoModal();
    int GetCopies() const;
    CString GetDeviceName() const;
    // The PDF file chosen instead of a printer (its path on disk), or empty.
    CString GetPdfPath() const;
    // A new printer DC for the choice (the caller attaches it to a CDC and deletes it), or nullptr.
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return printerDC_; }

    struct {
        DWORD Flags;
        WORD nCopies;
        HDC hDC;
    } m_pd;

private:
    plat::PrintRequest request_;
    plat::PrintChoice choice_;
    HDC printerDC_ = nullptr;
};

namespace plat {

// A printer DC for a choice made elsewhere (a printer name, or a PDF path); nullptr on failure.
// A PDF job writes a new file beside the chosen one, which its EndDoc moves over the chosen file
// only once it is whole; a job that fails or is aborted leaves the chosen file as it was.
HDC CreatePrinterDC(const PrintChoice& choice);
// The system's error of the last print job into a PDF file (0 when it was written or the job went
// to a printer), with the chosen file (UTF-8) in *path: ENOSPC for a file the disk cut short.
int LastPrintFileError(std::string* path = nullptr);

} // namespace plat
