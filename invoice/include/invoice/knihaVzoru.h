#pragma once
// The book of saved invoice forms "Rozpracované faktury, dodací listy a vzory faktur": a sorted
// list of the forms by name, saving the invoice being edited as a new form, opening a form into
// the invoice form, deleting a form and searching the forms. Each list line is the form's name;
// the form's key (INDEXZAZNAMU) is the line's item data. The main window is held modal while the
// book is open. GUI thread.
#include "plat/ctrl.h"
#include "plat/wnd.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCList.h"
#include "ui/QuorvelToolTipCtrl.h"

namespace QuorvelUniDLL {

class QuorvelInputBox;

// The codes of the book's name and search boxes.
enum SavedFormsCode : UINT { EV_FORM_NAME_ENTERED = 5014, EV_FORM_SEARCH_ENTERED = 5016 };

class knihaVzoru : public CFrameWnd {
public:
    enum ButtonId : UINT { ID_SAVE = 2, ID_SEARCH = 3, ID_DELETE = 4, ID_CLOSE = 5, ID_OPEN = 6 };

    // Creates the window (30, 50)-(680, 490) with the application's main window as parent.
    knihaVzoru();
    ~knihaVzoru() override;

    // Fills the list with every form of gStoreVzoryFaktur, or with the found ones only.
    void FillList(bool foundOnly);
    // The question, then the name box pre-filled with the suggested name.
    void AskSaveCurrentForm();
    // Saves gCurrentInvoice as a new form under the accepted name.
    void SaveCurrentForm();
    // After the question: the selected form into the invoice form; then the book closes.
    void OpenSelectedForm();
    // After two questions: deletes the selected form.
    void DeleteSelectedForm();
    // Shows every form after a search, else opens the search box.
    void OnSearch();
    // Searches the forms for the accepted text.
    void SearchForms();
    // The key of the selected line's form; -1 without one.
    int SelectedKey() const;

    QuorvelCList list;
    QuorvelCButton saveButton, searchButton, deleteButton, openButton, closeButton;
    QuorvelToolTipCtrl toolTip;
    CString lastSearchText;
    CWnd* owner = nullptr;
    QuorvelInputBox* nameBox = nullptr;
    QuorvelInputBox* searchBox = nullptr;
    bool showingFound = false;
    int buttonWidth = 85, buttonHeight = 25, buttonGap = 5, margin = 15;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnDestroy() override;

private:
    void Close();
    RECT ListRect() const;
};

// Ends the modal state of the application's main window, activates and focuses it.
void EndModalOfMainWindow();

// Fills the window's client area with the shared background brush: false, nothing painted,
// without the shared drawing objects.
bool FillSharedBackground(CDC& dc, CWnd& window);

// The suggested name of a new form: the invoice title of the main window's caption, the number,
// the issue date and the customer's name.
CString SuggestedFormName(const CString& mainCaption, int number, int issueDate, const CString& customerName);

} // namespace QuorvelUniDLL
