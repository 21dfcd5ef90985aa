#pragma once
// Event codes the settings and company windows post (WM_UNICHAR, lParam 0), each meaningful to
// its receiver only.

namespace QuorvelUniDLL {

constexpr int EV_TOOL_WINDOW_CLOSED = 4000;   // to the main window: a tool window closed
constexpr int EV_HELP_REQUESTED = 7301;       // to the main window: open the help
constexpr int EV_VAT_MODE_CHANGED = 8110;     // to the main window: gVatPayer changed
constexpr int EV_BANK_ACCOUNT_CHOSEN = 5001;  // to the bank window's opener: printed account changed
constexpr int EV_INVOICE_TITLE_CHOSEN = 6001; // to the titles window's opener: the current title changed
constexpr int EV_OWN_COMPANY_WELCOME = 1001;  // to the settings menu: own company under the welcome text

} // namespace QuorvelUniDLL
