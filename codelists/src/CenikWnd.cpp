// The price-list windows.
#include "codelists/CenikWnd.h"

#include <cstdlib>

#include "WindowPlaces.h"
#include "app/CFakturaAplikace.h"
#include "app/GlobalTables.h"
#include "invoice/CHlavniOkno.h"
#include "plat/ui.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/QuorvelToolTipCtrl.h"
#include "ui/SharedGdi.h"

namespace QuorvelUniDLL {

using codelists::CellText;
using codelists::PlaceOf;

namespace {

// Runs the goods, material, work and product price lists from one class, where the kind picks the
// rows, buttons and category store in use. The constructor turns the base's single column of rows
// into a compact form: Rearrange, then CreateButtons, which reads the moved VAT field, then
// HideUnusedRows. A button or F7 leads through OpenLookup to a pick list, whose codes return to
// OnUniChar and go to TakePicked or OpenCodeList by way of kLookups. Picked, default and computed
// values alike end in WriteCell, which changes the record and, in SQL mode, the table.
constexpr int ROW_NAME = 0, ROW_UNIT = 1, ROW_VAT = 2, ROW_CATEGORY = 3, ROW_MANUFACTURER = 4, ROW_NOTE = 5;
constexpr int ROW_PRICE_0 = 6, ROW_PRICE_1 = 7, ROW_PRICE_2 = 8;
// Taken off the list, the window and the place of the bottom controls alike, so they stay in step.
constexpr int UNUSED_HEIGHT = 125;

const char kComputeTip[] = "Dosadí cenu dle rabatu cenové skupiny nastaveného v číselníku cenových kategorií "
                           "(Menu->Číselníky->Marketing";
const char kChooserTip[] =
    "Pro dosazování položek do faktury otevřete ceník tlačítkem C nebo stikem klávesy F7 "
    "na příslušném řádku formuláře faktury.";

// One look-up: its pick list and where the choice goes.
struct Lookup {
    // LookupOf matches a number against this and the two codes below, so no value may stand in two
    // entries.
    UINT command;
    int chooseCode;
    int editCode;
    RECT window;
    RECT list;
    // Row in the window and column in the price record alike.
    int row;
    int sourceCell; // the cell of the chosen record that is taken
};

// The place of an entry here is also its index in lookupPicks_, so an added entry needs room
// there. The VAT entry takes cell 1 of the chosen record, the others cell 0.
const Lookup kLookups[] = {
    {PRICE_UNIT_BUTTON, EV_UNIT_PICKED, EV_EDIT_UNITS, {320, 100, 600, 397}, {20, 20, 250, 210}, ROW_UNIT, 0},
    {PRICE_CATEGORY_BUTTON,
     EV_CATEGORY_PICKED,
     EV_EDIT_CATEGORIES,
     {320, 130, 620, 445},
     {20, 20, 270, 230},
     ROW_CATEGORY,
     0},
    {PRICE_MANUFACTURER_BUTTON,
     EV_MANUFACTURER_PICKED,
     EV_EDIT_MANUFACTURERS,
     {540, 120, 800, 450},
     {20, 20, 230, 240},
     ROW_MANUFACTURER,
     0},
    {PRICE_VAT_BUTTON,
     EV_VAT_CODE_PICKED,
     EV_EDIT_VAT_RATES,
     {540, 100, 800, 430},
     {20, 20, 230, 240},
     ROW_VAT,
     1},
};

const Lookup* LookupOf(UINT commandOrCode) {
    for (const Lookup& l : kLookups)
        if (l.command == commandOrCode || static_cast<UINT>(l.chooseCode) == commandOrCode ||
            static_cast<UINT>(l.editCode) == commandOrCode)
            return &l;
    return nullptr;
}

GlobalTables* Tables() {
    CFakturaAplikace* app = TheApp();
    return app ? &app->tables : nullptr;
}

} // namespace

PriceListWnd::PriceListWnd(PriceListKind kindIn, int labelWidthIn, int valueWidthIn, int listWidthIn,
                           int code, QuorvelDw* storeIn, CWnd* ownerIn, std::vector<CString> labels,
                           std::vector<int> kinds, std::vector<int> plainRows, std::vector<int> widths,
                           std::vector<int> fields, std::vector<int> columnKindsIn)
    : QuorvelWndPageList(labelWidthIn, valueWidthIn, listWidthIn, code, storeIn, ownerIn, std::move(labels),
                         std::move(kinds), std::move(plainRows), std::move(widths), std::move(fields),
                         std::move(columnKindsIn)),
      kind(kindIn) {
    if (!::IsWindow(m_hWnd) || rowCount <= ROW_PRICE_2)
        return;
    CFakturaAplikace* app = TheApp();
    if (app && app->data.gRowPickMode == 0)
        AddControlToolTip(kChooserTip, &list, &toolTip);
    std::vector<int> chain = {ROW_NAME, ROW_UNIT,    ROW_VAT,     ROW_CATEGORY, ROW_MANUFACTURER,
                              ROW_NOTE, ROW_PRICE_0, ROW_PRICE_1, ROW_PRICE_2};
    // The goods list skips the category, the manufacturer and the first two prices, the rows
    // HideUnusedRows takes away.
    if (Goods())
        chain = {ROW_NAME, ROW_UNIT, ROW_VAT, ROW_NOTE, ROW_PRICE_2};
    SetDetailTabOrder(chain);
    for (int row : {ROW_UNIT, ROW_VAT, ROW_CATEGORY, ROW_MANUFACTURER})
        valueFields[row].lookupSwitch = 1;
    // A unit longer than its narrow field shows smaller, then cut with "…".
    valueFields[ROW_UNIT].SetFitText(true);
    // The order matters: the VAT button is placed from the field that Rearrange moved. Rearrange
    // shifts from the current places, so a second call would move the controls again.
    Rearrange();
    CreateButtons();
    if (app)
        SetIcon(app->gAppIcon, TRUE);
    HideUnusedRows();
}

// Closing a price list clears the wizard flag first and then tells the main window, so the flag is
// already 0 when the code arrives there.
PriceListWnd::~PriceListWnd() {
    CFakturaAplikace* app = TheApp();
    if (app) {
        app->data.gNewInvoiceWizard = 0;
        if (CWnd* main = app->gMainWindow; main && ::IsWindow(main->m_hWnd))
            PostNotifyCode(main->m_hWnd, EV_PRICE_LIST_CLOSED);
    }
}

// Fixed rectangles match the places Rearrange gives the fields; only the VAT button is computed
// from its field. A new shift there means new numbers here.
void PriceListWnd::CreateButtons() {
    const RECT vat = PlaceOf(*this, valueFields[ROW_VAT]);
    struct Button {
        QuorvelCButton* button;
        const char* caption;
        UINT id;
        RECT rect;
    };
    std::vector<Button> buttons = {
        {&unitButton, "(F7)", PRICE_UNIT_BUTTON, {245, 76, 268, 98}},
        {&vatButton, "(F7)", PRICE_VAT_BUTTON, {vat.right, vat.top + 2, vat.right + 22, vat.bottom - 2}},
    };
    if (!Goods()) {
        buttons.push_back({&categoryButton, "(F7)", PRICE_CATEGORY_BUTTON, {245, 104, 268, 126}});
        buttons.push_back({&manufacturerButton, "(F7)", PRICE_MANUFACTURER_BUTTON, {462, 104, 485, 126}});
        buttons.push_back({&compute1Button, "Výpočet", PRICE_COMPUTE_1_BUTTON, {335, 232, 385, 250}});
        buttons.push_back({&compute2Button, "Výpočet", PRICE_COMPUTE_2_BUTTON, {445, 232, 495, 250}});
    }
    for (const Button& b : buttons) {
        b.button->Create(b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, b.rect, this, b.id);
        // The small buttons take the small face, in which "(F7)" and "Výpočet" fit them whole.
        if (gdi)
            b.button->SetFont(&gdi->screenFonts[16]);
    }
    if (!Goods()) {
        AddControlToolTip(kComputeTip, &compute1Button, &toolTip);
        AddControlToolTip(kComputeTip, &compute2Button, &toolTip);
    }
}

void PriceListWnd::Rearrange() {
    // Passes a control's present rectangle through the change and puts it back, so the numbers in
    // these calls are offsets from the base layout.
    auto move = [this](CWnd& control, auto change) {
        RECT r = PlaceOf(*this, control);
        change(r);
        control.MoveWindow(&r);
    };
    move(exportButton, [](RECT& r) {
        r.left += 395;
        r.top -= 13;
        r.right += 340;
        r.bottom -= 13;
    });
    chosenBox.MoveWindow(415, 75, 70, 25);
    move(valueFields[ROW_UNIT], [](RECT& r) { r.right -= 242; });
    // Read after the cut above, because the VAT name and value follow the shortened unit field on
    // its line. With the unit ending at 240 the name runs from 270 to 355, the value to 375, and
    // CreateButtons sets the button from there to 397.
    const RECT unit = PlaceOf(*this, valueFields[ROW_UNIT]);
    RECT vatName{unit.right + 30, unit.top, unit.right + 115, unit.bottom};
    nameLabels[ROW_VAT].MoveWindow(&vatName);
    RECT vatValue{vatName.right, unit.top, vatName.right + 20, unit.bottom};
    valueFields[ROW_VAT].MoveWindow(&vatValue);
    // The category moves up into the line the VAT row left free: two rows of 25 px below the unit
    // less 22 is 28 px, the distance between the button tops 76 and 104 in CreateButtons.
    move(valueFields[ROW_CATEGORY], [](RECT& r) {
        r.top -= 22;
        r.right -= 242;
        r.bottom -= 22;
    });
    move(nameLabels[ROW_CATEGORY], [](RECT& r) {
        r.top -= 22;
        r.bottom -= 25;
    });
    // One row below the category, so 22 plus 25 gives the 47 px that put it on the category's
    // line, 245 px to the right.
    move(nameLabels[ROW_MANUFACTURER], [](RECT& r) {
        r.left += 245;
        r.top -= 47;
        r.right = r.left + 60;
        r.bottom -= 50;
    });
    // The manufacturer's field begins where its 60-pixel name ends; 2 px further left it would
    // lie under the name's end.
    move(valueFields[ROW_MANUFACTURER], [](RECT& r) {
        r.left += 170;
        r.top -= 47;
        r.right -= 25;
        r.bottom -= 47;
    });
    move(valueFields[ROW_NOTE], [](RECT& r) { r.top -= 44; });
    move(nameLabels[ROW_NOTE], [](RECT& r) {
        r.top -= 42;
        r.bottom -= 44;
    });
    // Rows 6, 7 and 8 come down by 50, 25 and 0, that is two, one and no rows of 25 px, and so
    // meet on the line of row 8. Left offsets of 0, 110 and 220 with widths of 110 set them side
    // by side.
    move(valueFields[ROW_PRICE_0], [](RECT& r) {
        r.top += 50;
        r.right = r.left + 110;
        r.bottom += 50;
    });
    move(valueFields[ROW_PRICE_1], [](RECT& r) {
        r.left += 110;
        r.top += 25;
        r.right = r.left + 110;
        r.bottom += 25;
    });
    const int goodsWidth = Goods() ? 100 : 110;
    move(valueFields[ROW_PRICE_2], [goodsWidth](RECT& r) {
        r.left += 220;
        r.right = r.left + goodsWidth;
    });
    // The name of price 0 ends where its price field begins, as the names of prices 1 and 2 do.
    move(nameLabels[ROW_PRICE_0], [](RECT& r) {
        r.left += 135;
        r.top += 28;
        r.right = r.left + 110;
        r.bottom += 25;
    });
    move(nameLabels[ROW_PRICE_1], [](RECT& r) {
        r.left += 245;
        r.top += 3;
        r.right = r.left + 50;
        r.bottom -= 3;
    });
    move(nameLabels[ROW_PRICE_2], [](RECT& r) {
        r.left += 355;
        r.top -= 22;
        r.right = r.left + 50;
        r.bottom -= 28;
    });
    if (gdi)
        for (int row : {ROW_PRICE_0, ROW_PRICE_1, ROW_PRICE_2}) {
            nameLabels[row].backgroundColor = gdi->colors[19];
            nameLabels[row].SetBackgroundColor(FALSE, gdi->colors[19]);
        }
    if (Goods() && gSharedGdi)
        valueFields[ROW_PRICE_2].SetFont(&gSharedGdi->screenFonts[6]);
}

void PriceListWnd::HideUnusedRows() {
    // Rows past the third price stay in existence at zero size, so code that indexes them still
    // finds a control.
    for (int row = ROW_PRICE_2 + 1; row < rowCount; ++row) {
        valueFields[row].MoveWindow(0, 0, 0, 0);
        nameLabels[row].MoveWindow(0, 0, 0, 0);
    }
    RECT l = PlaceOf(*this, list);
    list.MoveWindow(l.left, l.top, l.right - l.left, l.bottom - l.top - UNUSED_HEIGHT);
    for (CWnd* control : std::initializer_list<CWnd*>{&closeButton, &newButton, &searchButton,
                                                      &endSearchButton, &chosenOnlyButton, &deleteButton,
                                                      &printoutButton, &statusLine, &buttonFrame}) {
        if (!::IsWindow(control->m_hWnd))
            continue;
        RECT r = PlaceOf(*this, *control);
        control->MoveWindow(r.left, r.top - UNUSED_HEIGHT, r.right - r.left, r.bottom - r.top);
    }
    RECT w;
    GetWindowRect(&w);
    MoveWindow(w.left, w.top, w.right - w.left, w.bottom - w.top - UNUSED_HEIGHT);
    // The name of price 2 goes too, as OnPaint writes its own caption for the single goods price.
    if (Goods()) {
        for (int row : {ROW_CATEGORY, ROW_MANUFACTURER, ROW_PRICE_0, ROW_PRICE_1})
            HideDetailRow(row);
        nameLabels[ROW_PRICE_2].MoveWindow(0, 0, 0, 0);
    }
}

QuorvelDw* PriceListWnd::CategoryStore() const {
    GlobalTables* t = Tables();
    if (!t)
        return nullptr;
    switch (kind) {
    case PRICE_LIST_MATERIAL:
        return t->gStoreKategorieMaterial;
    case PRICE_LIST_WORK:
        return t->gStoreKategoriePrace;
    case PRICE_LIST_PRODUCTS:
        return t->gStoreKategorieVyrobky;
    default:
        return nullptr;
    }
}

BOOL PriceListWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    switch (id) {
    case PRICE_UNIT_BUTTON:
    case PRICE_VAT_BUTTON:
        OpenLookup(id);
        return TRUE;
    case PRICE_CATEGORY_BUTTON:
    case PRICE_MANUFACTURER_BUTTON:
        // The ids count as handled in the goods list too, but open nothing there.
        if (!Goods())
            OpenLookup(id);
        return TRUE;
    case PRICE_COMPUTE_1_BUTTON:
        ComputeCategoryPrice(1);
        return TRUE;
    case PRICE_COMPUTE_2_BUTTON:
        ComputeCategoryPrice(2);
        return TRUE;
    default:
        return QuorvelWndPageList::OnCommand(wParam, lParam);
    }
}

void PriceListWnd::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_F7) {
        static const struct {
            int row;
            UINT command;
        } kF7[] = {{ROW_UNIT, PRICE_UNIT_BUTTON},
                   {ROW_VAT, PRICE_VAT_BUTTON},
                   {ROW_CATEGORY, PRICE_CATEGORY_BUTTON},
                   {ROW_MANUFACTURER, PRICE_MANUFACTURER_BUTTON}};
        CWnd* focus = CWnd::GetFocus();
        // For the goods list only the rows up to VAT count, here unit and VAT. The base class gets
        // F7 as well.
        for (const auto& entry : kF7)
            if (focus == &valueFields[entry.row] && (!Goods() || entry.row <= ROW_VAT))
                OpenLookup(entry.command);
    }
    QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

void PriceListWnd::OpenLookup(UINT command) {
    GlobalTables* t = Tables();
    const Lookup* lookup = LookupOf(command);
    if (!t || !lookup || lookup->row >= rowCount)
        return;
    QuorvelDw* source = nullptr;
    CString caption;
    int read = 0; // -1: the list could not be read (its box shown), no pick list opens
    switch (command) {
    case PRICE_UNIT_BUTTON:
        // The source is fetched after the re-read, so the pick list gets the pointer the tables
        // hold by then. The VAT names in the default case are not re-read, so read stays 0 there.
        read = ReloadStoreMJ(*t);
        source = t->gStoreMJ;
        caption = "Číselník měrných jednotek";
        break;
    case PRICE_CATEGORY_BUTTON:
        if (kind == PRICE_LIST_MATERIAL) {
            read = ReloadStoreKategorieMaterial(*t);
            caption = "Číselník kategorií materiálu";
        } else if (kind == PRICE_LIST_WORK) {
            read = ReloadStoreKategoriePrace(*t);
            caption = "Číselník kategorií prací";
        } else {
            read = ReloadStoreKategorieVyrobky(*t);
            caption = "Číselník kategorií výrobků";
        }
        source = CategoryStore();
        break;
    case PRICE_MANUFACTURER_BUTTON:
        read = ReloadStoreVyrobci(*t);
        source = t->gStoreVyrobci;
        caption = "Číselník výrobců zboží";
        break;
    default:
        source = t->gStoreNazvySazebDph;
        caption = "Číselník sazeb DPH";
        break;
    }
    if (read < 0)
        return;
    const RECT& l = lookup->list;
    auto* pick = new QuorvelDataComboWnd(caption, this, lookup->chooseCode, source, false, -1, lookup->window,
                                         l.left, l.top, l.right, l.bottom);
    pick->ShowWindow(SW_SHOW);
    pick->UpdateWindow();
    pick->CenterWindow();
    if (command == PRICE_CATEGORY_BUTTON) {
        pick->list.SetTabStops(80);
        pick->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    }
    pick->editCode = lookup->editCode;
    // Pointer distance gives the index of the entry, 0 for the unit to 3 for VAT; OpenCodeList
    // looks the pick list up under the same index.
    lookupPicks_[lookup - kLookups] = pick->m_hWnd;
    SetLastOpenedWindow(pick);
    focusReturn = &valueFields[lookup->row];
}

void PriceListWnd::OpenCodeList(UINT editCode) {
    CFakturaAplikace* app = TheApp();
    const Lookup* lookup = LookupOf(editCode);
    if (!app || !lookup)
        return;
    // A code list opens with its pick list as parent, so without a live pick window nothing opens.
    const HWND pick = lookupPicks_[lookup - kLookups];
    if (!pick || !::IsWindow(pick))
        return;
    using T = ToolWindowTable;
    // Pairs the method that opens a tool window with the member that holds it, so one call and one
    // read serve the different code lists.
    struct Opener {
        void (T::*open)(CWnd*);
        CWnd* T::*field;
    } opener{};
    switch (editCode) {
    case EV_EDIT_UNITS:
        opener = {&T::OpenUnits, &T::units};
        break;
    case EV_EDIT_VAT_RATES:
        // The pick list shows the names of the VAT rates; its edit code opens the rates by date.
        opener = {&T::OpenVatRates, &T::vatRates};
        break;
    case EV_EDIT_MANUFACTURERS:
        opener = {&T::OpenManufacturers, &T::manufacturers};
        break;
    default:
        if (kind == PRICE_LIST_MATERIAL)
            opener = {&T::OpenMaterialCategories, &T::materialCategories};
        else if (kind == PRICE_LIST_WORK)
            opener = {&T::OpenWorkCategories, &T::workCategories};
        else if (kind == PRICE_LIST_PRODUCTS)
            opener = {&T::OpenProductCategories, &T::productCategories};
        else
            return; // the goods list has no categories
        break;
    }
    ToolWindowTable& tools = app->data.gToolWindowTable;
    (tools.*opener.open)(CWnd::FromHandle(pick));
    SetLastOpenedWindow(tools.*opener.field);
}

CWnd* PriceListWnd::LastOpenedWindow() const {
    return lastOpened_ && ::IsWindow(lastOpened_) ? CWnd::FromHandle(lastOpened_) : nullptr;
}

// Keeps the handle in place of the pointer, so that LastOpenedWindow can ask whether the window
// still exists.
void PriceListWnd::SetLastOpenedWindow(CWnd* window) {
    lastOpened_ = window ? window->m_hWnd : nullptr;
}

void PriceListWnd::TakePicked(UINT code) {
    GlobalTables* t = Tables();
    const Lookup* lookup = LookupOf(code);
    if (!t || !lookup || lookup->row >= rowCount || !store || store->recordCount < 1)
        return;
    // The choice is read from the current record of the store behind the pick list; the last
    // branch is VAT, the one code left.
    QuorvelDw* source = code == EV_UNIT_PICKED           ? t->gStoreMJ
                        : code == EV_CATEGORY_PICKED     ? CategoryStore()
                        : code == EV_MANUFACTURER_PICKED ? t->gStoreVyrobci
                                                         : t->gStoreNazvySazebDph;
    if (!source)
        return;
    const CString text = CellText(source, source->currentPosition, lookup->sourceCell);
    QuorvelCLabel& field = valueFields[lookup->row];
    field.SetWindowText(text);
    StoreDetailPanel();
    RefreshCurrentLine();
    field.SetFocus();
    // The write comes last, after the panel, the line and the focus, since WriteCell may show the
    // record again and put another value in the field.
    WriteCell(lookup->row, text);
}

void PriceListWnd::WriteCell(int column, const CString& text) {
    if (!store || store->currentPosition < 0 || store->currentPosition >= store->recordCount)
        return;
    // The record is changed before the table, because StoreChangedColumn is given only the record
    // index and the column and takes no text.
    store->SetCurrentRecordTexts({text}, {column});
    if (!store->fbSql || store->fbSql->dataMode != QV_DATA_FB_SQL)
        return;
    // A value chosen over one another station stored meanwhile is asked about like a typed one.
    const int written = StoreChangedColumn(store->GetCurrentIndex(), column);
    // -2 leaves screen and record as they are; another negative value reads the record back first;
    // 1 only shows it again, and 0 needs nothing further.
    if (written == -2)
        return;
    if (written < 0) {
        // A refused write leaves the record as the table holds it.
        store->fbSql->ReloadCurrentRecord();
        ShowCurrentRecord();
    } else if (written == 1) {
        ShowCurrentRecord();
    }
}

void PriceListWnd::OnNewRecord() {
    CFakturaAplikace* app = TheApp();
    // Without an application -1 goes in as the VAT-payer setting, and DefaultVatCode decides what
    // that gives.
    const CString code = DefaultVatCode(app ? app->settings.gVatPayer : -1);
    valueFields[ROW_VAT].SetWindowText(code);
    WriteCell(ROW_VAT, code);
}

void PriceListWnd::ComputeCategoryPrice(int category) {
    GlobalTables* t = Tables();
    // The re-read stands last so that it happens only when a price could be computed; a negative
    // result ends the method.
    if (!t || Goods() || !store || store->recordCount < 1 || ReloadStoreKategorieCen(*t) < 0)
        return;
    QuorvelDw* categories = t->gStoreKategorieCen;
    // Records are counted from 0, so category 2 needs three of them: 2 + 1 = 3.
    if (!categories || categories->recordCount < category + 1) {
        ::MessageBox(m_hWnd, "Neznámá cenová kategorie", "Chyba číselníku kategorií cen", MB_OK);
        return;
    }
    const double base = std::atof(CellText(store, store->currentPosition, ROW_PRICE_0));
    if (BasePriceMissing(base)) {
        const CString name = CellText(categories, category == 1 ? 0 : 1, 0);
        const CString text = category == 2 && kind == PRICE_LIST_MATERIAL
                                 ? "Nejdříve zadejte cenu pro odběratele kategorie " + name
                                 : "Zadejte cenu pro odběratele kategorie " + name;
        ::MessageBox(m_hWnd, text, plat::ApplicationTitle(), MB_OK);
        valueFields[ROW_PRICE_0].SetFocus();
        return;
    }
    // The discount stands in cell 2 of the record numbered like the category. The price is rounded
    // to two decimals before it is shown and stored, so 90 becomes "90.00".
    const double discount = std::atof(CellText(categories, category, 2));
    CString price;
    price.Format("%.2f", CategoryPrice(base, discount));
    const int row = category == 1 ? ROW_PRICE_1 : ROW_PRICE_2;
    valueFields[row].SetWindowText(price);
    valueFields[row].SetFocus();
    WriteCell(row, price);
}

void PriceListWnd::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    case EV_UNIT_PICKED:
    case EV_CATEGORY_PICKED:
    case EV_MANUFACTURER_PICKED:
    case EV_VAT_CODE_PICKED:
        TakePicked(code);
        break;
    case EV_EDIT_UNITS:
    case EV_EDIT_CATEGORIES:
    case EV_EDIT_VAT_RATES:
    case EV_EDIT_MANUFACTURERS:
        OpenCodeList(code);
        break;
    case QN_PICK_LIST_CLOSED:
        if (focusReturn && ::IsWindow(focusReturn->m_hWnd))
            focusReturn->SetFocus();
        break;
    default:
        break;
    }
    // Unlike the warehouse address book, this window passes the codes it handled on to the base
    // class too.
    QuorvelWndPageList::OnUniChar(code, repCnt, flags);
}

void PriceListWnd::OnPaint() {
    // CPaintDC has to be made even if gdi is null, as it validates the window; without it the
    // paint message would keep coming.
    CPaintDC dc(this);
    RECT outer;
    GetWindowRect(&outer);
    const int w = outer.right - outer.left, h = outer.bottom - outer.top;
    RECT client;
    GetClientRect(&client);
    if (gdi) {
        dc.FillRect(&client, &gdi->brushes[1]);
        // Only the first brush and pen replaced are kept; later selections swap shared objects
        // among themselves, and the originals go back at the end.
        CBrush* oldBrush = dc.SelectObject(&gdi->brushes[0]);
        dc.Rectangle(10, 10, w - 20, h - 50);
        CPen* oldPen = dc.SelectObject(&gdi->pens[5]);
        dc.SelectObject(&gdi->brushes[19]);
        dc.Rectangle(19, 33, 507, 215);
        dc.Rectangle(19, 223, 507, 295);
        dc.SelectObject(&gdi->brushes[21]);
        dc.Rectangle(25, 40, 500, 208);
        dc.SelectObject(&gdi->brushes[21]);
        dc.Rectangle(25, 228, 500, 290);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    GlobalTables* t = Tables();
    // The currency is cell 1 of the first invoice-parameter record; without tables the caption has
    // none.
    const CString currency = t ? CellText(t->gStoreParamFaktura, 0, 1) : CString();
    dc.SetBkMode(TRANSPARENT);
    const CString caption = "Prodejní cena " + currency + ":";
    if (Goods())
        dc.TextOut(170, 250, caption);
    else
        dc.TextOut(35, 230, caption);
    PaintExtra(&dc);
}

// The constructors made here differ only in the kind they hand to PriceListWnd, which steers
// layout, look-ups and prices there.
#define QV_PRICE_LIST_CLASS(Class, Kind)                                                                     \
    Class::Class(int l, int v, int w, int code, QuorvelDw* s, CWnd* o, std::vector<CString> labels,          \
                 std::vector<int> kinds, std::vector<int> plain, std::vector<int> widths,                    \
                 std::vector<int> fields, std::vector<int> columnKinds)                                      \
        : PriceListWnd(Kind, l, v, w, code, s, o, std::move(labels), std::move(kinds), std::move(plain),     \
                       std::move(widths), std::move(fields), std::move(columnKinds)) {}

QV_PRICE_LIST_CLASS(CenikZboziLumoWnd, PRICE_LIST_GOODS)
QV_PRICE_LIST_CLASS(CenikMaterialWnd, PRICE_LIST_MATERIAL)
QV_PRICE_LIST_CLASS(CenikPraciWnd, PRICE_LIST_WORK)
QV_PRICE_LIST_CLASS(CenikVyrobkuWnd, PRICE_LIST_PRODUCTS)

#undef QV_PRICE_LIST_CLASS

} // namespace QuorvelUniDLL
