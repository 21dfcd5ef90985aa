// The invoice form's controls: their creation with the window, kinds, limits, fonts, colours and
// tool tips, the focus of the form, and the own-company check.
#include <iterator>

#include "MainFormPlaces.h"
#include "app/CFakturaAplikace.h"
#include "document/KmxPdfWriter.h"
#include "invoice/CHlavniOkno.h"
#include "plat/gdi.h"
#include "store/QuorvelDw.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

namespace {

// The fields that take part in the form's focus group (Enter and Tab walk fields 0-79).
constexpr int FOCUS_GROUP_SIZE = 80;
// An item field's index is 9 + ROW_FIELDS * row + column, with row and column counted from zero.
// Row 0 takes fields 9-15, and row 2 starts at 9 + 14 = 23.
constexpr int ROW_FIELDS = 7;

const char kNameTip[] = "Pro otevření ceníku použijte tlačítko C nebo klávesu (F7).";
const char kVatTip[] = "Z - základní, S - snížená, Číslo 0 - osvobozená,N - neplátci nebo není zdanitelné "
                       "plnění (Také klávesa (F7)).";
const char kRowButtonTip[] = "Otevře nástroj, pro výběr položek z ceníku.";
const char kCheckBoxTip[] = "Označením řádku zahrnete položku do faktury, odznačením ji vyřadíte.";

// The command buttons of the form but the row buttons, in the order they are created.
struct ButtonSpec {
    // A pointer to member, so the static table needs no window. Each user of the table applies it
    // to its own form with this->*b.button.
    QuorvelCButton CHlavniOkno::*button;
    // Serves both as the control id in Create and as the key by which mainform::ButtonRect finds
    // the button's place.
    UINT id;
    const char* caption;
    const char* tip; // nullptr: none
};

// CreateFormControls, AssignFonts, ApplyColours and AddToolTips all walk this table. A button
// entered here therefore gets its window, font, colours and tip without further code, while a
// button left out gets none of them.
const ButtonSpec kButtons[] = {
    {&CHlavniOkno::numberSeriesButton, 31, "F7", "Otevře výběr číselné řady faktur."},
    {&CHlavniOkno::todayButton, 33, "F7", "Dosadí dnešní datum."},
    {&CHlavniOkno::dueDateButton, 32, "F7",
     "Dosadí vypočtenou splatnost faktury dle nastavené splatnosti v adresáři odběratelů.(Políčko "
     "individuální splatnost"},
    {&CHlavniOkno::customerButton, 46, "F7",
     "Otevře adresář odběratelů. Adresu vyberete dvojím kliknutím na název firmy v seznamu."},
    {&CHlavniOkno::paymentMethodButton, 65, "F7", "Otevře číselník způsobů úhrad."},
    {&CHlavniOkno::recipientButton, 72, ">>",
     "Výběr adresy příjemce. Použijte je-li rozdílná od adresy odběratele."},
    {&CHlavniOkno::clearRecipientButton, 73, "x", "Vynuluje adresu příjemce"},
    {&CHlavniOkno::text1Button, 152, "TEXT 1   (F7)", "Otevře číselník textů 1."},
    {&CHlavniOkno::text2Button, 153, "TEXT 2", "Otevře číselník textů 2."},
    {&CHlavniOkno::vatHelpButton, 166, "?",
     "Otevře návod k nastavení sazby DPH, použití ceníku, vytvoření textových řádků ve faktuře a "
     "vynechání řádků mezi položkami ve faktuře."},
    {&CHlavniOkno::moreRowsButton, 67, "Více řádků >>> (PgDn)",
     "Otevře okno s dalšími 300 položkami (Klávesa - PageDown)."},
    {&CHlavniOkno::advancesButton, 155, "Zálohy", "Otevře evidenci záloh."},
    {&CHlavniOkno::officesButton, 163, "Úřady", nullptr},
    {&CHlavniOkno::aresButton, 164, "ARES", nullptr},
    {&CHlavniOkno::vatRegisterButton, 165, "Registr DPH", nullptr},
    {&CHlavniOkno::newButton, 47, "Nová (F2)", "Spustí průvodce pořízením nové faktury."},
    {&CHlavniOkno::workingButton, 70, "Pracovní (F9)",
     "Pracovní zásobník vzorových a rozpracovaných faktur pro opakované použití."},
    {&CHlavniOkno::saveButton, 62, "Uložit (F5)", "Zaúčtuje fakturu do knihy faktur."},
    {&CHlavniOkno::bookButton, 63, "Kniha (F8)", "Otevře knihu pohledávek, evidenci plateb a zápočtů."},
    {&CHlavniOkno::printButton, 34, "Tisk (F6)",
     "Tisk faktury, stvrzenky, dodacího listu, odeslání e-mailem.Možnost volby 8 jazyků."},
    {&CHlavniOkno::searchButton, 71, "Hledej (F3)",
     "Základní hledání v položkách. (Širší možnosti nabízí panel OPERACE - (F4))Zbarvení vyhledaných "
     "položek zrušíte klávesami SHIFT+F3"},
    {&CHlavniOkno::operationsButton, 69, "Operace (F4)",
     "Nástroj pro práci s položkami( hledání,řazení,označování,mazání,seskupení,nulování )."},
    {&CHlavniOkno::addressBookButton, 37, "Adresář", "Otevře adresář odběratelů."},
    {&CHlavniOkno::priceListsButton, 50, "Ceníky", "Otevře nástroj pro práci s položkami ceníku."},
    {&CHlavniOkno::reportsButton, 162, "Přehledy", "Otevře nabídku přehledů a tiskových sestav."},
    {&CHlavniOkno::settingsButton, 35, "Nastavení",
     "Nastavení splatnosti, zaokrouhlování, adresa vlastní firmy,hlavička a pata faktury, číslo účtu, "
     "sazby DPH ..."},
    {&CHlavniOkno::exitButton, 36, "Konec", "Ukončí program."},
    {&CHlavniOkno::warehouseButton, CMD_WAREHOUSE, "Sklad", nullptr},
    {&CHlavniOkno::stockSourceButton, CMD_ITEM_SOURCE_WAREHOUSE, "S", nullptr},
    {&CHlavniOkno::priceListSourceButton, CMD_ITEM_SOURCE_PRICE_LIST, "C", nullptr},
};

bool IsRowField(int field) {
    // Fields 9 to 78 are 70 fields, ten rows of seven. Field 78 is the last column of the last
    // row: 78 - 9 = 69, and 69 % 7 = 6.
    return field >= 9 && field <= 78;
}
// The column of a row field: 0 row number ... 6 VAT code.
int RowColumn(int field) {
    // Meaningful only after IsRowField has said yes; field 8 would give -1. Field 24 gives 15 % 7
    // = 1, the second column of its row.
    return (field - 9) % ROW_FIELDS;
}

QuorvelLabelKind FieldKind(int field) {
    if (field == INVOICE_FIELD_NUMBER)
        return QLK_WHOLE_NUMBER;
    // The range test relies on the issue date, the due date and the dates between them having
    // consecutive field numbers.
    if (field >= INVOICE_FIELD_ISSUE_DATE && field <= INVOICE_FIELD_DUE_DATE)
        return QLK_DATE;
    if (IsRowField(field)) {
        switch (RowColumn(field)) {
        case COLUMN_PRICE:
        case COLUMN_QUANTITY:
        case COLUMN_TOTAL:
            return QLK_AMOUNT;
        case COLUMN_VAT:
            return QLK_VAT_CODE;
        default:
            return QLK_TEXT;
        }
    }
    // Fields 80 to 91 hold amounts. The fields from 92 on fall through to plain text, as they
    // carry captions and texts that an amount field could not take.
    if (field >= 80 && field <= 91)
        return QLK_AMOUNT;
    return QLK_TEXT;
}

// In an item row the user may not type into the row number or the total. Outside the rows the
// customer field and everything from field 80 up are shown only, so the program alone fills them.
bool FieldReadOnly(int field) {
    if (IsRowField(field))
        return RowColumn(field) == COLUMN_ROW_NUMBER || RowColumn(field) == COLUMN_TOTAL;
    return field == INVOICE_FIELD_CUSTOMER || field >= 80;
}

// Gives 0 for a field without a length of its own here. The unit and VAT columns get a further
// typing limit in CreateFormControls.
int FieldMaxLength(int field) {
    if (field == INVOICE_FIELD_TEXT1 || field == INVOICE_FIELD_TEXT2)
        return 349;
    if (IsRowField(field) && (RowColumn(field) == COLUMN_NAME || RowColumn(field) == COLUMN_UNIT))
        return 255;
    return 0;
}

// The colour a field starts with; the item rows get theirs from ColourItemRows.
COLORREF FieldColour(const QuorvelGDI& gdi, int field) {
    if (IsRowField(field)) {
        if (RowColumn(field) == COLUMN_ROW_NUMBER)
            return gdi.colors[16];
        if (RowColumn(field) == COLUMN_TOTAL)
            return gdi.colors[21];
        return gdi.colors[0];
    }
    if (field == INVOICE_FIELD_CUSTOMER || field == INVOICE_FIELD_RECIPIENT)
        return gdi.colors[2];
    // These three must be tested before the general case below, since they are also 80 or higher
    // and would otherwise get colour 22.
    if (field == 89 || field == 92 || field == 93)
        return gdi.colors[20];
    if (field >= 80)
        return gdi.colors[22];
    return gdi.colors[4];
}

} // namespace

// Returns a reference to the one record the whole application shares, so a change made through it
// is seen everywhere at once. Without an application object the callers get a static spare record
// and need no null check.
InvoiceFormRecord& CurrentInvoice() {
    static InvoiceFormRecord withoutApplication;
    CFakturaAplikace* app = TheApp();
    return app ? app->data.gCurrentInvoice : withoutApplication;
}

// Uses the width OnCreate stored in the application, and falls back on the shared GDI set. The
// result is 0 when neither exists, so a caller that divides by it has to allow for that.
int FormScreenWidth() {
    CFakturaAplikace* app = TheApp();
    if (app)
        return app->data.gScreenWidth;
    return gSharedGdi ? gSharedGdi->screenWidth : 0;
}

// Runs in OnCreate before any control exists, so it may touch only members and shared data, not
// windows. The letter in itemSourceLetter has to be set by then, because CreateFormControls uses
// it as the caption of the row buttons.
void CHlavniOkno::InitFormState() {
    gPdfFolderRoot = "C:\\QuorvelPDF";
    gPdfFolderName = "Morvanika_Lumo";
    itemSourceLetter = "C";
    paymentBooked = 0;
    pickTargetField = 0;
    settingsMenuOpen = 0;
    priceListKind = 0;
    paymentMethodPickOpen = 0;
    quickPrintBuilt = 0;
    addressTarget = 0;
    itemPagesOpen = 0;
    if (CFakturaAplikace* app = TheApp()) {
        app->data.gNewInvoiceWizard = 0;
        app->data.gToolWindowTable.gPrintSelectionOpen = 0;
    }
    // A starting value only; SetPriceColumnFromCategory replaces it when a customer is shown.
    priceColumn = 6;
    paymentAmount = 0.0;
    lastSearchText = "";
    for (InvoiceItemRecord& item : CurrentInvoice().items) {
        // Clears the found bit alone and leaves the item's other flags as they are. The item's
        // name, unit and total are not touched by this loop either.
        item.flags &= ~ITEM_FOUND;
        item.unitPrice = 0.0;
        item.quantity = 0.0;
        item.vatCode = 'Z';
    }
    firstPaint = 0;
}

// The order of the steps matters: state and screen size first, then the shared GDI set and layout
// metrics, then the field settings, the controls, and last the fonts, colours and focus that need
// existing windows. Returning -1 makes Windows give up creating the window.
int CHlavniOkno::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    InitFormState();
    CDC* dc = GetDC();
    const int width = dc ? dc->GetDeviceCaps(HORZRES) : 0;
    const int height = dc ? dc->GetDeviceCaps(VERTRES) : 0;
    ReleaseDC(dc);
    CFakturaAplikace* app = TheApp();
    if (app) {
        app->data.gScreenWidth = width;
        app->data.gScreenHeight = height;
    }
    // Replaces the set left by an earlier form window, if there is one. The new set has to exist
    // before the first SetFont or colour lookup below.
    delete gSharedGdi;
    gSharedGdi = new QuorvelGDI();
    SetFormLayoutMetrics(width);
    if (app)
        app->data.gRowPickMode = 0;

    // Collects the commands handed to BuildMainMenu. Being a set, it takes a command that occurs
    // in two of the lists only once. A new menu command has to be inserted before that call.
    std::set<UINT> served = {CMD_MAIN_ABOUT,
                             CMD_MAIN_EXIT,
                             CMD_MAIN_SETTINGS,
                             CMD_SWITCH_COMPANY,
                             CMD_MAIN_NEW,
                             CMD_MAIN_HELP,
                             CMD_DOCUMENTS_FOLDER,
                             CMD_CURRENCY_PICK,
                             CMD_MAIN_UNITS,
                             CMD_MAIN_PAYMENT_METHODS,
                             CMD_WAREHOUSE,
                             CMD_ITEM_SOURCE_WAREHOUSE,
                             CMD_ITEM_SOURCE_PRICE_LIST};
    served.insert(DATA_MENU_COMMANDS.begin(), DATA_MENU_COMMANDS.end());
    served.insert(CMD_DISCOUNT_ROWS);
    served.insert({CMD_MAIN_SAVE, CMD_INVOICE_TITLES, CMD_CHANGE_TITLE});
    served.insert(CMD_MAIN_BOOK);
    served.insert({CMD_SEND_INVOICE_HTML, CMD_SEND_INVOICE_KMX});
    served.insert(CODE_LIST_COMMANDS.begin(), CODE_LIST_COMMANDS.end());
    served.insert(CMD_MAIN_EXCHANGE_RATES);
    served.insert(CODE_LIST_OPENER_COMMANDS.begin(), CODE_LIST_OPENER_COMMANDS.end());
    served.insert({CMD_DELIVERY_NOTE_WINDOW, CMD_SAMPLE_RECEIPT});
    BuildMainMenu(menu, served);
    PrepareConversionContext();
    SetMenu(&menu.bar);

    // Fills in the settings of the field objects before their windows are created, because
    // CreateFormControls reads readOnly to choose the window style.
    for (int i = 0; i < FORM_FIELD_COUNT; ++i) {
        QuorvelCLabel& f = fields[i];
        fieldOrder_[i] = &f;
        f.owner = this;
        f.kind = FieldKind(i);
        f.readOnly = FieldReadOnly(i) ? 1 : 0;
        f.maxLength = FieldMaxLength(i);
        // Fields from 99 up get no focus group and send no change or focus notices. They still
        // stand in fieldOrder_, which keeps its indexes equal to the field numbers.
        if (i >= 99) {
            f.changeNotice = 0;
            f.focusNotice = 0;
            continue;
        }
        f.group = fieldOrder_;
        // Counted from one, while fieldOrder_ is indexed from zero: field 0 has position 1, and
        // field 79 has position 80, the last one within the group size.
        f.position = i + 1;
        f.groupSize = FOCUS_GROUP_SIZE;
        f.editTracking = 1;
        // The VAT code is the last column of an item row, for example field 15, where (15 - 9) % 7
        // = 6.
        if (IsRowField(i) && RowColumn(i) == COLUMN_VAT) {
            f.changeNotice = 0;
            f.lastFieldSwitch = 1;
        }
    }
    rowFont_.CreatePointFont(100, "Arial CE");
    CreateFormControls();

    // The common font goes to all of these first, and the two lines after it then replace it for
    // the number field and field 89. Swapping the order would lose those two fonts.
    for (int i = 0; i <= 91; ++i)
        fields[i].SetFont(&gSharedGdi->screenFonts[2]);
    fields[INVOICE_FIELD_NUMBER].SetFont(&gSharedGdi->screenFonts[4]);
    fields[89].SetFont(&gSharedGdi->screenFonts[11]);
    AddToolTips();
    AssignFonts();
    ApplyColours();
    FocusField(INVOICE_FIELD_NUMBER);
    return 0;
}

// Creates the child windows from gFormLayout and the settings OnCreate put into the fields. A
// field's control id equals its index in fields, so the two numberings must stay in step.
void CHlavniOkno::CreateFormControls() {
    const FormLayout& l = gFormLayout;
    for (int i = 0; i < FORM_FIELD_COUNT; ++i) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
        if (fields[i].readOnly)
            style |= ES_READONLY;
        if (i == INVOICE_FIELD_TEXT1 || i == INVOICE_FIELD_TEXT2)
            style |= ES_AUTOHSCROLL;
        const RECT r = mainform::FieldRect(l, i);
        fields[i].Create(style, r, this, static_cast<UINT>(i));
        if (fields[i].readOnly)
            fields[i].SetReadOnly(TRUE);
    }
    fields[92].SetWindowText("K ÚHRADĚ:");
    for (int row = 0; row < FORM_ITEM_ROWS; ++row) {
        const int base = 9 + ROW_FIELDS * row;
        CString number;
        number.Format("%d ", row + 1);
        fields[base].SetWindowText(number);
        for (int column : {COLUMN_PRICE, COLUMN_QUANTITY, COLUMN_TOTAL})
            fields[base + column].SetFont(&rowFont_);
        // Limits what the user types. Text set by the program may be longer, which is why the
        // fitting below is needed.
        fields[base + COLUMN_UNIT].LimitText(5);
        // A longer unit from a price list shows smaller, then cut with "…".
        fields[base + COLUMN_UNIT].SetFitText(true);
        fields[base + COLUMN_VAT].LimitText(1);
    }

    // This field is not part of the fields array, so the loops over the fields miss it. Its owner,
    // style, font and colour are therefore set by separate lines here, in AssignFonts and in
    // ApplyColours.
    dataCaptionField.owner = this;
    dataCaptionField.readOnly = 1;
    dataCaptionField.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY, RECT{30, 570, 250, 590}, this,
                            DATA_CAPTION_FIELD_ID);
    dataCaptionField.SetReadOnly(TRUE);

    for (const ButtonSpec& b : kButtons) {
        // Starts as all zeros, so an id that ButtonRect does not fill in gives a button of no size
        // rather than one at a random place.
        RECT r{};
        mainform::ButtonRect(l, b.id, r);
        (this->*b.button).Create(b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, this, b.id);
    }
    for (int row = 0; row < FORM_ITEM_ROWS; ++row) {
        RECT r{};
        mainform::ButtonRect(l, 500 + row, r);
        rowCheckBoxes[row].Create("", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, r, this, 500 + row);
        // Ten rows use the ids 52 to 61, right below 62, the id of the save button. An eleventh
        // row would run into it.
        mainform::ButtonRect(l, 52 + row, r);
        rowButtons[row].Create(itemSourceLetter, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, this, 52 + row);
    }
    // The frames share one id, so they can be told apart only through groupFrames, not by a lookup
    // by id.
    for (int g = 0; g < FORM_BUTTON_GROUPS; ++g)
        groupFrames[g].Create("", WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME, mainform::GroupFrameRect(l, g),
                              this, 64);
}

void CHlavniOkno::AssignFonts() {
    CFont* font = &gSharedGdi->screenFonts[2];
    for (const ButtonSpec& b : kButtons)
        (this->*b.button).SetFont(font);
    for (QuorvelCButton& b : rowButtons)
        b.SetFont(font);
    // A check box keeps only the handle of its font. The font belongs to gSharedGdi, which must
    // therefore live as long as the controls use it.
    for (CButton& b : rowCheckBoxes)
        b.SetFont(font);
    fields[92].SetFont(&gSharedGdi->screenFonts[11]);
    fields[93].SetFont(&gSharedGdi->screenFonts[11]);
    // The rate captions in a smaller font, so that "Sazba 21 %" fits its field.
    for (int i : {94, 95, 96, 97, 99})
        fields[i].SetFont(&gSharedGdi->screenFonts[20]);
    // These are the remaining captions and sums: OnCreate has given fields 0-91 their fonts, and
    // the lines above cover 92 to 97 and 99.
    for (int i : {98, 100, 101, 102})
        fields[i].SetFont(font);
    dataCaptionField.SetFont(font);
}

void CHlavniOkno::ApplyColours() {
    const QuorvelGDI& gdi = *gSharedGdi;
    for (int i = 0; i < FORM_FIELD_COUNT; ++i) {
        fields[i].backgroundColor = FieldColour(gdi, i);
        // A focused field takes its colour back from savedBackground when it is left, so both
        // members start with the same value.
        fields[i].savedBackground = fields[i].backgroundColor;
        // FALSE tells the control to use the given colour instead of the system's window colour.
        fields[i].SetBackgroundColor(FALSE, fields[i].backgroundColor);
    }
    dataCaptionField.backgroundColor = gdi.colors[2];
    dataCaptionField.SetBackgroundColor(FALSE, gdi.colors[2]);
    for (const ButtonSpec& b : kButtons) {
        QuorvelCButton& button = this->*b.button;
        button.backgroundColor = gdi.colors[23];
        button.textColor = gdi.colors[6];
    }
    for (QuorvelCButton& b : rowButtons) {
        b.backgroundColor = gdi.colors[25];
        b.textColor = gdi.colors[5];
    }
    // Has to follow the loop over the fields, because it sets the row colours again by the state
    // of the check boxes. Row numbers and totals keep the colours from FieldColour.
    ColourItemRows();
    // The rows act in the stored source from the start, so their buttons show its letter.
    ShowItemSource();
}

// Each tip is tied to a control, so this can run only after CreateFormControls.
void CHlavniOkno::AddToolTips() {
    toolTip.Create(this);
    // With TTDT_AUTOMATIC the one value sets all three delays: a tip appears after 1000 ms, stays
    // for ten times that, 10 s, and the next one follows after a fifth, 200 ms.
    toolTip.SetDelayTime(TTDT_AUTOMATIC, 1000);
    for (const ButtonSpec& b : kButtons)
        if (b.tip)
            AddControlToolTip(b.tip, &(this->*b.button), &toolTip);
    // The control arrays count rows from zero, while ItemNameField and ItemVatField count them
    // from one, hence row + 1.
    for (int row = 0; row < FORM_ITEM_ROWS; ++row) {
        AddControlToolTip(kRowButtonTip, &rowButtons[row], &toolTip);
        AddControlToolTip(kCheckBoxTip, &rowCheckBoxes[row], &toolTip);
        AddControlToolTip(kNameTip, &fields[ItemNameField(row + 1)], &toolTip);
        AddControlToolTip(kVatTip, &fields[ItemVatField(row + 1)], &toolTip);
    }
}

// Sends the stored colours to the windows. SetFieldColour changes only the members, so
// ClearFoundMarks and SaveWorkingFile call this afterwards to make new colours visible. A focused
// field's new colour waits in savedBackground and is not sent here.
void CHlavniOkno::ApplyLabelBackgrounds() {
    for (int i = 0; i <= INVOICE_FIELD_RECIPIENT; ++i)
        fields[i].SendMessage(EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(fields[i].backgroundColor));
}

CString CHlavniOkno::FieldText(int field) const {
    return fields[field].GetText();
}

// Changes the shown text only. A caller that loads the record, as ShowInvoiceInFields does, has to
// renew entryText and changed itself.
void CHlavniOkno::SetFieldText(int field, const CString& text) {
    fields[field].SetWindowText(text);
}

// Remembers the field even when its window does not exist yet, so OnSetFocus can hand the focus to
// it later.
void CHlavniOkno::FocusField(int field) {
    if (::IsWindow(fields[field].m_hWnd))
        fields[field].SetFocus();
    lastFocusedField = &fields[field];
}

// The frame itself takes no typing, so focus that lands on it, for instance on return from another
// window, goes on to the field used last. If none is known or its window is gone, the invoice
// number gets it.
void CHlavniOkno::OnSetFocus(CWnd* oldWnd) {
    (void)oldWnd;
    if (!lastFocusedField || !::IsWindow(lastFocusedField->m_hWnd))
        lastFocusedField = &fields[INVOICE_FIELD_NUMBER];
    lastFocusedField->SetFocus();
}

LRESULT CHlavniOkno::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
    // The message arrives both when the application gains and when it loses activation, and the
    // whole client area is repainted at once in both cases. The default handling has already run,
    // and its result is returned unchanged.
    if (message == WM_ACTIVATEAPP)
        RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    return result;
}

// Returns true when the first company record still holds a placeholder id, after drawing the user
// to the settings button. False also covers the cases with nothing to check: no application, no
// table or no record.
bool CHlavniOkno::CheckOwnCompanyIds() {
    CFakturaAplikace* app = TheApp();
    QuorvelDw* company = app ? app->tables.gStoreParamFirma : nullptr;
    if (!company || company->recordCount == 0)
        return false;
    const std::vector<CString>& cells = company->GetRecordTexts(0);
    // The size is checked first, as a record may have fewer cells. One placeholder is enough:
    // "12345678" in cell 1 raises the notice even when cell 2 holds another VAT id.
    const bool placeholderId = cells.size() > 1 && cells[1] == "12345678";
    const bool placeholderVatId = cells.size() > 2 && cells[2] == "CZ12345678";
    if (!placeholderId && !placeholderVatId)
        return false;
    // The count, pauses and brushes have to be set before StartBlink, which begins the blinking
    // with them.
    settingsButton.blinkCount = 15;
    settingsButton.firstPause = 500;
    settingsButton.secondPause = 500;
    settingsButton.firstBlinkBrush = static_cast<HBRUSH>(gSharedGdi->brushes[23].m_hObject);
    settingsButton.secondBlinkBrush = static_cast<HBRUSH>(gSharedGdi->brushes[7].m_hObject);
    settingsButton.StartBlink();
    // Acts as if the settings button had been pressed. SendMessage returns only after the command
    // has been handled, so the test below already sees whether the settings menu is open.
    SendMessage(WM_COMMAND, settingsButton.GetDlgCtrlID(), 0);
    if (settingsMenuOpen == 1 && settingsMenu && ::IsWindow(settingsMenu->m_hWnd))
        PostNotifyCode(settingsMenu->m_hWnd, 1001);
    return true;
}

} // namespace QuorvelUniDLL
