#pragma once
// The delivery note of the invoice being edited on the preview frame: the pages of its document
// (LayoutDirectDeliveryNote), built anew at every paint and print, shown one below the other as
// the paper and a printed file get them; every label is a print text in the current print
// language, which the "(J)*" button (or the J key) changes. A repaint that finds no selected item
// closes the window.
//
// GUI thread. Created with new; it deletes itself when its window is destroyed.
#include "document/KmxPageRenderer.h"
#include "document/KmxPdfWriter.h"
#include "invoiceprint/CSestava.h"
#include "ui/QuorvelCButton.h"
#include "ui/QuorvelToolTipCtrl.h"

namespace QuorvelUniDLL {

class CPrintOknoDodL : public CSestava {
public:
    enum : UINT { ID_LANGUAGE = 9 };
    // The print job's name and the PDF's title.
    static constexpr const char* NOTE_TITLE = "FAKTURA";

    CPrintOknoDodL();

    // The selected-item count, the page count and document height, the customer and the date.
    void PrepareData();
    // The print dialog, then the note on paper or in a PDF file ("FAKTURA"); refused without a
    // selected item.
    void PrintDeliveryNote();
    void OnButPrnClicked() override { PrintDeliveryNote(); }
    void OnChooseReportLanguage();

    QuorvelToolTipCtrl toolTip;
    QuorvelCButton LanguageButton;
    int SelectedItemCount = 0;
    int RowsPerPage = 54;
    int PageCount = 2;
    int PageStep = -3600;
    int BottomMargin = -200;
    int CustomerPosition = -1;
    int DocumentDate = 0;
    KmxPageRenderer renderer;
    KmxPdfWriter pdfWriter;

protected:
    void OnPaint() override;
    void OnKeyDown(UINT key, UINT repCnt, UINT flags) override;
    void OnUniChar(UINT code, UINT repCnt, UINT flags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The chosen row of the print languages into "obdobi.dw" record 7 and gPrintLanguage.
void ApplyChosenPrintLanguage();

} // namespace QuorvelUniDLL
