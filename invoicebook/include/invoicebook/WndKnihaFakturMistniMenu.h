#pragma once
// The overview panel "Přehledy a tiskové sestavy" of the invoice book: thirteen buttons, each
// asking for a period in the period prompt and then printing its report into the document viewer.
// The periods live in the company folder's "obdSesKP.dw". While the panel is open its owner is in
// the frame's modal state; the viewers it opens are its own. Created with new (through
// OpenOverviewPanel); it deletes itself when its window is destroyed. GUI thread only.
#include <memory>

#include "invoicebook/OverviewReports.h"
#include "lists/QuorvelWndMriz.h"
#include "plat/wnd.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelCLabel.h"
#include "ui/QuorvelGDI.h"
#include "ui/QuorvelToolTipCtrl.h"

class QuorvelDocument;

namespace QuorvelUniDLL {

// Command ids of the panel.
enum OverviewPanelId {
    OVERVIEW_CLOSE = 300,
    OVERVIEW_LABEL_RECEIVABLES = 308,
    OVERVIEW_LABEL_VAT = 309,
};

class WndKnihaFakturMistniMenu : public CFrameWnd {
public:
    // The shown panel over the opened period store, centred on its owner, the owner modal.
    WndKnihaFakturMistniMenu(CWnd* owner, std::unique_ptr<QuorvelDw> periodStore);
    ~WndKnihaFakturMistniMenu() override;

    // Appends the record when missing and opens the period prompt for it; closing the prompt
    // sends the code back to the panel, which runs the report only when the prompt set the period
    // ("Pokračovat" or Return): Esc or the close box cancels it.
    void AskReportPeriod(int record, int code);
    // The reports over their stored periods, each shown in a viewer owned by the panel.
    void BuildReceivablesBook(int kind);
    void BuildUnpaidBook();
    void BuildDebtorsList();
    void BuildVatBook(int kind);

    QuorvelGDI* gdi = nullptr;
    QuorvelCLabel receivablesLabel;
    QuorvelCLabel vatLabel;
    // The report buttons in screen order (301-305, 307, 310, 311, 316, 312, 313, 315, 314), then 300.
    QuorvelCButton buttons[14];
    QuorvelToolTipCtrl toolTips;
    std::unique_ptr<QuorvelDw> ReportPeriodStore;
    std::unique_ptr<PeriodPromptHolder> promptHolder;
    CWnd* owner = nullptr;
    // The viewer opened last (it deletes itself: read it only while its handle lives).
    QuorvelDocument* lastViewer = nullptr;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;

private:
    // Queries the report's rows and shows its text.
    void RunReport(int kind);
    HWND promptHandle_ = nullptr;
    // Set when the open prompt stored its period (QN_PERIOD_ENTERED before its close code).
    bool periodEntered_ = false;
};

// Opens the overview panel for the owner (the invoice book or the main window): nullptr, the
// owner left as it was, when the company's period file can be neither found nor made.
WndKnihaFakturMistniMenu* OpenOverviewPanel(CWnd* owner);

} // namespace QuorvelUniDLL
