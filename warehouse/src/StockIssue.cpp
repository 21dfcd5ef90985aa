/*
 * Books the issue of one stock card against an invoice and supplies the helpers around it: dates,
 * the invoice reference and the confirmation text. BookStockIssue works in one transaction: it
 * looks up the action key, settles the document number, inserts the SKLADVYDEJ row, records the
 * key and updates the SKLADI card. A return before the commit leaves the database as it was. The
 * outcome travels back in StockIssueBooking, while the number and code are written into the
 * caller's StockIssueRecord, which may therefore be changed even when nothing was booked.
 */
#include "warehouse/StockIssue.h"

#include <memory>
#include <string>

#include "store/ActionKey.h"
#include "warehouse/StockValuationEngine.h"

namespace QuorvelUniDLL {

namespace {

const char* const RULE_LINE =
    "______________________________________________________________________________________\n";

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

} // namespace

// Clears only the fields set here. Card, unit, currency, name, invoice reference and action key
// keep their values, so a reused record still carries those of the previous issue.
void ResetStockIssue(StockIssueRecord& issue) {
    issue.unitPrice = 0;
    issue.total = 0;
    issue.quantity = 0;
    issue.date = 20000101;
    issue.movementKind = STOCK_MOVEMENT_ISSUE;
    issue.warehouseIndex = 0;
    issue.customerIndex = 0;
    issue.note.Empty();
    issue.text.Empty();
}

// The last candidate that is set wins, so the VAT date beats the issue date, which beats the due
// date; today remains only when none of the three is above NO_DATE.
DateInt DefaultIssueDate(DateInt today, DateInt dueDate, DateInt issueDate, DateInt vatDate) {
    DateInt date = today;
    for (DateInt candidate : {dueDate, issueDate, vatDate})
        if (candidate > NO_DATE)
            date = candidate;
    return date;
}

// Accepts day.month.year and packs it as yyyymmdd: "5.3.2024" gives 20240305. On false, *date is
// left untouched.
bool ParseIssueDate(const CString& text, DateInt* date) {
    const std::string t = text.str();
    int day = 0, month = 0, year = 0;
    char tail = 0;
    // The extra %c catches anything after the year: "5.3.2024x" converts four fields instead of
    // three and is refused.
    if (std::sscanf(t.c_str(), "%d.%d.%d%c", &day, &month, &year, &tail) != 3)
        return false;
    // The month is checked before DaysInMonth is called, because that function indexes its table
    // with month - 1.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year))
        return false;
    *date = year * 10000 + month * 100 + day;
    return true;
}

CString StockIssueSummary(const StockIssueRecord& issue, const CString& customerName) {
    CString text;
    text.Format("VÝDEJ POLOŽKY ZE SKLADU%sDatum: %s%s", std::string(40, ' ').c_str(),
                static_cast<const char*>(FormatDateInt(issue.date)), std::string(26, ' ').c_str());
    CString part;
    part.Format("\nOdběratel: %s\n", static_cast<const char*>(customerName));
    text += part;
    text += RULE_LINE;
    text += "\n";
    part.Format(",   množství: %.3f %s,  jednotková cena: %.2f %s .\nCena celkem za položku: %.2f %s .\n",
                issue.quantity, static_cast<const char*>(issue.unit), issue.unitPrice,
                static_cast<const char*>(issue.currency), issue.total,
                static_cast<const char*>(issue.currency));
    text += issue.name;
    text += part;
    text += RULE_LINE;
    text += "\n\nZAÚČTOVAT TENTO VÝDEJ ZE SKLADU?\n";
    return text;
}

CString InvoiceIssueReference(const CString& seriesCode, int number) {
    CString text;
    text.Format("%s/%d", static_cast<const char*>(seriesCode), number);
    return text;
}

// Returns -1 both when the invoice has no issue yet and when the read fails. The lowest record key
// decides, as in BookStockIssue, so both see the same number.
int FindInvoiceIssueNumber(const StockDataSource& source, const CString& reference) {
    std::unique_ptr<QuorvelFbTransaction> t = source.Begin();
    std::vector<std::vector<QuorvelFbValue>> rows;
    if (t->Query("SELECT CISLODOKLADU FROM SKLADVYDEJ WHERE FAKTURA = ? ORDER BY INDEXZAZNAMU", {reference},
                 rows) < 1)
        return -1;
    return static_cast<int>(FbNumber(rows[0][0]));
}

bool HasIssueSeries(const StockDataSource& source) {
    std::unique_ptr<QuorvelFbTransaction> t = source.Begin();
    std::vector<std::vector<QuorvelFbValue>> rows;
    // A read that failed (its box shown) finds no missing series.
    return t->Query("SELECT INDEXZAZNAMU FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY = ?", {"NSV"}, rows) != 0;
}

StockIssueBooking BookStockIssue(const StockDataSource& source, const GlobalSettings& settings,
                                 QuorvelDw* cardStore, StockIssueRecord& issue,
                                 const std::function<bool(QuorvelFbTransaction&)>& ownNumber) {
    StockIssueBooking booking;
    std::unique_ptr<QuorvelDw> valuation(source.OpenParamSkladCen());
    std::unique_ptr<QuorvelDw> prices(source.OpenParamProdejCen());
    std::unique_ptr<QuorvelFbTransaction> t = source.Begin();
    std::vector<std::vector<QuorvelFbValue>> rows;
    // A key found earlier means this action was already booked: rowKey then names the existing row
    // and no second issue is written. Any other nonzero result ends the booking without
    // doneBefore.
    const int found = FindActionKey(*t, issue.actionKey, booking.rowKey);
    if (found != 0) {
        booking.doneBefore = found == 1;
        return booking;
    }
    // The caller's check runs inside this transaction, before a number is taken or a row is
    // written.
    if (ownNumber && !ownNumber(*t)) {
        booking.notOwnNumber = true;
        return booking;
    }

    // All issues of one invoice share one number; the first takes it from the series.
    if (t->Query("SELECT CISLODOKLADU FROM SKLADVYDEJ WHERE FAKTURA = ? ORDER BY INDEXZAZNAMU",
                 {issue.invoiceReference}, rows) < 0)
        return booking;
    // newNumber is 1 only for the first issue of the invoice. If an earlier row holds number 57,
    // this issue also gets 57 and newNumber 0.
    issue.newNumber = rows.empty() ? 1 : 0;
    if (!rows.empty()) {
        issue.documentNumber = static_cast<int>(FbNumber(rows[0][0]));
    } else {
        if (t->Query("SELECT INDEXZAZNAMU FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY = ? ORDER BY "
                     "NAZEVDOKLADU DESC",
                     {"NSV"}, rows) < 0)
            return booking;
        // Without an NSV series the issue is still booked, with document number 0.
        issue.documentNumber = 0;
        if (!rows.empty()) {
            const int number = TakeStockDocumentNumber(*t, static_cast<int>(FbNumber(rows[0][0])));
            // Leaving here without a commit also undoes whatever was done to the series in this
            // transaction.
            if (number < 0)
                return booking;
            issue.documentNumber = number;
        }
    }
    issue.documentCode = "NSV";

    std::vector<QuorvelFbValue> row;
    // The values follow the column order exactly, and the key comes from the sequence. The unit
    // price goes to CENAZAMJNAKUP, while CENAZAMJPRODEJ gets 0.
    if (t->ExecuteReturning("INSERT INTO SKLADVYDEJ (DATUMPOHYBU, INDEXSKLADU, INDEXPOLOZKY, KODDOKLADU, "
                            "CISLODOKLADU, FAKTURA, "
                            "INDEXADRESY, MNOZSTVIMJ, MJ, CENAZAMJNAKUP, CENACELKEM, TEXT, DRUHPOHYBU, "
                            "POZNAMKA, CENAZAMJPRODEJ, "
                            "INDEXZAZNAMU) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NEXT VALUE "
                            "FOR SI_SKLADVYDEJ) "
                            "RETURNING INDEXZAZNAMU",
                            {issue.date, issue.warehouseIndex, issue.cardIndex, issue.documentCode,
                             issue.documentNumber, issue.invoiceReference, issue.customerIndex,
                             issue.quantity, issue.unit, issue.unitPrice, issue.total, issue.text,
                             issue.movementKind, issue.note, 0.0},
                            row) != 1)
        return booking;
    booking.rowKey = static_cast<int>(FbNumber(row[0]));
    // The key is stored in the same transaction as the row, so neither can be committed without
    // the other.
    if (!WriteActionKey(*t, issue.actionKey, "SKLADVYDEJ", booking.rowKey))
        return booking;

    if (t->Query("SELECT INDEXZAZNAMU FROM SKLADI WHERE INDEXZAZNAMU = ?", {issue.cardIndex}, rows) < 0)
        return booking;
    // An issue whose card no longer exists is still committed; cardMissing tells the caller that
    // no stock totals were changed.
    if (rows.empty()) {
        booking.cardMissing = true;
        booking.written = t->Commit();
        return booking;
    }
    // The order matters, since each statement reads what the previous one stored. With 10 bought,
    // 3 sold and 2 issued now, sold becomes 5 and the balance 5; at a unit valuation of 40 the
    // stock value becomes 200.
    const char* const updates[] = {
        "UPDATE SKLADI SET PRODANOMJ = PRODANOMJ + ?, PRODANOKC = PRODANOKC + ? WHERE INDEXZAZNAMU = ?",
        "UPDATE SKLADI SET ZUSTATEKNASKLADEMJ = NAKOUPENOMJ - PRODANOMJ WHERE INDEXZAZNAMU = ?",
        "UPDATE SKLADI SET ZUSTATEKNASKLADECENA = ZUSTATEKNASKLADEMJ * JEDNOTKOVEOCENENI WHERE INDEXZAZNAMU "
        "= ?",
    };
    if (t->Execute(updates[0], {issue.quantity, issue.total, issue.cardIndex}) < 0 ||
        t->Execute(updates[1], {issue.cardIndex}) < 0 || t->Execute(updates[2], {issue.cardIndex}) < 0)
        return booking;
    InvoiceStockContext context;
    context.cardStore = cardStore;
    context.source = &source;
    context.settings = &settings;
    booking.written = context.CommitWithCardUpdate(*t, valuation.get(), prices.get(), issue.cardIndex);
    return booking;
}

} // namespace QuorvelUniDLL
