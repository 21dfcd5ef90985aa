// The delivery notes: the presentation style and the framed and compact styles, each with prices
// and without them. Without prices the table shows names, quantities and units and ends with the
// sum of the quantities of the priced rows.
#include "invoiceprint/InvoiceLayouts.h"

#include "LayoutCommon.h"

#include "document/KmxHeadLine.h"

namespace QuorvelUniDLL {

namespace {

// Lays out a delivery note as one marker text, through one routine for the presentation style and
// another shared by the framed and compact styles. Each draws the head and the addresses, then
// hands WalkItemTable two callbacks: one draws an item, the other closes a page and opens the
// next. The callbacks keep the page number and the quantity sum in captured locals, so the sum
// line and the signatures have to follow the walk. The signatures check the room left and break
// the page themselves, and the foot of the last page is written at the end.
CString SumText(const char* format, double sum) {
    CString text;
    text.Format(format, Amount(sum).GetString());
    return text;
}

// --- Presentation style

void PresentationFoot(LayoutWriter& w, const PrintSources& src, int page, int numberY) {
    PageFoot(w, src, page, 975, numberY, 90, 2735, true);
}

// Serves the first page at h0 and later pages at 105. It leaves bold off and the alignment left,
// but the pen 6 wide, so the callers set their own pen before the next rule.
void PresentationHead(LayoutWriter& w, const PrintSources& src, int h0, bool noPrices) {
    w.M({KMX_BOLD, KMX_SIZE3});
    // The nine blanks move the name head to the right, past the narrow column of row numbers.
    w.Txt(90, h0, CString(' ', 9) + src.T(16));
    w.M({KMX_ALIGN_RIGHT});
    if (noPrices) {
        w.Txt(1750, h0, src.T(19));
    } else {
        w.Txt(1300, h0, src.T(src.Invoice().pricesIncludeVat ? 18 : 17));
        w.Txt(1560, h0, src.T(19));
        w.Txt(1840, h0, src.T(20));
        w.Txt(1950, h0, src.T(21));
    }
    w.M({KMX_BOLD_OFF, KMX_ALIGN_LEFT});
    w.Pen(0, 0, 0, 6);
    w.Line(90, h0 + 50, 1950, h0 + 50);
}

CString DeliveryNotePresentation(const InvoicePrintInput& in, InvoicePrintState& state, bool noPrices) {
    const PrintSources src(in);
    const InvoiceFormRecord& inv = src.Invoice();
    const CString number = NumberText(inv.number);
    state.invoiceNumberText = number;
    // The customer block and the order number are placed relative to r. The recipient block and
    // the table keep fixed places, so a change of r alters the gap between them.
    const int r = in.formRowHeight;
    const int numberY = noPrices ? 2745 : 2735;
    LayoutWriter w;
    w.M({KMX_DOC, KMX_PAGE, KMX_SIZE6, KMX_ARIAL, KMX_ALIGN_LEFT, KMX_BOLD_OFF});
    w.Txt(90, PRESENTATION_TITLE_TOP, src.T(38));
    w.M({KMX_ALIGN_RIGHT});
    w.Txt(1950, PRESENTATION_TITLE_TOP, number);
    w.M({KMX_ALIGN_LEFT});
    w.Pen(170, 169, 169, 5);
    w.Line(90, 158, 1950, 158);
    w.Pen(0, 0, 0, 1);
    w.Line(0, 1050, 70, 1050);
    w.Line(2000, 1050, 2100, 1050);
    w.M({KMX_SIZE4});
    w.Txt(90, 173, Labelled(src.T(39), ": ") + FormatDateInt(inv.vatDate));
    w.Pen(170, 169, 169, 5);
    w.Line(90, 226, 1950, 226);
    w.M({KMX_BOLD, KMX_SIZE5});
    w.Box(90, 246, 1040, 396, src.own[0]);
    w.M({KMX_BOLD_OFF});
    int x0 = 100;
    if (in.printLogo) {
        w.AddPicture(92, 396, in.logoPath);
        x0 = 520;
    }
    // The two rectangles come after the logo and before the address text, so they can cover the
    // picture but not the text. With a logo x0 is 520, and what stays clear of them runs from the
    // picture's corner at 92, 396 to x 500 and y 846. Moved below the address boxes, they would
    // lie over the text.
    w.Brush(255);
    w.Pen(-1, 255, 255, 0);
    w.Rect(x0 - 20, 396, 1950, 896);
    w.Brush(255);
    w.Rect(90, 846, 1950, 2396);
    w.Brush(-1);
    w.M({KMX_SIZE3});
    w.Box(x0, 396, x0 + 580, 676,
          OwnStreetTown(src) + "\n\n" + src.T(2) + " " + src.own[1] + "\n" + src.T(3) + " " + src.own[2]);
    w.Pen(0, 0, 0, 1);
    w.Brush(255);
    w.Round(1180, r + 360, 1950, r + 755, 100);
    w.M({KMX_SIZE2, KMX_ALIGN_LEFT});
    w.Txt(1215, r + 368, IdLine(src, src.T(11), src.customer, " ", " "));
    w.M({KMX_BOLD, KMX_SIZE4});
    w.Box(1230, r + 428, 1900, r + 528, src.customer[0]);
    w.M({KMX_SIZE3});
    w.Box(1230, r + 528, 1900, r + 718, AddressStreetTown(src.customer) + "\n\n" + src.customer[13]);
    w.M({KMX_BOLD_OFF, KMX_SIZE4});
    w.Box(1180, r + 798, 1950, r + 888, src.T(6) + " " + inv.orderNumber.text);
    int tableTop = 990;
    // A position of -1 means there is no separate recipient. With one, the table starts at 1408
    // instead of 990, below the recipient's frame, which ends at 1365.
    if (src.recipient.position > -1) {
        w.Pen(0, 0, 0, 3);
        w.Line(90, 920, 1950, 920);
        w.Round(1180, 970, 1950, 1365, 100);
        w.M({KMX_SIZE2, KMX_ALIGN_LEFT});
        w.Txt(1215, 978, IdLine(src, src.T(10), src.recipient, " ", " "));
        w.M({KMX_BOLD, KMX_SIZE4});
        w.Box(1230, 1038, 1900, 1138, src.recipient[0]);
        w.M({KMX_SIZE3});
        w.Box(1230, 1138, 1900, 1328, AddressStreetTown(src.recipient) + "\n\n" + src.recipient[13]);
        tableTop = 1408;
    }
    w.Line(90, tableTop, 1950, tableTop);
    const int h0 = tableTop + 9;
    PresentationHead(w, src, h0, noPrices);

    // Where the vertical rules of the current page begin. They can be drawn only once the last row
    // position of the page is known, so nextPage and the code after the walk draw them back up to
    // here.
    int top = h0 + 53;
    int page = 1;
    // Counts priced rows only and runs on across pages; text rows take no number.
    int rowNumber = 1;
    double quantitySum = 0;
    ItemTableWalk walk;
    walk.gap = 11;
    // The walk sets the height h that drawRow receives, so this value has to go with the width of
    // the name box. Without prices that box runs from 170 to 1340.
    walk.charsPerLine = noPrices ? 80 : 60;
    // The page foot, the table's rules down to the row position and the continuation head.
    walk.nextPage = [&](int y) {
        // The foot comes first, while page still holds the number of the page being closed;
        // NextPage takes page by reference.
        PresentationFoot(w, src, page, numberY);
        w.Pen(0, 0, 0, 1);
        w.Line(90, top - 1, 90, y);
        w.Line(160, top - 1, 160, y);
        w.Pen(0, 0, 0, 3);
        w.Line(90, y, 1950, y);
        NextPage(w, page);
        w.Line(90, 105, 1950, 105);
        PresentationHead(w, src, 105, noPrices);
        // The continuation head puts its rule at 155, so from here the vertical rules start just
        // under it.
        top = 160;
    };
    walk.drawRow = [&](const InvoiceItemRecord& item, int y, int h) {
        if (IsPricedRow(item)) {
            w.M({KMX_BOLD, KMX_ALIGN_RIGHT});
            w.Box(95, y, 150, y + h, NumberText(rowNumber++));
            w.M({KMX_BOLD_OFF});
            if (noPrices) {
                w.M({KMX_ALIGN_LEFT});
                w.Box(170, y, 1340, y + h, item.name.text);
                w.M({KMX_ALIGN_RIGHT});
                w.Txt(1750, y, Amount(item.quantity));
                // The unit up to the table's right rule: a long one is set smaller in a box, then
                // cut with "…", within the page.
                w.M({KMX_ALIGN_LEFT});
                AddTextInRoom(w, KmxFont{KMX_SIZE3, false, true}, 1760, 1760, 1950, y, y + h, item.unit.text);
                // Summed only when the note has no prices, and only from priced rows, so text rows
                // cannot change the printed sum.
                quantitySum += item.quantity;
            } else {
                PricedColumns(w, src, item, y, h, 170, 1040, 1965);
            }
        } else {
            TextRowBox(w, item.name.text, y, h);
        }
        // A short tick to the right of the number column, under text rows as well as priced ones.
        w.Pen(0, 0, 0, 1);
        w.Line(160, y + h, 220, y + h);
    };
    int y = WalkItemTable(inv, h0 + 56, walk);
    const int ye = y + 11;
    w.Pen(0, 0, 0, 1);
    w.Line(90, top, 90, ye);
    w.Line(160, top, 160, ye);
    w.Pen(0, 0, 0, 3);
    w.Line(90, ye, 1950, ye);
    if (noPrices) {
        w.M({KMX_ALIGN_RIGHT});
        w.Txt(1765, ye + 15, SumText("[Suma: %s]", quantitySum));
        w.M({KMX_ALIGN_LEFT});
    }

    // Signature blocks.
    int s = ye + (noPrices ? 135 : 95);
    // The first pair of signature boxes is 120 high without prices and 80 with them. Without
    // prices the pair also starts 40 lower, which leaves room for the sum line at ye + 15.
    int firstBottom = s + (noPrices ? 120 : 80);
    // Unlike nextPage, this draws no table rules and no head, because the table has already been
    // closed when the signatures are placed.
    const auto breakPage = [&] {
        PresentationFoot(w, src, page, numberY);
        NextPage(w, page);
    };
    if (s + 80 > CONTENT_BOTTOM) {
        breakPage();
        s = 180;
        firstBottom = 260;
    }
    w.Pen(0, 0, 0, 4);
    w.Round(90, s, 590, firstBottom, 50);
    w.Round(1450, s, 1950, firstBottom, 50);
    w.M({KMX_SIZE2, KMX_ITALIC});
    w.Txt(100, s + 20, src.T(40));
    w.Txt(1460, s + 20, src.T(41));
    w.M({KMX_ITALIC_OFF});
    int t = firstBottom + 40;
    int e = t + 240;
    // The second pair is tested on its own, so it can move to a new page while the first stays
    // behind. If the first pair has just moved, t is 300 and e is 540. If this pair moves, its
    // boxes shrink from 240 to 160 high, from 180 to 340.
    if (e > CONTENT_BOTTOM) {
        breakPage();
        t = 180;
        e = 340;
    }
    w.Pen(0, 0, 0, 1);
    w.Round(90, t, 590, e, 50);
    w.Round(1450, t, 1950, e, 50);
    w.M({KMX_SIZE2, KMX_ITALIC});
    w.Txt(250, e - 30, src.T(28));
    w.Txt(1640, e - 30, src.T(28));
    w.M({KMX_ITALIC_OFF});
    // Pages closed earlier got their foot from nextPage or breakPage; this one is for the page
    // still open, so each page has one foot.
    PresentationFoot(w, src, page, numberY);
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return w.Text;
}

// --- Framed and compact styles

struct BoxStyle {
    // The two flags are independent and together give four notes. The layout functions at the end
    // fill them by position, so the order of the fields matters.
    bool framed;
    bool noPrices;
};

void BoxedFoot(LayoutWriter& w, const PrintSources& src, const BoxStyle& st, int page) {
    const int creditY = st.framed && st.noPrices ? 2725 : 2715;
    PageFoot(w, src, page, 975, 2715, 100, creditY, st.framed);
}

// Closes the page with its foot and starts a bare one. The item table adds the opening and the
// head itself; the signature breaks use the page as it is.
void BoxedNewPage(LayoutWriter& w, const PrintSources& src, const BoxStyle& st, int& page) {
    BoxedFoot(w, src, st, page);
    NextPage(w, page);
}

// Leaves the alignment right, so both callers switch back to left before they go on.
void BoxedHead(LayoutWriter& w, const PrintSources& src, const BoxStyle& st, int y) {
    w.M({KMX_ITALIC});
    if (st.noPrices && st.framed)
        w.M({KMX_BOLD});
    w.Txt(100, y, src.T(16));
    w.M({KMX_ALIGN_RIGHT});
    if (st.noPrices) {
        w.Txt(1800, y, src.T(19));
    } else {
        w.Txt(1300, y, src.T(src.Invoice().pricesIncludeVat ? 18 : 17));
        w.Txt(1560, y, src.T(19));
        w.Txt(1840, y, src.T(20));
        w.Txt(st.framed ? 1950 : 1965, y, src.T(21));
    }
    if (st.noPrices && st.framed)
        w.M({KMX_BOLD_OFF});
    w.M({KMX_ITALIC_OFF});
}

// The framed style draws its whole frame down to CONTENT_BOTTOM when the page opens, so the table
// needs no closing side rules. The compact style gets a single line at the top.
void BoxedOpening(LayoutWriter& w, const BoxStyle& st, int top) {
    w.Pen(0, 0, 0, 1);
    if (st.framed)
        w.Rect(85, top, 1965, CONTENT_BOTTOM);
    else
        w.Line(85, top, 1965, top);
}

CString DeliveryNoteBoxed(const InvoicePrintInput& in, InvoicePrintState& state, const BoxStyle& st) {
    const PrintSources src(in);
    const InvoiceFormRecord& inv = src.Invoice();
    const CString number = NumberText(inv.number);
    state.invoiceNumberText = number;
    LayoutWriter w;
    w.M({KMX_DOC, KMX_PAGE, KMX_SIZE4, KMX_ARIAL, KMX_ALIGN_LEFT, st.framed ? KMX_BOLD : KMX_BOLD_OFF});
    w.Txt(100, 85, src.T(38));
    w.M({KMX_ALIGN_RIGHT});
    w.Txt(1950, 85, src.T(0) + " " + number);
    w.M({KMX_BOLD_OFF, KMX_ALIGN_LEFT});
    BoxedOpening(w, st, 135);
    w.M({KMX_SIZE3});
    w.Txt(100, 140, src.T(39) + " " + FormatDateInt(inv.vatDate));
    w.M({KMX_ALIGN_RIGHT});
    w.Txt(1950, 140, src.T(6) + " " + inv.orderNumber.text);
    w.M({KMX_ALIGN_LEFT});
    w.Line(85, 180, 1965, 180);
    // The supplier's identification line is written before x0 can move to 520, so it keeps the
    // left margin even with a logo. After that x0 is the left edge of the name and address.
    int x0 = st.framed ? 107 : 110;
    w.Txt(x0, 180, IdLine(src, src.T(44) + " -", src.own, " ", " "));
    if (in.printLogo) {
        w.AddPicture(102, 260, in.logoPath);
        x0 = 520;
    }
    w.Brush(255);
    w.Pen(-1, 255, 255, 0);
    w.Rect(x0 - 20, 220, 1950, 720);
    w.Brush(255);
    // Both variants stay within 85 and 1965, the sides drawn by BoxedOpening, so the covering
    // rectangle does not wipe them out. It is written before the address text for the same reason
    // as in the presentation style.
    if (st.framed)
        w.Rect(90, 430, 1950, 2430);
    else
        w.Rect(86, 430, 1964, 2430);
    w.Brush(-1);
    // A name too long for its line takes a second one above the address (two lines of the
    // address still fit); one longer still is set smaller on one line, cut only where even that
    // is too wide.
    const KmxFont nameFont{KMX_SIZE4, false, true};
    const bool twoLines = KmxLineCount(src.own[0], nameFont, 950) == 2;
    // The address box ends at 440 in both cases, so a name of two lines takes its room from the
    // address. A count of one, or of three and more, goes through KmxFitLine and stays on one
    // line.
    const int addressTop = twoLines ? 220 + 2 * KmxLineHeight(nameFont) : 260;
    const KmxFittedLine name =
        twoLines ? KmxFittedLine{KMX_SIZE4, src.own[0]} : KmxFitLine(src.own[0], nameFont, 950);
    w.M({name.size});
    w.Box(x0, 220, x0 + 950, addressTop, name.text);
    w.M({KMX_SIZE3});
    w.Box(x0, addressTop, x0 + 950, 440, OwnStreetTown(src));
    w.Pen(0, 0, 0, 1);
    w.Line(85, 440, 1965, 440);
    // The recipient fills the left half and the customer the right, split by the rule at 1080.
    // Without a recipient the left half stays blank and the table does not move, unlike in the
    // presentation style.
    if (src.recipient.position > -1) {
        w.M({KMX_SIZE3, KMX_ALIGN_LEFT});
        w.Txt(100, 445, IdLine(src, src.T(10), src.recipient, " ", " "));
        w.M({KMX_SIZE4});
        w.Box(100, 485, 900, 585, src.recipient[0]);
        w.M({KMX_SIZE3});
        w.Box(100, 585, 900, 775, AddressStreetTown(src.recipient) + "\n" + src.recipient[13]);
    }
    w.M({KMX_ALIGN_LEFT});
    w.Txt(1215, 445, IdLine(src, src.T(11), src.customer, " ", " "));
    w.M({st.framed ? KMX_BOLD : KMX_BOLD_OFF, KMX_SIZE4});
    w.Box(1230, 505, 1900, 605, src.customer[0]);
    w.M({KMX_BOLD_OFF, KMX_SIZE3});
    w.Box(1230, 605, 1900, 795, AddressStreetTown(src.customer) + "\n" + src.customer[13]);
    w.M({KMX_ALIGN_LEFT, KMX_SIZE3});
    w.Line(85, 795, 1965, 795);
    w.Line(1080, 440, 1080, 795);
    w.Pen(0, 0, 0, 1);
    w.Line(0, 1050, 70, 1050);
    w.Line(2000, 1050, 2100, 1050);
    BoxedHead(w, src, st, 800);
    w.M({KMX_ALIGN_LEFT, KMX_SIZE3});
    w.Line(85, 840, 1965, 840);

    // The height of one text line in a row: 50 for the framed note without prices, 45 for the
    // framed one with prices, 40 for both compact notes.
    const int lineHeight = st.noPrices ? (st.framed ? 50 : 40) : (st.framed ? 45 : 40);
    int page = 1;
    double quantitySum = 0;
    ItemTableWalk walk;
    walk.tableEnd = BOXED_TABLE_END;
    walk.lineHeight = lineHeight;
    walk.charsPerLine = st.noPrices ? 80 : 60;
    // The page foot and the continuation page with its opening and head.
    walk.nextPage = [&](int) {
        BoxedNewPage(w, src, st, page);
        BoxedOpening(w, st, 105);
        BoxedHead(w, src, st, 105);
        w.M({KMX_ALIGN_LEFT});
        w.Pen(0, 0, 0, 1);
        w.Line(85, 150, 1965, 150);
    };
    walk.drawRow = [&](const InvoiceItemRecord& item, int y, int h) {
        if (IsPricedRow(item)) {
            if (st.noPrices) {
                w.M({KMX_ALIGN_LEFT});
                w.Box(100, y, 1500, y + h, item.name.text);
                w.M({KMX_ALIGN_RIGHT});
                w.Box(1510, y, 1760, y + h, Amount(item.quantity));
                // The unit's box reaches the text rows' right edge: a long unit stands whole, set
                // smaller where it must, and is cut with "…" only when even that is too wide.
                w.M({KMX_ALIGN_LEFT});
                w.Box(1770, y, 1950, y + h, item.unit.text);
                quantitySum += item.quantity;
            } else {
                PricedColumns(w, src, item, y, h, 100, 1050, st.framed ? 1955 : 1965);
            }
            return;
        }
        // Text rows are plain only in the compact note with prices; the other three set them bold.
        const bool bold = st.framed || st.noPrices;
        if (bold)
            w.M({KMX_BOLD});
        w.Box(100, y, 1950, y + h, item.name.text);
        if (bold)
            w.M({KMX_BOLD_OFF});
    };
    const int y = WalkItemTable(inv, 860, walk);
    // The signatures start 80 below the table, or 180 below it when the sum line at y + 80 has to
    // fit in between.
    int s = y + 80;
    if (st.noPrices) {
        w.Line(85, y + 60, 1965, y + 60);
        w.M({KMX_ITALIC, KMX_ALIGN_RIGHT});
        w.Txt(1780, y + 80, SumText("[ SUMA = %s ]", quantitySum));
        w.M({KMX_ITALIC_OFF, KMX_ALIGN_LEFT});
        s = y + 180;
    }
    if (s + 80 > CONTENT_BOTTOM) {
        BoxedNewPage(w, src, st, page);
        s = 180;
    }
    // The compact note with prices has longer signature lines; without prices it keeps the framed.
    const bool longLines = !st.framed && !st.noPrices;
    const CString line('_', longLines ? 34 : 29);
    w.M({KMX_SIZE2, KMX_ITALIC});
    w.Txt(longLines ? 110 : 115, s + 20, src.T(40) + " " + line);
    w.Txt(1260, s + 20, src.T(41) + " " + line);
    w.M({KMX_ITALIC_OFF});
    int e = s + 360;
    // The second signature line hangs from e, its text at e - 80 and the caption at e - 40. After
    // a break at s = 180 these are 460 and 500. If only this part moves, e = 340 puts them at 260
    // and 300.
    if (e > CONTENT_BOTTOM) {
        BoxedNewPage(w, src, st, page);
        e = 340;
    }
    w.M({KMX_SIZE2});
    w.Txt(longLines ? 230 : 240, e - 80, line);
    w.Txt(1380, e - 80, line);
    w.M({KMX_ITALIC});
    w.Txt(360, e - 40, src.T(28));
    w.Txt(1500, e - 40, src.T(28));
    w.M({KMX_ITALIC_OFF});
    BoxedFoot(w, src, st, page);
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return w.Text;
}

} // namespace

CString LayoutDeliveryNotePresentation(const InvoicePrintInput& in, InvoicePrintState& state) {
    return DeliveryNotePresentation(in, state, false);
}

CString LayoutDeliveryNotePresentationNoPrices(const InvoicePrintInput& in, InvoicePrintState& state) {
    return DeliveryNotePresentation(in, state, true);
}

CString LayoutDeliveryNoteFramed(const InvoicePrintInput& in, InvoicePrintState& state) {
    return DeliveryNoteBoxed(in, state, {true, false});
}

CString LayoutDeliveryNoteCompact(const InvoicePrintInput& in, InvoicePrintState& state) {
    return DeliveryNoteBoxed(in, state, {false, false});
}

CString LayoutDeliveryNoteFramedNoPrices(const InvoicePrintInput& in, InvoicePrintState& state) {
    return DeliveryNoteBoxed(in, state, {true, true});
}

CString LayoutDeliveryNoteCompactNoPrices(const InvoicePrintInput& in, InvoicePrintState& state) {
    return DeliveryNoteBoxed(in, state, {false, true});
}

} // namespace QuorvelUniDLL
