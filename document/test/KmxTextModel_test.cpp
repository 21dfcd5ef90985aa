// Where the one text model places the texts of TEXT commands: a line by its alignment, a box's
// text wrapped at blanks, set smaller only when its lines do not fit, cut with "…" only when not
// even half the size fits, and never cut to nothing; lines never closer than the font's height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/KmxPdfWriter.h"
#include "document/KmxTextModel.h"

namespace {

// Takes y counted downwards, as a TEXT command writes it, and negates it as the text model
// expects: Args(100, 100, 500, 140, 1) holds 100, -100, 500, -140, 1.
RectArgs Args(int x1, int y1, int x2, int y2, int m) {
    return RectArgs{{x1, -y1, x2, -y2, m}};
}

// Keeps only the text of each line, so that a whole placement can be compared with a list of
// strings.
std::vector<std::string> Lines(const KmxPlacedText& placed) {
    std::vector<std::string> lines;
    for (const KmxPlacedLine& line : placed.lines)
        lines.push_back(line.text.str());
    return lines;
}

// Each case goes through the same checks: number of lines, size set, right edge, line distance and
// cut. The texts of the lines are compared only where the case lists them, because elsewhere the
// exact break is left open.
TEST(KmxTextModelTest, BoxesWrapThenShrinkThenCutWithAnEllipsis) {
    const KmxTextFace times, arial{true};
    const char* const longName = "Městská správa nemovitostí a bytového fondu Dobříš, p.o. Říp";
    const CString threeNames = CString(longName) + " " + longName + " " + longName;
    struct Case {
        const char* what;
        const char* text;
        KmxTextFace face;
        float size;
        RectArgs box;
        std::vector<std::string> lines; // empty: only counted
        size_t lineCount;
        // Both bounds are inclusive. Equal bounds demand one exact size, as 8 and 8 for a text
        // that must not shrink; an upper bound just below the asked size, as 9.5 for 10, demands
        // that it did shrink.
        float smallest, largest; // the size set
        bool cut;
    } const cases[] = {
        {"fits its line",
         "balení12ks",
         times,
         8,
         Args(100, 100, 500, 140, 1),
         {"balení12ks"},
         1,
         8,
         8,
         false},
        {"wraps at blanks", longName, arial, 10, Args(100, 100, 900, 300, 1), {}, 2, 10, 10, false},
        {"a line end breaks",
         "DIČ: CZ12345678\nČeská republika",
         times,
         10,
         Args(100, 100, 1000, 300, 1),
         {"DIČ: CZ12345678", "Česká republika"},
         2,
         10,
         10,
         false},
        {"one line high: smaller",
         longName,
         arial,
         10,
         Args(100, 100, 800, 140, 1),
         {longName},
         1,
         5,
         9.5f,
         false},
        {"a narrow column: smaller",
         "balení12ks",
         times,
         8,
         Args(100, 100, 200, 140, 1),
         {"balení12ks"},
         1,
         4,
         7.9f,
         false},
        {"half the size too big: cut",
         threeNames.GetString(),
         times,
         10,
         Args(100, 100, 400, 140, 1),
         {},
         2,
         5,
         5,
         true},
        // A 2.5 mm column: not even a letter and "…" at half the size, so smaller still; the word
        // is cut, never left out.
        {"a word wider than its box: smaller, then cut",
         "kartonů",
         times,
         8,
         Args(1020, 260, 1045, 295, 1),
         {},
         1,
         KMX_SMALLEST_CUT_SIZE,
         3.99f,
         true},
        {"words wider than their box: smaller, then cut",
         "balení po 12",
         times,
         8,
         Args(1020, 260, 1045, 295, 1),
         {},
         2,
         KMX_SMALLEST_CUT_SIZE,
         3.99f,
         true},
    };
    for (const Case& c : cases) {
        const KmxPlacedText placed = KmxPlaceText(c.text, c.face, c.size, 0, c.box);
        // An ASSERT, because the checks below call back() on the lines and each case expects at
        // least one.
        ASSERT_EQ(c.lineCount, placed.lines.size()) << c.what;
        if (!c.lines.empty()) {
            EXPECT_EQ(c.lines, Lines(placed)) << c.what;
        }
        EXPECT_GE(placed.size, c.smallest) << c.what;
        EXPECT_LE(placed.size, c.largest) << c.what;
        // The right edge of the box in points, the unit in which the lines are placed. The 0.01
        // added below allows for rounding.
        const float right = KmxToPdfX(c.box.values[2]);
        for (size_t i = 0; i < placed.lines.size(); ++i) {
            const KmxPlacedLine& line = placed.lines[i];
            EXPECT_LE(line.x + line.width, right + 0.01) << c.what << ": line " << i << " past the box";
            if (i > 0) {
                // Baselines grow down the page, so the difference is positive. At size 10 two
                // neighbouring lines must stand at least 11 points apart.
                EXPECT_GE(line.baseline - placed.lines[i - 1].baseline, placed.size * 1.1) << c.what;
            }
        }
        const CString last = placed.lines.back().text;
        // Right(1) takes one char, which is the whole ellipsis because code page 1250 stores it in
        // one byte. In UTF-8 it would take three.
        EXPECT_EQ(c.cut, last.Right(1) == "…") << c.what << ": " << last.str();
        // In a cut text a line must have more than one character, so a line holding nothing but
        // "…" fails. In a text that is not cut one character is enough.
        for (const KmxPlacedLine& line : placed.lines)
            EXPECT_GT(line.text.GetLength(), c.cut ? 1 : 0) << c.what << ": a line without a letter";
        if (!c.cut) {
            // Every word of the text on the lines, none lost.
            CString joined;
            for (const KmxPlacedLine& line : placed.lines)
                joined += (joined.IsEmpty() ? "" : " ") + line.text;
            // The lines are joined with one blank each, so the line ends of the source become
            // blanks too before the two are compared.
            CString flat = c.text;
            flat.Replace("\n", " ");
            EXPECT_EQ(flat.str(), joined.str()) << c.what;
        }
    }
}

// The same text is placed at x 1000 with each alignment: 0 starts there, 1 has its middle there
// and 2 ends there. The left edge therefore moves back by nothing, half the width or the whole
// width.
TEST(KmxTextModelTest, LinesStandByTheirAlignmentAndWordsAtTheirOffsets) {
    const KmxTextFace arial{true};
    const CString text = "Konstantní symbol: 0308";
    const double w = KmxPointWidth(text, arial, 10);
    const struct {
        int alignment;
        double left;
    } cases[] = {{0, KmxToPdfX(1000)}, {1, KmxToPdfX(1000) - w / 2}, {2, KmxToPdfX(1000) - w}};
    for (const auto& c : cases) {
        // With x2 and y2 zero the text is a single line at a point, not a box, so the alignment
        // argument decides where it stands.
        const KmxPlacedText placed = KmxPlaceText(text, arial, 10, c.alignment, Args(1000, 500, 0, 0, 0));
        ASSERT_EQ(1u, placed.lines.size());
        const KmxPlacedLine& line = placed.lines[0];
        EXPECT_NEAR(c.left, line.x, 0.01) << c.alignment;
        // The y is already negated here, hence -500. The 10 is the font size: the baseline lies
        // one size below the top of the line.
        EXPECT_NEAR(KmxPdfTop(-500) + 10, line.baseline, 0.01);
        ASSERT_EQ(3u, line.words.size());
        EXPECT_EQ("symbol:", line.words[1].text.str());
        // A word's x is the line's x plus the width of all that stands before it, with the blank
        // included in the measured text.
        EXPECT_NEAR(line.x + KmxPointWidth("Konstantní ", arial, 10), line.words[1].x, 0.01);
    }
}

} // namespace
