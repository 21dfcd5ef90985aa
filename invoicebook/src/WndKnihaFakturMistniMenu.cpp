// The overview panel: its buttons, the period prompt and the reports it shows.
#include "invoicebook/WndKnihaFakturMistniMenu.h"

#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "document/QuorvelDocument.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

namespace {

// Shows a panel of report buttons and turns a click into a printed overview. A click looks up the
// report code in the button table, prepares a record of the period store and opens a prompt over
// it. The prompt answers through OnUniChar: first that a period was entered, then the report code,
// and only that sequence builds a report. RunReport then reads the period back from the same
// store, queries the company data and opens the text in a viewer. The panel owns the period store
// and the prompt holder, and keeps its owner frame modal while it lives.
struct ReportButton {
    UINT id;
    const char* caption;
    const char* toolTip;
    int code; // the report code; the record is the report's
};

// Screen order: the receivables column, then the VAT column; the close button last.
const ReportButton kButtons[14] = {
    {301, "Dle období DPH", "Seznam pohledávek dle období uskutečnění zdanitelného plnění.", 1001},
    {302, "Dle období vystavení", "Seznam pohledávek dle období vystavení faktury.", 1002},
    {303, "Dle období splatnosti", "Seznam pohledávek dle období splatnosti faktury.", 1003},
    {304, "Dle období úhrady", "Seznam zaplacených faktur v zadaném období.", 1004},
    {305, "Neuhrazeno v období ", "Seznam faktur po splatnosti v zadaném období.", 1005},
    {307, "Soupis dlužníků", "Seznam dlužníků s kontaktními údaji a výší dluhů v zadaném období splatnosti.",
     1007},
    {310, "Základní sazba", "Seznam uskutečněných zdanitelných plnění v základní sazbě.", 1008},
    {311, "Snížená sazba", "Seznam uskutečněných zdanitelných plnění ve snížené sazbě.", 1009},
    {316, "2.snížená sazba", "Seznam uskutečněných zdanitelných plnění ve druhé snížené sazbě.", 1014},
    {312, "Osvobozeno", "Seznam uskutečněných zdanitelných plnění osvobozených od DPH.", 1010},
    {313, "Nedaňové", "Seznam uskutečněných plnění bez vztahu k DPH.", 1011},
    {315, "Přenesení základní",
     "Seznam uskutečněných zdanitelných plnění s přenesením daňové povinnosti v základní sazbě.", 1013},
    {314, "Přenesení snížená",
     "Seznam uskutečněných zdanitelných plnění s přenesením daňové povinnosti ve snížené sazbě.", 1012},
    {OVERVIEW_CLOSE, "Zavřít (Esc)", nullptr, 0},
};
// Entries before this index go to the left column and the rest to the right, so moving a table
// entry across it also moves its button.
constexpr int RECEIVABLES_BUTTONS = 6;

// Button i's rectangle: six rows left, seven right, 28 high and 33 apart; the close button below.
RECT ButtonRect(int i) {
    if (i == 13)
        return RECT{235, 321, 400, 349};
    const bool left = i < RECEIVABLES_BUTTONS;
    // Rows count from zero in each column. For i = 8 the row is 8 - 6 = 2, so the button spans
    // from 52 + 66 = 118 to 80 + 66 = 146 in the right column.
    const int row = left ? i : i - RECEIVABLES_BUTTONS;
    return left ? RECT{35, 52 + 33 * row, 200, 80 + 33 * row} : RECT{235, 52 + 33 * row, 400, 80 + 33 * row};
}

// The record number indexes the array directly, so it must be 0, 1 or 2.
const char* PromptCaption(int record) {
    static const char* const captions[] = {"Období vystavení", "Období DPH", "Zadej období"};
    return captions[record];
}

} // namespace

// The period store is opened first, so a failure returns nullptr before any window exists. On
// success the panel takes ownership of the store.
WndKnihaFakturMistniMenu* OpenOverviewPanel(CWnd* owner) {
    CFakturaAplikace* app = TheApp();
    std::unique_ptr<QuorvelDw> store = OpenReportPeriodStore(app ? app->data.gLocalDataFolder : CString());
    if (!store)
        return nullptr;
    return new WndKnihaFakturMistniMenu(owner, std::move(store));
}

WndKnihaFakturMistniMenu::WndKnihaFakturMistniMenu(CWnd* ownerIn, std::unique_ptr<QuorvelDw> periodStore)
    : ReportPeriodStore(std::move(periodStore)), owner(ownerIn) {
    // Must exist before Create, which runs OnCreate before it returns; OnCreate already takes
    // colours and fonts from it.
    gdi = new QuorvelGDI();
    Create(nullptr, "Přehledy a tiskové sestavy", WS_CAPTION | WS_BORDER | WS_SYSMENU, RECT{0, 0, 250, 550},
           owner);
    if (owner) {
        SetIcon(owner->GetIcon(FALSE), FALSE);
        // Modal state keeps the owner frame disabled while the panel is open; the destructor ends
        // it. An owner that is not a frame is left enabled.
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner))
            frame->BeginModalState();
    }
}

// A prompt still open works on the period store: it closes with the panel.
void WndKnihaFakturMistniMenu::OnDestroy() {
    // The saved handle is tested first, so the holder's prompt pointer is followed only while that
    // window exists.
    if (promptHolder && ::IsWindow(promptHandle_))
        promptHolder->prompt->DestroyWindow();
    promptHandle_ = nullptr;
    CFrameWnd::OnDestroy();
}

WndKnihaFakturMistniMenu::~WndKnihaFakturMistniMenu() {
    delete gdi;
    gdi = nullptr;
    ReportPeriodStore.reset();
    // The owner may have been destroyed before the panel. Modal state is ended before activation,
    // because a disabled window cannot take the focus.
    if (owner && ::IsWindow(owner->m_hWnd)) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner); frame && frame->InModalState())
            frame->EndModalState();
        owner->SetActiveWindow();
        owner->SetFocus();
    }
}

int WndKnihaFakturMistniMenu::OnCreate(LPCREATESTRUCT cs) {
    // Returning -1 makes the window creation fail, so no child control is built on a half-created
    // frame.
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    const DWORD labelStyle = WS_CHILD | WS_VISIBLE | ES_READONLY;
    receivablesLabel.Create(labelStyle, RECT{35, 25, 185, 47}, this, OVERVIEW_LABEL_RECEIVABLES);
    vatLabel.Create(labelStyle, RECT{235, 25, 400, 47}, this, OVERVIEW_LABEL_VAT);
    receivablesLabel.SetWindowText("POHLEDÁVKY");
    vatLabel.SetWindowText("MORVANIKA DLE DPH");
    for (QuorvelCLabel* label : {&receivablesLabel, &vatLabel}) {
        label->readOnly = 1;
        label->passive = 1;
        label->backgroundColor = gdi->colors[23];
        label->SetBackgroundColor(FALSE, gdi->colors[23]);
        label->SetFont(&gdi->screenFonts[2]);
    }
    // The tooltip control has to exist before the loop registers button tips with it.
    toolTips.Create(this);
    for (int i = 0; i < 14; ++i) {
        // One index serves the table entry, the button object and the rectangle, so all three must
        // agree on 14 buttons.
        const ReportButton& spec = kButtons[i];
        buttons[i].Create(spec.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, ButtonRect(i), this, spec.id);
        buttons[i].SetFont(&gdi->screenFonts[2]);
        buttons[i].backgroundColor = spec.id == OVERVIEW_CLOSE ? gdi->colors[11] : gdi->colors[9];
        if (spec.toolTip)
            AddControlToolTip(spec.toolTip, &buttons[i], &toolTips);
    }
    // Replaces the size given to Create. Centring comes afterwards because it depends on the final
    // size.
    MoveWindow(0, 0, 445, 399);
    ShowWindow(SW_SHOWNORMAL);
    CenterWindow(owner);
    return 0;
}

void WndKnihaFakturMistniMenu::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.SetBkColor(gdi->colors[4]);
    dc.SetBkMode(TRANSPARENT);
    CBrush* old = dc.SelectObject(&gdi->brushes[5]);
    dc.Rectangle(client.left, client.top, client.right, client.bottom);
    for (const RECT& group : {RECT{5, 5, 215, 300}, RECT{220, 5, 430, 300}}) {
        dc.SelectObject(&gdi->brushes[14]);
        dc.Rectangle(group.left, group.top, group.right, group.bottom);
        dc.SelectObject(&gdi->brushes[15]);
        dc.Rectangle(group.left + 5, group.top + 5, group.right - 5, group.bottom - 5);
    }
    // Drawn with the brush left selected by the last pass of the loop, so the bottom strip matches
    // the inner group areas.
    dc.Rectangle(5, 305, client.right - 5, 360);
    // The original brush goes back before the device context is released, so no brush of gdi stays
    // selected in it.
    dc.SelectObject(old);
}

BOOL WndKnihaFakturMistniMenu::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == OVERVIEW_CLOSE) {
        DestroyWindow();
        return TRUE;
    }
    for (const ReportButton& spec : kButtons) {
        // The close entry has code 0 and can never start a report from here.
        if (spec.id == id && spec.code) {
            // The period record follows from the report kind, so reports of one kind of period
            // share a record. The code goes along to the prompt and identifies the report when the
            // prompt is finished.
            AskReportPeriod(OverviewPeriodRecord(OverviewKindOfCode(spec.code)), spec.code);
            return TRUE;
        }
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void WndKnihaFakturMistniMenu::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_ESCAPE) {
        DestroyWindow();
        return;
    }
    CFrameWnd::OnKeyDown(key, repCnt, flags);
}

void WndKnihaFakturMistniMenu::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    // This notice only sets a flag. The report is built when the report code arrives, so the
    // notice has to come first.
    if (code == QN_PERIOD_ENTERED) {
        periodEntered_ = true;
        return;
    }
    if (code < EV_REPORT_RECEIVABLES_VAT_PERIOD || code > EV_REPORT_VAT_SECOND_REDUCED) {
        CFrameWnd::OnUniChar(code, repCnt, flags);
        return;
    }
    const int kind = OverviewKindOfCode(static_cast<int>(code));
    // A prompt closed without setting its period (Esc, the close box) cancels the report.
    const bool entered = periodEntered_;
    // Cleared before the report is built, so one entered period serves one report only.
    periodEntered_ = false;
    if (entered) {
        // The two single kinds are tested before the ranges, which would otherwise catch them. A
        // negative kind builds nothing.
        if (kind == OVERVIEW_UNPAID)
            BuildUnpaidBook();
        else if (kind == OVERVIEW_DEBTORS)
            BuildDebtorsList();
        else if (kind >= OVERVIEW_VAT_BASIC)
            BuildVatBook(kind);
        else if (kind >= 0)
            BuildReceivablesBook(kind);
    }
    // Runs for a cancelled prompt as well, so no holder outlives its prompt.
    promptHolder.reset();
    promptHandle_ = nullptr;
}

void WndKnihaFakturMistniMenu::AskReportPeriod(int record, int code) {
    PrepareReportPeriodRecord(*ReportPeriodStore, record);
    // Only one prompt may work on the period store, so an earlier one is closed before its holder
    // is replaced.
    if (promptHolder && ::IsWindow(promptHandle_))
        promptHolder->prompt->DestroyWindow();
    promptHolder = std::make_unique<PeriodPromptHolder>();
    // Reset after the earlier prompt is gone, so a period entered there cannot count for the new
    // one.
    periodEntered_ = false;
    OpenPeriodWindow(this, promptHolder.get(), ReportPeriodStore.get(), record, code);
    QuorvelWndMriz* prompt = promptHolder->prompt;
    // The handle is kept apart from the pointer so that later checks need not touch a prompt that
    // has closed.
    promptHandle_ = prompt->m_hWnd;
    prompt->CenterWindow(owner);
    prompt->nastavitButton.SetWindowText("Pokračovat");
    prompt->SetWindowText(PromptCaption(record));
}

void WndKnihaFakturMistniMenu::BuildReceivablesBook(int kind) {
    RunReport(kind);
}
void WndKnihaFakturMistniMenu::BuildUnpaidBook() {
    RunReport(OVERVIEW_UNPAID);
}
void WndKnihaFakturMistniMenu::BuildDebtorsList() {
    RunReport(OVERVIEW_DEBTORS);
}
void WndKnihaFakturMistniMenu::BuildVatBook(int kind) {
    RunReport(kind);
}

// Gathers everything into one request, which then drives the query, the title and the text.
// Without an application it does nothing.
void WndKnihaFakturMistniMenu::RunReport(int kind) {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    CWaitCursor wait;
    GlobalTables& tables = app->tables;
    OverviewRequest request;
    request.kind = kind;
    // Uses the same kind-to-record mapping as OnCommand, so it reads the record the prompt edited.
    ReadReportPeriod(*ReportPeriodStore, OverviewPeriodRecord(kind), request.from, request.to);
    if (QuorvelDw* company = tables.gStoreParamFirma; company && company->recordCount > 0) {
        const std::vector<CString> cells = company->GetRecordTexts(0);
        // A record with fewer cells than expected gives empty text instead of an access past the
        // end.
        auto cell = [&](size_t c) { return c < cells.size() ? cells[c] : CString(); };
        request.companyName = cell(0);
        request.companyStreet = cell(3);
        request.companyTown = cell(4);
        request.companyVatNumber = cell(2);
    }
    request.today = TodayInt();
    request.stamp = OverviewPrintStamp(request.today, TimeText());
    // Borrowed from the global tables; the request does not own it.
    request.vatRates = tables.gStoreSazbyDph;
    std::unique_ptr<QuorvelDw> rows(
        OpenCompanyStore(CompanyLogin(tables), "KNIHAFAKTUR", OverviewSelect(request)));
    QuorvelDocument::DefiniceDokumentu definition;
    definition.title = OverviewTitle(request);
    definition.pageFormat = 4;
    // The text is complete before the viewer is created, so the rows can be freed when this
    // function returns.
    definition.text = BuildOverviewText(request, *rows);
    auto* viewer = new QuorvelDocument(definition.text, this, definition);
    lastViewer = viewer;
    viewer->ShowWindow(SW_SHOWNORMAL);
    viewer->UpdateWindow();
    viewer->SetIcon(GetIcon(TRUE), TRUE);
    RECT panel;
    GetWindowRect(&panel);
    // The viewer's tool panel is placed relative to this panel: with right edge 800 and top 100 it
    // lands at 350, 160.
    if (CWnd* tools = CWnd::FromHandle(viewer->panel); tools && ::IsWindow(viewer->panel))
        tools->MoveWindow(panel.right - 450, panel.top + 60, 197, 80);
}

} // namespace QuorvelUniDLL
