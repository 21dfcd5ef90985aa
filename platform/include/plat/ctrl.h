#pragma once
// Controls: rich-edit fields, buttons (push, owner-drawn, check box), list boxes, tool tips and
// static frames. Each is a child window with its own handle; its input reaches its WindowProc
// first, and the control's own editing, selection or pressing happens in its default processing
// (Default()), as in Win32, so a control class that handles a key without calling Default()
// suppresses it.

#include <memory>
#include <utility>
#include <vector>

#include "plat/afx.h"
#include "plat/cstring.h"
#include "plat/wnd.h"

class CListBox;
class CRichEditCtrl;

namespace plat {
struct RtfDocument;

// One cell of a list line as the list draws it, in pixels from the line's text start: where its
// text begins and ends, the room the list shows, the text drawn (without the blanks that pad it;
// a cut text ends in "…"), whether the cell's text was cut at the end of its column, and the
// share of the list's font size it is drawn in (below 1 where it did not fit its column).
struct ListCell {
    double left, right, room;
    CString text;
    bool cut = false;
    double scale = 1.0;
};
// The cells of a list box's line, for the layout checks of the tests.
std::vector<ListCell> ListLineCells(CListBox* box, int line);
// A single-line field's text as the field shows it now, for the tests (room: the width its text
// has; a multi-line field gives an empty cell).
ListCell EditFieldCell(CRichEditCtrl* field);
} // namespace plat

// Edit styles.
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L

// Edit notifications (WM_COMMAND to the parent, reflected to the control first) and messages.
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_SETREADONLY 0x00CF
#define EM_EXLIMITTEXT (WM_USER + 53)
#define EM_SETBKGNDCOLOR (WM_USER + 67)
#define EM_SETCHARFORMAT (WM_USER + 68)

// Character formats (only the colour is acted on).
#define CFM_COLOR 0x40000000
#define CFE_AUTOCOLOR 0x40000000
#define SCF_DEFAULT 0x0000
#define SCF_SELECTION 0x0001
#define SCF_ALL 0x0004
struct CHARFORMAT {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[32];
};

// Paragraph formats (only the alignment is acted on) and the formatting rectangle.
#define EM_SETRECT 0x00B3
#define EM_SETPARAFORMAT (WM_USER + 71)
#define PFM_ALIGNMENT 0x00000008
#define PFA_LEFT 1
#define PFA_RIGHT 2
#define PFA_CENTER 3
struct PARAFORMAT {
    UINT cbSize;
    DWORD dwMask;
    WORD wNumbering;
    WORD wEffects;
    LONG dxStartIndent;
    LONG dxRightIndent;
    LONG dxOffset;
    WORD wAlignment;
    short cTabCount;
    LONG rgxTabs[32];
};

// Streaming into a rich-edit field.
#define SF_TEXT 0x0001
#define SF_RTF 0x0002
typedef DWORD (*EDITSTREAMCALLBACK)(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* read);
struct EDITSTREAM {
    DWORD_PTR dwCookie;
    DWORD dwError;
    EDITSTREAMCALLBACK pfnCallback;
};

// Button styles, notifications and check states.
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
#define BS_LEFT 0x00000100L
#define BS_RIGHT 0x00000200L
#define BS_CENTER 0x00000300L
#define BN_CLICKED 0
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001

// List box styles, notifications and results.
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LB_ERR (-1)

// Static styles.
#define SS_LEFT 0x00000000L
#define SS_ETCHEDFRAME 0x00000012L
#define SS_TYPEMASK 0x0000001FL

// Tool tips.
#define TTF_IDISHWND 0x0001
#define TTF_SUBCLASS 0x0010
#define TTM_ADDTOOL (WM_USER + 4)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3
struct TOOLINFO {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
    void* lpReserved;
};

// A text field: single-line or multi-line (ES_MULTILINE), read-only, password style, aligned,
// with its own background and text colour. Default processing edits as Win32 does: characters
// and Backspace on WM_CHAR, Delete, arrows, Home and End on WM_KEYDOWN (with Shift to select),
// a line break only on WM_KEYDOWN Enter in a multi-line field, never Tab. Every change of the
// text sends EN_UPDATE to the control itself first (then to its parent) before it is shown.
class CRichEditCtrl : public CWnd {
public:
    CRichEditCtrl();
    ~CRichEditCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The text; these hide CWnd's so that the field's own text is read and written.
    void SetWindowText(LPCSTR text);
    void GetWindowText(CString& text) const;
    CString GetText() const;
    int GetWindowTextLength() const;

    // The previous background; sysColor TRUE returns to the window colour.
    COLORREF SetBackgroundColor(BOOL sysColor, COLORREF color);
    // Only the colour (CFM_COLOR) is used: the colour of text typed and shown from now on.
    BOOL SetDefaultCharFormat(CHARFORMAT& format);
    // Character positions; (0, -1) selects everything, (-1, 0) removes the selection.
    void SetSel(long start, long end);
    void GetSel(long& start, long& end) const;
    // The text replaces the selection, as much of it as the limit (LimitText) leaves room for.
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    // Only the alignment (PFM_ALIGNMENT) is used, for the whole text.
    BOOL SetParaFormat(PARAFORMAT& format);
    // The text is laid out inside this rectangle of the client area.
    void SetRect(LPCRECT rect);
    BOOL IsReadOnly() const;
    // Without a device only the line width is used, by a multi-line field: 0 wraps the lines at
    // the field's width, 1 keeps every line whole (the field scrolls).
    BOOL SetTargetDevice(HDC dc, long lineWidth);
    // At most max characters can be typed or pasted (0: the default of 32767 characters): a
    // character or a paste is refused where it would make the text longer. Text the program puts
    // in (SetWindowText, StreamIn, SetRtf) is kept whole, however long.
    void LimitText(long max = 0);
    // The limit that LimitText set.
    long GetLimitText() const;
    // Reads the stream through its callback: plain text (SF_TEXT) or RTF (SF_RTF); returns the
    // number of bytes read.
    long StreamIn(int format, EDITSTREAM& stream);
    // Shows the paragraphs and runs of an RTF document.
    void SetRtf(const plat::RtfDocument& document);
    // The field shows its characters hidden (password style).
    bool IsPassword() const;
    // A field of one line (single-line, or multi-line without wrapping) that fits shows a text
    // wider than itself smaller, down to half its size, and then cut with "…", whenever it is not
    // being edited (a read-only one always); the text itself stays whole.
    void SetFitText(bool fit);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    struct Data;

protected:
    void CreatePlatformWindow(const CREATESTRUCT& cs) override;

private:
    // EN_UPDATE to the parent (reflected to the control first).
    void NotifyUpdate();
    friend plat::ListCell plat::EditFieldCell(CRichEditCtrl* field);
    std::unique_ptr<Data> d_;
};

// A button: a push button, an owner-drawn button (its parent's WM_DRAWITEM reaches DrawItem with
// ODS_SELECTED while pressed and ODS_FOCUS while focused), a check box or a radio button. A click
// sends WM_COMMAND (id, BN_CLICKED) to the parent; Space presses a push button or toggles a check
// box in default processing; an automatic radio button checks itself and clears the automatic
// radio buttons of its group (the siblings from a WS_GROUP one to the next).
class CButton : public CWnd {
public:
    CButton();
    ~CButton() override;

    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    // The owner-drawn button's painting; the default draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The look of the button now (tests): pressed and focused.
    bool IsPressedLook() const { return pressed_ && hot_; }

private:
    void PaintButton();
    void Click();
    void CheckInGroup();
    bool pressed_ = false; // the mouse went down on it and has not come up
    bool hot_ = false;     // the pointer is over it while pressed
    bool spaceDown_ = false;
    int check_ = BST_UNCHECKED;
};

// A list box of text lines with item data: sorted (LBS_SORT, in Czech order ignoring case; a line
// goes after the lines equal to it), tab stops (LBS_USETABSTOPS, in dialog units), LBN_SELCHANGE
// and LBN_DBLCLK to the parent with LBS_NOTIFY. Default processing moves the selection with the
// arrows, PgUp, PgDn, Home and End and with a typed first letter, and selects the clicked line.
class CListBox : public CWnd {
public:
    CListBox();
    ~CListBox() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The index of the new line, or LB_ERR.
    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    // The number of lines left, or LB_ERR.
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    // LB_ERR when the index is out of range (-1 clears the selection and returns LB_ERR).
    int SetCurSel(int index);
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    void* GetItemDataPtr(int index) const;
    int SetItemDataPtr(int index, void* data);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    BOOL SetTabStops(int count, const int* tabStops);
    BOOL SetTabStops(int tabStop);
    int GetTopIndex() const;
    int SetTopIndex(int index);
    // Redraw off: changes are shown when it is turned on again.
    void SetRedraw(BOOL redraw = TRUE);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    struct Data;

protected:
    void CreatePlatformWindow(const CREATESTRUCT& cs) override;

private:
    friend std::vector<plat::ListCell> plat::ListLineCells(CListBox* box, int line);
    void Select(int index, bool notify);
    void Notify(UINT code);
    std::unique_ptr<Data> d_;
};

// Tree view styles, notifications, expand codes and item positions.
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_SHOWSELALWAYS 0x0020
#define TVN_FIRST (0U - 400U)
#define TVN_SELCHANGED (TVN_FIRST - 2)
#define TVN_ITEMEXPANDING (TVN_FIRST - 5)
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVIF_TEXT 0x0001
#define TVIF_HANDLE 0x0010
struct TreeItemOpaque;
typedef TreeItemOpaque* HTREEITEM;
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE)))
struct TVITEM {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;

// A tree of text items with expand buttons. Before an item opens or closes (by the user, by the
// keyboard or by Expand) the parent gets WM_NOTIFY TVN_ITEMEXPANDING (action TVE_EXPAND or
// TVE_COLLAPSE, itemNew.hItem the item), reflected to the control first; a result of TRUE
// refuses it. An item shows an expand button while it has a child. A changed selection sends
// TVN_SELCHANGED (itemOld, itemNew). Keys and clicks are the tree's own (arrows, +, -, Enter).
class CTreeCtrl : public CWnd {
public:
    CTreeCtrl();
    ~CTreeCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The new item, inserted under the parent (TVI_ROOT: a top item) at TVI_LAST or TVI_FIRST or
    // after a sibling; nullptr when the parent is not an item of this tree.
    HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    // Deletes the item with its children (TVI_ROOT: every item).
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    // nullptr when there is none.
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    CString GetItemText(HTREEITEM item) const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    UINT GetCount() const;
    // True while the item is open.
    bool IsExpanded(HTREEITEM item) const;
    // Opens or closes the item as the user does, through TVN_ITEMEXPANDING: FALSE when refused or
    // nothing changed.
    BOOL Expand(HTREEITEM item, UINT code);
    // Selects the item (TVN_SELCHANGED when it changes) and shows it.
    BOOL SelectItem(HTREEITEM item);

    struct Data;

protected:
    void CreatePlatformWindow(const CREATESTRUCT& cs) override;

private:
    friend struct Data;
    // Sends TVN_ITEMEXPANDING: true when the parent or the control refused it.
    bool NotifyExpanding(HTREEITEM item, UINT action);
    void NotifySelChanged(HTREEITEM before, HTREEITEM after);
    std::unique_ptr<Data> d_;
};

// A static control; only the etched frame (SS_ETCHEDFRAME) and plain text are drawn. It takes
// no input and never covers its siblings' contents.
class CStatic : public CWnd {
public:
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

protected:
    void CreatePlatformWindow(const CREATESTRUCT& cs) override;
};

// Tool tips for controls: a registered control shows its text when the pointer rests on it.
class CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    // Registers a control by its handle with the text.
    BOOL AddTool(CWnd* wnd, LPCSTR text);
    void SetDelayTime(UINT delay, int time);
    // The text registered for a control ("" when none).
    CString GetToolText(CWnd* wnd) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<std::pair<HWND, CString>> tools_;
};

#define AFX_IDW_TOOLBAR 0xE800

// A tool bar of buttons with a picture and a text in a small floating window owned by a frame. A button press
// posts WM_COMMAND with the button's id to the frame. Docking is not supported: the bar always floats.
class CToolBar : public CWnd {
public:
    CToolBar();
    ~CToolBar() override;

    // Creates the bar hidden, owned by the frame; FALSE when the window could not be made.
    BOOL CreateEx(CWnd* frame, UINT id = AFX_IDW_TOOLBAR);
    // The buttons' command ids in order (the layout of a tool bar resource); replaces any buttons.
    BOOL SetButtons(const UINT* ids, int count);
    BOOL SetButtonText(int index, LPCSTR text);
    CString GetButtonText(int index) const;
    int GetCount() const { return static_cast<int>(ids_.size()); }
    UINT GetItemID(int index) const;
    // The button's window, or nullptr.
    CButton* GetButton(int index) const;
    // Button size in pixels and the size of one button's picture in the image well.
    void SetSizes(SIZE button, SIZE image);
    // The image well: the buttons' pictures side by side, one image size each, in button order;
    // each button draws its picture above its text. The caller keeps the bitmap while the bar lives.
    BOOL SetBitmap(HBITMAP imageWell);
    HBITMAP GetBitmap() const { return imageWell_; }
    SIZE GetImageSize() const { return imageSize_; }
    // Shows the bar as one horizontal row with its top-left corner at the screen point.
    void FloatAt(POINT screenPoint);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Layout();
    CWnd* frame_ = nullptr;
    std::vector<UINT> ids_;
    std::vector<std::unique_ptr<CButton>> buttons_;
    SIZE buttonSize_{48, 42};
    SIZE imageSize_{16, 15};
    HBITMAP imageWell_ = nullptr;
};
