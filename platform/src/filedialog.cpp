/*
 * Copies the dialog's arguments into a request, with null strings stored as empty, and lets
 * plat::Responder() answer it. DoModal stores the chosen path only on success, and the name
 * getters cut their results from it.
 */
#include "plat/filedialog.h"

#include <algorithm>

#include "plat/wnd.h"

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
                         LPCSTR filter, CWnd* parent) {
    request_.owner = parent ? parent->m_hWnd : nullptr;
    request_.open = openFileDialog != FALSE;
    request_.defaultExtension = defaultExtension ? defaultExtension : "";
    request_.fileName = fileName ? fileName : "";
    request_.flags = flags;
    request_.filter = filter ? filter : "";
}

INT_PTR CFileDialog::DoModal() {
    CString chosen;
    if (!plat::Responder().FileDialog(request_, chosen) || chosen.IsEmpty())
        return IDCANCEL;
    path_ = chosen;
    return IDOK;
}

CString CFileDialog::GetFileName() const {
    // ReverseFind gives -1 when nothing is found, so a path without separators yields Mid(0), the
    // whole path.
    const int slash = std::max(path_.ReverseFind('/'), path_.ReverseFind('\\'));
    return path_.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}
