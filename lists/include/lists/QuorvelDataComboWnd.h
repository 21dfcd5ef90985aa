#pragma once
// The pick list: a small dialog-framed window, modal towards its owner, listing the shown records
// of a store in one or two columns in alphabetical order. Enter, a double click or "Použít" post
// the opener's event code with the chosen record current in the store; "Editace (F7)" asks the
// owner to open the table's editing window, whose closing refills the list. With barcode input
// the list reads codes from a reader. Created with new; deletes itself when its window goes.

#include "lists/QuorvelTableSource.h"
#include "plat/ctrl.h"
#include "plat/kbd.h"
#include "plat/wnd.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCList.h"
#include "ui/QuorvelGDI.h"
#include "ui/QuorvelToolTipCtrl.h"
#include "ui/StoreViews.h"

namespace QuorvelUniDLL {

class QuorvelDataComboWnd : public CFrameWnd, public StoreView {
public:
    // Columns 0 and 1.
    QuorvelDataComboWnd(CString caption, CWnd* owner, int eventCode, QuorvelDw* store, bool barcode,
                        int barcodeColumn, RECT windowRect, int left, int top, int right, int bottom);
    // Chosen columns (second -1: one column) and the list's tab stop in dialog units.
    QuorvelDataComboWnd(CString caption, int firstColumn, int secondColumn, int tabStop, CWnd* owner,
                        int eventCode, QuorvelDw* store, bool barcode, int barcodeColumn, RECT windowRect,
                        int left, int top, int right, int bottom);
    ~QuorvelDataComboWnd() override;

    // A re-read of the store in place fills the list again.
    const QuorvelDw* ViewedStore() const override { return store; }
    void OnStoreReread() override;

    // The last step of creation; a derived pick list adjusts its controls here.
    virtual void AfterCreate();

    void FillList();
    // Shows only the records whose column text equals the text: their number.
    int FilterByColumnValue(CString text, int column);
    void HideEditButton();
    // Selects the first line whose first column begins with the text (letter case ignored), else
    // the first that holds it further on: true when one was found; the selection stays otherwise.
    bool SelectLineWith(CString text);

    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;

    int eventCode = 0;
    int editCode = 50001;
    CWnd* owner = nullptr;
    QuorvelCList list;
    QuorvelDw* store = nullptr;
    int closeCode = 0;
    QuorvelToolTipCtrl toolTip;
    BYTE barcodeSwitch = 0;
    int barcodeColumn = -1;
    QuorvelCButton stornoButton;
    QuorvelCButton editButton;
    QuorvelCButton useButton;
    RECT windowRect{0, 0, 0, 0};
    int margin = 10;
    QuorvelGDI* gdi = nullptr;
    char separator = '\t';
    RECT listRect{0, 0, 0, 0};
    int firstColumn = 0;
    int secondColumn = 1;
    HKL savedLayout = nullptr;
    QuorvelTableSource* tableSource = nullptr;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    // The focus given to the window goes on to its list, which takes Enter and Esc.
    void OnSetFocus(CWnd* oldWnd) override;

private:
    void Construct(CString caption, int tabStop);
    void RestoreLayout();
    void Choose();
};

} // namespace QuorvelUniDLL
