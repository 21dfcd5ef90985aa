#pragma once
// The main window's menu as a table: one row per command entry with its pop-up path, caption and
// command id, and the builder of the menu bar from it.
#include <memory>
#include <set>
#include <vector>

#include "plat/wnd.h"

namespace QuorvelUniDLL {

struct MainMenuEntry {
    const char* popup;    // the pop-up of the menu bar
    const char* subPopup; // a pop-up inside it, or nullptr
    const char* caption;
    UINT id;
};

// Every entry of the menu, in menu order.
const std::vector<MainMenuEntry>& MainMenuEntries();

// The menu bar and the pop-ups it shows; entries whose id is not in `enabled` are greyed.
struct MainMenu {
    CMenu bar;
    std::vector<std::unique_ptr<CMenu>> popups;
};
void BuildMainMenu(MainMenu& menu, const std::set<UINT>& enabled);

} // namespace QuorvelUniDLL
