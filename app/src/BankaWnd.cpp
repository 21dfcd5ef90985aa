// The bank accounts window.
#include "app/BankaWnd.h"

#include "ModalChain.h"
#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "app/SettingsRules.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// Records 0-4 the accounts, record 5 the highlight offset.
constexpr int BANK_RECORDS = BANK_ACCOUNTS + 1;
// The station record of the printed account's key.
constexpr int PRINTED_ACCOUNT_RECORD = 12;

const COLORREF kNormalBackground = RGB(255, 255, 255);
const COLORREF kHighlightBackground = RGB(255, 255, 190);

// Looked up on each call and null while there is no application object, so callers test the result
// before using it.
QuorvelDw* Accounts() {
    CFakturaAplikace* app = TheApp();
    return app ? app->tables.gStoreBankovniUcty : nullptr;
}

} // namespace

// The records are added before Create, because Create runs OnCreate, which already reads them. The
// loop also ends when NewRecord reports a failure, so fewer than BANK_RECORDS may exist
// afterwards; the other methods therefore check recordCount too.
BankaWnd::BankaWnd() {
    if (QuorvelDw* store = Accounts())
        while (store->recordCount < BANK_RECORDS && store->NewRecord() == 0) {
        }
    CFakturaAplikace* app = TheApp();
    Create(nullptr, "Správa bankovních účtů", WS_BORDER | WS_SYSMENU | WS_CAPTION, RECT{50, 50, 580, 615},
           app ? app->MainWindow() : nullptr);
    if (app)
        SetIcon(app->gAppIcon, TRUE);
}

int BankaWnd::LineTop(int account, int line) const {
    return top + account * (3 * (lineHeight + lineGap) + 15) + line * (lineHeight + lineGap);
}

int BankaWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    RECT client;
    GetClientRect(&client);
    const int right = client.right - left;
    for (int i = 0; i < BANK_FIELDS; ++i)
        chain[i] = &fields[i];
    for (int account = 0; account < BANK_ACCOUNTS; ++account) {
        const int y1 = LineTop(account, 0), y2 = LineTop(account, 1), y3 = LineTop(account, 2);
        const RECT rects[5] = {
            {left + 95, y1, right - buttonWidth - 10, y1 + lineHeight}, // account name
            {left + 95, y2, left + 250, y2 + lineHeight},               // bank
            {left + 340, y2, right, y2 + lineHeight},                   // account number
            {left + 95, y3, left + 250, y3 + lineHeight},               // IBAN
            {left + 340, y3, right, y3 + lineHeight},                   // BIC code
        };
        // The field number 5 * account + j ties together the control, its entry in texts and its
        // column j in the account's record, so the order of rects must match the record's columns.
        // For account 2, j 3 it is 13, with the one-based position 14 and the control id 113.
        for (int j = 0; j < 5; ++j) {
            QuorvelCLabel& field = fields[5 * account + j];
            field.owner = this;
            field.group = chain.data();
            field.groupSize = BANK_FIELDS;
            field.position = 5 * account + j + 1;
            field.lastFieldSwitch = 1;
            field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, rects[j], this,
                         static_cast<UINT>(100 + 5 * account + j));
            // The account name, j 0, is left out and keeps the font it was created with.
            if (j > 0 && gSharedGdi)
                field.SetFont(&gSharedGdi->screenFonts[2]);
        }
        QuorvelCButton& button = setButtons[account];
        button.Create("Nastav", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                      RECT{right - buttonWidth, y1, right, y1 + lineHeight}, this,
                      static_cast<UINT>(BANK_SET_FIRST + account));
        if (gSharedGdi)
            button.SetFont(&gSharedGdi->screenFonts[2]);
        button.backgroundColor = RGB(210, 225, 245);
    }
    const int closeTop = LineTop(BANK_ACCOUNTS, 0);
    closeButton.Create("Zavřít", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                       RECT{client.right - 150, closeTop, client.right - 150 + buttonWidth, closeTop + 25},
                       this, BANK_CLOSE);
    if (gSharedGdi)
        closeButton.SetFont(&gSharedGdi->screenFonts[2]);
    closeButton.backgroundColor = RGB(235, 215, 215);
    fields[0].SetFocus();
    if (QuorvelDw* store = Accounts()) {
        // Accounts without a record, and columns missing from a record, leave their entries in
        // texts as they were.
        for (int account = 0; account < BANK_ACCOUNTS && account < store->recordCount; ++account) {
            const std::vector<CString>& cells = store->GetRecordTexts(account);
            for (int j = 0; j < 5 && j < static_cast<int>(cells.size()); ++j)
                texts[5 * account + j] = cells[j];
        }
        if (store->recordCount > BANK_ACCOUNTS)
            highlightOffset = store->GetRecordTexts(BANK_ACCOUNTS)[0];
    }
    ShowTexts();
    return 0;
}

// Overwrites the fields with texts, so anything typed must be copied into texts first or it is
// lost. Field i belongs to account i / 5: with account 2 highlighted, fields 10 to 14 get the
// yellow background and the rest the white one.
void BankaWnd::ShowTexts() {
    const int highlighted = BankHighlightedAccount(highlightOffset);
    for (int i = 0; i < BANK_FIELDS; ++i) {
        fields[i].SetWindowText(texts[i]);
        const COLORREF color = i / 5 == highlighted ? kHighlightBackground : kNormalBackground;
        fields[i].backgroundColor = color;
        fields[i].SetBackgroundColor(FALSE, color);
    }
}

void BankaWnd::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    CBrush background(RGB(236, 233, 216));
    dc.FillRect(&client, &background);
    dc.SetBkMode(TRANSPARENT);
    // Rectangle also fills its inside with the current brush, so the outer frame comes first, then
    // each account's frame, then its labels; in another order the frames would cover what is
    // already drawn.
    dc.Rectangle(left - 8, top - 8, client.right - left + 8, LineTop(BANK_ACCOUNTS, 0) - 8);
    if (gSharedGdi)
        dc.SelectObject(&gSharedGdi->screenFonts[2]);
    for (int account = 0; account < BANK_ACCOUNTS; ++account) {
        dc.Rectangle(left - 4, LineTop(account, 0) - 4, client.right - left + 4, LineTop(account, 3) + 1);
        CString name;
        name.Format("Název účtu %d:", account + 1);
        dc.TextOut(left, LineTop(account, 0) + 3, name);
        dc.TextOut(left, LineTop(account, 1) + 3, "Banka:");
        dc.TextOut(left + 260, LineTop(account, 1) + 3, "Číslo účtu:");
        dc.TextOut(left, LineTop(account, 2) + 3, "IBAN:");
        dc.TextOut(left + 260, LineTop(account, 2) + 3, "BIC(SWIFT):");
    }
}

// Copies what the fields hold into texts, then writes the account records and the highlight
// record, whichever of them was changed. Without a store it returns before touching texts.
void BankaWnd::StoreAllFields() {
    QuorvelDw* store = Accounts();
    if (!store)
        return;
    for (int i = 0; i < BANK_FIELDS; ++i)
        texts[i] = fields[i].GetText();
    // SetCurrentRecordTexts writes to the record at currentPosition, so the loop has to move it;
    // the old position is put back at the end for other users of this shared store.
    const int current = store->currentPosition;
    for (int record = 0; record < BANK_RECORDS && record < store->recordCount; ++record) {
        store->currentPosition = record;
        // Record 2, for example, takes texts 10 to 14 into its columns 0 to 4.
        if (record < BANK_ACCOUNTS)
            store->SetCurrentRecordTexts({texts[5 * record], texts[5 * record + 1], texts[5 * record + 2],
                                          texts[5 * record + 3], texts[5 * record + 4]},
                                         {0, 1, 2, 3, 4});
        else
            store->SetCurrentRecordTexts({highlightOffset}, {0});
        if (store->fbSql)
            store->fbSql->UpdateRecord(store->GetCurrentIndex());
    }
    store->currentPosition = current;
}

// Takes the account counted from 1, while records and viewOrder count from 0: account 3 is
// viewOrder[2]. A number out of range, or one without a record, changes nothing. If the station
// store lacks the record for the key, the highlight is still moved and stored.
void BankaWnd::SetPrintedAccount(int account) {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* store = Accounts();
    if (!app || !store || account < 1 || account > BANK_ACCOUNTS || account > store->recordCount)
        return;
    // The printed account is found by its record's own key.
    if (QuorvelDw* station = app->tables.gStoreObdobi;
        station && station->recordCount > PRINTED_ACCOUNT_RECORD) {
        CString key;
        key.Format("%d", store->viewOrder[account - 1]->index);
        const int current = station->currentPosition;
        station->currentPosition = PRINTED_ACCOUNT_RECORD;
        station->SetCurrentRecordTexts({key}, {1});
        station->currentPosition = current;
        station->Save();
    }
    // The order matters: the new offset must be set before ShowTexts colours the fields, and the
    // typed texts must be collected before it rewrites them. StoreAllFields then saves both the
    // texts and the offset.
    highlightOffset = BankHighlightOffset(account);
    for (int i = 0; i < BANK_FIELDS; ++i)
        texts[i] = fields[i].GetText();
    ShowTexts();
    StoreAllFields();
    // Posted after everything is stored, so the opener finds the new choice when it handles the
    // message. An opener that did not ask for it with 1, or whose window is gone, gets none.
    if (notifyOwner == 1 && owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_UNICHAR, EV_BANK_ACCOUNT_CHOSEN, 0);
}

BOOL BankaWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (id >= BANK_SET_FIRST && id < BANK_SET_FIRST + BANK_ACCOUNTS) {
        // Turns the button id into the account number from 1: BANK_SET_FIRST + 2 selects account
        // 3.
        SetPrintedAccount(id - BANK_SET_FIRST + 1);
        return TRUE;
    }
    if (id == BANK_CLOSE) {
        // Closing does not store the fields itself; that happens in SetPrintedAccount and when a
        // field reports QN_FIELD_LEFT_LAST.
        DestroyWindow();
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void BankaWnd::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_ESCAPE)
        DestroyWindow();
    else
        CFrameWnd::OnKeyDown(key, repCnt, flags);
}

void BankaWnd::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    if (code == QN_FIELD_LEFT_LAST)
        StoreAllFields();
    CFrameWnd::OnUniChar(code, repCnt, flags);
}

// The counterpart of BeginModalState in OpenBankAccounts. It stands here because the close button
// and Escape both end in DestroyWindow, so either way out releases the opener.
void BankaWnd::OnDestroy() {
    EndModalOf(owner);
    CFrameWnd::OnDestroy();
}

// The accounts are read again before the window is built, since its constructor and OnCreate take
// their contents from the store. The owner and notifyOwner are set only after creation, so
// OnCreate cannot rely on them. An opener that is not a frame window is not made modal.
BankaWnd* OpenBankAccounts(CWnd* opener, int notify) {
    CFakturaAplikace* app = TheApp();
    if (app && ReloadGlobalStore(app->tables, app->tables.gStoreBankovniUcty) < 0)
        return nullptr; // the accounts could not be read (its box shown)
    auto* window = new BankaWnd();
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    window->owner = opener;
    window->notifyOwner = notify;
    window->CenterWindow();
    if (auto* frame = dynamic_cast<CFrameWnd*>(opener); frame && ::IsWindow(frame->m_hWnd))
        frame->BeginModalState();
    return window;
}

} // namespace QuorvelUniDLL
