/*
 * Searches the invoice's item rows and applies bulk changes to them: selecting, inverting,
 * emptying, zeroing and regrouping. The flag bits of each row carry the state between calls: a
 * search sets or clears the found mark, and later operations pick their rows by that mark, by the
 * selection or by the visible page. ItemInScope is the one test of whether a row takes part, and
 * the bulk changes go through it. Only the records in memory change here; showing and saving them
 * is left to the caller.
 */
#include "invoice/ItemOperations.h"

#include <cstring>
#include <memory>

namespace {

// The range is half open and counts rows from 0: first 50 with count 20 covers rows 50 to 69.
bool OnPage(int index, const ItemPage& page) {
    return index >= page.first && index < page.first + page.count;
}

void ClearFound(InvoiceFormRecord& invoice) {
    for (InvoiceItemRecord& item : invoice.items)
        item.flags &= ~ITEM_FOUND;
}

bool InGroup(const InvoiceItemRecord& item, ItemGroup group) {
    switch (group) {
    case GROUP_FOUND:
        return (item.flags & ITEM_FOUND) != 0;
    case GROUP_SELECTED:
        return (item.flags & ITEM_SELECTED) != 0;
    case GROUP_UNSELECTED:
        return (item.flags & ITEM_SELECTED) == 0;
    }
    return false;
}

// Tests each row just before changing it. This works because ItemInScope looks at that row's own
// flags and index, so a change to one row cannot move another in or out of scope.
template <class Change>
void ForScope(InvoiceFormRecord& invoice, ItemOperationScope scope, const ItemPage& page, Change change) {
    for (int i = 0; i < INVOICE_ITEM_COUNT; ++i)
        if (ItemInScope(invoice, i, scope, page))
            change(invoice.items[i]);
}

} // namespace

// Turns the pages window's first row, counted from 1, into an index from 0: row 51 gives first 50.
// Zero or less means that the rows of the main form are the page.
ItemPage CurrentItemPage(int pagesFirstRow) {
    if (pagesFirstRow > 0)
        return ItemPage{pagesFirstRow - 1, ITEM_PAGE_ROWS};
    return ItemPage{0, FORM_ITEM_ROWS};
}

// The comparison is case-sensitive. Empty text is ruled out first, since strstr finds an empty
// string in every name and would mark all rows.
bool ItemMatches(const InvoiceItemRecord& item, const CString& text) {
    return !text.IsEmpty() && std::strstr(item.name.text.GetString(), text.GetString()) != nullptr;
}

// Returns how many rows match and leaves exactly those marked as found. Empty text matches
// nothing, so it finds 0 and removes the marks from the rows it looks at.
int SearchItems(InvoiceFormRecord& invoice, const CString& text, ItemSearchScope scope,
                const ItemPage& page) {
    int found = 0;
    auto mark = [&](InvoiceItemRecord& item) {
        if (ItemMatches(item, text)) {
            item.flags |= ITEM_FOUND;
            ++found;
        } else {
            item.flags &= ~ITEM_FOUND;
        }
    };
    // Narrowing an earlier result has to branch off before ClearFound, which would wipe the marks
    // it starts from. With rows 3, 7 and 9 marked and only 7 matching, 3 and 9 lose their marks
    // and the result is 1.
    if (scope == SEARCH_IN_FOUND) {
        for (InvoiceItemRecord& item : invoice.items)
            if (item.flags & ITEM_FOUND)
                mark(item);
        return found;
    }
    ClearFound(invoice);
    for (int i = 0; i < INVOICE_ITEM_COUNT; ++i) {
        InvoiceItemRecord& item = invoice.items[i];
        const bool selected = (item.flags & ITEM_SELECTED) != 0;
        bool looked = true;
        switch (scope) {
        case SEARCH_FORM_PAGE:
        case SEARCH_PAGES_PAGE:
            looked = OnPage(i, page);
            break;
        case SEARCH_IN_UNSELECTED:
            looked = !selected;
            break;
        case SEARCH_IN_SELECTED:
            looked = selected;
            break;
        // Other scopes keep looked at true and so search the whole invoice.
        default:
            break;
        }
        if (looked)
            mark(item);
    }
    return found;
}

// The index must lie within 0 and INVOICE_ITEM_COUNT - 1; it is not checked here.
bool ItemInScope(const InvoiceFormRecord& invoice, int index, ItemOperationScope scope,
                 const ItemPage& page) {
    const int32_t flags = invoice.items[index].flags;
    switch (scope) {
    case SCOPE_SELECTED:
        return (flags & ITEM_SELECTED) != 0;
    case SCOPE_UNSELECTED:
        return (flags & ITEM_SELECTED) == 0;
    case SCOPE_FOUND:
        return (flags & ITEM_FOUND) != 0;
    case SCOPE_PAGE:
        return OnPage(index, page);
    case SCOPE_ALL:
        return true;
    }
    return false;
}

void SelectItems(InvoiceFormRecord& invoice, ItemOperationScope scope, const ItemPage& page) {
    ForScope(invoice, scope, page, [](InvoiceItemRecord& item) { item.flags |= ITEM_SELECTED; });
}

void DeselectItems(InvoiceFormRecord& invoice, ItemOperationScope scope, const ItemPage& page) {
    ForScope(invoice, scope, page, [](InvoiceItemRecord& item) { item.flags &= ~ITEM_SELECTED; });
}

// Rows without a name keep their selection as it is, unlike in SelectItems, which also selects
// unnamed rows.
void InvertItems(InvoiceFormRecord& invoice, ItemOperationScope scope, const ItemPage& page) {
    ForScope(invoice, scope, page, [](InvoiceItemRecord& item) {
        if (!item.name.text.IsEmpty())
            item.flags ^= ITEM_SELECTED;
    });
}

// Replaces the whole record, so flags and amounts go back to their defaults along with the texts.
// The VAT code is set last because the assignment would overwrite it.
void EmptyItem(InvoiceItemRecord& item, char vatCode) {
    item = InvoiceItemRecord();
    item.name = MakeStoredText("");
    item.unit = MakeStoredText("");
    item.vatCode = vatCode;
}

void DeleteItems(InvoiceFormRecord& invoice, ItemOperationScope scope, const ItemPage& page, char vatCode) {
    // The scope is decided for every row before any row changes (deleting a found row clears
    // its mark, deleting a selected one its selection).
    bool inScope[INVOICE_ITEM_COUNT];
    for (int i = 0; i < INVOICE_ITEM_COUNT; ++i)
        inScope[i] = ItemInScope(invoice, i, scope, page);
    for (int i = 0; i < INVOICE_ITEM_COUNT; ++i)
        if (inScope[i])
            EmptyItem(invoice.items[i], vatCode);
}

// The total is zeroed together with the price, as nothing here recomputes it; the quantity stays.
void ZeroItemPrices(InvoiceFormRecord& invoice, ItemOperationScope scope, const ItemPage& page) {
    ForScope(invoice, scope, page, [](InvoiceItemRecord& item) {
        item.unitPrice = 0;
        item.total = 0;
    });
}

void ZeroItemQuantities(InvoiceFormRecord& invoice, ItemOperationScope scope, const ItemPage& page) {
    ForScope(invoice, scope, page, [](InvoiceItemRecord& item) {
        item.quantity = 0;
        item.total = 0;
    });
}

// Puts the group's rows first and the others after them, each part in its former order: with rows
// A, B, C, D and only B and D in the group, the result is B, D, A, C.
void MoveItemsFirst(InvoiceFormRecord& invoice, ItemGroup group) {
    for (InvoiceItemRecord& item : invoice.items)
        item.flags &= ~ITEM_MOVED;
    // Rows are read from a copy, because writing from the top overwrites rows that the second pass
    // still needs.
    const auto copy = std::make_unique<std::array<InvoiceItemRecord, INVOICE_ITEM_COUNT>>(invoice.items);
    int next = 0;
    for (bool inGroup : {true, false})
        for (const InvoiceItemRecord& item : *copy)
            if (InGroup(item, group) == inGroup) {
                invoice.items[next] = item;
                invoice.items[next].flags |= ITEM_MOVED;
                ++next;
            }
}

// The scope's value is the index into the table, so the entries must keep the order selected,
// unselected, found, page, all. The table is static, which keeps the returned reference valid.
const DeleteQuestions& DeleteQuestionsFor(ItemOperationScope scope) {
    static const DeleteQuestions questions[] = {
        {"Morvanika - vymazání vybraných položek faktury", " Smazat vybrané položky faktury ? ",
         " POZOR ! Opravdu smazat vybrané položky faktury ? "},
        {"Morvanika - vymazání nevybraných položek faktury", " Smazat nevybrané položky faktury ? ",
         " POZOR ! Opravdu smazat nevybrané položky faktury ? "},
        {"Morvanika - vymazání nalezených položek faktury", " Smazat nalezené položky faktury ? ",
         " POZOR ! Opravdu smazat nalezené položky faktury ? "},
        {"Morvanika - vymazání jedné stránky položek faktury",
         " Smazat položky na této stránce formuláře faktury ? ",
         " POZOR ! Opravdu smazat položky na této stránce formuláře faktury ? "},
        {"Morvanika - vymazání všech položek faktury", " Smazat všechny položky faktury ? ",
         " POZOR ! Opravdu smazat všechny položky faktury ? "},
    };
    return questions[scope];
}

CString FoundCountText(int count) {
    CString text;
    text.Format("Bylo nalezeno %d položek.", count);
    return text;
}
