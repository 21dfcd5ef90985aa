#pragma once
// The system's typed input field: a rich-edit control that filters typing by its kind,
// reformats its text when left, colours itself while focused, moves the focus through its
// group on Enter, Tab and the arrows, forwards command keys to its owner and reports focus,
// change and leave events to the owner as notification codes (posted WM_UNICHAR).

#include "plat/ctrl.h"
#include "plat/gdi.h"
#include "plat/kbd.h"
#include "ui/LabelRules.h"
#include "ui/QuorvelLabelKind.h"

namespace QuorvelUniDLL {

class QuorvelCLabel : public CRichEditCtrl {
public:
    QuorvelCLabel();
    ~QuorvelCLabel() override;

    // Sets every default of the members below; returns the field.
    QuorvelCLabel& InitDefaults();
    // Loads an RTF file into the field; false (after the message "Nelze načíst soubor ...")
    // when the file is missing, a folder or unreadable.
    bool readRTFFile(const CString& fileName);

    int lookupSwitch;
    int deleteToOwner;
    int todaySwitch;
    int rowLength;
    int upStep;
    int clearOnFocus;
    int lastFieldSwitch;
    int editTracking;
    int thirdLeaveSwitch;
    int changeNotice;
    BYTE enterToOwner;
    int lookupIndex;
    int focusNotice;
    CWnd* owner;
    CWnd* previousField;
    CWnd* nextField;
    CWnd* firstField;
    QuorvelLabelKind kind;
    int passive;
    int readOnly;
    int position;
    int groupSize;
    int freeDate;
    int edited;
    int lineIndex;
    int navigationMode; // 0 group array, 1 previous and next links
    int linkActive;
    int changed;
    BYTE changeReported;
    CString entryText;
    COLORREF backgroundColor;
    COLORREF textColor;
    COLORREF focusBackground;
    BYTE usLayout;
    COLORREF savedBackground;
    HKL savedLayout;
    int extraLeaveCode;
    // The most characters the user can type or paste (0 or less: no limit); a text the program
    // puts into the field is kept whole.
    int maxLength;
    // The values the column of an amount or whole-number field stores: leaving refuses others.
    LabelValueRange valueRange;
    // 1: what is typed is a search of the field's look-up, which its leave code opens on it; a
    // command waits for the choice.
    int typedSearch;
    // The owner's array of the group's fields in display order (position 1 first); not owned.
    // Without it the field is its group's only member.
    QuorvelCLabel* const* group;

    // The one leave rule: what leaving makes of the text t. A text the user has not edited since
    // the field was last left is only reformatted; an edited one is checked by the field's kind
    // and refused with the message of its box, or turned into the text the record stores.
    LabelLeaveResult LeaveResult(const CString& t) const;

    // What taking a pending edit came to.
    enum class EditTaken {
        Refused,   // the field's box was shown; the focus is in the field with its text selected
        Unchanged, // nothing was typed since the field was last left or its edit taken
        Changed,   // the field shows the text the record is to store, and marks the change reported
    };
    // Takes the field's pending edit as leaving takes it while the field keeps the focus: before a
    // command acts on the record or leaves it. With postNotices the owner hears of it as it hears
    // of leaving (the change, the leave and the extra leave codes, posted); without, the caller
    // stores the record itself on Changed. A refused text gets the field's box (with refocus, the
    // focus then back in the field): then the command is not to run. A typed search (typedSearch)
    // is left as leaving leaves it: its look-up opens on it and the command waits (Refused).
    EditTaken TakeEdit(bool postNotices, bool refocus = true);
    // True while the field holds typed text that was neither left nor taken.
    bool EditPending() const;
    // Where no box can be shown (the field's window being destroyed): a pending text that leaving
    // would refuse is dropped unreported, the field showing the text given.
    void DropRefusedEdit(const CString& shown);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnChar(UINT ch, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT ch, UINT repCnt, UINT flags) override;
    void OnSysKeyDown(UINT ch, UINT repCnt, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    void PostToOwner(UINT code);
    // Posts a command key to the owner once the pending edit is taken; false (nothing posted)
    // when the field refused it.
    bool ForwardKey(UINT key);
    // The most characters typing and pasting leave in the field: the maximum length, or the
    // control's own limit (LimitText) where that is smaller.
    int InputLimit() const;
    // The user's paste (or drop) of text: as much of it as the limit leaves room for goes in, and
    // when some was left out the field says so in its box.
    LRESULT PasteWithinLimit(WPARAM wParam, const CString& text);
    void OnTextUpdate();
    // Shows a box of the field's own (length, kind; caption "Poradce"). As with every box, the
    // focus's trip to it and back is no leaving: nothing is reformatted or reported and the entry
    // text stays. False when the field was destroyed meanwhile.
    bool ShowOwnBox(const CString& text);
    // Puts the accepted leave result of the text into the field and reports it: the change
    // notice and the leave codes (the last-field code only when the field is left).
    void ApplyLeave(const CString& text, const CString& shown, bool left);
    // Before Enter, Tab or an arrow moves the focus on: false, after the refusal's box with the
    // field keeping the focus and its text selected, when the text is refused.
    bool AcceptBeforeLeaving();
    // The refusal's box, then the focus back in the field with its text selected.
    void RefuseInput(const CString& message);
    void RestoreColours();
    // A text of several lines that wrap (the text-edit window); other fields show one line.
    bool WrapsText() const;
    QuorvelCLabel* FieldAt(int pos) const;
    void FocusPosition(int pos);
    void NavigateEnter();
    void NavigateTab();
    void NavigateShiftTab();
    bool NavigateUp();
    void NavigateDown();

    CFont createFont_;
    bool justFocused_ = false;
    int ownBox_ = 0;             // boxes of the field's own now open
    bool awayForBox_ = false;    // the focus left for a box and is to come back
    bool focusClick_ = false;    // the press that gave the focus is held: it selects nothing
    bool refusePending_ = false; // a refused text's box waits for the click that left to end
    CString refusedText_;        // that text and the box's message
    CString refusedMessage_;
};

} // namespace QuorvelUniDLL
