// The own company and the invoice parameters windows, and their openers.
#include "app/WndSettingsWindows.h"

#include <algorithm>
#include <cstdlib>

#include "app/AppEventCode.h"
#include "app/CFakturaAplikace.h"
#include "app/WndParamMenu.h"
#include "app/WorkingInvoiceFile.h"
#include "ui/QuorvelLabelKind.h"

namespace QuorvelUniDLL {

namespace {

// The single record of a settings table, added when the table has none.
bool EnsureSingleRecord(QuorvelDw* store) {
    if (!store)
        return false;
    // A record is added only to an empty table, and any result of NewRecord other than 0 counts as
    // failure.
    if (store->recordCount == 0 && store->NewRecord() != 0)
        return false;
    // Callers go on to use the current record, so the position is put on record 0 even when the
    // table already had rows.
    store->currentPosition = 0;
    return true;
}

// Reads record 0 without a check, so EnsureSingleRecord must have succeeded before. An empty or
// non-numeric cell reads as 0, the same as a stored zero.
int CellInt(QuorvelDw* store, int column) {
    return std::atoi(store->GetRecordTexts(0)[column].GetString());
}

// Sets the cell in the store's record 0; the callers follow it with UpdateColumn or UpdateRecord
// and use it again to put the old value back when that fails.
void SetCellInt(QuorvelDw* store, int column, int value) {
    CString text;
    text.Format("%d", value);
    store->currentPosition = 0;
    store->SetCurrentRecordTexts({text}, {column});
}

CWnd* MainWindowOf() {
    CFakturaAplikace* app = TheApp();
    return app ? app->m_pMainWnd : nullptr;
}

// The controls are shrunk to nothing instead of destroyed, so they remain valid windows for the
// base class. Those that were not created are skipped.
void HideControls(QuorvelWndPageList& window) {
    for (CWnd* control :
         std::initializer_list<CWnd*>{&window.list, &window.statusLine, &window.chosenBox, &window.newButton,
                                      &window.searchButton, &window.endSearchButton, &window.chosenOnlyButton,
                                      &window.deleteButton, &window.printoutButton, &window.exportButton})
        if (::IsWindow(control->m_hWnd))
            control->MoveWindow(0, 0, 0, 0);
}

// Enter walks these rows in order and wraps; the other rows stay out of the walk.
void ChainRows(QuorvelWndPageList& window, const std::vector<int>& rows) {
    const size_t count = rows.size();
    for (size_t j = 0; j < count; ++j) {
        QuorvelCLabel& field = window.valueFields[rows[j]];
        field.navigationMode = 1;
        field.nextField = &window.valueFields[rows[(j + 1) % count]];
        // Adding count before subtracting keeps the unsigned index from wrapping below zero. With
        // rows 0, 2, 3 the first has j = 0, so its previous field is at (0 + 3 - 1) % 3 = 2, which
        // is row 3, and the next field of row 3 is row 0. An empty list never reaches the modulo.
        field.previousField = &window.valueFields[rows[(j + count - 1) % count]];
    }
}

// A child control's rectangle in its window's client coordinates.
RECT ClientRectOf(CWnd& window, CWnd& control) {
    RECT r;
    control.GetWindowRect(&r);
    window.ScreenToClient(&r);
    return r;
}

// Moves a control without resizing it. MoveWindow takes coordinates of the parent's client area,
// so the screen rectangle has to be converted first.
void Shift(CWnd& control, int dx, int dy) {
    RECT r;
    control.GetWindowRect(&r);
    control.GetParent()->ScreenToClient(&r);
    control.MoveWindow(r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top);
}

} // namespace

// Names the keys that both settings windows keep from the base class. V and X are held back only
// together with Ctrl, so as plain letters they still pass; the key codes are the same for small
// and capital letters.
bool IsSwallowedSettingsKey(UINT key, bool ctrl) {
    switch (key) {
    case VK_TAB:
    case VK_DELETE:
    case VK_INSERT:
    case VK_F2:
    case VK_F3:
    case VK_F4:
        return true;
    case 'V':
    case 'X':
        return ctrl;
    default:
        return false;
    }
}

// --- Own company

WndAdresaVlastniFirmy::WndAdresaVlastniFirmy(QuorvelDw* storeIn, CWnd* ownerIn)
    : QuorvelWndPageList(95, 280, 0, 0, storeIn, ownerIn,
                         {"Název firmy:", "IČ:", "DIČ:", "Ulice, č.p.:", "Obec:", "PSČ:",
                          "Je firma plátcem DPH?", "Název banky:", "Číslo účtu:", "IBAN:"},
                         {QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_WHOLE_NUMBER,
                          QLK_TEXT, QLK_TEXT, QLK_TEXT},
                         {6}) {
    HideControls(*this);
    // The rectangle is taken before the field is shrunk on the next line, because the radio
    // buttons are placed at its height further down.
    RECT row = ClientRectOf(*this, valueFields[6]);
    valueFields[6].MoveWindow(0, 0, 0, 0);
    // The close button 45 pixels to the left; the etched frame reaches up to 20 pixels below the
    // top and holds the rows and the close button; the window 30 pixels narrower.
    Shift(closeButton, -45, 0);
    RECT frame = ClientRectOf(*this, buttonFrame);
    // Starting 10 pixels further left and being 20 narrower brings the right edge in by 30, as
    // much as the window loses below. A top of 20 with a height of bottom - 20 leaves the bottom
    // edge where it was.
    buttonFrame.MoveWindow(frame.left - 10, 20, frame.right - frame.left - 20, frame.bottom - 20);
    RECT outer;
    GetWindowRect(&outer);
    SetWindowPos(nullptr, 0, 0, outer.right - outer.left - 30, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The VAT-payer label is 20 pixels taller and wider for its question, up to the radio buttons
    // 200 pixels from the left edge (80 pixels wider would run under "Ano").
    const RECT label = ClientRectOf(*this, nameLabels[6]);
    // The smaller width wins. A label at 10 that is 95 wide grows to 175, as the limit there is
    // 188; the same label at 30 is cut to 168 and so ends at 198, two pixels before the first
    // radio button.
    nameLabels[6].MoveWindow(label.left, label.top,
                             std::min(int(label.right - label.left) + 80, 198 - int(label.left)),
                             label.bottom - label.top + 20);
    // The bank rows go below the radio line.
    const RECT field5 = ClientRectOf(*this, valueFields[5]), label5 = ClientRectOf(*this, nameLabels[5]);
    for (int bankRow = 7; bankRow <= 9; ++bankRow) {
        // Measured from row 5, the bank rows come 70, 95 and 120 pixels lower, which leaves the
        // space between for the VAT question.
        const int down = 70 + 25 * (bankRow - 7);
        valueFields[bankRow].MoveWindow(field5.left, field5.top + down, field5.right - field5.left,
                                        field5.bottom - field5.top);
        nameLabels[bankRow].MoveWindow(label5.left, label5.top + down, label5.right - label5.left,
                                       label5.bottom - label5.top);
    }
    // WS_GROUP stands on the first button only, so the two form one group in which checking one
    // clears the other.
    yesRadio.Create("Ano", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON,
                    RECT{200, row.top, 270, row.bottom}, this, OWN_COMPANY_VAT_PAYER);
    noRadio.Create("Ne", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, RECT{270, row.top, 340, row.bottom},
                   this, OWN_COMPANY_NOT_VAT_PAYER);
    CFakturaAplikace* app = TheApp();
    // Without the application the value -1 matches neither button and both stay unchecked.
    ShowVatPayer(app ? app->settings.gVatPayer : -1);
    // Row 6 is left out because its field has no size any more; the radio buttons stand in for it.
    ChainRows(*this, {0, 1, 2, 3, 4, 5, 7, 8, 9});
    if (CFakturaAplikace* a = TheApp())
        SetIcon(a->gAppIcon, TRUE);
    valueFields[0].SetFocus();
}

void WndAdresaVlastniFirmy::ShowVatPayer(int value) {
    yesRadio.SetCheck(value == 1 ? BST_CHECKED : BST_UNCHECKED);
    noRadio.SetCheck(value == 0 ? BST_CHECKED : BST_UNCHECKED);
}

// Changes the cell, then the database column, and only after both the setting in memory. A failure
// puts the cell and the radio buttons back and returns false, so the three do not drift apart.
bool WndAdresaVlastniFirmy::SetVatPayer(int value) {
    CFakturaAplikace* app = TheApp();
    if (!app || !EnsureSingleRecord(store))
        return false;
    // The setting and the cell are remembered separately, because each is restored from its own
    // source and they need not agree.
    const int old = app->settings.gVatPayer;
    const int oldCell = CellInt(store, 6);
    SetCellInt(store, 6, value);
    // A store without fbSql counts as a failed write. The click has already moved the check mark
    // by then, so ShowVatPayer has to set it back.
    if (!store->fbSql || store->fbSql->UpdateColumn(store->GetCurrentIndex(), 6) != 0) {
        SetCellInt(store, 6, oldCell);
        ShowVatPayer(old);
        return false;
    }
    app->settings.gVatPayer = value;
    // Pressing the button that already applies writes the column again but does not tell the main
    // window of a change.
    if (old != value)
        if (CWnd* main = MainWindowOf(); main && ::IsWindow(main->m_hWnd))
            main->PostMessage(WM_UNICHAR, EV_VAT_MODE_CHANGED, 0);
    valueFields[6].SetWindowText(value == 1 ? "1" : "0");
    valueFields[0].SetFocus();
    return true;
}

BOOL WndAdresaVlastniFirmy::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == OWN_COMPANY_VAT_PAYER || id == OWN_COMPANY_NOT_VAT_PAYER) {
        // The result is not needed here: on failure SetVatPayer has already restored what is
        // shown.
        SetVatPayer(id == OWN_COMPANY_VAT_PAYER ? 1 : 0);
        return TRUE;
    }
    return QuorvelWndPageList::OnCommand(wParam, lParam);
}

void WndAdresaVlastniFirmy::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    // A negative GetKeyState result means that the key is held down.
    if (!IsSwallowedSettingsKey(key, GetKeyState(VK_CONTROL) < 0))
        QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

// --- Invoice parameters

WndParametryZodedev::WndParametryZodedev(QuorvelDw* storeIn, CWnd* ownerIn)
    : QuorvelWndPageList(200, 280, 0, 0, storeIn, ownerIn,
                         {"Obvyklá splatnost faktur (dní):", "Národní měna:", "Společný text horní:",
                          "Společný text dolní:", "Jsou jednotkové ceny s DPH?",
                          "Zaokrouhlování DPH:", "Zaokrouhlování částky celkem k úhradě:"},
                         {QLK_WHOLE_NUMBER, QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_WHOLE_NUMBER, QLK_WHOLE_NUMBER,
                          QLK_WHOLE_NUMBER},
                         {4, 5, 6}) {
    HideControls(*this);
    // 150 pixels taller: the close button moves down with the bottom, the etched frame grows.
    RECT outer;
    GetWindowRect(&outer);
    SetWindowPos(nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + 150,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Shift(closeButton, 0, 150);
    const RECT frame = ClientRectOf(*this, buttonFrame);
    buttonFrame.MoveWindow(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top + 150);
    // The due period (and the hidden currency) 230 pixels narrower.
    for (int row : {0, 1}) {
        const RECT r = ClientRectOf(*this, valueFields[row]);
        valueFields[row].MoveWindow(r.left, r.top, r.right - r.left - 230, r.bottom - r.top);
    }
    // The two texts 50 pixels taller, 60 pixels further left and 30 further right; their labels end
    // where the fields begin. The rows below move down to make room.
    for (int row : {2, 3}) {
        // Row 3 moves down by the 50 pixels that row 2 grew, while row 2 keeps its top. Moving the
        // left edge by 60 and widening by 90 puts the right edge 30 further right.
        const int down = 50 * (row - 2);
        const RECT r = ClientRectOf(*this, valueFields[row]);
        valueFields[row].MoveWindow(r.left - 60, r.top + down, r.right - r.left + 90, r.bottom - r.top + 50);
        valueFields[row].SetTargetDevice(nullptr, 0); // the text wraps inside the taller field
        const RECT l = ClientRectOf(*this, nameLabels[row]);
        nameLabels[row].MoveWindow(l.left, l.top + down, r.left - 60 - 2 - l.left, l.bottom - l.top);
    }
    // The choice rows: 100 pixels down, and 10 more so that the frame's edge passes above them.
    // Each row shows its label, then its radio buttons side by side, each as wide as its caption
    // needs; a row that does not fit the frame goes on in a second line (the total rounding, whose
    // caption takes two lines as well).
    nameLabels[6].SetWindowText("Zaokrouhlování částky\r\ncelkem k úhradě:");
    const int choicesDown = 110;
    const int rightEnd = ClientRectOf(*this, buttonFrame).right - 6;
    RECT rowRects[3];
    for (int row = 4; row <= 6; ++row) {
        const RECT l = ClientRectOf(*this, nameLabels[row]);
        const int height = row == 6 ? 2 * (l.bottom - l.top) : l.bottom - l.top;
        nameLabels[row].MoveWindow(l.left, l.top + choicesDown, l.right - l.left, height);
        // Holds only the starting point and the height of one line; left and right are equal on
        // purpose. Row 6 keeps the single height although its label is doubled, so a second line
        // of radio buttons falls beside the label's second line.
        rowRects[row - 4] = RECT{l.right, l.top + choicesDown, l.right, l.bottom + choicesDown};
        valueFields[row].MoveWindow(0, 0, 0, 0);
    }
    CClientDC dc(this);
    InvoiceChoice group = InvoiceChoice::pricesIncludeVat;
    int left = 0, top = 0;
    for (const InvoiceChoiceRadio& radio : InvoiceChoiceRadios()) {
        const int row = radio.group == InvoiceChoice::pricesIncludeVat ? 4
                        : radio.group == InvoiceChoice::vatRounding    ? 5
                                                                       : 6;
        // The test for an empty list is needed because group starts as pricesIncludeVat: a first
        // radio button of that group would otherwise not count as the start of one, and would get
        // neither its position nor WS_GROUP.
        const bool first = radios.empty() || radio.group != group;
        const RECT rect = rowRects[row - 4];
        if (first)
            left = rect.left, top = rect.top;
        group = radio.group;
        const int width = dc.GetTextExtent(radio.caption).cx + 22;
        // With a right end of 460, a button 80 wide at 400 would reach 480, so it goes to the
        // start of the next line. The first of a group stays on its line however wide it is.
        if (!first && left + width > rightEnd)
            left = rect.left, top += rect.bottom - rect.top;
        auto button = std::make_unique<CButton>();
        button->Create(radio.caption, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (first ? WS_GROUP : 0),
                       RECT{left, top, left + width, top + (rect.bottom - rect.top)}, this,
                       static_cast<UINT>(radio.id));
        // Buttons are added in the order of InvoiceChoiceRadios, and ShowChoices and ApplyChoice
        // rely on radios[i] belonging to entry i of that table.
        radios.push_back(std::move(button));
        left += width + 4;
    }
    for (int row : {2, 3})
        valueFields[row].maxLength = 1000;
    SetDetailRowReadOnly(1);
    ChainRows(*this, {0, 2, 3});
    // Has to follow the loop, since it goes through a radio button for each entry of the table.
    ShowChoices();
    if (CFakturaAplikace* app = TheApp())
        SetIcon(app->gAppIcon, TRUE);
    valueFields[0].SetFocus();
}

// Shows the values of the current invoice in memory, not those of the store. This is also how
// ApplyChoice undoes a press that could not be written.
void WndParametryZodedev::ShowChoices() {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return;
    const InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    const std::vector<InvoiceChoiceRadio>& table = InvoiceChoiceRadios();
    for (size_t i = 0; i < table.size(); ++i) {
        const int value = table[i].group == InvoiceChoice::pricesIncludeVat ? invoice.pricesIncludeVat
                          : table[i].group == InvoiceChoice::vatRounding    ? invoice.vatRounding
                                                                            : invoice.totalRounding;
        radios[i]->SetCheck(InvoiceChoiceRadioFor(table[i].group, value) == table[i].id ? BST_CHECKED
                                                                                        : BST_UNCHECKED);
    }
}

// Works out all three choices, writes them to the store and the database, and changes the current
// invoice only when that succeeded.
bool WndParametryZodedev::ApplyChoice(int radioId) {
    CFakturaAplikace* app = TheApp();
    if (!app || !EnsureSingleRecord(store))
        return false;
    InvoiceFormRecord& invoice = app->data.gCurrentInvoice;
    int prices = invoice.pricesIncludeVat, vat = invoice.vatRounding, total = invoice.totalRounding;
    const std::vector<InvoiceChoiceRadio>& table = InvoiceChoiceRadios();
    for (size_t i = 0; i < table.size(); ++i) {
        // True just for the pressed button itself, not for the others of its group.
        const bool pressedGroup = table[i].id == radioId;
        // The price choice changes only when one of its own buttons was pressed, while the two
        // roundings are read from whichever buttons are checked. Pressing a VAT rounding therefore
        // leaves prices alone and takes the total rounding as it stands; a rounding with nothing
        // checked keeps the invoice's value.
        if (table[i].group == InvoiceChoice::pricesIncludeVat) {
            if (pressedGroup)
                prices = table[i].value;
        } else if (radios[i]->GetCheck() == BST_CHECKED || pressedGroup) {
            (table[i].group == InvoiceChoice::vatRounding ? vat : total) = table[i].value;
        }
    }
    // Taken before the first write, as they are the only copy from which a failure can be undone.
    const int oldCells[3] = {CellInt(store, 4), CellInt(store, 5), CellInt(store, 6)};
    // These two ids lead to column 4 alone; any other radio button writes both roundings, columns
    // 5 and 6.
    const bool pricePress = radioId == 203 || radioId == 204;
    if (pricePress)
        SetCellInt(store, 4, prices);
    else {
        SetCellInt(store, 5, vat);
        SetCellInt(store, 6, total);
    }
    valueFields[0].SetFocus();
    if (!store->fbSql || store->fbSql->UpdateRecord(store->GetCurrentIndex()) != 0) {
        // All three cells are put back whichever were changed. The invoice has not been touched
        // yet, so ShowChoices brings back the former check marks.
        for (int c = 0; c < 3; ++c)
            SetCellInt(store, 4 + c, oldCells[c]);
        ShowChoices();
        return false;
    }
    invoice.pricesIncludeVat = prices;
    invoice.vatRounding = vat;
    invoice.totalRounding = total;
    // The working file is saved last and its result is not used: the choice counts as applied once
    // the record is in the database.
    SaveWorkingInvoiceFile(invoice, app->data.gLocalDataFolder, m_hWnd);
    return true;
}

BOOL WndParametryZodedev::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    for (const InvoiceChoiceRadio& radio : InvoiceChoiceRadios())
        if (radio.id == id) {
            ApplyChoice(id);
            return TRUE;
        }
    return QuorvelWndPageList::OnCommand(wParam, lParam);
}

void WndParametryZodedev::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (!IsSwallowedSettingsKey(key, GetKeyState(VK_CONTROL) < 0))
        QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

// --- Openers of the settings menu

CWnd* OpenOwnCompanyWindow(CWnd* menu) {
    CFakturaAplikace* app = TheApp();
    // The null result matters to the menu, whose HoldModalFor then starts no modal state. The
    // constructor's later writes need the record that is ensured here.
    if (!app || !EnsureSingleRecord(app->tables.gStoreParamFirma))
        return nullptr;
    auto* window = new WndAdresaVlastniFirmy(app->tables.gStoreParamFirma, menu);
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    window->SetWindowText("Nastavení adresy vlastní firmy");
    window->setSestava("Kontrolní seznam nastavení vlastní firmy", {"NÁZEV", "POPIS"}, {1, 2}, 13);
    window->report.leftShift = 11;
    window->CenterWindow();
    return window;
}

CWnd* OpenInvoiceParametersWindow(CWnd* menu) {
    CFakturaAplikace* app = TheApp();
    // The store is reloaded before the window shows it, and the lines below read it from
    // app->tables again instead of keeping an earlier pointer.
    if (!app || ReloadGlobalStore(app->tables, app->tables.gStoreParamFaktura) < 0)
        return nullptr;
    if (!EnsureSingleRecord(app->tables.gStoreParamFaktura))
        return nullptr;
    auto* window = new WndParametryZodedev(app->tables.gStoreParamFaktura, menu);
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    window->SetWindowText("Nastavení parametrů faktury");
    window->CenterWindow();
    window->setSestava("Kontrolní seznam nastavení parametrů faktury", {"Text1:", "Text2:"}, {1, 2}, 13);
    window->report.leftShift = 11;
    // The constructor already made this row read-only and left it out of the Enter walk, so hiding
    // it does not break the chain.
    window->HideDetailRow(1);
    return window;
}

CWnd* OpenVatRatesWindow(CWnd* menu) {
    CFakturaAplikace* app = TheApp();
    if (!app)
        return nullptr;
    app->data.gToolWindowTable.OpenVatRates(menu);
    // The window belongs to the tool window table. The pointer is whatever the table holds after
    // the call, so it can be null, and the caller must not delete it.
    return app->data.gToolWindowTable.vatRates;
}

} // namespace QuorvelUniDLL
