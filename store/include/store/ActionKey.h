#pragma once
// The key of an action a lost reply can leave unheard (a stock issue, an advance put into the
// register, a payment, a stock document's number): written into KLICEAKCI with the row the action
// wrote, in the action's own transaction. The station keeps the key, with what the action was,
// until it knows the action done; the repeat of the same action carries the same key and looks for
// it first, in its own transaction: found, the action was done and nothing is written again.
//
// GUI thread, like the transactions it writes in.
#include "plat/cstring.h"
#include "store/QuorvelFbTransaction.h"

namespace QuorvelUniDLL {

// The key an action the station has not known done yet carries, and what that action was.
class PendingAction {
public:
    // The key for the action `what` describes: the pending one when it is that same action (its
    // repeat), else a new one, which is then pending.
    const CString& KeyFor(const CString& what);
    // The action is known done: its key is forgotten.
    void Done();

    CString key;  // "" when nothing is pending
    CString what; // what the pending action was
};

// A new key, unique in practice (128 random bits as hex).
CString NewActionKey();

// The row an earlier try of the key wrote, looked up in the transaction: 1 with its key in `row`,
// 0 when the key is not there, -1 when the look-up failed (shown).
int FindActionKey(QuorvelFbTransaction& transaction, const CString& key, int& row);

// Writes the key with the table and the key of the row the action wrote, in the action's
// transaction: false when it failed (shown). An empty key writes nothing.
bool WriteActionKey(QuorvelFbTransaction& transaction, const CString& key, const char* table, int row);

} // namespace QuorvelUniDLL
