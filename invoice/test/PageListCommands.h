#pragma once
// The commands a paged list meets while a field of its panel holds typed text: keys pressed in
// the field, a click on the list's first line, the title bar's close box.
#include <vector>

#include "lists/QuorvelWndPageList.h"
#include "plat/testing.h"

namespace formtest {

struct PageListCommand {
    enum Kind { KEY, CLICK_FIRST_LINE, CLOSE_BOX };
    const char* what;
    Kind kind;
    UINT key;
    const char* box; // UTF-8 fragment of a box the command itself shows, or nullptr
};

// F2, F5, F8 ("Nejdříve vyberte ..." without chosen records), PgDn, PgUp, Esc, the click and the
// close box; F6 and F9 with printouts when asked.
inline std::vector<PageListCommand> PageListCommands(bool printouts) {
    std::vector<PageListCommand> commands = {
        {"F2", PageListCommand::KEY, VK_F2, nullptr},
        {"F5", PageListCommand::KEY, VK_F5, nullptr},
        {"F8", PageListCommand::KEY, VK_F8, u8"Nejdříve vyberte"},
        {"PgDn", PageListCommand::KEY, VK_NEXT, nullptr},
        {"PgUp", PageListCommand::KEY, VK_PRIOR, nullptr},
        {"Esc", PageListCommand::KEY, VK_ESCAPE, nullptr},
        {"click on another line", PageListCommand::CLICK_FIRST_LINE, 0, nullptr},
        {"close box", PageListCommand::CLOSE_BOX, 0, nullptr},
    };
    if (printouts) {
        commands.push_back({"F6", PageListCommand::KEY, VK_F6, nullptr});
        commands.push_back({"F9", PageListCommand::KEY, VK_F9, nullptr});
    }
    return commands;
}

// Enters the field anew by a click (its text selected) and types the text; false when the click
// did not give it the focus.
inline bool TypeIntoPanelField(QuorvelUniDLL::QuorvelWndPageList& list, CWnd& field, const char* textUtf8) {
    list.list.SetFocus();
    plat::PumpMessages();
    plat::Click(&field, 5, 5);
    plat::PumpMessages();
    if (CWnd::GetFocus() != &field)
        return false;
    plat::TypeText(&field, textUtf8);
    plat::PumpMessages();
    return true;
}

inline void RunPageListCommand(const PageListCommand& command, QuorvelUniDLL::QuorvelWndPageList& list,
                               CWnd& field) {
    switch (command.kind) {
    case PageListCommand::KEY:
        plat::KeyPress(&field, command.key);
        break;
    case PageListCommand::CLICK_FIRST_LINE:
        plat::Click(&list.list, 20, 5);
        break;
    case PageListCommand::CLOSE_BOX:
        list.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
    plat::PumpMessages();
}

} // namespace formtest
