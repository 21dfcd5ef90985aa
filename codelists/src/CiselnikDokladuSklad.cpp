// The stock series list of one series type.
#include "codelists/CiselnikDokladuLumo.h"
#include "codelists/CodeListPrintouts.h"
#include "codelists/PriceListRules.h"
#include "store/DateInt.h"

namespace QuorvelUniDLL {

namespace {

constexpr int ROW_TYPE = 3;

} // namespace

// The base class is constructed before SeriesTypeText, so the filter by type can only be applied
// in the body, once both exist.
CiselnikDokladuSklad::CiselnikDokladuSklad(CWnd* ownerIn, int labelWidthIn, int valueWidthIn, int listWidthIn,
                                           int code, QuorvelDw* storeIn, int mode,
                                           std::vector<CString> labels, std::vector<int> kinds,
                                           std::vector<int> plainRows, std::vector<int> widths,
                                           std::vector<int> fields, std::vector<int> columnKindsIn)
    : QuorvelWndPageList(labelWidthIn, valueWidthIn, listWidthIn, code, storeIn, ownerIn, std::move(labels),
                         std::move(kinds), std::move(plainRows), std::move(widths), std::move(fields),
                         std::move(columnKindsIn)),
      SeriesTypeText(StockSeriesTypeText(mode)) {
    owner = ownerIn;
    // A frame owner enters modal state here, and the destructor ends it.
    if (owner && ::IsWindow(owner->m_hWnd)) {
        SetIcon(owner->GetIcon(FALSE), TRUE);
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner))
            frame->BeginModalState();
    }
    if (!::IsWindow(m_hWnd) || rowCount <= ROW_TYPE)
        return;
    // The list is filtered on this row, so an edited type would no longer match the list that the
    // record is in.
    SetDetailRowReadOnly(ROW_TYPE);
    FilterByColumnValue(SeriesTypeText, ROW_TYPE);
    ownPrintoutText = "Ano";
}

// Ends the owner's modal state only if its window still exists and the state is still on, since it
// may have been ended elsewhere.
CiselnikDokladuSklad::~CiselnikDokladuSklad() {
    if (owner && ::IsWindow(owner->m_hWnd))
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner); frame && frame->InModalState())
            frame->EndModalState();
}

// Gives the current record the type of this list in three places: the visible field, the store
// and, in SQL mode, the database. Without the type the record would not match the filter set in
// the constructor. An empty store fails the position check and nothing is written.
void CiselnikDokladuSklad::OnNewRecord() {
    if (!store || store->currentPosition < 0 || store->currentPosition >= store->recordCount ||
        rowCount <= ROW_TYPE)
        return;
    valueFields[ROW_TYPE].SetWindowText(SeriesTypeText);
    store->SetCurrentRecordTexts({SeriesTypeText}, {ROW_TYPE});
    // A nonzero result counts as a failed write. The record is then read again and redisplayed, so
    // the window does not go on showing a type that was not saved.
    if (store->fbSql && store->fbSql->dataMode == QV_DATA_FB_SQL &&
        store->fbSql->UpdateColumn(store->GetCurrentIndex(), ROW_TYPE) != 0) {
        store->fbSql->ReloadCurrentRecord();
        ShowCurrentRecord();
    }
}

void CiselnikDokladuSklad::BuildOwnPrintout() {
    if (store)
        ownPrintoutText = BuildSeriesListPrintout(*store, searchMode != 0, TodayInt());
}

} // namespace QuorvelUniDLL
