#pragma once
// The folder tree and its two pickers. The tree lists the drives (C:\ is the data folder), then
// the user's home folder and the file system's root as native roots ("/..."); a folder's content
// is read only when the user opens it and forgotten when it is closed. zmenaAdrWin picks the
// older installation of a conversion; zmenaAdrWinLogo picks a BMP picture for its owner.
//
// GUI thread.
#include "plat/ctrl.h"
#include "plat/wnd.h"

namespace QuorvelUniDLL {

// The picture picker's choice, posted to its owner.
constexpr int EV_PICTURE_FILE_CHOSEN = 2032;

enum PictureKind { PICTURE_STAMP = 0, PICTURE_LOGO = 1 };

class CTreeCtrlAdresareSystemu : public CTreeCtrl {
public:
    ~CTreeCtrlAdresareSystemu() override = default;

    // Adds the drives and the native roots: the number of items added.
    int FillDrives();
    // Adds an empty marker child when the folder has a subfolder: 1, else 0.
    int AddExpandMarker(HTREEITEM item, const CString& path);
    // The folder's subfolders, each with a marker when it has one: their number.
    int AddFolderItems(HTREEITEM item, const CString& path);
    // The entries matching fileFilter (none while it is empty): their number.
    int AddFileItems(HTREEITEM item, const CString& path);
    void DeleteChildren(HTREEITEM item);
    // The item's text preceded by its ancestors' texts, joined by "\" ("/" under a native root)
    // where the upper text does not already end in one.
    CString GetItemPath(HTREEITEM item) const;

    // Pattern of the files listed besides the folders ("*.bmp"); empty lists folders only.
    CString fileFilter;

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // TRUE refuses the opening (an empty or unreadable folder).
    BOOL OnItemExpanding(LPNMTREEVIEW nm);

private:
    // The entries of the path matching the pattern (folders only, or every match), each folder
    // with its marker: their number.
    int AddEntries(HTREEITEM item, const CString& path, const CString& pattern, bool foldersOnly);
    bool IsTopItem(HTREEITEM item) const { return GetParentItem(item) == nullptr; }
};

// The path shown for a selected item: the drive and each folder on the way, the final separator
// dropped when the result is longer than 4 characters ("C:\" keeps it, "C:\Windows" has none).
CString PickerSelectionPath(const CTreeCtrlAdresareSystemu& tree, HTREEITEM item);

// The common frame of both pickers: the tree (id 3), the path field (id 4), "Zpět" (2) and
// "Vybrat" (1), with the instruction painted between the tree and the field.
class FolderPickerFrame : public CFrameWnd {
public:
    CTreeCtrlAdresareSystemu tree;
    CRichEditCtrl pathField;
    CButton backButton;
    CButton chooseButton;
    CString path;
    CString instruction;

protected:
    FolderPickerFrame() = default;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSelChanged(LPNMTREEVIEW nm);
    virtual void OnChoose() = 0;
    virtual void OnBack() = 0;
};

class zmenaAdrWin : public FolderPickerFrame {
public:
    // The picker of the running conversion's source folder, over the main window of the run.
    zmenaAdrWin();

protected:
    void OnChoose() override;
    void OnBack() override;
};

class zmenaAdrWinLogo : public FolderPickerFrame {
public:
    // Created with the opener as owner; the opener centres it.
    zmenaAdrWinLogo(CWnd* owner, int kind);

    // The field's text, as the owner reads it on EV_PICTURE_FILE_CHOSEN.
    CString GetChosenText() const { return pathField.GetText(); }

    int pictureKind;
    CWnd* notifyOwner;

protected:
    void OnChoose() override;
    void OnBack() override;
};

} // namespace QuorvelUniDLL
