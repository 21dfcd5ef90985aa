// The invoice in the framed and the compact style: a two-column header with the own company on
// the left and the numbers and bank on the right, recipient and customer side by side, the item
// table without row numbers and a plainer recapitulation. The compact style is the framed one with
// the differences its Style holds.
#include "invoiceprint/InvoiceLayouts.h"

#include <algorithm>
#include <cstdlib>

#include "document/KmxHeadLine.h"

#include "LayoutCommon.h"

namespace QuorvelUniDLL {

namespace {

// Both style tables below fill this in member order, so a new member needs a value at the same
// place in each. Labels and values have separate heights: the framed account number, set in size
// 4, stands at 300 beside its size 3 label at 310. A 0 at index 6 drops the BIC line, and the two
// arrays must agree on it.
struct Style {
    // Decides more than the frame: it also picks the source of the bank data, the bold texts, the
    // rules around a non-payer's total and how signature and closing text break over pages.
    bool framed;
    int rightLabelY[7]; // texts 4-9, then "BIC (SWIFT):" (0: none)
    int rightValueY[7]; // number, text 5, text 3, bank, account, IBAN, BIC (0: none)
    // Header subtracts 458 from this to shift the recipient and customer blocks. The upper text at
    // 820 and the table head at 1091 have fixed heights and do not follow a change here.
    int blockTop;       // the rule under the header (458 / 460)
    int maskRect[4];    // the white mask below the header
    int lineHeight;     // of a row line
    int vatBoxRight;
    int head20X; // text 20 of the first page's head
    const char* ownIdGap;
    const char* recipientIdGap;
};

const Style kFramed = {true,
                       {150, 190, 230, 270, 310, 365, 0},
                       {150, 190, 230, 270, 300, 365, 0},
                       458,
                       {90, 458, 1955, 2458},
                       42,
                       1955,
                       1830,
                       "     ",
                       "     "};
const Style kCompact = {false,
                        {160, 200, 240, 280, 320, 360, 400},
                        {160, 200, 240, 280, 320, 360, 400},
                        460,
                        {86, 460, 1964, 2460},
                        40,
                        1965,
                        1840,
                        " ",
                        " "};

void Foot(LayoutWriter& w, const PrintSources& src, const Style& st, int page) {
    PageFoot(w, src, page, 975, 2715, 100, 2715, st.framed);
}

// Used at 135 on the first page and at 105 on continuation pages of the item table. Pages begun
// for the totals, the signature or the closing text get neither frame nor rule.
void PageOpening(LayoutWriter& w, const Style& st, int top) {
    w.Pen(0, 0, 0, 1);
    if (st.framed)
        w.Rect(85, top, 1965, CONTENT_BOTTOM);
    else
        w.Line(85, top, 1965, top);
}

// The foot has to be written first, so that it lands on the page being closed and carries that
// page's number.
void NewPage(LayoutWriter& w, const PrintSources& src, const Style& st, int& page) {
    Foot(w, src, st, page);
    NextPage(w, page);
}

// Must be the first output of the document, since it writes KMX_DOC and KMX_PAGE. Later shapes
// paint over earlier ones, so the order of masks, rules and texts matters. Returns the bottom of
// the TEXT 1 box, which is where the first item row starts.
int Header(LayoutWriter& w, const PrintSources& src, const Style& st) {
    const InvoiceFormRecord& inv = src.Invoice();
    const int top = st.blockTop;
    w.M({KMX_DOC, KMX_PAGE, KMX_SIZE4, KMX_ARIAL, KMX_ALIGN_LEFT, st.framed ? KMX_BOLD : KMX_BOLD_OFF});
    w.Txt(100, 85, src.in.invoiceTitle);
    w.M({KMX_BOLD_OFF, KMX_ALIGN_RIGHT});
    w.Txt(1950, 85, src.T(0) + " " + SeriesNumber(inv));
    w.M({KMX_ALIGN_LEFT});
    PageOpening(w, st, 135);
    w.M({KMX_SIZE3});
    w.Txt(100, 140,
          src.T(44) + " - " + src.T(2) + " " + src.own[1] + st.ownIdGap + src.T(3) + " " + src.own[2]);
    w.M({KMX_SIZE4});
    w.Box(100, 180, 1050, 290, src.own[0]);
    int x0 = 110;
    // With a logo the address moves right to 520; without one it starts at 110.
    if (src.in.printLogo) {
        w.AddPicture(102, 290, src.in.logoPath);
        x0 = 520;
    }
    // Covers whatever part of the logo reaches right of x0 - 20, which is 500, and clears the
    // ground for the address. It has to come after the picture and before the address text.
    w.Brush(255);
    w.Pen(-1, 255, 255, 0);
    w.Rect(x0 - 20, 290, 1950, 790);
    w.Brush(-1);
    w.M({KMX_SIZE3});
    w.Box(x0, 290, x0 + 580, 570, OwnStreetTown(src));
    w.M({KMX_ITALIC});
    for (int i = 0; i < 6; ++i)
        w.Txt(1150, st.rightLabelY[i], src.T(4 + i));
    if (st.rightLabelY[6])
        w.Txt(1150, st.rightLabelY[6], "BIC (SWIFT):");
    w.M({KMX_ITALIC_OFF});
    // The bank: the own company record's in the framed style, the chosen account's in the compact.
    const CString bank = st.framed ? src.own[7] : src.bank[1];
    const CString account = st.framed ? src.own[8] : src.bank[2];
    const CString iban = st.framed ? src.own[9] : src.bank[3];
    // Each value right of the labels beside it: set smaller where it would reach them, cut
    // with "…" where even that is too long.
    const auto rightValue = [&](int y, KmxMarkerSlot size, bool bold, const CString& text) {
        // A label counts when it stands less than 40 from the value's height. The framed account
        // value at 300 meets the labels at 270 and 310, so the wider of the two sets the limit;
        // the compact one at 320 meets its own label alone, as 280 and 360 are exactly 40 away.
        int labelEnd = 1150;
        for (int i = 0; i < 7; ++i)
            if (st.rightLabelY[i] && std::abs(st.rightLabelY[i] - y) < 40)
                labelEnd =
                    std::max(labelEnd, 1150 + KmxTextWidth(i < 6 ? src.T(4 + i) : CString("BIC (SWIFT):"),
                                                           KmxFont{KMX_SIZE3, false, true}));
        // Keeps 30 free after the label: a label 200 wide ends at 1350 and leaves the value 570.
        const KmxFittedLine fitted = KmxFitLine(text, KmxFont{size, bold, true}, 1950 - labelEnd - 30);
        // The caller must already have set right alignment and the size and weight it passes in. A
        // smaller size is undone after the text, so the writer's state matches the caller's again.
        if (fitted.size != size)
            w.M({fitted.size});
        w.Txt(1950, y, fitted.text);
        if (fitted.size != size)
            w.M({size});
    };
    w.M({KMX_ALIGN_RIGHT, KMX_SIZE4});
    if (st.framed)
        w.M({KMX_BOLD});
    rightValue(st.rightValueY[0], KMX_SIZE4, st.framed, NumberText(inv.number));
    if (st.framed)
        w.M({KMX_BOLD_OFF});
    w.M({KMX_SIZE3});
    rightValue(st.rightValueY[1], KMX_SIZE3, false, inv.constantSymbol.text);
    rightValue(st.rightValueY[2], KMX_SIZE3, false, inv.orderNumber.text);
    rightValue(st.rightValueY[3], KMX_SIZE3, false, bank);
    w.M({KMX_SIZE4});
    rightValue(st.rightValueY[4], KMX_SIZE4, false, account);
    w.M({KMX_SIZE3});
    rightValue(st.rightValueY[5], KMX_SIZE3, false, iban);
    if (st.rightValueY[6])
        rightValue(st.rightValueY[6], KMX_SIZE3, false, src.bank[4]);
    // Blanks what the logo or a long address left below the header. The framed mask runs from 90
    // to 1955 and so spares the side rules at 85 and 1965.
    w.Pen(255, 255, 255, 0);
    w.Brush(255);
    w.Rect(st.maskRect[0], st.maskRect[1], st.maskRect[2], st.maskRect[3]);
    w.Pen(0, 0, 0, 1);
    // Drawn after the mask, whose upper edge lies on this same height and could otherwise cover
    // the rule.
    w.Line(85, top, 1965, top);
    w.Line(1135, 135, 1135, top);
    const int d = top - 458; // the compact blocks sit 2 lower
    // A position of -1 means no recipient: the left half stays blank, while the rule and the
    // divider below are still drawn.
    if (src.recipient.position > -1) {
        w.M({KMX_SIZE3, KMX_ALIGN_LEFT});
        w.Txt(100, 463 + d, IdLine(src, src.T(10), src.recipient, " ", st.recipientIdGap));
        w.M({KMX_SIZE4});
        w.Box(100, 503 + d, 900, 603 + d, src.recipient[0]);
        w.M({KMX_SIZE3});
        w.Box(100, 603 + d, 900, 793 + d, AddressStreetTown(src.recipient) + "\n" + src.recipient[13]);
    }
    w.Line(85, 793 + d, 1965, 793 + d);
    w.Line(1080, 460, 1080, 793 + d);
    w.M({KMX_ALIGN_LEFT, KMX_SIZE2});
    w.Txt(1215, 463 + d, IdLine(src, src.T(11), src.customer, ":   ", "       "));
    w.M({st.framed ? KMX_BOLD : KMX_BOLD_OFF, KMX_SIZE4});
    const int nameTop = 523 + d;
    // Estimates 50 of height per 32 characters, rounding up at the boundary: 31 characters give
    // one line, 32 already give two. The address box starts at n, so it follows the name down.
    const int n = nameTop + 50 * (src.customer[0].GetLength() / 32 + 1);
    w.Box(1230, nameTop, 1900, n, src.customer[0]);
    w.M({KMX_BOLD_OFF, KMX_SIZE3});
    const CString contact = src.customer[3].IsEmpty() ? CString() : src.customer[3] + "\n";
    w.Box(1230, n, 1900, n + 190, contact + AddressStreetTown(src.customer) + "\n" + src.customer[13]);
    w.M({KMX_ALIGN_LEFT, KMX_SIZE3});
    w.Box(100, 820, 1050, 1060, src.upperText);
    w.M({KMX_ITALIC});
    // Labels and values are two separate boxes matched by line order alone, so a line added or
    // moved here needs the same change in the box of values below.
    w.Box(1130, 860, 1860, 1040, src.T(13) + "\n" + src.T(14) + "\n" + src.T(12) + "\n" + src.T(15));
    w.M({KMX_ITALIC_OFF, KMX_ALIGN_RIGHT});
    w.Box(1560, 860, 1950, 1080,
          FormatDateInt(inv.issueDate) + "\n" + FormatDateInt(inv.vatDate) + "\n" +
              FormatDateInt(inv.dueDate) + "\n" + inv.paymentMethod.text);
    w.Line(85, 1080, 1965, 1080);
    w.Line(1080, 795, 1080, 1080);
    w.Pen(0, 0, 0, 1);
    w.Line(0, 1050, 70, 1050);
    w.Line(2000, 1050, 2100, 1050);
    w.M({KMX_ITALIC, KMX_ALIGN_LEFT, KMX_SIZE2});
    w.Txt(100, 1091, src.T(16));
    w.M({KMX_ALIGN_RIGHT});
    w.Txt(1300, 1091, src.Payer() ? src.T(inv.pricesIncludeVat ? 18 : 17) : src.T(46));
    w.Txt(1560, 1091, src.T(19));
    w.Txt(st.head20X, 1091, src.T(20));
    w.Txt(1950, 1091, src.T(21));
    w.M({KMX_ITALIC_OFF});
    w.Line(85, 1131, 1965, 1131);
    // Adds 40 for every full 150 characters: a text of 320 gives 320 / 150 = 2 and t = 1306.
    const int t = 1226 + 40 * (inv.headerText1.text.GetLength() / 150);
    w.M({KMX_ALIGN_LEFT, KMX_SIZE3});
    w.Box(100, 1146, 1950, t, inv.headerText1.text);
    return t;
}

// Runs header, item table, recapitulation, total, signature and closing text in that order, with y
// and later v, bottom and s carrying the position down the page. The table callbacks capture page
// by reference, so breaks inside and after the table advance one common count.
CString LayoutInvoiceStyled(const InvoicePrintInput& in, InvoicePrintState& state, const Style& st) {
    const PrintSources src(in);
    const InvoiceFormRecord& inv = src.Invoice();
    state.invoiceNumberText = NumberText(inv.number);
    LayoutWriter w;
    int y = Header(w, src, st);
    int page = 1;
    ItemTableWalk walk;
    walk.tableEnd = BOXED_TABLE_END;
    walk.lineHeight = st.lineHeight;
    // The page foot and the continuation page with its frame and head.
    walk.nextPage = [&](int) {
        NewPage(w, src, st, page);
        PageOpening(w, st, 105);
        w.M({KMX_ITALIC});
        w.Txt(100, 105, src.T(16));
        w.M({KMX_ALIGN_RIGHT});
        w.Txt(1300, 105, src.T(inv.pricesIncludeVat ? 18 : 17));
        w.Txt(1560, 105, src.T(19));
        w.Txt(1840, 105, src.T(20));
        w.Txt(1950, 105, src.T(21));
        // Left alignment is restored because the text rows set none of their own.
        w.M({KMX_ITALIC_OFF, KMX_ALIGN_LEFT});
        w.Pen(0, 0, 0, 1);
        w.Line(85, 150, 1965, 150);
    };
    // Priced rows go to the shared column writer; other rows are plain text over the full width,
    // without amounts.
    walk.drawRow = [&](const InvoiceItemRecord& item, int y, int h) {
        if (IsPricedRow(item)) {
            PricedColumns(w, src, item, y, h, 100, 1050, st.vatBoxRight);
            return;
        }
        if (st.framed)
            w.M({KMX_BOLD});
        w.Box(100, y, 1950, y + h, item.name.text);
        if (st.framed)
            w.M({KMX_BOLD_OFF});
    };
    y = WalkItemTable(inv, y, walk);

    // Recapitulation and totals.
    const int c = RecapSumCount(inv);
    const CString rounding = src.Recap(RECAP_ROUNDING_NOTE);
    // Lines after the rate rows: the total alone, or the unrounded total, the rounding note and
    // the total. The test compares text, so just the exact "0.00" leaves out the first two.
    const int e2 = rounding != "0.00" ? 3 : 1;
    int v = y + 55;
    int x0 = 1100;
    // Head line, c rate rows and e2 closing lines of 55 each: c = 2 without rounding needs (2 + 1
    // + 1) * 55 = 220, with rounding 330.
    int bottom = v + (c + e2 + 1) * 55;
    // The whole block moves to a new page rather than being split, and bottom is worked out again
    // from the new v.
    if (bottom > CONTENT_BOTTOM) {
        NewPage(w, src, st, page);
        v = 100;
        bottom = 100 + (c + e2 + 1) * 55;
    }
    w.Pen(0, 0, 0, 1);
    w.M({KMX_SIZE3});
    if (st.framed)
        w.Box(100, bottom - (src.Payer() ? 170 : 135), 1080, bottom + 140, inv.headerText2.text);
    else
        w.Box(100, bottom - 170, 1080, bottom + 90, inv.headerText2.text);
    const CString currency = inv.currency.text;
    int lines = 0;
    if (src.Payer()) {
        if (st.framed)
            w.Rect(1100, v, 1940, bottom + 10);
        w.Pen(0, 0, 0, 1);
        // The framed style also rules off the total line; the compact one stops a line earlier,
        // because its total stands one line lower, outside the grid.
        for (int i = 1; i <= c + e2 - (st.framed ? 0 : 1); ++i)
            w.Line(1100, v + 55 * i, 1940, v + 55 * i);
        // The column rules end below the last rate row, which leaves the closing lines undivided.
        for (int x : {1210, 1420, 1630})
            w.Line(x, v, x, v + (c + 1) * 55);
        w.M({KMX_SIZE3, KMX_BOLD, KMX_ALIGN_CENTER});
        w.Txt(1160, v + 10, src.T(22));
        w.Txt(1320, v + 10, src.T(23));
        w.Txt(1520, v + 10, src.T(24));
        w.Txt(1770, v + 10, src.T(RecapLastHead(inv)));
        // From here lines counts the rows already used, head included, and the heights below are v
        // + 55 * lines. It stays 0 for a non-payer.
        lines = 1 + WriteRecapRows(w, src, v, {1190, 1415, 1620, 1830, 1845, 1170, "-"});
    } else if (st.framed) {
        // Moves the sum between two rules: y = 1000 gives v = 1055, then 1020, rules at 1020 and
        // 1075 and a sum at 1030. Here bottom is left alone, so TEXT 2 and the framed signature do
        // not shift.
        v -= 35;
        w.Line(85, v, 1965, v);
        w.Line(85, v + 55, 1965, v + 55);
        x0 = 1135;
    } else {
        v -= 40;
        w.Line(85, v, 1965, v);
        x0 = 1140;
    }
    if (e2 == 3) {
        const int ry = v + 55 * lines + 10;
        w.M({KMX_ALIGN_RIGHT});
        w.Txt(x0 + 730, ry, src.Recap(RECAP_TOTAL_UNROUNDED));
        w.M({KMX_ALIGN_LEFT});
        w.Txt(x0 + 745, ry, currency);
        w.Txt(x0 + 30, ry, src.T(20));
        w.M({KMX_ALIGN_RIGHT});
        // Takes back the shift of 35 once the unrounded sum stands between its rules, so the note
        // and the total get more room below the second rule.
        if (!src.Payer() && st.framed)
            v += 35;
        w.M({KMX_ITALIC});
        w.Txt(x0 + 820, v + 55 * (lines + 1) + 10, src.T(26) + " " + rounding + " " + currency);
        w.M({KMX_ITALIC_OFF});
        if (!src.Payer() && !st.framed)
            w.Line(85, v + 55, 1965, v + 55);
        lines += 2;
    }
    const CString totalText = src.T(27) + " " + src.Recap(RECAP_TOTAL) + " " + currency;
    int totalY = 0;
    if (st.framed) {
        totalY = v + 55 * lines + 10;
        w.M({KMX_ALIGN_RIGHT, KMX_SIZE4, KMX_BOLD});
        w.Txt(x0 + 820, totalY, totalText);
    } else {
        totalY = v + 55 * (lines + 1) + 10;
        w.M({KMX_ALIGN_RIGHT, KMX_SIZE4, KMX_UNDERLINE});
        w.Txt(1950, totalY, totalText);
        w.M({KMX_UNDERLINE_OFF});
    }

    // Signature and closing text.
    int closingLines = src.lowerText.GetLength() / 130 + 1;
    w.M({KMX_ALIGN_LEFT});
    if (st.framed) {
        // Signature and closing text stay together here: a payer's bottom of 2000 with one closing
        // line gives s = 2280 and needs room down to 2400. The restart at 380 leaves space for the
        // stamp, which is placed 240 above the line.
        int s = bottom + (src.Payer() ? 280 : 160);
        if (s + 40 * closingLines + 80 > CONTENT_BOTTOM) {
            NewPage(w, src, st, page);
            s = 380;
        }
        if (in.printStamp)
            w.AddPicture(1460, s - 240, in.stampPath);
        w.Line(1440, s, 1930, s);
        w.M({KMX_SIZE2, KMX_ITALIC});
        w.Txt(1580, s, src.T(28));
        w.M({KMX_ITALIC_OFF, KMX_SIZE3, KMX_BOLD_OFF});
        w.Box(100, s + 80, 1950, s + 125 + 40 * closingLines, src.lowerText);
    } else {
        // The compact signature hangs on the total's height, not on bottom, and breaks separately
        // from the closing text, which may move to a further page alone.
        int s = totalY + 320;
        if (s + 40 > CONTENT_BOTTOM) {
            NewPage(w, src, st, page);
            s = 380;
        }
        if (in.printStamp)
            w.AddPicture(1480, s - 230, in.stampPath);
        w.Line(1500, s, 1950, s);
        w.M({KMX_SIZE2, KMX_ITALIC});
        w.Txt(1600, s + 5, src.T(28));
        w.M({KMX_ITALIC_OFF, KMX_SIZE3, KMX_BOLD_OFF});
        // Long texts get a spare line: 600 characters give 600 / 130 + 1 = 5, raised to 6, so 240
        // of height.
        if (closingLines > 4)
            ++closingLines;
        int top = s + 85;
        int end = top + 40 * closingLines;
        if (end > CONTENT_BOTTOM) {
            NewPage(w, src, st, page);
            top = 100;
            end = top + 40 * closingLines;
        }
        w.Box(100, top, 1950, end + 5, src.lowerText);
    }
    // Breaks write the foot of the page they close, so the last page needs its own before the end
    // markers.
    Foot(w, src, st, page);
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return w.Text;
}

} // namespace

CString LayoutInvoiceFramed(const InvoicePrintInput& in, InvoicePrintState& state) {
    return LayoutInvoiceStyled(in, state, kFramed);
}

CString LayoutInvoiceCompact(const InvoicePrintInput& in, InvoicePrintState& state) {
    return LayoutInvoiceStyled(in, state, kCompact);
}

} // namespace QuorvelUniDLL
