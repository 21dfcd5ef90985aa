// The payment receipts in three styles: one page naming the payer, the invoice, the amount, the
// currency and the payment date under the receipt's own document number.
#include "invoiceprint/InvoiceLayouts.h"

#include <cmath>
#include <cstdlib>

#include "LayoutCommon.h"

namespace QuorvelUniDLL {

namespace {

// Rounds to whole hundredths so that sums compare exactly as integers: 0.1 + 0.2 gives 30, the
// same as 0.3. Halves round away from zero.
long long Cents(double amount) {
    return std::llround(amount * 100.0);
}

enum class ReceiptStyle { Compact, Framed, Presentation };

// Writes the whole page as one command text in drawing order, so later items lie over earlier
// ones. The steps are the top lines, logo, masks, customer block, payment lines and frame. Font,
// alignment and pen settings stay in force until changed, which is why each block switches off
// what it switched on.
CString LayoutReceipt(const InvoicePrintInput& in, InvoicePrintState& state, const CString& paymentDate,
                      const CString& amount, const CString& documentNumber, const CString& heading,
                      ReceiptStyle style) {
    const PrintSources src(in);
    const InvoiceFormRecord& inv = src.Invoice();
    CString numberText = documentNumber;
    // Drops each slash, so "12/2024" is kept in state as "122024". The printed line uses
    // documentNumber and keeps its slash.
    numberText.Remove('/');
    state.invoiceNumberText = numberText;
    const bool presentation = style == ReceiptStyle::Presentation;
    const bool framed = style == ReceiptStyle::Framed;
    const CString lineA = src.T(0) + " " + documentNumber;
    const CString ownAddress =
        OwnStreetTown(src) + "\n\n" + src.T(2) + " " + src.own[1] + "\n" + src.T(3) + " " + src.own[2];
    // Left edge of the own address. It also places the first mask below, so the two move together.
    int x0 = framed ? 95 : 100;
    LayoutWriter w;
    if (presentation) {
        w.M({KMX_DOC, KMX_PAGE, KMX_SIZE5, KMX_ARIAL, KMX_ALIGN_LEFT, KMX_BOLD_OFF});
        w.Txt(90, 85, src.T(29));
        w.M({KMX_ALIGN_RIGHT});
        w.Txt(1950, 85, lineA);
        w.M({KMX_ALIGN_LEFT});
        w.Pen(170, 169, 169, 5);
        w.Line(90, 158, 1950, 158);
        w.M({KMX_SIZE4});
        w.Txt(90, 168, src.T(43) + " " + paymentDate);
        w.Pen(170, 169, 169, 5);
        w.Line(90, 228, 1950, 228);
        w.M({KMX_BOLD, KMX_SIZE5});
        w.Box(90, 248, 1040, 398, src.own[0]);
        w.M({KMX_BOLD_OFF});
    } else {
        w.M({KMX_DOC, KMX_PAGE, KMX_SIZE4, KMX_ARIAL, KMX_ALIGN_LEFT, KMX_BOLD_OFF});
        w.Txt(90, 95, src.T(29));
        w.M({KMX_ALIGN_RIGHT});
        w.Txt(1950, 95, lineA + CString(' ', 16) + src.T(43) + CString(' ', 5) + paymentDate);
        w.M({KMX_ALIGN_LEFT});
        w.Pen(0, 0, 0, 1);
        w.Line(75, 145, 1965, 145);
        if (framed)
            w.M({KMX_BOLD});
        w.M({KMX_SIZE4});
        w.Box(90, 165, 1040, 315, src.own[0]);
        if (framed)
            w.M({KMX_BOLD_OFF});
    }
    // The logo, the masks around it and the own address, 83 lower in the presentation style.
    const int d = presentation ? 83 : 0;
    // The logo has to go in before the masks, because they cut it to its area.
    if (in.printLogo) {
        w.AddPicture(92, 315 + d, in.logoPath);
        // Moves the address and the first mask to the right of the logo. The mask then starts at
        // 500 instead of 80 or 75, which leaves the logo visible up to that edge, and the address
        // box runs from 520 to 1100, short of the customer block at 1180.
        x0 = 520;
    }
    w.Brush(255);
    w.Pen(-1, 255, 255, 0);
    w.Rect(x0 - 20, 295 + d, 1950, 815 + d);
    w.Brush(255);
    // The second mask cuts the logo from below: at 665, or at 648 in the presentation style.
    // Everything under that edge has to be written after it.
    w.Rect(90, 665 - (presentation ? 17 : 0), 1950, 2315 + d);
    w.Brush(-1);
    w.M({KMX_SIZE3});
    w.Box(x0, 315 + d, x0 + 580, 555 + d, ownAddress);

    // The customer block; bold from the name on in the framed and presentation styles.
    w.Pen(0, 0, 0, 1);
    // The customer frame overlaps the first mask, so it can only be drawn once that mask is down.
    w.Brush(255);
    if (presentation)
        w.Round(1180, 260, 1950, 655, 100);
    else
        w.Rect(1180, 260, 1950, 655);
    w.M({KMX_SIZE2, KMX_ALIGN_LEFT});
    w.Txt(1215, 268, IdLine(src, src.T(31), src.customer, " ", " "));
    // Bold set here also covers the heading line and lasts until the amount line has been written.
    if (style != ReceiptStyle::Compact)
        w.M({KMX_BOLD});
    w.M({KMX_SIZE4});
    w.Box(1230, 328, 1900, 428, src.customer[0]);
    w.M({KMX_SIZE3});
    w.Box(1230, 428, 1900, 618, AddressStreetTown(src.customer) + "\n\n" + src.customer[13]);
    w.M({KMX_SIZE4});
    // The number here is the invoice's own; the receipt's number stands in the top line.
    w.Txt(100, 678, src.T(32) + "   " + heading + "   " + NumberText(inv.number));

    // The amount is printed as the caller formatted it, while the currency comes from the invoice.
    const CString amountLine = src.T(20) + " " + amount + " " + inv.currency.text;
    const CString dateLine = src.T(36) + "   " + paymentDate;
    // The compact style uses dots and a plain line where the other two draw boxes.
    if (style == ReceiptStyle::Compact) {
        w.M({KMX_UNDERLINE, KMX_ALIGN_RIGHT});
        w.Txt(1950, 738, amountLine);
        w.M({KMX_UNDERLINE_OFF, KMX_ALIGN_LEFT, KMX_UNDERLINE, KMX_SIZE4});
        w.Txt(100, 778, dateLine);
        w.M({KMX_UNDERLINE_OFF, KMX_SIZE3});
        w.Txt(100, 998, src.T(37) + " " + CString('.', 50));
        w.Pen(0, 0, 0, 1);
        w.Line(1450, 1018, 1900, 1018);
        w.M({KMX_SIZE2, KMX_ITALIC});
        w.Txt(1640, 1018, src.T(28));
        w.M({KMX_ITALIC_OFF});
        w.Pen(0, 0, 0, 1);
        w.Line(75, 85, 1965, 85);
        w.Line(75, 1058, 1965, 1058);
        w.M({KMX_SIZE2, KMX_UNDERLINE});
        w.Txt(90, 1073, in.creditText);
        w.M({KMX_UNDERLINE_OFF});
    } else {
        w.M({KMX_BOLD, KMX_UNDERLINE, KMX_ALIGN_RIGHT});
        w.Txt(1950, 738, amountLine);
        // Left alignment has to return before the date line, which is placed by its left edge at
        // 100.
        w.M({KMX_UNDERLINE_OFF, KMX_BOLD_OFF, KMX_ALIGN_LEFT});
        w.M({KMX_UNDERLINE, KMX_BOLD_OFF, presentation ? KMX_SIZE5 : KMX_SIZE4});
        w.Txt(100, 778, dateLine);
        w.M({KMX_UNDERLINE_OFF});
        if (presentation) {
            w.Pen(0, 0, 0, 4);
            w.Round(90, 978, 790, 1058, 50);
        } else {
            w.Pen(0, 0, 0, 1);
            w.Rect(90, 978, 790, 1058);
        }
        w.M({KMX_SIZE2, KMX_ITALIC});
        w.Txt(100, 998, src.T(37));
        w.M({KMX_ITALIC_OFF});
        w.Pen(0, 0, 0, 1);
        if (presentation)
            w.Round(1450, 818, 1950, 1058, 50);
        else
            w.Rect(1450, 818, 1950, 1058);
        w.M({KMX_SIZE2, KMX_ITALIC});
        w.Txt(1640, 1028, src.T(28));
        w.M({KMX_ITALIC_OFF});
        w.Pen(0, 0, 0, 1);
        // The presentation style closes with a single line; the framed style draws all four sides,
        // from 75 to 1965 across and 85 to 1098 down.
        if (presentation) {
            w.Line(90, 1098, 1950, 1098);
        } else {
            w.Line(75, 85, 1965, 85);
            w.Line(75, 85, 75, 1098);
            w.Line(1965, 85, 1965, 1098);
            w.Line(75, 1098, 1965, 1098);
        }
        w.M({KMX_SIZE2, KMX_UNDERLINE, KMX_BOLD});
        w.Txt(90, 1113, in.creditText);
        w.M({KMX_BOLD_OFF, KMX_UNDERLINE_OFF});
    }
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return w.Text;
}

} // namespace

// Chooses the title by comparing the paid amount in cents with the invoice total and then with the
// sum still due. With a total of 1000 and 400 still due, paying 400 gives text 34 and paying 300
// gives text 35; paying 1000 or more gives text 33. in.invoice must be set.
CString GetReceiptTitle(const InvoicePrintInput& in) {
    const PrintSources src(in);
    const long long amount = Cents(std::atof(in.receiptAmountCopyText));
    // Tested first, so a single payment of the whole total gets text 33 even when the same sum is
    // still due.
    if (amount >= Cents(in.invoice->total))
        return src.T(33);
    if (Cents(in.receiptAmountStillDue) - amount == 0)
        return src.T(34);
    return src.T(35);
}

CString LayoutReceiptCompact(const InvoicePrintInput& in, InvoicePrintState& state, CString paymentDate,
                             CString amount, CString documentNumber, CString heading) {
    return LayoutReceipt(in, state, paymentDate, amount, documentNumber, heading, ReceiptStyle::Compact);
}

CString LayoutReceiptFramed(const InvoicePrintInput& in, InvoicePrintState& state, CString paymentDate,
                            CString amount, CString documentNumber, CString heading) {
    return LayoutReceipt(in, state, paymentDate, amount, documentNumber, heading, ReceiptStyle::Framed);
}

CString LayoutReceiptPresentation(const InvoicePrintInput& in, InvoicePrintState& state, CString paymentDate,
                                  CString amount, CString documentNumber, CString heading) {
    return LayoutReceipt(in, state, paymentDate, amount, documentNumber, heading, ReceiptStyle::Presentation);
}

} // namespace QuorvelUniDLL
