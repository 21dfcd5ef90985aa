#pragma once
// The invoice titles: the ten rows of NAMEFAKT (cell 0 the title text) and the main window's
// caption ending with the current title. GUI thread.

#include <array>

#include "plat/cstring.h"

namespace QuorvelUniDLL {
class QuorvelDw;
}

constexpr int INVOICE_TITLE_COUNT = 10;

// The caption with everything after its first "*" and the two characters that follow it
// replaced by the title; without "*", the title follows the caption's first two characters.
CString CaptionWithTitle(const CString& caption, const CString& title);

// Writes the texts into cell 0 of the store's first ten records (as many as it has) in one
// transaction: true when committed (the records then hold them); false after the failure's box,
// records unchanged.
bool StoreInvoiceTitleTexts(QuorvelUniDLL::QuorvelDw& nameFakt,
                            const std::array<CString, INVOICE_TITLE_COUNT>& texts);
