#pragma once
// The settled advances of a booked invoice (VYUCTOVANEZALOHY) and the item rows that settle them:
// which booked row names which advance, and an advance put back into the register (EVIDENCEZALOH).
// Window-free; GUI thread like the transactions it runs in.

#include <vector>

#include "plat/cstring.h"
#include "store/QuorvelFbTransaction.h"

namespace QuorvelUniDLL {

// A settled advance without its row: its register key, document (DOKLADZALOHY) and amount.
struct SettledAdvance {
    int key = 0;
    CString document;
    double amount = 0;
};

// A booked item row of the advance's invoice that settles no advance yet.
struct BookedItemRow {
    int row = 0;
    CString name;
    double total = 0;
};

// True when the row's name names the advance's document as an advance row does ("..., dle faktury
// <document>" at the end or before a comma).
bool RowNamesAdvanceDocument(const CString& rowName, const CString& document);

// The row of each advance, in the advances' order (-1: no row deducts it). A row that names the
// document and deducts the advance's amount is taken first; then a deducting row that names the
// document with another amount (the row's amount edited); then a row that deducts exactly the
// advance's amount whatever its text (a row the user renamed). Each row settles one advance at
// most, so two advances of one amount take two such rows.
std::vector<int> MatchSettledAdvanceRows(const std::vector<SettledAdvance>& advances,
                                         const std::vector<BookedItemRow>& rows);

// Moves the settled advance with the key back into the register under its key: false when a
// statement failed (the transaction failed with its box).
bool ReturnAdvanceToRegister(QuorvelFbTransaction& tr, int key);

} // namespace QuorvelUniDLL
