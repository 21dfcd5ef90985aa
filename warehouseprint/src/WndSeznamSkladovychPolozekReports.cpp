// The report members of the stock-card window: the report codes, the two checks, the period and
// valuation-date prompts, the documents folder, and each printout of the listed cards: gather the
// inputs, build the text in warehouseprint_core, archive and show it.
#include <filesystem>
#include <memory>

#include "CardWindowReportSettings.h"
#include "app/AppGlobals.h"
#include "plat/files.h"
#include "plat/shell.h"
#include "plat/ui.h"
#include "ui/GridRules.h"
#include "ui/QuorvelNotifyCode.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"
#include "warehouseprint/PeriodReports.h"
#include "warehouseprint/StockReportShow.h"
#include "warehouseprint/StockReports.h"

namespace QuorvelUniDLL {

namespace {

// Handles the stock-card window's report codes and prints its listed cards, valuations and stock
// cards. Some codes print at once; others open a prompt and return, and the work goes on when the
// prompt's own code arrives at RunReportCode. Between the two steps the window keeps the state:
// pendingReport and periodPrompt for a period, valuationDateBox for a valuation date, which then
// travels on in gTodayYmd. Each printout checks what it needs, gathers its rows, takes one clock
// reading for both settings and archive, builds the text and hands it over to be archived and
// shown.
constexpr int EV_VALUATION_DATE_ENTERED = 5014;
constexpr int EV_PERIOD_PROMPT_CLOSED = 99999;

void Notice(HWND owner, const char* text) {
    ::MessageBox(owner, text, "Průvodce - upozornění", MB_OK | MB_ICONINFORMATION);
}

} // namespace

// The clock is passed in, not read here, so that the caller can give the same reading to the
// archive.
StockReportSettings CardWindowReportSettings(const WndSeznamSkladovychPolozek& window,
                                             const StockReportClock& clock) {
    StockReportSettings settings;
    settings.layout = window.printLayout;
    settings.companyName = window.companyName;
    // An empty currency on the window prints as Kč, so amounts do not stand without a unit.
    settings.currencyText = window.currencyText.IsEmpty() ? CString("Kč") : window.currencyText;
    settings.clock = clock;
    return settings;
}

// Returns true for each code it knows, even when the member then finds nothing to print, and false
// for the rest so that the caller can try elsewhere.
bool WndSeznamSkladovychPolozek::RunReportCode(UINT code) {
    switch (code) {
    case 3001:
        PrintPriceListS1();
        return true;
    case 3002:
        PrintPriceListD1();
        return true;
    case 3003:
        PrintPriceListD2();
        return true;
    case 3004:
        PrintPriceListComplete();
        return true;
    case 3005:
        OpenDocumentsFolder();
        return true;
    case 3006:
        PrintCurrentStockValuation();
        return true;
    case 3007:
        RequestBriefStockCard();
        return true;
    case 3008:
        RequestFullStockCard();
        return true;
    case 3012:
        PrintMarginsForCategory("S");
        return true;
    case 3013:
        PrintMarginsForCategory("D1");
        return true;
    case 3014:
        PrintMarginsForCategory("D2");
        return true;
    case 3015:
        PrintMarginsAllCategories();
        return true;
    case 3044:
        AskValuationDate();
        return true;
    // This code and the next come back from the prompts, not from the menu: they finish what
    // AskValuationDate and AskReportPeriod began.
    case EV_VALUATION_DATE_ENTERED:
        TakeValuationDate();
        return true;
    case QN_PERIOD_ENTERED:
        RunPeriodReport();
        return true;
    default:
        return false;
    }
}

// Tells an empty stock from an empty selection, each with its own message. With 40 cards and a
// search that matches none, recordCount is 40 and shownCount 0, so the second message appears.
// After true the store is known to exist.
bool WndSeznamSkladovychPolozek::CheckReportCards() {
    if (!store || store->recordCount < 1) {
        Notice(m_hWnd, "Ve skladu není evidována ani jedna položka. Skladovou kartu nelze vytvořit.");
        return false;
    }
    if (store->shownCount < 1) {
        Notice(m_hWnd, "Nebyla vybrána skladová položka. Skladovou kartu nelze vytvořit.");
        return false;
    }
    return true;
}

// Checked before the prompt so that the user does not enter a period for nothing; RunPeriodReport
// checks again, because the list may have changed while the prompt was open.
void WndSeznamSkladovychPolozek::RequestBriefStockCard() {
    if (CheckReportCards())
        AskReportPeriod(STOCK_REPORT_CARD_BRIEF);
}

void WndSeznamSkladovychPolozek::RequestFullStockCard() {
    if (CheckReportCards())
        AskReportPeriod(STOCK_REPORT_CARD_FULL);
}

void WndSeznamSkladovychPolozek::AskReportPeriod(int kind) {
    // Set before the prompt opens, since RunPeriodReport learns from it alone which report to run.
    // Asking for another report replaces it, so only the kind asked for last is printed.
    pendingReport = kind;
    WarehouseStationRecordOf(stationStore, STATION_OBDOBI_SKLADOVA_KARTA);
    OpenPeriodWindow(this, &periodPrompt, stationStore, STATION_OBDOBI_SKLADOVA_KARTA,
                     EV_PERIOD_PROMPT_CLOSED);
    // The caption and position can be set only when a prompt window really exists, hence the tests
    // of the pointer and of the button's handle.
    if (QuorvelWndMriz* prompt = periodPrompt.prompt) {
        prompt->CenterWindow();
        if (::IsWindow(prompt->nastavitButton.m_hWnd))
            prompt->nastavitButton.SetWindowText("Pokračovat");
    }
}

// The check covers every period report, also those that query their own rows: with no card shown
// none of them runs. A failed check leaves pendingReport and the prompt pointer as they were.
void WndSeznamSkladovychPolozek::RunPeriodReport() {
    if (!CheckReportCards())
        return;
    // A kind without a report yields an empty pointer, so nothing is printed, but the prompt is
    // still forgotten below.
    if (PeriodReportRun run = PeriodReportOf(pendingReport))
        run(*this);
    periodPrompt.prompt = nullptr;
}

void WndSeznamSkladovychPolozek::AskValuationDate() {
    valuationDateBox = new QuorvelInputBox("Zadejte datum dne ocenění", "Datum ocenění skladového zůstatku",
                                           this, EV_VALUATION_DATE_ENTERED, false, CString(),
                                           RECT{350, 250, 700, 450}, 50, 30, 300, 60);
    valuationDateBox->ShowWindow(SW_SHOW);
    valuationDateBox->UpdateWindow();
    valuationDateBox->CenterWindow();
    valuationDateBox->field.kind = QLK_DATE;
    // Offers gTodayYmd, the same variable that TakeValuationDate writes, so a second valuation
    // starts from the date entered for the first unless something else has changed it.
    valuationDateBox->SetInputText(FormatDateInt(gTodayYmd));
}

// Takes over the typed date and prints. A rejected date leaves the box open with the focus in its
// field, so the user can correct it and confirm again.
void WndSeznamSkladovychPolozek::TakeValuationDate() {
    QuorvelInputBox* box = valuationDateBox;
    if (!box || !::IsWindow(box->m_hWnd))
        return;
    DateInt date = NO_DATE;
    const CString text = box->GetEditText();
    // Three inputs are refused: an empty text, a text that does not parse, and one that parses to
    // NO_DATE. The emptiness test comes first, so the parser never sees an empty text.
    if (text.IsEmpty() || !GridParsePeriodDate(text, date) || date == NO_DATE) {
        ::MessageBox(box->m_hWnd, box->prompt, "Poradce", MB_OK);
        box->SetActiveWindow();
        box->field.SetFocus();
        return;
    }
    // The text has been read by now, so the box may go. Clearing the pointer makes a repeated code
    // stop at the test at the top.
    box->DestroyWindow();
    valuationDateBox = nullptr;
    // Must come before the printout, which takes no argument and reads its date from this global.
    // The value stays in place afterwards.
    gTodayYmd = date;
    PrintStockValuationAtDate();
}

void WndSeznamSkladovychPolozek::OpenDocumentsFolder() {
    // With an error_code the directory test returns false on a file system error instead of
    // throwing, so an unreadable path ends in the message below like a missing one.
    std::error_code error;
    if (std::filesystem::is_directory(plat::NativePath(documentsFolder.GetString()), error)) {
        ShellExecute(m_hWnd, "open", documentsFolder, nullptr, nullptr, SW_SHOWMAXIMIZED);
        return;
    }
    ::MessageBox(m_hWnd, "Složka dokumenty nebyla nalezena", plat::ApplicationTitle(), MB_OK);
}

// --- Printouts of the listed cards.

namespace {

// Shared by the four price lists: the kind selects both the text and the archive target, so the
// two cannot differ. Only the listed rows are printed.
void PrintPriceList(WndSeznamSkladovychPolozek& window, int kind) {
    if (!window.store)
        return;
    const StockReportClock clock = StockReportClockNow();
    const CString text = PriceListText(kind, ListedRows(*window.store, window.searchMode != 0),
                                       CardWindowReportSettings(window, clock));
    ArchiveAndShowStockReport(PriceListTarget(kind), text, window.documentsFolder, &window, clock);
}

} // namespace

void WndSeznamSkladovychPolozek::PrintPriceListS1() {
    PrintPriceList(*this, PRICE_LIST_S1);
}

void WndSeznamSkladovychPolozek::PrintPriceListD1() {
    PrintPriceList(*this, PRICE_LIST_D1);
}

void WndSeznamSkladovychPolozek::PrintPriceListD2() {
    PrintPriceList(*this, PRICE_LIST_D2);
}

void WndSeznamSkladovychPolozek::PrintPriceListComplete() {
    PrintPriceList(*this, PRICE_LIST_COMPLETE);
}

void WndSeznamSkladovychPolozek::PrintCurrentStockValuation() {
    // The engine is required besides the store because it supplies the date of the latest movement
    // that the report carries.
    if (!store || !engine)
        return;
    const StockReportClock clock = StockReportClockNow();
    const CString text =
        CurrentStockValuationText(ListedRows(*store, searchMode != 0), engine->LatestMovementDate(),
                                  CardWindowReportSettings(*this, clock));
    ArchiveAndShowStockReport(CurrentStockValuationTarget(), text, documentsFolder, this, clock);
}

// Values all cards as of gTodayYmd, not only those listed, so it needs the engine but not the
// window's store.
void WndSeznamSkladovychPolozek::PrintStockValuationAtDate() {
    if (!engine)
        return;
    const DateInt date = gTodayYmd;
    std::unique_ptr<QuorvelDw> cards;
    CString method;
    {
        CWaitCursor wait;
        // The block ends the wait cursor and frees the settings store before the report is shown,
        // while the computed cards, owned by the outer pointer, live on for the text.
        cards.reset(engine->ComputeCardTotalsForAll(date));
        std::unique_ptr<QuorvelDw> settings(source.OpenParamSkladCen());
        method = engine->ValuationMethodText(settings.get());
    }
    const StockReportClock clock = StockReportClockNow();
    // If the engine gives no cards, the report is still printed, with no rows.
    const CString text = StockValuationAtDateText(cards ? AllRows(*cards) : std::vector<StockRow>(), date,
                                                  method, CardWindowReportSettings(*this, clock));
    ArchiveAndShowStockReport(StockValuationAtDateTarget(date), text, documentsFolder, this, clock);
}

void WndSeznamSkladovychPolozek::PrintReplenishmentList() {
    if (!store)
        return;
    const StockReportClock clock = StockReportClockNow();
    // Supplier records are optional: without their store the list is built with an empty set of
    // suppliers.
    const std::vector<StockRow> suppliers =
        source.supplierStore ? AllRows(*source.supplierStore) : std::vector<StockRow>();
    const CString text = ReplenishmentListText(ListedRows(*store, searchMode != 0), suppliers,
                                               CardWindowReportSettings(*this, clock));
    ArchiveAndShowStockReport(ReplenishmentListTarget(), text, documentsFolder, this, clock);
}

// The category is one of S, D1 and D2 when it comes from RunReportCode, and goes unchanged to both
// the text and the target.
void WndSeznamSkladovychPolozek::PrintMarginsForCategory(const CString& category) {
    if (!store)
        return;
    const StockReportClock clock = StockReportClockNow();
    const CString text = MarginsForCategoryText(category, ListedRows(*store, searchMode != 0),
                                                CardWindowReportSettings(*this, clock));
    ArchiveAndShowStockReport(MarginsForCategoryTarget(category), text, documentsFolder, this, clock);
}

void WndSeznamSkladovychPolozek::PrintMarginsAllCategories() {
    if (!store)
        return;
    const StockReportClock clock = StockReportClockNow();
    const CString text =
        MarginsAllCategoriesText(ListedRows(*store, searchMode != 0), CardWindowReportSettings(*this, clock));
    ArchiveAndShowStockReport(MarginsAllCategoriesTarget(), text, documentsFolder, this, clock);
}

// --- Stock card printouts.

namespace {

// The movements of a store with the names of their firms (column 0 of the firm store's record
// whose key is the movement's INDEXADRESY; empty for a key of 0 or less or without a record).
std::vector<StockCardMovement> MovementsWithFirms(QuorvelDw& movements, QuorvelDw* firms) {
    std::vector<StockCardMovement> lines;
    // The loop indexes viewOrder, so the smaller of the two counts limits it: with 5 records and 3
    // view entries, 3 lines come out.
    const int count = std::min<int>(movements.recordCount, static_cast<int>(movements.viewOrder.size()));
    for (int position = 0; position < count; ++position) {
        StockCardMovement line;
        line.row.key = movements.viewOrder[position]->index;
        line.row.cells = movements.GetRecordTexts(position);
        const int firm = static_cast<int>(line.row.Number(POH_INDEXADRESY));
        if (firm > 0 && firms) {
            // A negative position means that the firm has no record. The movement is still added,
            // only its firm name stays empty.
            const int at = firms->FindPosition(firm);
            if (at >= 0)
                line.firm = firms->GetRecordTexts(at)[0];
        }
        lines.push_back(line);
    }
    return lines;
}

// Builds the card of the window's current item. The check is repeated here because it also ensures
// the store that the current key is read from.
void PrintStockCard(WndSeznamSkladovychPolozek& window, bool full) {
    if (!window.CheckReportCards() || !window.engine)
        return;
    StockCardInput input;
    input.from = WarehouseStationValue(window.stationStore, STATION_OBDOBI_SKLADOVA_KARTA, 1);
    input.to = WarehouseStationValue(window.stationStore, STATION_OBDOBI_SKLADOVA_KARTA, 2);
    const int key = window.store->GetCurrentIndex();
    // The totals run up to the end of the period, while the two sums below cover only the
    // movements between its start and end.
    std::unique_ptr<QuorvelDw> totals(window.engine->ComputeCardTotalsForItem(input.to, key));
    if (!totals || totals->recordCount < 1) {
        Notice(window.m_hWnd, "Tato skladová položka nebyla nalezena. Skladovou kartu nelze vytvořit.");
        return;
    }
    // Row 0 may be taken because an empty result has already returned with a message.
    input.totals = AllRows(*totals)[0];
    input.periodReceipts =
        window.engine->GetSumPohybuPolozkyVeSkladu(key, STOCK_MOVEMENT_RECEIPT, input.from, input.to);
    input.periodIssues =
        window.engine->GetSumPohybuPolozkyVeSkladu(key, STOCK_MOVEMENT_ISSUE, input.from, input.to);
    {
        std::unique_ptr<QuorvelDw> settings(window.source.OpenParamSkladCen());
        input.methodText = window.engine->ValuationMethodText(settings.get());
    }
    // The brief card skips this block: it opens no movement stores and its two lists stay empty.
    if (full) {
        std::unique_ptr<QuorvelDw> receipts(window.source.OpenSkladPrijem());
        // Receipts take their firm names from the supplier store the window already has; issues
        // need the customers, which are opened for this report and freed with the block.
        input.receipts = MovementsWithFirms(*receipts, window.source.supplierStore);
        std::unique_ptr<QuorvelDw> customers(
            window.source.Open("Adresy", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY"));
        std::unique_ptr<QuorvelDw> issues(window.source.OpenSkladVydej());
        input.issues = MovementsWithFirms(*issues, customers.get());
    }
    const StockReportClock clock = StockReportClockNow();
    const StockReportSettings settings = CardWindowReportSettings(window, clock);
    const CString text = full ? StockCardFullText(input, settings) : StockCardBriefText(input, settings);
    ArchiveAndShowStockReport(StockCardTarget(full), text, window.documentsFolder, &window, clock);
}

} // namespace

void WndSeznamSkladovychPolozek::PrintStockCardBrief() {
    PrintStockCard(*this, false);
}

void WndSeznamSkladovychPolozek::PrintStockCardFull() {
    PrintStockCard(*this, true);
}

} // namespace QuorvelUniDLL
