// The invoice in the presentation style: title lines, supplier and bank, dates, customer and
// recipient in rounded frames, the numbered item table over as many pages as it needs, the VAT
// recapitulation, the total, the closing text and the signature.
#include "invoiceprint/InvoiceLayouts.h"

#include "LayoutCommon.h"

#include "document/KmxHeadLine.h"

namespace QuorvelUniDLL {

namespace {

constexpr int FOOT_Y = 2745;
constexpr int CLOSING_RULE_DROP = 5;
void Foot(LayoutWriter& w, const PrintSources& src, int page) {
    PageFoot(w, src, page, 975, FOOT_Y, 90, FOOT_Y, true);
}

// The unit-price head: prices with or without VAT for a payer, text 46 for a non-payer.
CString UnitPriceHead(const PrintSources& src, bool nonPayerVariant) {
    // The first page's head passes true; continuation heads pass false, so there a non-payer also
    // gets text 17 or 18.
    if (nonPayerVariant && !src.Payer())
        return src.T(46);
    return src.T(src.Invoice().pricesIncludeVat ? 18 : 17);
}

// Opens the document, so it must run before any other output. Through q it hands back the height
// below which TEXT 1 starts, which depends on whether a recipient was drawn.
void Header(LayoutWriter& w, const PrintSources& src, int& q) {
    const InvoiceFormRecord& inv = src.Invoice();
    const CString number = NumberText(inv.number);
    w.M({KMX_DOC, KMX_PAGE, KMX_SIZE6, KMX_ARIAL, KMX_ALIGN_LEFT, KMX_BOLD_OFF});
    w.Txt(90, PRESENTATION_TITLE_TOP, src.in.invoiceTitle);
    w.M({KMX_ALIGN_RIGHT});
    w.Txt(1950, PRESENTATION_TITLE_TOP, " " + SeriesNumber(inv));
    w.M({KMX_ALIGN_LEFT});
    w.Pen(170, 169, 169, 5);
    w.Line(90, 158, 1950, 158);
    w.Pen(0, 0, 0, 1);
    w.Line(0, 1050, 70, 1050);
    w.Line(2000, 1050, 2100, 1050);
    // The bank line keeps clear of the number right of it: set smaller, else cut with "…".
    const CString numberLine = src.T(4) + " " + number;
    const KmxFont head{KMX_SIZE4, false, true};
    const KmxFittedLine bankLine =
        KmxFitLine(src.T(44) + " - " + Labelled(src.T(45), ": ") + src.bank[1] + "  " + src.bank[2], head,
                   1950 - KmxTextWidth(numberLine, head) - 40 - 90);
    // The size chosen for the bank line is undone afterwards, because the number's width was
    // measured in size 4 and it must be printed in that size.
    w.M({bankLine.size});
    w.Txt(90, 173, bankLine.text);
    if (bankLine.size != KMX_SIZE4)
        w.M({KMX_SIZE4});
    w.M({KMX_ALIGN_RIGHT});
    w.Txt(1950, 173, numberLine);
    w.M({KMX_ALIGN_LEFT});
    w.Pen(170, 169, 169, 5);
    w.Line(90, 226, 1950, 226);
    w.M({KMX_BOLD, KMX_SIZE5});
    w.Box(90, 246, 1040, 396, src.own[0]);
    w.M({KMX_BOLD_OFF});
    int x0 = 100;
    if (src.in.printLogo) {
        w.AddPicture(92, 396, src.in.logoPath);
        x0 = 520;
    }
    // Cuts the logo off at x0 - 20, which is 500, so that it cannot run under the supplier's text.
    w.Brush(255);
    w.Pen(-1, 255, 255, 0);
    w.Rect(x0 - 20, 396, 1950, 896);
    w.Brush(-1);
    w.Pen(255, 255, 255, 0);
    w.Brush(255);
    // Blanks the page from 696 down, which limits the logo to the strip between 396 and 696.
    // Anything meant to show below that height within 90 to 1950 has to be drawn after this.
    w.Rect(90, 696, 1950, 2246);
    w.M({KMX_SIZE3});
    w.Box(x0 - 10, 376, x0 + 880, 676,
          OwnStreetTown(src) + "\n\n" + src.T(2) + " " + src.own[1] + "\n" + src.T(3) + " " + src.own[2] +
              "\n" + src.T(9) + " " + src.bank[3] + "\nBIC (SWIFT): " + src.bank[4]);
    w.Box(1130, 240, 1760, 420, src.T(5) + "\n" + src.T(13) + "\n" + src.T(14) + "\n" + src.T(12));
    w.M({KMX_ALIGN_RIGHT});
    // The values are split over two boxes because the last two are bold. The second starts at 320,
    // two lines of 40 below the first, which keeps all four beside their labels in the single box
    // on the left.
    w.Box(1180, 240, 1950, 320, inv.constantSymbol.text + "\n" + FormatDateInt(inv.issueDate));
    w.M({KMX_BOLD});
    w.Box(1180, 320, 1950, 410, FormatDateInt(inv.vatDate) + "\n" + FormatDateInt(inv.dueDate));
    w.M({KMX_BOLD_OFF});
    w.Pen(0, 0, 0, 1);
    w.Brush(255);
    w.Round(1180, 420, 1950, 815, 100);
    w.M({KMX_SIZE2, KMX_ALIGN_LEFT});
    w.Txt(1215, 428, IdLine(src, src.T(11), src.customer, ":   ", "    "));
    w.M({KMX_BOLD, KMX_SIZE4});
    // Allows 50 per 32 characters of name. A name of 40 gets two lines and n = 588, so the address
    // box ends at 778, still inside the frame that closes at 815.
    const int n = 488 + 50 * (src.customer[0].GetLength() / 32 + 1);
    w.Box(1230, 488, 1900, n, src.customer[0]);
    w.M({KMX_SIZE3});
    const CString contact = src.customer[3].IsEmpty() ? CString() : src.customer[3] + "\n";
    w.Box(1230, n, 1900, n + 190, contact + AddressStreetTown(src.customer) + "\n" + src.customer[13]);
    w.M({KMX_BOLD_OFF, KMX_SIZE4});
    // Two lines of size 4 need the box down to the rule under it.
    w.Box(1160, 815, 1950, 915,
          src.T(6) + " " + inv.orderNumber.text + "\n" + src.T(15) + " " + inv.paymentMethod.text);
    w.M({KMX_SIZE3});
    w.Box(90, 720, 1040, 910, src.upperText);
    w.Pen(0, 0, 0, 3);
    w.Line(90, 920, 1950, 920);
    // Default for an invoice without a recipient; the branch below replaces it with 1411, just
    // under the rule that closes the recipient's part.
    q = 910;
    if (src.recipient.position > -1) {
        w.Pen(0, 0, 0, 1);
        w.Round(1180, 970, 1950, 1365, 100);
        w.M({KMX_SIZE2, KMX_ALIGN_LEFT});
        w.Txt(1215, 978, IdLine(src, src.T(10), src.recipient, " ", " "));
        w.M({KMX_BOLD, KMX_SIZE4});
        w.Box(1230, 1038, 1900, 1138, src.recipient[0]);
        w.M({KMX_SIZE3});
        w.Box(1230, 1138, 1900, 1328, AddressStreetTown(src.recipient) + "\n\n" + src.recipient[13]);
        w.Pen(0, 0, 0, 3);
        w.Line(90, 1408, 1950, 1408);
        q = 1411;
    }
}

// The four head texts right of the name column at y.
void HeadColumns(LayoutWriter& w, const PrintSources& src, int y, bool nonPayerVariant) {
    // The caller sets right alignment first: these positions are the right edges of the columns.
    w.Txt(1300, y, UnitPriceHead(src, nonPayerVariant));
    w.Txt(1560, y, src.T(19));
    w.Txt(1840, y, src.T(20));
    w.Txt(1950, y, src.T(21));
}

} // namespace

// Runs header, TEXT 1, item table, recapitulation, total, closing text and signature. The two
// table callbacks and the code after the table share top, b, page, rowNumber and rowsOnPage by
// reference; together these tell where the table's rules start and end on the current page.
CString LayoutInvoicePresentation(const InvoicePrintInput& in, InvoicePrintState& state) {
    const PrintSources src(in);
    const InvoiceFormRecord& inv = src.Invoice();
    state.invoiceNumberText = NumberText(inv.number);
    LayoutWriter w;
    int q = 0;
    Header(w, src, q);

    // TEXT 1, as many lines as it needs, and the table head.
    const int textLines = KmxLineCount(inv.headerText1.text, KmxFont{KMX_SIZE3, true, false}, 1860);
    // Each line of TEXT 1 beyond the first pushes everything below by 40: q = 910 with three lines
    // gives r = 990, the head at 1103 and the first row at 1159.
    const int r = q + 40 * (textLines - 1);
    w.M({KMX_SIZE3, KMX_BOLD});
    w.Box(90, q + 15, 1950, r + 95, inv.headerText1.text);
    w.Line(90, r + 100, 1950, r + 100);
    const int h0 = r + 113;
    w.M({KMX_BOLD, KMX_SIZE2});
    w.Txt(170, h0, src.T(16));
    w.M({KMX_ALIGN_RIGHT});
    HeadColumns(w, src, h0, true);
    w.M({KMX_SIZE3, KMX_BOLD_OFF, KMX_ALIGN_LEFT});
    w.Pen(0, 0, 0, 6);
    w.Line(90, h0 + 50, 1950, h0 + 50);

    int y = h0 + 56;
    // Start of the vertical rules on the current page. They are drawn when the page's part of the
    // table ends, since their length is not known earlier.
    int top = h0 + 53;
    int page = 1;
    int rowNumber = 1;
    // Bottom of the last row printed. It keeps its value over a page break, so it is meaningful
    // only while rowsOnPage is true.
    int b = y;
    bool rowsOnPage = true; // false right after a page break, until a row is printed
    ItemTableWalk walk;
    walk.gap = 11;
    // Closes the page under the last row (foot, the table's rules) and opens the next one with
    // the continuation head.
    walk.nextPage = [&](int) {
        Foot(w, src, page);
        // Together with the 11 taken off below, this starts the rules 1 above top. The foot and
        // the rules belong to the page being left and must precede NextPage.
        top += 10;
        w.Pen(0, 0, 0, 1);
        // The closing rule stands a little under the last row: the PDF places both on whole
        // millimetres, and a rule at the row's bottom would touch its bold number.
        const int closing = b + CLOSING_RULE_DROP;
        w.Line(90, top - 11, 90, closing);
        w.Line(160, top - 11, 160, closing);
        w.Pen(0, 0, 0, 3);
        w.Line(90, closing, 1950, closing);
        // The next page's rules start just under the head rule at 150.
        top = 160;
        NextPage(w, page);
        w.Line(90, 105, 1950, 105);
        w.M({KMX_BOLD});
        w.Txt(90, 105, CString(' ', 9) + src.T(16));
        w.M({KMX_ALIGN_RIGHT});
        HeadColumns(w, src, 105, false);
        w.M({KMX_BOLD_OFF, KMX_ALIGN_LEFT});
        w.Pen(0, 0, 0, 6);
        w.Line(90, 150, 1950, 150);
        rowsOnPage = false;
    };
    walk.drawRow = [&](const InvoiceItemRecord& item, int y, int h) {
        // Just the priced rows take a number. The count runs on over page breaks, and a value
        // still at 1 after the walk means that no priced row was printed.
        if (IsPricedRow(item)) {
            w.M({KMX_BOLD, KMX_ALIGN_RIGHT});
            w.Box(95, y, 150, y + h, NumberText(rowNumber));
            w.M({KMX_BOLD_OFF});
            ++rowNumber;
            PricedColumns(w, src, item, y, h, 170, 1040, 1965);
        } else {
            TextRowBox(w, item.name.text, y, h);
        }
        w.Pen(0, 0, 0, 1);
        w.Line(160, y + h, 220, y + h);
        b = y + h;
        rowsOnPage = true;
    };
    y = WalkItemTable(inv, y, walk);

    // End of the table. A page that holds only the continuation head closes right under it.
    int e = rowNumber == 1 ? y + 90 : b + 11;
    if (!rowsOnPage)
        e = y;
    w.Pen(0, 0, 0, 1);
    // Skips the vertical rules when they would have no length or run upwards.
    if (e > top) {
        w.Line(90, top, 90, e);
        w.Line(160, top, 160, e);
    }
    w.Pen(0, 0, 0, 3);
    w.Line(90, e, 1950, e);
    int v = e + 15;
    // A start above 140 would fall into the continuation head, which stands between 105 and 150;
    // 130, for example, becomes 330.
    if (v < 140)
        v += 200;

    // VAT recapitulation and totals.
    const int c = RecapSumCount(inv);
    const CString rounding = src.Recap(RECAP_ROUNDING_NOTE);
    const int e2 = rounding != "0.00" ? 3 : 1;
    int x0 = 1120;
    // Head line, c rate rows and e2 closing lines of 55: c = 3 with rounding needs (3 + 3 + 1) *
    // 55 = 385. A block that does not fit moves to the next page whole.
    int bottom = v + (c + e2 + 1) * 55;
    if (bottom > CONTENT_BOTTOM) {
        Foot(w, src, page);
        NextPage(w, page);
        v = 100;
        bottom = 100 + (c + e2 + 1) * 55;
    }
    w.Pen(0, 0, 0, 1);
    w.M({KMX_SIZE3});
    // Lowers the payer's frame, TEXT 2 and the closing text by 90, while v and the rows counted
    // from it stay where they are.
    if (rowNumber == 1)
        bottom += 90;
    const CString currency = inv.currency.text;
    if (src.Payer())
        w.Box(90, bottom - 170, 1100, bottom + 105, inv.headerText2.text);
    else
        w.Box(90, bottom - 160, 1140, bottom + 60, inv.headerText2.text);
    int lines = 0;
    if (src.Payer()) {
        w.Pen(0, 0, 0, 4);
        w.Round(1120, v, 1960, bottom + 10, 50);
        w.Pen(0, 0, 0, 1);
        for (int k = 1; k <= c + e2; ++k)
            w.Line(1120, v + 55 * k, 1960, v + 55 * k);
        for (int x : {1230, 1440, 1650})
            w.Line(x, v, x, v + (c + 1) * 55);
        w.M({KMX_SIZE3, KMX_BOLD, KMX_ALIGN_CENTER});
        w.Txt(1180, v + 10, src.T(22));
        w.Txt(1340, v + 10, src.T(23));
        w.Txt(1540, v + 10, src.T(24));
        w.Txt(1790, v + 10, src.T(RecapLastHead(inv)));
        lines = 1 + WriteRecapRows(w, src, v, {1210, 1435, 1640, 1850, 1865, 1190, "   -"});
    }
    if (e2 == 3) {
        w.M({KMX_ALIGN_RIGHT});
        // The shift of 10 outlasts this block: the total, the closing text's right edge and the
        // signature are placed from x0 too.
        if (!src.Payer())
            x0 = 1130;
        const int ry = v + 55 * lines + 10;
        w.Txt(x0 + 730, ry, src.Recap(RECAP_TOTAL_UNROUNDED));
        w.M({KMX_ALIGN_LEFT});
        w.Txt(x0 + 745, ry, currency);
        w.Txt(x0 + 30, ry, src.T(20));
        w.M({KMX_ALIGN_RIGHT, KMX_ITALIC});
        w.Txt(x0 + 820, v + 55 * lines + 65, src.T(26) + " " + rounding + " " + currency);
        w.M({KMX_ITALIC_OFF});
        lines += 2;
    }
    // Without a recapitulation the total stands two lines lower: v = 1000 without rounding puts it
    // at 1000 + 110 + 10 = 1120.
    if (!src.Payer())
        v += 110;
    w.M({KMX_ALIGN_RIGHT, KMX_SIZE4, KMX_BOLD});
    w.ResetFontColor();
    if (!src.Payer())
        w.M({KMX_UNDERLINE});
    w.Txt(x0 + 820, v + 55 * lines + 10, src.T(27) + " " + src.Recap(RECAP_TOTAL) + " " + currency);
    if (!src.Payer())
        w.M({KMX_UNDERLINE_OFF});
    w.M({KMX_ALIGN_LEFT});

    // Closing text and signature.
    const int closingLines = src.lowerText.GetLength() / 70 + 1;
    int t = bottom + 215;
    int s = t + 40 * closingLines;
    // Closing text and signature move together. Starting at 380 keeps the stamp, placed 220 above
    // the signature line, on the page.
    if (s >= CONTENT_BOTTOM) {
        Foot(w, src, page);
        NextPage(w, page);
        t = 380;
        s = 380 + 40 * closingLines;
    }
    w.M({KMX_SIZE3, KMX_BOLD_OFF});
    w.Box(90, t, x0 + 200, s + 5, src.lowerText);
    if (in.printStamp) {
        // The text box is already written, so this lowers just the stamp, the signature line and
        // its caption.
        if (closingLines < 2)
            s += 40;
        w.AddPicture(1500, s - 220, in.stampPath);
    }
    w.Line(x0 + 390, s, 1910, s);
    w.M({KMX_SIZE2, KMX_ITALIC});
    w.Txt(x0 + 520, s, src.T(28));
    w.M({KMX_ITALIC_OFF});
    Foot(w, src, page);
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return w.Text;
}

} // namespace QuorvelUniDLL
