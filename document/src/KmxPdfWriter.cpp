/*
 * Turns a document written as text with markers into a PDF through libharu, then stores the file
 * and can open it. RenderSource resets the drawing state, creates the libharu document and runs
 * ScanKmxDocument, whose callbacks hand each marker to Execute; that either records a setting or
 * draws on the current page. WriteDocument needs the document RenderSource leaves alive, so its
 * callers free it only after writing. libharu errors arrive through a callback and stay in
 * errorNo_ until ClearError, which is why the stages test that field instead of each call's
 * result.
 */
#include "document/KmxPdfWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "plat/files.h"
#include "plat/fonts.h"
#include "plat/picture.h"
#include "plat/shell.h"
#include "plat/ui.h"

#include "store/DatabaseFailure.h"
#include "store/TextHelpers.h"

#include "document/KmxDocument.h"
#include "document/KmxTextModel.h"

// Read anew by RenderSource for each document, so a change shows in the next PDF rendered.
CString gPdfAuthor = "QuorvelDocument Utility";
CString gPdfFolderRoot = "C:\\";
CString gPdfFolderName = "QuorvelPDF";

namespace {

// Used for the information entries and for every font, so the bytes of the texts must be in this
// code page.
const char kEncoding[] = "CP1250";
const char kCaption[] = "QuorvelDocument";

// Png: a PNG file libharu draws as it is; OtherPng: a PNG file libharu mis-draws, drawn from an
// 8-bit copy; Other: BMP, GIF and the rest, drawn from a JPEG copy.
enum class PictureKind { Jpeg, Png, OtherPng, Other };

// PNG stores its numbers with the high byte first; the bytes 0, 0, 1, 0 give 256 whatever the byte
// order of the machine.
uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// libharu draws a PNG file correctly only with 8 bits per sample, without interlacing, without
// a transparency chunk and without grey with alpha; 16-bit samples, for one, come out at half
// the height, twice, in wrong colours. f stands after the signature.
bool LibharuReadsPng(FILE* f) {
    unsigned char ihdr[25]; // length, type, 13 bytes of data, CRC
    // IHDR has to be the first chunk. Reading it whole, CRC included, leaves the file at the start
    // of the next chunk for the loop below.
    if (std::fread(ihdr, 1, sizeof ihdr, f) != sizeof ihdr || std::memcmp(ihdr + 4, "IHDR", 4) != 0)
        return false;
    // The offsets count from the chunk's length field: the data starts at 8, width and height take
    // 8 bytes, so the bit depth is at 16, the colour type at 17 and, after compression and filter,
    // the interlace method at 20.
    const int bitDepth = ihdr[16], colourType = ihdr[17], interlace = ihdr[20];
    if (bitDepth != 8 || colourType == 4 || interlace != 0)
        return false;
    // The chunks before the image data: a tRNS chunk gives the picture transparency.
    for (;;) {
        unsigned char chunk[8];
        // A file that ends before its image data counts as readable here, which leaves the verdict
        // to libharu's loader.
        if (std::fread(chunk, 1, sizeof chunk, f) != sizeof chunk)
            return true;
        // The PNG standard puts tRNS before the first IDAT, so the search can stop there without
        // reading the image data.
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0 || std::memcmp(chunk + 4, "IEND", 4) == 0)
            return true;
        if (std::memcmp(chunk + 4, "tRNS", 4) == 0)
            return false;
        // The length covers the data alone; the 4 added bytes are the CRC. A chunk with 4 bytes of
        // data is passed by skipping 8.
        if (std::fseek(f, static_cast<long>(BigEndian32(chunk)) + 4, SEEK_CUR) != 0)
            return true;
    }
}

// Judges a picture by its first bytes, not by its extension. A file that cannot be opened or
// matches neither signature is Other and so goes the way of the converted copy.
PictureKind KindOfPicture(const CString& path) {
    unsigned char head[8] = {0};
    FILE* f = std::fopen(plat::NativePath(path).c_str(), "rb");
    if (!f)
        return PictureKind::Other;
    // Reading exactly the 8 bytes of the signature leaves the file where LibharuReadsPng expects
    // it.
    const size_t n = std::fread(head, 1, sizeof head, f);
    PictureKind kind = PictureKind::Other;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        kind = PictureKind::Jpeg;
    else if (n == 8 && std::memcmp(head, png, 8) == 0)
        kind = LibharuReadsPng(f) ? PictureKind::Png : PictureKind::OtherPng;
    std::fclose(f);
    return kind;
}

// A colour component as written (0 to 255) to PDF's 0.0 to 1.0; out-of-range values are clamped.
float ColorComponent(int value) {
    // 255 / 2.55 / 100 gives 1.0 and 51 gives 0.2. The clamping below turns -1 into 0.0 and 300
    // into 1.0.
    float c = static_cast<float>(value / 2.55 / 100.0);
    if (c < 0.0f)
        c = 0.0f;
    if (c > 1.0f)
        c = 1.0f;
    return c;
}

// The numbers of a colour command as the document writes them (ParseRectText negates the second
// and the fourth).
RectArgs AsWritten(RectArgs a) {
    // The colour 255,128,0 comes out of ParseRectText as 255,-128,0; without this second negation
    // ColorComponent would clamp the green to 0.
    a.values[1] = -a.values[1];
    a.values[3] = -a.values[3];
    return a;
}

} // namespace

// Relies on the seven size slots being consecutive from KMX_SIZE0. Any other slot gives 10, the
// size a run starts with.
float KmxPointSize(int slot) {
    static const float kSizes[] = {5.0f, 6.0f, 8.0f, 10.0f, 12.0f, 15.0f, 18.5f};
    const int i = slot - KMX_SIZE0;
    return i >= 0 && i < 7 ? kSizes[i] : 10.0f;
}

float KmxToPdfX(int x) {
    // The integer division drops the last digit before scaling: 1234 becomes 123 * 2.94 = 361.62,
    // as does every value from 1230 to 1239.
    return static_cast<float>((x / 10) * 2.94);
}

float KmxToPdfY(float pageHeight, int negatedY) {
    // PDF counts y upwards from the bottom of the page, while the document counts down from the
    // top and y arrives negated. On a page 842 high, -1005 gives 100 * 2.91 = 291 and so 551.
    return pageHeight - static_cast<float>((negatedY / -10) * 2.91);
}

float KmxToPdfY(HPDF_Page page, int negatedY) {
    return KmxToPdfY(HPDF_Page_GetHeight(page), negatedY);
}

KmxPdfWriter::KmxPdfWriter() = default;

KmxPdfWriter::~KmxPdfWriter() {
    FreeDocument();
}

void KmxPdfWriter::PdfErrorHandler(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* userData) {
    std::printf("ERROR: error_no=%04X, detail_no=%d\n", static_cast<unsigned>(errorNo),
                static_cast<int>(detailNo));
    auto* writer = static_cast<KmxPdfWriter*>(userData);
    // Keeps the first error only, since later ones are often its consequences. ClearError must
    // therefore run before a new error can be recorded.
    if (writer && writer->errorNo_ == 0) {
        writer->errorNo_ = errorNo;
        writer->detailNo_ = detailNo;
    }
}

// Resets libharu's error state and the writer's copy together. With only one of them cleared,
// either libharu would still hold the old error or the handler would ignore the next one.
void KmxPdfWriter::ClearError() {
    if (document)
        HPDF_ResetError(document);
    errorNo_ = 0;
    detailNo_ = 0;
}

// HPDF_Free takes the pages and fonts with it, so the pointers into the document are dropped too.
// The names in loadedFonts_ belong to that one document and must not reach the next. A second call
// does nothing harmful, as document is null by then.
void KmxPdfWriter::FreeDocument() {
    if (document)
        HPDF_Free(document);
    document = nullptr;
    page = nullptr;
    font = nullptr;
    loadedFonts_.clear();
}

void KmxPdfWriter::ReportRunFailure() {
    CString message;
    message.Format("Dokument PDF se nepodařilo vytvořit (chyba %04X, %u)", static_cast<unsigned>(errorNo_),
                   static_cast<unsigned>(detailNo_));
    MessageBox(owner, message, kCaption, MB_OK);
}

bool KmxPdfWriter::CreatePdf(const KmxPdfSource& source, CString rootFolder, CString subFolder,
                             CString fileName) {
    // SavePdf runs only after a successful render; a failed one has already shown its message and
    // freed the document.
    return RenderSource(source) && SavePdf(rootFolder, subFolder, fileName);
}

// Shows no message when writing fails but hands the reason to failure, if given. A failed render
// has shown its own message and leaves failure untouched. The parameter hides the member path,
// which stays empty here because only SavePdf fills it.
bool KmxPdfWriter::CreatePdfFile(const KmxPdfSource& source, const CString& path, CString* failure) {
    if (!RenderSource(source))
        return false;
    CString reason;
    const bool saved = WriteDocument(path, reason);
    FreeDocument();
    if (!saved && failure)
        *failure = reason;
    return saved;
}

bool KmxPdfWriter::WriteDocument(const CString& target, CString& failure) {
    // An error left from earlier would otherwise be taken for a failure of this save.
    ClearError();
    std::string bytes;
    if (document && HPDF_SaveToStream(document) == HPDF_OK && errorNo_ == 0) {
        bytes.resize(HPDF_GetStreamSize(document));
        HPDF_ResetStream(document);
        size_t done = 0;
        while (done < bytes.size()) {
            // The chunk size goes in as the room available and comes back as the number of bytes
            // delivered. A document of 150000 bytes is read as 65536, 65536 and 18928.
            HPDF_UINT32 chunk = static_cast<HPDF_UINT32>(std::min<size_t>(bytes.size() - done, 65536));
            HPDF_ReadFromStream(document, reinterpret_cast<HPDF_BYTE*>(&bytes[done]), &chunk);
            if (chunk == 0)
                break;
            done += chunk;
        }
        // The stream's end reached by the last read is no error.
        if (errorNo_ == HPDF_STREAM_EOF)
            ClearError();
        // A short read empties the buffer, so the test below rejects it and no truncated PDF
        // reaches the target.
        if (done != bytes.size())
            bytes.clear();
    }
    if (bytes.empty() || errorNo_ != 0) {
        failure.Format("Dokument PDF se nepodařilo vytvořit (chyba %04X, %u)",
                       static_cast<unsigned>(errorNo_), static_cast<unsigned>(detailNo_));
        return false;
    }
    // A new file beside the chosen one takes every byte, is flushed and measured, and only then
    // replaces the chosen name: a full disk leaves the old file (or none) and no half file.
    CFileException error;
    const bool written = plat::ReplaceFileAtomically(
        target, target,
        [&](CFile& out) {
            out.Write(bytes.data(), static_cast<UINT>(bytes.size()));
            // A wrong length is raised as a full disk, the cause PdfFileFailureText tests first.
            if (out.GetLength() != bytes.size())
                throw CFileException(CFileException::diskFull, ENOSPC, target);
        },
        {}, &error);
    if (!written)
        failure = PdfFileFailureText(error, target);
    return written;
}

// Chooses the wording by cause: a full disk first, then an exception without a system error code,
// which can only describe itself, and last the reason that belongs to the code.
CString PdfFileFailureText(const CFileException& error, const CString& path) {
    const CString shown = plat::ShownPath(path);
    if (error.m_cause == CFileException::diskFull || QuorvelUniDLL::IsDiskFullError(error.m_lOsError)) {
        // The system code can mean a full disk while m_cause says something else, so a copy gets
        // the matching cause before the text is made.
        CFileException full = error;
        full.m_cause = CFileException::diskFull;
        return QuorvelUniDLL::FileWriteFailureText(full, shown);
    }
    if (error.m_lOsError == 0) {
        CFileException named = error;
        named.m_strFileName = shown;
        return named.GetErrorMessage();
    }
    return "Soubor " + shown + " nelze zapsat: " + plat::FileFailureReason(error.m_lOsError, shown) + ".";
}

// On success the document stays open for the caller to write and free; on failure the user has
// been told and nothing is left open. source_ points at the caller's object and is valid only
// during this call, so it is cleared on every way out.
bool KmxPdfWriter::RenderSource(const KmxPdfSource& source) {
    FreeDocument();
    owner = source.owner;
    path.Empty();
    page = nullptr;
    source_ = &source;
    alignment_ = source.alignment;
    horzMmPerPixel_ = source.horzMmPerPixel;
    errorNo_ = detailNo_ = 0;
    runFailed_ = false;

    // The writer's own address goes to libharu for the error handler, so the object must stay in
    // place as long as the document lives.
    document = HPDF_New(&KmxPdfWriter::PdfErrorHandler, this);
    if (!document) {
        MessageBox(owner, "\nerror: cannot create PdfDoc object\n", kCaption, MB_OK);
        source_ = nullptr;
        alignment_ = nullptr;
        return false;
    }
    HPDF_SetCompressionMode(document, HPDF_COMP_ALL);
    // The information entries are code page 1250 texts like everything else.
    HPDF_SetCurrentEncoder(document, kEncoding);
    HPDF_SetInfoAttr(document, HPDF_INFO_AUTHOR, gPdfAuthor);
    HPDF_SetInfoAttr(document, HPDF_INFO_CREATOR, "QuorvelDocument PDF Utility");
    HPDF_SetInfoAttr(document, HPDF_INFO_TITLE, source.title);
    HPDF_SetInfoAttr(document, HPDF_INFO_SUBJECT, "Dokument aplikace Quorvel");
    HPDF_SetInfoAttr(document, HPDF_INFO_KEYWORDS, "PDF dokument");
    HPDF_SetPageMode(document, HPDF_PAGE_MODE_USE_THUMBS);

    fontName = "Times-Roman";
    family = "Times";
    boldPart.Empty();
    italicPart.Empty();
    font = nullptr;
    // Makes the first text fetch its font, as no font belongs to the new document yet.
    fontStale_ = true;
    size = 10.0f;
    lineWidth = 0.0f;
    // Until a pen or brush command says otherwise, shapes get a black outline and no fill, and
    // texts are black.
    for (int i = 0; i < 3; ++i) {
        textColor[i] = 0.0f;
        fillColor[i] = 1.0f;
        outlineColor[i] = 0.0f;
    }
    underline = false;
    noFill = true;
    noOutline = false;
    underlineOffset = 0.0;

    if (errorNo_ == 0)
        RenderPdfDocument();
    source_ = nullptr;
    alignment_ = nullptr;
    // runFailed_ remembers a failed switch even if ClearError has wiped errorNo_ since.
    if (errorNo_ != 0 || runFailed_) {
        ReportRunFailure();
        FreeDocument();
        return false;
    }
    return true;
}

// The result is always 0; the outcome is read from errorNo_ and runFailed_.
int KmxPdfWriter::RenderPdfDocument() {
    if (source_)
        ScanKmxDocument(source_->text, markers_, *this);
    return 0;
}

// A failed switch, such as a page that could not be added, would spoil what follows, so it marks
// the whole run as failed and RenderSource discards the document.
bool KmxPdfWriter::OnSwitch(KmxMarkerSlot slot, const CString&) {
    Execute(slot, CString());
    if (errorNo_ != 0) {
        runFailed_ = true;
        return false;
    }
    return true;
}

// Unlike a failed switch, a failed command costs only a message: the error is cleared and the
// document is still produced. currentText must be set before Execute, because DrawText reads it
// from there.
bool KmxPdfWriter::OnCommand(KmxMarkerSlot slot, const CString& marker, const CString& arguments,
                             const CString& run) {
    currentText = run;
    Execute(slot, arguments);
    if (errorNo_ != 0) {
        ReportCommand(slot, marker);
        ClearError();
    }
    return true;
}

void KmxPdfWriter::OnUnfinishedCommand(KmxMarkerSlot slot, const CString& marker) {
    // Only tells the user; neither errorNo_ nor runFailed_ changes, so the run does not fail for
    // it.
    ReportCommand(slot, marker);
}

void KmxPdfWriter::ReportCommand(int slot, const CString& marker) {
    CString message;
    switch (slot) {
    case KMX_LINE:
        message = "QuorvelDocument: Nedokončený příkaz PDF - LINE";
        break;
    case KMX_TEXT:
        message = "QuorvelDocument: Nedokončený příkaz TEXT";
        break;
    case KMX_PICTURE:
        message = "QuorvelDocument: Nedokončený příkaz PICTURE";
        break;
    default:
        message.Format("QuorvelDocument: Chyba v příkazu %s", marker.GetString());
        break;
    }
    MessageBox(owner, message, plat::ApplicationTitle(), MB_OK);
}

// Runs the first slot whose marker text equals the given one; an unknown marker is ignored.
void KmxPdfWriter::ExecutePdfCommand(CString marker, CString arguments) {
    for (int slot = 0; slot < KMX_MARKER_COUNT; ++slot) {
        if (markers_[slot] == marker) {
            Execute(slot, arguments);
            return;
        }
    }
}

// Uses the standard name only to pick a TrueType file: "Times-BoldItalic" leads to Times New Roman
// CE, bold and italic. If that file is missing or unreadable, the standard font of the given name
// is used instead.
HPDF_Font KmxPdfWriter::GetPdfFont(const CString& base14Name) {
    if (!document)
        return nullptr;
    const bool helvetica = base14Name.Left(9) == "Helvetica";
    const bool bold = base14Name.Find("Bold") >= 0;
    const bool italic = base14Name.Find("Italic") >= 0 || base14Name.Find("Oblique") >= 0;
    const std::string file = plat::FontFile(helvetica ? "Arial CE" : "Times New Roman CE", bold, italic);
    if (!file.empty() && access(file.c_str(), R_OK) == 0) {
        // Maps the file's path to the name libharu gave it, so each file is loaded into the
        // document once.
        auto it = loadedFonts_.find(file);
        if (it == loadedFonts_.end()) {
            const char* name = HPDF_LoadTTFontFromFile(document, file.c_str(), HPDF_TRUE);
            if (!name)
                return nullptr;
            it = loadedFonts_.emplace(file, name).first;
        }
        return HPDF_GetFont(document, it->second.c_str(), kEncoding);
    }
    return HPDF_GetFont(document, base14Name, kEncoding);
}

// Builds the names of the standard PDF fonts: Helvetica with "Bold" and "Oblique" gives
// "Helvetica-BoldOblique". There is no plain "Times" among them, hence the "-Roman" when neither
// part is set.
CString KmxPdfWriter::BuildFontName() {
    fontName = family;
    if (!boldPart.IsEmpty() || !italicPart.IsEmpty()) {
        fontName.Format("%s-%s%s", family.GetString(), boldPart.GetString(), italicPart.GetString());
    } else if (fontName == "Times") {
        fontName += "-Roman";
    }
    return fontName;
}

void KmxPdfWriter::ApplyFont() {
    BuildFontName();
    fontStale_ = true;
}

HPDF_Font KmxPdfWriter::CurrentFont() {
    // A font is taken (and embedded) when a text is drawn in it, so a switch that no text
    // follows adds no font to the file.
    if (fontStale_) {
        font = GetPdfFont(fontName);
        fontStale_ = false;
    }
    return font;
}

void KmxPdfWriter::SetPageFont(HPDF_Font pdfFont, float fontSize) {
    // The pair says what the current page was last told. KMX_PAGE sets pageFont_ to null, so the
    // first text of a page always sets its font.
    if (pdfFont == pageFont_ && fontSize == pageFontSize_)
        return;
    HPDF_Page_SetFontAndSize(page, pdfFont, fontSize);
    pageFont_ = pdfFont;
    pageFontSize_ = fontSize;
}

void KmxPdfWriter::SetFamily(const char* newFamily) {
    family = newFamily;
    const bool helvetica = family == "Helvetica";
    // The slanted style is called Italic in Times and Oblique in Helvetica; left as it was, the
    // name would become "Helvetica-Italic", which is no standard font.
    if (helvetica && italicPart == "Italic")
        italicPart = "Oblique";
    if (!helvetica && italicPart == "Oblique")
        italicPart = "Italic";
    BuildFontName();
    // Before the first page there is nothing to set; KMX_PAGE applies the spacing of the current
    // family to each new page.
    if (page)
        HPDF_Page_SetCharSpace(page, helvetica ? -0.45f : 0.0f);
    fontStale_ = true;
    // Taken from the size in force at this switch: at 12 points, 1.5 for Helvetica and 1.2 for
    // Times.
    underlineOffset = helvetica ? size * 0.125 : size / 10.0;
}

// Each character counts f and each wide one 0.45 f more. Ten characters in Times at 12 give 73 /
// 42 * 10 * 2.94 = 51.1; with two wide ones among them, about 55.7.
double KmxPdfWriter::EstimateTextWidth(CString text) const {
    struct Factor {
        float size;
        double times, helvetica;
    };
    static const Factor kFactors[] = {
        {6.0f, 37.0 / 42, 31.0 / 42},  {8.0f, 49.0 / 42, 43.0 / 42},  {10.0f, 60.0 / 42, 56.0 / 42},
        {12.0f, 73.0 / 42, 68.0 / 42}, {15.0f, 91.0 / 42, 87.0 / 42}, {18.5f, 112.0 / 42, 108.0 / 42},
    };
    double f = 0.0;
    for (const Factor& k : kFactors) {
        // Exact comparison of floats works because size is set from the same literals in
        // KmxPointSize.
        if (k.size != size)
            continue;
        if (family == "Times")
            f = k.times;
        else if (family == "Helvetica")
            f = k.helvetica;
    }
    return (f * 0.45 * CountWideChars(text) + f * text.GetLength()) * 2.94;
}

// Settings are recorded even before the first page, while drawing commands are ignored until there
// is one. Colours and line widths reach libharu only when something is drawn or a page begins.
void KmxPdfWriter::Execute(int slot, const CString& arguments) {
    switch (slot) {
    case KMX_PAGE:
        page = HPDF_AddPage(document);
        if (!page)
            return;
        pageHeight_ = HPDF_Page_GetHeight(page);
        // A new page starts with PDF's default graphics state, so what was remembered of the last
        // page no longer holds. The values set here match no real font, width or colour; one
        // component of -1 is enough, as components lie between 0 and 1.
        pageFont_ = nullptr;
        pageLineWidth_ = -1;
        pageFill_[0] = pageStroke_[0] = -1;
        SetPageLineWidth(lineWidth);
        // Every page spaces the current family's characters alike, as the texts were placed.
        HPDF_Page_SetCharSpace(page, KmxCharSpace(KmxTextFace{family == "Helvetica"}));
        SetPageFill(textColor);
        SetPageStroke(outlineColor);
        return;
    case KMX_ALIGN_LEFT:
        Alignment() = 0;
        return;
    case KMX_ALIGN_CENTER:
        Alignment() = 1;
        return;
    case KMX_ALIGN_RIGHT:
        Alignment() = 2;
        return;
    case KMX_ITALIC:
        italicPart = family == "Times" ? "Italic" : "Oblique";
        ApplyFont();
        return;
    case KMX_ITALIC_OFF:
        italicPart.Empty();
        ApplyFont();
        return;
    case KMX_BOLD:
        boldPart = "Bold";
        ApplyFont();
        return;
    case KMX_BOLD_OFF:
        boldPart.Empty();
        ApplyFont();
        return;
    case KMX_UNDERLINE:
        underline = true;
        return;
    case KMX_UNDERLINE_OFF:
        underline = false;
        return;
    case KMX_SIZE0:
    case KMX_SIZE1:
    case KMX_SIZE2:
    case KMX_SIZE3:
    case KMX_SIZE4:
    case KMX_SIZE5:
    case KMX_SIZE6:
        size = KmxPointSize(slot);
        return;
    case KMX_ARIAL:
        SetFamily("Helvetica");
        return;
    case KMX_TIMES:
    // Changes the family and what hangs on it; size, bold and colours stay as they are.
    case KMX_DEFAULT:
        SetFamily("Times");
        return;
    case KMX_FONTCOLOR: {
        const RectArgs a = AsWritten(ParseRectText(arguments));
        for (int i = 0; i < 3; ++i)
            textColor[i] = ColorComponent(a.values[i]);
        return;
    }
    case KMX_BRUSHCOLOR: {
        const RectArgs a = AsWritten(ParseRectText(arguments));
        // A first number of -1 turns filling off and leaves the former fillColor alone; any other
        // value turns it on again.
        if (a.values[0] == -1) {
            noFill = true;
            return;
        }
        noFill = false;
        for (int i = 0; i < 3; ++i)
            fillColor[i] = ColorComponent(a.values[i]);
        return;
    }
    case KMX_PENCOLOR: {
        const RectArgs a = AsWritten(ParseRectText(arguments));
        if (a.values[0] == -1) {
            noOutline = true;
            return;
        }
        noOutline = false;
        // A width below 1 counts as 1, and 1 gives a line width of 0, which PDF draws as the
        // thinnest line the device can show. Width 3 at 0.5 mm per pixel gives (3 - 1) * 0.5 =
        // 1.0.
        const int w = a.values[3] <= 0 ? 1 : a.values[3];
        lineWidth = static_cast<float>((w - 1) * horzMmPerPixel_);
        for (int i = 0; i < 3; ++i)
            outlineColor[i] = ColorComponent(a.values[i]);
        return;
    }
    case KMX_LINE:
        if (page)
            DrawLine(ParseRectText(arguments));
        return;
    case KMX_RECT:
        if (page)
            DrawRect(ParseRectText(arguments));
        return;
    case KMX_TEXT:
        if (page)
            DrawText(ParseRectText(arguments));
        return;
    case KMX_PICTURE:
        if (page)
            DrawPicture(arguments);
        return;
    default: // DOC, DOCEND, ENDPAGE
        return;
    }
}

// Writes the colour only when it differs from the page's last one. Fill colours must be set
// through here, or pageFill_ would no longer match the page and a needed change would be skipped.
void KmxPdfWriter::SetPageFill(const float color[3]) {
    if (std::equal(color, color + 3, pageFill_))
        return;
    HPDF_Page_SetRGBFill(page, color[0], color[1], color[2]);
    std::copy(color, color + 3, pageFill_);
}

void KmxPdfWriter::SetPageStroke(const float color[3]) {
    if (std::equal(color, color + 3, pageStroke_))
        return;
    HPDF_Page_SetRGBStroke(page, color[0], color[1], color[2]);
    std::copy(color, color + 3, pageStroke_);
}

void KmxPdfWriter::SetPageLineWidth(float width) {
    if (width == pageLineWidth_)
        return;
    HPDF_Page_SetLineWidth(page, width);
    pageLineWidth_ = width;
}

void KmxPdfWriter::DrawLine(const RectArgs& a) {
    // Width and colour come before MoveTo, because libharu accepts no such settings once a path is
    // begun.
    SetPageLineWidth(lineWidth);
    SetPageStroke(outlineColor);
    HPDF_Page_MoveTo(page, KmxToPdfX(a.values[0]), KmxToPdfY(pageHeight_, a.values[1]));
    HPDF_Page_LineTo(page, KmxToPdfX(a.values[2]), KmxToPdfY(pageHeight_, a.values[3]));
    HPDF_Page_Stroke(page);
}

void KmxPdfWriter::DrawRect(const RectArgs& a) {
    // The fifth number is the corner radius in tenths of a PDF unit: 0 gives square corners, 50 a
    // radius of 5, and a negative value draws nothing.
    const int r = a.values[4];
    // A path that is neither filled nor stroked would stay open and spoil the next operation.
    if (r < 0 || (noFill && noOutline))
        return;
    const float x1 = KmxToPdfX(a.values[0]), x2 = KmxToPdfX(a.values[2]);
    const float y1 = KmxToPdfY(pageHeight_, a.values[1]), y2 = KmxToPdfY(pageHeight_, a.values[3]);
    SetPageLineWidth(lineWidth);
    SetPageFill(fillColor);
    SetPageStroke(outlineColor);
    if (r == 0) {
        HPDF_Page_Rectangle(page, x1, y1, x2 - x1, y2 - y1);
    } else {
        const double rr = r / 10.0;
        // The usual distance of the control points when a Bézier curve stands for a quarter
        // circle, about 0.5523 of the radius: a radius of 5 gives about 2.76.
        const double c = rr * 4 * (static_cast<double>(std::sqrt(2.0f)) - 1) / 3;
        const double l = x1, b = y2;
        // The width and height are cut to whole units: from 10.5 to 110.9 is 100.4, so the right
        // side lands at 110.5.
        const double right = l + std::trunc(static_cast<double>(x2) - x1);
        const double t = b + std::trunc(static_cast<double>(y1) - y2);
        auto F = [](double v) { return static_cast<HPDF_REAL>(v); };
        // The path runs clockwise from the lower end of the left side, with one curve per corner,
        // and ends on the point where it began.
        HPDF_Page_MoveTo(page, F(l), F(b + rr));
        HPDF_Page_LineTo(page, F(l), F(t - rr));
        HPDF_Page_CurveTo(page, F(l), F(t - rr + c), F(l + rr - c), F(t), F(l + rr), F(t));
        HPDF_Page_LineTo(page, F(right - rr), F(t));
        HPDF_Page_CurveTo(page, F(right - rr + c), F(t), F(right), F(t - rr + c), F(right), F(t - rr));
        HPDF_Page_LineTo(page, F(right), F(b + rr));
        HPDF_Page_CurveTo(page, F(right), F(b + rr - c), F(right - rr + c), F(b), F(right - rr), F(b));
        HPDF_Page_LineTo(page, F(l + rr), F(b));
        HPDF_Page_CurveTo(page, F(l + rr - c), F(b), F(l), F(b + rr - c), F(l), F(b + rr));
    }
    // Both flags cannot be set here, as the test at the top has returned in that case.
    if (noFill)
        HPDF_Page_Stroke(page);
    else if (noOutline)
        HPDF_Page_Fill(page);
    else
        HPDF_Page_FillStroke(page);
}

void KmxPdfWriter::DrawText(const RectArgs& a) {
    // Only 0 and 1 are drawn, and 0 alone can be underlined.
    const int m = a.values[4];
    if ((m != 0 && m != 1) || currentText.IsEmpty())
        return;
    // Texts are filled (the page's rendering mode is never changed from it) in the text colour.
    SetPageFill(textColor);
    // The lines where the viewer's screen and printer set them too: a box's text broken into
    // lines, set smaller or cut with "…" where it does not fit (libharu's own box would leave
    // out the words that do not fit).
    const KmxTextFace face{family == "Helvetica", !boldPart.IsEmpty(), !italicPart.IsEmpty()};
    const KmxPlacedText placed = KmxPlaceText(currentText, face, size, Alignment(), a, false);
    const float height = pageHeight_;
    HPDF_Font pdfFont = CurrentFont();
    if (!pdfFont || placed.lines.empty())
        return;
    // placed.size, not size, because the placing may have made the text smaller to fit its box.
    SetPageFont(pdfFont, placed.size);
    for (const KmxPlacedLine& line : placed.lines) {
        HPDF_Page_BeginText(page);
        // Baselines are measured from the top of the page: on a page 842 high, a baseline of 100
        // is drawn at 742.
        HPDF_Page_TextOut(page, line.x, height - line.baseline, line.text);
        HPDF_Page_EndText(page);
    }
    if (!underline || m != 0)
        return;
    const KmxPlacedLine& line = placed.lines.front();
    const float uy = static_cast<float>(height - line.baseline - underlineOffset);
    // Setting the thin width through SetPageLineWidth keeps pageLineWidth_ true, so the next line
    // or rectangle sets its own width again.
    SetPageLineWidth(0.1f);
    HPDF_Page_MoveTo(page, line.x, uy);
    HPDF_Page_LineTo(page, line.x + line.width, uy);
    HPDF_Page_Stroke(page);
}

void KmxPdfWriter::DrawPicture(const CString& arguments) {
    const RectArgs a = ParseRectText(arguments);
    const float x = KmxToPdfX(a.values[0]);
    const float y = KmxToPdfY(pageHeight_, a.values[1]);
    // The path follows the first '=', after the position; without one the whole argument is taken
    // as the path. A picture that does not exist is passed over without a message.
    const int eq = arguments.Find('=');
    const CString picture = eq >= 0 ? arguments.Mid(eq + 1) : arguments;
    if (!FileExists(picture))
        return;
    HPDF_Image image = nullptr;
    const PictureKind kind = KindOfPicture(picture);
    if (kind == PictureKind::Jpeg) {
        image = HPDF_LoadJpegImageFromFile(document, plat::NativePath(picture).c_str());
    } else if (kind == PictureKind::Png) {
        image = HPDF_LoadPngImageFromFile(document, plat::NativePath(picture).c_str());
    } else {
        // Copies in the data folder's cache, made once and reused by later runs.
        const bool png = kind == PictureKind::OtherPng;
        const CString copy = png ? PictureCopyPath(picture, "png") : JpegCopyPath(picture);
        if (!FileExists(copy)) {
            CreateDirectory("C:\\Cache");
            plat::ConvertPicture(picture, copy, png ? plat::PictureFormat::Png8 : plat::PictureFormat::Jpeg);
        }
        // libharu opens the file itself, so it needs the path in the system's own form.
        const std::string native = plat::NativePath(copy);
        image = png ? HPDF_LoadPngImageFromFile(document, native.c_str())
                    : HPDF_LoadJpegImageFromFile(document, native.c_str());
    }
    if (!image)
        return;
    const HPDF_UINT w = HPDF_Image_GetWidth(image);
    const HPDF_UINT h = HPDF_Image_GetHeight(image);
    // libharu places an image by its lower left corner, while y is its top, so the height is
    // subtracted. One pixel takes one PDF unit: an image 100 pixels high with its top at 700
    // reaches down to 600.
    HPDF_Page_DrawImage(page, image, x, y - h, w, h);
}

// Frees the document on every way out, so another save needs a new render. path is set only after
// the file is written, and OpenPdf relies on that.
bool KmxPdfWriter::SavePdf(CString rootFolder, CString subFolder, CString fileName) {
    CString folder, fullPath, message;
    if (!EnsureDocumentFolder(rootFolder, subFolder, folder)) {
        FreeDocument();
        return false;
    }
    fullPath.Format("%s\\%s", folder.GetString(), fileName.GetString());
    const bool saved = WriteDocument(fullPath, message);
    FreeDocument();
    if (!saved) {
        MessageBox(owner, message, kCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    path = fullPath;
    return true;
}

void KmxPdfWriter::OpenPdf() {
    if (path.IsEmpty()) {
        MessageBox(nullptr, "Nebyla inicializována cesta a název PDF souboru", kCaption, MB_OK);
        return;
    }
    CString message;
    if (FileExists(path)) {
        // Without a program for PDF files the user still learns where the document is.
        if (ShellExecute(owner, "open", path, nullptr, nullptr, SW_SHOW) <= 32) {
            message.Format("Dokument byl uložen do souboru %s", plat::ShownPath(path).GetString());
            MessageBox(owner, message, kCaption, MB_OK | MB_ICONINFORMATION);
        }
        return;
    }
    // Reached when the file was saved but has since been moved or deleted.
    message.Format("Soubor %s nebyl nalezen", path.GetString());
    MessageBox(nullptr, message, kCaption, MB_OK);
}
