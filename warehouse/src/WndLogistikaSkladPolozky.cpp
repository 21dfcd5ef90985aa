// The logistics records window: construction, controls, keys, the dispatcher, new records, the
// look-ups with their chosen values, the recomputation and the filters.
#include "warehouse/WndLogistikaSkladPolozky.h"

#include <filesystem>

#include "WarehouseControls.h"
#include "codelists/AdresyMorvanikaWndModul.h"
#include "codelists/CiselnikDokladuLumo.h"
#include "plat/files.h"
#include "plat/shell.h"
#include "plat/ui.h"
#include "ui/PageListRules.h"
#include "ui/QuorvelNotifyCode.h"
#include "ui/QuorvelWnd.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"

namespace QuorvelUniDLL {

namespace {

const char* const TIP_NEW_RECORD = "Pro pořízení záznamu stiskněte klávesu F2";
constexpr int SHORTER_BY = 130;
constexpr int ROW_HEIGHT = 23;
constexpr int PANEL_BOTTOM = 685;
// The three framed groups; the delivery and sale groups reach to 40 pixels before the right edge.
constexpr RECT DELIVERY_GROUP{20, 50, 0, 152};
// Ends at 660 so that the two remaining-stock fields fit beside it, their labels starting at 672.
constexpr RECT RETURN_GROUP{20, 158, 660, 262};
constexpr RECT SALE_GROUP{20, 268, 0, 371};
// The list under the groups, between its heading buttons and the row of command buttons.
constexpr int LIST_LEFT = 28, LIST_RIGHT = 976, LIST_TOP = 400, LIST_BOTTOM = 564;

CString Number(const char* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

} // namespace

// The base class builds the page list first; the constructor then opens the look-up stores, lays
// the controls out anew and puts the owner into the modal state. The register store and the period
// store come from the caller.
WndLogistikaSkladPolozky::WndLogistikaSkladPolozky(QuorvelDw* registerStore, int labelWidthIn,
                                                   int valueWidthIn, int listWidthIn, int chooseCodeIn,
                                                   CWnd* ownerIn, CString documentsFolderIn,
                                                   QuorvelDw* periodStoreIn, int registerKindIn,
                                                   std::vector<CString> labels, std::vector<int> kinds,
                                                   std::vector<int> plainRows, std::vector<int> listWidths,
                                                   std::vector<int> listFields, std::vector<int> listKinds)
    : QuorvelWndPageList(labelWidthIn, valueWidthIn, listWidthIn, chooseCodeIn, registerStore, ownerIn,
                         std::move(labels), std::move(kinds), std::move(plainRows), std::move(listWidths),
                         std::move(listFields), std::move(listKinds)),
      registerKind(registerKindIn), documentsFolder(documentsFolderIn), periodStore(periodStoreIn) {
    companyName = gPrintCompanyName;
    printLayout.left = 100;
    printLayout.top = 80;
    printLayout.right = 2000;
    printLayout.bottom = 2700;
    printLayout.lineStep = 30;
    // The look-up stores are to come from the same database and user as the register, so the
    // access data are copied from its connection before the first Open.
    if (store && store->fbSql) {
        source.user = store->fbSql->GetUser();
        source.password = store->fbSql->GetPassword();
        source.server = store->fbSql->GetServer();
        source.databaseFile = store->fbSql->GetDatabaseFile();
    }
    addressStore = source.Open("Adresy", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY");
    // The column order matters: TakeItem reads the unit as text 1 of the current item.
    itemStore = source.Open("SKLADI", "SELECT NAZEV, MERNAJEDNOTKA, PRODCENA1, PRODCENA2, PRODCENA3, "
                                      "VYBERZAZNAMU, INDEXZAZNAMU FROM SKLADI");
    // Holds every series at first; PickNumber replaces it with the series of this register's type.
    seriesStore =
        source.Open("CiselnikDokladuSklad", "SELECT * FROM CISELNIKDOKLADUSKLAD ORDER BY NAZEVDOKLADU");
    CreateControls();
    SetFieldModes();
    CString caption;
    caption.Format("%s za období od: %s do: %s", LogisticsTexts(registerKind).windowTitle,
                   FormatDateInt(PeriodFirst()).GetString(), FormatDateInt(PeriodLast()).GetString());
    SetWindowText(caption);
    const LogisticsRegisterTexts& t = LogisticsTexts(registerKind);
    // Texts and codes pair by position, eleven of each. The entries with 9999, such as "Deník" and
    // "Inventura", are group headings, and the entries after them carry the codes that OnUniChar
    // handles.
    SetOverviewMenu("Sestavy (F6)", 150, 1,
                    {t.documentName, "Podrobná", "Stručná", "Bez cen", "Deník", t.menuDelivered, "Vráceno",
                     t.menuSold, "Inventura", "Všechno", "Nenulová"},
                    {9999, EVL_MENU_DETAILED, EVL_MENU_BRIEF, EVL_MENU_NO_PRICES, 9999,
                     EVL_MENU_JOURNAL_DELIVERED, EVL_MENU_JOURNAL_RETURNED, EVL_MENU_JOURNAL_SOLD, 9999,
                     EVL_MENU_INVENTORY_ALL, EVL_MENU_INVENTORY_NONZERO});
    overviewButton.SetWindowText("Sestavy (F6)");
    if (auto* frame = dynamic_cast<CFrameWnd*>(owner); frame && ::IsWindow(frame->m_hWnd))
        frame->BeginModalState();
    list.SetFocus();
}

// The modal state ends before the focus is set, because a disabled owner could not take it.
WndLogistikaSkladPolozky::~WndLogistikaSkladPolozky() {
    if (owner && ::IsWindow(owner->m_hWnd)) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner); frame && frame->InModalState())
            frame->EndModalState();
        owner->SetFocus();
    }
    // The stores this window opened itself. The register store is not among them: the menu that
    // opened it also releases it.
    for (QuorvelDw** s : {&addressStore, &itemStore, &seriesStore}) {
        delete *s;
        *s = nullptr;
    }
}

DateInt WndLogistikaSkladPolozky::PeriodFirst() const {
    return WarehouseStationValue(periodStore, STATION_OBDOBI_SKLAD, 1);
}

DateInt WndLogistikaSkladPolozky::PeriodLast() const {
    return WarehouseStationValue(periodStore, STATION_OBDOBI_SKLAD, 2);
}

// Opens a new store at each call. As with the other stores from source, whoever receives it has to
// delete it.
QuorvelDw* WndLogistikaSkladPolozky::OpenOwnCompanyStore() const {
    return source.Open("ParamFirma", "SELECT NAZEVFIRMY, IC,DIC, ULICECP, OBEC, PSC, STATUSPLATCEDPH, "
                                     "VYBERZAZNAMU, INDEXZAZNAMU FROM PARAMFIRMA");
}

// --- Controls

void WndLogistikaSkladPolozky::CreateControls() {
    // The window is 130 pixels shorter than a page list of its rows: the bottom row moves up.
    RECT outer;
    GetWindowRect(&outer);
    MoveWindow(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top - SHORTER_BY);
    for (CWnd* control :
         std::initializer_list<CWnd*>{&buttonFrame, &statusLine, &closeButton, &newButton, &searchButton,
                                      &endSearchButton, &printoutButton, &deleteButton, &chosenOnlyButton}) {
        // MoveWindow of a child works in the parent's client coordinates, so the screen rectangle
        // will not do. A control without width is left where it is.
        const RECT r = ClientRectOf(*this, *control);
        if (r.right > r.left)
            control->MoveWindow(r.left, r.top - SHORTER_BY, r.right - r.left, r.bottom - r.top);
    }
    // The groups address rows by column constants; with fewer rows than columns the indexes would
    // run past the fields.
    if (rowCount >= LG_CELL_COUNT)
        ArrangeDetailGroups();
    // The look-up buttons at the right end of their fields, which give up the room.
    const struct {
        QuorvelCButton* button;
        int row;
        const char* caption;
        UINT id;
        int width;
    } lookups[] = {{&itemButton, LG_INDEXPOLOZKY, "Položka (F7)", LGW_PICK_ITEM, 90},
                   {&numberButton, LG_DOKLADODESLANI, "Doklad (F7)", LGW_PICK_NUMBER, 90},
                   {&partnerButton, LG_ADRESAODESLANI, "(F7)", LGW_PICK_PARTNER, 44},
                   {&salePartnerButton, LG_ADRESAVYDEJ, "(F7)", LGW_PICK_SALE_PARTNER, 44}};
    // Runs after the fields have their final places, since each button is cut from the right end
    // of its field: of the item field's 400 pixels, 90 go to the button.
    for (const auto& l : lookups)
        if (l.row < rowCount)
            AttachLookupButton(*this, *gdi, valueFields[l.row], *l.button, l.caption, l.id, l.width);
    // The list under the groups, across the panel, with its heading buttons above it.
    list.MoveWindow(LIST_LEFT, LIST_TOP, LIST_RIGHT - LIST_LEFT, LIST_BOTTOM - LIST_TOP);
    // The headings stand at the list's tab stops (quarters of its font's average character width),
    // each text at its button's left edge over the beginning of its column.
    CClientDC dc(this);
    // The metrics read below are those of the selected font, so the font has to be selected first.
    dc.SelectObject(&gdi->screenFonts[2]);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // A tab stop counts quarters of the average character width. With a width of 8, the stops 50,
    // 150 and 380 become 100, 300 and 760 pixels, and the last entry closes the row at the list's
    // width of 948.
    const int stop[] = {0, 50 * tm.tmAveCharWidth / 4, 150 * tm.tmAveCharWidth / 4,
                        380 * tm.tmAveCharWidth / 4, LIST_RIGHT - LIST_LEFT};
    QuorvelCButton* const headings[] = {&dateHeading, &documentHeading, &itemHeading, &partnerHeading};
    const char* const headingTexts[] = {"Datum", "Doklad", "Položka", "Firma"};
    for (int i = 0; i < 4; ++i) {
        // Each heading ends where the next begins. With the stops at 100 and 300, the second
        // reaches from 128 to 328.
        CreateWarehouseButton(*this, *gdi, *headings[i], headingTexts[i],
                              RECT{LIST_LEFT + stop[i], LIST_TOP - 20, LIST_LEFT + stop[i + 1], LIST_TOP - 1},
                              0);
        headings[i]->ModifyStyle(0, BS_LEFT);
    }
    // The command buttons in a row under the list.
    const struct {
        QuorvelCButton* button;
        const char* caption;
        UINT id;
    } commands[] = {{&itemFilterButton, "Jedna položka", LGW_FILTER_ITEM},
                    {&partnerFilterButton, "Jedna firma", LGW_FILTER_PARTNER},
                    {&documentFilterButton, "Jeden doklad", LGW_FILTER_DOCUMENT},
                    {&showAllButton, "Zobrazit vše", LGW_SHOW_ALL},
                    {&periodButton, "Nastav období", LGW_PERIOD},
                    {&stockReceiptButton, "Sklad příjem", LGW_STOCK_RECEIPT},
                    {&stockIssueButton, "Sklad výdej", LGW_STOCK_ISSUE},
                    {&helpButton, "Pomoc", LGW_HELP}};
    int x = LIST_LEFT;
    for (const auto& c : commands) {
        CreateWarehouseButton(*this, *gdi, *c.button, c.caption,
                              RECT{x, LIST_BOTTOM + 6, x + 110, LIST_BOTTOM + 34}, c.id);
        // Buttons of 110 with a gap of 9. The eighth ends at 28 + 7 * 119 + 110 = 971, just inside
        // LIST_RIGHT; a ninth would not fit.
        x += 119;
    }
    stockReceiptButton.backgroundColor = gdi->colors[20];
    stockIssueButton.backgroundColor = gdi->colors[22];
}

// Places each label and field from one table and colours the label by its group. The caller has
// checked that all columns have a row.
void WndLogistikaSkladPolozky::ArrangeDetailGroups() {
    // Each field with its label to the left: the label's left edge and width, the field's width.
    struct Spot {
        int row, top, x, labelWidth, fieldWidth;
    };
    // The first line of a group starts 4 pixels under its frame and the lines follow every 24, one
    // more than ROW_HEIGHT. For the delivery, d is 54, so its fourth line runs from 126 to 149,
    // above the frame's bottom at 152.
    const int d = DELIVERY_GROUP.top + 4, r = RETURN_GROUP.top + 4, s = SALE_GROUP.top + 4;
    const Spot spots[] = {
        // Delivery: item and document; date and partner; quantity, unit and prices; text and note.
        {LG_INDEXPOLOZKY, d, 28, 132, 400},
        {LG_DOKLADODESLANI, d, 580, 80, 316},
        {LG_DATUMODESLANI, d + 24, 28, 132, 100},
        {LG_ADRESAODESLANI, d + 24, 280, 50, 320},
        {LG_MNOZSTVI_ODESL, d + 48, 28, 132, 100},
        {LG_MJ, d + 48, 280, 30, 80},
        {LG_CENAMJ_ODESL, d + 48, 400, 90, 100},
        {LG_CENACELK_ODESL, d + 48, 610, 66, 100},
        {LG_TEXT_ODESL, d + 72, 28, 132, 400},
        {LG_POZNAMKA_ODESL, d + 72, 580, 80, 316},
        // Return.
        {LG_DATUMVRACENI, r, 28, 132, 100},
        {LG_MNOZSTVI_VRAC, r, 280, 90, 100},
        {LG_DOKLADVRACENI, r + 24, 28, 132, 100},
        {LG_TEXT_VRAC, r + 24, 280, 90, 270},
        {LG_CENAMJ_VRAC, r + 48, 28, 132, 100},
        {LG_CENACELK_VRAC, r + 48, 280, 90, 100},
        {LG_POZNAMKA_VRAC, r + 72, 28, 132, 490},
        // What remains at the partner, beside the return.
        {LG_MNOZSTVI_ZUST, r, 672, 200, 104},
        {LG_CENACELK_ZUST, r + 24, 672, 200, 104},
        // Sale.
        {LG_DATUMVYDEJE, s, 28, 132, 100},
        {LG_ADRESAVYDEJ, s, 280, 60, 310},
        {LG_MNOZSTVI_VYDEJ, s + 24, 28, 132, 100},
        {LG_DOKLADVYDEJ, s + 24, 280, 60, 150},
        {LG_CENAMJ_VYDEJ, s + 48, 28, 132, 100},
        {LG_CENACELK_VYDEJ, s + 48, 280, 60, 150},
        {LG_TEXT_VYDEJ, s + 72, 28, 132, 400},
        {LG_POZNAMKA_VYDEJ, s + 72, 580, 80, 316},
    };
    for (const Spot& p : spots) {
        nameLabels[p.row].MoveWindow(p.x, p.top, p.labelWidth, ROW_HEIGHT);
        // The field starts where its label ends: the item's label covers 28 to 160 and its field
        // 160 to 560.
        valueFields[p.row].MoveWindow(p.x + p.labelWidth, p.top, p.fieldWidth, ROW_HEIGHT);
        // The group follows from the column number, so the chain relies on delivery, return and
        // sale columns being numbered in that order. A column after the last sale column belongs
        // to no group and gets the panel's colour.
        const RECT* group = p.row <= LG_POZNAMKA_ODESL   ? &DELIVERY_GROUP
                            : p.row <= LG_POZNAMKA_VRAC  ? &RETURN_GROUP
                            : p.row <= LG_POZNAMKA_VYDEJ ? &SALE_GROUP
                                                         : nullptr;
        const COLORREF face = group == &DELIVERY_GROUP ? gdi->colors[21]
                              : group == &RETURN_GROUP ? gdi->colors[15]
                              : group == &SALE_GROUP   ? gdi->colors[16]
                                                       : gdi->colors[0];
        nameLabels[p.row].backgroundColor = face;
        nameLabels[p.row].SetBackgroundColor(FALSE, face);
    }
    // The unit's field is 80 wide: a longer unit shows smaller, then cut with "…".
    valueFields[LG_MJ].SetFitText(true);
}

// Paints from back to front: window background, panel, then the three groups. Another order would
// cover the smaller rectangles.
void WndLogistikaSkladPolozky::PaintExtra(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    const int width = windowRect.right - windowRect.left;
    dc->SetBkColor(gdi->colors[1]);
    CBrush* oldBrush = dc->SelectObject(&gdi->brushes[1]);
    CPen* oldPen = dc->SelectObject(&gdi->pens[0]);
    dc->Rectangle(&client);
    dc->SetBkColor(gdi->colors[0]);
    dc->SelectObject(&gdi->brushes[0]);
    dc->Rectangle(10, 10, width - 30, PANEL_BOTTOM);
    const struct {
        RECT frame;
        // Index into the GDI set's brushes, not into its colours.
        int brush;
    } groups[] = {{RECT{DELIVERY_GROUP.left, DELIVERY_GROUP.top, width - 40, DELIVERY_GROUP.bottom}, 19},
                  {RETURN_GROUP, 16},
                  {RECT{SALE_GROUP.left, SALE_GROUP.top, width - 40, SALE_GROUP.bottom}, 15}};
    for (const auto& g : groups) {
        dc->SelectObject(&gdi->brushes[g.brush]);
        dc->Rectangle(&g.frame);
    }
    // The DC belongs to the caller and must not be left holding this window's pen and brush.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// Decides which fields can be typed into and which code a field sends when it is left; those codes
// come back to OnUniChar.
void WndLogistikaSkladPolozky::SetFieldModes() {
    if (rowCount < LG_CELL_COUNT)
        return;
    // These cells are results: the unit is filled by TakeItem, the totals and the remainder by
    // Recompute.
    for (int row :
         {LG_MJ, LG_CENACELK_ODESL, LG_CENACELK_VRAC, LG_CENACELK_VYDEJ, LG_MNOZSTVI_ZUST, LG_CENACELK_ZUST})
        SetDetailRowReadOnly(row);
    for (int row : {LG_INDEXPOLOZKY, LG_DOKLADODESLANI, LG_ADRESAODESLANI, LG_ADRESAVYDEJ})
        valueFields[row].lookupSwitch = 1;
    // Item and partners come from their look-ups only: what is typed into them opens the look-up
    // on it.
    valueFields[LG_INDEXPOLOZKY].extraLeaveCode = EVL_ITEM_LEFT;
    valueFields[LG_ADRESAODESLANI].extraLeaveCode = EVL_PARTNER_LEFT;
    valueFields[LG_ADRESAVYDEJ].extraLeaveCode = EVL_SALE_PARTNER_LEFT;
    for (int row : {LG_INDEXPOLOZKY, LG_ADRESAODESLANI, LG_ADRESAVYDEJ})
        valueFields[row].typedSearch = 1;
    // The quantities and unit prices are what the totals are computed from, so leaving one of them
    // runs Recompute.
    for (int row : {LG_MNOZSTVI_ODESL, LG_CENAMJ_ODESL, LG_MNOZSTVI_VRAC, LG_CENAMJ_VRAC, LG_MNOZSTVI_VYDEJ,
                    LG_CENAMJ_VYDEJ})
        valueFields[row].extraLeaveCode = EVL_RECOMPUTE;
}

// --- Keys, commands and codes

void WndLogistikaSkladPolozky::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    // F7 does the same as the button of the focused look-up field. On another control, or with
    // fewer rows than columns, the key goes on to the base class.
    if (key == VK_F7 && rowCount >= LG_CELL_COUNT) {
        CWnd* focus = CWnd::GetFocus();
        if (focus == &valueFields[LG_INDEXPOLOZKY])
            return PickItem();
        if (focus == &valueFields[LG_DOKLADODESLANI])
            return PickNumber();
        if (focus == &valueFields[LG_ADRESAODESLANI])
            return PickPartner(LG_ADRESAODESLANI);
        if (focus == &valueFields[LG_ADRESAVYDEJ])
            return PickPartner(LG_ADRESAVYDEJ);
    }
    QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

// Commands of the buttons made in CreateControls; the look-up buttons call the same methods as F7
// does in their fields.
BOOL WndLogistikaSkladPolozky::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case LGW_PICK_ITEM:
        PickItem();
        return TRUE;
    case LGW_PICK_NUMBER:
        PickNumber();
        return TRUE;
    case LGW_PICK_PARTNER:
        PickPartner(LG_ADRESAODESLANI);
        return TRUE;
    case LGW_PICK_SALE_PARTNER:
        PickPartner(LG_ADRESAVYDEJ);
        return TRUE;
    case LGW_FILTER_ITEM:
        FilterByItem();
        return TRUE;
    case LGW_FILTER_PARTNER:
        FilterByPartner();
        return TRUE;
    case LGW_FILTER_DOCUMENT:
        FilterByDocument();
        return TRUE;
    case LGW_SHOW_ALL:
        ShowEveryRecord();
        return TRUE;
    case LGW_PERIOD:
        OpenPeriod();
        return TRUE;
    case LGW_STOCK_RECEIPT:
    case LGW_STOCK_ISSUE:
        if (owner && ::IsWindow(owner->m_hWnd))
            owner->PostMessage(WM_UNICHAR,
                               LOWORD(wParam) == LGW_STOCK_RECEIPT ? EV_LOGISTICS_STOCK_RECEIPT
                                                                   : EV_LOGISTICS_STOCK_ISSUE,
                               0);
        return TRUE;
    case LGW_HELP:
        ShowHelp();
        return TRUE;
    default:
        return QuorvelWndPageList::OnCommand(wParam, lParam);
    }
}

// The dispatcher for codes from fields, look-up lists, prompts and the report menu. Most long
// actions take two steps: a method opens a list or a prompt with a code, and that code arrives
// here when the user has chosen or entered something.
void WndLogistikaSkladPolozky::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    switch (code) {
    case EVL_ITEM_LEFT: {
        if (rowCount <= LG_INDEXPOLOZKY)
            return;
        // The item is required, but just for a shown record: with an empty register, leaving the
        // field must not ask for a value.
        LeaveRequiredLookup(
            valueFields[LG_INDEXPOLOZKY], EVL_ITEM_CHOSEN, store && store->recordCount > 0,
            [this] { return OpenPickList(); }, [this] { PickItem(); });
        return;
    }
    case EVL_PARTNER_LEFT:
    case EVL_SALE_PARTNER_LEFT: {
        // The code selects the column, and the column selects the look-up and its chosen code, so
        // both partner fields share one path.
        const int column = code == EVL_PARTNER_LEFT ? LG_ADRESAODESLANI : LG_ADRESAVYDEJ;
        if (rowCount > column)
            SearchTypedLookup(
                valueFields[column], code == EVL_PARTNER_LEFT ? EVL_PARTNER_CHOSEN : EVL_SALE_PARTNER_CHOSEN,
                [this] { return OpenPickList(); }, [this, column] { PickPartner(column); });
        return;
    }
    case EVL_ITEM_CHOSEN:
        TakeItem();
        return;
    case EVL_NUMBER_CHOSEN:
        TakeNumber();
        return;
    case EVL_PARTNER_CHOSEN:
        TakePartner(LG_ADRESAODESLANI);
        return;
    case EVL_SALE_PARTNER_CHOSEN:
        TakePartner(LG_ADRESAVYDEJ);
        return;
    case EVL_ITEM_FILTER_CHOSEN:
        ApplyItemFilter();
        return;
    case EVL_PARTNER_FILTER_CHOSEN:
        ApplyPartnerFilter();
        return;
    case EVL_RECOMPUTE:
        Recompute();
        return;
    case EVL_DOCUMENT_FILTER_ENTERED:
        ApplyDocumentFilter();
        return;
    case EVL_DOCUMENTS_FOLDER:
        OpenDocumentsFolder();
        return;
    case EVL_PERIOD_CHANGED:
        PeriodChanged();
        return;
    case EVL_EDIT_SERIES:
        EditSeries();
        return;
    case EVL_EDIT_ADDRESSES:
        EditAddresses();
        return;
    case EVL_INVENTORY_ALL:
    case EVL_INVENTORY_NONZERO:
        TakeInventoryDate(code == EVL_INVENTORY_NONZERO ? 1 : 0);
        return;
    case QN_PICK_LIST_CLOSED:
        // The focus goes back to the control that OpenPick remembered: the look-up field, or the
        // list after a filter.
        if (lookupField && ::IsWindow(lookupField->m_hWnd))
            lookupField->SetFocus();
        // Without this reset PickItem would take the item list for open and never show it again.
        itemListOpen = 0;
        return;
    case EVL_RESELECT:
        // Selects the current record anew by its index, which does not depend on its place in the
        // list.
        if (store)
            SelectRecordByIndex(store->GetCurrentIndex());
        return;
    case EVL_NOTHING:
        return;
    // A document print first asks for the number; the prompt gets the print code and sends it back
    // to the cases below.
    case EVL_MENU_DETAILED:
        AskDocumentNumber(EVL_PRINT_DETAILED);
        return;
    case EVL_MENU_BRIEF:
        AskDocumentNumber(EVL_PRINT_BRIEF);
        return;
    case EVL_MENU_NO_PRICES:
        AskDocumentNumber(EVL_PRINT_NO_PRICES);
        return;
    case EVL_MENU_JOURNAL_DELIVERED:
    case EVL_MENU_JOURNAL_RETURNED:
    case EVL_MENU_JOURNAL_SOLD:
        // The difference gives 0 for delivered, 1 for returned and 2 for sold, so the three menu
        // codes must stay consecutive and in this order.
        PrintJournal(static_cast<int>(code - EVL_MENU_JOURNAL_DELIVERED));
        return;
    case EVL_MENU_INVENTORY_ALL:
        AskInventoryDate(EVL_INVENTORY_ALL);
        return;
    case EVL_MENU_INVENTORY_NONZERO:
        AskInventoryDate(EVL_INVENTORY_NONZERO);
        return;
    case EVL_PRINT_DETAILED:
        PrintDocumentDetailed();
        return;
    case EVL_PRINT_BRIEF:
    case EVL_PRINT_NO_PRICES:
        PrintDocumentBrief(code == EVL_PRINT_NO_PRICES ? 1 : 0);
        return;
    default:
        QuorvelWndPageList::OnUniChar(code, repCnt, flags);
    }
}

// --- New records

void WndLogistikaSkladPolozky::OnNewRecord() {
    if (!store || store->currentPosition < 0 || rowCount < LG_CELL_COUNT)
        return;
    // The sole record has no neighbour to copy from and gets today's date instead.
    if (store->recordCount == 1) {
        CString today;
        today.Format("%d", TodayInt());
        if (WriteCells({LG_DATUMODESLANI}, {today}))
            valueFields[LG_DATUMODESLANI].SetWindowText(FormatDateInt(TodayInt()));
        return;
    }
    const int position = store->currentPosition;
    // The record before it, or the one after when the new record is first: position 4 copies from
    // 3, position 0 from 1.
    const QuorvelDwRecord* before = store->viewOrder[position > 0 ? position - 1 : position + 1];
    // A full copy, taken before the change, to undo it when the database refuses the update.
    const QuorvelDwRecord saved = *store->viewOrder[position];
    QuorvelDwRecord& record = *store->viewOrder[position];
    // The cells are copied as stored, so the partner goes over as its key and the date as its
    // number.
    for (int c : {LG_DOKLADODESLANI, LG_DATUMODESLANI, LG_ADRESAODESLANI})
        record.cells[c] = before->cells[c];
    if (store->fbSql && store->fbSql->UpdateRecord(record.index) != 0) {
        *store->viewOrder[position] = saved;
        ShowCurrentRecord();
        return;
    }
    const std::vector<CString>& texts = store->GetCurrentRecord();
    valueFields[LG_DOKLADODESLANI].SetWindowText(texts[LG_DOKLADODESLANI]);
    // The date cell holds a number and is formatted for the field; the other two fields take the
    // store's texts.
    valueFields[LG_DATUMODESLANI].SetWindowText(
        FormatDateInt(static_cast<DateInt>(PageListCellNumber(*store, record, LG_DATUMODESLANI))));
    valueFields[LG_ADRESAODESLANI].SetWindowText(texts[LG_ADRESAODESLANI]);
    RefreshCurrentLine();
    StoreDetailPanel();
}

// Sets cells of the current record and writes each column to the database. Texts and columns pair
// by position. False when there is no current record or an update failed; the cells in memory are
// then as before and the record is shown again, so callers just return.
bool WndLogistikaSkladPolozky::WriteCells(const std::vector<int>& columns,
                                          const std::vector<CString>& texts) {
    if (!store || store->currentPosition < 0 || store->currentPosition >= store->recordCount)
        return false;
    QuorvelDwRecord& record = *store->viewOrder[store->currentPosition];
    // Must be taken before the texts are set, as it is what a failed update puts back.
    const std::vector<COleVariant> saved = record.cells;
    store->SetCurrentRecordTexts(texts, columns);
    for (int column : columns) {
        if (store->fbSql && store->fbSql->UpdateColumn(record.index, column) != 0) {
            record.cells = saved;
            ShowCurrentRecord();
            return false;
        }
    }
    return true;
}

// A window with fewer rows than columns has no field for some cells; those are skipped.
void WndLogistikaSkladPolozky::ShowRecordCell(int column, const CString& text) {
    if (column < rowCount)
        valueFields[column].SetWindowText(text);
}

// --- Look-ups

bool WndLogistikaSkladPolozky::HasRecordOrTip() {
    if (store && store->recordCount > 0)
        return true;
    ::MessageBox(m_hWnd, TIP_NEW_RECORD, "TIP", MB_OK);
    return false;
}

// The key is the record's index, the value stored in the register's cells, not its position in the
// list. It is -1 when the list has no current record.
int WndLogistikaSkladPolozky::CurrentKey(QuorvelDw* pickStore) {
    if (!pickStore || pickStore->currentPosition < 0 || pickStore->currentPosition >= pickStore->recordCount)
        return -1;
    return pickStore->viewOrder[pickStore->currentPosition]->index;
}

// Opens a look-up list on the store. The code in chosen comes back to OnUniChar once the user
// picks a record, and refocus gets the focus when the list closes. An edit code of 9999 means a
// list without an edit button.
QuorvelDataComboWnd* WndLogistikaSkladPolozky::OpenPick(const char* caption, QuorvelDw* pickStore,
                                                        int column2, int tabStop, int chosen, int edit,
                                                        CWnd* refocus) {
    auto* pick = new QuorvelDataComboWnd(caption, 0, column2, tabStop, this, chosen, pickStore, false, -1,
                                         RECT{480, 230, 830, 600}, 20, 20, 320, 280);
    pick->editCode = edit;
    if (edit == 9999)
        pick->HideEditButton();
    pick->ShowWindow(SW_SHOW);
    pick->CenterWindow(this);
    // The handle is kept instead of the pointer, because it can still be tested after the list has
    // been destroyed.
    pickList = pick->m_hWnd;
    lookupField = refocus;
    return pick;
}

QuorvelDataComboWnd* WndLogistikaSkladPolozky::OpenPickList() const {
    // The cast gives null when the handle does not belong to a look-up list, so callers have one
    // test for both cases.
    return Open(pickList) ? dynamic_cast<QuorvelDataComboWnd*>(CWnd::FromHandle(pickList)) : nullptr;
}

void WndLogistikaSkladPolozky::PickItem() {
    // The flag stays 1 until QN_PICK_LIST_CLOSED, so the key, the button and the leaving of the
    // field together open one list at most.
    if (!HasRecordOrTip() || itemListOpen == 1)
        return;
    itemListOpen = 1;
    OpenPick("Seznam položek", itemStore, -1, 200, EVL_ITEM_CHOSEN, 9999, &valueFields[LG_INDEXPOLOZKY]);
}

void WndLogistikaSkladPolozky::PickPartner(int column) {
    if (!HasRecordOrTip())
        return;
    OpenPick("Seznam firem", addressStore, -1, 130,
             column == LG_ADRESAVYDEJ ? EVL_SALE_PARTNER_CHOSEN : EVL_PARTNER_CHOSEN, EVL_EDIT_ADDRESSES,
             &valueFields[column]);
}

void WndLogistikaSkladPolozky::PickNumber() {
    if (!HasRecordOrTip())
        return;
    // Read again at each opening, narrowed to the series type of this register, so the list shows
    // the stored state of the numbers.
    delete seriesStore;
    CString select;
    select.Format("SELECT * FROM CISELNIKDOKLADUSKLAD WHERE TYPUHRADY = '%s' ORDER BY NAZEVDOKLADU",
                  LogisticsTexts(registerKind).seriesType);
    seriesStore = source.Open("CiselnikDokladuSklad", select);
    OpenPick("Seznam dokladů", seriesStore, 2, 40, EVL_NUMBER_CHOSEN, EVL_EDIT_SERIES,
             &valueFields[LG_DOKLADODESLANI]);
}

// Takes the item chosen in the look-up. The item's key and its unit are written in one call, so
// the record does not keep the unit of the item before.
void WndLogistikaSkladPolozky::TakeItem() {
    const int key = CurrentKey(itemStore);
    if (key < 0 || !store)
        return;
    const CString unit = itemStore->GetCurrentRecord()[1];
    CString keyText;
    keyText.Format("%d", key);
    if (!WriteCells({LG_INDEXPOLOZKY, LG_MJ}, {keyText, unit}))
        return;
    // The item cell now holds a key. The text for the field is read back from the store, whose
    // relation leads from this column to the items.
    const std::vector<CString>& texts = store->GetCurrentRecord();
    ShowRecordCell(LG_INDEXPOLOZKY, texts[LG_INDEXPOLOZKY]);
    ShowRecordCell(LG_MJ, unit);
    RefreshCurrentLine();
    // Stored again after the fields were filled by code, so that the panel and the record agree.
    StoreDetailPanel();
    valueFields[LG_INDEXPOLOZKY].SetFocus();
}

void WndLogistikaSkladPolozky::TakePartner(int column) {
    const int key = CurrentKey(addressStore);
    if (key < 0 || !store)
        return;
    CString keyText;
    keyText.Format("%d", key);
    if (!WriteCells({column}, {keyText}))
        return;
    // The cell holds the key, so the text to show is taken from the store as in TakeItem.
    ShowRecordCell(column, store->GetCurrentRecord()[column]);
    RefreshCurrentLine();
    StoreDetailPanel();
}

// Gives the record the next number of the chosen series. NumberLogisticsRecord works out the
// document text and the number used; an empty text means no number was given and leaves the record
// and the series in memory unchanged.
void WndLogistikaSkladPolozky::TakeNumber() {
    const int seriesKey = CurrentKey(seriesStore);
    if (seriesKey < 0 || !store || store->currentPosition < 0 || !store->fbSql)
        return;
    // In a series record, text 1 is the document code and column 2 the document number, the same
    // columns EditSeries shows.
    const CString code = seriesStore->GetCurrentRecord()[1];
    const int recordKey = store->viewOrder[store->currentPosition]->index;
    int number = 0;
    const CString text = NumberLogisticsRecord(*store, registerKind, seriesKey, code, recordKey, number);
    if (text.IsEmpty())
        return;
    store->SetCurrentRecordTexts({text}, {LG_DOKLADODESLANI});
    // The cell is noted as already stored, so a later edit is compared with this text and not with
    // the one before it.
    if (store->fbSql)
        store->fbSql->NoteStoredCell(recordKey, LG_DOKLADODESLANI);
    CString next;
    // The series in memory moves on by one: after number 27 it shows 28, without being read again.
    next.Format("%d", number + 1);
    seriesStore->SetCurrentRecordTexts({next}, {2});
    ShowRecordCell(LG_DOKLADODESLANI, text);
    RefreshCurrentLine();
    StoreDetailPanel();
    valueFields[LG_DOKLADODESLANI].SetFocus();
}

// Computes the totals and the remainder of the current record, writes them and shows them. Runs
// when a quantity or a unit price is left.
void WndLogistikaSkladPolozky::Recompute() {
    if (!store || store->currentPosition < 0 || store->currentPosition >= store->recordCount)
        return;
    // The typed values have to reach the record first, or the totals would be computed from the
    // old ones.
    StoreDetailPanel();
    const LogisticsDerivedCells cells = RecomputeLogisticsRecord(*store, store->currentPosition);
    const int key = store->viewOrder[store->currentPosition]->index;
    // All derived cells go out in one statement. The store is changed just after it succeeds, so
    // on failure showing the record again is enough to restore the fields.
    if (store->fbSql && store->fbSql->Execute(LogisticsDerivedUpdate(registerKind),
                                              LogisticsDerivedValues(cells, key)) != FB_EXECUTE_DONE) {
        ShowCurrentRecord();
        return;
    }
    // Values and columns pair by index; the order of the two arrays has to stay the same.
    const double values[5] = {cells.deliveredTotal, cells.returnedTotal, cells.soldTotal, cells.remaining,
                              cells.remainingValue};
    const int columns[5] = {LG_CENACELK_ODESL, LG_CENACELK_VRAC, LG_CENACELK_VYDEJ, LG_MNOZSTVI_ZUST,
                            LG_CENACELK_ZUST};
    for (int i = 0; i < 5; ++i) {
        // Kept with five decimals but shown with fewer: 12.34567 appears as 12.346 in the
        // remaining quantity and as 12.35 in a total.
        store->SetCurrentRecordTexts({Number("%.5f", values[i])}, {columns[i]});
        // Written above: a later edit of the record is told against it.
        if (store->fbSql)
            store->fbSql->NoteStoredCell(key, columns[i]);
        ShowRecordCell(columns[i], Number(columns[i] == LG_MNOZSTVI_ZUST ? "%.3f" : "%.2f", values[i]));
    }
    RefreshCurrentLine();
    // The permitted ranges come from the record's values, which have just changed.
    LimitTypedFieldsToTotals();
}

void WndLogistikaSkladPolozky::OnCurrentRecordShown() {
    LimitTypedFieldsToTotals();
}

// Gives each typed field the lowest and highest value it may take in the current record. Runs when
// another record is shown and after each recomputation, since the ranges differ from record to
// record.
void WndLogistikaSkladPolozky::LimitTypedFieldsToTotals() {
    if (!store || rowCount < LG_CELL_COUNT)
        return;
    // Position -1 stands for no current record, as in an empty register.
    const int position = store->currentPosition < store->recordCount ? store->currentPosition : -1;
    for (int column : kLogisticsTypedColumns) {
        const QuorvelDwValueRange range = LogisticsTypedCellRange(*store, position, column);
        valueFields[column].valueRange.lowest = range.lowest;
        valueFields[column].valueRange.highest = range.highest;
    }
}

// --- Filters

void WndLogistikaSkladPolozky::ShowPassing(const std::function<bool(const QuorvelDwRecord&)>& passes) {
    if (!store)
        return;
    // Remembered before the list is refilled, because line positions change with the filter while
    // the record's index does not.
    const int index = PageListCurrentIndex(*store);
    const DateInt first = PeriodFirst(), last = PeriodLast();
    int shown = 0;
    for (QuorvelDwRecord* record : store->viewOrder) {
        const auto date = static_cast<DateInt>(PageListCellNumber(*store, *record, LG_DATUMODESLANI));
        if (date >= first && date <= last && passes(*record)) {
            record->flags |= DW_REC_SHOWN;
            ++shown;
        } else {
            // Clears this one bit and leaves the record's other flags as they are.
            record->flags &= ~DW_REC_SHOWN;
        }
    }
    // The count has to agree with the flags before NaplnList fills the list from the store.
    store->shownCount = shown;
    NaplnList();
    // The record shown before stays selected if it passes. Otherwise the first line is selected,
    // and a Home key is posted because SetCurSel by itself sends no selection notice.
    if (!SelectRecordByIndex(index) && list.GetCount() > 0) {
        list.SetCurSel(0);
        list.PostMessage(WM_KEYDOWN, VK_HOME, 0);
    }
}

void WndLogistikaSkladPolozky::FilterByItem() {
    // A filter needs items to choose from but writes into no record, so the item store is tested
    // here and not the register.
    if (!itemStore || itemStore->recordCount < 1) {
        ::MessageBox(m_hWnd, "Sklad je prázdný", "TIP", MB_OK);
        return;
    }
    // The focus returns to the list, since a filter does not start from a field.
    OpenPick("Seznam položek", itemStore, -1, 200, EVL_ITEM_FILTER_CHOSEN, 9999, &list);
}

void WndLogistikaSkladPolozky::FilterByPartner() {
    if (HasRecordOrTip())
        OpenPick("Seznam firem", addressStore, -1, 130, EVL_PARTNER_FILTER_CHOSEN, 9999, &list);
}

// Asks for a document number and returns at once. The answer arrives as
// EVL_DOCUMENT_FILTER_ENTERED, and ApplyDocumentFilter reads it through the handle kept here.
void WndLogistikaSkladPolozky::FilterByDocument() {
    auto* box =
        new QuorvelInputBox("Jeden doklad", "Zadejte číslo dokladu", this, EVL_DOCUMENT_FILTER_ENTERED, false,
                            CString(), RECT{100, 50, 350, 250}, 30, 30, 220, 55);
    box->ShowWindow(SW_SHOW);
    box->UpdateWindow();
    box->CenterWindow(this);
    // A text field, since the number is compared as a string and may hold more than digits.
    box->field.kind = QLK_TEXT;
    box->field.SetFocus();
    documentPrompt = box->m_hWnd;
}

void WndLogistikaSkladPolozky::ApplyItemFilter() {
    const int key = CurrentKey(itemStore);
    ShowPassing([&](const QuorvelDwRecord& r) {
        // The cell is compared with the item's key, so two items of the same name stay apart.
        return static_cast<int>(PageListCellNumber(*store, r, LG_INDEXPOLOZKY)) == key;
    });
}

void WndLogistikaSkladPolozky::ApplyPartnerFilter() {
    const int key = CurrentKey(addressStore);
    ShowPassing([&](const QuorvelDwRecord& r) {
        // Looks at the partner of the delivery; the partner of a sale does not count.
        return static_cast<int>(PageListCellNumber(*store, r, LG_ADRESAODESLANI)) == key;
    });
}

void WndLogistikaSkladPolozky::ApplyDocumentFilter() {
    if (!Open(documentPrompt))
        return;
    auto* box = dynamic_cast<QuorvelInputBox*>(CWnd::FromHandle(documentPrompt));
    // The text is copied out before anything is posted to the prompt, as the window may not
    // outlast that message.
    const CString typed = box ? box->GetResultText() : CString();
    ::PostMessage(documentPrompt, WM_UNICHAR, EVL_DOCUMENT_FILTER_ENTERED, 0);
    ShowPassing([&](const QuorvelDwRecord& r) {
        // The whole text has to match: typing 12 does not find 123. A record with too few cells
        // does not pass.
        return r.cells.size() > LG_DOKLADODESLANI && r.cells[LG_DOKLADODESLANI].strVal == typed;
    });
}

// --- Period, code lists, help, documents

void WndLogistikaSkladPolozky::OpenPeriod() {
    OpenPeriodWindow(this, &periodHolder, periodStore, STATION_OBDOBI_SKLAD, EVL_PERIOD_CHANGED);
    // The prompt is tested because the holder may be without a window after the call.
    if (periodHolder.prompt && ::IsWindow(periodHolder.prompt->m_hWnd))
        periodHolder.prompt->CenterWindow(this);
}

// A new period means other records, so the window does not reload itself: it asks the menu to open
// the register again and closes.
void WndLogistikaSkladPolozky::PeriodChanged() {
    // A period store without a database connection is saved as a whole here.
    if (periodStore && !periodStore->fbSql)
        periodStore->Save();
    if (periodHolder.prompt && ::IsWindow(periodHolder.prompt->m_hWnd))
        periodHolder.prompt->DestroyWindow();
    // Cleared so that no later call uses the destroyed prompt.
    periodHolder.prompt = nullptr;
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_UNICHAR, LogisticsTexts(registerKind).reopenCode, 0);
    DestroyWindow();
}

// Opens the code list of document series from the look-up list's edit button. It works on the
// store of that look-up list and is owned by it; without an open list there is nothing to edit.
void WndLogistikaSkladPolozky::EditSeries() {
    QuorvelDataComboWnd* pick = OpenPickList();
    if (!pick)
        return;
    // This local hides the window's own member of the same name until the end of the method.
    auto* list = new CiselnikDokladuSklad(pick, 130, 200, 340, 9999, pick->store, 10 + registerKind,
                                          {"Název dokladu:", "Kód dokladu:", "Číslo dokladu:", "Typ úhrady:"},
                                          {0, 0, 6, 0}, {}, {22, 6, 12, 3}, {0, 1, 2, 3}, {0, 0, 6, 0});
    list->ShowWindow(SW_SHOWNORMAL);
    list->UpdateWindow();
    const int tabStops[] = {100, 125, 2000};
    list->list.SetTabStops(3, tabStops);
    list->SetDetailPanelFrame(20, 20, 390, 160);
    list->SetExportButtonMode(1);
    list->SetWindowText("Číselník dokladů");
    list->CenterWindow(pick);
    RECT r;
    list->GetWindowRect(&r);
    // Moves the window 100 pixels below the centred place, with its size unchanged.
    list->MoveWindow(r.left, r.top + 100, r.right - r.left, r.bottom - r.top);
    seriesList = list->m_hWnd;
    ::MessageBox(
        list->m_hWnd,
        "POZOR!\nČíselník dokladů slouží k pořizování dalších číselných řad dokladů a jejich úpravám.\n\n "
        "Neodborné zásahy do číselníku mohou negativně ovlivnit zobrazování dokladů v seznamech dokladů "
        "a knihách.\n\nPráce s tímto číselníkem je podrobně popsána v nápovědě k programu.",
        "Poradce", MB_OK | MB_ICONINFORMATION);
    list->list.SetFocus();
}

void WndLogistikaSkladPolozky::EditAddresses() {
    QuorvelDataComboWnd* pick = OpenPickList();
    if (!pick)
        return;
    CString folder, file;
    // Record 2 holds the folder and record 1 the file, so at least three records are needed. With
    // fewer, or without a settings store, both texts are passed on empty.
    if (settingsStore && settingsStore->recordCount > 2) {
        folder = settingsStore->GetRecordTexts(2)[0];
        file = settingsStore->GetRecordTexts(1)[0];
    }
    // The address book edits the same store that the partner look-up shows, and is owned by that
    // list.
    addressBook = OpenWarehouseAddressBook(pick, addressStore, folder, file)->m_hWnd;
}

void WndLogistikaSkladPolozky::ShowHelp() {
    auto* box = new QuorvelWndMsgBox("Operativní evidence skladových položek", this, "RTFMsg\\Logistika.rtf",
                                     RECT{0, 0, 850, 800});
    box->ShowWindow(SW_SHOW);
    box->UpdateWindow();
}

void WndLogistikaSkladPolozky::OpenDocumentsFolder() {
    // With an error code the test does not throw: a missing or unreadable path counts as no folder
    // and leads to the message.
    std::error_code error;
    if (std::filesystem::is_directory(plat::NativePath(documentsFolder.GetString()), error)) {
        ShellExecute(m_hWnd, "open", documentsFolder, nullptr, nullptr, SW_SHOWMAXIMIZED);
        return;
    }
    ::MessageBox(m_hWnd, "Složka dokumenty nebyla nalezena", "Poradce", MB_OK | MB_ICONINFORMATION);
}

} // namespace QuorvelUniDLL
