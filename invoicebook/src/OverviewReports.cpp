/*
 * Maps a menu code to a report kind, finds the title, SELECT and text for that kind, and keeps the
 * report periods in a small store of their own. The VAT books and the receivables reports are
 * built elsewhere, and the kind alone decides which side gets a request. For the periods, the
 * store is opened first, PrepareReportPeriodRecord then makes sure the record exists and holds
 * usable bounds, and ReadReportPeriod reads them.
 */
#include "invoicebook/OverviewReports.h"

#include "OverviewReportParts.h"
#include "plat/files.h"
#include "store/TextHelpers.h"

namespace QuorvelUniDLL {

namespace {

bool IsVatBook(int kind) {
    // Relies on the VAT kinds standing together in the enum; a kind of another sort placed between
    // the two ends would be handled as a VAT book.
    return kind >= OVERVIEW_VAT_BASIC && kind <= OVERVIEW_VAT_SECOND_REDUCED;
}

} // namespace

int OverviewKindOfCode(int code) {
    switch (code) {
    case EV_REPORT_RECEIVABLES_VAT_PERIOD:
        return OVERVIEW_RECEIVABLES_VAT_DATE;
    case EV_REPORT_RECEIVABLES_ISSUE_PERIOD:
        return OVERVIEW_RECEIVABLES_ISSUE_DATE;
    case EV_REPORT_RECEIVABLES_DUE_PERIOD:
        return OVERVIEW_RECEIVABLES_DUE_DATE;
    case EV_REPORT_RECEIVABLES_PAYMENT_PERIOD:
        return OVERVIEW_RECEIVABLES_PAYMENT_DATE;
    case EV_REPORT_UNPAID:
        return OVERVIEW_UNPAID;
    case EV_REPORT_DEBTORS:
        return OVERVIEW_DEBTORS;
    case EV_REPORT_VAT_BASIC:
        return OVERVIEW_VAT_BASIC;
    case EV_REPORT_VAT_REDUCED:
        return OVERVIEW_VAT_REDUCED;
    case EV_REPORT_VAT_EXEMPT:
        return OVERVIEW_VAT_EXEMPT;
    case EV_REPORT_VAT_OUTSIDE:
        return OVERVIEW_VAT_OUTSIDE;
    case EV_REPORT_VAT_REVERSE_REDUCED:
        return OVERVIEW_VAT_REVERSE_REDUCED;
    case EV_REPORT_VAT_REVERSE_BASIC:
        return OVERVIEW_VAT_REVERSE_BASIC;
    case EV_REPORT_VAT_SECOND_REDUCED:
        return OVERVIEW_VAT_SECOND_REDUCED;
    default:
        return -1;
    }
}

int OverviewPeriodRecord(int kind) {
    if (kind == OVERVIEW_RECEIVABLES_ISSUE_DATE)
        return 0;
    if (kind == OVERVIEW_RECEIVABLES_VAT_DATE || IsVatBook(kind))
        return 1;
    // Due date, payment date, unpaid and debtors reports share this record, so a period set for
    // one is offered to the others.
    return 2;
}

CString OverviewPrintStamp(DateInt today, const CString& time) {
    CString stamp;
    stamp.Format("(tisk %s %s)", FormatDateInt(today).GetString(), time.GetString());
    return stamp;
}

CString OverviewTitle(const OverviewRequest& request) {
    return IsVatBook(request.kind) ? overview::VatBookTitle(request) : overview::ReceivablesTitle(request);
}

CString OverviewSelect(const OverviewRequest& request) {
    return IsVatBook(request.kind) ? overview::VatBookSelect(request) : overview::ReceivablesSelect(request);
}

CString BuildOverviewText(const OverviewRequest& request, QuorvelDw& rows) {
    return IsVatBook(request.kind) ? overview::BuildVatBookText(request, rows)
                                   : overview::BuildReceivablesText(request, rows);
}

std::unique_ptr<QuorvelDw> OpenReportPeriodStore(const CString& companyFolder) {
    CString folder = companyFolder;
    // The separator is added only where it is missing. An empty folder is left empty, which makes
    // the path relative to the current directory.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '\\' && folder[folder.GetLength() - 1] != '/')
        folder += "\\";
    const CString path = folder + "obdSesKP.dw";
    if (!FileExists(path))
        ::CopyFile(folder + "obdobi.dw", path, FALSE);
    try {
        return std::make_unique<QuorvelDw>(path, -1);
    } catch (int) {
        return nullptr;
    }
}

bool IsPeriodBound(DateInt date) {
    // The lower limit is exclusive, so 19000101 is the first day accepted; 0 and NO_DATE both mean
    // an open bound.
    return date > 19000100 && date != NO_DATE;
}

int PrepareReportPeriodRecord(QuorvelDw& store, int record) {
    int appended = 0;
    // Fills up every missing record below the wanted one too: asking for record 2 of an empty
    // store appends three. A failed NewRecord ends the loop.
    while (store.recordCount <= record) {
        if (store.NewRecord() != 0)
            break;
        store.SetCurrentRecordTexts({"Obdobi sestav", "20000101", "20000101"}, {0, 1, 2});
        ++appended;
    }
    // A record the station file lent (first use copies "obdobi.dw") may hold other numbers.
    bool emptied = false;
    if (record >= 0 && record < static_cast<int>(store.viewOrder.size())) {
        DateInt bounds[2];
        ReadReportPeriod(store, record, bounds[0], bounds[1]);
        const int current = store.currentPosition;
        store.currentPosition = record;
        CString noDate;
        noDate.Format("%d", NO_DATE);
        for (int i = 0; i < 2; ++i)
            if (!IsPeriodBound(bounds[i]) && bounds[i] != NO_DATE) {
                store.SetCurrentRecordTexts({noDate}, {1 + i});
                emptied = true;
            }
        // The position was moved only to write the texts and is put back for the caller.
        store.currentPosition = current;
    }
    if (appended > 0 || emptied)
        store.Save();
    return appended;
}

void ReadReportPeriod(QuorvelDw& store, int record, DateInt& from, DateInt& to) {
    // Set before the range check, so a missing record reads as two open bounds.
    from = to = 0;
    if (record < 0 || record >= static_cast<int>(store.viewOrder.size()))
        return;
    const QuorvelDwRecord& r = *store.viewOrder[record];
    from = static_cast<DateInt>(overview::CellNumber(store, r, 1));
    to = static_cast<DateInt>(overview::CellNumber(store, r, 2));
}

} // namespace QuorvelUniDLL
