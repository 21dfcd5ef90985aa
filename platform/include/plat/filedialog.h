#pragma once
// The open and save dialog, asked through the UiResponder.

#include "plat/afx.h"
#include "plat/cstring.h"
#include "plat/ui.h"

class CWnd;

class CFileDialog {
public:
    // filter: "Text|*.x|Text|*.y;*.z||".
    CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK with the chosen path, IDCANCEL when the user gave none.
    virtual INT_PTR DoModal();
    // The chosen path (code page 1250), its file name and its extension without the dot.
    CString GetPathName() const { return path_; }
    CString GetFileName() const;
    CString GetFileExt() const;

private:
    plat::FileRequest request_;
    CString path_;
};
