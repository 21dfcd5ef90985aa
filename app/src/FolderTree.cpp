/*
 * Shows a tree of drives and folders that is filled only as the user opens it, and the windows in
 * which a folder or a picture file is picked from it. An item that can be opened holds an empty
 * child as a marker, which gives it a button. Expanding replaces the marker with the real entries
 * and collapsing deletes them and puts a marker back, so the disk is read again at the next
 * opening. Paths are not stored in the items but rebuilt from the texts of an item and its
 * parents. FolderPickerFrame turns each selection into a path, and the windows derived from it
 * decide what choosing and going back do.
 */
#include "app/FolderTree.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "app/Conversion.h"
#include "app/ConversionWindows.h"
#include "plat/files.h"
#include "plat/gdi.h"

namespace QuorvelUniDLL {

namespace {

// The separator of paths under a root: "/" under a native root, else "\".
char Separator(const CString& path) {
    return !path.IsEmpty() && path[0] == '/' ? '/' : '\\';
}

bool EndsInSeparator(const CString& text) {
    return !text.IsEmpty() && (text[text.GetLength() - 1] == '\\' || text[text.GetLength() - 1] == '/');
}

// Serves both for search patterns and for plain joining: "C:\" with "*.*" gives "C:\*.*", and
// "/home" with "u" gives "/home/u".
CString Pattern(const CString& path, const CString& name) {
    CString pattern = path;
    if (!EndsInSeparator(pattern))
        pattern += CString(Separator(path), 1);
    return pattern + name;
}

// The user's home folder as a native path in code page 1250, empty when unknown.
CString HomeFolder() {
    // An unset or empty HOME falls back to the user's entry in the password database, which may be
    // missing too.
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return home && *home ? plat::FromUtf8(home) : CString();
}

} // namespace

int CTreeCtrlAdresareSystemu::AddExpandMarker(HTREEITEM item, const CString& path) {
    for (const FindEntry& e : plat::FindFiles(Pattern(path, "*.*")))
        if (e.isDirectory) {
            // One subfolder is enough to earn the button, so the search ends at the first one
            // found.
            InsertItem("", item);
            return 1;
        }
    return 0;
}

int CTreeCtrlAdresareSystemu::FillDrives() {
    int added = 0;
    const DWORD mask = GetLogicalDrives();
    for (int bit = 0; bit < 26; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        CString root("?:\\");
        // Bit 0 stands for A:, so bit 2 gives 'A' + 2, the root "C:\".
        root.SetAt(0, static_cast<char>('A' + bit));
        const UINT type = GetDriveType(root);
        // Removable and CD drives get their marker without being read; the medium is first asked
        // for when the user opens the drive.
        if (type == DRIVE_REMOVABLE || type == DRIVE_CDROM) {
            InsertItem("", InsertItem(root));
        } else if (type == DRIVE_FIXED || type == DRIVE_REMOTE || type == DRIVE_RAMDISK) {
            AddExpandMarker(InsertItem(root), root);
        } else {
            continue;
        }
        ++added;
    }
    for (const CString& root : {HomeFolder(), CString("/")}) {
        if (root.IsEmpty())
            continue;
        AddExpandMarker(InsertItem(root), root);
        ++added;
    }
    return added;
}

int CTreeCtrlAdresareSystemu::AddFolderItems(HTREEITEM item, const CString& path) {
    return AddEntries(item, path, "*.*", true);
}

int CTreeCtrlAdresareSystemu::AddFileItems(HTREEITEM item, const CString& path) {
    return fileFilter.IsEmpty() ? 0 : AddEntries(item, path, fileFilter, false);
}

int CTreeCtrlAdresareSystemu::AddEntries(HTREEITEM item, const CString& path, const CString& pattern,
                                         bool foldersOnly) {
    CFileFind find;
    if (!find.FindFile(Pattern(path, pattern))) {
        // A drive that cannot be read now keeps its button, to be opened again later.
        if (IsTopItem(item))
            InsertItem("", item);
        return 0;
    }
    int count = 0;
    BOOL more = TRUE;
    while (more) {
        // FindNextFile loads the entry that the getters then describe and returns FALSE together
        // with the last one. That entry must still be handled, so the result is tested only at the
        // top of the loop.
        more = find.FindNextFile();
        if (find.IsDots() || (foldersOnly && !find.IsDirectory()))
            continue;
        HTREEITEM child = InsertItem(find.GetFileName(), item);
        if (find.IsDirectory())
            AddExpandMarker(child, Pattern(path, find.GetFileName()));
        ++count;
    }
    return count;
}

void CTreeCtrlAdresareSystemu::DeleteChildren(HTREEITEM item) {
    // The first child is fetched anew each time, since a deleted handle cannot lead to its
    // sibling.
    while (HTREEITEM child = GetChildItem(item))
        DeleteItem(child);
}

// Walks up to the root and puts each parent's text in front: "Zal" under "Data" under "C:\" grows
// to "Data\Zal" and then "C:\Data\Zal". A root that already ends in a separator gets no second
// one.
CString CTreeCtrlAdresareSystemu::GetItemPath(HTREEITEM item) const {
    CString path = GetItemText(item);
    for (HTREEITEM up = GetParentItem(item); up; up = GetParentItem(up)) {
        const CString upper = GetItemText(up);
        path = EndsInSeparator(upper) ? upper + path : upper + CString(Separator(upper), 1) + path;
    }
    return path;
}

BOOL CTreeCtrlAdresareSystemu::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* nm = reinterpret_cast<LPNMTREEVIEW>(lParam);
    if (message == WM_NOTIFY && nm && nm->hdr.code == TVN_ITEMEXPANDING) {
        *result = OnItemExpanding(nm);
        return TRUE;
    }
    return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}

BOOL CTreeCtrlAdresareSystemu::OnItemExpanding(LPNMTREEVIEW nm) {
    HTREEITEM item = nm->itemNew.hItem;
    const CString path = GetItemPath(item);
    if (nm->action == TVE_EXPAND) {
        // The marker must go before the entries are inserted, or an empty line would stay among
        // them.
        if (HTREEITEM marker = GetChildItem(item))
            DeleteItem(marker);
        const int added = AddFolderItems(item, path) + AddFileItems(item, path);
        // TRUE refuses the expansion. An unreadable drive counts 0 entries, so it stays closed
        // with the marker that AddEntries put back.
        return added == 0;
    }
    DeleteChildren(item);
    // A closed drive gets its marker unread, while "/", the home folder and inner folders are
    // searched again and lose their button if no subfolder is left.
    if (IsTopItem(item) && path != "/" && path != HomeFolder())
        InsertItem("", item);
    else
        AddExpandMarker(item, path);
    return FALSE;
}

CString PickerSelectionPath(const CTreeCtrlAdresareSystemu& tree, HTREEITEM item) {
    CString path;
    for (HTREEITEM up = item; up; up = tree.GetParentItem(up)) {
        CString text = tree.GetItemText(up);
        // The separator is taken from the whole path of the item, because the text "home" alone
        // does not show that it lies under "/".
        if (!EndsInSeparator(text))
            text += CString(Separator(tree.GetItemPath(up)), 1);
        path = text + path;
    }
    // The trailing separator is dropped only from paths longer than four characters: "C:\Data\"
    // becomes "C:\Data", while "C:\" stays a root.
    if (path.GetLength() > 4 && EndsInSeparator(path))
        path = path.Left(path.GetLength() - 1);
    return path;
}

// ---------------------------------------------------------------------------------------------

int FolderPickerFrame::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                    TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                RECT{30, 10, 390, 155}, this, 3);
    pathField.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, RECT{30, 185, 390, 215}, this, 4);
    pathField.SetBackgroundColor(FALSE, GetSysColor(COLOR_BTNFACE));
    // The ids 2 and 1 of the buttons are what OnCommand tells them apart by.
    backButton.Create("Zpět", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{80, 225, 200, 255}, this, 2);
    chooseButton.Create("Vybrat", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{230, 225, 350, 255}, this, 1);
    tree.FillDrives();
    return 0;
}

void FolderPickerFrame::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(30, 162, instruction, instruction.GetLength());
}

BOOL FolderPickerFrame::OnCommand(WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    if (LOWORD(wParam) == 1)
        OnChoose();
    else if (LOWORD(wParam) == 2)
        OnBack();
    else
        return FALSE;
    return TRUE;
}

BOOL FolderPickerFrame::OnNotify(WPARAM, LPARAM lParam, LRESULT*) {
    auto* nm = reinterpret_cast<LPNMTREEVIEW>(lParam);
    if (nm && nm->hdr.code == TVN_SELCHANGED) {
        OnSelChanged(nm);
        return TRUE;
    }
    return FALSE;
}

void FolderPickerFrame::OnSelChanged(LPNMTREEVIEW nm) {
    // A selection that was cleared leaves the last path and the field as they are.
    if (!nm->itemNew.hItem)
        return;
    path = PickerSelectionPath(tree, nm->itemNew.hItem);
    pathField.SetWindowText(path);
}

zmenaAdrWin::zmenaAdrWin() {
    instruction = gConversionSource == CONVERSION_FROM_LUMO1
                      ? "Vyberte složku s verzí programu řady Lumo 1.xx"
                      : "Vyberte složku s verzí programu řady 5.xx";
    Create(nullptr, "Vyberte složku s instalací předchozí verze", WS_CAPTION | WS_BORDER,
           RECT{0, 0, 430, 300}, gConversionContext.mainWindow);
    // The field exists only once Create has run OnCreate, so its text is set afterwards.
    pathField.SetWindowText(ShownConversionSourceFolder());
    CenterWindow();
}

void zmenaAdrWin::OnChoose() {
    // The field's text counts, including what the user typed, not the path of the last selection.
    // It is copied before DestroyWindow, since the field goes with the window.
    const CString text = pathField.GetText();
    SetConversionSourceFolder(text);
    DestroyWindow();
    OpenConversionWindow(&text);
}

void zmenaAdrWin::OnBack() {
    DestroyWindow();
    OpenConversionWindow(nullptr);
}

zmenaAdrWinLogo::zmenaAdrWinLogo(CWnd* owner, int kind) : pictureKind(kind), notifyOwner(owner) {
    instruction = "Vyberte grafický soubor typu BMP";
    tree.fileFilter = "*.bmp";
    Create(nullptr, "Vyberte soubor typu", WS_CAPTION | WS_BORDER, RECT{0, 0, 430, 300}, owner);
}

void zmenaAdrWinLogo::OnChoose() {
    // The owner may have been closed meanwhile, so its handle is checked. The message carries no
    // path, and the picker is not destroyed here.
    if (notifyOwner && ::IsWindow(notifyOwner->m_hWnd))
        notifyOwner->PostMessage(WM_UNICHAR, EV_PICTURE_FILE_CHOSEN, 0);
}

void zmenaAdrWinLogo::OnBack() {
    DestroyWindow();
}

} // namespace QuorvelUniDLL
