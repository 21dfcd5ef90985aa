#pragma once
// What the printout layouts share: the document writer with switch and drawing shorthands, the
// sources read once per build, ID lines, address texts and number formats.
#include <functional>
#include <initializer_list>
#include <vector>

#include "document/KmxDocumentBuilder.h"
#include "invoiceprint/InvoicePrintInput.h"

namespace QuorvelUniDLL {

// The top of the presentation styles' size-6 title line: high enough that its descenders keep
// clear of the grey rule at y 158 once the PDF places both on whole millimetres.
constexpr int PRESENTATION_TITLE_TOP = 70;

// The builder with the layouts' shorthands; switches come only from its marker table.
class LayoutWriter : public KmxDocumentBuilder {
public:
    LayoutWriter& M(std::initializer_list<KmxMarkerSlot> slots) {
        for (KmxMarkerSlot slot : slots)
            Text += Markers[slot];
        return *this;
    }
    void Pen(int r, int g, int b, int w) { SetPenColor(r, g, b, w); }
    void Brush(int a) { SetBrushColor(a); }
    void Line(int x1, int y1, int x2, int y2) { AddLine(x1, y1, x2, y2); }
    void Rect(int x1, int y1, int x2, int y2) { AddRect(x1, y1, x2, y2); }
    void Round(int x1, int y1, int x2, int y2, int r) { AddRoundRect(x1, y1, x2, y2, r); }
    void Txt(int x, int y, const CString& text) { AddText(x, y, text); }
    void Box(int x1, int y1, int x2, int y2, const CString& text) { AddTextBox(x1, y1, x2, y2, text); }
};

// A record's cell texts, copied out of its store; a missing cell reads as "".
struct PrintRecord {
    std::vector<CString> cells;
    int position = -1; // view position; -1 empty store, -2 no record has the key
    CString operator[](int column) const {
        return column >= 0 && column < static_cast<int>(cells.size()) ? cells[column] : CString();
    }
};

// The sources of one build.
class PrintSources {
public:
    explicit PrintSources(const InvoicePrintInput& in);

    // Print text n: record n of the print texts in the print language's column; "" when the
    // table has no such record or column.
    CString T(int n) const;
    // The VAT rate of a letter on the rate date of the items (the VAT date, or the issue date when
    // the VAT date is empty).
    double VatRate(const CString& letter) const;
    // An item's VAT cell: "-" for a letter outside VAT, else the rate "%0.f%".
    CString VatCell(char letter) const;
    // A recapitulation rate label: the rate cut to a whole number and "%".
    CString RateLabel(const char* letter) const;
    bool Payer() const { return in.vatPayer == 1; }
    const InvoiceFormRecord& Invoice() const { return *in.invoice; }
    CString Recap(int text) const { return in.recap.texts[text]; }

    const InvoicePrintInput& in;
    PrintRecord own;       // PARAMFIRMA record 0
    PrintRecord customer;  // ADRESY record of the customer
    PrintRecord recipient; // ADRESY record of the recipient
    PrintRecord bank;      // BANKOVNIUCTY record of the chosen account
    CString upperText;     // PARAMFAKTURA record 0 column 2
    CString lowerText;     // column 3
    DateInt itemRateDate = 0;
};

// A store's record at a view position (empty cells outside the records or without a store).
PrintRecord ReadRecord(QuorvelDw* store, int position);
// The record whose INDEXZAZNAMU is the key.
PrintRecord ReadRecordByKey(QuorvelDw* store, int key);
// A whole-number cell of a store's record, 0 when missing.
int ReadIntCell(QuorvelDw* store, int position, int column);

// The label followed by the separator. A separator that opens with a colon gives it only to a label
// without a closing colon of its own, so a print text stored with or without its colon prints one.
CString Labelled(const CString& label, const CString& separator);
// Labelled(label, sep1) + text 2 + " " + IČ + sep2 + text 3 + " " + DIČ; 29 spaces stand for an
// empty IČ.
CString IdLine(const PrintSources& src, const CString& label, const PrintRecord& address, const char* sep1,
               const char* sep2);
// street "\n" postcode " " town, for the own company (PARAMFIRMA) and an address (ADRESY).
CString OwnStreetTown(const PrintSources& src);
CString AddressStreetTown(const PrintRecord& address);
// "%d" of the invoice number; "%.2f"; "%d".
CString NumberText(int value);
CString Amount(double value);
// The title number: series + "/" + number, the series and "/" left out for "N" and "n".
CString SeriesNumber(const InvoiceFormRecord& invoice);
// A text row's height: lineHeight x (length / 150 + n), n being 1 up to 150 characters, 2 up to
// 300 and 3 above.
int TextRowHeight(int lineHeight, int length);

// The lowest y anything but the page foot reaches: the frame of the framed styles and the line
// above the page foot of the others. Item rows, signatures and totals that would run below it
// begin on the next page.
constexpr int CONTENT_BOTTOM = 2700;
constexpr int LAST_ROW_BOTTOM = CONTENT_BOTTOM;
// After a row the table breaks once the row position passes its end: the line above the foot in
// the presentation styles, 4 mm above the frame in the framed and compact styles.
constexpr int OPEN_TABLE_END = CONTENT_BOTTOM;
constexpr int BOXED_TABLE_END = 2660;
// The first row's y on a continuation page of every item table.
constexpr int CONTINUATION_FIRST_ROW = 156;
// Whether a row of height h that would begin at y runs below LAST_ROW_BOTTOM and therefore begins
// on the next page. A row at the first row of a continuation page stays: it cannot go higher.
bool RowCrossesPageEnd(int y, int h);

// The walk over the selected items of an item table, shared by the invoice styles and the
// delivery notes. Before a row: a row that would end below LAST_ROW_BOTTOM begins the next page
// (RowCrossesPageEnd). After it: a row position past tableEnd begins the next page. The layout
// gives the row drawing and the page change (its foot, the table's closing rules at the row
// position y and the continuation head); the walk then puts the rows at CONTINUATION_FIRST_ROW.
struct ItemTableWalk {
    int tableEnd = OPEN_TABLE_END;
    int gap = 0; // the row position moves by the row's height and this
    int lineHeight = 45;
    int charsPerLine = 60;
    std::function<void(const InvoiceItemRecord& item, int y, int h)> drawRow;
    std::function<void(int y)> nextPage;
};
// Walks the invoice's items from the row position y; returns the row position after the last row.
int WalkItemTable(const InvoiceFormRecord& invoice, int y, const ItemTableWalk& walk);
bool IsPricedRow(const InvoiceItemRecord& item);
bool IsSelected(const InvoiceItemRecord& item);
// An item row's height: a priced row takes lineHeight for every charsPerLine characters of its name
// begun, a text row TextRowHeight.
int ItemRowHeight(const InvoiceItemRecord& item, int lineHeight, int charsPerLine);

// ENDPAGE, the page count up by one, PAGE.
void NextPage(LayoutWriter& w, int& page);

// The page foot: "-%d-" from page 2 on at (numberX, y), then the credit line at (creditX, creditY)
// in SIZE2 and underlined, bold when `bold`; the switches end BN, UN and then SIZE3.
void PageFoot(LayoutWriter& w, const PrintSources& src, int page, int numberX, int numberY, int creditX,
              int creditY, bool bold);

// A text row of the item table of height h: the name bold in a box from x 170 to 1950.
void TextRowBox(LayoutWriter& w, const CString& name, int y, int h);

// The cells of a row with prices: name from nameLeft to nameRight, unit price, quantity, unit,
// total and VAT rate in columns that follow nameRight, the VAT box ending at vatRight.
void PricedColumns(LayoutWriter& w, const PrintSources& src, const InvoiceItemRecord& item, int y, int h,
                   int nameLeft, int nameRight, int vatRight);

// The recapitulation shared by the three invoice styles: the count c of non-zero sums, the text
// of the last head column (20 when nothing is taxed at "S", "Z" or zero or a selected item is
// reverse charged, else 25), and the rows "Z", "S", "D", zero rate and outside VAT at y = v + 55k
// + 10 for k = 1, 2, ...; returns the number of rows written.
struct RecapColumns {
    int rate, base, vat, gross, currency, dash;
    const char* dashText;
};
int RecapSumCount(const InvoiceFormRecord& invoice);
int RecapLastHead(const InvoiceFormRecord& invoice);
int WriteRecapRows(LayoutWriter& w, const PrintSources& src, int v, const RecapColumns& columns);

} // namespace QuorvelUniDLL
