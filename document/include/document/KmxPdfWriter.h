#pragma once
// The PDF output of KMX documents over libharu: one run reads the document once and turns every
// marker into page operations, then saves the file; OpenPdf shows the saved file.

#include <map>
#include <string>

#include <hpdf.h>

#include "plat/afx.h"
#include "plat/cstring.h"
#include "plat/files.h"

#include "store/TextHelpers.h"

#include "document/KmxMarkerTable.h"
#include "document/KmxScanner.h"

// Author entry of every PDF ("QuorvelDocument Utility" until start-up sets the product caption).
extern CString gPdfAuthor;
// Root folder and its subfolder of the viewer's PDF files ("C:\" and "QuorvelPDF" until the main
// window sets its own).
extern CString gPdfFolderRoot;
extern CString gPdfFolderName;

// What a PDF run takes from the viewer that shows the document.
struct KmxPdfSource {
    CString text;                        // the KMX document
    CString title = "Dokument";          // the document's title: the PDF's title entry
    HWND owner = nullptr;                // owner of the run's message boxes and of the shell call
    double horzMmPerPixel = 25.4 / 96.0; // the screen's horizontal millimetres per pixel
    int* alignment = nullptr;            // the viewer's alignment (0 left, 1 centre, 2 right),
                                         // which the screen and printer passes share; the
                                         // writer's own when none is given
};

// KMX document units (tenths of a millimetre) to PDF points. The fraction of a millimetre is
// dropped first; 2.94 points per millimetre across, 2.91 down. The y is the negated document y
// that ParseRectText gives; the result counts upwards from the bottom of the page.
float KmxToPdfX(int x);
float KmxToPdfY(float pageHeight, int negatedY);
float KmxToPdfY(HPDF_Page page, int negatedY);
// The points of a size slot KMX_SIZE0 .. KMX_SIZE6: 5, 6, 8, 10, 12, 15, 18.5; 10 for any other slot.
float KmxPointSize(int slot);

// The box text of a PDF file that could not be written: the file, and why (a full disk as every
// full-disk box of the program names it).
CString PdfFileFailureText(const CFileException& error, const CString& path);

class KmxPdfWriter : private KmxReader {
public:
    KmxPdfWriter();
    ~KmxPdfWriter() override;
    KmxPdfWriter(const KmxPdfWriter&) = delete;
    KmxPdfWriter& operator=(const KmxPdfWriter&) = delete;

    // Converts the document to rootFolder\subFolder\fileName. Returns false, after a message,
    // when libharu cannot make a document, a folder cannot be created, the run fails outside a
    // drawing command or the file cannot be saved; nothing is written then.
    bool CreatePdf(const KmxPdfSource& source, CString rootFolder, CString subFolder, CString fileName);
    // The same into a file named by its path, as a print job to a file writes it; a file that
    // cannot be saved gives false without a message, its reason in *failure (the job reports it).
    // A failed render has shown its own box and leaves *failure as it was.
    bool CreatePdfFile(const KmxPdfSource& source, const CString& path, CString* failure = nullptr);
    // Reads the source document once and executes its markers; always 0.
    int RenderPdfDocument();
    // Executes one marker (a switch as written, "<đPAGEĐ>", or a command name, "<đRECT", with
    // its argument text); a TEXT command draws the current text.
    void ExecutePdfCommand(CString marker, CString arguments);
    // Saves the document and frees it; false after a message when a folder cannot be created or
    // the file cannot be written.
    bool SavePdf(CString rootFolder, CString subFolder, CString fileName);
    // Opens the last saved PDF with the shell's "open" verb; a message when there is none.
    void OpenPdf();
    // Width of the text in points estimated from the average character width of the current
    // family and size; 0 for sizes without a table entry.
    double EstimateTextWidth(CString text) const;
    // The base-14 name of the current family, bold and italic parts ("Times-BoldItalic").
    CString BuildFontName();

    // The libharu font for a base-14 name: the Liberation TrueType file of the same family and
    // cut, embedded once per document, or the base-14 font itself when the file is missing.
    HPDF_Font GetPdfFont(const CString& base14Name);

    // Drawing state of the run, kept between markers.
    HWND owner = nullptr;
    CString path; // the PDF saved by the last successful run
    HPDF_Page page = nullptr;
    HPDF_Doc document = nullptr;
    HPDF_Font font = nullptr;
    CString fontName;
    CString family;
    CString boldPart;
    CString italicPart;
    float size = 10.0f;
    float lineWidth = 0.0f;
    float textColor[3] = {0, 0, 0};
    float fillColor[3] = {1, 1, 1};
    float outlineColor[3] = {0, 0, 0};
    bool underline = false;
    bool noFill = true;
    bool noOutline = false;
    double underlineOffset = 0.0;
    CString currentText; // the text run of the TEXT command being executed
    int alignment = 0;   // used when the source gives no alignment of its own

    // The first error libharu reported since the last check (0 when none).
    HPDF_STATUS ErrorNo() const { return errorNo_; }

private:
    static void PdfErrorHandler(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* userData);

    bool OnSwitch(KmxMarkerSlot slot, const CString& marker) override;
    bool OnCommand(KmxMarkerSlot slot, const CString& marker, const CString& arguments,
                   const CString& run) override;
    void OnUnfinishedCommand(KmxMarkerSlot slot, const CString& marker) override;

    // Writes the made document to the path through a new file beside it, renamed over the path
    // once it holds every byte; false with the box text of the reason in failure, the file at the
    // path then as it was.
    bool WriteDocument(const CString& path, CString& failure);
    // Makes the document of the source in memory; false after a message when it fails.
    bool RenderSource(const KmxPdfSource& source);
    void Execute(int slot, const CString& arguments);
    void ApplyFont();
    void SetFamily(const char* newFamily);
    void DrawLine(const RectArgs& a);
    void DrawRect(const RectArgs& a);
    void DrawText(const RectArgs& a);
    void DrawPicture(const CString& arguments);
    int& Alignment() { return alignment_ ? *alignment_ : alignment; }
    // Shows the message of a command's group in a box owned by the viewer.
    void ReportCommand(int slot, const CString& marker);
    void ClearError();
    void FreeDocument();
    void ReportRunFailure();

    // The fill and stroke colours and the line width the current page is set to, so that a
    // command setting the same again writes nothing into the page (reset by each page).
    void SetPageFill(const float color[3]);
    void SetPageStroke(const float color[3]);
    void SetPageLineWidth(float width);
    float pageFill_[3] = {-1, -1, -1};
    float pageStroke_[3] = {-1, -1, -1};
    float pageLineWidth_ = -1;
    // The font of the current name, taken from the document when a text first needs it.
    HPDF_Font CurrentFont();
    void SetPageFont(HPDF_Font pdfFont, float fontSize);
    bool fontStale_ = true;
    HPDF_Font pageFont_ = nullptr;
    float pageFontSize_ = 0;
    float pageHeight_ = 0; // of the current page, points

    KmxMarkerTable markers_;
    const KmxPdfSource* source_ = nullptr;
    int* alignment_ = nullptr;
    double horzMmPerPixel_ = 25.4 / 96.0;
    HPDF_STATUS errorNo_ = 0;
    HPDF_STATUS detailNo_ = 0;
    bool runFailed_ = false;
    std::map<std::string, std::string> loadedFonts_; // font file -> libharu font name
};
