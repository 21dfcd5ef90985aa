/*
 * Checks the pure coordinate arithmetic behind the context menu and the input box, with no window
 * created. The menu layout is computed from the number of columns, the button width and the number
 * of entries, and gives the button rectangles, the place of the close button and the window size.
 * The input box functions derive the buttons and the prompt point from the field's rectangle.
 * Expected values are written with W and H, so they show the margins and gaps directly.
 */
#include "ui/WindowLayouts.h"

#include <gtest/gtest.h>

namespace {

constexpr int W = 100;
constexpr int H = MISTNI_MENU_BUTTON_HEIGHT;

// entryColumn holds a column index for each entry, so counting equal values gives the number of
// entries in a column.
int CountInColumn(const MistniMenuLayout& m, int column) {
    int n = 0;
    for (int c : m.entryColumn)
        if (c == column)
            ++n;
    return n;
}

TEST(WindowLayoutsTest, ThirtyFourEntriesInThreeColumnsPutCloseEleventhInTheThird) {
    const MistniMenuLayout m = ComputeMistniMenuLayout(3, W, 34);
    ASSERT_TRUE(m.valid);
    EXPECT_EQ(12, CountInColumn(m, 0));
    EXPECT_EQ(12, CountInColumn(m, 1));
    EXPECT_EQ(10, CountInColumn(m, 2));
    EXPECT_EQ((LayoutRect{2 * W + 45, 15 + 10 * H, 3 * W + 45, 15 + 11 * H}), m.closeButton);
    EXPECT_EQ(2, m.closeColumn);
    EXPECT_EQ((LayoutRect{15, 15, 15 + W, 15 + H}), m.entries[0]);
    // Entry 12 is the first of the second column: the left margin of 15, one button width and a
    // gap of 15 make W + 30.
    EXPECT_EQ((LayoutRect{W + 30, 15, 2 * W + 30, 15 + H}), m.entries[12]);
    EXPECT_EQ((LayoutRect{2 * W + 45, 15 + 9 * H, 3 * W + 45, 15 + 10 * H}), m.entries[33]);
    EXPECT_EQ(3 * W + 70, m.windowWidth);
    EXPECT_EQ(12 * H + 70, m.windowHeight);
}

struct LayoutCase {
    const char* what;
    int layout;
    int n;
    LayoutRect close;
    // The column that holds the close button, or -1 when it has a row of its own across all
    // columns.
    int closeColumn;
    int width;
    int height;
};

// Five entries in two columns leave the third row of the second column free, and the button goes
// there. Four fill both columns, so it gets a third row from 15 to 2 * W + 30. Below six entries
// in three columns that row starts 5 lower, yet the window height stays 3 * H + 70.
TEST(WindowLayoutsTest, CloseButtonTakesTheNextFreeSlotOrARowOfItsOwn) {
    const LayoutCase cases[] = {
        {"one column", 1, 4, {15, 15 + 4 * H, 15 + W, 15 + 5 * H}, 0, W + 40, 5 * H + 70},
        {"two columns, one entry", 2, 1, {W + 30, 15, 2 * W + 30, 15 + H}, 1, 2 * W + 55, H + 70},
        {"two columns, odd", 2, 5, {W + 30, 15 + 2 * H, 2 * W + 30, 15 + 3 * H}, 1, 2 * W + 55, 3 * H + 70},
        {"two columns, even", 2, 4, {15, 15 + 2 * H, 2 * W + 30, 15 + 3 * H}, -1, 2 * W + 55, 3 * H + 70},
        {"three columns, one entry", 3, 1, {2 * W + 45, 15, 3 * W + 45, 15 + H}, 2, 3 * W + 70, H + 70},
        {"three columns, six entries",
         3,
         6,
         {15, 15 + 2 * H + 5, 3 * W + 45, 15 + 3 * H + 5},
         -1,
         3 * W + 70,
         3 * H + 70},
    };
    for (const LayoutCase& c : cases) {
        const MistniMenuLayout m = ComputeMistniMenuLayout(c.layout, W, c.n);
        EXPECT_EQ(c.close, m.closeButton) << c.what;
        EXPECT_EQ(c.closeColumn, m.closeColumn) << c.what;
        EXPECT_EQ(c.width, m.windowWidth) << c.what;
        EXPECT_EQ(c.height, m.windowHeight) << c.what;
        EXPECT_EQ(static_cast<size_t>(c.n), m.entries.size()) << c.what;
    }
    // A single entry in three columns leaves the middle column empty, as the close button goes to
    // the third.
    const MistniMenuLayout one = ComputeMistniMenuLayout(3, W, 1);
    EXPECT_EQ(0, CountInColumn(one, 1));
}

// Layouts 4 and 0 lie on either side of the known 1 to 3; a caller has to look at valid before
// using the rectangles.
TEST(WindowLayoutsTest, UnknownLayoutPlacesNothing) {
    EXPECT_FALSE(ComputeMistniMenuLayout(4, W, 3).valid);
    EXPECT_TRUE(ComputeMistniMenuLayout(0, W, 3).entries.empty());
}

// A field 190 wide is split into buttons of 90 and 95 with a gap of 5. They start 55 below the
// field's bottom edge and are 30 high.
TEST(WindowLayoutsTest, InputBoxButtonsShareTheFieldWidth) {
    const LayoutRect field{30, 30, 220, 55};
    const InputBoxButtons two = ComputeInputBoxButtons(field, false);
    EXPECT_EQ((LayoutRect{30, 110, 120, 140}), two.storno);
    EXPECT_EQ((LayoutRect{125, 110, 220, 140}), two.pouzit);
    // Without the help button its rectangle stays all zero.
    EXPECT_EQ((LayoutRect{}), two.napoveda);
    EXPECT_EQ((LayoutRect{30, 65, 30, 65}), InputBoxPromptPoint(field));

    // With three buttons the widths are 65, 70 and 70 with gaps of 5, and the last one ends at
    // 245, 5 past the field's right edge.
    const InputBoxButtons three = ComputeInputBoxButtons(LayoutRect{30, 30, 240, 55}, true);
    EXPECT_EQ((LayoutRect{30, 110, 95, 140}), three.storno);
    EXPECT_EQ((LayoutRect{100, 110, 170, 140}), three.pouzit);
    EXPECT_EQ((LayoutRect{175, 110, 245, 140}), three.napoveda);
}

} // namespace
