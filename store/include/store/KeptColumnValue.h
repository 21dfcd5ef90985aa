#pragma once
// The answer "keep my value" to another station's change of a column (the conflict of
// QuorvelDw::FbSql::UpdateChangedColumn), carried out on the database itself: for when the store
// that met the conflict went while the user answered (its company's stores deleted by a company
// switch or the program's end).
//
// GUI thread, like the stores.
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// Writes the record's value over exactly the stored value (QuorvelDw::FbSql::KeptValue; a NULL
// of the table is the empty text or 0 the store reads it as), in a transaction of its own: 1 written; 0
// nothing written, because the table holds another value by now or the row is gone; -1 the write failed (its
// box shown).
int WriteKeptColumnValue(const KeptColumnValue& kept);

} // namespace QuorvelUniDLL
