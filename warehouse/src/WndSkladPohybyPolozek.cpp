// The stock movement window: construction, layout, filters within the period, the period
// command, keys and the dispatcher of its codes.
#include "warehouse/WndSkladPohybyPolozek.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "WarehouseControls.h"
#include "plat/ui.h"
#include "ui/PageListRules.h"
#include "ui/QuorvelNotifyCode.h"
#include "warehouse/StockMovementRules.h"
#include "warehouse/WndSeznamSkladovychPolozek.h"

namespace QuorvelUniDLL {

namespace {

const char* const TIP_NEW_RECORD = "Pro pořízení záznamu stiskněte klávesu F2";

// True only for a store kept outside the SQL database; null gives false. LaunchPeriodSave saves
// such a store explicitly.
bool IsRecordFile(const QuorvelDw* store) {
    return store && !(store->fbSql && store->fbSql->dataMode == QV_DATA_FB_SQL);
}

} // namespace

// The window serves receipts when mode is 1 and issue notes when it is 2. The steps of the body
// depend on one another: stores are opened and related before the list is shown, and the controls
// are created before SetUpDetailRows and LayOut work on them.
WndSkladPohybyPolozek::WndSkladPohybyPolozek(int labelWidthIn, int valueWidthIn, int listWidthIn,
                                             int chooseCodeIn, QuorvelDw* movements, CWnd* ownerIn,
                                             QuorvelDw* periodStoreIn, QuorvelDw* cardStoreIn,
                                             CString titleIn, int modeIn, CString databaseFileIn,
                                             CString databaseFolderIn, std::vector<CString> labels,
                                             std::vector<int> kinds, std::vector<int> plainRows,
                                             std::vector<int> columnWidths, std::vector<int> columnFields,
                                             std::vector<int> columnKindsIn)
    : QuorvelWndPageList(labelWidthIn, valueWidthIn, listWidthIn, chooseCodeIn, movements, ownerIn,
                         std::move(labels), std::move(kinds), std::move(plainRows), std::move(columnWidths),
                         std::move(columnFields), std::move(columnKindsIn)),
      mode(modeIn), cardStore(cardStoreIn), periodStore(periodStoreIn), title(std::move(titleIn)),
      databaseFile(std::move(databaseFileIn)), databaseFolder(std::move(databaseFolderIn)) {
    manager = std::make_unique<QuorvelFBManagerCore>(databaseFolder, databaseFile);
    manager->LoadServerName();
    source.SetManager(manager.get());
    textStore = source.Open("SKLADTEXTY", "SELECT * FROM SKLADTEXTY ORDER BY TEXT");
    // The firm of a receipt is a supplier and the firm of an issue note a customer, so
    // POH_INDEXADRESY is a key into one table or the other by mode.
    firmStore = mode == 1 ? source.Open("Vyrobci", "SELECT * FROM VYROBCI ORDER BY NAZEVVYROBCE")
                          : source.Open("Adresy", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY");
    if (store) {
        // Slot 0 turns the item key into the card's name and slot 1 the firm key into the firm's
        // column 0, so the movement record itself holds only the two indexes. The destructor has
        // to clear both slots before firmStore is deleted.
        store->relatedStore[0] = cardStore;
        store->relationShownColumn[0] = SKL_NAZEV;
        store->relationKeyColumn[0] = POH_INDEXPOLOZKY;
        store->relationOn[0] = 1;
        store->relatedStore[1] = firmStore;
        store->relationShownColumn[1] = 0;
        store->relationKeyColumn[1] = POH_INDEXADRESY;
        store->relationOn[1] = 1;
    }
    seriesType = mode == 1 ? "NSP" : "NSV";
    ShowEveryRecord();
    if (!store || store->recordCount < 1)
        NaplnList();
    currencyText = "Kč";
    CreateControls();
    SetUpDetailRows();
    LayOut();
    SetCaption();
    // Captions and codes pair by position: the first prints the document, the second the journal.
    SetOverviewMenu("Sestavy (F6)", 120, 1, {mode == 1 ? "Příjemka" : "Výdejka", "Deník"},
                    {EV_MOVE_PRINT_DOCUMENT, EV_MOVE_PRINT_JOURNAL});
    if (owner)
        SetIcon(owner->GetIcon(TRUE), TRUE);
    CreateToolTips();
}

WndSkladPohybyPolozek::~WndSkladPohybyPolozek() {
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->SetFocus();
    // The movement store stays with the card window: it no longer relates to this window's stores.
    if (store)
        for (int slot : {0, 1}) {
            store->relatedStore[slot] = nullptr;
            store->relationOn[slot] = 0;
        }
    // The pointers are taken by address so that each member is cleared too. firmStore is unlinked
    // from the movement store above before it is deleted here; delete on a null seriesStore does
    // nothing.
    for (QuorvelDw** s : {&firmStore, &textStore, &seriesStore}) {
        delete *s;
        *s = nullptr;
    }
}

// --- Construction

void WndSkladPohybyPolozek::CreateControls() {
    // The rectangles given at creation are placeholders; LayOut sets the real ones. The font
    // choice below compares ids, so the four look-up ids have to stay numbered up to
    // MOVE_PICK_TEXT and the rest above it.
    const struct {
        QuorvelCButton* button;
        const char* caption;
        UINT id;
    } buttons[] = {{&itemButton, "(F7)", MOVE_PICK_ITEM},
                   {&seriesButton, "(F7)", MOVE_PICK_SERIES},
                   {&firmButton, "(F7)", MOVE_PICK_FIRM},
                   {&textButton, "(F7)", MOVE_PICK_TEXT},
                   {&itemFilterButton, "Jedna položka", MOVE_FILTER_ITEM},
                   {&showAllButton, "Zobrazit vše", MOVE_SHOW_ALL},
                   {&firmFilterButton, "Jedna firma", MOVE_FILTER_FIRM},
                   {&documentFilterButton, "Jeden doklad", MOVE_FILTER_DOCUMENT},
                   {&periodButton, "Nastav období", MOVE_SET_PERIOD}};
    for (const auto& b : buttons) {
        b.button->Create(b.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 10, 10}, this, b.id);
        // The small "(F7)" buttons in the small face, which their 27 pixels hold.
        b.button->SetFont(&gdi->screenFonts[b.id <= MOVE_PICK_TEXT ? 16 : 2]);
        b.button->backgroundColor = gdi->colors[9];
    }
    headerLine.readOnly = 1;
    headerLine.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY, RECT{0, 0, 10, 10},
                      this, 0);
    // The small face: its headings keep apart over the narrow columns.
    headerLine.SetFont(&gdi->screenFonts[16]);
    headerLine.SetBackgroundColor(FALSE, gdi->colors[0]);
    headerLine.SetWindowText(StockMovementHeaderLine(mode));
}

void WndSkladPohybyPolozek::SetUpDetailRows() {
    // A window built with fewer detail rows than the record has cells keeps the base layout;
    // indexing valueFields by the POH_ constants needs all the rows. LayOut makes the same test.
    if (rowCount < POH_CELL_COUNT)
        return;
    for (int row : {POH_INDEXSKLADU, POH_KODDOKLADU, POH_MJ, POH_CENACELKEM, POH_DRUHPOHYBU})
        SetDetailRowReadOnly(row);
    // Item and firm come from the look-ups only: what is typed into them opens the look-up on it.
    for (int row : {POH_DATUMPOHYBU, POH_INDEXPOLOZKY, POH_CISLODOKLADU, POH_INDEXADRESY, POH_TEXT})
        valueFields[row].lookupSwitch = 1;
    // The leave codes come back through OnUniChar. Leaving the quantity or the purchase price, for
    // example, brings EV_MOVE_CHANGED, which recalculates the total and tells the card window of a
    // change.
    valueFields[POH_DATUMPOHYBU].extraLeaveCode = EV_MOVE_DATE_LEFT;
    valueFields[POH_INDEXPOLOZKY].extraLeaveCode = EV_MOVE_ITEM_LEFT;
    valueFields[POH_INDEXADRESY].extraLeaveCode = EV_MOVE_FIRM_LEFT;
    for (int row : {POH_INDEXPOLOZKY, POH_INDEXADRESY})
        valueFields[row].typedSearch = 1;
    valueFields[POH_MNOZSTVIMJ].extraLeaveCode = EV_MOVE_CHANGED;
    valueFields[POH_CENAZAMJNAKUP].extraLeaveCode = EV_MOVE_CHANGED;
    valueFields[POH_CENAZAMJPRODEJ].extraLeaveCode = EV_MOVE_SELLING_PRICE_LEFT;
    // An issue note's selling price is not typed: its row is locked, the leave code set just above
    // is withdrawn and LayOut hides the row. Choosing a firm sets the price through
    // SetIssuePriceByCategory.
    if (mode == 2) {
        SetDetailRowReadOnly(POH_CENAZAMJPRODEJ);
        valueFields[POH_CENAZAMJPRODEJ].extraLeaveCode = 0;
    } else {
        SetDetailTabOrder({POH_DATUMPOHYBU, POH_INDEXPOLOZKY, POH_CISLODOKLADU, POH_FAKTURA, POH_INDEXADRESY,
                           POH_MNOZSTVIMJ, POH_CENAZAMJNAKUP, POH_TEXT, POH_CENAZAMJPRODEJ, POH_POZNAMKA});
    }
}

void WndSkladPohybyPolozek::LayOut() {
    if (rowCount < POH_CELL_COUNT)
        return;
    SetDetailPanelFrame(20, 20, 985, mode == 1 ? 410 : 375);
    // The first name label, where the base class put it, anchors the layout. With its top at 60,
    // y0 is 38 and the three lines start at 38, 68 and 98.
    const RECT first = ClientRectOf(*this, nameLabels[0]);
    const int height = std::max(20, static_cast<int>(first.bottom - first.top));
    const int x0 = first.left;
    const int y0 = first.top - 22;
    struct Piece {
        CWnd* control;
        int width;
        int gap;
    };
    // Places pieces from left to right, each gap before its piece; the first piece's gap is
    // ignored. On the first line the label takes x0 to x0 + 52, its field starts at x0 + 57 and
    // ends at x0 + 132, and the next label starts at x0 + 137.
    auto line = [&](int y, std::initializer_list<Piece> pieces) {
        int x = x0;
        bool firstPiece = true;
        for (const Piece& p : pieces) {
            if (!firstPiece)
                x += p.gap;
            firstPiece = false;
            p.control->MoveWindow(x, y, p.width, height);
            x += p.width;
        }
    };
    auto L = [&](int row) { return static_cast<CWnd*>(&nameLabels[row]); };
    auto V = [&](int row) { return static_cast<CWnd*>(&valueFields[row]); };
    line(y0, {{L(0), 52, 0},
              {V(0), 75, 5},
              {L(2), 58, 5},
              {V(2), 258, 5},
              {&itemButton, 27, 0},
              {L(4), 95, 5},
              {V(4), 80, 5},
              {&seriesButton, 27, 0},
              {L(5), 58, 5},
              {V(5), 180, 5}});
    // The widths and gaps of this line add up to 940, the width of the list below. V(8) follows
    // V(7) without a gap because it is the unit of that quantity.
    line(y0 + 30, {{L(6), 73, 0},
                   {V(6), 220, 5},
                   {&firmButton, 27, 0},
                   {L(7), 80, 5},
                   {V(7), 90, 5},
                   {V(8), 70, 0},
                   {L(9), 85, 5},
                   {V(9), 85, 5},
                   {L(10), 90, 5},
                   {V(10), 85, 5}});
    line(y0 + 60, {{L(11), 35, 0}, {V(11), 258, 5}, {&textButton, 27, 0}, {L(13), 75, 5}, {V(13), 531, 5}});
    nameLabels[POH_MJ].MoveWindow(0, 0, 0, 0);
    // The unit beside the quantity shows smaller, then cut with "…", where it is wider than 70.
    valueFields[POH_MJ].SetFitText(true);
    for (int row : {POH_INDEXSKLADU, POH_KODDOKLADU, POH_DRUHPOHYBU})
        HideDetailRow(row);
    if (mode == 1) {
        // Its own line under the third one, ending at the list's right edge: its default place
        // lies where the list is.
        const int x = x0 + 620;
        const int y = y0 + 90;
        // 620 + 220 + 100 is 940, the list's width.
        nameLabels[POH_CENAZAMJPRODEJ].MoveWindow(x, y, 220, 25);
        valueFields[POH_CENAZAMJPRODEJ].MoveWindow(x + 220, y, 100, 25);
    } else {
        HideDetailRow(POH_CENAZAMJPRODEJ);
    }
    // Issue notes have no selling-price line: their list moves up into their shorter panel, its
    // header line clear of the third line's labels.
    const int listTop = y0 + 60 + height + 55 - (mode == 1 ? 0 : 30);
    // With height 20 the list starts at y0 + 135 for receipts, whose price line ends where the
    // header line begins, at y0 + 115. For issue notes it starts at y0 + 105 and the header at y0
    // + 85, 5 pixels under the third line.
    list.MoveWindow(x0, listTop, 940, 225);
    headerLine.MoveWindow(x0, listTop - 20, 940, 20);
    int x = x0;
    for (QuorvelCButton* b : {&exportButton, &periodButton, &itemFilterButton, &documentFilterButton,
                              &firmFilterButton, &showAllButton}) {
        // Buttons are 102 wide in steps of 106, so after six of them the box starts at x0 + 636.
        b->MoveWindow(x, listTop + 225 + 13, 102, 25);
        x += 106;
    }
    // The "Vybrat" box at the end of that row.
    chosenBox.MoveWindow(x, listTop + 225 + 13, 80, 25);
    // Labels are lowered 3 pixels against their fields; a label without width is not shown and is
    // left as it is.
    for (int row = 0; row < rowCount; ++row) {
        const RECT r = ClientRectOf(*this, nameLabels[row]);
        if (r.right > r.left)
            nameLabels[row].MoveWindow(r.left, r.top + 3, r.right - r.left, r.bottom - r.top);
    }
    // The window holds every control it shows.
    RECT client;
    GetClientRect(&client);
    RECT outer;
    GetWindowRect(&outer);
    // Starting from the present client size, the window can only grow. If the client is 900 wide
    // and the list ends at 980, right becomes 1000 and the window gets 100 wider; its frame is
    // carried along because only the difference is added.
    int right = client.right, bottom = client.bottom;
    for (CWnd* c : {static_cast<CWnd*>(&list), static_cast<CWnd*>(&showAllButton)}) {
        const RECT r = ClientRectOf(*this, *c);
        right = std::max(right, static_cast<int>(r.right) + 20);
        bottom = std::max(bottom, static_cast<int>(r.bottom) + 15);
    }
    MoveWindow(outer.left, outer.top, outer.right - outer.left + right - client.right,
               outer.bottom - outer.top + bottom - client.bottom);
}

void WndSkladPohybyPolozek::SetListTabStops(int count, const int* stops) {
    // Only a call with seven stops describes this window's columns; other counts go to the list
    // unchanged and leave the header line alone.
    if (count != 7) {
        list.SetTabStops(count, stops);
        return;
    }
    // The list turns dialog units into pixels by a quarter of its font's average character width,
    // while its padded numbers count in digits, two blanks a digit: the stops are taken as quarters
    // of a digit's width, so that each column holds the digits it is padded to.
    CClientDC listDc(&list);
    listDc.SelectObject(list.GetFont());
    TEXTMETRIC tm;
    listDc.GetTextMetrics(&tm);
    // The lower limit of 1 keeps the division below defined. With an average character of 6 pixels
    // and a digit of 7, the factors are 1.5 and 1.75, and a stop of 40 becomes 46.67, rounded to
    // 47.
    const double pixelsPerUnit = std::max(1, static_cast<int>(tm.tmAveCharWidth)) / 4.0;
    const double digitUnit = std::max(1, static_cast<int>(listDc.GetTextExtent("0", 1).cx)) / 4.0;
    std::vector<int> units;
    for (int i = 0; i < count; ++i)
        units.push_back(static_cast<int>(std::lround(stops[i] * digitUnit / pixelsPerUnit)));
    // The firm a column after the invoice; the columns after it out of sight.
    units.push_back(units[6] + (units[6] - units[5]));
    RECT r;
    list.GetClientRect(&r);
    // Twice the list's width in pixels, turned into units: 500 pixels at 1.5 give 667. With this
    // the list has nine stops.
    units.push_back(static_cast<int>(std::lround(2 * (r.right - r.left) / pixelsPerUnit)));
    list.SetTabStops(static_cast<int>(units.size()), units.data());

    // The header line: each heading where its column begins; over right-aligned numbers it ends
    // where their digits end (the unit column has none).
    const struct {
        const char* text;
        int stop;  // -1: the line's beginning
        int field; // of right-aligned numbers, the record field; else -1
    } headings[] = {{"Datum", -1, -1},
                    {"Položka", 0, -1},
                    {"Množství", 1, POH_MNOZSTVIMJ},
                    {"Jednotková cena", 3, POH_CENAZAMJNAKUP},
                    {"Celkem", 4, POH_CENACELKEM},
                    {"Číslo dokladu", 5, POH_CISLODOKLADU},
                    {"Faktura", 6, -1},
                    {mode == 2 ? "Odběratel" : "Dodavatel", 7, -1}};
    const std::vector<int>& widths = ListColumns().widths;
    CClientDC headerDc(&headerLine);
    headerDc.SelectObject(headerLine.GetFont());
    CString line;
    for (const auto& h : headings) {
        int place = h.stop < 0 ? 0 : static_cast<int>(std::lround(units[h.stop] * pixelsPerUnit));
        // Four digit units make one digit. A column padded to 10 digits of 7 pixels is 70 wide, so
        // a heading of 48 pixels moves 22 to the right and ends with the digits.
        if (h.field >= 0 && h.field < static_cast<int>(widths.size()))
            place += static_cast<int>(std::lround(4 * digitUnit * widths[h.field])) -
                     static_cast<int>(headerDc.GetTextExtent(h.text, static_cast<int>(std::strlen(h.text))).cx);
        // At least one blank always parts two headings, even when the earlier one has run past the
        // place.
        line += ' ';
        // The whole line is measured each time, with the next blank included, so the heading
        // starts at the last blank that does not pass its place.
        while (headerDc.GetTextExtent(line + " ", line.GetLength() + 1).cx <= place)
            line += ' ';
        line += h.text;
    }
    headerLine.SetWindowText(line);
}

void WndSkladPohybyPolozek::SetCaption() {
    // The test on recordCount comes first because the period is one fixed record of the store;
    // without that record both days are formatted from 0.
    const std::vector<CString> period = periodStore && periodStore->recordCount > STATION_OBDOBI_SKLAD
                                            ? periodStore->GetRecordTexts(STATION_OBDOBI_SKLAD)
                                            : std::vector<CString>();
    // Cells 1 and 2 hold the first and last day as whole numbers in text; a cell that is missing
    // counts as 0.
    auto day = [&](size_t cell) { return FormatDateInt(cell < period.size() ? std::atoi(period[cell]) : 0); };
    CString caption;
    caption.Format("%s za období od: %s do: %s", static_cast<const char*>(title),
                   static_cast<const char*>(day(1)), static_cast<const char*>(day(2)));
    SetWindowText(caption);
}

void WndSkladPohybyPolozek::CreateToolTips() {
    const bool receipts = mode == 1;
    const struct {
        CWnd* control;
        const char* text;
    } tips[] = {
        {&itemButton, "Dosadí vybranou položku ze seznamu"},
        {&seriesButton, "Dosadí číslo dokladu z číselníku dokladů"},
        {&firmButton, receipts ? "Dosadí název dodavatele ze seznamu" : "Dosadí název odběratele ze seznamu"},
        {&textButton, "Dosadí vybraný text ze seznamu textů"},
        {&itemFilterButton, receipts ? "Zobrazí příjmy na sklad pro jednu vybranou položku"
                                     : "Zobrazí výdeje ze skladu pro jednu vybranou položku"},
        {&showAllButton, "Zobrazí všechny záznamy"},
        {&firmFilterButton, receipts ? "Zobrazí příjem na sklad od jednoho vybraného dodavatele"
                                     : "Zobrazí výdeje ze skladu pro jednoho vybraného odběratele"},
        {&documentFilterButton,
         receipts ? "Zobrazí záznamy jedné vybrané příjemky" : "Zobrazí záznamy jedné vybrané výdejky"},
        {&periodButton, "Nastaví zobrazované období"},
        {&overviewButton, receipts ? "Příjemka, deník" : "Výdejka, deník"},
    };
    for (const auto& t : tips)
        if (t.control->m_hWnd)
            AddControlToolTip(t.text, t.control, &toolTip);
}

// --- Helpers

void WndSkladPohybyPolozek::PostToCards(UINT code) {
    // Posted, not sent: the card window acts after this method has returned, so the window can ask
    // to be reopened and then close itself, as F5 does.
    if (owner && ::IsWindow(owner->m_hWnd))
        owner->PostMessage(WM_UNICHAR, code, 0);
}

bool WndSkladPohybyPolozek::HasRowOrTip() {
    if (store && store->recordCount > 0)
        return true;
    ::MessageBox(m_hWnd, TIP_NEW_RECORD, "TIP", MB_OK);
    return false;
}

int WndSkladPohybyPolozek::CurrentPosition() const {
    if (!store || store->currentPosition < 0 || store->currentPosition >= store->recordCount)
        return -1;
    return store->currentPosition;
}

QuorvelDataComboWnd* WndSkladPohybyPolozek::OpenPick(const char* caption, QuorvelDw* pickStore, int column2,
                                                     int tabStop, int code, int editCode, bool barcode,
                                                     RECT rect, RECT inner, CWnd* refocus) {
    // The column SKL_KODPOLOZKY is passed only in barcode mode, otherwise -1. The handle and the
    // refocus control are kept after this call: QN_PICK_LIST_CLOSED gives the focus to the
    // remembered control.
    auto* pick = new QuorvelDataComboWnd(caption, 0, column2, tabStop, this, code, pickStore, barcode,
                                         barcode ? SKL_KODPOLOZKY : -1, rect, inner.left, inner.top,
                                         inner.right, inner.bottom);
    pick->editCode = editCode;
    pick->ShowWindow(SW_SHOW);
    pick->CenterWindow(this);
    pickList = pick->m_hWnd;
    refocusControl = refocus;
    return pick;
}

QuorvelDataComboWnd* WndSkladPohybyPolozek::OpenPickList() const {
    return pickList && ::IsWindow(pickList) ? dynamic_cast<QuorvelDataComboWnd*>(CWnd::FromHandle(pickList))
                                            : nullptr;
}

// --- Filters

void WndSkladPohybyPolozek::FilterInPeriod(int column, int value) {
    if (!store)
        return;
    // The index is noted before the filter changes what the store shows, and the same movement is
    // selected again once the list is refilled.
    const int index = PageListCurrentIndex(*store);
    const DateInt first = WarehouseStationValue(periodStore, STATION_OBDOBI_SKLAD, 1);
    const DateInt last = WarehouseStationValue(periodStore, STATION_OBDOBI_SKLAD, 2);
    ShowMovementsInPeriod(*store, column, value, first, last);
    NaplnList();
    SelectRecordByIndex(index);
}

void WndSkladPohybyPolozek::FilterByItem() {
    // The card store is tested here, not the movements, because the list offers cards.
    if (!cardStore || cardStore->recordCount < 1) {
        ::MessageBox(m_hWnd, "Sklad je prázdný", "TIP", MB_OK);
        return;
    }
    QuorvelDataComboWnd* pick =
        OpenPick("Seznam položek", cardStore, SKL_MERNAJEDNOTKA, 200, EV_MOVE_ITEM_FILTER_CHOSEN, 9999,
                 barcodeMode != 0, RECT{320, 100, 800, 597}, RECT{20, 20, 450, 410}, &list);
    pick->HideEditButton();
}

void WndSkladPohybyPolozek::ApplyItemFilter() {
    // The code comes back to this window's own OnUniChar, which passes it on to the card window.
    // Being posted, it runs after the filter below.
    PostMessage(WM_UNICHAR, EV_MOVEMENT_CARD_CHOSEN, 0);
    FilterInPeriod(POH_INDEXPOLOZKY, cardStore ? cardStore->GetCurrentIndex() : -1);
}

void WndSkladPohybyPolozek::FilterByFirm() {
    if (!HasRowOrTip())
        return;
    QuorvelDataComboWnd* pick = OpenPick("Seznam firem", firmStore, 4, 80, EV_MOVE_FIRM_FILTER_CHOSEN, 9999,
                                         false, RECT{320, 100, 700, 597}, RECT{20, 20, 350, 410}, &list);
    pick->HideEditButton();
}

void WndSkladPohybyPolozek::ApplyFirmFilter() {
    FilterInPeriod(POH_INDEXADRESY, firmStore ? firmStore->GetCurrentIndex() : -1);
}

void WndSkladPohybyPolozek::FilterByDocument() {
    // No look-up list here: the number is typed, and the box returns through
    // EV_MOVE_DOCUMENT_FILTER_ENTERED to ApplyDocumentFilter.
    auto* box =
        new QuorvelInputBox("Jeden doklad", "Zadejte číslo dokladu", this, EV_MOVE_DOCUMENT_FILTER_ENTERED,
                            false, "", RECT{150, 250, 500, 450}, 50, 30, 300, 60);
    box->field.kind = QLK_WHOLE_NUMBER;
    box->ShowWindow(SW_SHOW);
    box->CenterWindow(this);
    box->field.SetFocus();
    numberBox = box->m_hWnd;
}

void WndSkladPohybyPolozek::ApplyDocumentFilter() {
    auto* box = numberBox && ::IsWindow(numberBox)
                    ? dynamic_cast<QuorvelInputBox*>(CWnd::FromHandle(numberBox))
                    : nullptr;
    // The text is read before the box is destroyed. Without a box, or with text that does not
    // begin with a number, the filter asks for document 0.
    const int number = box ? std::atoi(box->GetResultText()) : 0;
    if (box)
        box->DestroyWindow();
    numberBox = nullptr;
    FilterInPeriod(POH_CISLODOKLADU, number);
}

void WndSkladPohybyPolozek::ShowAllMovements() {
    ShowEveryRecord();
}

// --- Period

void WndSkladPohybyPolozek::SetPeriod() {
    // Two codes can follow. QN_PERIOD_ENTERED leads to ApplyNewPeriod, which has the window
    // reopened; EV_MOVE_PERIOD_CLOSED only runs the save.
    OpenPeriodWindow(this, &periodPrompt, periodStore, STATION_OBDOBI_SKLAD, EV_MOVE_PERIOD_CLOSED);
}

void WndSkladPohybyPolozek::LaunchPeriodSave() {
    if (IsRecordFile(periodStore))
        periodStore->Save();
}

void WndSkladPohybyPolozek::ApplyNewPeriod() {
    // The order counts: the period is saved before the card window is asked to reopen this one,
    // and closing comes last, since nothing of the window may be used after it.
    LaunchPeriodSave();
    if (periodPrompt.prompt && ::IsWindow(periodPrompt.prompt->m_hWnd))
        periodPrompt.prompt->DestroyWindow();
    periodPrompt.prompt = nullptr;
    PostToCards(mode == 1 ? EV_REOPEN_RECEIPTS : EV_REOPEN_ISSUES);
    OnButZavrit();
}

// --- Keys, commands and codes

void WndSkladPohybyPolozek::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_F5) {
        PostToCards(mode == 1 ? EV_REOPEN_RECEIPTS : EV_REOPEN_ISSUES);
        OnButZavrit();
        return;
    }
    if (key == VK_F7 && rowCount >= POH_CELL_COUNT) {
        // The focused control is compared by address, so F7 acts only on these five fields.
        CWnd* focus = CWnd::GetFocus();
        if (focus == &valueFields[POH_DATUMPOHYBU]) {
            if (CurrentPosition() >= 0) {
                CString today;
                today.Format("%d", TodayInt());
                // The store gets the day as a plain number; the formatted date appears only if the
                // write went through.
                if (WriteCell(POH_DATUMPOHYBU, today))
                    valueFields[POH_DATUMPOHYBU].SetWindowText(FormatDateInt(TodayInt()));
            }
        } else if (focus == &valueFields[POH_INDEXPOLOZKY]) {
            OpenItemLookup();
        } else if (focus == &valueFields[POH_CISLODOKLADU]) {
            OpenSeriesLookup();
        } else if (focus == &valueFields[POH_INDEXADRESY]) {
            OpenFirmLookup();
        } else if (focus == &valueFields[POH_TEXT]) {
            OpenTextList();
        }
    }
    // The base class gets the key as well, F7 included; only F5 has returned by now.
    QuorvelWndPageList::OnKeyDown(key, repCnt, flags);
}

BOOL WndSkladPohybyPolozek::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case MOVE_PICK_ITEM:
        OpenItemLookup();
        return TRUE;
    case MOVE_PICK_SERIES:
        OpenSeriesLookup();
        return TRUE;
    case MOVE_PICK_FIRM:
        OpenFirmLookup();
        return TRUE;
    case MOVE_PICK_TEXT:
        OpenTextList();
        return TRUE;
    case MOVE_FILTER_ITEM:
        FilterByItem();
        return TRUE;
    case MOVE_SHOW_ALL:
        ShowAllMovements();
        return TRUE;
    case MOVE_FILTER_FIRM:
        FilterByFirm();
        return TRUE;
    case MOVE_FILTER_DOCUMENT:
        FilterByDocument();
        return TRUE;
    case MOVE_SET_PERIOD:
        SetPeriod();
        return TRUE;
    default:
        return QuorvelWndPageList::OnCommand(wParam, lParam);
    }
}

void WndSkladPohybyPolozek::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    // Cases that break also hand the code to the base class below; those that return end here. A
    // case that may have closed the window has to return.
    switch (code) {
    case EV_MOVE_ITEM_LEFT: {
        if (rowCount <= POH_INDEXPOLOZKY)
            break;
        LeaveRequiredLookup(
            valueFields[POH_INDEXPOLOZKY], EV_MOVE_ITEM_CHOSEN, store && store->recordCount > 0,
            [this] { return OpenPickList(); }, [this] { OpenItemLookup(); });
        // This starts a chain of posted codes: EV_MOVE_DATE_LEFT posts EV_MOVE_CHANGED unless a
        // new record is being entered, and that recalculates the total.
        PostMessage(WM_UNICHAR, EV_MOVE_DATE_LEFT, 0);
        break;
    }
    case EV_MOVE_FIRM_LEFT: {
        if (rowCount > POH_INDEXADRESY)
            SearchTypedLookup(
                valueFields[POH_INDEXADRESY], EV_MOVE_FIRM_CHOSEN, [this] { return OpenPickList(); },
                [this] { OpenFirmLookup(); });
        break;
    }
    case EV_MOVE_ITEM_CHOSEN:
        ApplyChosenItem();
        break;
    case EV_MOVE_SERIES_CHOSEN:
        ApplyChosenSeries();
        break;
    case EV_MOVE_FIRM_CHOSEN:
        ApplyChosenFirm();
        if (mode == 2)
            SetIssuePriceByCategory();
        break;
    case EV_MOVE_ITEM_FILTER_CHOSEN:
        ApplyItemFilter();
        return;
    case EV_MOVE_DOCUMENT_FILTER_ENTERED:
        ApplyDocumentFilter();
        return;
    case EV_MOVE_FIRM_FILTER_CHOSEN:
        ApplyFirmFilter();
        return;
    case EV_MOVE_CHANGED: {
        // Both calls are stored in variables so that both run. In one condition a changed total
        // would skip DateOrItemChanged.
        const int total = RecalcTotal();
        const int changed = DateOrItemChanged();
        if (total || changed)
            PostToCards(EV_MOVEMENT_CHANGED);
        return;
    }
    case EV_MOVE_SELLING_PRICE_LEFT: {
        const QuorvelCLabel& field = valueFields[POH_CENAZAMJPRODEJ];
        // Compared as numbers, so "12.5" retyped as "12.50" is no change.
        const bool priceChanged = std::atof(field.GetText()) != std::atof(field.entryText);
        if (DateOrItemChanged() || priceChanged)
            PostToCards(EV_MOVEMENT_CHANGED);
        break;
    }
    case EV_MOVE_DATE_LEFT:
        if (newRecordEntry != 1)
            PostMessage(WM_UNICHAR, EV_MOVE_CHANGED, 0);
        break;
    case EV_MOVE_PERIOD_CLOSED:
        LaunchPeriodSave();
        break;
    case EV_MOVE_TEXT_CHOSEN:
        ApplyChosenText();
        break;
    case EV_MOVE_EDIT_SERIES:
        OpenSeriesEditor();
        break;
    case EV_MOVE_EDIT_FIRMS:
        OpenFirmEditor();
        break;
    case EV_MOVE_PRINT_DOCUMENT:
        // The number typed here returns as EV_MOVE_DOCUMENT_NUMBER_ENTERED, where mode decides
        // which document is printed.
        AskDocumentNumber();
        return;
    case EV_MOVE_DOCUMENT_NUMBER_ENTERED:
        if (mode == 1)
            PrintReceipt();
        else
            PrintIssueNote();
        return;
    case EV_MOVE_PRINT_JOURNAL:
        PrintJournal();
        return;
    case QN_PICK_LIST_CLOSED:
        // The remembered control may have gone while the list was open, so its window is tested
        // first.
        if (refocusControl && ::IsWindow(refocusControl->m_hWnd))
            refocusControl->SetFocus();
        itemPickOpen = 0;
        return;
    case QN_PERIOD_ENTERED:
        ApplyNewPeriod();
        // The window is gone once the new period closed it.
        return;
    case EV_MOVEMENT_CARD_CHOSEN:
        PostToCards(EV_MOVEMENT_CARD_CHOSEN);
        return;
    default:
        break;
    }
    QuorvelWndPageList::OnUniChar(code, repCnt, flags);
}

} // namespace QuorvelUniDLL
