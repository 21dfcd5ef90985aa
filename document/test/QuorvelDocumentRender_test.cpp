// The screen and printer passes of the viewer, recorded on a surface: page frames, offsets,
// negated y, font state and pens of a two-page document.
#include <cstring>

#include <gtest/gtest.h>

#include "plat/testing.h"
#include "plat/ui.h"

#include "document/KmxDocumentBuilder.h"
#include "document/QuorvelDocument.h"

#include "RecordingSurface.h"

namespace {

// Two pages: text before any font switch, a hairline pen, sizes, bold, alignment, a picture,
// a rounded and a skipped rectangle, a text box; page 2 ends in bold Arial.
CString TwoPageDocument() {
    KmxDocumentBuilder b;
    const KmxMarkerTable& m = b.Markers;
    b.Text += m[KMX_DOC];
    b.Text += m[KMX_PAGE];
    b.AddText(100, 100, "Začátek");
    b.SetPenColor(0, 0, 0, -1);
    b.AddLine(100, 150, 1970, 150);
    b.Text += m[KMX_SIZE2];
    b.AddText(100, 205, "Popis");
    b.Text += m[KMX_SIZE6];
    b.Text += m[KMX_DEFAULT];
    b.AddText(100, 300, "Výchozí");
    b.Text += m[KMX_ALIGN_RIGHT];
    b.Text += m[KMX_BOLD];
    b.AddText(1970, 400, "Vpravo");
    b.Text += m[KMX_BOLD_OFF];
    b.Text += m[KMX_ALIGN_LEFT];
    b.AddPicture(92, 396, "/obrazky/logo.png");
    b.SetBrushColor(-1);
    b.AddRoundRect(100, 500, 600, 700, 100);
    b.AddRoundRect(100, 500, 600, 700, -5);
    b.Text += m[KMX_ENDPAGE];
    b.Text += m[KMX_PAGE];
    b.SetPenColor(170, 169, 169, 4);
    b.AddLine(100, 240, 1970, 240);
    b.Text += m[KMX_ALIGN_CENTER];
    b.AddTextBox(100, 258, 580, 293, "A & B");
    b.Text += m[KMX_ARIAL];
    b.Text += m[KMX_BOLD];
    b.Text += m[KMX_ENDPAGE];
    b.Text += m[KMX_DOCEND];
    return b.Text;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        viewer = new QuorvelDocument(TwoPageDocument(), nullptr, QuorvelDocument::DefiniceDokumentu());
    }
    void TearDown() override {
        viewer->DestroyWindow();
        plat::PumpMessages();
        EXPECT_TRUE(responder.Unexpected().empty());
    }

    plat::ScriptedResponder responder;
    plat::ScopedResponder scoped{responder};
    QuorvelDocument* viewer = nullptr;
};

std::vector<int> V(std::initializer_list<int> v) {
    return std::vector<int>(v);
}

TEST_F(RenderTest, ScreenPassMapsPagesBelowEachOtherWithShadowsOnAHatchedDesk) {
    RecordingSurface s;
    viewer->PaintScreen(s);
    ASSERT_GE(s.Calls("WindowExt").size(), 1u);
    EXPECT_EQ(s.Calls("WindowOrg")[0].v, V({0, 0}));
    EXPECT_EQ(s.Calls("MapMode")[0].v, V({MM_ANISOTROPIC}));
    EXPECT_EQ(s.Calls("WindowExt")[0].v, V({5460, -7722}));
    EXPECT_EQ(s.Calls("ViewportExt")[0].v, V({2100, 2970}));

    const std::vector<DrawCall> rects = s.Calls("Rectangle");
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[0].v, V({0, 0, 10000, -9310}));
    EXPECT_EQ(rects[0].brush, static_cast<int>(RGB(200, 200, 200))) << "cross hatch";
    const struct {
        std::vector<int> v;
        COLORREF brush;
    } frames[] = {{{103, -103, 2203, -3073}, RGB(51, 51, 0)},
                  {{100, -100, 2200, -3070}, RGB(255, 255, 255)},
                  {{103, -3173, 2203, -6143}, RGB(51, 51, 0)},
                  {{100, -3170, 2200, -6140}, RGB(255, 255, 255)}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rects[i + 1].v, frames[i].v) << i;
        EXPECT_EQ(rects[i + 1].brush, static_cast<int>(frames[i].brush)) << i;
    }
    EXPECT_EQ(viewer->pageTops, V({-100, -3170}));
    const std::vector<DrawCall> bk = s.Calls("BkColor");
    ASSERT_EQ(bk.size(), 2u);
    EXPECT_EQ(bk[0].v[0], static_cast<int>(RGB(150, 150, 150)));
}

TEST_F(RenderTest, ScreenPassOffsetsByMarginAndPageTopAndNegatesY) {
    RecordingSurface s;
    viewer->PaintScreen(s);
    const std::vector<DrawCall> moves = s.Calls("MoveTo");
    const std::vector<DrawCall> lines = s.Calls("LineTo");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].v, V({200, -250}));
    EXPECT_EQ(lines[0].v, V({2070, -250}));
    EXPECT_EQ(moves[1].v, V({200, -3410})) << "page 2 begins at -3170";
    EXPECT_EQ(lines[1].v, V({2070, -3410}));

    // A line's words stand on its baseline, one size (10 points, 0.291 a unit) below its top.
    const DrawCall* first = s.TextCall(u8"Začátek");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->v, V({200, -234}));
    const std::vector<DrawCall> pictures = s.Calls("DrawPicture");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].v, V({192, -496}));
    EXPECT_EQ(pictures[0].text, "/obrazky/logo.png");

    const std::vector<DrawCall> round = s.Calls("RoundRect");
    ASSERT_EQ(round.size(), 1u) << "a negative radius draws nothing";
    EXPECT_EQ(round[0].v, V({200, -600, 700, -800, 100, 100}));
    EXPECT_EQ(round[0].brush, -2) << "BRUSHCOLOR -1 selects the hollow brush";

    // The box's line centred between its edges (x 200 to 680 on the screen), word by word.
    const DrawCall *a = s.TextCall("A"), *b = s.TextCall("B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Size 6 (18.5 points) is still set: the line is 49 points wide, A at 256 units, B at 382.
    EXPECT_EQ(a->v[0], 356);
    EXPECT_EQ(b->v[0], 482);
    EXPECT_EQ(a->v[1], b->v[1]);
    EXPECT_LT(a->v[1], -3428) << "below the box's top";
}

TEST_F(RenderTest, FontStateFollowsTheSwitches) {
    RecordingSurface s;
    viewer->PaintScreen(s);
    struct Case {
        const char* text;
        const char* face;
        int height, width, weight;
    };
    // Texts in the PDF's sizes (0.291 points a unit), at their natural width.
    const Case cases[] = {
        {u8"Začátek", "Times New Roman CE", -34, 0, 400}, // 10 points before any switch, as in the PDF
        {u8"Popis", "Times New Roman CE", -27, 0, 400},   // size 2: 8 points
        {u8"Výchozí", "Times New Roman CE", -64, 0, 400}, // DEFAULT keeps size 6, 18.5 points
        {u8"Vpravo", "Times New Roman CE", -64, 0, 700},
    };
    for (const Case& c : cases) {
        const DrawCall* call = s.TextCall(c.text);
        ASSERT_NE(call, nullptr) << c.text;
        EXPECT_STREQ(call->font.lfFaceName, c.face) << c.text;
        EXPECT_EQ(call->font.lfHeight, c.height) << c.text;
        EXPECT_EQ(call->font.lfWidth, c.width) << c.text;
        EXPECT_EQ(call->font.lfWeight, c.weight) << c.text;
    }
    // The right-aligned line ends at x 1970 (2070 with the margin): its left edge before it, on
    // the baseline; the alignment reset after it.
    const std::vector<DrawCall>& all = s.calls;
    const DrawCall* right = s.TextCall(u8"Vpravo");
    EXPECT_GT(right->v[0], 1700);
    EXPECT_LT(right->v[0], 2070);
    for (size_t i = 0; i + 1 < all.size(); ++i)
        if (&all[i] == right) {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(all[i - 1].v, V({TA_LEFT | TA_BASELINE}));
            EXPECT_EQ(all[i + 1].v, V({TA_LEFT | TA_TOP}));
        }
}

TEST_F(RenderTest, PrinterPassDrawsInThePdfWritersPointsFromThePapersCorner) {
    RecordingSurface screen;
    viewer->PaintScreen(screen); // ends in bold Arial
    RecordingSurface s;
    ASSERT_TRUE(viewer->PrintPages(s));
    std::vector<std::string> jobOps;
    for (const DrawCall& c : s.calls)
        if (c.op == "StartDoc" || c.op == "StartPage" || c.op == "EndPage" || c.op == "EndDoc")
            jobOps.push_back(c.op);
    EXPECT_EQ(jobOps, (std::vector<std::string>{"StartDoc", "StartPage", "EndPage", "StartPage", "EndPage",
                                                "EndDoc"}));
    EXPECT_EQ(s.Calls("StartDoc")[0].text, "Dokument");
    // Hundredths of a point (72 points an inch on 600 dpi), before the job and on every page.
    for (size_t i = 0; i + 1 < s.calls.size(); ++i) {
        if (s.calls[i].op == "StartPage") {
            EXPECT_EQ(s.calls[i + 1].op, "MapMode");
            EXPECT_EQ(s.calls[i + 1].v, V({MM_ANISOTROPIC}));
        }
    }
    EXPECT_EQ(s.Calls("WindowExt")[0].v, V({7200, 7200}));
    EXPECT_EQ(s.Calls("ViewportExt")[0].v, V({600, -600}));

    // Whole millimetres, 2.94 points across and 2.91 down, as the PDF writer places them.
    const std::vector<DrawCall> moves = s.Calls("MoveTo");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].v, V({2940, -4365}));
    EXPECT_EQ(moves[1].v, V({2940, -6984}));
    EXPECT_EQ(s.TextCall(u8"Začátek")->v, V({2940, -3910})) << "the baseline 10 points below the top";
    for (const RecordingSurface* pass : {&screen, &s})
        EXPECT_STREQ(pass->TextCall(u8"Začátek")->font.lfFaceName, "Times New Roman CE");
    EXPECT_EQ(s.TextCall(u8"Začátek")->font.lfHeight, -1000) << "10 points";
    // A picture keeps its millimetre size, its corner where the PDF has it.
    EXPECT_EQ(s.Calls("DrawPicture")[0].v, V({93, -400}));
    EXPECT_TRUE(s.Calls("Rectangle").empty()) << "no page frames on paper";

    // The print starts again from Times New Roman CE in normal weight.
    const DrawCall* popis = s.TextCall(u8"Popis");
    ASSERT_NE(popis, nullptr);
    EXPECT_STREQ(popis->font.lfFaceName, "Times New Roman CE");
    EXPECT_EQ(popis->font.lfWeight, 400);
    EXPECT_EQ(popis->font.lfHeight, -800) << "8 points, as in the PDF";
}

TEST_F(RenderTest, PenWidthsDifferBetweenScreenAndPaperOnlyForNegativeWidths) {
    RecordingSurface screen, paper;
    viewer->PaintScreen(screen);
    ASSERT_TRUE(viewer->PrintPages(paper));
    const std::vector<DrawCall> onScreen = screen.Calls("LineTo");
    const std::vector<DrawCall> onPaper = paper.Calls("LineTo");
    ASSERT_EQ(onScreen.size(), 2u);
    ASSERT_EQ(onPaper.size(), 2u);
    EXPECT_EQ(onScreen[0].penWidth, 0) << "one pixel";
    EXPECT_EQ(onPaper[0].penWidth, 28) << "0.1 mm in hundredths of a point";
    EXPECT_EQ(onScreen[1].penWidth, 4);
    EXPECT_EQ(onPaper[1].penWidth, 113) << "0.4 mm";
    EXPECT_EQ(onPaper[1].penColor, RGB(170, 169, 169));
}

TEST_F(RenderTest, ScrollPositionsBecomeTheWindowOrigin) {
    viewer->vPos = 3170;
    viewer->hPos = 40;
    RecordingSurface s;
    viewer->PaintScreen(s);
    EXPECT_EQ(s.Calls("WindowOrg")[0].v, V({40, -3170}));
}

TEST_F(RenderTest, TextBeforeTheFirstPageSitsAboveThePagesOnScreen) {
    viewer->SetDocumentText(CString("<\xF0TEXT(100,100,0,0)Nahoře") + viewer->definition.text);
    RecordingSurface s;
    viewer->PaintScreen(s);
    const DrawCall* call = s.TextCall(u8"Nahoře");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->v, V({200, -134}));
}

TEST_F(RenderTest, ColourCommandsUseTheNumbersAsWritten) {
    viewer->SetDocumentText("<\xF0PAGE\xD0><\xF0"
                            "FONTCOLOR(200,100,300,0)<\xF0TEXT(10,10,0,0)Barva"
                            "<\xF0"
                            "BRUSHCOLOR(10,20,30,0)<\xF0RECT(0,0,10,10)<\xF0"
                            "ENDPAGE\xD0>");
    RecordingSurface s;
    viewer->PaintScreen(s);
    EXPECT_EQ(s.TextCall("Barva")->textColor, RGB(200, 100, 300 & 0xFF));
    EXPECT_EQ(s.Calls("Rectangle").back().brush, static_cast<int>(RGB(10, 20, 30)));
}

} // namespace
