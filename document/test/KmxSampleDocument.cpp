/*
 * Builds a three-page invoice as marker text, by appending switches directly and letting the
 * builder add commands with arguments. Font, colour and alignment stay in force until changed, so
 * the order of the appends decides how each text looks. The PDF test checks page count, wording
 * and several positions from here, such as the rule at 240, the picture at 1100 and the footer
 * line at 2800, so these have to change together.
 */
#include "KmxSampleDocument.h"

#include "document/KmxDocumentBuilder.h"

CString BuildKmxSampleDocument(const CString& picturePath) {
    KmxDocumentBuilder b;
    const KmxMarkerTable& m = b.Markers;

    b.Text += m[KMX_DOC];
    b.Text += m[KMX_PAGE];
    b.Text += m[KMX_DEFAULT];
    b.Text += m[KMX_ARIAL];
    b.Text += m[KMX_SIZE6];
    b.Text += m[KMX_BOLD];
    b.AddText(100, 100, "Faktura - daňový doklad č. 2026001");
    b.Text += m[KMX_BOLD_OFF];
    b.SetPenColor(0, 0, 0, 3);
    b.AddLine(100, 240, 1970, 240);
    b.Text += m[KMX_TIMES];
    b.Text += m[KMX_SIZE2];
    b.AddText(100, 300, "Dodavatel: Žluťoučký kůň s.r.o., Příčná 12, Brno");
    b.Text += m[KMX_ITALIC];
    b.AddText(100, 360, "Odběratel: Šárka Řeháčková, Úvoz 7, Plzeň");
    b.Text += m[KMX_ITALIC_OFF];
    b.SetBrushColor(255);
    b.SetPenColor(0, 0, 0, 1);
    b.AddRoundRect(100, 450, 1000, 800, 100);
    b.SetBrushColor(200);
    b.AddRect(1050, 450, 1970, 800);
    b.Text += m[KMX_SIZE3];
    b.AddTextBox(130, 480, 970, 780,
                 "Text v rámečku se zalomí do řádků podle šířky rámečku: A & B, <Ceník> (platný od 1. 1.).");
    b.Text += m[KMX_ALIGN_CENTER];
    b.AddText(1510, 600, "Na střed");
    b.Text += m[KMX_ALIGN_RIGHT];
    b.AddText(1970, 900, "Celkem k úhradě: 12 345,60 Kč");
    b.Text += m[KMX_UNDERLINE];
    b.AddText(1970, 1000, "Podtrženo vpravo");
    b.Text += m[KMX_UNDERLINE_OFF];
    b.Text += m[KMX_ALIGN_LEFT];
    b.AddPicture(100, 1100, picturePath);
    // The loop relies on the size slots being consecutive: slot - KMX_SIZE0 gives the printed
    // numbers 0 to 5. Six lines, 80 apart from 1400, end at 1800, clear of the red text at 2000.
    const int sizes[] = {KMX_SIZE0, KMX_SIZE1, KMX_SIZE2, KMX_SIZE3, KMX_SIZE4, KMX_SIZE5};
    int y = 1400;
    for (int slot : sizes) {
        b.Text += m[slot];
        CString line;
        line.Format("Velikost písma %d: ěščřžýáíé", slot - KMX_SIZE0);
        b.AddText(100, y, line);
        y += 80;
    }
    // This marker is a command and has no closing pair, so its arguments must follow at once.
    b.Text += m[KMX_FONTCOLOR];
    b.Text += "(200,0,0,0)";
    b.AddText(100, 2000, "Červený text");
    b.ResetFontColor();
    // With -1 for both pen and brush the next rectangle has neither outline nor fill, which
    // exercises the case of nothing to paint.
    b.SetPenColor(-1, 255, 255, 0);
    b.SetBrushColor(-1);
    b.AddRect(100, 2100, 1970, 2200);
    b.SetPenColor(170, 169, 169, 5);
    b.AddLine(100, 2800, 1970, 2800);
    b.Text += m[KMX_ALIGN_CENTER];
    b.AddText(1035, 2810, "-1-");
    b.Text += m[KMX_ENDPAGE];

    b.Text += m[KMX_PAGE];
    b.Text += m[KMX_ALIGN_LEFT];
    b.Text += m[KMX_ARIAL];
    b.Text += m[KMX_SIZE4];
    b.Text += m[KMX_BOLD];
    b.AddText(100, 100, "Položky faktury");
    b.Text += m[KMX_BOLD_OFF];
    b.Text += m[KMX_SIZE2];
    b.SetPenColor(0, 0, 0, 1);
    b.SetBrushColor(255);
    for (int row = 0; row < 10; ++row) {
        // Each row starts where the last one ended, from 250 down to 1050 after ten rows.
        const int top = 250 + row * 80;
        b.AddRect(100, top, 1970, top + 80);
        CString item, price;
        item.Format("Zboží číslo %d", row + 1);
        price.Format("%d,00 Kč", (row + 1) * 100);
        // Set again in each row because the price leaves right alignment on.
        b.Text += m[KMX_ALIGN_LEFT];
        b.AddText(130, top + 20, item);
        b.Text += m[KMX_ALIGN_RIGHT];
        b.AddText(1940, top + 20, price);
    }
    b.Text += m[KMX_ALIGN_CENTER];
    b.AddText(1035, 2810, "-2-");
    b.Text += m[KMX_ENDPAGE];

    b.Text += m[KMX_PAGE];
    b.Text += m[KMX_DEFAULT];
    b.Text += m[KMX_ALIGN_LEFT];
    b.Text += m[KMX_SIZE5];
    b.AddText(100, 100, "Poznámky");
    b.Text += m[KMX_SIZE2];
    b.SetPenColor(0, 0, 0, 6);
    b.AddLine(100, 200, 1970, 200);
    b.AddText(100, 260, "Děkujeme za Vaši objednávku.");
    b.Text += m[KMX_ALIGN_CENTER];
    b.AddText(1035, 2810, "-3-");
    b.Text += m[KMX_ENDPAGE];
    b.Text += m[KMX_DOCEND];
    return b.Text;
}
