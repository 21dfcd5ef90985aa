/*
 * Computes window and button rectangles from plain numbers, without touching a window. The menu
 * part fills columns from top to bottom and puts the close button after the last entry or across
 * the full width; the input box part derives buttons and prompt from the field.
 */
#include "ui/WindowLayouts.h"

namespace {

LayoutRect Rect(int left, int top, int width, int height) {
    return LayoutRect{left, top, left + width, top + height};
}

} // namespace

MistniMenuLayout ComputeMistniMenuLayout(int layout, int buttonWidth, int entryCount) {
    MistniMenuLayout m;
    if (layout < 1 || layout > 3)
        return m;
    const int w = buttonWidth;
    const int h = MISTNI_MENU_BUTTON_HEIGHT;
    const int n = entryCount > 0 ? entryCount : 0;
    m.valid = true;
    // Rounds up, so the earlier columns fill first: 7 entries in layout 3 give (7 + 2) / 3 = 3 and
    // columns of 3, 3 and 1.
    const int perColumn = layout == 1 ? n : (n + layout - 1) / layout;
    for (int i = 0; i < n; ++i) {
        const int column = perColumn > 0 ? i / perColumn : 0;
        const int row = i - column * perColumn;
        m.entries.push_back(Rect(15 + column * (w + 15), 15 + row * h, w, h));
        m.entryColumn.push_back(column);
    }
    switch (layout) {
    case 1:
        m.windowWidth = w + 40;
        m.windowHeight = (n + 1) * h + 70;
        m.closeButton = Rect(15, 15 + n * h, w, h);
        m.closeColumn = 0;
        break;
    case 2: {
        // Equal columns need an extra row for a full-width close button, marked by column -1. With
        // 5 entries the second column holds two, and the button takes its free third row.
        const int even = n % 2 == 0 ? 1 : 0;
        m.windowWidth = 2 * w + 55;
        m.windowHeight = (perColumn + even) * h + 70;
        if (even) {
            m.closeButton = Rect(15, 15 + (n / 2) * h, 2 * w + 15, h);
            m.closeColumn = -1;
        } else {
            m.closeButton = Rect(w + 30, 15 + (n - perColumn) * h, w, h);
            m.closeColumn = 1;
        }
        break;
    }
    case 3: {
        const int full = n % 3 == 0 ? 1 : 0;
        m.windowWidth = 3 * w + 70;
        m.windowHeight = (perColumn + full) * h + 70;
        if (full) {
            m.closeButton = Rect(15, 15 + perColumn * h + 5, 3 * w + 30, h);
            m.closeColumn = -1;
        } else {
            // One entry gives 1 - 2 * 1 = -1, so the row is clamped to 0.
            const int inThird = n - 2 * perColumn > 0 ? n - 2 * perColumn : 0;
            m.closeButton = Rect(2 * w + 45, 15 + inThird * h, w, h);
            m.closeColumn = 2;
        }
        break;
    }
    }
    return m;
}

InputBoxButtons ComputeInputBoxButtons(const LayoutRect& field, bool withHelp) {
    InputBoxButtons b;
    const int l = field.left;
    // A field from 30 to 220 without help gives 95, so the buttons span 30 to 120 and 125 to 220.
    const int e = (field.right - field.left) / (withHelp ? 3 : 2);
    const int top = field.top + 80;
    const int bottom = field.top + 110;
    b.storno = LayoutRect{l, top, l + e - 5, bottom};
    b.pouzit = LayoutRect{l + e, top, l + 2 * e, bottom};
    if (withHelp)
        b.napoveda = LayoutRect{l + 2 * e + 5, top, l + 3 * e + 5, bottom};
    return b;
}

LayoutRect InputBoxPromptPoint(const LayoutRect& field) {
    return LayoutRect{field.left, field.bottom + 10, field.left, field.bottom + 10};
}
