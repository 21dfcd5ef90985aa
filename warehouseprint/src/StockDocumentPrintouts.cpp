/*
 * Lays out the printed receipt or issue note and the stock journal from prepared movement lines.
 * For a document, FindStockDocument first settles which series the number belongs to and collects
 * the head data, and StockDocumentText then prints the listed lines that match it. The journal
 * prints the listed lines without such a match. Both layouts keep a running y, measure a row
 * before placing it and start a new page when it would not fit; mode 1 means receipts and other
 * values issues.
 */
#include "warehouseprint/StockDocumentPrintouts.h"

#include <algorithm>
#include <string>

#include <utility>

namespace QuorvelUniDLL {

namespace {

CString Number(const char* format, int number) {
    CString text;
    text.Format(format, number);
    return text;
}

// A text of spaces with the parts written at their character positions.
CString Spaced(size_t length, std::initializer_list<std::pair<size_t, std::string>> parts) {
    std::string text(length, ' ');
    for (const auto& part : parts)
        text.replace(part.first, part.second.size(), part.second);
    return CString(text.c_str());
}

// The result is the label, a blank and the dots: "Dne:" with 34 dots takes 4 + 1 + 34 = 39
// characters.
std::string Dotted(const char* label, size_t dots) {
    return std::string(label) + " " + std::string(dots, '.');
}

int CellInt(const StockRow& row, int column) {
    return static_cast<int>(row.Number(column));
}

class DocumentWriter : public StockReportWriter {
public:
    explicit DocumentWriter(const PrintLayout& page) : StockReportWriter(page) {}

    // The page foot at (1050, B + 40).
    void PageFoot() { Foot(1050, layout.bottom + 40); }
};

} // namespace

// A number alone does not identify a document, because different series can carry the same one.
bool InStockDocument(const StockDocumentLine& line, int number, const StockDocumentHeader& header) {
    return CellInt(line.row, POH_CISLODOKLADU) == number && line.row.Text(POH_KODDOKLADU) == header.series;
}

// If number 12 exists in two series, the one on the current line is taken; when the current line
// has another number, the first line with 12 decides. The result has found unset when no line
// carries the number.
StockDocumentHeader FindStockDocument(const std::vector<StockDocumentLine>& lines, int number,
                                      int currentLine) {
    StockDocumentHeader header;
    // The index is checked on both sides first, so an empty list or a missing current line leads
    // to the search below.
    const bool currentCarries = currentLine >= 0 && currentLine < static_cast<int>(lines.size()) &&
                                CellInt(lines[currentLine].row, POH_CISLODOKLADU) == number;
    if (currentCarries) {
        header.series = lines[currentLine].row.Text(POH_KODDOKLADU);
        header.found = true;
    } else {
        for (const StockDocumentLine& line : lines)
            if (CellInt(line.row, POH_CISLODOKLADU) == number) {
                header.series = line.row.Text(POH_KODDOKLADU);
                header.found = true;
                break;
            }
    }
    if (!header.found)
        return header;
    // The head is gathered from all lines of the document, listed or not: the last firm and the
    // last invoice that are not empty, and the latest date.
    for (const StockDocumentLine& line : lines) {
        if (!InStockDocument(line, number, header))
            continue;
        if (!line.firm.IsEmpty())
            header.firm = line.firm;
        if (!line.row.Text(POH_FAKTURA).IsEmpty())
            header.invoice = line.row.Text(POH_FAKTURA);
        const DateInt date = CellInt(line.row, POH_DATUMPOHYBU);
        if (date > header.date)
            header.date = date;
    }
    return header;
}

// Expects a header from FindStockDocument, since its series selects the lines. When none of the
// document's lines is listed, the head, zero totals and signature lines are still printed.
CString StockDocumentText(int mode, int number, const StockDocumentHeader& header,
                          const std::vector<StockDocumentLine>& lines, const StockReportSettings& settings) {
    const bool receipt = mode == 1;
    const PrintLayout& page = settings.layout;
    const int L = page.left, T = page.top, R = page.right, B = page.bottom;
    const CString& currency = settings.currencyText;
    DocumentWriter w(page);
    // Shared by the first page and the following ones, which differ only in the height passed in.
    // It leaves size 3 on, so the rows have to set their own size.
    auto captions = [&](int top, int bottom) {
        w.M({KMX_SIZE3, KMX_BOLD, KMX_ITALIC});
        w.AddTextBox(L, top, L + 400, bottom, "Položka");
        w.AddTextBox(L + 400, top, L + 650, bottom, "Kód");
        w.M({KMX_ALIGN_RIGHT});
        w.AddTextBox(L + 650, top, L + 845, bottom, "Množství");
        w.M({KMX_ALIGN_LEFT});
        w.AddTextBox(L + 865, top, L + 940, bottom, "");
        w.M({KMX_ALIGN_RIGHT});
        w.AddTextBox(L + 940, top, L + 1130, bottom, "Cena za MJ");
        w.AddTextBox(L + 1150, top, L + 1380, bottom, "Cena celkem");
        w.M({KMX_ALIGN_LEFT});
        w.AddTextBox(L + 1400, top, R, bottom, "Text");
        w.M({KMX_ITALIC_OFF, KMX_BOLD_OFF});
    };
    w.M({KMX_DOC, KMX_PAGE, KMX_SIZE4, KMX_BOLD});
    const CString title =
        Number(receipt ? "Skladová příjemka číslo: %d" : "Skladová výdejka číslo: %d", number);
    w.AddText(L, T, title);
    w.M({KMX_BOLD_OFF, KMX_ALIGN_RIGHT});
    const KmxHeadName name = PlaceHeadName(title, KmxFont{KMX_SIZE4, true, false}, L, T, settings.companyName,
                                           KmxFont{KMX_SIZE4, false, false}, R - 30);
    // The size is not put back after the name, because the next text sets size 3 anyway.
    if (name.size != KMX_SIZE4)
        w.M({name.size});
    w.AddText(R - 30, T, name.text);
    w.M({KMX_ALIGN_LEFT});
    w.Rule(T + 55);
    w.M({KMX_SIZE3});
    AddTwoSidedLine(w, KmxFont{KMX_SIZE3, false, false}, T + 95, L,
                    (receipt ? "Dodavatel: " : "Odběratel: ") + header.firm, R - 30,
                    (receipt ? "Datum příjmu: " : "Datum výdeje: ") + FormatDateInt(header.date));
    w.AddText(L, T + 175, (receipt ? "Dodací list číslo: " : "Faktura číslo: ") + header.invoice);
    w.Rule(T + 255);
    captions(T + 255, receipt ? T + 295 : T + 300);
    w.Rule(T + 305);
    // Adding the initial h of 40 puts the first row at T + 325, which is 20 below the rule, the
    // same gap as on later pages.
    int y = T + 285, count = 0, h = 40;
    double sum = 0;
    const KmxFont rowFont{KMX_SIZE2, false, false};
    for (const StockDocumentLine& line : lines) {
        if (!line.listed || !InStockDocument(line, number, header))
            continue;
        // At this point h is still the height of the previous row; the new height is measured
        // next. Swapping the two would make rows overlap or drift apart.
        y += h;
        // A row takes the lines its name, code or text needs; one that would end below the last
        // row's place starts the next page.
        const CString& text = line.row.Text(POH_TEXT);
        // The widths are those of the boxes below, for example 630 - 400 = 230 for the code.
        h = KmxRowHeight({{&line.itemName, 380}, {&line.itemCode, 230}, {&text, R - L - 1400}}, rowFont, 40);
        // With B at 2800, a row at 2790 stays if it is 40 high, ending at 2830, but one 70 high
        // would end at 2860, past 2840, and moves to the next page.
        if (y > B || (y + h > B + 40 && y > T + 60)) {
            w.Rule(y);
            w.PageFoot();
            w.M({KMX_ENDPAGE});
            ++w.page;
            w.M({KMX_PAGE});
            captions(T, T + 40);
            w.Rule(T + 40);
            // Replaces the position but not h, so the step to the following row is still right.
            y = T + 60;
        }
        const double total = line.row.Number(POH_CENACELKEM);
        w.M({KMX_SIZE2});
        w.AddTextBox(L, y, L + 380, y + h, line.itemName);
        w.AddTextBox(L + 400, y, L + 630, y + h, line.itemCode);
        w.M({KMX_ALIGN_RIGHT});
        w.AddTextBox(L + 650, y, L + 825, y + h, Quantity3(line.row.Number(POH_MNOZSTVIMJ)));
        w.M({KMX_ALIGN_LEFT});
        w.AddTextBox(L + 845, y, L + 920, y + h, line.row.Text(POH_MJ));
        w.M({KMX_ALIGN_RIGHT});
        w.AddTextBox(L + 940, y, L + 1130, y + h, Amount2With(line.row.Number(POH_CENAZAMJNAKUP), currency));
        w.AddTextBox(L + 1150, y, L + 1380, y + h, Amount2With(total, currency));
        w.M({KMX_ALIGN_LEFT});
        w.AddTextBox(L + 1400, y, R, y + h, text);
        sum += total;
        ++count;
    }
    // Moves past the last row. Without any rows this gives the place where the first would have
    // been.
    y += h;
    w.Rule(y);
    w.M({KMX_BOLD});
    y += 20;
    w.AddText(L, y, Number("%d položek         Obrat celkem: ", count));
    w.M({KMX_ALIGN_RIGHT});
    w.AddTextBox(L + 1150, y, L + 1380, y + 40, Amount2With(sum, currency));
    w.M({KMX_BOLD_OFF, KMX_ALIGN_LEFT});
    int s = y + 120;
    // The second signature line stands at s + 120, so this limit keeps it from falling below B;
    // otherwise both lines move to a new page.
    if (s > B - 120) {
        w.PageFoot();
        w.M({KMX_ENDPAGE});
        ++w.page;
        w.M({KMX_PAGE});
        s = T + 120;
    }
    // The signature lines end at the rule's end: in the size of the rows (of the head when none)
    // where they fit, else smaller.
    const CString handed =
        Spaced(229, {{0, Dotted("Předal:", 34)}, {85, Dotted("Převzal:", 39)}, {190, Dotted("Dne:", 34)}});
    const CString booked = Spaced(230, {{88, Dotted("Zaúčtoval:", 34)}, {191, Dotted("Dne:", 34)}});
    // This repeats the size in force at this point: size 2 after a row, or size 3 from the column
    // heads when there was none.
    const KmxFont font{count > 0 ? KMX_SIZE2 : KMX_SIZE3, false, false};
    // Both lines get the smaller of their two fitted sizes, so they look alike. Comparing slots
    // this way relies on a smaller size having a smaller slot value.
    const KmxMarkerSlot size = std::min(KmxFitLine(handed, font, w.ruleRight - L).size,
                                        KmxFitLine(booked, font, w.ruleRight - L).size);
    if (size != font.size)
        w.M({size});
    w.AddText(L, s, handed);
    w.AddText(L, s + 120, booked);
    w.Rule(s + 200);
    w.PageFoot();
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return std::move(w.Text);
}

StockReportTarget StockDocumentTarget(int mode) {
    return mode == 1 ? StockReportTarget{"Skladová příjemka", CString(), "\\Skladové příjemky\\"}
                     : StockReportTarget{"Skladová výdejka", CString(), "\\Skladové výdejky\\"};
}

// The period and the mode only go into the title. The choice of rows rests on the listed flag
// alone, so the caller has to pass lines that already match them.
CString StockJournalText(int mode, DateInt from, DateInt to, const std::vector<StockDocumentLine>& lines,
                         const StockReportSettings& settings) {
    const PrintLayout& page = settings.layout;
    const int L = page.left, T = page.top, R = page.right, B = page.bottom;
    DocumentWriter w(page);
    // The captions are one text laid out by character positions, while the rows use page
    // coordinates; moving a column means changing both. The length of 140 is where "Adresa" ends,
    // 134 + 6.
    const CString captionLine = Spaced(140, {{0, "Datum"},
                                             {10, "Doklad"},
                                             {24, "Faktura"},
                                             {40, "Položka"},
                                             {69, "Text"},
                                             {95, "Množství"},
                                             {105, "MJ"},
                                             {111, "Cena za MJ"},
                                             {126, "Celkem"},
                                             {134, "Adresa"}});
    CString title;
    title.Format("Skladový deník - %s za období od: %s do: %s", mode == 1 ? "příjem" : "výdej",
                 FormatDateInt(from).GetString(), FormatDateInt(to).GetString());
    w.M({KMX_DOC, KMX_PAGE, KMX_SIZE4, KMX_BOLD});
    w.AddText(L, T, title);
    w.M({KMX_BOLD_OFF, KMX_ALIGN_RIGHT, KMX_SIZE3});
    // A name that does not fit beside the title stands on the free line under it.
    const KmxHeadName name = PlaceHeadNameUnderTitle(page, title, settings.companyName);
    AddHeadName(w, R - 30, name, KMX_SIZE3);
    w.M({KMX_ALIGN_LEFT, KMX_SIZE3, KMX_BOLD, KMX_ITALIC});
    w.AddText(L, T + 120 - HEAD_LIFT, captionLine);
    w.M({KMX_ITALIC_OFF, KMX_BOLD_OFF});
    w.Rule(T + 160);
    // The first step of 40 brings the first row to T + 180, which is 20 below the rule.
    int y = T + 140, count = 0, step = 40;
    double quantities = 0, totals = 0;
    for (const StockDocumentLine& line : lines) {
        if (!line.listed)
            continue;
        const StockRow& m = line.row;
        y += step;
        const CString &invoice = m.Text(POH_FAKTURA), &text = m.Text(POH_TEXT);
        // The widths are those of the boxes below, such as 575 - 415 = 160 for the invoice.
        const int h = StockReportWriter::RowHeightFor(
            {{&invoice, 160}, {&line.itemName, 280}, {&text, 190}, {&line.firm, R - 20 - 1700}});
        // Leaves 5 between rows. It is used on the next pass, or after the loop to reach the
        // closing rule.
        step = h + 5;
        if (y > B || (y + h > B + 35 && y > T + 60)) {
            w.Rule(y);
            w.PageFoot();
            w.M({KMX_ENDPAGE});
            ++w.page;
            w.M({KMX_PAGE, KMX_SIZE3, KMX_BOLD, KMX_ITALIC});
            w.AddText(L, T - HEAD_LIFT, captionLine);
            w.M({KMX_ITALIC_OFF, KMX_BOLD_OFF});
            w.Rule(T + 40);
            y = T + 60;
        }
        w.M({KMX_SIZE2});
        w.AddTextBox(L, y, 225, y + h, FormatDateInt(CellInt(m, POH_DATUMPOHYBU)));
        w.AddTextBox(245, y, 395, y + h, m.Text(POH_CISLODOKLADU));
        w.AddTextBox(415, y, 575, y + h, invoice);
        w.AddTextBox(595, y, 875, y + h, line.itemName);
        w.AddTextBox(895, y, 1085, y + h, text);
        // The firm and the unit are written ahead of the numbers to their left, so that one switch
        // to right alignment is enough for the row.
        w.AddTextBox(1700, y, R - 20, y + h, line.firm);
        w.AddTextBox(1275, y, 1340, y + h, m.Text(POH_MJ));
        w.M({KMX_ALIGN_RIGHT});
        w.AddTextBox(1105, y, 1255, y + h, Quantity3(m.Number(POH_MNOZSTVIMJ)));
        w.AddTextBox(1360, y, 1510, y + h, Amount2(m.Number(POH_CENAZAMJNAKUP)));
        w.AddTextBox(1530, y, 1680, y + h, Amount2(m.Number(POH_CENACELKEM)));
        w.M({KMX_ALIGN_LEFT});
        quantities += m.Number(POH_MNOZSTVIMJ);
        totals += m.Number(POH_CENACELKEM);
        ++count;
    }
    y += step;
    w.Rule(y);
    w.M({KMX_BOLD});
    y += 20;
    w.AddText(L, y, Number("Počet vět: %d      Obrat celkem: ", count));
    w.M({KMX_ALIGN_RIGHT});
    w.AddTextBox(1105, y, 1255, y + 40, Quantity3(quantities));
    w.AddTextBox(1530, y, 1680, y + 40, Amount2(totals));
    w.M({KMX_ALIGN_LEFT});
    // The amounts are printed without a currency, so it is given once here, beside the totals.
    w.AddTextBox(1700, y, R, y + 40, settings.currencyText);
    w.M({KMX_BOLD_OFF});
    w.PageFoot();
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return std::move(w.Text);
}

// Separates receipt and issue journals by name and folder; a mode other than 1 counts as issues,
// as in the title.
StockReportTarget StockJournalTarget(int mode) {
    return mode == 1 ? StockReportTarget{"Skladový deník příjem", CString(), "\\Skladové deníky příjem\\"}
                     : StockReportTarget{"Skladový deník výdej", CString(), "\\Skladové deníky výdej\\"};
}

} // namespace QuorvelUniDLL
