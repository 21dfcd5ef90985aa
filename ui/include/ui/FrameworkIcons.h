#pragma once
// The program's own icons, read from the data folder's "Icons" (copied there from the program's
// folder when missing).

// The application icon (resource 116, which the text-edit window shows).
constexpr unsigned APPLICATION_ICON_ID = 116;

// Registers the icons with the window layer; false when the application icon cannot be read.
bool RegisterFrameworkIcons();
