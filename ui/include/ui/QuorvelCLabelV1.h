#pragma once
// The older, smaller typed field that the invoice-title window still uses: kinds 0 to 6 (kind 5
// is a field that is skipped and takes no focus handling), no length limit, no change
// tracking, no date reformatting.

#include "plat/ctrl.h"
#include "ui/QuorvelLabelKind.h"

class QuorvelCLabelV1 : public CRichEditCtrl {
public:
    QuorvelCLabelV1();
    ~QuorvelCLabelV1() override;

    int lookupSwitch = 0;
    int rowStep = 1;
    int clearOnFocus = 0;
    int lastFieldSwitch = 0;
    CWnd* owner = nullptr;
    COLORREF backgroundColor = RGB(255, 255, 255);
    COLORREF savedBackground = RGB(255, 255, 255);
    QuorvelLabelKind kind = QLK_TEXT;
    int position = 1;
    int groupSize = 1;
    CString entryText;
    // The owner's array of the group's fields in display order (position 1 first); not owned.
    QuorvelCLabelV1* const* group = nullptr;

protected:
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnChar(UINT ch, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT ch, UINT repCnt, UINT flags) override;

private:
    void PostToOwner(UINT code);
    void ForwardKey(UINT key);
    void MoveFocus(int move);
};
