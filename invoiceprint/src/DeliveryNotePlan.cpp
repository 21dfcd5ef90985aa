#include "invoiceprint/DeliveryNotePlan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "LayoutCommon.h"
#include "document/KmxHeadLine.h"
#include "document/KmxPdfWriter.h"
#include "document/KmxTextModel.h"
#include "store/VatRate.h"

namespace QuorvelUniDLL {

namespace {

// The page: the outer frame, the header's rules, the item rows and the page number. Every y is a
// whole millimetre, as the PDF places it.
constexpr int FRAME_LEFT = 40, FRAME_TOP = 110, FRAME_RIGHT = 1920, FRAME_BOTTOM = 2760;
constexpr int DIVIDER_X = 960;
constexpr int HEADER_RULE = 200;       // under the date line
constexpr int ADDRESS_BOTTOM = 530;    // at least; lower when the addresses need it
constexpr int COLUMN_HEAD_HEIGHT = 70; // the band of the column heads under the addresses
constexpr int FIRST_ROW_GAP = 60;      // from the band's rule to the first row
constexpr int LATER_FIRST_ROW = 160;
constexpr int ROWS_BOTTOM = 2660;
constexpr int ROW_HEIGHT = 50;
constexpr int CLOSING_LAST_START = 2310; // the signature lines need 500 below their start
constexpr int TEXT_RIGHT = 1900;

const KmxFont kLabelFont{KMX_SIZE3, false, true};

int WholeMillimetres(int units) {
    return (units + 9) / 10 * 10;
}

// The height in whole millimetres of a box from x1 to x2 that shows the text in Arial at the size
// on every line the text model wraps it to, at its own size, with a millimetre under a text of
// several lines; at least `least`.
int BoxHeight(const CString& text, KmxMarkerSlot slot, int x1, int x2, int least) {
    const KmxTextFace face{true, false, false};
    const float size = KmxPointSize(slot);
    RectArgs tall;
    tall.values[0] = x1;
    tall.values[2] = x2;
    tall.values[3] = -100000;
    tall.values[4] = 1;
    const size_t lines = std::max<size_t>(1, KmxPlaceText(text, face, size, 0, tall).lines.size());
    const double points =
        (KmxAscent(face) + KmxDescent(face)) / 1000.0 * size + (lines - 1) * KMX_LINE_PITCH * size;
    // The PDF's 2.91 points a millimetre down.
    const int height = static_cast<int>(std::ceil(points / 2.91)) * 10 + (lines > 1 ? 10 : 0);
    return std::max(least, height);
}

struct Piece {
    CString text;
    bool italic = false;
    int x = 0; // its place; later when the piece before it runs that far
};

// One line of labels and values from left to right up to `right`: each piece at its place or a
// blank after the end of the piece before it, in a box as wide as its text (the last one up to
// `right`), so no two meet; a piece pushed to the edge is set smaller or cut in its box.
void FlowLine(LayoutWriter& w, int y, int h, int right, const std::vector<Piece>& pieces) {
    std::vector<const Piece*> shown;
    for (const Piece& p : pieces)
        if (!p.text.IsEmpty())
            shown.push_back(&p);
    int end = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const Piece& p = *shown[i];
        const int x = std::min(std::max(p.x, end > 0 ? end + 25 : 0), right - 40);
        const bool last = i + 1 == shown.size();
        const int x2 = last ? right : std::min(right, x + KmxTextWidth(p.text, kLabelFont) + 20);
        w.M({p.italic ? KMX_ITALIC : KMX_ITALIC_OFF});
        w.Box(x, y, x2, y + h, p.text);
        end = x2;
    }
    w.M({KMX_ITALIC_OFF});
}

// A party of the note: its label and identification line (at the places x), then name, street
// and town, each in a box from valueLeft to right as tall as its lines. Returns the y under the
// last box.
struct Party {
    CString label, idLabel, id, vatLabel, vat, name, street, town;
    int x[5];
};
// A party from its print text, its record (name, IČ and DIČ in columns 0 to 2, the street in
// `street`) and its town line.
Party PartyOf(const PrintSources& s, int label, const PrintRecord& r, int street, const CString& town,
              std::initializer_list<int> x) {
    Party p{s.T(label), s.T(2), r[1], s.T(3), r[2], r[0], r[street], town, {}};
    std::copy(x.begin(), x.end(), p.x);
    return p;
}

int PartyBlock(LayoutWriter& w, const Party& p, int valueLeft, int right) {
    int y = HEADER_RULE + 50;
    FlowLine(w, y, 50, right,
             {{p.label, true, p.x[0]},
              {p.idLabel, true, p.x[1]},
              {p.id, false, p.x[2]},
              {p.vatLabel, true, p.x[3]},
              {p.vat, false, p.x[4]}});
    y += 60;
    w.M({KMX_SIZE4});
    for (const CString* text : {&p.name, &p.street, &p.town}) {
        const int h = BoxHeight(*text, KMX_SIZE4, valueLeft, right, ROW_HEIGHT);
        w.Box(valueLeft, y, right, y + h, *text);
        y += h;
    }
    w.M({KMX_SIZE3});
    return y;
}

// The frame of every page; later pages carry their number.
void OpenPage(LayoutWriter& w, int page) {
    w.M({KMX_PAGE, KMX_ARIAL, KMX_SIZE3, KMX_ALIGN_LEFT, KMX_ITALIC_OFF});
    w.Pen(0, 0, 0, 1);
    w.Brush(-1);
    w.Rect(FRAME_LEFT, FRAME_TOP, FRAME_RIGHT, FRAME_BOTTOM);
    if (page > 1) {
        CString number;
        number.Format("Strana %d", page);
        w.Box(1000, 2700, TEXT_RIGHT, 2750, number);
    }
}

CString Money(double value) {
    CString text;
    text.Format("%.2f", value);
    return text;
}

CString VatText(const InvoicePrintInput& in, char letter, DateInt date) {
    const double rate = GetVatRate(letter ? CString(letter) : CString(), date, in.tables->gStoreSazbyDph);
    if (rate == -1)
        return "-";
    CString text;
    text.Format("%0.f %c", rate, '%');
    return text;
}

// The columns of a row: the name, then unit price, quantity, unit, total and VAT rate.
constexpr int NAME_LEFT = 90, NAME_RIGHT = 900;
struct Column {
    int left, right;
    bool right_aligned;
};
const Column kPrice{910, 1120, true}, kQuantity{1130, 1320, true}, kUnit{1330, 1560, false},
    kTotal{1570, 1775, true}, kVat{1785, 1885, true};

} // namespace

DateInt DirectDeliveryNoteDate(const InvoiceFormRecord& invoice) {
    return invoice.vatDate == NO_DATE ? invoice.issueDate : invoice.vatDate;
}

CString LayoutDirectDeliveryNote(const InvoicePrintInput& in) {
    const InvoiceFormRecord& invoice = *in.invoice;
    if (std::none_of(std::begin(invoice.items), std::end(invoice.items), IsSelected))
        return CString();
    const PrintSources s(in);
    const DateInt date = DirectDeliveryNoteDate(invoice);
    LayoutWriter w;
    int page = 1;
    w.M({KMX_DOC});
    OpenPage(w, page);

    // Title and number above the frame, the date line under its top.
    w.M({KMX_SIZE4});
    w.Box(90, 50, 1440, 100, s.T(38));
    w.Box(1460, 50, TEXT_RIGHT, 100, s.T(0) + " " + NumberText(invoice.number));
    w.M({KMX_SIZE3});
    FlowLine(w, 130, 50, 1040, {{s.T(39), true, 90}, {FormatDateInt(date), false, 205}});
    FlowLine(w, 130, 50, TEXT_RIGHT, {{s.T(6), true, 1050}, {invoice.orderNumber.text, false, 1350}});

    // Supplier and customer side by side, each in its half.
    const Party supplier = PartyOf(s, 1, s.own, 3, s.own[5] + "   " + s.own[4], {90, 310, 400, 570, 710});
    const Party customer =
        PartyOf(s, 11, s.customer, 4, s.customer[5] + "  " + s.customer[6], {1020, 1200, 1300, 1510, 1630});
    const int bottom = std::max({ADDRESS_BOTTOM, PartyBlock(w, supplier, 260, DIVIDER_X - 30) + 20,
                                 PartyBlock(w, customer, 1200, TEXT_RIGHT) + 20});
    const int bandBottom = WholeMillimetres(bottom) + COLUMN_HEAD_HEIGHT;
    w.Line(FRAME_LEFT, HEADER_RULE, FRAME_RIGHT, HEADER_RULE);
    w.Line(FRAME_LEFT, bandBottom - COLUMN_HEAD_HEIGHT, FRAME_RIGHT, bandBottom - COLUMN_HEAD_HEIGHT);
    w.Line(FRAME_LEFT, bandBottom, FRAME_RIGHT, bandBottom);
    w.Line(DIVIDER_X, FRAME_TOP, DIVIDER_X, bandBottom - COLUMN_HEAD_HEIGHT);

    // The column heads.
    const int headY = bandBottom - COLUMN_HEAD_HEIGHT + 10;
    FlowLine(w, headY, 50, TEXT_RIGHT,
             {{s.T(16), true, NAME_LEFT},
              {invoice.pricesIncludeVat == 1 ? s.T(18) : s.T(17), true, 800},
              {s.T(19), true, 1250},
              {s.T(20), true, 1600},
              {s.T(21), true, 1790}});

    // The rows.
    int y = bandBottom + FIRST_ROW_GAP;
    for (const InvoiceItemRecord& item : invoice.items) {
        if (!IsSelected(item))
            continue;
        const bool priced = item.total != 0;
        const int nameRight = priced ? NAME_RIGHT : kVat.right;
        const int h = BoxHeight(item.name.text, KMX_SIZE3, NAME_LEFT, nameRight, ROW_HEIGHT);
        if (y + h > ROWS_BOTTOM && y > LATER_FIRST_ROW) {
            w.M({KMX_ENDPAGE});
            OpenPage(w, ++page);
            y = LATER_FIRST_ROW;
        }
        w.Box(NAME_LEFT, y, nameRight, y + h, item.name.text);
        if (priced) {
            const std::pair<Column, CString> cells[] = {{kPrice, Money(item.unitPrice)},
                                                        {kQuantity, Money(item.quantity)},
                                                        {kUnit, item.unit.text},
                                                        {kTotal, Money(item.total)},
                                                        {kVat, VatText(in, item.vatCode, date)}};
            for (const auto& cell : cells) {
                w.M({cell.first.right_aligned ? KMX_ALIGN_RIGHT : KMX_ALIGN_LEFT});
                w.Box(cell.first.left, y, cell.first.right, y + ROW_HEIGHT, cell.second);
            }
            w.M({KMX_ALIGN_LEFT});
        }
        y += h;
    }

    // The signature lines.
    if (y > CLOSING_LAST_START) {
        w.M({KMX_ENDPAGE});
        OpenPage(w, ++page);
        y = 60;
    }
    const CString lower = s.T(42) + "  ___________________";
    w.Box(90, y + 250, DIVIDER_X - 20, y + 300, s.T(40) + "  ________________");
    w.Box(1000, y + 250, TEXT_RIGHT, y + 300, s.T(41) + "  ________________");
    w.Box(90, y + 450, DIVIDER_X - 20, y + 500, lower);
    w.Box(1000, y + 450, TEXT_RIGHT, y + 500, lower);
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return w.Text;
}

} // namespace QuorvelUniDLL
