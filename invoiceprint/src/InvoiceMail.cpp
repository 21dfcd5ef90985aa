/*
 * Turns an invoice into an HTML page for sending by e-mail and supplies the steps around it: a
 * check for selected items, a mailto link and saving a text to disk. The public functions share no
 * state and do not call one another; the caller passes results between them. The page takes its
 * texts and amounts from PrintSources, like the printed layouts, but leaves the arrangement to
 * nested tables instead of coordinates. It is built by appending to one string, so the order of
 * statements is the order on the page.
 */
#include "invoiceprint/InvoiceMail.h"

#include <cstdlib>
#include <filesystem>

#include "LayoutCommon.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "store/DateInt.h"
#include "store/TextHelpers.h"
#include "ui/AddressLinks.h"

namespace QuorvelUniDLL {

// Tells the user, in Czech, that a customer's e-mail address kept in the address book is filled in
// automatically, and that this time the recipient must be typed by hand. The line breaks are part
// of the displayed text.
const char kNoMailAddressAdvice[] =
    "Vyplníte-li e-mailovou adresu odběratele\nv adresáři, program připraví "
    "automaticky\nadresu pro doručení.\nNyní ale musíte zadat adresáta ručně.";

// Tests one bit of flags, so other flags on the item do not matter. An invoice without items gives
// false.
bool HasSelectedItem(const InvoiceFormRecord& invoice) {
    for (const InvoiceItemRecord& item : invoice.items)
        if (item.flags & ITEM_SELECTED)
            return true;
    return false;
}

// The parts are encoded one by one and the separators added raw; encoding the finished link would
// destroy ?subject= and &body=. An empty address leaves nothing between mailto: and ?subject=, so
// the user has to enter the recipient.
CString InvoiceMailLink(const CString& address, const CString& subject, const CString& body) {
    return "mailto:" + PercentEncodeMailAddress(address) + "?subject=" + PercentEncodeMailAddress(subject) +
           "&body=" + PercentEncodeMailAddress(body);
}

// Saves into the process's current directory, so the result depends on what that is at the time of
// the call. path is set on failure too, because the message shows it; callers must go by the
// return value.
bool WriteDataFolderFile(const CString& name, const CString& text, CString& path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    path = plat::FromUtf8((folder / name.GetString()).string());
    // The directory error is tested first: without a known folder path would be the bare name, and
    // nothing is written. The message box holds the caller until it is closed.
    if (error || !plat::WriteFileAtomically(path, text.str())) {
        CString message;
        message.Format("Dokument %s se nepodařilo uložit", path.GetString());
        MessageBox(nullptr, message, "Uložení souboru", MB_OK);
        return false;
    }
    return true;
}

namespace {

// Serves for runs of &nbsp;, since a browser collapses ordinary spaces into one. A count of 0 or
// less gives an empty text.
CString Repeat(const char* piece, int count) {
    CString out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Fixed two decimals without grouping: 1234.5 becomes 1234.50.
CString Format2(double value) {
    CString text;
    text.Format("%.2f", value);
    return text;
}

// The name and address rows of a customer or recipient table, after its label row.
void AddressRows(CString& h, const PrintRecord& address) {
    // Fields 0, 3 and 4 get a row each beside an empty label cell, even when blank. Fields 5 and 6
    // share the last row, with 5 in the label column. HTML 4.01 allows the closing TD tags to be
    // left out, as is done here.
    for (int column : {0, 3, 4})
        h += "<TR><TD class='noFrame'><TD class='noFrame'>" + EscapeHtmlText(address[column]) + "</TR>";
    h += "<TR><TD  class='noFrame' align=right>" + EscapeHtmlText(address[5]) + "<TD class='noFrame'>" +
         EscapeHtmlText(address[6]) + "</TR>";
}

// The label row of a customer or recipient table.
void AddressHead(CString& h, const PrintSources& src, int label, const PrintRecord& address) {
    // Opens the block with fields 1 and 2 behind texts 2 and 3. It goes before AddressRows, inside
    // a table the caller has already opened.
    h += "<TR><TD class='noFrame'><B>" + EscapeHtmlText(src.T(label)) + "</B><TD class='noFrame'><B>" +
         EscapeHtmlText(src.T(2)) + "</B> " + EscapeHtmlText(address[1]) + "<B>&nbsp;&nbsp;" +
         EscapeHtmlText(src.T(3)) + " </B>" + EscapeHtmlText(address[2]) + "</TR>";
}

} // namespace

// Needs in.invoice to be set, as it is dereferenced at once. The page is one outer table of two
// columns with smaller tables inside its cells, so a row over the full width needs colspan=2, and
// a nested table must be closed before the next outer row.
CString BuildInvoiceHtml(const InvoicePrintInput& in, const CString& title) {
    const PrintSources src(in);
    const InvoiceFormRecord& invoice = *in.invoice;
    // Texts from the settings go through T and stored values through E, so that characters such as
    // < and & appear as text instead of being read as markup. A new field should use one of them.
    auto T = [&src](int n) { return EscapeHtmlText(src.T(n)); };
    auto E = [](const CString& value) { return EscapeHtmlText(value); };
    const CString number = NumberText(invoice.number);
    CString h;

    h += "<!DOCTYPE HTML PUBLIC -//W3C//DTD HTML 4.01 Strict//EN><html><head>";
    h += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">";
    h += "<!--MYCHARSET=CP1250--><STYLE type='text/css'>\n";
    // TD cells have a border by default, hence the noFrame class on the cells of the inner tables.
    // leftBorder keeps just the left edge, so the closing rows look like one open area.
    h += "TD{font-size:small;border-style:solid;border-width:1;border-color:Black}.noFrame{border-style:none}"
         ".Frame{border-style:solid}.leftBorder{border-bottom-style:none;border-top-style:none;"
         "border-left-style:solid;border-left-width:1;border-color:Black}</STYLE><BODY>";
    h += "<TABLE rules=all cellspacing=0 cellpadding=2 width=650><CAPTION>" + E(title) +
         Repeat("&nbsp;", 21) + "&nbspčíslo: " + number + "</CAPTION>\n";

    // Row 1: the supplier and the document numbers.
    h += "<TR><TD><TABLE rules=no cellspacing=0 border=0 cellpadding=2><TR><TD class='noFrame'width=100><B>" +
         T(1) + "</B><TD class='noFrame'width=200><B>" + T(2) + "</B> " + E(src.own[1]) +
         "</TR><TR><TD class='noFrame'><TD class='noFrame'><B>" + T(3) + " </B> " + E(src.own[2]) + "</TR>";
    // The values are escaped in this list, not in the loop: the third already holds &nbsp; marks,
    // which a later escape would turn into visible text.
    for (const CString& value :
         {E(src.own[0]), E(src.own[3]), E(src.own[4]) + "&nbsp;&nbsp;" + E(src.own[5])})
        h += "<TR><TD class='noFrame'><TD class='noFrame'>" + value + "</TR>";
    // Label and field numbers coincide here: texts 7 to 9 stand beside fields 7 to 9 of the own
    // company, so one k serves both.
    for (int k = 0; k < 3; ++k)
        h += "<TR><TD class='noFrame'><B>" + T(7 + k) + "</B><TD class='noFrame'>" + E(src.own[7 + k]) +
             "</TR>";
    h += "</TABLE>";
    h += "<TD><TABLE rules=no cellspacing=0 border=0 cellpadding=2><TR><TD class='noFrame'><B>" + T(4) +
         "</B><TD class='noFrame'>" + number + "</TR><TR><TD class='noFrame'><B>" + T(5) +
         "</B><TD class='noFrame'>" + E(invoice.constantSymbol.text) +
         "</TR><TR><TD class='noFrame'><B class='noFrame'>" + T(6) + "</B><TD class='noFrame'>" +
         E(invoice.orderNumber.text) + "</TR></TABLE></TR>";

    // Row 2: the recipient and the customer.
    h += "<TR>";
    // Decided by content: one filled field among 0 to 6, which are the fields the two address
    // helpers print, is enough. Otherwise an almost empty cell takes the place, so the customer
    // stays in the second column.
    bool recipient = false;
    for (int column = 0; column <= 6; ++column)
        recipient = recipient || !src.recipient[column].IsEmpty();
    if (recipient) {
        h += "<TD><TABLE  rules=no cellspacing=0 border=0 cellpadding=2>";
        AddressHead(h, src, 10, src.recipient);
        AddressRows(h, src.recipient);
        h += "</TABLE>";
    } else {
        h += "<TD>&nbsp;&nbsp;&nbsp;&nbsp;";
    }
    h += "<TD><TABLE width=300 rules=no cellspacing=0 border=0 cellpadding=2>";
    AddressHead(h, src, 11, src.customer);
    AddressRows(h, src.customer);
    h += "</TABLE></TR>";

    // Row 3: the upper text and the dates.
    h += "<TR><TD>" + E(src.upperText) + "<TD><TABLE rules=no cellspacing=0 border=0 cellpadding=2>";
    h += "<TR><TD class='noFrame'>" + T(12) + "<TD class='noFrame' align=right>" +
         FormatDateInt(invoice.dueDate) + "</TR>";
    h += "<TR><TD class='noFrame'>" + T(13) + "<TD class='noFrame'align=right>" +
         FormatDateInt(invoice.issueDate) + "</TR>";
    h += "<TR><TD class='noFrame'>" + T(14) + "<TD class='noFrame'align=right>" +
         FormatDateInt(invoice.vatDate) + "</TR>";
    h += "<TR><TD class='noFrame'>" + T(15) + "<TD class='noFrame'align=right>" +
         E(invoice.paymentMethod.text) + "</TR></TABLE></TR>";

    // Row 4: the item headers.
    h += "<TR><TD colspan=2>" + T(16) + " " + Repeat("&nbsp;", 23) + " " + Repeat("&nbsp;", 10) + " " +
         Repeat("&nbsp;", 10) + "  " + Repeat("&nbsp;", 10) + " " + Repeat("&nbsp;", 10) +
         (invoice.pricesIncludeVat == 1 ? T(18) : T(17)) + " " + T(19) + " " + T(20) + " &nbsp;&nbsp;&nbsp;" +
         T(21) + "</TR>";

    // Row 5: TEXT 1 and the selected items.
    h += "<TR><TD colspan=2>" + E(invoice.headerText1.text) + "<BR>&nbsp;<TABLE width=650><TR>";
    for (const InvoiceItemRecord& item : invoice.items) {
        if (!IsSelected(item))
            continue;
        // A zero price or quantity marks a plain text row. It spans the seven columns that a
        // priced row fills: name, price, quantity, unit, total, rate and an empty one.
        if (item.unitPrice == 0 || item.quantity == 0) {
            h += "<TR><TD colspan=7 class='noFrame'>" + E(item.name.text) + "</TR>";
            continue;
        }
        // A vatCode of 0 is looked up as an empty code. A rate of -1 stands for none and prints as
        // "-"; 21 prints as "21 %", without decimals.
        const double rate = src.VatRate(item.vatCode ? CString(item.vatCode) : CString());
        CString rateText = "-";
        if (rate != -1)
            rateText.Format("%0.f %c", rate, '%');
        h += "<TR><TD class='noFrame' width=300>" + E(item.name.text) + "<TD class='noFrame' align='right'>" +
             Format2(item.unitPrice) + "<TD class='noFrame' align='right'>" + Format2(item.quantity) +
             "<TD class='noFrame'>" + E(item.unit.text) + "<TD class='noFrame' align='right'>" +
             Format2(item.total) + "<TD class='noFrame' align='right'>" + rateText +
             "<TD class='noFrame'></TR>";
    }
    h += "</TABLE>";

    // Row 6: TEXT 2 and the VAT recapitulation.
    const char* cell = "</TD><TD class='noFrame' align=right>";
    // The piece in cell closes one cell and opens the next, so it goes between values and not
    // before the first or after the last.
    h += "</TR><TR><TD class='leftBorder'>" + E(invoice.headerText2.text) +
         "<TD><TABLE><TR><TD class='noFrame' align=right><TABLE><TR><TD class='noFrame' align=right>" +
         T(22) + cell + T(23) + cell + T(24) + cell + T(25) + "</TD></TR>";
    // Ties the code that VatRate looks up to the three recapitulation sums of that rate. The order
    // of the table below is the order of the printed rows.
    struct RecapRow {
        const char* letter;
        int base, vat, gross;
    };
    const RecapRow rows[] = {
        {"Z", RECAP_BASE_BASIC, RECAP_VAT_BASIC, RECAP_GROSS_BASIC},
        {"S", RECAP_BASE_REDUCED, RECAP_VAT_REDUCED, RECAP_GROSS_REDUCED},
        {"D", RECAP_BASE_SECOND_REDUCED, RECAP_VAT_SECOND_REDUCED, RECAP_GROSS_SECOND_REDUCED},
        {"0", RECAP_BASE_ZERO, RECAP_VAT_ZERO, RECAP_GROSS_ZERO}};
    for (const RecapRow& row : rows) {
        // The base alone decides whether a rate is shown. atof gives 0 for an empty text, so an
        // unfilled sum is left out like a zero one.
        if (std::atof(src.Recap(row.base).GetString()) == 0)
            continue;
        // The basic rate's row sets the column widths; the other rows use the shared piece without
        // a width.
        const bool basic = row.base == RECAP_BASE_BASIC;
        CString rate;
        rate.Format("%.0f ", src.VatRate(row.letter));
        h += "<TR><TD class='noFrame'  align=right>" + rate + " %";
        h += (basic ? "</TD><TD class='noFrame'width=100 align=right>" : cell) + E(src.Recap(row.base));
        h += (basic ? "</TD><TD class='noFrame' width=100 align=right>" : cell) + E(src.Recap(row.vat));
        h += (basic ? "</TD><TD class='noFrame' width=100 align=right>" : cell) + E(src.Recap(row.gross));
        h += "</TD></TR>";
    }
    // Amounts outside VAT have no rate, base or tax, so two cells stay blank and the sum stands in
    // the last column, under text 25.
    if (std::atof(src.Recap(RECAP_OUTSIDE_VAT).GetString()) != 0)
        h += "<TR><TD class='noFrame'  align=right>- %<TD class='noFrame' align=right></TD><TD "
             "class='noFrame' "
             "align=right></TD><TD class='noFrame' align=right>" +
             E(src.Recap(RECAP_OUTSIDE_VAT)) + "</TD></TR>";
    h += "</TABLE></TD></TR></TABLE>";

    // The closing rows.
    const CString currency = E(invoice.currency.text);
    const char* blank = "<TR><TD colspan=2  class='leftBorder'>&nbsp;</TD></TR>";
    // Unlike in the printed layouts, the rounding row appears for 0.00 as well.
    h += "<TR><TD align=right colspan=2   class='leftBorder'>" + T(26) + "&nbsp;" +
         E(src.Recap(RECAP_ROUNDING_NOTE)) + " " + currency + "</TD></TR>";
    h += blank;
    h += "<TR><TD align=right colspan=2   class='leftBorder'>" + T(27) + " ................. " +
         E(src.Recap(RECAP_TOTAL)) + " " + currency + "</TD></TR>";
    h += blank;
    h += "<TR><TD colspan=2  class='leftBorder'>" + E(src.lowerText) + "</TD></TR>";
    h += blank;
    h += "<TR><TD colspan=2  class='leftBorder' "
         "align=right>_________________________&nbsp;&nbsp;&nbsp;</TD></TR>";
    h += "<TR><TD colspan=2  class='leftBorder' align=right>" + T(28) + Repeat("&nbsp;", 9) + "</TD></TR>";
    h += "</TABLE></BODY></HTML>";
    return h;
}

} // namespace QuorvelUniDLL
