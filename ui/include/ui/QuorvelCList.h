#pragma once
// The list box of the pick list and the paged list: each line carries a record pointer as item
// data; it reports mouse, choice, selection and Tab events to its parent as notification codes
// and forwards command keys. In barcode mode it tells a reader's fast burst from a person's
// typing and selects the line whose record holds the scanned code.

#include <functional>

#include "plat/ctrl.h"
#include "plat/kbd.h"
#include "ui/BarcodeInput.h"

namespace QuorvelUniDLL {

struct QuorvelDwRecord;
class QuorvelDw;

// Sent to the list's parent before a click acts on the list; the parent answers 1 to keep the
// click from it (the line stays, the focus where it is), 0 to let it go on.
constexpr UINT WM_LIST_CLICK_ASKED = WM_APP + 0x1C4;

class QuorvelCList : public CListBox {
public:
    QuorvelCList();
    ~QuorvelCList() override;

    // Selects the first line whose record's text cell column equals code and reports the change;
    // false when there is none (after the reader's message, with the first line selected) and
    // when the column is not a text column of the store (after the column message).
    bool FindRecordBarcodeImput(int column, const CString& code);

    BarcodeInput barcode; // typed characters, reader flag, keystroke count and times
    HKL savedLayout = nullptr;
    BYTE barcodeMode = 0;
    int barcodeColumn = -1;
    // The store whose records the lines hold, for the type of the barcode column; the owner sets
    // it with the barcode column. Without it every column counts as text.
    const QuorvelDw* store = nullptr;
    BYTE enterChooses = 1;
    BYTE doubleClickChooses = 1;
    // The process clock of keystrokes in milliseconds (tests give their own).
    std::function<DWORD()> keystrokeClock;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void PostToParent(UINT code);
    void OnCharTyped(UINT ch);
    void OnKey(UINT key);
};

} // namespace QuorvelUniDLL
