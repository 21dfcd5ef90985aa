#pragma once
// Where the directly drawn delivery note puts its selected items on paper: the first page from row
// 12, later pages from row 2, at most row 51; the closing lines at rows k + 5 and k + 9 after the
// row k that follows the last item, on a page of their own when k is above 45.
#include <vector>

#include "app/InvoiceFormRecord.h"
#include "plat/cstring.h"

namespace QuorvelUniDLL {

struct DeliveryNoteLine {
    int item = 0; // index in the invoice's items
    int page = 1; // 1 = the first page
    int row = 0;
};

struct DeliveryNotePlan {
    std::vector<DeliveryNoteLine> lines;
    int closingPage = 1;
    int closingRow = 0; // k: the signature lines stand at k + 5 and k + 9
    int pageCount = 1;
};

DeliveryNotePlan PlanDeliveryNotePages(const InvoiceFormRecord& invoice);

// The x at which a text ends at `edge` with 18 units a character; 0 for a text of 50 or more.
int RightAlignedX(int edge, const CString& text);

// Row n of the note: -55, -115, then -55 - 50 n.
int DeliveryNoteRowY(int n);

} // namespace QuorvelUniDLL
