#include "plat/print.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "gdiimpl.h"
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
    request_.flags = m_pd.Flags;
    request_.copies = m_pd.nCopies;
    choice_ = plat::Responder().PrintDialog(request_);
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

HDC CreatePrinterDC(const PrintChoice& choice) {
    if (!PlatformRunning() || !IsGuiThread())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!choice.pdfPath.empty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromUtf8(choice.pdfPath.c_str()));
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
    printer->setFullPage(false);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    // A PDF has no printer edge: 5 mm margins stand in for it.
    if (!choice.pdfPath.empty())
        printer->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    printer->setCopyCount(std::max(1, choice.copies));
    return detail::NewPrinterDC(std::move(printer));
}

} // namespace plat
