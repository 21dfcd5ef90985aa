/*
 * Turns keystrokes and focus changes in a rich-edit field into filtered text, moves between the
 * fields of a group, and messages to an owner window. OnChar asks the label rules what a character
 * may do, OnKeyDown sorts navigation keys from forwarded ones, and both reach MoveFocus.
 * OnSetFocus saves text and background that OnKillFocus later restores, so the two must stay in
 * step.
 */
#include "ui/QuorvelCLabelV1.h"

#include "LabelCharApply.h"
#include "ui/GdiAccess.h"
#include "ui/LabelRules.h"
#include "ui/QuorvelNotifyCode.h"

using namespace QuorvelUniDLL;

QuorvelCLabelV1::QuorvelCLabelV1() = default;

QuorvelCLabelV1::~QuorvelCLabelV1() {
    // Cleared first so that a focus loss raised by DestroyWindow finds no owner to post to.
    owner = nullptr;
    DestroyWindow();
}

void QuorvelCLabelV1::PostToOwner(UINT code) {
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_UNICHAR, code, 0);
}

void QuorvelCLabelV1::ForwardKey(UINT key) {
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_KEYDOWN, key, 0);
}

void QuorvelCLabelV1::MoveFocus(int move) {
    // Positions count from 1 while the array counts from 0, so target 3 is group[2]. A target
    // outside 1 to groupSize, or an empty slot, leaves the focus where it is.
    const int target =
        LabelV1NavigationTarget(static_cast<LabelMove>(move), position, groupSize, rowStep, [this](int p) {
            QuorvelCLabelV1* f = group ? group[p - 1] : nullptr;
            return f && f->kind == QLK_SKIPPED;
        });
    QuorvelCLabelV1* field = (group && target >= 1 && target <= groupSize) ? group[target - 1] : nullptr;
    if (field)
        field->SetFocus();
}

void QuorvelCLabelV1::OnSetFocus(CWnd* oldWnd) {
    if (kind == QLK_SKIPPED)
        return;
    if (clearOnFocus == 1) {
        entryText = GetText();
        SetWindowText("");
    }
    savedBackground = backgroundColor;
    backgroundColor = GdiColor(SharedGdi(), 3);
    SetBackgroundColor(FALSE, backgroundColor);
    CRichEditCtrl::OnSetFocus(oldWnd);
}

void QuorvelCLabelV1::OnKillFocus(CWnd* newWnd) {
    // Must precede the reformatting, which would otherwise work on the empty text instead of the
    // restored entry.
    if (clearOnFocus == 1 && GetText().IsEmpty())
        SetWindowText(entryText);
    const CString t = GetText();
    const CString shown = ReformatLabelV1OnLeave(kind, t);
    if (shown != t)
        SetWindowText(shown);
    if (lastFieldSwitch == 1)
        PostToOwner(QN_FIELD_LEFT_LAST);
    if (kind != QLK_SKIPPED) {
        backgroundColor = savedBackground;
        SetBackgroundColor(FALSE, backgroundColor);
    }
    CRichEditCtrl::OnKillFocus(newWnd);
}

void QuorvelCLabelV1::OnChar(UINT ch, UINT repCnt, UINT flags) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == 13) {
        MoveFocus(static_cast<int>(LabelMove::Enter));
        return;
    }
    const LabelCharAction action = FilterLabelV1Char(kind, GetText(), c);
    if (ApplyLabelCharAction(*this, action))
        CRichEditCtrl::OnChar(ch, repCnt, flags);
}

void QuorvelCLabelV1::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (key == VK_F3 && shift) {
        PostToOwner(QN_FIELD_SHIFT_F3);
        return;
    }
    // Either key resets the whole code instead of removing one character: "21" becomes "0", not
    // "2".
    if (kind == QLK_VAT_CODE && (key == VK_DELETE || key == VK_BACK)) {
        SetWindowText("0");
        return;
    }
    switch (key) {
    case VK_TAB:
        MoveFocus(static_cast<int>(shift ? LabelMove::ShiftTab : LabelMove::Tab));
        return;
    case VK_RETURN:
        // Queued before the focus moves, so it precedes a QN_FIELD_LEFT_LAST posted by
        // OnKillFocus.
        PostToOwner(QN_FIELD_ADVANCED);
        MoveFocus(static_cast<int>(LabelMove::Enter));
        return;
    case VK_UP:
        MoveFocus(static_cast<int>(LabelMove::Up));
        return;
    case VK_DOWN:
        MoveFocus(static_cast<int>(LabelMove::Down));
        return;
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_F3:
    case VK_F4:
        // Breaks instead of returning, so the rich edit gets the key too. F3 arrives here only
        // without Shift.
        ForwardKey(key);
        break;
    case VK_F7:
        if (lookupSwitch == 1)
            ForwardKey(key);
        break;
    default:
        break;
    }
    if (::IsWindow(m_hWnd))
        CRichEditCtrl::OnKeyDown(key, repCnt, flags);
}
