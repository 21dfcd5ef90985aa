// The main window's item search and item operations: the search boxes and their accept codes,
// the operations on the selected, unselected, found, page and all rows, reordering, and the
// refresh of the form and the open item pages window afterwards. The row rules are in
// invoice_core (ItemOperations); these members ask, run them on gCurrentInvoice and show.
#include "MainFormPlaces.h"
#include "app/CFakturaAplikace.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/ItemEventCode.h"
#include "invoice/OperaceCFrameWnd.h"
#include "invoice/PolozkyCFrameWnd.h"
#include "plat/ui.h"
#include "ui/QuorvelInputBox.h"

namespace QuorvelUniDLL {

namespace {

// Without an application object the answer is 1, so DeleteItemsAsked then uses the letter Z.
int VatPayer() {
    CFakturaAplikace* app = TheApp();
    return app ? app->settings.gVatPayer : 1;
}

// An MFC window object can outlast its window, so the handle is tested as well as the pointer. The
// object itself must still exist, because m_hWnd is read from it.
bool IsOpen(CWnd* window) {
    return window && ::IsWindow(window->m_hWnd);
}

} // namespace

// Gives the page shown in the item pages window, or the page of row 0 when there is none. Flag and
// window are both tested, so a destroyed window also leads to the form's page.
ItemPage CHlavniOkno::CurrentPage() const {
    if (itemPagesOpen == 1 && IsOpen(itemPagesWindow))
        return CurrentItemPage(itemPagesWindow->FirstShownRow());
    return CurrentItemPage(0);
}

// --- Search

void CHlavniOkno::AskSearch(const char* prompt, int code, bool centre) {
    // At most one search box is kept. The handle is stored apart from the pointer, so the window
    // test does not have to read the object.
    if (searchBox && ::IsWindow(searchBoxHandle_))
        searchBox->DestroyWindow();
    searchBox = new QuorvelInputBox("Zadejte hledaný text", prompt, this, code, false, CString(),
                                    RECT{200, 200, 620, 340}, 30, 30, 390, 52);
    searchBoxHandle_ = searchBox->m_hWnd;
    searchBox->ShowWindow(SW_SHOW);
    if (centre)
        searchBox->CenterWindow();
    searchBox->field.kind = QLK_TEXT;
    // All scopes share lastSearchText, so a search in one starts from the text last used in
    // another.
    searchBox->SetInputText(lastSearchText);
    searchBox->field.SetFocus();
}

void CHlavniOkno::AskSearchAll() {
    AskSearch("Hledání v položkách ", EV_SEARCH_ALL_ENTERED, true);
}
void CHlavniOkno::AskSearchOnPage() {
    AskSearch("Hledání na této stránce", EV_SEARCH_PAGE_ENTERED, false);
}
void CHlavniOkno::AskSearchInFound() {
    AskSearch("Hledání v nalezených", EV_SEARCH_IN_FOUND_ENTERED, false);
}
void CHlavniOkno::AskSearchInUnselected() {
    AskSearch("Hledání v nevybraných", EV_SEARCH_IN_UNSELECTED_ENTERED, false);
}
void CHlavniOkno::AskSearchInSelected() {
    AskSearch("Hledání ve vybraných", EV_SEARCH_IN_SELECTED_ENTERED, false);
}

// The text is read before the box is asked to close. Posting lets the current message finish
// first, and clearing pointer and handle keeps the next AskSearch from destroying this box. If the
// box is already gone, the search runs with the previous text.
void CHlavniOkno::OnSearchEntered(ItemSearchScope scope) {
    if (searchBox && ::IsWindow(searchBoxHandle_)) {
        lastSearchText = searchBox->GetResultText();
        // The box closes when its own code comes back.
        searchBox->PostMessage(WM_UNICHAR, searchBox->eventCode, 0);
    }
    searchBox = nullptr;
    searchBoxHandle_ = nullptr;
    SearchItems(scope);
}

void CHlavniOkno::OnSearchAllEntered() {
    OnSearchEntered(SEARCH_ALL);
}
void CHlavniOkno::OnSearchPageEntered() {
    // The scope is settled when the text is accepted, not when the box was opened. Any value of
    // itemPagesOpen other than 0 and 1 starts no search.
    if (itemPagesOpen == 0)
        OnSearchEntered(SEARCH_FORM_PAGE);
    else if (itemPagesOpen == 1)
        OnSearchEntered(SEARCH_PAGES_PAGE);
}
void CHlavniOkno::OnSearchInFoundEntered() {
    OnSearchEntered(SEARCH_IN_FOUND);
}
void CHlavniOkno::OnSearchInUnselectedEntered() {
    OnSearchEntered(SEARCH_IN_UNSELECTED);
}
void CHlavniOkno::OnSearchInSelectedEntered() {
    OnSearchEntered(SEARCH_IN_SELECTED);
}

void CHlavniOkno::SearchItems(ItemSearchScope scope) {
    const ItemPage page = scope == SEARCH_FORM_PAGE ? CurrentItemPage(0) : CurrentPage();
    // The :: is required, because the member of the same name hides the free function.
    const int count = ::SearchItems(CurrentInvoice(), lastSearchText, scope, page);
    // The marks are kept in the working file.
    SaveWorkingFile();
    ColourItemRows();
    HighlightFoundRows();
    ApplyLabelBackgrounds();
    // The message box runs its own message loop, so the search box can handle its posted close
    // here. Windows may also be gone afterwards, which is why each is tested again below.
    AfxMessageBox(FoundCountText(count), MB_OK);
    // Ends the modal state that OnOpSearch began, before the focus is handed out, since a disabled
    // window cannot take it.
    if (IsOpen(operationsWindow) && operationsWindow->InModalState())
        operationsWindow->EndModalState();
    if (itemPagesOpen == 1 && IsOpen(itemPagesWindow)) {
        itemPagesWindow->PostMessage(WM_UNICHAR, EV_ITEM_PAGES_RECOLOUR, 0);
        itemPagesWindow->SetFocus();
    } else if (lastFocusedField && ::IsWindow(lastFocusedField->m_hWnd)) {
        lastFocusedField->SetFocus();
    } else if (IsOpen(operationsWindow)) {
        operationsWindow->SetFocus();
    }
}

// The operations window stays in modal state until SearchItems ends it. MFC counts nested modal
// states, so the test keeps the count at one, matching the single EndModalState there.
void CHlavniOkno::OnOpSearch(void (CHlavniOkno::*ask)()) {
    (this->*ask)();
    if (IsOpen(operationsWindow) && !operationsWindow->InModalState())
        operationsWindow->BeginModalState();
}

void CHlavniOkno::OnOpSearchPage() {
    OnOpSearch(&CHlavniOkno::AskSearchOnPage);
}
void CHlavniOkno::OnOpSearchInFound() {
    OnOpSearch(&CHlavniOkno::AskSearchInFound);
}
void CHlavniOkno::OnOpSearchInUnselected() {
    OnOpSearch(&CHlavniOkno::AskSearchInUnselected);
}
void CHlavniOkno::OnOpSearchInSelected() {
    OnOpSearch(&CHlavniOkno::AskSearchInSelected);
}

// --- Operations

void CHlavniOkno::FinishItemOperation() {
    RefreshItems(); // shows the record, which writes the working file
}

// The form is refilled from the record first and coloured after that; an open item pages window
// follows, so both show the same rows.
void CHlavniOkno::RefreshItems() {
    ShowInvoiceRecord();
    ColourItemRows();
    HighlightFoundRows();
    ApplyLabelBackgrounds();
    if (itemPagesOpen == 1 && IsOpen(itemPagesWindow))
        itemPagesWindow->RefillShownPage();
}

// Each use defines one member that changes the current invoice, then refreshes and saves it.
// SelectPageItems, for example, calls ::SelectItems(CurrentInvoice(), SCOPE_PAGE, CurrentPage()).
// The page is passed for every scope, and no question is asked, unlike for deletion.
#define QV_SCOPE_OPERATION(name, function, scope)                                                            \
    void CHlavniOkno::name() {                                                                               \
        ::function(CurrentInvoice(), scope, CurrentPage());                                                  \
        FinishItemOperation();                                                                               \
    }

QV_SCOPE_OPERATION(InvertFoundItems, InvertItems, SCOPE_FOUND)
QV_SCOPE_OPERATION(InvertPageItems, InvertItems, SCOPE_PAGE)
QV_SCOPE_OPERATION(InvertAllItems, InvertItems, SCOPE_ALL)
QV_SCOPE_OPERATION(SelectFoundItems, SelectItems, SCOPE_FOUND)
QV_SCOPE_OPERATION(SelectPageItems, SelectItems, SCOPE_PAGE)
QV_SCOPE_OPERATION(SelectAllItems, SelectItems, SCOPE_ALL)
QV_SCOPE_OPERATION(DeselectFoundItems, DeselectItems, SCOPE_FOUND)
QV_SCOPE_OPERATION(DeselectPageItems, DeselectItems, SCOPE_PAGE)
QV_SCOPE_OPERATION(DeselectAllItems, DeselectItems, SCOPE_ALL)
QV_SCOPE_OPERATION(ZeroPriceSelected, ZeroItemPrices, SCOPE_SELECTED)
QV_SCOPE_OPERATION(ZeroPriceUnselected, ZeroItemPrices, SCOPE_UNSELECTED)
QV_SCOPE_OPERATION(ZeroPriceFound, ZeroItemPrices, SCOPE_FOUND)
QV_SCOPE_OPERATION(ZeroPricePage, ZeroItemPrices, SCOPE_PAGE)
QV_SCOPE_OPERATION(ZeroPriceAll, ZeroItemPrices, SCOPE_ALL)
QV_SCOPE_OPERATION(ZeroQuantitySelected, ZeroItemQuantities, SCOPE_SELECTED)
QV_SCOPE_OPERATION(ZeroQuantityUnselected, ZeroItemQuantities, SCOPE_UNSELECTED)
QV_SCOPE_OPERATION(ZeroQuantityFound, ZeroItemQuantities, SCOPE_FOUND)
QV_SCOPE_OPERATION(ZeroQuantityPage, ZeroItemQuantities, SCOPE_PAGE)
QV_SCOPE_OPERATION(ZeroQuantityAll, ZeroItemQuantities, SCOPE_ALL)

#undef QV_SCOPE_OPERATION

int CHlavniOkno::DeleteItemsAsked(ItemOperationScope scope) {
    // Both questions must be answered Yes before a row is touched. The result is 1 after deleting
    // and 0 on a refusal, which OnWizardSeriesClosed takes as the sign to give up.
    const DeleteQuestions& q = DeleteQuestionsFor(scope);
    if (MessageBox(m_hWnd, q.first, q.caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    if (MessageBox(m_hWnd, q.second, q.caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 0;
    // Only deleting every row gives a non-payer's rows the letter N.
    const char vatCode = scope == SCOPE_ALL && VatPayer() == 0 ? 'N' : 'Z';
    ::DeleteItems(CurrentInvoice(), scope, CurrentPage(), vatCode);
    FinishItemOperation();
    return 1;
}

int CHlavniOkno::DeleteSelectedItems() {
    return DeleteItemsAsked(SCOPE_SELECTED);
}
int CHlavniOkno::DeleteUnselectedItems() {
    return DeleteItemsAsked(SCOPE_UNSELECTED);
}
int CHlavniOkno::DeleteFoundItems() {
    return DeleteItemsAsked(SCOPE_FOUND);
}
int CHlavniOkno::DeletePageItems() {
    return DeleteItemsAsked(SCOPE_PAGE);
}
int CHlavniOkno::DeleteAllItems() {
    return DeleteItemsAsked(SCOPE_ALL);
}

// Reordering gets no page, unlike the scope operations, and changes the record, so it too must
// finish with the refresh that writes the working file.
void CHlavniOkno::MoveFoundItemsFirst() {
    MoveItemsFirst(CurrentInvoice(), GROUP_FOUND);
    FinishItemOperation();
}
void CHlavniOkno::MoveSelectedItemsFirst() {
    MoveItemsFirst(CurrentInvoice(), GROUP_SELECTED);
    FinishItemOperation();
}
void CHlavniOkno::MoveUnselectedItemsFirst() {
    MoveItemsFirst(CurrentInvoice(), GROUP_UNSELECTED);
    FinishItemOperation();
}

void CHlavniOkno::OnOpMoveFoundFirst() {
    MoveFoundItemsFirst();
    ColourItemRows();
    HighlightFoundRows();
}

void CHlavniOkno::OnOperations() {
    CFakturaAplikace* app = TheApp();
    // The application's flag, not the pointer, decides whether a new window is made.
    if (app && app->data.gOperationsWindowOpen == 0) {
        operationsWindow = new OperaceCFrameWnd();
        operationsWindow->ShowWindow(SW_SHOW);
        operationsWindow->CenterWindow();
        // Both values are set after the window has been created and shown, so its creation code
        // cannot rely on them. The second is a copy taken at this moment.
        operationsWindow->owner = this;
        operationsWindow->itemPagesOpen = itemPagesOpen;
    }
    if (IsOpen(operationsWindow))
        operationsWindow->SetFocus();
}

} // namespace QuorvelUniDLL
