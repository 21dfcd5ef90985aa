// The paged list window: construction, layout, set-up, the list and detail display, painting,
// local menus, the printout and destruction.
#include "lists/QuorvelWndPageList.h"

#include <algorithm>

#include "document/QuorvelDocument.h"
#include "document/ReportDocument.h"
#include "plat/ui.h"
#include "store/KeptColumnValue.h"
#include "ui/GdiAccess.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

namespace {

// OnCreate asks this twice per field, for the ES_RIGHT style and for the paragraph format, so both
// agree on which kinds stand on the right.
bool RightAligned(int kind) {
    return kind == QLK_AMOUNT || kind == QLK_DATE || kind == QLK_WHOLE_NUMBER || kind == QLK_AMOUNT_3;
}

// Keeps the color in the field object and in the control in step. FALSE tells the rich edit to use
// the given color instead of the system's window color.
void SetBackground(QuorvelCLabel& field, COLORREF color) {
    field.backgroundColor = color;
    field.SetBackgroundColor(FALSE, color);
}

// UpdateWindow paints at once instead of waiting for the message queue, so a changed brush or
// caption shows before the caller goes on.
void Redraw(CWnd& control) {
    control.Invalidate(TRUE);
    control.UpdateWindow();
}

// A field bound to a column of a SQL table takes no more than the column holds: a text field no
// more characters (it cuts a longer text, typed or pasted, with its length message), an amount or
// whole-number field no value beyond the column's range (refused with its box), so the table never
// refuses it.
void LimitFieldsToColumns(QuorvelCLabel* fields, int rows, const QuorvelDw* store) {
    // Without a SQL table behind the store there are no column sizes to ask for, and the fields
    // keep the limits they have.
    if (!store || !store->fbSql)
        return;
    // Row i of the panel is taken as column i of the store. With 8 rows over 5 columns, rows 0 to
    // 4 are limited and rows 5 to 7 are left alone.
    const int columns = std::min(rows, store->columnCount);
    for (int i = 0; i < columns; ++i) {
        const int kind = fields[i].kind;
        // A count of characters is a fitting limit for these kinds. Amounts and whole numbers are
        // limited by value below, and a date gets neither limit.
        const bool typedAsStored = kind == QLK_TEXT || kind == QLK_TEXT_4 || kind == QLK_EMAIL ||
                                   kind == QLK_WEB || kind == QLK_PASSWORD;
        const int length = store->fbSql->TextLength(i);
        // A length of zero or less counts as no known limit, so the field's maxLength stays as it
        // was.
        if (typedAsStored && length > 0)
            fields[i].maxLength = length;
        if (kind == QLK_AMOUNT || kind == QLK_AMOUNT_3 || kind == QLK_WHOLE_NUMBER) {
            const QuorvelDwValueRange range = store->fbSql->ValueRange(i);
            fields[i].valueRange.lowest = range.lowest;
            fields[i].valueRange.highest = range.highest;
        }
    }
}

} // namespace

// The full form: the caller says which store field each list column shows, with its own kinds and
// widths. These members are filled before Construct because it copies them into columns_. Labels
// without an entry in fields get field 0: four labels with fields {2, 1} give 2, 1, 0, 0.
QuorvelWndPageList::QuorvelWndPageList(int L, int V, int W, int code, QuorvelDw* storeIn, CWnd* ownerIn,
                                       std::vector<CString> labels, std::vector<int> kinds,
                                       std::vector<int> plainRows, std::vector<int> widths,
                                       std::vector<int> fields, std::vector<int> listKinds) {
    columnKinds = std::move(listKinds);
    columnWidths = std::move(widths);
    columnWidthsGiven = 1;
    // One element more than there are labels, for the closing 0. It also keeps the array valid
    // when there are no labels.
    columnFields = new int[labels.size() + 1];
    for (size_t i = 0; i < labels.size(); ++i)
        columnFields[i] = i < fields.size() ? fields[i] : 0;
    columnFields[labels.size()] = 0;
    Construct(L, V, W, code, storeIn, ownerIn, std::move(labels), std::move(kinds), std::move(plainRows),
              true);
}

// The short form: list column i shows store field i and has the same kind as detail row i. It
// gives no widths, so Construct leaves columns_.widths empty.
QuorvelWndPageList::QuorvelWndPageList(int L, int V, int W, int code, QuorvelDw* storeIn, CWnd* ownerIn,
                                       std::vector<CString> labels, std::vector<int> kinds,
                                       std::vector<int> plainRows) {
    separator = '\xA4';
    columnFields = new int[labels.size() + 1];
    for (size_t i = 0; i < labels.size(); ++i)
        columnFields[i] = static_cast<int>(i);
    columnFields[labels.size()] = 0;
    // Copied, not moved: the same kinds still go to Construct for the detail panel.
    columnKinds = kinds;
    Construct(L, V, W, code, storeIn, ownerIn, std::move(labels), std::move(kinds), std::move(plainRows),
              false);
}

// The part both constructors share. Create sends WM_CREATE before it returns, so OnCreate runs in
// the middle of this method. Captions, labels, kinds, plain rows, the field arrays and group_ must
// therefore be ready before that call, while whatever needs existing controls comes after it.
void QuorvelWndPageList::Construct(int L, int V, int W, int code, QuorvelDw* storeIn, CWnd* ownerIn,
                                   std::vector<CString> labels, std::vector<int> kinds,
                                   std::vector<int> plainRows, bool fullForm) {
    fullForm_ = fullForm;
    captions.string2 = "Jen vybrané (F8)";
    captions.string3 = "Zobrazit vše (F8)";
    captions.string4 = "Nový (F2)";
    captions.string5 = "Stop nový (F2)";
    extraDefinition.backgroundScheme = extraDefinition.textScheme = "default";
    store = storeIn;
    owner = ownerIn;
    chooseCode = code;
    rowCount = static_cast<int>(labels.size());
    labelTexts = std::move(labels);
    labelWidth = L;
    valueWidth = V;
    listWidth = W;
    // At least one element, so the arrays exist even for a list without rows. rowOrder starts as
    // the plain sequence 0, 1, 2 and so on.
    rowOrder = new int[std::max(rowCount, 1)];
    for (int i = 0; i < rowCount; ++i)
        rowOrder[i] = i;
    detailKinds_ = std::move(kinds);
    // Brings the kinds to one per row: five labels with three kinds make rows 3 and 4 text, and
    // surplus kinds are cut off. Later code indexes detailKinds_ by row without a check.
    detailKinds_.resize(static_cast<size_t>(rowCount), QLK_TEXT);
    plainRows_ = std::move(plainRows);

    const PageListGeometry g = PageListLayout(L, V, W, rowCount);
    int left = 50, top = 50;
    // The short form opens over its owner's top left corner. The full form, or a list without a
    // living owner, opens at 50, 50.
    if (!fullForm && owner && ::IsWindow(owner->m_hWnd)) {
        RECT r;
        owner->GetWindowRect(&r);
        left = r.left;
        top = r.top;
    }
    windowRect = RECT{left, top, left + g.width, top + g.height};

    valueFields = new QuorvelCLabel[std::max(rowCount, 1)];
    nameLabels = new QuorvelCLabel[std::max(rowCount, 1)];
    // Holds pointers into valueFields. OnCreate hands group_.data() to the fields, so this vector
    // must not grow or be reassigned while they are in use.
    group_.assign(static_cast<size_t>(rowCount), nullptr);
    for (int i = 0; i < rowCount; ++i) {
        QuorvelCLabel& field = valueFields[i];
        group_[i] = &field;
        field.navigationMode = 0;
        // Links the fields into a ring. With four rows, row 3 goes on to row 0, and row 0 goes
        // back to (0 + 3) % 4 = 3. SetDetailTabOrder can replace these links later.
        field.nextField = &valueFields[(i + 1) % rowCount];
        field.previousField = &valueFields[(i + rowCount - 1) % rowCount];
        field.kind = detailKinds_[i];
    }
    lastArmedRow = rowCount - static_cast<int>(plainRows_.size());
    // Row numbers outside the panel are skipped here, as they would write past valueFields.
    for (int row : plainRows_)
        if (row >= 0 && row < rowCount)
            valueFields[row].passive = 1;
    // columns_ holds its own copy of the mapping, and the list lines are built from it. Changing
    // columnFields after this point does not change the lines.
    columns_.fields.assign(columnFields, columnFields + rowCount);
    columns_.kinds = columnKinds;
    if (fullForm)
        columns_.widths = columnWidths;
    columns_.separator = separator;

    // If the window cannot be made, the object remains without a window, table source or filled
    // list.
    if (!Create(nullptr, "QuorvelWndPageList", WS_OVERLAPPEDWINDOW, windowRect, owner))
        return;
    if (fullForm && owner && ::IsWindow(owner->m_hWnd))
        SetIcon(owner->GetIcon(FALSE), FALSE);
    // The status line was created with an empty rectangle. The button frame exists now, so its
    // position can be measured, and the status line becomes a strip 15 pixels high right above it.
    RECT frame;
    buttonFrame.GetWindowRect(&frame);
    ScreenToClient(&frame);
    statusLine.MoveWindow(frame.left, frame.top - 15, frame.right - frame.left, 15);
    FinishConstruction();
}

// Connects the window to its data once the controls exist. For a SQL store the window goes on with
// the store that OpenPrivateStore returns, so the limits, the list and the selection below must
// come after that exchange.
void QuorvelWndPageList::FinishConstruction() {
    tableSource = new QuorvelTableSource(this, store);
    if (IsSql()) {
        store = OpenPrivateStore(*tableSource);
        // An edit writes only what the user changed, over what this window showed: the store
        // remembers what it read.
        if (store && store->fbSql)
            store->fbSql->KeepReadImage();
    }
    LimitFieldsToColumns(valueFields, rowCount, store);
    // With an empty store the list and the fields stay blank and no line is selected.
    if (store && store->recordCount >= 1) {
        NaplnList();
        SelectRecordByIndex(PageListCurrentIndex(*store));
    }
}

QuorvelWndPageList::~QuorvelWndPageList() {
    // Closed another way than by its commands (an owner closing it): the record F2 made without
    // input goes all the same.
    DropUntouchedNewRecord(false);
    // Puts the shown mark back on the records in view. It has to happen while the store is still
    // there, before CloseStoreWindow below.
    if (restoreShownOnClose == 1 && store)
        for (QuorvelDwRecord* record : store->viewOrder)
            record->flags |= DW_REC_SHOWN;
    delete[] valueFields;
    delete[] nameLabels;
    delete[] columnFields;
    delete[] rowOrder;
    delete gdi;
    if (owner && ::IsWindow(owner->m_hWnd))
        PostNotifyCode(owner->m_hWnd, QN_LIST_REFILL);
    // Last, because the steps above still use the store.
    CloseStoreWindow(owner, tableSource, store);
}

// True when the store has a SQL part and that part is in SQL mode. A missing store gives false, so
// callers need no check of their own before asking.
bool QuorvelWndPageList::IsSql() const {
    return store && store->fbSql && store->fbSql->dataMode == QV_DATA_FB_SQL;
}

// --- Hooks

void QuorvelWndPageList::OnNewRecord() {}
void QuorvelWndPageList::BeforeNewRecord() {}
int QuorvelWndPageList::CanClose() {
    return 2;
}
void QuorvelWndPageList::OnRecordAppended() {}
void QuorvelWndPageList::BeforePasteRecord() {}
void QuorvelWndPageList::OnSearchChanged() {}
// BuildSestavaText calls this before it forms the heading and the rows, so what an override
// changes in the store still gets into the report.
void QuorvelWndPageList::BeforeSearchOrReport() {}
// OnButSestava calls this when the viewer already exists and before BeginModalState.
void QuorvelWndPageList::AfterReportShown() {}
void QuorvelWndPageList::AfterDeleteRecord() {}
void QuorvelWndPageList::BeforeDeleteRecord() {}
// Called at the end of ShowCurrentRecord once the fields hold the record. It is not called when
// there was no record and the fields were merely emptied.
void QuorvelWndPageList::OnCurrentRecordShown() {}
// OnButSestava calls this when ownPrintoutText is not empty, then shows that text. An override can
// thus still replace the text before it is displayed.
void QuorvelWndPageList::BuildOwnPrintout() {}
// OnPaint calls this last, so what an override draws lies over the hatched panel and the detail
// frame.
void QuorvelWndPageList::PaintExtra(CDC*) {}

// --- Layout

void QuorvelWndPageList::Tip(CWnd& control, const char* text) {
    // OnCreate registers its tips through here while it builds the controls, so toolTips has to be
    // set before the window is created to have an effect on them.
    if (toolTips == 1)
        AddControlToolTip(text, &control, &toolTip);
}

// Runs inside the Create call of Construct and builds the controls from what Construct prepared.
// Returning -1 makes that Create fail. No records are read here; FinishConstruction does that
// afterwards.
int QuorvelWndPageList::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // Before the controls, since their fonts, colors and brushes come from it.
    gdi = new QuorvelGDI();
    toolTip.Create(this);
    // The same four inputs as in Construct, so the controls fit the window size computed there.
    const PageListGeometry g = PageListLayout(labelWidth, valueWidth, listWidth, rowCount);
    exportButton.Create("Export dat", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, g.exportButton, this, 11);
    chosenBox.Create("Vybrat", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_LEFTTEXT | BS_RIGHT, g.chosenBox,
                     this, 8);
    for (int i = 0; i < rowCount; ++i) {
        QuorvelCLabel& name = nameLabels[i];
        name.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, g.NameLabel(i), this, 0);
        name.owner = this;
        name.passive = 1;
        name.readOnly = 1;
        name.SetWindowText(labelTexts[i]);
        SetBackground(name, GdiColor(gdi, 0));
        name.SetFont(GdiScreenFont(gdi, 21));

        QuorvelCLabel& field = valueFields[i];
        const int kind = detailKinds_[i];
        // A plain row loses its border and also gets its rectangle from ValueField with the plain
        // flag set.
        const bool plain = std::find(plainRows_.begin(), plainRows_.end(), i) != plainRows_.end();
        DWORD style = WS_CHILD | WS_VISIBLE | (plain ? 0 : WS_BORDER);
        // A password field is made without ES_MULTILINE because Windows masks characters in
        // single-line edit controls.
        if (kind == QLK_PASSWORD)
            style |= ES_PASSWORD;
        else
            style |= ES_MULTILINE | ES_AUTOHSCROLL | (RightAligned(kind) ? ES_RIGHT : 0);
        field.Create(style, g.ValueField(i, plain), this, 0);
        // Alignment in a rich edit belongs to the paragraph, so it is set as a format in addition
        // to the window style.
        if (RightAligned(kind)) {
            PARAFORMAT pf{};
            pf.cbSize = sizeof pf;
            pf.dwMask = PFM_ALIGNMENT;
            pf.wAlignment = PFA_RIGHT;
            field.SetParaFormat(pf);
        }
        field.owner = this;
        // Positions count from 1: row 0 of a six-row panel is position 1 in a group of 6.
        field.position = i + 1;
        field.groupSize = rowCount;
        field.group = group_.data();
        field.editTracking = 1;
        field.changeNotice = 1;
        if (kind == QLK_EMAIL || kind == QLK_WEB) {
            field.SetFont(GdiScreenFont(gdi, 6));
            SetBackground(field, GdiColor(gdi, 9));
        } else {
            field.SetFont(GdiScreenFont(gdi, 2));
        }
    }
    // There is no LBS_SORT, so lines keep the order in which FillLines adds them. LBS_USETABSTOPS
    // expands tab characters in a line, and LBS_DISABLENOSCROLL keeps the scroll bar visible,
    // though disabled, when the lines fit.
    list.CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", "",
                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_USETABSTOPS | LBS_DISABLENOSCROLL,
                  g.list, this, 6);
    list.store = store;
    list.SetFont(GdiScreenFont(gdi, 2));
    // The empty rectangle is temporary. Construct places the status line once the button frame
    // below exists.
    statusLine.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_RIGHT, RECT{0, 0, 0, 0}, this,
                      0);
    statusLine.readOnly = 1;
    statusLine.position = 1;
    statusLine.groupSize = 1;
    statusLine.SetFont(GdiScreenFont(gdi, 5));
    SetBackground(statusLine, GdiColor(gdi, 0));
    statusLine.SetWindowText("status");
    buttonFrame.Create("", WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME, g.buttonFrame, this);
    // One row per button, so they go through the same steps in the loop below. A new button needs
    // an id that is still free: this method uses 1 to 8, 10 and 11, and the two menu buttons take
    // 12 and 13.
    struct Button {
        QuorvelCButton* button;
        const char* text;
        int id;
        RECT rect;
        const char* tip;
    } buttons[] = {
        {&closeButton, "Zavřít (Esc)", 1, g.close, "Zavře okno"},
        {&newButton, captions.string4, 2, g.newRecord, "Pořízení nového záznamu"},
        {&searchButton, "Najít (F3)", 3, g.search, "Hledání záznamu."},
        {&endSearchButton, "Nehledat (F4)", 4, g.endSearch, "Zobrazení všech záznamů ( po hledání )"},
        {&chosenOnlyButton, captions.string2, 10, g.chosenOnly, "Zobrazí pouze vybrané záznamy"},
        {&deleteButton, "Smazat (Del)", 5, g.remove, "Smaže záznam"},
        {&printoutButton, "Sestava (F6)", 7, g.printout,
         "Otevře sestavu pro prohlížení a tisk.( Při hledání bude sestava obsahovat jen vyhledané záznamy )"},
    };
    for (const Button& b : buttons) {
        b.button->Create(b.text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, b.rect, this, static_cast<UINT>(b.id));
        b.button->SetFont(GdiScreenFont(gdi, 2));
        // The button gets a bare handle. The brush itself belongs to gdi, which must live as long
        // as the button is painted.
        b.button->backgroundBrush = static_cast<HBRUSH>(GdiBrush(gdi, 0)->m_hObject);
        Redraw(*b.button);
        Tip(*b.button, b.tip);
    }
    Tip(chosenBox,
        "Umožňuje ruční výběr vět. Po kliknutí na tlačítko Jen vybrané budou zobrazeny jen tyto vybrané "
        "věty, s možností jejich vytištění. ");
    Tip(list, listToolTip);
    Tip(exportButton, "Z vybrané množiny záznamů vytvoří soubory formátu .csv ( EXCEL ), HTML nebo XML");
    return 0;
}

// --- Set-up

void QuorvelWndPageList::SetDetailPanelFrame(int left, int top, int right, int bottom) {
    // Records the frame and recolors what lies on it; the drawing is done by OnPaint, which fills
    // the frame with the same brush 19 that the export button gets here. It needs the created
    // window, as it works on the controls and on gdi.
    detailFrameOn = 1;
    detailFrame = RECT{left, top, right, bottom};
    for (int i = 0; i < rowCount; ++i)
        SetBackground(nameLabels[i], GdiColor(gdi, 21));
    exportButton.backgroundBrush = static_cast<HBRUSH>(GdiBrush(gdi, 19)->m_hObject);
    Redraw(exportButton);
    Invalidate(TRUE);
}

// Takes a strip of 20 pixels off the top of the list for the check box and, in mode 1, the export
// button. A list from 40 to 340 becomes 60 to 340, with the strip at 40 to 60. Mode 2 shrinks the
// export button to nothing, and other modes leave it where it was. Each call takes another 20
// pixels, so call it once per window.
void QuorvelWndPageList::SetExportButtonMode(int mode) {
    RECT l;
    list.GetWindowRect(&l);
    // GetWindowRect gives screen coordinates, while MoveWindow of a child expects those of the
    // parent's client area.
    ScreenToClient(&l);
    chosenBox.MoveWindow(l.right - 80, l.top, 80, 20);
    if (mode == 1) {
        exportButton.MoveWindow(l.left, l.top, 100, 20);
        exportButton.SetFont(GdiScreenFont(gdi, 17));
    } else if (mode == 2) {
        exportButton.MoveWindow(0, 0, 0, 0);
    }
    list.MoveWindow(l.left, l.top + 20, l.right - l.left, l.bottom - l.top - 20);
}

// Replaces the ring made by Construct with one through the given rows. Rows {2, 0, 3} lead from 2
// to 0 to 3 and back to 2. The numbers are used as indexes without a check, so they must be
// existing rows. An empty order leaves the ring as it is.
void QuorvelWndPageList::SetDetailTabOrder(std::vector<int> rows) {
    const int k = static_cast<int>(rows.size());
    if (k == 0)
        return;
    // Fields outside the new order change their navigation mode too, but keep their former
    // neighbors. Clearing the switch removes the mark a previous call left on its last field.
    for (int i = 0; i < rowCount; ++i) {
        valueFields[i].navigationMode = 1;
        valueFields[i].lastFieldSwitch = 0;
    }
    lastArmedRow = rows[k - 1];
    for (int j = 0; j < k; ++j) {
        QuorvelCLabel& field = valueFields[rows[j]];
        field.previousField = &valueFields[rows[(j + k - 1) % k]];
        field.nextField = &valueFields[rows[(j + 1) % k]];
    }
    // The last field of the order additionally knows the first one and stands at position k in a
    // group of k. For {2, 0, 3} that is row 3, with position and group size 3.
    QuorvelCLabel& last = valueFields[rows[k - 1]];
    last.firstField = &valueFields[rows[0]];
    last.position = k;
    last.groupSize = k;
    last.lastFieldSwitch = 1;
}

// Hides a row by shrinking it to nothing. The field still exists and keeps its text, so
// ShowCurrentRecord goes on filling it and StoreDetailPanel goes on reading it, and the row
// numbers of the others do not shift.
void QuorvelWndPageList::HideDetailRow(int row) {
    if (row < 0 || row >= rowCount)
        return;
    valueFields[row].readOnly = 1;
    nameLabels[row].readOnly = 1;
    valueFields[row].MoveWindow(0, 0, 0, 0);
    nameLabels[row].MoveWindow(0, 0, 0, 0);
}

void QuorvelWndPageList::SetDetailRowReadOnly(int row) {
    if (row < 0 || row >= rowCount)
        return;
    // The flag is for the field's own code, and the EM_SETREADONLY message below is for the
    // control. Both are set so that they agree.
    valueFields[row].readOnly = 1;
    SetBackground(valueFields[row], GdiColor(gdi, 0));
    valueFields[row].SendMessage(EM_SETREADONLY, TRUE, 0);
}

// Aligns the name label in the same two ways as OnCreate does for the value fields, by style and
// by paragraph format.
void QuorvelWndPageList::SetDetailLabelRightAligned(int row) {
    if (row < 0 || row >= rowCount)
        return;
    QuorvelCLabel& name = nameLabels[row];
    name.ModifyStyle(0, ES_RIGHT);
    PARAFORMAT right{};
    right.cbSize = sizeof right;
    right.dwMask = PFM_ALIGNMENT;
    right.wAlignment = PFA_RIGHT;
    name.SetParaFormat(right);
}

// Gives a later button the same font and brush as those made in OnCreate. It registers no tip.
void QuorvelWndPageList::CreateMenuButton(QuorvelCButton& button, int id, const CString& caption, RECT rect) {
    button.Create(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, static_cast<UINT>(id));
    button.SetFont(GdiScreenFont(gdi, 2));
    button.backgroundBrush = static_cast<HBRUSH>(GdiBrush(gdi, 0)->m_hObject);
    Redraw(button);
}

// Puts an overview menu in place of the plain printout button, which is shrunk to nothing. The new
// button stands right of the delete button in the same size: with delete from 300 to 380 it spans
// 380 to 460.
void QuorvelWndPageList::SetOverviewMenu(CString caption, int buttonWidth, int layout,
                                         std::vector<CString> entryCaptions, std::vector<int> keyCodes) {
    printoutButton.MoveWindow(0, 0, 0, 0);
    printoutKeyMode = 2;
    RECT d;
    deleteButton.GetWindowRect(&d);
    ScreenToClient(&d);
    CreateMenuButton(overviewButton, 12, caption,
                     RECT{d.right, d.top, d.right + (d.right - d.left), d.bottom});
    // Kept for later: the menu window is made from this definition when OpenOverviewMenu runs.
    overviewDefinition = LocalMenuDefinition{
        caption, buttonWidth, std::move(entryCaptions), std::move(keyCodes), "default", "default", layout};
}

// Adds a second menu button left of the close button and 30 pixels wider than it. With close from
// 500 to 580, it spans 390 to 500.
void QuorvelWndPageList::SetExtraMenu(CString caption, int buttonWidth, int layout,
                                      std::vector<CString> entryCaptions, std::vector<int> keyCodes) {
    RECT c;
    closeButton.GetWindowRect(&c);
    ScreenToClient(&c);
    CreateMenuButton(extraButton, 13, caption,
                     RECT{c.left - (c.right - c.left) - 30, c.top, c.left, c.bottom});
    extraDefinition = LocalMenuDefinition{
        caption, buttonWidth, std::move(entryCaptions), std::move(keyCodes), "default", "default", layout};
}

// --- Display

void QuorvelWndPageList::Refill() {
    // During a search the list holds the found records, otherwise the shown ones. Both ways end in
    // FillLines, with a different flag.
    if (searchMode)
        NaplnListFound();
    else
        NaplnList();
}

// Rebuilds the list from the store's view, one line per record that carries the flag. Each line
// keeps a pointer to its record, which ShowRecordPosition and SelectRecordByIndex read back. The
// list must therefore be refilled or emptied when the store's records are replaced.
static void FillLines(QuorvelWndPageList& w, QuorvelDw* store, const PageListColumns& columns,
                      uint32_t flag) {
    CWaitCursor wait;
    // Stops drawing while lines are added, so a long list does not flicker or repaint for each
    // line.
    w.list.SetRedraw(FALSE);
    w.list.ResetContent();
    if (store && PageListHoldsRecords(*store)) {
        const int count = static_cast<int>(store->viewOrder.size());
        for (int p = 0; p < count; ++p) {
            QuorvelDwRecord* record = store->viewOrder[p];
            if (!(record->flags & flag))
                continue;
            const int line = w.list.AddString(PageListLine(*store, p, columns));
            w.list.SetItemDataPtr(line, record);
        }
    }
    w.list.SetRedraw(TRUE);
    w.list.SetFocus();
    if (store && PageListHoldsRecords(*store)) {
        w.focusInPanel = 0;
        // SetCurSel sends no selection notice. The status line and the detail fields stay as they
        // were until the caller updates them.
        w.list.SetCurSel(0);
    }
}

// Called when the store goes away. The pointer is cleared first, even when there is no window, so
// that the display methods below find no store and leave the status line and the fields blank.
void QuorvelWndPageList::OnStoreReleased() {
    store = nullptr;
    untouchedNewIndex_ = -1;
    if (!::IsWindow(m_hWnd))
        return;
    // The lines point to records of the released store, so they have to go with it.
    list.ResetContent();
    ShowRecordPosition();
    ShowCurrentRecord();
}

void QuorvelWndPageList::OnStoreReread() {
    if (!::IsWindow(m_hWnd))
        return;
    // The found flags went with the old records.
    searchMode = 0;
    // The lines still point to the old records, so they are rebuilt before the fields are shown
    // again.
    NaplnList();
    ShowCurrentRecord();
}

void QuorvelWndPageList::NaplnList() {
    FillLines(*this, store, columns_, DW_REC_SHOWN);
}

void QuorvelWndPageList::NaplnListFound() {
    FillLines(*this, store, columns_, DW_REC_FOUND);
}

// Moves the selection alone. ShowRecordPosition and then ShowCurrentRecord have to follow if the
// status line and the fields are to match it.
void QuorvelWndPageList::SelectLine(int line) {
    list.SetCurSel(line);
}

// Rewrites the selected line after its record changed. In a store without records there is no such
// line, so the typed text starts a new record instead.
void QuorvelWndPageList::RefreshCurrentLine() {
    CWaitCursor wait;
    // A window closed meanwhile (inside a box its own handler asked) has no line to refresh.
    if (!store || !::IsWindow(m_hWnd))
        return;
    if (!PageListHoldsRecords(*store)) {
        if (rowCount == 0)
            return;
        // Saved across OnButNovy and put back afterwards, so what the user typed in the first row
        // ends up in the new record's field. Other rows are not carried over.
        const CString kept = valueFields[0].GetText();
        OnButNovy();
        valueFields[0].SetWindowText(kept);
        PostNotifyCode(m_hWnd, QN_FIELD_CHANGED);
        return;
    }
    // The record is found by the store's index and the line by the list's selection. They belong
    // together because ShowRecordPosition sets the index from the selected line.
    const int position = store->FindPosition(store->lastAddedIndex);
    const int selected = list.GetCurSel();
    if (position < 0 || selected < 0)
        return;
    list.SetRedraw(FALSE);
    // A list box cannot change the text of a line, so it is deleted and inserted again at the same
    // place. The record pointer and the selection are lost with the old line and must be set anew.
    list.DeleteString(static_cast<UINT>(selected));
    const int line = list.InsertString(selected, PageListLine(*store, position, columns_));
    list.SetItemDataPtr(line, store->viewOrder[position]);
    list.SetCurSel(line);
    list.SetRedraw(TRUE);
}

// Makes the record of the selected line the store's current one and writes the status line.
// ShowCurrentRecord reads the position set here, so after a change of selection this has to run
// first.
void QuorvelWndPageList::ShowRecordPosition() {
    // No line, no position: the status line does not keep a count that is gone.
    if (!store || !PageListHoldsRecords(*store) || list.GetCurSel() < 0) {
        statusLine.SetWindowText("");
        return;
    }
    const int selected = list.GetCurSel();
    const auto* record = static_cast<const QuorvelDwRecord*>(list.GetItemDataPtr(selected));
    if (!record)
        return;
    store->lastAddedIndex = record->index;
    store->currentPosition = store->FindPosition(record->index);
    CString status;
    // Counts the lines in the list, not the records in the store: the third of 12 found records
    // reads 3 of 12 even when the store holds 200.
    status.Format("%d. záznam z %d záznamů", selected + 1, list.GetCount());
    statusLine.SetWindowText(status);
    PostNotifyCode(m_hWnd, QN_RECORD_POSITION_SHOWN);
}

void QuorvelWndPageList::ShowCurrentRecord() {
    // What a field shows of the record is what its next edit is told against, also in a field that
    // keeps the focus while another record comes in (F2 in a field): a key that reaches it then
    // (Esc) finds nothing typed.
    for (int i = 0; i < rowCount; ++i) {
        valueFields[i].SetWindowText("");
        valueFields[i].entryText.Empty();
    }
    // Without a valid current position the fields stay empty, and the check box keeps its last
    // state.
    if (!store || !PageListHoldsRecords(*store) || store->currentPosition < 0 ||
        store->currentPosition >= static_cast<int>(store->viewOrder.size()))
        return;
    const QuorvelDwRecord& record = *store->viewOrder[store->currentPosition];
    chosenBox.SetCheck((record.flags & DW_REC_SELECTED) ? 1 : 0);
    const std::vector<CString> texts = store->GetCurrentRecord();
    for (int i = 0; i < rowCount; ++i) {
        valueFields[i].SetWindowText(CurrentRecordFieldText(texts, i));
        // Read back from the field instead of taken from the text given to it, so a later
        // comparison is made with what the field really holds.
        valueFields[i].entryText = valueFields[i].GetText();
        valueFields[i].changed = 0;
    }
    OnCurrentRecordShown();
}

// Needs a valid current position in the store. A row beyond the delivered texts counts as empty,
// and the integer value is fetched for dates alone; other kinds are given 0.
CString QuorvelWndPageList::CurrentRecordFieldText(const std::vector<CString>& texts, int row) const {
    const QuorvelDwRecord& record = *store->viewOrder[store->currentPosition];
    const CString text = row < static_cast<int>(texts.size()) ? texts[row] : CString();
    const long long integer = detailKinds_[row] == QLK_DATE ? GridCellInteger(*store, record, row) : 0;
    return PageListFieldText(detailKinds_[row], text, integer);
}

// Stores the panel in two steps. First the texts of the columns go to the record in memory
// together. Then, for SQL, the columns reported as changed are written to the table one by one,
// each of which may ask the user about a conflict.
void QuorvelWndPageList::StoreDetailPanel() {
    CWaitCursor wait;
    // A record still being entered does not count as a change of existing data.
    if (newRecordPending != 1)
        dataChanged = 1;
    if (!store || !PageListHoldsRecords(*store))
        return;
    const int columns = std::min(rowCount, store->columnCount);
    const QuorvelRelationSettings relations = store->GetRelationSettings();
    const int position = store->FindPosition(store->lastAddedIndex);
    std::vector<CString> texts;
    std::vector<int> numbers;
    for (int i = 0; i < columns; ++i) {
        CString text = PageListStoredText(detailKinds_[i], valueFields[i].GetText());
        // For a column that is the key of a relation, the field shows text of the related record,
        // not the key. The key is therefore taken from the record: with 17 in the cell, "17" is
        // stored whatever the field displays.
        for (int k = 0; k < 5; ++k) {
            if (relations.on[k] && relations.keyColumn[k] == i && position >= 0) {
                text.Format("%d", static_cast<int>(GridCellInteger(*store, *store->viewOrder[position], i)));
                break;
            }
        }
        texts.push_back(text);
        numbers.push_back(i);
    }
    store->SetCurrentRecordTexts(texts, numbers);
    ShowRecordPosition();
    if (!IsSql())
        return;
    bool refused = false;
    bool storedKept = false;
    // Fixed before the loop, as a conflict question handles messages while it is open and the
    // selection may move meanwhile. The remaining columns still go to the same record.
    const int index = store->lastAddedIndex;
    for (int i = 0; i < columns; ++i) {
        if (!valueFields[i].changeReported)
            continue;
        // Cleared before the write, so another pass through this method while a question is open
        // does not write the same column again.
        valueFields[i].changeReported = 0;
        const int written = StoreChangedColumn(index, i);
        if (written == -2)
            return; // the window or its store went while its question was open
        refused = refused || written < 0;
        storedKept = storedKept || written == 1;
    }
    // A refused write leaves memory as the table is: read the row again and show it.
    if (refused) {
        store->fbSql->ReloadCurrentRecord();
        ShowCurrentRecord();
    } else if (storedKept) {
        ShowCurrentRecord();
    }
}

// Writes one column and settles a conflict with another station. It returns -2 when the window or
// store is gone and 1 when the other station's value stays; other results come straight from
// UpdateChangedColumn, negative ones meaning refused. The loop is there because that station may
// write again while the question is open: conflict, Yes, new conflict, second question, Yes,
// written.
int QuorvelWndPageList::StoreChangedColumn(int index, int column) {
    QuorvelDwColumnConflict conflict;
    // A copy of the handle, because m_hWnd no longer holds it once the window is destroyed, and
    // the test after the question needs it.
    const HWND self = m_hWnd;
    // Set when the window was destroyed during the question while the store still lives. A Yes is
    // then still tried once more, but a further conflict is not asked about.
    bool gone = false;
    CString label, own;
    for (;;) {
        const int result = store->fbSql->UpdateChangedColumn(index, column, &conflict);
        if (result != 1)
            return gone ? -2 : result;
        if (destroying_ || gone) {
            // A question about this column stands (the window is destroyed while it does): its
            // answer decides.
            const std::pair<int, int> asked(index, column);
            if (!gone && std::find(askedColumns_.begin(), askedColumns_.end(), asked) != askedColumns_.end())
                return 0;
            // The window cannot ask any more: what the other station stored stays. After the user
            // chose to keep the value, it is said that it was not stored.
            store->fbSql->ResolveConflict(conflict, false);
            if (gone)
                TellKeptValueNotStored(label, own);
            return gone ? -2 : 1;
        }
        // Another station changed the column since this one read it: the user decides, once per
        // value that station wrote. Closing the window waits for the answer; its owner may close it
        // meanwhile, and a company switch or the program's end delete its store, so the answer
        // "keep my value" is made ready to be written without the store.
        label = ConflictLabel(column);
        const CString question = ConflictQuestion(column, conflict, own);
        const KeptColumnValue kept = store->fbSql->KeptValue(conflict);
        // A counter, not a flag: a second question can open while the first one stands. The held
        // messages are let go when the last one is answered.
        ++conflictQuestions_;
        askedColumns_.emplace_back(index, column);
        // No is the default button, so a hasty Enter leaves the other station's value in place.
        const bool keepOwn =
            Box(question, "Změna z jiné stanice", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
        askedColumns_.erase(
            std::find(askedColumns_.begin(), askedColumns_.end(), std::make_pair(index, column)));
        --conflictQuestions_;
        gone = !::IsWindow(self);
        if (!gone && conflictQuestions_ == 0)
            PostHeldMessages();
        if (!store) {
            // The store was deleted while the question stood. The copy made before the box is what
            // can still be written, and a result of 0 means it was not, which the user is told.
            if (keepOwn && WriteKeptColumnValue(kept) == 0)
                TellKeptValueNotStored(label, own);
            return -2;
        }
        // After Yes the loop goes round and tries the write again; after No the stored value
        // stands and the method ends.
        store->fbSql->ResolveConflict(conflict, keepOwn);
        if (!keepOwn)
            return gone ? -2 : 1;
    }
}

// Prepares a row's label for use inside a sentence: " Cena: " becomes "Cena". A column without a
// label gives an empty text.
CString QuorvelWndPageList::ConflictLabel(int column) const {
    CString label = column < static_cast<int>(labelTexts.size()) ? labelTexts[column] : CString();
    label.Trim();
    label.TrimRight(":");
    return label;
}

// The box has no owner because the list window may already be gone. The label and the value come
// as arguments, so no store is needed either.
void QuorvelWndPageList::TellKeptValueNotStored(const CString& label, const CString& own) {
    CString text;
    text.Format("Vaše hodnota údaje \"%s\" (%s) nebyla uložena: seznam byl mezitím zavřen a jiná stanice "
                "mezitím záznam v databázi znovu změnila nebo jej smazala. V databázi zůstává to, co tam "
                "uložila jiná stanice.",
                label.GetString(), own.GetString());
    ::MessageBox(nullptr, text, "Změna z jiné stanice", MB_OK | MB_ICONINFORMATION);
}

// Builds the question and also hands back the user's value in own, which StoreChangedColumn needs
// if it later has to report that the value was not stored.
CString QuorvelWndPageList::ConflictQuestion(int column, const QuorvelDwColumnConflict& conflict,
                                             CString& own) {
    const CString label = ConflictLabel(column);
    // Both values as the field shows them (a relation's by its related record).
    CString stored = conflict.storedText;
    own.Empty();
    // If the record is no longer in the view, own stays empty and the stored value appears as the
    // conflict delivered it.
    const int position = store->FindPosition(conflict.index);
    if (position >= 0) {
        QuorvelDwRecord& record = *store->viewOrder[position];
        own = store->CellToText(column, record.cells[column]);
        // GetCurrentRecord works on the current record, so the field's form of both values is
        // available for that one alone. For another record the cell's plain text has to do.
        if (position == store->currentPosition) {
            std::vector<CString> texts = store->GetCurrentRecord();
            own = CurrentRecordFieldText(texts, column);
            // The other station's value is put into the cell for a moment, to have it rendered the
            // way the field would show it. The own value must be back in the cell before the
            // method goes on, so nothing in between may return early.
            const COleVariant kept = record.cells[column];
            record.cells[column] = conflict.stored;
            texts = store->GetCurrentRecord();
            stored = CurrentRecordFieldText(texts, column);
            record.cells[column] = kept;
        }
    }
    CString text;
    text.Format("Údaj \"%s\" tohoto záznamu mezitím změnila jiná stanice.\n\nV databázi je nyní: %s\nVaše "
                "hodnota: %s\n\nPřepsat uloženou hodnotu vaší ?\n(Ne ponechá hodnotu uloženou v databázi.)",
                label.GetString(), stored.GetString(), own.GetString());
    return text;
}

// Looks through the lines, not the store, so a record hidden by the current filter is not found.
// The first line is then selected and false returned, with the status line and the fields
// following the actual selection in both cases.
bool QuorvelWndPageList::SelectRecordByIndex(int index) {
    const int n = list.GetCount();
    bool found = false;
    for (int i = 0; i < n; ++i) {
        const auto* record = static_cast<const QuorvelDwRecord*>(list.GetItemDataPtr(i));
        if (record && record->index == index) {
            list.SetCurSel(i);
            found = true;
            break;
        }
    }
    if (!found)
        list.SetCurSel(0);
    ShowRecordPosition();
    ShowCurrentRecord();
    return found;
}

// --- Painting

void QuorvelWndPageList::OnPaint() {
    CPaintDC dc(this);
    // Brings windowRect up to date after moving or sizing; the panel below is measured from it.
    GetWindowRect(&windowRect);
    const int w = windowRect.right - windowRect.left;
    const int h = windowRect.bottom - windowRect.top;
    // The layers go from back to front: hatched panel, detail frame, then PaintExtra. The returned
    // brush is the one selected before, and it is put back below.
    CBrush* old = PaintHatchedPanel(dc, gdi, RECT{10, 10, w - 20, h - 50}); // the window has no menu
    if (detailFrameOn) {
        dc.SelectObject(GdiBrush(gdi, 19));
        // The pen belongs to gdi, so the former one is selected again before the device context is
        // released.
        CPen* oldPen = dc.SelectObject(gdi ? &gdi->pens[5] : nullptr);
        dc.RoundRect(&detailFrame, CPoint(20, 20));
        if (oldPen)
            dc.SelectObject(oldPen);
    }
    if (old)
        dc.SelectObject(old);
    PaintExtra(&dc);
}

// --- Local menus

void QuorvelWndPageList::ShowMenu(const LocalMenuDefinition& d, wndMistniMenu*& open) {
    // The reference open is overviewMenu or extraMenu, so the new window is stored directly in
    // that member. The menu stays open after this returns, and the list is noted as the place for
    // the focus to return to.
    focusReturn = &list;
    open = new wndMistniMenu(d.caption, d.buttonWidth, d.layout, this, "default", "default", d.captions,
                             d.keyCodes);
    open->ShowWindow(SW_SHOW);
    open->UpdateWindow();
    open->CenterWindow();
    open->SetIcon(GetIcon(TRUE), TRUE);
}

void QuorvelWndPageList::OpenOverviewMenu() {
    ShowMenu(overviewDefinition, overviewMenu);
}

void QuorvelWndPageList::OpenExtraMenu() {
    ShowMenu(extraDefinition, extraMenu);
}

// --- Printout

void QuorvelWndPageList::setSestava(CString title, std::vector<CString> titles, std::vector<int> fields,
                                    int spacing) {
    // The title is kept even when the definition is refused. An empty text from Define means
    // success; otherwise the user sees the message, and the caller is not told.
    reportTitle = title;
    const CString error = report.Define(title, titles, fields, spacing);
    if (!error.IsEmpty())
        ::MessageBox(m_hWnd, error, plat::ApplicationTitle(), MB_OK);
}

void QuorvelWndPageList::SetSestavaOffsets(std::vector<int> offsets) {
    const CString error = report.SetOffsets(offsets);
    if (!error.IsEmpty())
        ::MessageBox(m_hWnd, error, plat::ApplicationTitle(), MB_OK);
}

// Builds the rows of the report and, as a side effect, sets reportTitle. The search state goes
// into both the heading and the rows, so a report made during a search names and contains the same
// selection. Without a store the heading is still set and the text is empty.
CString QuorvelWndPageList::BuildSestavaText() {
    CWaitCursor wait;
    BeforeSearchOrReport();
    reportTitle = PageListReportHeading(report, searchMode != 0, lastSearchText);
    if (!store)
        return CString();
    return PageListReportMarkup(*store, report, detailKinds_, searchMode != 0);
}

// A non-empty ownPrintoutText switches to the window's own printout, and the list report below is
// then not made.
void QuorvelWndPageList::OnButSestava() {
    if (!ownPrintoutText.IsEmpty()) {
        BuildOwnPrintout();
        ShowOwnPrintout();
        return;
    }
    CWaitCursor wait;
    GetWindowText(reportWindowTitle);
    // Built in a statement of its own because it also sets reportTitle, which the next call passes
    // on. Inside that call's arguments the order would not be certain.
    const CString markup = BuildSestavaText();
    reportWindow = ShowListReport(reportTitle, reportTitle, markup, this);
    AfterReportShown();
    // Disables this window while the report is open. A matching EndModalState has to follow when
    // the report is closed, or the window stays unusable.
    BeginModalState();
}

// Shows the finished text of an own printout. Unlike the list report it sets no close code and
// starts no modal state, so the list stays usable beside it.
void QuorvelWndPageList::ShowOwnPrintout() {
    QuorvelDocument::DefiniceDokumentu definition;
    definition.title = reportTitle;
    definition.pageFormat = 4;
    definition.text = ownPrintoutText;
    documentViewer = new QuorvelDocument(ownPrintoutText, this, definition);
    documentViewer->ShowWindow(SW_SHOWNORMAL);
    documentViewer->UpdateWindow();
    documentViewer->SetIcon(GetIcon(TRUE), TRUE);
}

// Turns the report markup into a document and opens a viewer for it. The caller gets the pointer,
// and the viewer goes on living after the return. Without a living owner window it is shown with
// neither icon nor centering.
QuorvelDocument* ShowListReport(const CString& title, const CString& heading, const CString& markup,
                                CWnd* owner) {
    // The report as a document: its viewer shows, prints and writes it through the one text
    // model, every column of the definition and every word of each cell.
    QuorvelDocument::DefiniceDokumentu definition;
    definition.title = title;
    definition.pageFormat = 4;
    definition.text = ReportMarkupDocument(markup, heading);
    auto* viewer = new QuorvelDocument(definition.text, owner, definition);
    // Lets the owner tell the closing of a list report from that of other document windows, which
    // are opened here without a code.
    viewer->closeCode = QN_REPORT_CLOSED;
    viewer->ShowWindow(SW_SHOWNORMAL);
    viewer->UpdateWindow();
    if (owner && ::IsWindow(owner->m_hWnd)) {
        viewer->SetIcon(owner->GetIcon(TRUE), TRUE);
        viewer->CenterWindow(owner);
    }
    return viewer;
}

// For a text that is already a document: it is shown as given, without the conversion
// ShowListReport makes. The caller gets no pointer back, and no close code is set.
void ShowDocumentWindow(CString title, CString documentText, CWnd* owner) {
    QuorvelDocument::DefiniceDokumentu definition;
    definition.title = title;
    definition.pageFormat = 4;
    definition.text = documentText;
    auto* viewer = new QuorvelDocument(documentText, owner, definition);
    viewer->ShowWindow(SW_SHOWNORMAL);
    viewer->UpdateWindow();
    if (owner && ::IsWindow(owner->m_hWnd))
        viewer->SetIcon(owner->GetIcon(TRUE), TRUE);
}

} // namespace QuorvelUniDLL
