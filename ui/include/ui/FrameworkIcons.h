#pragma once
// The program's own icons, read from the data folder's "Icons" (copied there from the program's
// folder when missing).

// The application icon (resource 116, which the text-edit window shows).
constexpr unsigned APPLICATION_ICON_ID = 116;
// The warehouse panel's icon (resource 100).
constexpr unsigned WAREHOUSE_ICON_ID = 100;
// The grid's paging icons: arrow down, arrow down over a bar, arrow up, hollow arrow down, arrow
// up under a bar, hollow arrow up.
constexpr unsigned ICON_ARROW_DOWN = 110;
constexpr unsigned ICON_ARROW_DOWN_BAR = 111;
constexpr unsigned ICON_ARROW_UP = 112;
constexpr unsigned ICON_HOLLOW_DOWN = 113;
constexpr unsigned ICON_ARROW_UP_BAR = 114;
constexpr unsigned ICON_HOLLOW_UP = 115;

// The program path of an icon's picture file, or nullptr for an id without one.
const char* FrameworkIconFile(unsigned id);

// Registers the icons with the window layer; false when one of them cannot be read.
bool RegisterFrameworkIcons();
