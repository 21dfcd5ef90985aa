#include "ui/QuorvelCLabel.h"

#include <cstring>
#include <functional>

#include "LabelCharApply.h"
#include "plat/files.h"
#include "plat/shell.h"
#include "plat/ui.h"
#include "store/TextHelpers.h"
#include "ui/AddressLinks.h"
#include "ui/LabelRules.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

namespace {

// Posted to the field itself after it got the focus: a click that gave the focus is over.
constexpr UINT FOCUS_SETTLED_MESSAGE = WM_APP + 0x1B2;
// Posted to the field itself when the focus went elsewhere (a click) from a refused text: the box
// comes once the click is over, so that the field the click focused is not left half-entered.
constexpr UINT REFUSE_MESSAGE = WM_APP + 0x1B3;

bool KeyIsDown(int vk) {
    return (GetKeyState(vk) & 0x8000) != 0;
}

DWORD ReadFileStream(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* read) {
    auto* file = reinterpret_cast<CFile*>(cookie);
    try {
        *read = static_cast<LONG>(file->Read(buffer, static_cast<UINT>(count)));
        return 0;
    } catch (CFileException&) {
        *read = 0;
        return 1;
    }
}

} // namespace

QuorvelCLabel::QuorvelCLabel() {
    InitDefaults();
}

QuorvelCLabel::~QuorvelCLabel() {
    owner = nullptr;
    DestroyWindow();
}

QuorvelCLabel& QuorvelCLabel::InitDefaults() {
    lookupSwitch = 0;
    deleteToOwner = 0;
    todaySwitch = 0;
    rowLength = 1;
    upStep = 1;
    clearOnFocus = 0;
    lastFieldSwitch = 0;
    editTracking = 0;
    thirdLeaveSwitch = 0;
    changeNotice = 1;
    enterToOwner = 0;
    lookupIndex = 0;
    focusNotice = 1;
    owner = nullptr;
    previousField = nullptr;
    nextField = nullptr;
    firstField = nullptr;
    kind = QLK_TEXT;
    passive = 0;
    readOnly = 0;
    position = 1;
    groupSize = 1;
    freeDate = 0;
    edited = 0;
    lineIndex = -1;
    navigationMode = 0;
    linkActive = 0;
    changed = 0;
    changeReported = 0;
    entryText.Empty();
    backgroundColor = RGB(255, 255, 255);
    textColor = RGB(0, 0, 0);
    focusBackground = RGB(102, 204, 255);
    usLayout = 0;
    savedBackground = backgroundColor;
    savedLayout = nullptr;
    extraLeaveCode = 0;
    maxLength = 0;
    valueRange = LabelValueRange();
    typedSearch = 0;
    group = nullptr;
    return *this;
}

LRESULT QuorvelCLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == FOCUS_SETTLED_MESSAGE) {
        justFocused_ = false;
        return 0;
    }
    if (message == REFUSE_MESSAGE) {
        refusePending_ = false;
        // Gone to another program: the check waits for the next leaving. Back in the field, or
        // its box already showing (a command took the edit meanwhile): nothing more to say.
        if (GetFocus() == this || GetFocus() == nullptr || ownBox_ > 0)
            return 0;
        const LabelLeaveResult leave = LeaveResult(GetText());
        if (leave.refused)
            RefuseInput(leave.message);
        else if (GetText() != refusedText_)
            ShowOwnBox(refusedMessage_); // another record shown meanwhile: the input was not stored
        return 0;
    }
    if (message == WM_LBUTTONDBLCLK)
        return Default();
    if (message == WM_PASTE) {
        // A paste edits the text as typing does: the change is tracked and reported on leaving.
        // A VAT code takes nothing pasted.
        if (kind == QLK_VAT_CODE) {
            edited = 1;
            SetWindowText("Z");
            return 0;
        }
        edited = 1;
        // A one-line field shows one line: line breaks and tabs of the text come in as blanks, so
        // that the record stores what the field shows.
        if (lParam) {
            const CString pasted = reinterpret_cast<LPCSTR>(lParam);
            return PasteWithinLimit(wParam, WrapsText() ? pasted : OneLineText(pasted));
        }
    }
    return CRichEditCtrl::WindowProc(message, wParam, lParam);
}

BOOL QuorvelCLabel::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(wParam) == EN_UPDATE) {
        OnTextUpdate();
        if (result)
            *result = 0;
        return TRUE;
    }
    return CRichEditCtrl::OnChildNotify(message, wParam, lParam, result);
}

int QuorvelCLabel::OnCreate(LPCREATESTRUCT cs) {
    if (CRichEditCtrl::OnCreate(cs) == -1)
        return -1;
    LOGFONT lf{};
    lf.lfHeight = -13; // 10 points at 96 dpi
    lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, "System");
    createFont_.CreateFontIndirect(&lf);
    SetFont(&createFont_, FALSE);
    savedLayout = GetKeyboardLayout(0);
    return 0;
}

void QuorvelCLabel::PostToOwner(UINT code) {
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_UNICHAR, code, 0);
}

bool QuorvelCLabel::ForwardKey(UINT key) {
    if (TakeEdit(true) == EditTaken::Refused)
        return false;
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_KEYDOWN, key, 0);
    return true;
}

int QuorvelCLabel::InputLimit() const {
    const int control = static_cast<int>(GetLimitText());
    return maxLength > 0 && maxLength < control ? maxLength : control;
}

LRESULT QuorvelCLabel::PasteWithinLimit(WPARAM wParam, const CString& text) {
    long start = 0, end = 0;
    GetSel(start, end);
    const LabelPasteFit fit =
        FitPasteToLength(GetText().GetLength(), static_cast<int>(end - start), text, InputLimit());
    if (!fit.text.IsEmpty())
        CRichEditCtrl::WindowProc(WM_PASTE, wParam, reinterpret_cast<LPARAM>(fit.text.GetString()));
    // The field holds what it keeps before the box shows: what runs in the box's loop (a leave
    // report, a store of the record) sees that text.
    if (fit.cut && ShowOwnBox(fit.message))
        SetFocus();
    return 0;
}

bool QuorvelCLabel::ShowOwnBox(const CString& text) {
    const HWND self = m_hWnd;
    ++ownBox_;
    ::MessageBox(self, text, "Poradce", MB_OK | MB_ICONINFORMATION);
    if (!::IsWindow(self))
        return false;
    --ownBox_;
    return true;
}

LabelLeaveResult QuorvelCLabel::LeaveResult(const CString& t) const {
    if (!edited || IsReadOnly()) {
        LabelLeaveResult unchanged;
        unchanged.text = ReformatLabelOnLeave(kind, t, todaySwitch == 1);
        return unchanged;
    }
    return CheckLabelOnLeave(kind, t, todaySwitch == 1, valueRange);
}

bool QuorvelCLabel::AcceptBeforeLeaving() {
    if (readOnly == 1)
        return true;
    const LabelLeaveResult leave = LeaveResult(GetText());
    if (!leave.refused)
        return true;
    RefuseInput(leave.message);
    return false;
}

void QuorvelCLabel::RefuseInput(const CString& message) {
    if (!ShowOwnBox(message))
        return;
    if (GetFocus() != this) {
        // Back in the field it never left for the user: the entry text stays.
        awayForBox_ = true;
        SetFocus();
    }
    SetSel(0, -1);
}

void QuorvelCLabel::RestoreColours() {
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = textColor;
    SetDefaultCharFormat(cf);
    backgroundColor = savedBackground;
    SetBackgroundColor(FALSE, savedBackground);
}

void QuorvelCLabel::OnTextUpdate() {
    if (editTracking == 1 && edited)
        changed = GetText() != entryText ? 1 : 0;
}

void QuorvelCLabel::OnSetFocus(CWnd* oldWnd) {
    // Coming back from a box is no new visit: the entry text, the selection and the text stay,
    // and the owner is not told again.
    // (The focus coming from another control of the program is a new visit all the same: the box
    // had sent it elsewhere.)
    const bool returning = awayForBox_ && (oldWnd == nullptr || oldWnd == this);
    awayForBox_ = false;
    if (!returning)
        entryText = GetText();
    if (kind == QLK_EMAIL || kind == QLK_WEB)
        linkActive = 1;
    justFocused_ = true;
    PostMessage(FOCUS_SETTLED_MESSAGE, 0, 0);
    if (readOnly == 1 || passive == 1)
        return;
    if (!returning) {
        SetSel(0, -1);
        if (focusNotice == 1)
            PostToOwner(QN_FIELD_FOCUSED);
        if (clearOnFocus == 1)
            SetWindowText("");
    }
    savedBackground = backgroundColor;
    backgroundColor = focusBackground;
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = RGB(0, 0, 0);
    SetDefaultCharFormat(cf);
    SetBackgroundColor(FALSE, focusBackground);
    CRichEditCtrl::OnSetFocus(oldWnd);
    if (usLayout) {
        const HKL us = LoadKeyboardLayout("00000409", KLF_REPLACELANG);
        PostMessage(WM_INPUTLANGCHANGEREQUEST, 1, reinterpret_cast<LPARAM>(us));
    }
}

void QuorvelCLabel::OnKillFocus(CWnd* newWnd) {
    if (ownBox_ > 0 || plat::MessageBoxesOpen() > 0) {
        // The focus went to a box (the field's own, or one its keys brought, as a look-up's)
        // and comes back when it is answered: the user has not left the field. Leaving it here
        // would report and store the text from inside the box's loop.
        awayForBox_ = readOnly != 1 && passive != 1;
        if (awayForBox_)
            RestoreColours();
        CRichEditCtrl::OnKillFocus(newWnd);
        return;
    }
    if (usLayout && savedLayout && owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_INPUTLANGCHANGEREQUEST, 1, reinterpret_cast<LPARAM>(savedLayout));
    linkActive = 0;
    if (readOnly == 1)
        return;
    const CString t = GetText();
    if (clearOnFocus == 1 && t.IsEmpty())
        SetWindowText(entryText);
    const LabelLeaveResult leave = LeaveResult(t);
    if (leave.refused) {
        // Left by a click: nothing is reformatted or reported; the box follows the click.
        refusedText_ = t;
        refusedMessage_ = leave.message;
        if (!refusePending_) {
            refusePending_ = true;
            PostMessage(REFUSE_MESSAGE, 0, 0);
        }
        RestoreColours();
        CRichEditCtrl::OnKillFocus(newWnd);
        return;
    }
    ApplyLeave(t, leave.text, true);
    RestoreColours();
    CRichEditCtrl::OnKillFocus(newWnd);
}

void QuorvelCLabel::ApplyLeave(const CString& text, const CString& shown, bool left) {
    edited = 0;
    if (shown != text)
        SetWindowText(shown);
    if (changeNotice == 1 && changed) {
        PostToOwner(QN_FIELD_CHANGED);
        changed = 0;
        changeReported = 1;
    }
    if (editTracking == 1)
        PostToOwner(QN_FIELD_LEFT);
    if (left && lastFieldSwitch == 1)
        PostToOwner(QN_FIELD_LEFT_LAST);
    if (thirdLeaveSwitch == 1)
        PostToOwner(QN_FIELD_LEFT_EXTRA);
    if (extraLeaveCode > 0)
        PostToOwner(static_cast<UINT>(extraLeaveCode));
}

bool QuorvelCLabel::WrapsText() const {
    return (GetStyle() & (ES_MULTILINE | ES_AUTOHSCROLL)) == ES_MULTILINE;
}

bool QuorvelCLabel::EditPending() const {
    return edited != 0 && readOnly != 1 && !IsReadOnly();
}

void QuorvelCLabel::DropRefusedEdit(const CString& shown) {
    if (!EditPending() || !LeaveResult(GetText()).refused)
        return;
    edited = 0;
    changed = 0;
    SetWindowText(shown);
    edited = 0;
    changed = 0;
}

QuorvelCLabel::EditTaken QuorvelCLabel::TakeEdit(bool postNotices, bool refocus) {
    if (!EditPending())
        return EditTaken::Unchanged;
    const CString text = GetText();
    const LabelLeaveResult leave = LeaveResult(text);
    if (leave.refused) {
        if (refocus)
            RefuseInput(leave.message);
        else
            ShowOwnBox(leave.message);
        return EditTaken::Refused;
    }
    if (leave.text == entryText) {
        edited = 0;
        changed = 0;
        if (leave.text != GetText())
            SetWindowText(leave.text);
        return EditTaken::Unchanged;
    }
    changed = 1;
    if (typedSearch == 1) {
        // Typed into a look-up: the owner searches its list for the text as on leaving (the entry
        // text stays to tell the search), and the command waits for the choice.
        ApplyLeave(text, leave.text, false);
        changed = 0;
        return EditTaken::Refused;
    }
    // The field stays focused: what it shows now is its entry text, so that leaving it later
    // reports nothing twice.
    if (postNotices) {
        // The last-field code is a leaving's own, but a field without change notices (an
        // invoice row's VAT code) has its change heard through it.
        ApplyLeave(text, leave.text, changeNotice != 1);
    } else {
        edited = 0;
        changed = 0;
        changeReported = 1;
        if (leave.text != GetText())
            SetWindowText(leave.text);
    }
    changed = 0;
    entryText = GetText();
    return EditTaken::Changed;
}

void QuorvelCLabel::OnChar(UINT ch, UINT repCnt, UINT flags) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Enter and Tab type nothing: the Tab character that comes after its key has left the field
    // is no edit of it.
    if (c != 13 && c != 9)
        edited = 1;
    const LabelCharAction action = FilterLabelChar(kind, GetText(), c, freeDate == 1);
    // Only a character that goes in beside the text meets the limit; one that replaces the whole
    // text (a VAT code, a date begun anew) does not lengthen it.
    if (action.action == LabelCharAction::Pass || action.action == LabelCharAction::Insert) {
        long start = 0, end = 0;
        GetSel(start, end);
        CString message;
        if (RefusedAtMaximumLength(GetText().GetLength(), static_cast<int>(end - start), InputLimit(), c,
                                   &message)) {
            ShowOwnBox(message);
            return;
        }
    }
    if (ApplyLabelCharAction(*this, action))
        CRichEditCtrl::OnChar(ch, repCnt, flags);
}

void QuorvelCLabel::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    const bool shift = KeyIsDown(VK_SHIFT);
    if (key == VK_BACK || key == VK_DELETE)
        edited = 1;
    if (key == VK_F3 && shift) {
        PostToOwner(QN_FIELD_SHIFT_F3);
        return;
    }
    if (kind == QLK_VAT_CODE && (key == VK_DELETE || key == VK_BACK || key == 'V')) {
        edited = 1;
        SetWindowText("Z");
        return;
    }
    switch (key) {
    case VK_DELETE:
        if (deleteToOwner == 1) {
            ForwardKey(key);
            return;
        }
        if (shift)
            ForwardKey(key);
        CRichEditCtrl::OnKeyDown(key, repCnt, flags);
        return;
    case VK_F1:
    case VK_F2:
    case VK_F3:
    case VK_F4:
    case VK_F5:
    case VK_F6:
    case VK_F9:
    case VK_F10:
    case VK_F11:
    case VK_PRIOR:
        if (ForwardKey(key) && ::IsWindow(m_hWnd))
            CRichEditCtrl::OnKeyDown(key, repCnt, flags);
        return;
    case VK_F8:
    case VK_ESCAPE:
    case VK_NEXT:
    case VK_ADD:
    case VK_SUBTRACT:
        ForwardKey(key);
        return;
    case VK_F7:
        // A look-up fills the field: what was typed into it is no edit to take first.
        if (lookupSwitch == 1)
            lookupIndex = position - 1;
        if (owner && ::IsWindow(owner->m_hWnd))
            owner->PostMessage(WM_KEYDOWN, key, 0);
        return;
    case VK_TAB:
        if (!AcceptBeforeLeaving())
            return;
        if (shift) {
            NavigateShiftTab();
        } else {
            NavigateTab();
            ForwardKey(VK_TAB);
        }
        return;
    case VK_UP:
        if (!AcceptBeforeLeaving())
            return;
        if (!NavigateUp())
            CRichEditCtrl::OnKeyDown(key, repCnt, flags);
        return;
    case VK_DOWN:
        if (!AcceptBeforeLeaving())
            return;
        PostToOwner(QN_FIELD_ADVANCED);
        NavigateDown();
        return;
    case VK_RETURN:
        if (!AcceptBeforeLeaving())
            return;
        NavigateEnter();
        if (enterToOwner)
            ForwardKey(VK_RETURN);
        return;
    default:
        CRichEditCtrl::OnKeyDown(key, repCnt, flags);
        return;
    }
}

void QuorvelCLabel::OnSysKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_DOWN && lookupSwitch == 1) {
        lookupIndex = position - 1;
        if (owner && ::IsWindow(owner->m_hWnd))
            owner->PostMessage(WM_KEYDOWN, VK_F7, 0);
    }
    CRichEditCtrl::OnSysKeyDown(key, repCnt, flags);
}

void QuorvelCLabel::OnLButtonDown(UINT flags, CPoint point) {
    focusClick_ = false;
    // Only a click on the focused address field opens the address.
    if (linkActive && !justFocused_) {
        CWaitCursor wait;
        const CString url = kind == QLK_WEB ? WebFieldUrl(GetText()) : EmailFieldUrl(GetText());
        if (!url.IsEmpty())
            ShellExecute(m_hWnd, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
        return;
    }
    // The click that gave a one-line field the focus keeps its whole text selected, so that typing
    // replaces it; a click in the focused field, or in a wrapping text of several lines (the
    // text-edit window), places the caret.
    if (justFocused_ && readOnly != 1 && passive != 1 && !IsReadOnly() && !WrapsText()) {
        focusClick_ = true;
        return;
    }
    CRichEditCtrl::OnLButtonDown(flags, point);
}

void QuorvelCLabel::OnLButtonUp(UINT flags, CPoint point) {
    if (focusClick_) {
        focusClick_ = false;
        return;
    }
    CRichEditCtrl::OnLButtonUp(flags, point);
}

void QuorvelCLabel::OnMouseMove(UINT flags, CPoint point) {
    if (linkActive)
        SetCursor(LoadCursor(nullptr, IDC_HAND));
    // The hand that gave the focus shaking while pressed selects nothing else.
    if (focusClick_)
        return;
    CRichEditCtrl::OnMouseMove(flags, point);
}

bool QuorvelCLabel::readRTFFile(const CString& fileName) {
    const CString message = "Nelze načíst soubor " + fileName;
    if (!FileExists(fileName)) {
        ::MessageBox(m_hWnd, message, "QuorvelCLabel::readRTFFile", MB_OK);
        return false;
    }
    CFile file;
    if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyWrite)) {
        ::MessageBox(m_hWnd, message, "QuorvelCLabel::readRTFFile", MB_OK);
        return false;
    }
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&file);
    stream.pfnCallback = &ReadFileStream;
    StreamIn(SF_RTF, stream);
    file.Abort();
    if (stream.dwError != 0) {
        ::MessageBox(m_hWnd, message, "QuorvelCLabel::readRTFFile", MB_OK);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Navigation through the group.

QuorvelCLabel* QuorvelCLabel::FieldAt(int pos) const {
    if (pos < 1 || pos > groupSize)
        return nullptr;
    if (group)
        return group[pos - 1];
    return pos == position ? const_cast<QuorvelCLabel*>(this) : nullptr;
}

void QuorvelCLabel::FocusPosition(int pos) {
    if (QuorvelCLabel* f = FieldAt(pos))
        f->SetFocus();
}

namespace {

LabelGroupPlace PlaceOf(const QuorvelCLabel& field, const std::function<QuorvelCLabel*(int)>& at) {
    LabelGroupPlace place;
    place.position = field.position;
    place.size = field.groupSize;
    place.rowLength = field.rowLength;
    place.upStep = field.upStep;
    place.firstPosition = 1;
    if (auto* first = dynamic_cast<QuorvelCLabel*>(field.firstField))
        place.firstPosition = first->position;
    place.readOnly = [at](int p) {
        QuorvelCLabel* f = at(p);
        return f && f->readOnly == 1;
    };
    return place;
}

} // namespace

void QuorvelCLabel::NavigateEnter() {
    if (navigationMode == 1) {
        if (nextField)
            nextField->SetFocus();
        PostToOwner(QN_FIELD_ADVANCED);
        return;
    }
    PostToOwner(QN_FIELD_ADVANCED);
    FocusPosition(
        LabelNavigationTarget(LabelMove::Enter, PlaceOf(*this, [this](int p) { return FieldAt(p); })));
}

void QuorvelCLabel::NavigateTab() {
    FocusPosition(
        LabelNavigationTarget(LabelMove::Tab, PlaceOf(*this, [this](int p) { return FieldAt(p); })));
}

void QuorvelCLabel::NavigateShiftTab() {
    if (navigationMode == 1) {
        if (previousField)
            previousField->SetFocus();
        PostToOwner(QN_FIELD_ADVANCED);
        return;
    }
    FocusPosition(
        LabelNavigationTarget(LabelMove::ShiftTab, PlaceOf(*this, [this](int p) { return FieldAt(p); })));
}

bool QuorvelCLabel::NavigateUp() {
    const int target =
        LabelNavigationTarget(LabelMove::Up, PlaceOf(*this, [this](int p) { return FieldAt(p); }));
    if (target == 0)
        return false;
    FocusPosition(target);
    return true;
}

void QuorvelCLabel::NavigateDown() {
    FocusPosition(
        LabelNavigationTarget(LabelMove::Down, PlaceOf(*this, [this](int p) { return FieldAt(p); })));
}

} // namespace QuorvelUniDLL
