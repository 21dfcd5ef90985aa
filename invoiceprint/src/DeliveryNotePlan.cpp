#include "invoiceprint/DeliveryNotePlan.h"

namespace QuorvelUniDLL {

namespace {
constexpr int FIRST_ROW = 12;
constexpr int LATER_FIRST_ROW = 2;
constexpr int LAST_ROW = 51;
constexpr int LAST_CLOSING_START = 45;
} // namespace

DeliveryNotePlan PlanDeliveryNotePages(const InvoiceFormRecord& invoice) {
    DeliveryNotePlan plan;
    int page = 1, row = FIRST_ROW;
    for (int i = 0; i < INVOICE_ITEM_COUNT; ++i) {
        if (!(invoice.items[i].flags & ITEM_SELECTED))
            continue;
        if (row > LAST_ROW) {
            ++page;
            row = LATER_FIRST_ROW;
        }
        plan.lines.push_back({i, page, row});
        ++row;
    }
    if (row > LAST_CLOSING_START) {
        ++page;
        row = 0;
    }
    plan.closingPage = page;
    plan.closingRow = row;
    plan.pageCount = page;
    return plan;
}

int RightAlignedX(int edge, const CString& text) {
    return text.GetLength() <= 49 ? edge - 18 * text.GetLength() : 0;
}

int DeliveryNoteRowY(int n) {
    return n == 1 ? -115 : -55 - 50 * n;
}

} // namespace QuorvelUniDLL
