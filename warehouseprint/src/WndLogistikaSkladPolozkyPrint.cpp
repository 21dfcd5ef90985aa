// The logistics records window's printouts: the number and date prompts, reading the records of
// a document, the journal of the listed records, the inventory at a date, showing and archiving.
#include "plat/ui.h"
#include "warehouse/WndLogistikaSkladPolozky.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"
#include "warehouseprint/LogisticsPrintouts.h"
#include "warehouseprint/StockReportArchive.h"

namespace QuorvelUniDLL {

namespace {

// The prompts are remembered by handle, since the user may close one before its answer is read.
// IsWindow catches a closed one, and the cast yields null for a handle that belongs to another
// kind of window.
QuorvelInputBox* PromptOf(HWND window) {
    return window && ::IsWindow(window) ? dynamic_cast<QuorvelInputBox*>(CWnd::FromHandle(window)) : nullptr;
}

// The prompt made active again with the focus in its field.
void Reactivate(QuorvelInputBox* prompt) {
    prompt->SetActiveWindow();
    prompt->field.SetFocus();
}

// Returns with the box still open, without waiting for an answer; TakeInventoryDate or
// FindDocument reads it later through the stored handle.
QuorvelInputBox* OpenPrompt(CWnd* owner, const CString& caption, const CString& prompt, int code) {
    auto* box = new QuorvelInputBox(caption, prompt, owner, code, false, CString(), RECT{100, 50, 350, 250},
                                    30, 30, 220, 55);
    box->ShowWindow(SW_SHOW);
    box->UpdateWindow();
    box->CenterWindow(owner);
    box->field.SetFocus();
    return box;
}

} // namespace

void WndLogistikaSkladPolozky::AskDocumentNumber(int code) {
    const LogisticsRegisterTexts& t = LogisticsTexts(registerKind);
    QuorvelInputBox* box = OpenPrompt(this, t.documentName, t.numberPrompt, code);
    box->field.kind = QLK_TEXT;
    numberPrompt = box->m_hWnd;
}

void WndLogistikaSkladPolozky::AskInventoryDate(int code) {
    QuorvelInputBox* box = OpenPrompt(this, "Datum inventury", "Zadejte datum ke dni inventury", code);
    box->field.kind = QLK_DATE;
    box->SetInputText(FormatDateInt(gTodayYmd2));
    datePrompt = box->m_hWnd;
}

void WndLogistikaSkladPolozky::TakeInventoryDate(int nonZeroOnly) {
    QuorvelInputBox* prompt = PromptOf(datePrompt);
    if (!prompt)
        return;
    DateInt date = 0;
    // A date that does not parse leaves the prompt open and gTodayYmd2 as it was.
    if (!ParseLogisticsInventoryDate(prompt->GetResultText(), date)) {
        ::MessageBox(prompt->m_hWnd, "Zadejte datum ke dni inventury", "Poradce", MB_OK | MB_ICONINFORMATION);
        Reactivate(prompt);
        return;
    }
    prompt->DestroyWindow();
    // PrintInventory reads its date from gTodayYmd2, so it must be set before the call.
    gTodayYmd2 = date;
    PrintInventory(nonZeroOnly);
}

// Returns false when no prompt is open, the number is empty or no record matches; in the last two
// cases the prompt stays open for another try. Only success closes it. number may already be
// filled on a false result, so callers must check the result first.
bool WndLogistikaSkladPolozky::FindDocument(bool detailed, CString& number,
                                            std::vector<LogisticsPrintRecord>& records) {
    QuorvelInputBox* prompt = PromptOf(numberPrompt);
    if (!prompt)
        return false;
    const LogisticsRegisterTexts& t = LogisticsTexts(registerKind);
    number = prompt->GetResultText();
    if (number.IsEmpty()) {
        ::MessageBox(prompt->m_hWnd, t.numberPrompt, "Poradce", MB_OK);
        Reactivate(prompt);
        return false;
    }
    std::unique_ptr<QuorvelDw> found(
        source.Open(t.table, LogisticsDocumentSelect(registerKind, detailed), {number}));
    SetLogisticsRelation(*found, 0, LG_ADRESAODESLANI, addressStore);
    SetLogisticsRelation(*found, 1, LG_INDEXPOLOZKY, itemStore);
    records = ReadLogisticsDocument(*found, number);
    // Closes the query before a message box can wait on the user; records holds what was read.
    found.reset();
    if (records.empty()) {
        CString text;
        text.Format("Zadaná %s číslo %s nebyla nalezena", t.documentWord, number.GetString());
        ::MessageBox(prompt->m_hWnd, text, "Zadejte číslo dokladu znovu", MB_OK);
        Reactivate(prompt);
        return false;
    }
    prompt->DestroyWindow();
    return true;
}

// The document is shown first, so the user has it even when archiving fails; the returned file
// name is not used. name serves as window title and as the start of the file name, so it must hold
// no character a file name forbids.
void WndLogistikaSkladPolozky::Finish(const CString& name, const CString& subfolder, const CString& text) {
    ShowDocumentWindow(name, text, this);
    ArchiveStockReport(documentsFolder, subfolder, name, text, StockReportClockNow());
}

void WndLogistikaSkladPolozky::PrintDocumentDetailed() {
    CString number;
    std::vector<LogisticsPrintRecord> records;
    if (!FindDocument(true, number, records))
        return;
    // The true given to FindDocument picks the detailed select, which has to match the builder
    // called here.
    Finish(LogisticsTexts(registerKind).printTitle, LogisticsDocumentSubfolder(registerKind),
           BuildLogisticsDetailedDocument(registerKind, number, gPrintCompanyName, records, TodayInt()));
}

void WndLogistikaSkladPolozky::PrintDocumentBrief(int withoutPrices) {
    CString number;
    std::vector<LogisticsPrintRecord> records;
    if (!FindDocument(false, number, records))
        return;
    Finish(LogisticsTexts(registerKind).printTitle, LogisticsDocumentSubfolder(registerKind),
           BuildLogisticsBriefDocument(registerKind, number, gPrintCompanyName, records, withoutPrices != 0,
                                       TodayInt()));
}

void WndLogistikaSkladPolozky::PrintJournal(int mode) {
    std::vector<LogisticsPrintRecord> records;
    // Without a store the journal is still printed, with no records.
    if (store) {
        const uint32_t taken = searchMode ? DW_REC_FOUND : DW_REC_SHOWN;
        for (int p = 0; p < store->recordCount; ++p)
            if (store->viewOrder[p]->flags & taken)
                records.push_back(ReadLogisticsPrintRecord(*store, p));
    }
    std::unique_ptr<QuorvelDw> firm(OpenOwnCompanyStore());
    // The firm name is the first text of the first record; an empty store gives an empty name.
    const CString firmName = firm->recordCount > 0 ? firm->GetRecordTexts(0)[0] : CString();
    Finish(LogisticsJournalName(registerKind, mode), LogisticsJournalSubfolder(registerKind, mode),
           BuildLogisticsJournal(registerKind, mode, PeriodFirst(), PeriodLast(), firmName, currencyText,
                                 records));
}

void WndLogistikaSkladPolozky::PrintInventory(int nonZeroOnly) {
    CWaitCursor wait;
    const DateInt date = gTodayYmd2;
    std::unique_ptr<QuorvelDw> lines(source.Open(LogisticsTexts(registerKind).table,
                                                 LogisticsInventorySelect(registerKind), {date, date, date}));
    // Here the relations use column numbers 0 and 1 of the inventory select, not the LG_ columns
    // of FindDocument.
    SetLogisticsRelation(*lines, 0, 0, addressStore);
    SetLogisticsRelation(*lines, 1, 1, itemStore);
    const std::vector<LogisticsInventoryRow> rows = ReadLogisticsInventoryRows(*lines);
    lines.reset();
    // This reading is for the printed time; Finish takes its own for the file name, so the two can
    // differ when building the text takes long.
    const StockReportClock clock = StockReportClockNow();
    CString printedAt;
    printedAt.Format("%s %d:%d", FormatDateInt(clock.today).GetString(), clock.hour, clock.minute);
    Finish(LOGISTICS_INVENTORY_NAME, LOGISTICS_INVENTORY_SUBFOLDER,
           BuildLogisticsInventory(registerKind, date, companyName, printedAt, rows, nonZeroOnly != 0));
}

} // namespace QuorvelUniDLL
