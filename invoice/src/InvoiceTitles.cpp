// The invoice titles' caption rule and their writing.
#include "invoice/InvoiceTitles.h"

#include <algorithm>

#include "store/QuorvelDw.h"
#include "store/QuorvelFbTransaction.h"

using QuorvelUniDLL::QuorvelDw;

// Keeps the caption up to its first '*' and the two characters after it, then appends the title:
// in "A*: Old" the star is at 1, so 4 characters stay and give "A*: New". Without a star the first
// two characters stay.
CString CaptionWithTitle(const CString& caption, const CString& title) {
    const int star = caption.Find('*');
    const int keep = star < 0 ? 2 : star + 3;
    return caption.Left(keep) + title;
}

bool StoreInvoiceTitleTexts(QuorvelDw& nameFakt, const std::array<CString, INVOICE_TITLE_COUNT>& texts) {
    const int count = std::min(nameFakt.recordCount, INVOICE_TITLE_COUNT);
    QuorvelUniDLL::QuorvelFbTransaction tr(nameFakt);
    for (int k = 0; k < count; ++k)
        if (tr.Execute("UPDATE NAMEFAKT SET NAZEVFAKTURY = ? WHERE INDEXZAZNAMU = ?",
                       {texts[k], nameFakt.viewOrder[k]->index}) < 0)
            break;
    if (!tr.Commit())
        return false;
    // The records in memory change only after a successful commit, so a failed one leaves them as
    // they were.
    for (int k = 0; k < count; ++k)
        nameFakt.viewOrder[k]->cells[0].strVal = texts[k];
    return true;
}
