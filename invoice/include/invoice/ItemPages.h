#pragma once
// The rules of the item pages window that need no window: paging over rows 11-310, the amount of
// a discount row, the text and row of a settled advance, and the advances register's part in
// settling (an advance leaves the register when the invoice settling it is booked).

#include "app/InvoiceFormRecord.h"
#include "invoice/ItemOperations.h"
#include "plat/cstring.h"

namespace QuorvelUniDLL {
class QuorvelDw;
}

// The three uses of the item pages window.
enum ItemPagesMode {
    ITEM_PAGES_ITEMS = 1,     // rows 11-310 in 15 pages of 20
    ITEM_PAGES_DISCOUNTS = 2, // rows 331-350
    ITEM_PAGES_ADVANCES = 3,  // rows 311-330
};

constexpr int ITEM_PAGES_FIRST_ROW = 11;
constexpr int ITEM_PAGES_LAST_PAGE_ROW = 291;
constexpr int ADVANCE_FIRST_ROW = 311;
constexpr int DISCOUNT_FIRST_ROW = 331;

enum PagingStep { PAGE_PREVIOUS, PAGE_NEXT, PAGE_FIRST, PAGE_LAST };

// The first row of the page after the step from the page that ends before pageEnd (its first
// row + 20); 0 when the step is refused.
int PagingFirstRow(PagingStep step, int pageEnd);
// The message of a refused step.
const char* PagingRefusal(PagingStep step);

// The recapitulation sum a percentage discount with the VAT letter is taken from: the base of
// the letter's rate (the gross sum when the invoice's prices include VAT); D, P and p count in
// the second reduced, basic and reduced rate they are recapitulated in; 0 for other letters.
double DiscountBase(const InvoiceFormRecord& invoice, char letter);
// The discount as a positive amount: per cent of the base rounded to 2 decimals when per cent is
// not 0, else the fixed amount.
double DiscountAmount(const InvoiceFormRecord& invoice, char letter, double percent, double fixed);

// "Záloha ze dne <issue>, dle faktury <document>[, uhrazená <paid>]"; the paid part only when the
// payment date is a date.
CString AdvanceRowText(DateInt issueDate, DateInt paymentDate, const CString& document);

// The cell of an advance's currency in the register's store (EVIDENCEZALOH.MENAZALOHY).
constexpr int ADVANCE_CURRENCY_CELL = 6;

// The national currency: cell 1 of record 0 of the invoice parameters (PARAMFAKTURA); "" without
// them.
CString NationalCurrency(QuorvelUniDLL::QuorvelDw* invoiceParameters);
// The currency an amount is in: the code trimmed, the national currency when it is empty.
CString CurrencyOrNational(const CString& currency, const CString& national);
// The box that refuses an advance in one currency for an invoice in another, naming both; empty
// when the two are one currency (letter case aside).
CString AdvanceCurrencyRefusal(const CString& advanceCurrency, const CString& invoiceCurrency);

// True for a row with no name, no amounts and no unit.
bool ItemIsEmpty(const InvoiceItemRecord& item);
// The row an advance settles into: the picked row when it is empty, else the first empty row of
// the page (pageFirst .. pageFirst + pageRows - 1), else -1.
int AdvanceTargetRow(const InvoiceFormRecord& invoice, int pickedIndex, int pageFirst, int pageRows);

// Whether the advance with the key is still in EVIDENCEZALOH: 1 it is; 0 it is gone (settled
// by a booking elsewhere), and its record is taken out of the store; -1 the look-up failed
// (shown).
int AdvanceInRegister(QuorvelUniDLL::QuorvelDw& advances, int index);
// True when a ticked row of the invoice settles the advance with the key (an unticked row is not
// booked, so its advance goes back to the register with the next booking).
bool FormSettlesAdvance(const InvoiceFormRecord& invoice, int index);
// The unticked rows that name the advance with the key name none any more: the advance moves into
// another row, and ticking the old row again deducts nothing twice.
void ForgetUnselectedAdvanceRows(InvoiceFormRecord& invoice, int index);
// After the invoice was booked: the advances its ticked rows settle left EVIDENCEZALOH with the
// booking (or were settled by it already), so their records leave the register's store. The rows
// keep naming them: a booking over the invoice knows by those keys which advances it still settles.
void DropBookedAdvances(const InvoiceFormRecord& invoice, QuorvelUniDLL::QuorvelDw* advances);
