#pragma once
// What the application object and its windows ask of the main window, the invoice form: its frame,
// the data caption, the invoice shown again after a company switch, the form kept in the working
// file at an end, and the close of the menus it holds open. The form implements it, so the
// application's windows never name the form's class. GUI thread only.
#include "plat/cstring.h"

class CFrameWnd;

namespace QuorvelUniDLL {

class MainForm {
public:
    // The form's frame window.
    virtual CFrameWnd* Frame() = 0;
    // Shows the data caption ("Data: ...") in the read-only caption field.
    virtual void SetDataCaption(const CString& caption) = 0;
    // After a company switch: shows the reloaded current invoice in the form.
    virtual void ShowReloadedInvoice() = 0;
    // At the program's end: reads the form's fields into the current invoice and keeps it in the
    // working file (KeepWorkingInvoiceFileAtEnd: a failure's box does not hold the end up).
    virtual void KeepFormInWorkingFile() = 0;
    // The company menu, and the settings menu, that the form held open has closed.
    virtual void CompanyMenuClosed() = 0;
    virtual void SettingsMenuClosed() = 0;

protected:
    ~MainForm() = default;
};

} // namespace QuorvelUniDLL
