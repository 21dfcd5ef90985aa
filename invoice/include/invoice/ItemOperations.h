#pragma once
// Item search and item operations on the 351 rows of an invoice: the text search that marks rows
// found, and the operations that select, deselect, invert, empty, zero the price or quantity of,
// or move to the top the rows of a set (selected, unselected, found, the page shown, all). Plain
// functions on an InvoiceFormRecord; the main window asks its questions and shows the results.

#include "app/InvoiceFormRecord.h"
#include "plat/cstring.h"

// Where a search looks (the argument of CHlavniOkno::SearchItems).
enum ItemSearchScope {
    SEARCH_ALL = 0,
    SEARCH_FORM_PAGE = 1,
    SEARCH_IN_FOUND = 2,
    SEARCH_IN_UNSELECTED = 3,
    SEARCH_IN_SELECTED = 4,
    SEARCH_PAGES_PAGE = 5,
};

// The sets of rows an operation works on: the five columns of the operations window.
enum ItemOperationScope {
    SCOPE_SELECTED = 0,
    SCOPE_UNSELECTED = 1,
    SCOPE_FOUND = 2,
    SCOPE_PAGE = 3,
    SCOPE_ALL = 4,
};

// The rows of the page shown: items first .. first + count - 1.
struct ItemPage {
    int first = 0;
    int count = FORM_ITEM_ROWS;
};

// The rows per page of the item pages window.
constexpr int ITEM_PAGE_ROWS = 20;

// The page shown: the item pages window's page from its first shown row number (1-based) when
// it is open (pagesFirstRow > 0), else rows 1-10 of the form.
ItemPage CurrentItemPage(int pagesFirstRow);

// True when the row's name contains the text (case-sensitive bytes); an empty text matches nothing.
bool ItemMatches(const InvoiceItemRecord& item, const CString& text);

// Marks the rows of the scope that match the text ITEM_FOUND (the other rows as the scope
// says) and returns how many were marked. The page is used by SEARCH_FORM_PAGE and
// SEARCH_PAGES_PAGE.
int SearchItems(InvoiceFormRecord& invoice, const CString& text, ItemSearchScope scope, const ItemPage& page);

// True when the row at index belongs to the scope.
bool ItemInScope(const InvoiceFormRecord& invoice, int index, ItemOperationScope scope, const ItemPage& page);

// ITEM_SELECTED set on, cleared from, or toggled on the rows of the scope; inverting skips rows
// without a name.
void SelectItems(InvoiceFormRecord& invoice, ItemOperationScope scope, const ItemPage& page);
void DeselectItems(InvoiceFormRecord& invoice, ItemOperationScope scope, const ItemPage& page);
void InvertItems(InvoiceFormRecord& invoice, ItemOperationScope scope, const ItemPage& page);

// Makes the row empty in place: no name, unit, amounts or marks; the VAT letter given.
void EmptyItem(InvoiceItemRecord& item, char vatCode);
// Empties every row of the scope; the rows below are not moved up.
void DeleteItems(InvoiceFormRecord& invoice, ItemOperationScope scope, const ItemPage& page, char vatCode);

// Zeroes the unit price, or the quantity, of the rows of the scope, and with it their totals.
void ZeroItemPrices(InvoiceFormRecord& invoice, ItemOperationScope scope, const ItemPage& page);
void ZeroItemQuantities(InvoiceFormRecord& invoice, ItemOperationScope scope, const ItemPage& page);

// The rows moved to the top by MoveItemsFirst.
enum ItemGroup { GROUP_FOUND, GROUP_SELECTED, GROUP_UNSELECTED };

// A stable partition: the rows of the group first, then the others, each in their order;
// ITEM_MOVED stays set on every row.
void MoveItemsFirst(InvoiceFormRecord& invoice, ItemGroup group);

// The caption and the two questions of a delete operation on the scope.
struct DeleteQuestions {
    const char* caption;
    const char* first;
    const char* second;
};
const DeleteQuestions& DeleteQuestionsFor(ItemOperationScope scope);

// The result box of a search: "Bylo nalezeno %d položek.".
CString FoundCountText(int count);
