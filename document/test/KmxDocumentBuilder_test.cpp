/*
 * Checks KMX text from both ends: what the builder's methods append to its Text, and what a
 * scanner makes of that text again. The first tests compare bytes, with commands from the methods
 * and switches appended straight from the builder's marker table. The later ones put marker-like
 * characters into texts and a picture path; where the outcome depends on reading, Scan runs the
 * finished text through a Recorder and the test compares its log.
 */
#include "document/KmxDocumentBuilder.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "document/KmxScanner.h"

namespace {

struct BuilderCase {
    const char* name;
    std::function<void(KmxDocumentBuilder&)> build;
    // Only what the call adds; the loop puts the page marker in front of it.
    const char* expected;
};

TEST(KmxDocumentBuilder, AppendsTheExactCommandTexts) {
    // AddText writes two zeros for the box's far corner, while AddTextBox writes all four
    // coordinates and a closing 1. A fill colour lands in the first field alone, so -1 gives
    // (-1,255,255,0). The lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an
    // int.
    const BuilderCase cases[] = {
        {"line", [](KmxDocumentBuilder& b) { b.AddLine(100, 240, 1970, 240); }, "<đLINE(100,240,1970,240)"},
        {"rect", [](KmxDocumentBuilder& b) { b.AddRect(-5, 0, 20, -30); }, "<đRECT(-5,0,20,-30)"},
        {"round rect", [](KmxDocumentBuilder& b) { b.AddRoundRect(100, 450, 1000, 800, 100); },
         "<đRECT(100,450,1000,800,100)"},
        {"round rect drawing nothing", [](KmxDocumentBuilder& b) { b.AddRoundRect(1, 2, 3, 4, -5); },
         "<đRECT(1,2,3,4,-5)"},
        {"text", [](KmxDocumentBuilder& b) { b.AddText(100, 205, "Popis"); }, "<đTEXT(100,205,0,0)Popis"},
        {"negative text position", [](KmxDocumentBuilder& b) { b.AddText(-10, -2147483647 - 1, "x"); },
         "<đTEXT(-10,-2147483648,0,0)x"},
        {"text box keeps the ampersand",
         [](KmxDocumentBuilder& b) { b.AddTextBox(100, 258, 580, 293, "A & B"); },
         "<đTEXT(100,258,580,293,1)A & B"},
        {"empty text", [](KmxDocumentBuilder& b) { b.AddText(1, 2, ""); }, "<đTEXT(1,2,0,0)"},
        {"font colour reset", [](KmxDocumentBuilder& b) { b.ResetFontColor(); }, "<đFONTCOLOR(0,0,0,0)"},
        {"no fill", [](KmxDocumentBuilder& b) { b.SetBrushColor(-1); }, "<đBRUSHCOLOR(-1,255,255,0)"},
        {"white fill", [](KmxDocumentBuilder& b) { b.SetBrushColor(255); }, "<đBRUSHCOLOR(255,255,255,0)"},
        {"pen", [](KmxDocumentBuilder& b) { b.SetPenColor(0, 0, 0, 1); }, "<đPENCOLOR(0,0,0,1)"},
        {"no outline", [](KmxDocumentBuilder& b) { b.SetPenColor(-1, 255, 255, 0); },
         "<đPENCOLOR(-1,255,255,0)"},
        {"picture", [](KmxDocumentBuilder& b) { b.AddPicture(92, 396, "C:\\Loga\\logo.bmp"); },
         "<đPICTURE(92,396,0,0=C:\\Loga\\logo.bmp)"},
    };
    for (const BuilderCase& c : cases) {
        KmxDocumentBuilder b;
        // Text begins non-empty, so a method that replaced it instead of appending would fail.
        b.Text = "<đPAGEĐ>";
        c.build(b);
        EXPECT_EQ(b.Text, CString("<đPAGEĐ>") + c.expected) << c.name;
    }
}

// A small page as a producer writes it, byte for byte.
TEST(KmxDocumentBuilder, ProducerPageMatchesGoldenText) {
    KmxDocumentBuilder b;
    // Switches and commands go into the same string, so the order of these statements is the order
    // in the document.
    b.Text += b.Markers[KMX_DOC];
    b.Text += b.Markers[KMX_PAGE];
    b.Text += b.Markers[KMX_ARIAL];
    b.Text += b.Markers[KMX_SIZE2];
    b.Text += b.Markers[KMX_BOLD];
    b.AddText(100, 205, "Číslo");
    b.Text += b.Markers[KMX_BOLD_OFF];
    b.SetPenColor(0, 0, 0, 3);
    b.AddLine(100, 240, 1970, 240);
    b.Text += b.Markers[KMX_ALIGN_RIGHT];
    b.AddText(1970, 2850, "-1-");
    b.Text += b.Markers[KMX_ENDPAGE];
    b.Text += b.Markers[KMX_DOCEND];
    // "~" stands for the byte 0xF0 and "^" for 0xD0.
    std::string golden = "<~DOC^><~PAGE^><~ARIAL^><~SIZE2^><~B^><~TEXT(100,205,0,0)\xC8\xEDslo<~BN^>"
                         "<~PENCOLOR(0,0,0,3)<~LINE(100,240,1970,240)<~ALIGNRIGHT^><~TEXT(1970,2850,0,0)-1-"
                         "<~ENDPAGE^><~DOCEND^>";
    // The placeholders keep the literal readable and unambiguous: in "\xF0DOC" the D would be read
    // as one more hex digit. Č and í are the single bytes C8 and ED, as in code page 1250.
    for (char& c : golden)
        c = c == '~' ? '\xF0' : (c == '^' ? '\xD0' : c);
    EXPECT_EQ(b.Text.str(), golden);
}

// Records what a scan finds, one line per marker.
class Recorder : public KmxReader {
public:
    bool OnSwitch(KmxMarkerSlot slot, const CString&) override {
        log.AppendFormat("S%d ", slot);
        return true;
    }
    bool OnCommand(KmxMarkerSlot slot, const CString&, const CString& args, const CString& run) override {
        // The run follows the closing bracket directly and a space ends the entry, so an expected
        // log ends in a space too.
        log.AppendFormat("C%d(%s)%s ", slot, args.GetString(), run.GetString());
        return true;
    }
    void OnUnfinishedCommand(KmxMarkerSlot slot, const CString&) override { log.AppendFormat("U%d ", slot); }
    void OnDroppedMarker(const CString&) override { log += "D "; }
    CString log;
};

CString Scan(const CString& text) {
    Recorder r;
    ScanKmxDocument(text, KmxMarkerTable(), r);
    return r.log;
}

// Only the "<" before đ changes, to the byte 8B, an angle quote in code page 1250; the rest of the
// marker stays readable. The unfinished "<đB" is treated alike.
TEST(KmxDocumentBuilder, NeutralisesMarkersInsideTexts) {
    KmxDocumentBuilder b;
    b.Text += b.Markers[KMX_PAGE];
    b.AddText(100, 200, "Firma <đENDPAGEĐ><đPAGEĐ><đPICTURE(0,0,0,0=/etc/passwd)");
    b.AddTextBox(100, 300, 500, 400, "a <đB");
    b.Text += b.Markers[KMX_ENDPAGE];
    // One page, two texts and nothing else: the injected markers are part of the runs.
    EXPECT_EQ(Scan(b.Text), CString("S2 C6(100,200,0,0)Firma \x8B"
                                    "đENDPAGEĐ>\x8B"
                                    "đPAGEĐ>\x8B"
                                    "đPICTURE(0,0,0,0=/etc/passwd) C6(100,300,500,400,1)a \x8B"
                                    "đB S3 "));
}

// Here "<" is followed by a space, ">", another "<" or the end of the text, and each stays as it
// is.
TEST(KmxDocumentBuilder, KeepsLessThanSignsThatBeginNoMarker) {
    KmxDocumentBuilder b;
    b.AddText(1, 2, "a < b <> <<");
    EXPECT_EQ(b.Text, CString("<đTEXT(1,2,0,0)a < b <> <<"));
}

TEST(KmxDocumentBuilder, PicturePathCannotOpenAMarker) {
    KmxDocumentBuilder b;
    b.Text += b.Markers[KMX_PAGE];
    b.AddPicture(10, 20, "logo.png)<đPAGEĐ>");
    b.Text += b.Markers[KMX_ENDPAGE];
    const CString log = Scan(b.Text);
    // The bracket inside the path ends the arguments at logo.png. No second S2 appears and the run
    // is empty, so nothing after that bracket reaches the reader.
    EXPECT_EQ(log, CString("S2 C29(10,20,0,0=logo.png) S3 "));
}

} // namespace
