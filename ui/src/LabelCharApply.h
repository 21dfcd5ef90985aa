#pragma once
// Carries out a typed character's filter result on an edit field; shared by both label kinds.

#include "plat/ctrl.h"
#include "ui/LabelRules.h"

// Applies an insert or a whole replacement; true when the field's own typing should take the
// character (Pass), false when it is refused or done here.
inline bool ApplyLabelCharAction(CRichEditCtrl& field, const LabelCharAction& action) {
    switch (action.action) {
    case LabelCharAction::Pass:
        return true;
    case LabelCharAction::Insert:
        field.ReplaceSel(action.text);
        return false;
    case LabelCharAction::ReplaceAll: {
        field.SetWindowText(action.text);
        const long n = action.text.GetLength();
        field.SetSel(n, n);
        return false;
    }
    case LabelCharAction::Refuse:
        if (action.beep)
            MessageBeep(MB_OK);
        break;
    }
    return false;
}
