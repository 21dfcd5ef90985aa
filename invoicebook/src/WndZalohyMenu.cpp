// The advances menu: writing the form's invoice into the advances register and settling advances.
#include "invoicebook/WndZalohyMenu.h"

#include <algorithm>

#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "invoice/CHlavniOkno.h"
#include "invoice/InvoiceBook.h"
#include "invoice/ItemPages.h"
#include "invoice/SaveDecision.h"
#include "plat/ui.h"
#include "store/ActionKey.h"
#include "store/QuorvelFbTransaction.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

const char* const kRegisterCaption = "Evidence očekávaných záloh";
// The register's columns in the store's order.
const char* const kAdvanceColumns = "DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, DOKLADZALOHY, "
                                    "POZNAMKAZALOHY, CASTKAZALOHY, MENAZALOHY, VYBERZAZNAMU, INDEXZAZNAMU";

} // namespace

WndZalohyMenu::WndZalohyMenu(CWnd* ownerIn) : owner(ownerIn) {
    Create(nullptr, "Evidence záloh", WS_CAPTION | WS_SYSMENU | WS_BORDER | WS_VISIBLE,
           RECT{600, 340, 780, 495}, AfxGetMainWnd());
}

int WndZalohyMenu::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    struct Button {
        QuorvelCButton* button;
        const char* caption;
        int id;
        const char* tip;
    } const buttons[] = {
        {&writeButton, "Zapsat zálohu ( Z )", ADVANCES_WRITE,
         "Zapíše právě editovanou fakturu do operativní evidence záloh."},
        {&settleButton, "Vyúčtovat zálohu (V)", ADVANCES_SETTLE, "Otevře operativní evidenci záloh."},
        {&closeButton, "Zavřít ( ESC )", ADVANCES_CLOSE, nullptr},
    };
    toolTip.Create(this);
    int top = 20;
    for (const Button& b : buttons) {
        b.button->Create(b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{20, top, 150, top + 25}, this,
                         static_cast<UINT>(b.id));
        if (gSharedGdi)
            b.button->SetFont(&gSharedGdi->screenFonts[2]);
        if (b.tip)
            AddControlToolTip(b.tip, b.button, &toolTip);
        top += 25;
    }
    writeButton.SetFocus();
    return 0;
}

void WndZalohyMenu::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(240, 240, 240));
    RECT band{10, 10, 160, 110};
    dc.Draw3dRect(&band, RGB(160, 160, 160), RGB(255, 255, 255));
}

BOOL WndZalohyMenu::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case ADVANCES_WRITE:
        WriteAdvance();
        return TRUE;
    case ADVANCES_SETTLE:
        SettleAdvance();
        return TRUE;
    case ADVANCES_CLOSE:
        DestroyWindow();
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

void WndZalohyMenu::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_ESCAPE)
        DestroyWindow();
    else
        CFrameWnd::OnKeyDown(key, repCnt, flags);
}

void WndZalohyMenu::OnChar(UINT ch, UINT repCnt, UINT flags) {
    if (ch == 'Z' || ch == 'z')
        WriteAdvance();
    else if (ch == 'V' || ch == 'v')
        SettleAdvance();
    else
        CFrameWnd::OnChar(ch, repCnt, flags);
}

void WndZalohyMenu::WriteAdvance() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* advances = app ? app->tables.gStoreEvidenceZaloh : nullptr;
    if (!advances ||
        ::MessageBox(m_hWnd, "Zapsat fakturu do evidence záloh ?", kRegisterCaption, MB_YESNO) != IDYES)
        return;
    // The register names the invoice's number: a number the form only shows is taken first, and so
    // is the series' free one for a number its series gave the form that another station booked.
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    CString number;
    std::vector<QuorvelFbValue> row;
    bool doneBefore = false;
    for (int attempt = 1;; ++attempt) {
        if (app->gMainWindow && !app->gMainWindow->TakeShownNumber())
            return;
        number.Format("%d", invoice.number);
        // The repeat of an advance whose commit went unheard is the same advance: it carries the
        // same key, kept in the working file before the write so that a restart keeps it too.
        CString what;
        what.Format("%s|%d|%d|%d|%.2f", invoice.seriesCode.text.GetString(), invoice.number,
                    static_cast<int>(invoice.issueDate), static_cast<int>(invoice.dueDate), invoice.total);
        const CString before = invoice.advanceAction.key;
        const CString key = invoice.advanceAction.KeyFor(what);
        if (app->gMainWindow && key != before)
            app->gMainWindow->SaveWorkingFile();
        // One INSERT with every cell: a failure leaves no empty row behind.
        QuorvelFbTransaction transaction(*advances);
        int earlier = 0;
        const int found = FindActionKey(transaction, key, earlier);
        if (found < 0)
            return;
        if (found == 1) {
            doneBefore = true;
            std::vector<std::vector<QuorvelFbValue>> rows;
            if (transaction.Query(CString("SELECT ") + kAdvanceColumns +
                                      " FROM EVIDENCEZALOH WHERE INDEXZAZNAMU = ?",
                                  {earlier}, rows) < 0)
                return;
            if (!rows.empty())
                row = rows[0];
            break;
        }
        if (!NumberStillFormsOwn(transaction, invoice)) {
            if (attempt < OWN_NUMBER_ATTEMPTS)
                continue;
            ::MessageBox(m_hWnd,
                         NumberBookedElsewhereText(invoice, "Záloha nebyla zapsána do evidence záloh"),
                         kRegisterCaption, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // The amount is in the invoice's currency: the register keeps it, so that the advance is
        // deducted only from an invoice in that currency.
        if (transaction.ExecuteReturning(
                CString("INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, "
                        "DATUMUHRADYZAL, DOKLADZALOHY, CASTKAZALOHY, MENAZALOHY, INDEXZAZNAMU) "
                        "VALUES (?, ?, -1, ?, ?, ?, NEXT VALUE FOR SI_EVIDENCEZALOH) "
                        "RETURNING ") +
                    kAdvanceColumns,
                {static_cast<int>(invoice.issueDate), static_cast<int>(invoice.dueDate), number,
                 invoice.total,
                 CurrencyOrNational(invoice.currency.text, NationalCurrency(app->tables.gStoreParamFaktura))},
                row) != 1 ||
            !WriteActionKey(transaction, key, "EVIDENCEZALOH", static_cast<int>(row.back().number)) ||
            !transaction.Commit())
            return;
        break;
    }
    invoice.advanceAction.Done();
    if (!row.empty()) {
        PutWrittenRow(*advances, row);
        // The form knows its own advances by key: they follow its number should it move.
        const int key = static_cast<int>(row.back().number);
        if (std::find(invoice.advanceKeys.begin(), invoice.advanceKeys.end(), key) ==
            invoice.advanceKeys.end())
            NoteFormAdvance(invoice, key);
    }
    if (app->gMainWindow)
        app->gMainWindow->SaveWorkingFile();
    ::MessageBox(m_hWnd,
                 doneBefore ? "Faktura číslo " + number +
                                  " byla do evidence záloh zařazena již před přerušením spojení se serverem."
                            : "Faktura číslo " + number + " byla zařazena do evidence přijatých záloh.",
                 kRegisterCaption, MB_OK);
    writeButton.SetFocus();
    if (app->gMainWindow)
        app->gMainWindow->SaveInvoiceToBook();
}

void WndZalohyMenu::SettleAdvance() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    ToolWindowTable& tools = app->data.gToolWindowTable;
    tools.OpenAdvanceItems(this);
    app->data.gAdvanceSettlementRunning = 1;
    CWnd* items = tools.advanceItems;
    CWnd* const earlierRegister = tools.advancesRegister;
    tools.OpenAdvancesRegister(items);
    if (!tools.advancesRegister || tools.advancesRegister == earlierRegister) {
        // The register could not be read (its box said why): there is nothing to settle from, so
        // the pages close and this menu takes keys as before.
        if (items && ::IsWindow(items->m_hWnd))
            items->DestroyWindow();
        app->data.gAdvanceSettlementRunning = 0;
        return;
    }
    if (auto* itemsFrame = dynamic_cast<CFrameWnd*>(items); itemsFrame && ::IsWindow(itemsFrame->m_hWnd))
        itemsFrame->BeginModalState();
    BeginModalState();
}

void WndZalohyMenu::OnDestroy() {
    CFakturaAplikace* app = TheApp();
    if (auto* main = dynamic_cast<CHlavniOkno*>(owner); main && ::IsWindow(main->m_hWnd)) {
        main->advancesMenuOpen = 0;
        main->advancesMenuWindow = nullptr;
        main->PostMessage(WM_UNICHAR, EV_TOOL_WINDOW_CLOSED, 0);
    }
    if (app)
        app->data.gAdvanceSettlementRunning = 0;
    CFrameWnd::OnDestroy();
}

} // namespace QuorvelUniDLL
