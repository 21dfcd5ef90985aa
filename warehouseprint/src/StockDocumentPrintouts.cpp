#include "warehouseprint/StockDocumentPrintouts.h"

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

bool InStockDocument(const StockDocumentLine& line, int number, const StockDocumentHeader& header) {
    return CellInt(line.row, POH_CISLODOKLADU) == number && line.row.Text(POH_KODDOKLADU) == header.series;
}

StockDocumentHeader FindStockDocument(const std::vector<StockDocumentLine>& lines, int number,
                                      int currentLine) {
    StockDocumentHeader header;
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

CString StockDocumentText(int mode, int number, const StockDocumentHeader& header,
                          const std::vector<StockDocumentLine>& lines, const StockReportSettings& settings) {
    const bool receipt = mode == 1;
    const PrintLayout& page = settings.layout;
    const int L = page.left, T = page.top, R = page.right, B = page.bottom;
    const CString& currency = settings.currencyText;
    DocumentWriter w(page);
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
    w.AddText(R - 30, T,
              PlaceHeadName(title, KmxFont{KMX_SIZE4, true, false}, L, T, settings.companyName,
                            KmxFont{KMX_SIZE4, false, false}, R - 30)
                  .text);
    w.M({KMX_ALIGN_LEFT});
    w.Rule(T + 55);
    w.M({KMX_SIZE3});
    w.AddText(L, T + 95, (receipt ? "Dodavatel: " : "Odběratel: ") + header.firm);
    w.M({KMX_ALIGN_RIGHT});
    w.AddText(R - 30, T + 95, (receipt ? "Datum příjmu: " : "Datum výdeje: ") + FormatDateInt(header.date));
    w.M({KMX_ALIGN_LEFT});
    w.AddText(L, T + 175, (receipt ? "Dodací list číslo: " : "Faktura číslo: ") + header.invoice);
    w.Rule(T + 255);
    captions(T + 255, receipt ? T + 295 : T + 300);
    w.Rule(T + 305);
    int y = T + 285, count = 0;
    double sum = 0;
    for (const StockDocumentLine& line : lines) {
        if (!line.listed || !InStockDocument(line, number, header))
            continue;
        y += 40;
        if (y > B) {
            w.Rule(y);
            w.PageFoot();
            w.M({KMX_ENDPAGE});
            ++w.page;
            w.M({KMX_PAGE});
            captions(T, T + 40);
            w.Rule(T + 40);
            y = T + 60;
        }
        const double total = line.row.Number(POH_CENACELKEM);
        w.M({KMX_SIZE2});
        w.AddTextBox(L, y, L + 380, y + 40, line.itemName);
        w.AddTextBox(L + 400, y, L + 630, y + 40, line.itemCode);
        w.M({KMX_ALIGN_RIGHT});
        w.AddTextBox(L + 650, y, L + 825, y + 40, Quantity3(line.row.Number(POH_MNOZSTVIMJ)));
        w.M({KMX_ALIGN_LEFT});
        w.AddTextBox(L + 845, y, L + 920, y + 40, line.row.Text(POH_MJ));
        w.M({KMX_ALIGN_RIGHT});
        w.AddTextBox(L + 940, y, L + 1130, y + 40, Amount2With(line.row.Number(POH_CENAZAMJNAKUP), currency));
        w.AddTextBox(L + 1150, y, L + 1380, y + 40, Amount2With(total, currency));
        w.M({KMX_ALIGN_LEFT});
        w.AddTextBox(L + 1400, y, R, y + 40, line.row.Text(POH_TEXT));
        sum += total;
        ++count;
    }
    y += 40;
    w.Rule(y);
    w.M({KMX_BOLD});
    y += 20;
    w.AddText(L, y, Number("%d položek         Obrat celkem: ", count));
    w.M({KMX_ALIGN_RIGHT});
    w.AddTextBox(L + 1150, y, L + 1380, y + 40, Amount2With(sum, currency));
    w.M({KMX_BOLD_OFF, KMX_ALIGN_LEFT});
    int s = y + 120;
    if (s > B - 120) {
        w.PageFoot();
        w.M({KMX_ENDPAGE});
        ++w.page;
        w.M({KMX_PAGE});
        s = T + 120;
    }
    w.AddText(
        L, s,
        Spaced(229, {{0, Dotted("Předal:", 34)}, {85, Dotted("Převzal:", 39)}, {190, Dotted("Dne:", 34)}}));
    w.AddText(L, s + 120, Spaced(230, {{88, Dotted("Zaúčtoval:", 34)}, {191, Dotted("Dne:", 34)}}));
    w.Rule(s + 200);
    w.PageFoot();
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return std::move(w.Text);
}

StockReportTarget StockDocumentTarget(int mode) {
    return mode == 1 ? StockReportTarget{"Skladová příjemka", CString(), "\\Skladové příjemky\\"}
                     : StockReportTarget{"Skladová výdejka", CString(), "\\Skladové výdejky\\"};
}

CString StockJournalText(int mode, DateInt from, DateInt to, const std::vector<StockDocumentLine>& lines,
                         const StockReportSettings& settings) {
    const PrintLayout& page = settings.layout;
    const int L = page.left, T = page.top, R = page.right, B = page.bottom;
    DocumentWriter w(page);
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
    w.AddText(R - 30, name.y, name.text);
    w.M({KMX_ALIGN_LEFT, KMX_SIZE3, KMX_BOLD, KMX_ITALIC});
    w.AddText(L, T + 120 - HEAD_LIFT, captionLine);
    w.M({KMX_ITALIC_OFF, KMX_BOLD_OFF});
    w.Rule(T + 160);
    int y = T + 140, count = 0;
    double quantities = 0, totals = 0;
    for (const StockDocumentLine& line : lines) {
        if (!line.listed)
            continue;
        y += 40;
        if (y > B) {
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
        const StockRow& m = line.row;
        w.M({KMX_SIZE2});
        w.AddTextBox(L, y, 225, y + 35, FormatDateInt(CellInt(m, POH_DATUMPOHYBU)));
        w.AddTextBox(245, y, 395, y + 35, m.Text(POH_CISLODOKLADU));
        w.AddTextBox(415, y, 575, y + 35, m.Text(POH_FAKTURA));
        w.AddTextBox(595, y, 875, y + 35, line.itemName);
        w.AddTextBox(895, y, 1085, y + 35, m.Text(POH_TEXT));
        w.AddTextBox(1700, y, R - 20, y + 35, line.firm);
        w.AddTextBox(1275, y, 1340, y + 35, m.Text(POH_MJ));
        w.M({KMX_ALIGN_RIGHT});
        w.AddTextBox(1105, y, 1255, y + 35, Quantity3(m.Number(POH_MNOZSTVIMJ)));
        w.AddTextBox(1360, y, 1510, y + 35, Amount2(m.Number(POH_CENAZAMJNAKUP)));
        w.AddTextBox(1530, y, 1680, y + 35, Amount2(m.Number(POH_CENACELKEM)));
        w.M({KMX_ALIGN_LEFT});
        quantities += m.Number(POH_MNOZSTVIMJ);
        totals += m.Number(POH_CENACELKEM);
        ++count;
    }
    y += 40;
    w.Rule(y);
    w.M({KMX_BOLD});
    y += 20;
    w.AddText(L, y, Number("Počet vět: %d      Obrat celkem: ", count));
    w.M({KMX_ALIGN_RIGHT});
    w.AddTextBox(1105, y, 1255, y + 40, Quantity3(quantities));
    w.AddTextBox(1530, y, 1680, y + 40, Amount2(totals));
    w.M({KMX_ALIGN_LEFT});
    w.AddTextBox(1700, y, R, y + 40, settings.currencyText);
    w.M({KMX_BOLD_OFF});
    w.PageFoot();
    w.M({KMX_ENDPAGE, KMX_DOCEND});
    return std::move(w.Text);
}

StockReportTarget StockJournalTarget(int mode) {
    return mode == 1 ? StockReportTarget{"Skladový deník příjem", CString(), "\\Skladové deníky příjem\\"}
                     : StockReportTarget{"Skladový deník výdej", CString(), "\\Skladové deníky výdej\\"};
}

} // namespace QuorvelUniDLL
