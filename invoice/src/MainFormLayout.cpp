// The invoice form's layout metrics, the placing of the header controls and the painting of the
// form's background, captions, item header and logo.
#include "invoice/MainFormLayout.h"

#include <algorithm>
#include <numeric>

#include "MainFormPlaces.h"
#include "invoice/CHlavniOkno.h"
#include "plat/gdi.h"
#include "ui/QuorvelBitmap.h"
#include "ui/SharedGdi.h"

// Shared state of painting and placing: SetFormLayoutMetrics rewrites it in place, and OnPaint and
// PlaceHeaderControls read it. The geometry functions below take the layout as a parameter
// instead.
FormLayout gFormLayout;

void SetFormLayoutMetrics(int screenWidth) {
    if (screenWidth >= FORM_WIDE_SCREEN) {
        // The defaults serve wide screens, also after a compact layout was set.
        gFormLayout = FormLayout();
        return;
    }
    // The compact values are written member by member over whatever was set before. A metric added
    // to FormLayout also needs a compact value here, or it keeps its earlier one.
    FormLayout& l = gFormLayout;
    l.wide = false;
    l.formRight = 790;
    l.formBottom = 600;
    l.captionLeftX = 25;
    l.captionRightX = 353;
    l.headerTop = 20;
    l.headerStep = 20;
    l.fieldLeftX = 125;
    l.fieldLeftRight = 260;
    l.fieldRightX = 465;
    l.fieldRightRight = 645;
    l.rowHeight = 20;
    l.itemHeaderY = 158;
    l.firstRowY = 173;
    l.tableLeft = 35;
    // Indexed by FormItemColumn, so the order must follow that enum. The widths add up to 624,
    // which puts the table's right edge at 35 + 624 = 659. A list shorter than FORM_ITEM_COLUMNS
    // would still compile and leave the last columns zero wide.
    const int widths[FORM_ITEM_COLUMNS] = {25, 350, 60, 55, 30, 65, 19, 20};
    std::copy(std::begin(widths), std::end(widths), std::begin(l.columnWidths));
    l.recapLeft = 390;
    l.recapCaptionWidth = 62;
    l.recapAmountWidth = 72;
    l.buttonLeft = 695;
    l.buttonRight = 782;
}

// Sums the widths before this column, so changing one width shifts the columns to its right.
// Compact column 2 starts at 35 + 25 + 350 = 410.
int ItemColumnX(const FormLayout& layout, FormItemColumn column) {
    return std::accumulate(layout.columnWidths, layout.columnWidths + column, layout.tableLeft);
}

int ItemRowY(const FormLayout& layout, int row) {
    return layout.firstRowY + row * layout.rowHeight;
}

// Rows count from zero, so row 10 is the one after the last of ten: 173 + 10 * 20 = 373 in the
// compact layout. The text lines, the recapitulation and button 67 hang from this value.
int ItemTableBottom(const FormLayout& layout) {
    return ItemRowY(layout, 10);
}

int HeaderLineY(const FormLayout& layout, int line) {
    return layout.headerTop + line * layout.headerStep;
}

int RecapTop(const FormLayout& layout) {
    return ItemTableBottom(layout) + 3 * layout.rowHeight;
}

namespace QuorvelUniDLL {

namespace mainform {

RECT Box(int left, int top, int right, int bottom) {
    return RECT{left, top, right, bottom};
}

RECT HeaderFieldRect(const FormLayout& l, int field) {
    const int h = l.rowHeight - 2;
    if (field >= INVOICE_FIELD_NUMBER && field <= INVOICE_FIELD_DUE_DATE) {
        const int y = HeaderLineY(l, field);
        return Box(l.fieldLeftX, y, l.fieldLeftRight, y + h);
    }
    const int line = field == INVOICE_FIELD_RECIPIENT ? 4 : field - INVOICE_FIELD_CUSTOMER;
    const int y = HeaderLineY(l, line);
    return Box(l.fieldRightX, y, l.fieldRightRight, y + h);
}

// The text fields and their buttons 152 and 153 both take their top from here, which keeps each
// pair level. The compact tops are 373 + 40 + 6 = 419 and 419 + 28 = 447.
int TextLineY(const FormLayout& l, int text) {
    return ItemTableBottom(l) + 2 * l.rowHeight + 6 + text * (l.rowHeight + 8);
}

// The recapitulation's lines: rate caption, base, VAT and gross fields (-1 none).
const int kRecapLines[5][4] = {
    {94, 80, 81, 82}, {95, 83, 84, 85}, {99, 100, 101, 102}, {96, 86, 87, 88}, {97, 91, -1, -1},
};

// Tries the header, the texts, the item cells and the recapitulation table in turn, then the
// places of the total row. A number matched by none of them gets the rounding note's box, so
// callers must pass a field the form has.
RECT FieldRect(const FormLayout& l, int field) {
    const int h = l.rowHeight - 2;
    if (field <= INVOICE_FIELD_CONSTANT_SYMBOL || field == INVOICE_FIELD_RECIPIENT)
        return HeaderFieldRect(l, field);
    if (field == INVOICE_FIELD_TEXT1 || field == INVOICE_FIELD_TEXT2) {
        const int y = TextLineY(l, field == INVOICE_FIELD_TEXT1 ? 0 : 1);
        return Box(l.tableLeft + 105, y, l.recapLeft - 10, y + h);
    }
    // Each row has seven fields, starting at 9, so ten rows end at 78. Field 40 gives 31 / 7 = row
    // 4 and 31 % 7 = column 3; its compact box starts at x = 35 + 25 + 350 + 60 = 470 and y = 173
    // + 80 = 253.
    if (field >= 9 && field <= 78) {
        const int row = (field - 9) / 7;
        const auto column = static_cast<FormItemColumn>((field - 9) % 7);
        const int x = ItemColumnX(l, column);
        const int y = ItemRowY(l, row);
        return Box(x, y, x + l.columnWidths[column] - 1, y + h);
    }
    const int top = RecapTop(l);
    const int captionRight = l.recapLeft + l.recapCaptionWidth;
    for (int line = 0; line < 5; ++line) {
        for (int part = 0; part < 4; ++part) {
            if (kRecapLines[line][part] != field)
                continue;
            const int y = top + line * l.rowHeight;
            if (part == 0)
                return Box(l.recapLeft, y, captionRight - 2, y + h);
            const int x = captionRight + (part - 1) * l.recapAmountWidth;
            return Box(x, y, x + l.recapAmountWidth - 2, y + h);
        }
    }
    // The total row lies two pixels below the five recapitulation lines, at 433 + 100 + 2 = 535 in
    // the compact layout. The value of right is the edge of the third amount column, so the
    // currency ends flush with the gross amounts.
    const int totalY = top + 5 * l.rowHeight + 2;
    const int right = captionRight + 3 * l.recapAmountWidth - 2;
    switch (field) {
    case 92: // "K ÚHRADĚ:"
        return Box(l.recapLeft, totalY, captionRight + l.recapAmountWidth - 2, totalY + l.rowHeight + 2);
    case 89: // the total
        return Box(captionRight + l.recapAmountWidth, totalY, right - 50, totalY + l.rowHeight + 2);
    case 93: // the currency
        return Box(right - 48, totalY, right, totalY + l.rowHeight + 2);
    default: // 98, the rounding note, ending a pixel above the inner form's frame
        return Box(l.recapLeft, totalY + l.rowHeight + 4, right,
                   std::min(totalY + 2 * l.rowHeight + 2, l.formBottom - 2));
    }
}

namespace {

// Leaves two pixels between field and button; offset makes room for a second button. The compact
// recipient field ends at 645, so button 72 covers 647 to 671 and button 73 starts at 645 + 2 + 26
// = 673.
RECT BesideField(const FormLayout& l, int field, int offset, int width) {
    const RECT f = HeaderFieldRect(l, field);
    return Box(f.right + 2 + offset, f.top, f.right + 2 + offset + width, f.bottom);
}

// The button column: the three buttons on top, then the four groups.
const UINT kColumnTop[] = {163, 164, 165};
// A zero ends a group for both GroupFrameRect and ButtonRect, so unused places must come last.
const UINT kGroupButtons[FORM_BUTTON_GROUPS][4] = {
    {47, 70, 62, 63},
    {34, 71, 69, 19002}, // the fourth place holds both item-source buttons, 19002 and 19003
    {37, 50, 162, 19001},
    {35, 36, 0, 0},
};

int ColumnButtonHeight(const FormLayout& l) {
    return l.wide ? 24 : 20;
}
int ColumnStep(const FormLayout& l) {
    return ColumnButtonHeight(l) + 4;
}
// The compact column starts a few pixels below the logo, which ends at 80 there.
int ColumnTop(const FormLayout& l) {
    return l.wide ? 95 : 84;
}

} // namespace

// The frames are stacked, so a frame's top depends on the button counts of the groups before it.
// The loop ends only at the requested group, which must therefore be a valid index. Compact group
// 0 runs from 84 + 3 * 24 + 10 = 166 to 166 + 8 + 4 * 24 = 270, and group 1 starts at 278.
RECT GroupFrameRect(const FormLayout& l, int group) {
    int y = ColumnTop(l) + 3 * ColumnStep(l) + 10;
    for (int g = 0;; ++g) {
        int count = 0;
        while (count < 4 && kGroupButtons[g][count])
            ++count;
        const RECT frame = Box(l.buttonLeft - 6, y, l.buttonRight + 6, y + 8 + count * ColumnStep(l));
        if (g == group)
            return frame;
        y = frame.bottom + 8;
    }
}

// On false, rect is left untouched, so a caller must test the result before using it.
bool ButtonRect(const FormLayout& l, UINT id, RECT& rect) {
    const int h = l.rowHeight - 2;
    if (id >= 52 && id <= 61) {
        const int x = ItemColumnX(l, COLUMN_CHECK) + l.columnWidths[COLUMN_CHECK] + 2;
        const int y = ItemRowY(l, static_cast<int>(id) - 52);
        rect = Box(x, y, x + 20, y + h);
        return true;
    }
    if (id >= 500 && id <= 509) {
        const int x = ItemColumnX(l, COLUMN_CHECK) + 2;
        const int y = ItemRowY(l, static_cast<int>(id) - 500);
        rect = Box(x, y, x + l.columnWidths[COLUMN_CHECK] - 2, y + h);
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        if (kColumnTop[i] == id) {
            const int y = ColumnTop(l) + i * ColumnStep(l);
            rect = Box(l.buttonLeft, y, l.buttonRight, y + ColumnButtonHeight(l));
            return true;
        }
    }
    // The item-source buttons "S" and "C" share one place.
    if (id == 19002 || id == 19003) {
        // This case must come before the group search, which would also find 19002 and give it the
        // full column width. The compact place is at y = 278 + 6 + 72 = 356 and is split at (695 +
        // 782) / 2 = 738, with two pixels free on each side.
        const int y = GroupFrameRect(l, 1).top + 6 + 3 * ColumnStep(l);
        const int middle = (l.buttonLeft + l.buttonRight) / 2;
        rect = id == 19002 ? Box(l.buttonLeft, y, middle - 2, y + ColumnButtonHeight(l))
                           : Box(middle + 2, y, l.buttonRight, y + ColumnButtonHeight(l));
        return true;
    }
    for (int g = 0; g < FORM_BUTTON_GROUPS; ++g) {
        for (int i = 0; i < 4 && kGroupButtons[g][i]; ++i) {
            if (kGroupButtons[g][i] == id) {
                const int y = GroupFrameRect(l, g).top + 6 + i * ColumnStep(l);
                rect = Box(l.buttonLeft, y, l.buttonRight, y + ColumnButtonHeight(l));
                return true;
            }
        }
    }
    // The buttons beside a header field: id, field, offset from its right edge, width.
    const struct {
        UINT id;
        int field, offset, width;
    } beside[] = {{31, INVOICE_FIELD_NUMBER, 0, 22},         {33, INVOICE_FIELD_ISSUE_DATE, 0, 22},
                  {32, INVOICE_FIELD_DUE_DATE, 0, 22},       {46, INVOICE_FIELD_CUSTOMER, 0, 22},
                  {65, INVOICE_FIELD_PAYMENT_METHOD, 0, 22}, {72, INVOICE_FIELD_RECIPIENT, 0, 24},
                  {73, INVOICE_FIELD_RECIPIENT, 26, 20}};
    for (const auto& b : beside) {
        if (b.id == id) {
            rect = BesideField(l, b.field, b.offset, b.width);
            return true;
        }
    }
    switch (id) {
    case 152:
    case 153: {
        const int y = TextLineY(l, id == 152 ? 0 : 1);
        rect = Box(l.tableLeft, y, l.tableLeft + 100, y + h);
        return true;
    }
    case 166: {
        // The compact form's "?" stands over the row buttons, clear of the item headings.
        const int x = ItemColumnX(l, COLUMN_CHECK) + l.columnWidths[COLUMN_CHECK] + 2;
        // The wide place is in fixed pixels and does not follow the metrics, so moving the wide
        // table means changing it by hand.
        rect = l.wide ? Box(737, 188, 758, 208) : Box(x, l.itemHeaderY - 7, x + 21, l.itemHeaderY + 13);
        return true;
    }
    case 67: {
        const int y = ItemTableBottom(l) + 4;
        rect = Box(l.tableLeft, y, l.tableLeft + 200, y + l.rowHeight);
        return true;
    }
    case 155: {
        // Taking top and bottom from the total keeps button 155 level with it.
        const RECT total = FieldRect(l, 89);
        rect = Box(l.recapLeft - 80, total.top, l.recapLeft - 8, total.bottom);
        return true;
    }
    default:
        return false;
    }
}

} // namespace mainform

using namespace mainform;

// Reads gFormLayout as it stands, so the metrics for the current screen must be set beforehand.
void CHlavniOkno::PlaceHeaderControls() {
    for (int field : {0, 1, 2, 3, 4, 5, 6, 7, INVOICE_FIELD_RECIPIENT}) {
        const RECT r = HeaderFieldRect(gFormLayout, field);
        fields[field].MoveWindow(&r);
    }
    struct Placed {
        CWnd* control;
        UINT id;
    } placed[] = {
        {&numberSeriesButton, 31},   {&todayButton, 33},         {&dueDateButton, 32},
        {&customerButton, 46},       {&paymentMethodButton, 65}, {&recipientButton, 72},
        {&clearRecipientButton, 73}, {&text1Button, 152},        {&text2Button, 153},
        {&advancesButton, 155},      {&vatHelpButton, 166},
    };
    for (const Placed& p : placed) {
        RECT r;
        if (ButtonRect(gFormLayout, p.id, r))
            p.control->MoveWindow(&r);
    }
}

void CHlavniOkno::OnPaint() {
    // Constructed before any return, because CPaintDC validates the update region; without that
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (firstPaint == 0)
        firstPaint = 1;
    const int screenWidth = gSharedGdi ? gSharedGdi->screenWidth : 0;
    SetFormLayoutMetrics(screenWidth);
    if (!gSharedGdi)
        return;
    QuorvelGDI& gdi = *gSharedGdi;
    const FormLayout& l = gFormLayout;

    // The hatched form rectangle with its grey outline, and the plain inner form inside it.
    CPen outline;
    outline.CreatePen(PS_SOLID, 3, RGB(128, 128, 128));
    // The original pen and brush are kept from these first selections, and later ones discard what
    // they replace. Both are put back at the end, so no pen or brush of the form stays selected in
    // the device context.
    CPen* oldPen = dc.SelectObject(&outline);
    CBrush* oldBrush = dc.SelectObject(&gdi.brushes[1]);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(150, 150, 150));
    // The hatched form reaches 50 pixels past the inner form and down to 660 where the client
    // area the frame leaves holds that; it keeps 5 pixels inside the client's right and bottom.
    RECT client;
    GetClientRect(&client);
    // Clamped to between 8 and 50 pixels past the inner form: with formRight at 790, a client 700
    // wide gives 798, 820 gives 815 and 1000 gives 840.
    const int outerRight = std::max(l.formRight + 8, std::min(l.formRight + 50, int(client.right) - 5));
    const int outerBottom = std::max(l.formBottom + 8, int(client.bottom) - 5);
    dc.Rectangle(13, 5, outerRight, outerBottom);
    dc.SelectObject(&gdi.pens[5]);
    dc.SelectObject(&gdi.brushes[0]);
    dc.Rectangle(20, 17, l.formRight, l.formBottom);

    CFont* oldFont = dc.SelectObject(&gdi.screenFonts[2]);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(gdi.colors[6]);
    if (screenWidth > FORM_WIDE_SCREEN) {
        dc.SelectObject(&gdi.brushes[21]);
        dc.Rectangle(35, 155, 770, 475);
        const int bandTop = RecapTop(l) - l.rowHeight - 2;
        const int bandRight = l.recapLeft + l.recapCaptionWidth + 3 * l.recapAmountWidth;
        dc.SelectObject(&gdi.brushes[17]);
        dc.Rectangle(l.recapLeft, bandTop, bandRight, RecapTop(l) - 2);
        CFont* captionFont = dc.SelectObject(&gdi.screenFonts[16]);
        // The three headings are one string, so their positions over the amount columns rest on
        // its spaces and the font selected above.
        dc.TextOut(l.recapLeft + l.recapCaptionWidth + 4, bandTop + 4,
                   "Celkem bez DPH        výše DPH              celkem s DPH");
        dc.SelectObject(captionFont);
    }

    const char* const left[] = {"Číslo faktury:", "Datum vystavení:", "Datum DPH:", "Datum splatnosti:"};
    const char* const right[] = {
        "Odběratel:", "Číslo objednávky:", "Způsob úhrady:", "Konstantní symbol:", "Příjemce:"};
    for (int line = 0; line < 5; ++line) {
        const int y = HeaderLineY(l, line) + 2;
        if (line < 4)
            dc.TextOut(l.captionLeftX, y, left[line]);
        dc.TextOut(l.captionRightX, y, right[line]);
    }

    const int headerY = l.itemHeaderY - 4;
    const int pricesIncludeVat = CurrentInvoice().pricesIncludeVat;
    // Any other value leaves the name column without a heading. The longer text gets 47 spaces
    // instead of 50, so it starts further left.
    if (pricesIncludeVat == 1 || pricesIncludeVat == 0) {
        CString header = "Položka";
        header += CString(' ', pricesIncludeVat == 1 ? 50 : 47);
        header += pricesIncludeVat == 1 ? "( jednotkové ceny s DPH)" : "( jednotkové ceny bez DPH)";
        dc.TextOut(ItemColumnX(l, COLUMN_NAME), headerY, header);
    }
    const struct {
        FormItemColumn column;
        const char* caption;
    } columns[] = {{COLUMN_PRICE, "JednCena"},
                   {COLUMN_QUANTITY, "Množství"},
                   {COLUMN_UNIT, "MJ"},
                   {COLUMN_TOTAL, "CelkCena"},
                   {COLUMN_VAT, "DPH"}};
    for (const auto& c : columns)
        dc.TextOut(ItemColumnX(l, c.column), headerY, c.caption);

    QuorvelBitmap logo;
    if (logo.LoadBmpFile(&gdi, dc.GetSafeHdc(), "lumo.bmp")) {
        // The compact form ends left of the logo position: its logo stands over the buttons.
        if (l.wide)
            logo.DrawAtLogoPosition(&dc);
        else
            logo.DrawAtDevicePoint(&dc, POINT{l.formRight - 3 - logo.width, 20});
    }

    dc.SelectObject(&gdi.pens[4]);
    // The hollow brush lets Rectangle draw just the border and keep what is already painted
    // inside.
    dc.SelectObject(CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
    for (int g = 0; g < FORM_BUTTON_GROUPS; ++g) {
        RECT frame = GroupFrameRect(l, g);
        dc.Rectangle(frame.left - 2, frame.top - 2, frame.right + 2, frame.bottom + 2);
    }
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

} // namespace QuorvelUniDLL
