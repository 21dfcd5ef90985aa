// The document builder of the print kinds 4-17 and the quick print that joins every kind the
// station marked.
#include "invoiceprint/InvoiceLayouts.h"

#include "LayoutCommon.h"

namespace QuorvelUniDLL {

namespace {

using Layout = CString (*)(const InvoicePrintInput&, InvoicePrintState&);
using ReceiptLayout = CString (*)(const InvoicePrintInput&, InvoicePrintState&, CString, CString, CString,
                                  CString);

// An entry has either layout or receipt set, since the receipts take four more texts. The quick
// print has neither, because LayoutQuickPrint puts it together from other entries.
struct KindEntry {
    int kind;
    const char* title;
    Layout layout;         // nullptr for receipts and the quick print
    ReceiptLayout receipt; // receipts only
    int copyRow;           // the quick-print row of the copy count; -1 none
};

const KindEntry kKinds[] = {
    {4, "Faktura prezentační", &LayoutInvoicePresentation, nullptr, 2},
    {5, "Faktura s rámečky", &LayoutInvoiceFramed, nullptr, 0},
    {6, "Faktura úsporná", &LayoutInvoiceCompact, nullptr, 0},
    {7, "Dodací list prezentační", &LayoutDeliveryNotePresentation, nullptr, 5},
    {8, "Dodací list s rámečky", &LayoutDeliveryNoteFramed, nullptr, 1},
    {9, "Dodací list úsporný", &LayoutDeliveryNoteCompact, nullptr, 3},
    {10, "Stvrzenka o zaplacení úsporná", nullptr, &LayoutReceiptCompact, 6},
    {11, "Stvrzenka o zaplacení s rámečky", nullptr, &LayoutReceiptFramed, 2},
    {12, "Stvrzenka o zaplacení prezentační", nullptr, &LayoutReceiptPresentation, 8},
    {13, "Rychlostisk morvanika", nullptr, nullptr, -1},
    {14, "Valutová doložka", &LayoutCurrencyClause, nullptr, 9},
    {15, "Dodací list úsporný bez cen", &LayoutDeliveryNoteCompactNoPrices, nullptr, 10},
    {16, "Dodací list s rámečky bez cen", &LayoutDeliveryNoteFramedNoPrices, nullptr, 11},
    {17, "Dodací list prezentační bez cen", &LayoutDeliveryNotePresentationNoPrices, nullptr, 12},
};

// Returns nullptr for an unknown kind. LayoutQuickPrint uses the result untested, so each kind in
// kQuickPrintOrder needs an entry in kKinds.
const KindEntry* FindKind(int kind) {
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

// One copy of a kind other than the quick print.
CString BuildOne(const KindEntry& entry, const InvoicePrintInput& in, InvoicePrintState& state) {
    if (entry.receipt)
        return entry.receipt(in, state, in.receiptPaymentDateText, in.receiptAmountText,
                             in.receiptDocumentNumberText, GetReceiptTitle(in));
    return entry.layout ? entry.layout(in, state) : CString();
}

// A count of zero or less gives an empty text.
CString Repeat(const CString& copy, int count) {
    CString text;
    for (int i = 0; i < count; ++i)
        text += copy;
    return text;
}

// The quick-print rows in the order they are built, with their kinds.
struct QuickPrintRow {
    int row;
    int kind;
};
// This order, not the row number, decides the order in the joined document: row 9, the currency
// clause, follows the three invoices.
const QuickPrintRow kQuickPrintOrder[] = {{0, 6},   {1, 5},   {2, 4},   {9, 14}, {3, 9},  {4, 8}, {5, 7},
                                          {10, 15}, {11, 16}, {12, 17}, {6, 10}, {7, 11}, {8, 12}};

} // namespace

CString LayoutQuickPrint(const InvoicePrintInput& in, InvoicePrintState& state) {
    QuorvelDw* table = in.tables->gQuickPrintTable;
    CString result;
    for (const QuickPrintRow& row : kQuickPrintOrder) {
        // Column 3 holds the mark and column 2 the number of copies.
        if (ReadIntCell(table, row.row, 3) != 1)
            continue;
        // The state carries the row's own kind while its layout runs and goes back to the quick
        // print afterwards. The layout runs once however many copies are asked for; only its text
        // is repeated.
        state.printKind = row.kind;
        const CString copy = BuildOne(*FindKind(row.kind), in, state);
        state.printKind = FORM_QUICK_PRINT;
        result += Repeat(copy, ReadIntCell(table, row.row, 2));
    }
    return result;
}

InvoiceDocument BuildInvoiceDocumentText(int kind, const InvoicePrintInput& in, InvoicePrintState& state) {
    InvoiceDocument document;
    // Reset before any layout runs, so nothing is carried over from an earlier print with the same
    // state.
    state.paymentBookedFlag = 0;
    state.quickPrintActive = kind == FORM_QUICK_PRINT ? 1 : 0;
    if (const KindEntry* entry = FindKind(kind)) {
        document.title = entry->title;
        if (kind == FORM_QUICK_PRINT) {
            document.text = LayoutQuickPrint(in, state);
        } else {
            // A single print yields at least one copy: a count of 0 or 1 gives one, 3 gives three.
            // In the quick print a count of 0 adds nothing.
            const int copies = ReadIntCell(in.tables->gQuickPrintTable, entry->copyRow, 2);
            document.text = Repeat(BuildOne(*entry, in, state), copies < 2 ? 1 : copies);
        }
    }
    // Read after the build because the layouts fill in the number. For an unknown kind it is
    // whatever the state held before.
    document.documentNumberText = state.invoiceNumberText;
    return document;
}

} // namespace QuorvelUniDLL
