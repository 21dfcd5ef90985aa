// The saved invoice forms: their rows, and saving, deleting and opening one.
#include "invoice/SavedForms.h"

#include <cstdlib>

#include "invoice/InvoiceBook.h"
#include "store/DateInt.h"
#include "store/QuorvelFbTransaction.h"

using QuorvelUniDLL::QuorvelDw;
using QuorvelUniDLL::QuorvelDwRecord;
using QuorvelUniDLL::QuorvelFbTransaction;
using QuorvelUniDLL::QuorvelFbValue;

namespace {

// The order is shared three ways: InsertStatement names the columns in it, MakeSavedFormItems
// fills its cells in it, and ReadSavedForm reads cells 0-6 back by position. A changed order must
// be changed in all three.
const char* const kItemColumnNames[8] = {"CISLORADKU", "NAZEVPOLOZKY", "CENAZAMJ",     "MNOZSTVI",
                                         "JEDNOTKA",   "CENAPOLOZKY",  "SAZBAPOLOZKY", "CISLOVZORU"};

// "INSERT INTO t (names, VYBERZAZNAMU, INDEXZAZNAMU) VALUES (?, ...)".
CString InsertStatement(const char* table, const char* const* names, int count) {
    // Each name and marker brings its own trailing ", ", so the two fixed columns can follow
    // directly. Two names give "a, b, " and "?, ?, ", hence four markers in all; the caller's
    // values must end with the selection flag and then the key.
    CString columns, markers, statement;
    for (int i = 0; i < count; ++i) {
        columns += CString(names[i]) + ", ";
        markers += "?, ";
    }
    statement.Format("INSERT INTO %s (%sVYBERZAZNAMU, INDEXZAZNAMU) VALUES (%s?, ?)", table,
                     columns.GetString(), markers.GetString());
    return statement;
}

// The cell as a number by its column's type.
double CellNumber(const QuorvelDw& store, const QuorvelDwRecord& record, int column) {
    // A record shorter than the column asked for reads as 0 instead of reaching past its cells.
    if (column >= static_cast<int>(record.cells.size()))
        return 0;
    const QuorvelUniDLL::COleVariant& cell = record.cells[column];
    switch (store.GetColumnType(column)) {
    case QuorvelUniDLL::DW_INT:
        return cell.lVal;
    case QuorvelUniDLL::DW_LONG_INT:
        return static_cast<double>(cell.llVal);
    case QuorvelUniDLL::DW_SHORT_INT:
        return cell.iVal;
    case QuorvelUniDLL::DW_FLOAT:
        return cell.fltVal;
    case QuorvelUniDLL::DW_DOUBLE:
        return cell.dblVal;
    case QuorvelUniDLL::DW_INTCSTRING:
        // atof takes the leading number of the text, so a text without one gives 0.
        return std::atof(cell.strVal.GetString());
    default:
        return 0;
    }
}

int CellInt(const QuorvelDw& store, const QuorvelDwRecord& record, int column) {
    // The cast drops the fraction: 2.9 becomes 2.
    return static_cast<int>(CellNumber(store, record, column));
}

CString CellText(const QuorvelDw& store, const QuorvelDwRecord& record, int column) {
    return column < static_cast<int>(record.cells.size()) ? store.CellToText(column, record.cells[column])
                                                          : CString();
}

// The key of a new row of the table's sequence in the transaction; -1 when it failed.
int NextKey(QuorvelFbTransaction& tr, const char* sequence) {
    std::vector<std::vector<QuorvelFbValue>> rows;
    CString query;
    query.Format("SELECT NEXT VALUE FOR %s FROM RDB$DATABASE", sequence);
    // Exactly one row with a cell counts as success. Firebird sequences are not rolled back, so a
    // save that fails after this point leaves a gap in the keys.
    if (tr.Query(query, {}, rows) != 1 || rows[0].empty())
        return -1;
    return static_cast<int>(rows[0][0].number);
}

} // namespace

SavedFormRecord MakeSavedFormRecord(const InvoiceFormRecord& invoice, int customerIndex, int recipientIndex) {
    InvoiceBookRecord book = MakeInvoiceBookRecord(invoice, customerIndex, recipientIndex);
    // Brings the book's row to the number of form columns, so that the cells match the markers of
    // the INSERT in SaveFormToBook.
    book.cells.resize(SAVED_FORM_COLUMNS);
    // Must follow the resize: the total replaces whatever the book's row holds in this cell,
    // rounded to three decimals.
    book.cells[22] = RoundAmount(invoice.total, ROUND_3_DECIMALS);
    return SavedFormRecord{std::move(book.cells)};
}

// Cell 0 keeps the item's place in the invoice, not its order among the saved rows: items in
// places 0 and 3 are stored as 0 and 3, and ReadSavedForm puts them back there.
std::vector<SavedFormItemRecord> MakeSavedFormItems(const InvoiceFormRecord& invoice, int formKey) {
    std::vector<SavedFormItemRecord> rows;
    for (int i = 0; i < INVOICE_ITEM_COUNT; ++i) {
        const InvoiceItemRecord& item = invoice.items[i];
        const int selected = item.flags & ITEM_SELECTED ? 1 : 0;
        // A row is dropped only when it has no name and is not selected; a selected row without a
        // name is still saved.
        if (item.name.text.IsEmpty() && !selected)
            continue;
        // A VAT code of 0 is stored as an empty text, since a one-character string of it would
        // hold a null character. ReadSavedForm turns the empty text back into 0.
        rows.push_back(
            SavedFormItemRecord{{i, item.name.text, item.unitPrice, item.quantity, item.unit.text, item.total,
                                 item.vatCode ? CString(item.vatCode, 1) : CString(), formKey},
                                selected});
    }
    return rows;
}

// The form and its items are written in one transaction, the form first because its key goes into
// each item row. Returns that key, or -1 when no key could be drawn or the commit fails.
int SaveFormToBook(QuorvelDw& forms, const InvoiceFormRecord& invoice, int customerIndex,
                   int recipientIndex) {
    QuorvelFbTransaction tr(forms);
    const int key = NextKey(tr, "SI_VZORYFAKTUR");
    const char* const* formNames = INVOICE_BOOK_COLUMN_NAMES; // the form's columns are the book's 0-28
    std::vector<QuorvelFbValue> values = MakeSavedFormRecord(invoice, customerIndex, recipientIndex).cells;
    // The values of the two columns InsertStatement puts last: VYBERZAZNAMU as 0, then
    // INDEXZAZNAMU.
    values.push_back(0);
    values.push_back(key);
    if (key >= 0 && tr.Execute(InsertStatement("VZORYFAKTUR", formNames, SAVED_FORM_COLUMNS), values) >= 0) {
        const CString itemInsert = InsertStatement("VZORYFAKTURPOLOZKY", kItemColumnNames, 8);
        for (SavedFormItemRecord& item : MakeSavedFormItems(invoice, key)) {
            const int itemKey = NextKey(tr, "SI_VZORYFAKTURPOLOZKY");
            // The eight cells grow to ten here, matching the eight named columns and the two fixed
            // ones of the statement.
            item.cells.push_back(item.selected);
            item.cells.push_back(itemKey);
            if (itemKey < 0 || tr.Execute(itemInsert, item.cells) < 0)
                break;
        }
    }
    if (key < 0 || !tr.Commit())
        return -1;
    // Only after the commit, so the store does not show a form that the database did not keep.
    PutWrittenRow(forms, values);
    return key;
}

// Items go before the form they refer to, both in one transaction. The record leaves the store
// only once the commit succeeded, so a failure leaves the list as it was.
bool DeleteSavedForm(QuorvelDw& forms, int key) {
    QuorvelFbTransaction tr(forms);
    tr.Execute("DELETE FROM VZORYFAKTURPOLOZKY WHERE CISLOVZORU = ?", {key});
    tr.Execute("DELETE FROM VZORYFAKTUR WHERE INDEXZAZNAMU = ?", {key});
    if (!tr.Commit())
        return false;
    forms.RemoveRecord(key);
    return true;
}

// Overwrites the invoice in place. When the key is not in the view or the store has no SQL
// connection, it returns before touching the invoice, with the opened flag not set.
OpenedForm ReadSavedForm(QuorvelDw& forms, int key, InvoiceFormRecord& invoice) {
    OpenedForm opened;
    const int position = forms.FindPosition(key);
    if (position < 0 || !forms.fbSql)
        return opened;
    const QuorvelDwRecord form = *forms.viewOrder[position];
    const QuorvelDw::FbSql& sql = *forms.fbSql;
    // The items are read from the database with the connection settings of the forms store. SELECT
    // * means that the cell numbers used below follow the table's own column order.
    QuorvelDw items("VzoryFakturPolozky",
                    "SELECT * FROM VZORYFAKTURPOLOZKY WHERE CISLOVZORU = ? ORDER BY CISLORADKU", {key},
                    sql.GetUser(), sql.GetPassword(), sql.GetServer(), sql.GetDatabaseFile(), sql.kind, true);
    // Every row is cleared first, because the form holds only its used rows and the others would
    // keep items of the previous invoice. Flags other than the three named here stay as they are.
    for (InvoiceItemRecord& item : invoice.items) {
        item.name = StoredText();
        item.unit = StoredText();
        item.unitPrice = item.quantity = item.total = 0;
        item.vatCode = 'Z';
        item.flags &= ~(ITEM_SELECTED | ITEM_FOUND | ITEM_MOVED);
        item.settledAdvance = 0; // a saved form settles no advance of the register
    }
    invoice.number = CellInt(forms, form, 0);
    invoice.numberShown = false;
    ForgetNumberUse(invoice);
    invoice.issueDate = CellInt(forms, form, 1);
    invoice.vatDate = CellInt(forms, form, 2);
    invoice.dueDate = CellInt(forms, form, 3);
    // The customer and recipient go back to the caller in the result and are not written to the
    // invoice here.
    opened.customerIndex = CellInt(forms, form, 4);
    opened.recipientIndex = CellInt(forms, form, 5);
    StoredText* texts[] = {&invoice.orderNumber, &invoice.constantSymbol, &invoice.headerText1,
                           &invoice.headerText2, &invoice.text8,          &invoice.text9,
                           &invoice.formName};
    // Cells 6-13 are texts 3-10: order number, payment method, constant symbol, the four texts and
    // the form's name.
    invoice.paymentMethod = MakeStoredText(CellText(forms, form, 7));
    *texts[0] = MakeStoredText(CellText(forms, form, 6));
    // The payment method in cell 7 is left out of the array, which shifts the rest by one:
    // texts[1] comes from cell 8 and texts[6], the form's name, from cell 13.
    for (int i = 1; i < 7; ++i)
        *texts[i] = MakeStoredText(CellText(forms, form, 7 + i));
    invoice.currency = MakeStoredText(CellText(forms, form, 26));
    invoice.seriesCode = MakeStoredText(CellText(forms, form, 28));
    for (int p = 0; p < items.recordCount; ++p) {
        const QuorvelDwRecord& row = *items.viewOrder[p];
        // The stored number, not the position p, chooses the row of the invoice. If two rows carry
        // the same number, the later one overwrites the texts and amounts.
        const int number = CellInt(items, row, 0);
        if (number < 0 || number >= INVOICE_ITEM_COUNT)
            continue; // no place in the form
        InvoiceItemRecord& item = invoice.items[number];
        item.name = MakeStoredText(CellText(items, row, 1));
        item.unitPrice = CellNumber(items, row, 2);
        item.quantity = CellNumber(items, row, 3);
        item.unit = MakeStoredText(CellText(items, row, 4));
        item.total = CellNumber(items, row, 5);
        const CString vat = CellText(items, row, 6);
        item.vatCode = vat.IsEmpty() ? 0 : vat[0];
        // The selection travels in the record's flags, not in a cell. The bit was cleared above,
        // so it needs setting only.
        if (row.flags & QuorvelUniDLL::DW_REC_SELECTED)
            item.flags |= ITEM_SELECTED;
    }
    opened.opened = true;
    return opened;
}
