#pragma once
// The book of saved invoice forms: VZORYFAKTUR (one row per form, the global store ordered by
// CISLOFA) and VZORYFAKTURPOLOZKY (its item rows, CISLOVZORU the form's INDEXZAZNAMU). Saving and
// deleting a form each run in one transaction with bound values; the store changes in memory
// only after it committed. GUI thread.

#include <vector>

#include "app/InvoiceFormRecord.h"
#include "store/QuorvelDw.h"

// The cells of a form's row (VZORYFAKTUR 0-28): those of the invoice book's 0-28, the total
// rounded to three decimals.
struct SavedFormRecord {
    std::vector<QuorvelUniDLL::QuorvelFbValue> cells;
};
// The cells of an item row (VZORYFAKTURPOLOZKY 0-7) and its selected flag (VYBERZAZNAMU).
struct SavedFormItemRecord {
    std::vector<QuorvelUniDLL::QuorvelFbValue> cells;
    int selected = 0;
};

constexpr int SAVED_FORM_COLUMNS = 29;
constexpr int SAVED_FORM_NAME_COLUMN = 13;

SavedFormRecord MakeSavedFormRecord(const InvoiceFormRecord& invoice, int customerIndex, int recipientIndex);
// One row per item with a name or with ITEM_SELECTED, CISLOVZORU the form's key.
std::vector<SavedFormItemRecord> MakeSavedFormItems(const InvoiceFormRecord& invoice, int formKey);

// Saves the invoice as a new form: its key, or -1 after the failure's box with table and store
// unchanged. The store gets the new record (current) after the commit.
int SaveFormToBook(QuorvelUniDLL::QuorvelDw& forms, const InvoiceFormRecord& invoice, int customerIndex,
                   int recipientIndex);

// Deletes the form with the key and its item rows: true when committed (the record then leaves
// the store); false after the failure's box, nothing changed.
bool DeleteSavedForm(QuorvelUniDLL::QuorvelDw& forms, int key);

struct OpenedForm {
    bool opened = false;
    int customerIndex = -1;
    int recipientIndex = -1;
};
// Replaces the invoice's number, dates, texts 3-10, currency, series and all 351 items by those
// of the form with the key (item rows through a private store with the key bound; rows whose
// CISLORADKU lies outside 0-350 are skipped). Sums, roundings and the prices flag stay. Not
// opened, invoice unchanged, when the store lacks the key.
OpenedForm ReadSavedForm(QuorvelUniDLL::QuorvelDw& forms, int key, InvoiceFormRecord& invoice);
