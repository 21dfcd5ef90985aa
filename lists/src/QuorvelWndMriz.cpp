/*
 * Displays a store's records as a fixed matrix of edit fields, one page at a time, with headers,
 * line numbers, paging and command buttons. The owner of the window calls createGrid after
 * construction, and the panel and paging buttons are added by separate calls. DataSrcRecord
 * composes a page and writes it to the fields; the line number texts then serve as the link from a
 * screen line back to its record. Focus notices from the cells arrive as codes in OnUniChar and
 * keep currentLine, currentPosition and the store's own position in step. Keys and buttons lead to
 * the same commands.
 */
#include "lists/QuorvelWndMriz.h"

#include <algorithm>
#include <cstdlib>

#include "plat/ui.h"
#include "ui/FrameworkIcons.h"
#include "ui/GdiAccess.h"
#include "ui/QuorvelNotifyCode.h"

namespace QuorvelUniDLL {

namespace {

// Cells use their own index from 0 as control id, so the headers and line numbers start far above
// them. The two ranges stay apart while there are no more than 100 columns.
constexpr int HEADER_FIELD_ID = 7000;
constexpr int LINE_NUMBER_ID = 7100;
constexpr int COLOR_BUTTON_FACE = 0;
constexpr int COLOR_WHITE = 4;
constexpr int COLOR_LINE = 9;
constexpr int COLOR_SEARCH = 11;
constexpr int COLOR_HEADER = 18;
constexpr int COLOR_LOCKED = 22;

// Stores the colour as well as painting it. FocusTracking paints without storing, which is how
// RestoreLineColours can find the colour to go back to.
void SetBackground(QuorvelCLabel& field, COLORREF color) {
    field.backgroundColor = color;
    field.SetBackgroundColor(FALSE, color);
}

// Only the size of the rectangle counts, as the result is relative to the field: 100,50,180,71
// becomes 1,2,80,21.
void MoveFormattingRect(QuorvelCLabel& field, const RECT& rect) {
    RECT format{1, 2, rect.right - rect.left, rect.bottom - rect.top};
    field.SetRect(&format);
}

bool RightAligned(int kind) {
    return kind == QLK_AMOUNT || kind == QLK_DATE || kind == QLK_WHOLE_NUMBER || kind == QLK_AMOUNT_3;
}

} // namespace

QuorvelWndMriz::QuorvelWndMriz() {
    Construct(nullptr, RECT{150, 150, 850, 600});
}

QuorvelWndMriz::QuorvelWndMriz(QuorvelDw* storeIn, RECT rect) {
    Construct(storeIn, rect);
}

void QuorvelWndMriz::Construct(QuorvelDw* storeIn, RECT rect) {
    store = storeIn;
    // The grid itself stands for "no cell yet"; FocusCell tests for exactly this value.
    rememberedCell = this;
    for (CString& title : reportTitles)
        title = "Název sloupce";
    // Has to exist before any child is created, since fonts and colours are taken from it
    // throughout.
    gdi = new QuorvelGDI();
    if (!Create(nullptr, "QuorvelWndMriz", WS_OVERLAPPEDWINDOW, rect, AfxGetMainWnd())) {
        ::MessageBox(nullptr, "Chyba 1 QuorvelWndMriz::QuorvelWndMriz", "Výjimka", MB_OK);
        return;
    }
    SetWindowText(windowTitle);
}

QuorvelWndMriz::~QuorvelWndMriz() {
    delete gdi;
    gdi = nullptr;
}

int QuorvelWndMriz::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    toolTip.Create(this);
    return 0;
}

void QuorvelWndMriz::OnDestroy() {
    const HWND ownerHwnd = owner ? owner->m_hWnd : nullptr;
    // The handle is fetched before anything else and the code is posted, not sent, so the owner
    // handles it after this method has gone on.
    if (closeCode > 0)
        PostNotifyCode(ownerHwnd, closeCode);
    if (store) {
        // A filter hides records by clearing this flag in the shared store. Setting it on every
        // record again keeps the filter from outliving the grid, and it is done before Save.
        for (QuorvelDwRecord* record : store->viewOrder)
            record->flags |= DW_REC_SHOWN;
        store->Save(); // file mode only; SQL mode writes nothing here
    }
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(ownerHwnd))) {
        // The owner is released only when this grid was told to do so, but it is activated in
        // either case.
        if (endsOwnerModal && frame->InModalState())
            frame->EndModalState();
        frame->SetActiveWindow();
    }
    CFrameWnd::OnDestroy();
}

// ---------------------------------------------------------------------------------------------
// Construction of the matrix.

void QuorvelWndMriz::createGrid(int cellStyle, int headerStyleIn, int linesIn, int numberWidth, int left,
                                int top, std::vector<int> widths, std::vector<int> fields,
                                std::vector<int> kinds, std::vector<int> reportKindsIn) {
    // Marks left by an earlier search are cleared first, otherwise FillLine could colour their
    // cells once a search text is set.
    if (store) {
        store->searchActive = 0;
        for (QuorvelDwRecord* record : store->viewOrder)
            record->flags &= ~DW_REC_FOUND;
    }
    headerStyle = headerStyleIn;
    columnFields = std::move(fields);
    columnKinds = std::move(kinds);
    reportKinds = std::move(reportKindsIn);
    columns = static_cast<int>(widths.size());
    lines = std::min(linesIn, GRID_MAX_CELLS);
    firstPosition = 0;
    if (columns > GRID_MAX_COLUMNS) {
        ::MessageBox(m_hWnd, "Sloupců může být maximálně 50", plat::ApplicationTitle(), MB_OK);
        return;
    }
    // Missing entries are filled up, so every column has a field and a kind: without them it shows
    // field 0 as plain text.
    columnFields.resize(static_cast<size_t>(columns), 0);
    columnKinds.resize(static_cast<size_t>(columns), QLK_TEXT);
    totalCells = columns * lines;
    // Column starts with a 1 px gap between columns: left 40 and widths 80 and 60 give 40, 121 and
    // 182. The extra entry at the end lets a header's width be taken as x[i + 1] - x[i] - 1 for
    // the last column too.
    std::vector<int> x(static_cast<size_t>(columns) + 1, left);
    for (int i = 0; i < columns; ++i)
        x[i + 1] = x[i] + widths[i] + 1;

    for (int i = 0; i < columns; ++i) {
        QuorvelCLabel& h = headerFields[i];
        h.Create(WS_CHILD | WS_VISIBLE | ES_CENTER, RECT{x[i], top - 22, x[i] + widths[i], top}, this,
                 HEADER_FIELD_ID + i);
        h.owner = this;
        h.passive = 1;
        h.readOnly = 1;
        h.position = 1;
        h.groupSize = 1;
    }
    // One pixel more than the headers on each side, so the rectangle drawn in OnPaint frames them.
    if (columns > 0)
        headerBand = RECT{left - 1, top - 23, x[columns - 1] + widths[columns - 1] + 1, top + 1};
    for (int j = 0; j < lines; ++j) {
        QuorvelCLabel& n = lineNumbers[j];
        // Numbers stand to the left of the cells and end 2 px short of them; the max below keeps
        // the rectangle from turning inside out when numberWidth is less than 2.
        const int nl = left - numberWidth;
        n.Create(WS_CHILD | WS_VISIBLE | ES_RIGHT,
                 RECT{nl, top + 22 * j + 1, std::max(nl, left - 2), top + 22 * (j + 1)}, this,
                 LINE_NUMBER_ID + j);
        n.SetReadOnly(TRUE);
        n.owner = this;
        n.passive = 1;
        n.readOnly = 1;
        n.position = j;
        n.groupSize = 1;
    }
    for (int i = 0; i < columns; ++i)
        headerFields[i].SetFont(GdiScreenFont(gdi, 17));

    builtCells = 0;
    RECT lastCell{left, top, left, top};
    int cx = left;
    for (int k = 0; k < totalCells; ++k) {
        if (k == GRID_MAX_CELLS) {
            ::MessageBox(m_hWnd, "Byl dosažen maximální počet labelů", plat::ApplicationTitle(), MB_OK);
            return;
        }
        const int line = k / columns;
        const int column = k % columns;
        if (column == 0)
            cx = left;
        const int y = top + 22 * line;
        const int w = widths[column];
        QuorvelCLabel& cell = cells[k];
        cell.kind = static_cast<QuorvelLabelKind>(columnKinds[column]);
        RECT rect;
        // Style 0 draws borderless fields with a 1 px gap and right-aligned numbers and dates. Any
        // other style gives bordered fields that touch.
        if (cellStyle == 0) {
            rect = RECT{cx, y + 1, cx + w, y + 22};
            cell.Create(WS_CHILD | WS_VISIBLE | (RightAligned(cell.kind) ? ES_RIGHT : 0), rect, this, k);
            MoveFormattingRect(cell, rect);
            if (RightAligned(cell.kind)) {
                PARAFORMAT pf{};
                pf.cbSize = sizeof pf;
                pf.dwMask = PFM_ALIGNMENT;
                pf.wAlignment = PFA_RIGHT;
                cell.SetParaFormat(pf);
            }
            cx += w + 1;
        } else {
            rect = RECT{cx, y, cx + w, y + 22};
            cell.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this, k);
            cx += w;
        }
        cell.owner = this;
        // Positions count from 1 while the array counts from 0. The group starts with all cells
        // and is cut down to the filled ones in zamkniPrazdneRadky.
        cell.position = k + 1;
        cell.groupSize = totalCells;
        cell.group = group_;
        cell.rowLength = columns;
        cell.upStep = columns;
        cell.focusNotice = 1;
        cell.editTracking = 1;
        cell.thirdLeaveSwitch = 1;
        cell.changeNotice = 1;
        cell.deleteToOwner = 1;
        cell.lineIndex = line;
        cell.SetFont(GdiScreenFont(gdi, 2));
        group_[k] = &cell;
        // Raised with every cell, so an early return above still leaves the right number. Other
        // methods loop up to builtCells, not totalCells, to touch only cells that have a window.
        builtCells = k + 1;
        lastCell = rect;
    }

    const int bottom = lastCell.bottom;
    statusLine.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY,
                      RECT{30, bottom + 5, 380, bottom + 27}, this, GRID_CMD_STATUS);
    statusLine.readOnly = 1;
    for (int j = 0; j < lines; ++j)
        lineNumbers[j].SetFont(GdiScreenFont(gdi, 6));

    const COLORREF face = GdiColor(gdi, COLOR_BUTTON_FACE);
    for (int i = 0; i < columns; ++i) {
        // Header style 0 gives coloured headers with a set text area; every other style uses the
        // button face colour.
        if (headerStyle == 0) {
            SetBackground(headerFields[i], GdiColor(gdi, COLOR_HEADER));
            MoveFormattingRect(headerFields[i], RECT{0, 0, x[i + 1] - x[i] - 1, 22});
        } else {
            SetBackground(headerFields[i], face);
        }
    }
    for (int j = 0; j < lines; ++j) {
        // Line numbers take the face colour in styles 0 and 2 only, each with its own font.
        if (headerStyle == 0) {
            SetBackground(lineNumbers[j], face);
            MoveFormattingRect(lineNumbers[j], RECT{0, 0, numberWidth - 2, 21});
            lineNumbers[j].SetFont(GdiScreenFont(gdi, 5));
        } else if (headerStyle == 2) {
            SetBackground(lineNumbers[j], face);
            lineNumbers[j].SetFont(GdiScreenFont(gdi, 2));
        }
    }

    // The button sits under the first two cells and spans both; with a single cell it is just as
    // wide as that one.
    if (promptMode && builtCells > 0) {
        RECT first;
        cells[0].GetWindowRect(&first);
        ScreenToClient(&first);
        RECT second = first;
        if (builtCells > 1) {
            cells[1].GetWindowRect(&second);
            ScreenToClient(&second);
        }
        nastavitButton.Create("Nastavit", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                              RECT{first.left, first.bottom, second.right, first.bottom + 28}, this,
                              GRID_CMD_SET_PERIOD);
        nastavitButton.SetFont(GdiScreenFont(gdi, 2));
        // Return in the last date field sets the period; Tab goes on to the button and back.
        cells[builtCells - 1].enterToOwner = 1;
        nastavitButton.tabNext = &cells[0];
        nastavitButton.tabPrevious = &cells[builtCells - 1];
    }
    SetBackground(statusLine, face);
    statusLine.SetFont(GdiScreenFont(gdi, 2));
    ShowRecordCount();

    // This sets the control's own read-only state. The readOnly member is a different thing:
    // zamkniPrazdneRadky rewrites it to tell empty lines from filled ones.
    if (readOnly) {
        for (int k = 0; k < builtCells; ++k) {
            cells[k].SetReadOnly(TRUE);
            cells[k].freeDate = 1;
        }
    }
    if (builtCells > 0) {
        cells[0].SetFocus();
        // Cell 0 is the grid's focus from now on: a focus given to the grid before the cell's
        // notice arrives (the opener's code goes on) goes on to it.
        rememberedCell = &cells[0];
    }
    currentPosition = 0;
    DataSrcRecord(0);
    zamkniPrazdneRadky();
}

// Must follow createGrid when a period filter is on, because the filter's result is shown in the
// cells at the end.
void QuorvelWndMriz::createBottomPanel() {
    RECT r;
    GetWindowRect(&r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    bottomFrame.Create("", WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME, RECT{30, h - 85, w - 52, h - 50}, this);
    struct Button {
        QuorvelCButton* button;
        const char* text;
        int id;
        const char* tip;
    } buttons[] = {
        {&newButton, "Nový (F2)", GRID_CMD_NEW, "Pořízení nového záznamu"},
        {&searchButton, "Hledat (F3)", GRID_CMD_SEARCH, "Vyhledání textu nebo jeho části v záznamech"},
        {&endSearchButton, "Nehledat (F4)", GRID_CMD_END_SEARCH,
         "Zruší výsledek hledání a zobrazí všechny záznamy"},
        {&periodButton, "Období (F5)", GRID_CMD_PERIOD, "Nastavení zobrazovaného období"},
        {&sestavaButton, "Sestava (F6)", GRID_CMD_REPORT, "Náhled sestavy"},
        {&deleteButton, "Smazat (Del)", GRID_CMD_DELETE, "Smazání záznamu"},
        {&closeButton, "Zavřít (Esc)", GRID_CMD_CLOSE, "Zavře formulář"},
    };
    // The buttons lie 5 px inside the etched frame, which runs from h - 85 to h - 50.
    const int top = h - 80;
    const int bottom = h - 55;
    int x = 35;
    for (const Button& b : buttons) {
        RECT rect{0, 0, 0, 0};
        // A button without a place is still created, with an empty rectangle, and leaves no gap.
        // With a buttonUnit of 10 the placed ones are 90 px wide and start at 35, 125, 215 and so
        // on.
        const bool placed = b.button == &closeButton                       ? false
                            : b.button == &newButton && readOnly           ? false
                            : b.button == &periodButton && !periodFilterOn ? false
                                                                           : true;
        if (placed) {
            rect = RECT{x, top, x + 9 * buttonUnit, bottom};
            x += 9 * buttonUnit;
        }
        // Closing keeps its place at the right end, however many buttons stand on the left.
        if (b.button == &closeButton)
            rect = RECT{w - 57 - 80, top, w - 57, bottom};
        b.button->Create(b.text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, b.id);
        b.button->backgroundBrush = static_cast<HBRUSH>(GdiBrush(gdi, 4)->m_hObject);
        b.button->SetFont(GdiScreenFont(gdi, 2));
        AddControlToolTip(b.tip, b.button, &toolTip);
    }
    // Comes last, so the first page the user sees in full is already filtered.
    if (periodFilterOn) {
        ApplyPeriodFilter();
        DataSrcRecord(currentPosition);
    }
}

// Three buttons hang from the top and three stand on the bottom, 25 px each: for 100 to 400 they
// start at 100, 125, 150 and 325, 350, 375. Their ids reach Paging through OnCommand.
void QuorvelWndMriz::createPagingButtons(int left, int top, int right, int bottom) {
    struct Paging {
        int id;
        unsigned icon;
        int y;
    } paging[] = {
        {GRID_CMD_FIRST_PAGE, ICON_ARROW_UP_BAR, top},
        {GRID_CMD_PAGE_UP, ICON_HOLLOW_UP, top + 25},
        {GRID_CMD_LINE_UP, ICON_ARROW_UP, top + 50},
        {GRID_CMD_LINE_DOWN, ICON_ARROW_DOWN, bottom - 75},
        {GRID_CMD_PAGE_DOWN, ICON_HOLLOW_DOWN, bottom - 50},
        {GRID_CMD_LAST_PAGE, ICON_ARROW_DOWN_BAR, bottom - 25},
    };
    for (int i = 0; i < 6; ++i) {
        pagingButtons[i].CreateWithIcon(paging[i].icon, RECT{left, paging[i].y, right, paging[i].y + 25},
                                        this, paging[i].id);
        pagingButtons[i].backgroundBrush = static_cast<HBRUSH>(GdiBrush(gdi, 4)->m_hObject);
    }
}

// ---------------------------------------------------------------------------------------------
// Display.

void QuorvelWndMriz::FillLine(int line, int position, PageTexts& page) {
    // Writes only into page and touches no window; DataSrcRecord compares the result with the
    // screen afterwards. The position must be a valid index into viewOrder.
    QuorvelDwRecord& record = *store->viewOrder[position];
    const std::vector<CString> texts = store->GetRecord(position);
    for (int c = 0; c < columns; ++c) {
        const int k = line * columns + c;
        if (k >= builtCells)
            return;
        const int field = columnFields[c];
        // A field number outside the record gives an empty cell, which is a way to have a column
        // with no data of its own.
        const CString text = field >= 0 && field < static_cast<int>(texts.size()) ? texts[field] : CString();
        CString& shown = page.cells[k];
        // A double is taken straight from the record; other types go through their text. Text with
        // no leading number, an empty one included, is shown as 0.00.
        if (columnKinds[c] == QLK_AMOUNT) {
            const int type = field >= 0 && field < static_cast<int>(store->columnTypes.size())
                                 ? store->columnTypes[field]
                                 : DW_EMPTY;
            const double value = type == DW_DOUBLE && field < static_cast<int>(record.cells.size())
                                     ? record.cells[field].dblVal
                                     : std::atof(text);
            shown.Format("%.2f", value);
        } else if (columnKinds[c] == QLK_DATE) {
            shown = FormatDateInt(static_cast<DateInt>(GridCellInteger(*store, record, field)));
        } else {
            shown = text;
        }
        // The search looks at the store's text, not at the formatted one on screen, and only in
        // records marked as found.
        if ((record.flags & DW_REC_FOUND) && !searchText.IsEmpty() && text.Find(searchText) >= 0)
            page.colors[k] = GdiColor(gdi, COLOR_SEARCH);
    }
    // Numbers are view positions plus 1, so position 11 reads "12". LinePosition turns this text
    // back into a position, and a line without a number counts as empty.
    page.numbers[line].Format("%d", position + 1);
}

void QuorvelWndMriz::OnStoreReread() {
    // Keeps the page where it was if possible. A first position of 30 with only 12 records left
    // becomes 11, and an empty store gives 0.
    if (::IsWindow(m_hWnd) && store)
        DataSrcRecord(std::max(0, std::min(firstPosition, store->recordCount - 1)));
}

// Builds the whole page in memory first, blank and white, so lines and cells without a record are
// cleared by the same comparison that writes the filled ones. An empty store leaves firstPosition
// as it was.
void QuorvelWndMriz::DataSrcRecord(int first) {
    CWaitCursor wait;
    PageTexts page;
    page.cells.assign(static_cast<size_t>(builtCells), CString());
    page.colors.assign(static_cast<size_t>(builtCells), GdiColor(gdi, COLOR_WHITE));
    page.numbers.assign(static_cast<size_t>(lines), CString());
    const bool empty = !store || store->recordCount == 0;
    if (!empty) {
        firstPosition = first;
        const int count = static_cast<int>(store->viewOrder.size());
        // An upper limit on lines: 25 records from position 20 fill at most 5 of 10 lines. Hidden
        // records are passed over without using up a line, so fewer may be filled.
        const int maxLines = std::min(store->recordCount - first, lines);
        int line = 0;
        for (int p = std::max(0, first); line < maxLines && p < count; ++p) {
            if (store->viewOrder[p]->flags & DW_REC_SHOWN)
                FillLine(line++, p, page);
        }
    }
    // Only texts that change are written: paging rewrites what differs.
    for (int k = 0; k < builtCells; ++k) {
        if (cells[k].GetText() != page.cells[k])
            cells[k].SetWindowText(page.cells[k]);
        // Cells of the current line wear a colour that backgroundColor does not show, so they are
        // repainted even when the stored colour already matches.
        if (cells[k].backgroundColor != page.colors[k] || cells[k].lineIndex == colouredLine_)
            SetBackground(cells[k], page.colors[k]);
    }
    colouredLine_ = -1;
    for (int j = 0; j < lines; ++j)
        if (lineNumbers[j].GetText() != page.numbers[j])
            lineNumbers[j].SetWindowText(page.numbers[j]);
    // Needs the new line numbers, as does the focus tracking after it, so both come after the
    // texts are written.
    zamkniPrazdneRadky();
    // The focused cell may show another record now, and its focus does not change.
    TrackFocusedCell();
}

// Finds the first cell without a record from the line number texts, locks everything from there on
// and opens everything before it. The group size follows, so that the group covers the open cells
// only.
void QuorvelWndMriz::zamkniPrazdneRadky() {
    std::vector<CString> numbers;
    for (int j = 0; j < lines; ++j)
        numbers.push_back(lineNumbers[j].GetText());
    const int n = std::min(GridFirstLockedCell(totalCells, columns, numbers), builtCells);
    const COLORREF locked = GdiColor(gdi, COLOR_LOCKED);
    for (int k = n; k < builtCells; ++k) {
        cells[k].readOnly = 1;
        if (cells[k].backgroundColor != locked || cells[k].lineIndex == colouredLine_)
            SetBackground(cells[k], locked);
    }
    for (int k = 0; k < n; ++k) {
        cells[k].readOnly = 0;
        cells[k].groupSize = n;
    }
    // With nothing open the loop above touches no cell, so cell 0 would keep its old group size.
    if (n == 0 && builtCells > 0)
        cells[0].groupSize = 0;
}

bool QuorvelWndMriz::IsCellWindow(CWnd* window) {
    if (!window)
        return false;
    for (int k = 0; k < totalCells && k < GRID_MAX_CELLS; ++k) {
        // Cells are created in order, so the first one without a window ends the search.
        if (!::IsWindow(cells[k].m_hWnd))
            return false;
        if (cells[k].m_hWnd == window->m_hWnd)
            return true;
    }
    return false;
}

// When the focus is outside the cells, for instance on a button, the last current line still
// counts, so commands keep their record.
int QuorvelWndMriz::FocusedLine() const {
    CWnd* focus = CWnd::GetFocus();
    if (focus)
        for (int k = 0; k < builtCells; ++k)
            if (cells[k].m_hWnd == focus->m_hWnd)
                return cells[k].lineIndex;
    return currentLine;
}

// A negative result means that the line does not exist or holds no record.
int QuorvelWndMriz::LinePosition(int line) const {
    if (line < 0 || line >= lines)
        return -1;
    return GridLinePosition(lineNumbers[line].GetText());
}

// Returns the cell that should get the focus, or null when none has been remembered, its window is
// gone, or no line is open.
CWnd* QuorvelWndMriz::FocusCell() {
    if (!rememberedCell || rememberedCell == this || !::IsWindow(rememberedCell->m_hWnd))
        return nullptr;
    for (int k = 0; k < builtCells; ++k) {
        if (cells[k].m_hWnd != rememberedCell->m_hWnd)
            continue;
        // A cell whose line a filter or a deletion emptied is locked: the first line takes its place.
        if (cells[k].readOnly == 1)
            return cells[0].readOnly != 1 ? &cells[0] : nullptr;
        return &cells[k];
    }
    return nullptr;
}

// Does nothing unless a cell with a record behind it has the focus. The check for an empty store
// also guards FocusTracking, which uses store without testing it.
void QuorvelWndMriz::TrackFocusedCell() {
    if (!store || store->recordCount == 0)
        return;
    CWnd* focus = CWnd::GetFocus();
    if (focus && IsCellWindow(focus) && LinePosition(FocusedLine()) >= 0)
        FocusTracking();
}

void QuorvelWndMriz::Refocus() {
    CWnd* target = FocusCell();
    // With no open cell the remembered window is used as it is, which may be a locked cell or the
    // grid itself.
    if (!target)
        target = rememberedCell;
    if (!target || !::IsWindow(target->m_hWnd))
        return;
    // A cell that has the focus already gets no new focus notice: its line is made current here.
    target->SetFocus();
    TrackFocusedCell();
}

void QuorvelWndMriz::ShowRecordCount() {
    CString text;
    text.Format("Počet záznamů v databázi: %d", store ? store->recordCount : 0);
    statusLine.SetWindowText(text);
}

// Makes the focused line current, remembers its cell and colours it. Callers must have made sure
// that store is set.
void QuorvelWndMriz::FocusTracking() {
    currentLine = FocusedLine();
    const int position = LinePosition(currentLine);
    // An empty line leaves currentPosition at the last real record.
    if (position >= 0)
        currentPosition = position;
    CWnd* focus = CWnd::GetFocus();
    if (focus && IsCellWindow(focus))
        rememberedCell = CWnd::FromHandle(focus->m_hWnd);
    const COLORREF search = GdiColor(gdi, COLOR_SEARCH);
    for (int c = 0; c < columns; ++c) {
        const int k = currentLine * columns + c;
        // Found cells keep their search colour. The others are painted directly, without
        // SetBackground, so the stored colour survives for the way back.
        if (k < builtCells && cells[k].backgroundColor != search)
            cells[k].SetBackgroundColor(FALSE, GdiColor(gdi, COLOR_LINE));
    }
    colouredLine_ = currentLine;
    if (position != -1)
        store->currentPosition = position;
}

// Repaints the current line from the stored colours, so it must run before currentLine moves to
// another line.
void QuorvelWndMriz::RestoreLineColours() {
    for (int c = 0; c < columns; ++c) {
        const int k = currentLine * columns + c;
        if (k < builtCells)
            cells[k].SetBackgroundColor(FALSE, cells[k].backgroundColor);
    }
    colouredLine_ = -1;
}

void QuorvelWndMriz::OnPaint() {
    CPaintDC dc(this);
    GetWindowRect(&windowRect);
    const int w = windowRect.right - windowRect.left;
    const int h = windowRect.bottom - windowRect.top;
    CBrush* old = PaintHatchedPanel(dc, gdi, RECT{10, 10, w - 30, h - 50});
    // Header style 1 has no frame around the headers.
    if (headerStyle != 1) {
        dc.SelectObject(GdiBrush(gdi, 2));
        dc.Rectangle(&headerBand);
    }
    if (old)
        dc.SelectObject(old);
    PaintExtra(&dc);
}

void QuorvelWndMriz::OnSetFocus(CWnd* oldWnd) {
    // The frame keeps the focus itself only while there is no cell to give it to.
    if (CWnd* cell = FocusCell()) {
        cell->SetFocus();
        return;
    }
    CFrameWnd::OnSetFocus(oldWnd);
}

// ---------------------------------------------------------------------------------------------
// Paging, keys, codes and commands.

void QuorvelWndMriz::Paging(int command) {
    if (!store)
        return;
    // A clicked paging button may hold the focus, so it goes back to the cell before the page
    // changes. Page down instead ends in the first cell, below.
    if (command != GRID_CMD_PAGE_DOWN)
        Refocus();
    GridPage page;
    page.count = store->recordCount;
    page.lines = lines;
    page.first = firstPosition;
    // The numbers on the first two lines show which records are on screen. An empty text gives 0,
    // which cannot be a real line number as these start at 1.
    page.line0Number = lines > 0 ? std::atoi(lineNumbers[0].GetText()) : 0;
    page.line1Number = lines > 1 ? std::atoi(lineNumbers[1].GetText()) : 0;
    const int target = GridPagingTarget(*store, command, page);
    // A negative target means there is no page to go to, and the display stays as it is.
    if (target < 0)
        return;
    DataSrcRecord(target);
    if (command == GRID_CMD_PAGE_DOWN && builtCells > 0)
        cells[0].SetFocus();
}

void QuorvelWndMriz::OnKeyDown(UINT key, UINT repCnt, UINT flags) {
    if (key == VK_ESCAPE) {
        DestroyWindow();
        return;
    }
    if (promptMode) {
        // Return from the last field or the button sets the period; Tab from the last field
        // (which has gone round to the first) reaches the button.
        if (key == VK_RETURN) {
            OnSetPeriod();
            return;
        }
        if (key == VK_TAB) {
            if (builtCells > 0 && ::GetFocus() == cells[0].m_hWnd && ::IsWindow(nastavitButton.m_hWnd))
                nastavitButton.SetFocus();
            return;
        }
    }
    const bool empty = !store || store->recordCount == 0;
    if (key == VK_RETURN && empty)
        return;
    // While promptKeys is set, the paging, delete and command keys are swallowed. Escape was
    // handled above and still closes the window.
    if (promptKeys) {
        switch (key) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_DELETE:
        case VK_F2:
        case VK_F3:
        case VK_F4:
        case VK_F5:
        case VK_F6:
            return;
        default:
            break;
        }
    }
    // The handle is kept so that, after the deletion, the key goes on to the base class only if
    // the window still exists.
    const HWND self = m_hWnd;
    switch (key) {
    case VK_PRIOR:
        Paging(GRID_CMD_PAGE_UP);
        return;
    case VK_NEXT:
        Paging(GRID_CMD_PAGE_DOWN);
        return;
    case VK_DELETE:
        Refocus();
        DeleteRecord();
        break;
    case VK_F2:
        NewRecordCommand();
        return;
    case VK_F3:
        SearchCommand();
        return;
    case VK_F4:
        CancelSearch();
        return;
    case VK_F5:
        OnButObdobi();
        return;
    case VK_F6:
        OnButSestava();
        return;
    default:
        break;
    }
    if (::IsWindow(self))
        CFrameWnd::OnKeyDown(key, repCnt, flags);
}

// On an empty grid the codes that need a current record return at once and skip the base class as
// well; the rest are handled in any case.
void QuorvelWndMriz::OnUniChar(UINT code, UINT repCnt, UINT flags) {
    const bool empty = !store || store->recordCount == 0;
    switch (code) {
    case QN_REPORT_CLOSED:
        reportOpen = 0;
        break;
    case QN_PERIOD_ENTERED:
        OnPeriodEntered();
        break;
    case QN_SEARCH_TEXT_ENTERED:
        if (empty)
            return;
        OnSearchTextEntered();
        break;
    case QN_FIELD_FOCUSED:
        if (empty)
            return;
        FocusTracking();
        break;
    case QN_FIELD_LEFT:
        if (empty)
            return;
        break;
    // Not guarded by the check for an empty grid, so addZaznamNovy is reached even when there is
    // no record yet.
    case QN_FIELD_LEFT_LAST:
        addZaznamNovy();
        break;
    case QN_FIELD_LEFT_EXTRA:
        RestoreLineColours();
        break;
    case QN_INPUT_CANCELLED:
        if (empty)
            return;
        // Cancelling the input clears the grid's own search switch and returns the focus to the
        // cell.
        searchActive = 0;
        Refocus();
        break;
    default:
        break;
    }
    CFrameWnd::OnUniChar(code, repCnt, flags);
}

BOOL QuorvelWndMriz::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    switch (id) {
    case GRID_CMD_CLOSE:
        DestroyWindow();
        return TRUE;
    case GRID_CMD_NEW:
        NewRecordCommand();
        return TRUE;
    case GRID_CMD_SEARCH:
        SearchCommand();
        return TRUE;
    case GRID_CMD_DELETE:
        // A click moves the focus to the button; bringing it back makes the cell's line current
        // before the deletion.
        Refocus();
        DeleteRecord();
        return TRUE;
    case GRID_CMD_END_SEARCH:
        CancelSearch();
        return TRUE;
    case GRID_CMD_PERIOD:
        OnButObdobi();
        return TRUE;
    // Return in prompt mode calls the same method from OnKeyDown.
    case GRID_CMD_SET_PERIOD:
        OnSetPeriod();
        return TRUE;
    case GRID_CMD_REPORT:
        OnButSestava();
        return TRUE;
    case GRID_CMD_LINE_UP:
    case GRID_CMD_LINE_DOWN:
    case GRID_CMD_PAGE_DOWN:
    case GRID_CMD_PAGE_UP:
    case GRID_CMD_FIRST_PAGE:
    case GRID_CMD_LAST_PAGE:
        Paging(id);
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

void QuorvelWndMriz::BeforeDeleteRecord() {}
void QuorvelWndMriz::AfterDeleteRecord() {}
// Called at the end of OnPaint, after the original brush is back in the context, so drawing here
// lies on top of the panel.
void QuorvelWndMriz::PaintExtra(CDC*) {}
void QuorvelWndMriz::OnNewRecord() {}

} // namespace QuorvelUniDLL
