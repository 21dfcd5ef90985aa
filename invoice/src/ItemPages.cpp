/*
 * Holds the rules behind paging through invoice items, discount rows and advances settled on an
 * invoice. Paging and discounts are plain calculations on the values passed in. An advance is tied
 * to a row by settledAdvance, where 0 means no link, and the row counts as settling it only while
 * it is selected. The functions that take the advances table also remove records from it, so that
 * it follows the register and the booked rows.
 */
#include "invoice/ItemPages.h"

#include <vector>

#include "store/QuorvelDw.h"
#include "store/QuorvelFbTransaction.h"

namespace {

constexpr int PAGE_ROWS = 20;

} // namespace

// Rows count from 1 and pageEnd is the row after the page. A page starting at 51 has pageEnd 71,
// so the next one starts at 71 and the previous one at 31, as far as the limits allow. The result
// 0 means there is no such page, and PagingRefusal has the text for it.
int PagingFirstRow(PagingStep step, int pageEnd) {
    switch (step) {
    case PAGE_PREVIOUS:
        return pageEnd - PAGE_ROWS > ITEM_PAGES_FIRST_ROW ? pageEnd - 2 * PAGE_ROWS : 0;
    case PAGE_NEXT:
        return pageEnd <= INVOICE_ITEM_COUNT - 40 - 10 ? pageEnd : 0;
    case PAGE_FIRST:
        return pageEnd != ITEM_PAGES_FIRST_ROW + PAGE_ROWS ? ITEM_PAGES_FIRST_ROW : 0;
    case PAGE_LAST:
        return pageEnd != ITEM_PAGES_LAST_PAGE_ROW + PAGE_ROWS ? ITEM_PAGES_LAST_PAGE_ROW : 0;
    }
    return 0;
}

const char* PagingRefusal(PagingStep step) {
    return step == PAGE_PREVIOUS || step == PAGE_FIRST ? "Toto je první stránka položek"
                                                       : "Toto je poslední stránka položek";
}

// Letters are case-sensitive: 'P' is the basic rate but 'p' the reduced one. The zero-rate and
// outside-VAT sums have no separate gross figure, and an unknown letter gives 0.
double DiscountBase(const InvoiceFormRecord& invoice, char letter) {
    const bool gross = invoice.pricesIncludeVat == 1;
    switch (letter) {
    case 'Z':
    case 'P':
        return gross ? invoice.grossBasic : invoice.baseBasic;
    case 'S':
    case 'p':
        return gross ? invoice.grossReduced : invoice.baseReduced;
    case 'D':
        return gross ? invoice.grossSecondReduced : invoice.baseSecondReduced;
    case '0':
        return invoice.baseZero;
    case 'N':
        return invoice.outsideVat;
    default:
        return 0;
    }
}

// A non-zero percentage takes precedence over the fixed amount: 10 percent of a base of 1250 gives
// 125. The fixed amount is returned unrounded.
double DiscountAmount(const InvoiceFormRecord& invoice, char letter, double percent, double fixed) {
    if (percent != 0)
        return RoundAmount(DiscountBase(invoice, letter) / 100 * percent, ROUND_2_DECIMALS);
    return fixed;
}

CString AdvanceRowText(DateInt issueDate, DateInt paymentDate, const CString& document) {
    CString text = "Záloha ze dne " + FormatDateInt(issueDate) + ", dle faktury " + document;
    // A payment date that formats as "-1" or as nothing counts as not paid, and the text ends
    // after the document.
    const CString paid = FormatDateInt(paymentDate);
    if (paid != "-1" && !paid.IsEmpty())
        text += ", uhrazená " + paid;
    return text;
}

CString NationalCurrency(QuorvelUniDLL::QuorvelDw* invoiceParameters) {
    if (!invoiceParameters || invoiceParameters->recordCount < 1)
        return CString();
    const std::vector<CString>& cells = invoiceParameters->GetRecordTexts(0);
    return cells.size() > 1 ? cells[1] : CString();
}

CString CurrencyOrNational(const CString& currency, const CString& national) {
    CString code = currency;
    code.Trim();
    if (code.IsEmpty()) {
        code = national;
        code.Trim();
    }
    return code;
}

CString AdvanceCurrencyRefusal(const CString& advanceCurrency, const CString& invoiceCurrency) {
    if (advanceCurrency.CompareNoCase(invoiceCurrency) == 0)
        return CString();
    return "Záloha je v měně " + advanceCurrency + ", faktura v měně " + invoiceCurrency +
           ".\nZálohu nelze odečíst ve faktuře jiné měny, zůstává v evidenci záloh.";
}

// The VAT code and the flags are not looked at, so a row holding nothing but a VAT code still
// counts as empty.
bool ItemIsEmpty(const InvoiceItemRecord& item) {
    return item.name.text.IsEmpty() && item.unit.text.IsEmpty() && item.unitPrice == 0 &&
           item.quantity == 0 && item.total == 0;
}

// An empty picked row wins even when it lies off the page; otherwise the first empty row of the
// page is taken. Indexes count from 0, and -1 means that no row is free.
int AdvanceTargetRow(const InvoiceFormRecord& invoice, int pickedIndex, int pageFirst, int pageRows) {
    if (pickedIndex >= 0 && pickedIndex < INVOICE_ITEM_COUNT && ItemIsEmpty(invoice.items[pickedIndex]))
        return pickedIndex;
    for (int i = pageFirst; i < pageFirst + pageRows && i < INVOICE_ITEM_COUNT; ++i)
        if (ItemIsEmpty(invoice.items[i]))
            return i;
    return -1;
}

// Returns 1 when the register holds the advance, 0 when it does not, and -1 when the query failed.
// Only a certain absence removes the record from the table; a failed query leaves it alone.
int AdvanceInRegister(QuorvelUniDLL::QuorvelDw& advances, int index) {
    using namespace QuorvelUniDLL;
    std::vector<std::vector<QuorvelFbValue>> rows;
    {
        QuorvelFbTransaction transaction(advances);
        const int found = transaction.Query("SELECT 1 FROM EVIDENCEZALOH WHERE INDEXZAZNAMU = ?",
                                            {QuorvelFbValue(index)}, rows);
        if (found < 0)
            return -1;
    }
    // The transaction object has gone out of scope by now, so it is finished before RemoveRecord
    // touches the same table.
    if (!rows.empty())
        return 1;
    advances.RemoveRecord(index);
    return 0;
}

// A deselected row does not settle its advance, even while it still holds the link.
bool FormSettlesAdvance(const InvoiceFormRecord& invoice, int index) {
    for (const InvoiceItemRecord& item : invoice.items)
        if (item.settledAdvance == index && (item.flags & ITEM_SELECTED))
            return true;
    return false;
}

// Removes the links that FormSettlesAdvance ignores, so selecting such a row again later does not
// settle the advance anew.
void ForgetUnselectedAdvanceRows(InvoiceFormRecord& invoice, int index) {
    for (InvoiceItemRecord& item : invoice.items)
        if (item.settledAdvance == index && !(item.flags & ITEM_SELECTED))
            item.settledAdvance = 0;
}

void DropBookedAdvances(const InvoiceFormRecord& invoice, QuorvelUniDLL::QuorvelDw* advances) {
    if (!advances)
        return;
    for (const InvoiceItemRecord& item : invoice.items)
        if (item.settledAdvance > 0 && (item.flags & ITEM_SELECTED))
            advances->RemoveRecord(item.settledAdvance);
}
