/*
 * Shows two small frame windows that ask for text and tell their owner the outcome through posted
 * WM_UNICHAR messages, whose character value is an event code. In QuorvelInputBox the buttons,
 * Escape and codes sent to the box lead to Accept or Cancel; Accept stores the text in resultText
 * and keeps the box open until its own event code is sent back to it. QuorvelEditTextWnd posts its
 * code in the same way but leaves the text in its field. Both build their controls in OnCreate,
 * which runs inside Create, so the constructors fill the members first.
 */
#include "ui/QuorvelInputBox.h"

#include "plat/shell.h"
#include "store/TextHelpers.h"
#include "ui/GdiAccess.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/WindowLayouts.h"

namespace QuorvelUniDLL {

namespace {

RECT ToRect(const LayoutRect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

} // namespace

// rect places the whole window, while left, top, right and bottom place the field within its
// client area. The buttons and the prompt are later positioned from that field rectangle.
QuorvelInputBox::QuorvelInputBox(const CString& caption, const CString& prompt_, CWnd* owner_, int eventCode_,
                                 bool password_, const CString& helpFile_, RECT rect, int left, int top,
                                 int right, int bottom)
    : eventCode(eventCode_), prompt(prompt_), owner(owner_), fieldRect{left, top, right, bottom},
      helpFile(helpFile_), password(password_ ? 1 : 0) {
    // Set ahead of Create, because OnCreate gives the field the focus while Create is still
    // running.
    field.focusNotice = 0;
    Create(nullptr, caption, WS_DLGFRAME, rect, owner, nullptr);
    if (owner)
        SetIcon(owner->GetIcon(FALSE), FALSE);
}

int QuorvelInputBox::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // The help button needs a path that is not empty and a file that exists. The same flag divides
    // the button row by three instead of two, so the layout and the created buttons agree.
    const bool help = !helpFile.IsEmpty() && FileExists(helpFile) == 1;
    const LayoutRect f{fieldRect.left, fieldRect.top, fieldRect.right, fieldRect.bottom};
    const InputBoxButtons b = ComputeInputBoxButtons(f, help);
    stornoButton.Create("Storno", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, ToRect(b.storno), this, 2);
    pouzitButton.Create("Použít", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, ToRect(b.pouzit), this, 3);
    if (help)
        napovedaButton.Create("Nápověda", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, ToRect(b.napoveda), this, 4);
    field.Create(WS_BORDER | WS_CHILD | WS_VISIBLE | (password ? ES_PASSWORD : 0), fieldRect, this, 1);
    field.position = 1;
    field.groupSize = 1;
    // This runs during construction and overwrites any earlier kind, so a caller that wants
    // another one sets it afterwards, as OpenSearchBox does.
    field.kind = QLK_DATE;
    field.SetFocus();
    fieldFont_.CreatePointFont(100, "Arial CE");
    field.SetFont(&fieldFont_);
    field.owner = this;
    // Blocks the owner while the box is open; OnDestroy ends the state again. A null owner or one
    // that is not a CFrameWnd fails the cast and is left as it is.
    if (auto* frame = dynamic_cast<CFrameWnd*>(owner))
        frame->BeginModalState();
    return 0;
}

void QuorvelInputBox::SetInputText(const CString& text) {
    field.SetWindowText(text);
    // With everything selected, the first typed character replaces the preset text.
    field.SetSel(0, -1);
}

// Measures the prompt in the font OnPaint draws it with, then widens window and field by what is
// lacking, repeating the field's left margin on the right. Field left 30, prompt width 260 and
// client right 240 give 30 + 260 + 30 - 240 = 80. Once the client area has grown to 320, another
// call finds 0 and returns.
void QuorvelInputBox::WidenToPrompt() {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&fieldFont_);
    const int promptWidth = dc.GetTextExtent(prompt).cx;
    if (old)
        dc.SelectObject(old);
    const LayoutRect p =
        InputBoxPromptPoint(LayoutRect{fieldRect.left, fieldRect.top, fieldRect.right, fieldRect.bottom});
    RECT client;
    GetClientRect(&client);
    const int missing = p.left + promptWidth + fieldRect.left - client.right;
    if (missing <= 0)
        return;
    RECT window;
    GetWindowRect(&window);
    MoveWindow(window.left, window.top, window.right - window.left + missing, window.bottom - window.top);
    fieldRect.right += missing;
    field.MoveWindow(fieldRect.left, fieldRect.top, fieldRect.right - fieldRect.left,
                     fieldRect.bottom - fieldRect.top);
    Invalidate(TRUE);
}

void QuorvelInputBox::OnSize(UINT type, int cx, int cy) {
    clientRect = RECT{0, 0, cx, cy};
    CFrameWnd::OnSize(type, cx, cy);
}

void QuorvelInputBox::OnPaint() {
    CPaintDC dc(this);
    GetClientRect(&clientRect);
    innerRect = RECT{clientRect.left + margin, clientRect.top + margin, clientRect.right - margin,
                     clientRect.bottom - margin};
    dc.SetBkColor(GdiColor(&gdi, 1));
    // The second fill covers the middle of the first, so a border of margin pixels stays visible;
    // in the other order the inner fill would be lost.
    dc.FillRect(&clientRect, GdiBrush(&gdi, 1));
    dc.FillRect(&innerRect, GdiBrush(&gdi, 0));
    // In the default opaque mode TextOut fills the character cells with the background colour, so
    // it is switched to the inner area's colour index before the prompt is drawn.
    dc.SetBkColor(GdiColor(&gdi, 0));
    const LayoutRect p =
        InputBoxPromptPoint(LayoutRect{fieldRect.left, fieldRect.top, fieldRect.right, fieldRect.bottom});
    CFont* old = dc.SelectObject(&fieldFont_);
    dc.TextOut(p.left, p.top, prompt);
    if (old)
        dc.SelectObject(old);
}

// The message carries only the code, so the text must be in resultText before it is posted. The
// box is not destroyed here, which leaves the owner time to read the text.
void QuorvelInputBox::Accept() {
    resultText.Empty();
    resultText = field.GetText();
    if (owner) {
        owner->PostMessage(WM_UNICHAR, static_cast<WPARAM>(eventCode), 0);
        owner->SetActiveWindow();
        owner->SetFocus();
    }
}

// resultText stays untouched, and the owner tells a cancel from an entry by the code alone. The
// code is posted, not sent, so this method does not wait for the owner to handle it.
void QuorvelInputBox::Cancel() {
    if (owner) {
        owner->SetActiveWindow();
        owner->SetFocus();
        owner->PostMessage(WM_UNICHAR, QN_INPUT_CANCELLED, 0);
    }
    DestroyWindow();
}

// The ids are those given in OnCreate: 2 cancels, 3 accepts and 4 opens the help file with its
// associated program.
BOOL QuorvelInputBox::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case 3:
            Accept();
            return TRUE;
        case 2:
            Cancel();
            return TRUE;
        case 4:
            ShellExecute(m_hWnd, "open", helpFile, nullptr, nullptr, SW_SHOWNORMAL);
            return TRUE;
        default:
            break;
        }
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void QuorvelInputBox::OnKeyDown(UINT ch, UINT repCnt, UINT flags) {
    if (ch == VK_ESCAPE) {
        Cancel();
        return;
    }
    CFrameWnd::OnKeyDown(ch, repCnt, flags);
}

// eventCode is compared first, so a box whose code equals QN_FIELD_ADVANCED closes instead of
// accepting again.
void QuorvelInputBox::OnUniChar(UINT ch, UINT, UINT) {
    if (static_cast<int>(ch) == eventCode)
        DestroyWindow();
    else if (ch == QN_FIELD_ADVANCED)
        Accept();
}

// Ending the modal state here covers each way the window can be destroyed, not just Cancel. The
// handle is checked because the owner's window may already be gone.
void QuorvelInputBox::OnDestroy() {
    if (auto* frame = dynamic_cast<CFrameWnd*>(owner)) {
        if (::IsWindow(frame->m_hWnd) && frame->InModalState())
            frame->EndModalState();
    }
    CFrameWnd::OnDestroy();
}

// ---------------------------------------------------------------------------------------------

QuorvelEditTextWnd::QuorvelEditTextWnd(const CString& caption, const CString& text_, int width_, int height_,
                                       int eventCode_, int maxLength_)
    : width(width_), height(height_), text(text_), eventCode(eventCode_), maxLength(maxLength_) {
    // The main window becomes the parent in Windows terms, while the accept code goes to the
    // separate owner member.
    CWnd* main = AfxGetMainWnd();
    Create(nullptr, caption, WS_BORDER | WS_SYSMENU, RECT{left, top, left + width, top + height}, main,
           nullptr);
    if (CWinApp* app = AfxGetApp())
        SetIcon(app->LoadIcon(116), TRUE);
}

QuorvelEditTextWnd::~QuorvelEditTextWnd() {
    if (owner && ::IsWindow(owner->m_hWnd)) {
        // BeginModalState disables a frame, so the state is ended before the owner is activated.
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner)) {
            if (frame->InModalState())
                frame->EndModalState();
        }
        owner->SetActiveWindow();
    }
}

int QuorvelEditTextWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    const int w = width, h = height;
    field.Create(WS_BORDER | WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL,
                 RECT{15, 15, w - 25, h - 115}, this, 1);
    cancelButton.Create("Zrušit (Esc)", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                        RECT{w - 250, h - 80, w - 135, h - 55}, this, 2);
    // Zero or a negative length leaves the field's own limit in place.
    if (maxLength > 0)
        field.maxLength = maxLength;
    QuorvelGDI* shared = SharedGdi();
    if (shared)
        field.SetFont(GdiScreenFont(shared, 2));
    field.SetWindowText(text);
    field.owner = this;
    field.groupSize = 1;
    field.position = 1;
    field.kind = QLK_TEXT;
    field.backgroundColor = GdiColor(shared, 4);
    field.focusBackground = GdiColor(shared, 4);
    field.SetBackgroundColor(FALSE, field.backgroundColor);
    field.enterToOwner = 1;
    // Shares id 1 with the text field. Edit notifications have a nonzero code in the high word and
    // BN_CLICKED is 0, so OnCommand reacts to the button alone.
    acceptButton.Create("Použít (Enter)", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                        RECT{w - 130, h - 80, w - 15, h - 55}, this, 1);
    field.SetWindowText(text);
    field.SetFocus();
    return 0;
}

void QuorvelEditTextWnd::OnPaint() {
    CPaintDC dc(this);
    QuorvelGDI* g = SharedGdi();
    if (!g)
        return;
    const int w = width, h = height;
    // Each fill covers the middle of the one before, so their order matters and brush 3 remains as
    // a ring 5 pixels wide. With w 400 and h 300 the hatch spans 5 to 385 across and 5 to 195
    // down, the panel 10 to 380 and 10 to 190, and the field 15 to 375 and 15 to 185.
    RECT all{0, 0, w, h};
    dc.FillRect(&all, GdiBrush(g, 4));
    dc.SetBkColor(GdiColor(g, 1));
    RECT hatch{5, 5, w - 15, h - 105};
    dc.FillRect(&hatch, GdiBrush(g, 3));
    RECT panel{10, 10, w - 20, h - 110};
    dc.FillRect(&panel, GdiBrush(g, 4));
}

// Neither closes the window nor copies the text, so the handler of eventCode has to read the field
// while the window still exists.
void QuorvelEditTextWnd::PostAccept() {
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_UNICHAR, static_cast<WPARAM>(eventCode), 0);
}

BOOL QuorvelEditTextWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == 1) {
            PostAccept();
            return TRUE;
        }
        if (LOWORD(wParam) == 2) {
            DestroyWindow();
            return TRUE;
        }
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void QuorvelEditTextWnd::OnKeyDown(UINT ch, UINT repCnt, UINT flags) {
    if (ch == VK_ESCAPE)
        DestroyWindow();
    else if (ch == VK_RETURN)
        PostAccept();
    else
        CFrameWnd::OnKeyDown(ch, repCnt, flags);
}

// The owner gets QN_SEARCH_TEXT_ENTERED on accept and can then read resultText through the
// returned pointer. By default a CFrameWnd deletes itself once its window is destroyed, so the
// pointer must not be used after the box closes.
QuorvelInputBox* OpenSearchBox(CWnd* owner) {
    auto* box = new QuorvelInputBox("Hledání", "Zadejte hledaný výraz", owner, QN_SEARCH_TEXT_ENTERED, false,
                                    CString(), RECT{100, 50, 350, 250}, 30, 30, 220, 55);
    box->ShowWindow(SW_SHOW);
    box->UpdateWindow();
    box->CenterWindow(owner);
    box->field.kind = QLK_TEXT;
    return box;
}

} // namespace QuorvelUniDLL
