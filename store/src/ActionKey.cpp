/*
 * Gives a user action a random key and stores it in the table KLICEAKCI beside a row number, so
 * that a repeat of the action can find the row recorded earlier.
 */
#include "store/ActionKey.h"

#include <random>
#include <vector>

namespace QuorvelUniDLL {

const CString& PendingAction::KeyFor(const CString& whatNow) {
    // Until Done runs, an equal description gets the same key again; a changed one counts as
    // another action.
    if (key.IsEmpty() || what != whatNow) {
        key = NewActionKey();
        what = whatNow;
    }
    return key;
}

void PendingAction::Done() {
    key.Empty();
    what.Empty();
}

CString NewActionKey() {
    static std::random_device device;
    CString key;
    for (int i = 0; i < 4; ++i)
        key.AppendFormat("%08x", static_cast<unsigned>(device()));
    return key;
}

int FindActionKey(QuorvelFbTransaction& transaction, const CString& key, int& row) {
    // Zeroed first, so that "not found" (0) and a failed query (-1) leave no old row.
    row = 0;
    if (key.IsEmpty())
        return 0;
    std::vector<std::vector<QuorvelFbValue>> rows;
    const int found = transaction.Query("SELECT RADEK FROM KLICEAKCI WHERE KLIC = ?", {key}, rows);
    if (found < 0)
        return -1;
    if (found == 0)
        return 0;
    row = static_cast<int>(rows[0][0].number);
    return 1;
}

bool WriteActionKey(QuorvelFbTransaction& transaction, const CString& key, const char* table, int row) {
    // An empty key succeeds without a statement.
    return key.IsEmpty() ||
           transaction.Execute(
               "INSERT INTO KLICEAKCI (KLIC, TABULKA, RADEK, INDEXZAZNAMU) VALUES (?, ?, ?, NEXT "
               "VALUE FOR SI_KLICEAKCI)",
               {key, table, row}) == 1;
}

} // namespace QuorvelUniDLL
