#pragma once
// Geometry of the framework's small windows, computed without a window: the local menu panel's
// button grid and the input box's button row.

#include <vector>

// A rectangle in client coordinates (left, top, right, bottom).
struct LayoutRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline bool operator==(const LayoutRect& a, const LayoutRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

constexpr int MISTNI_MENU_BUTTON_HEIGHT = 27;

// The local menu panel laid out in 1, 2 or 3 columns of buttons buttonWidth wide.
struct MistniMenuLayout {
    bool valid = false;  // false for a layout value other than 1, 2 or 3: nothing is placed
    int windowWidth = 0; // outer size of the panel window
    int windowHeight = 0;
    std::vector<LayoutRect> entries; // entry i + 1
    std::vector<int> entryColumn;    // 0, 1 or 2 for each entry
    LayoutRect closeButton;
    int closeColumn = 0; // -1 when the close button has a row of its own
};
MistniMenuLayout ComputeMistniMenuLayout(int layout, int buttonWidth, int entryCount);

// The input box's buttons below its field: "Storno" and "Použít", and "Nápověda" with help.
struct InputBoxButtons {
    LayoutRect storno;   // id 2
    LayoutRect pouzit;   // id 3
    LayoutRect napoveda; // id 4, empty without help
};
InputBoxButtons ComputeInputBoxButtons(const LayoutRect& field, bool withHelp);
// Where the input box draws its prompt: 10 pixels below the field, at its left edge.
LayoutRect InputBoxPromptPoint(const LayoutRect& field);
