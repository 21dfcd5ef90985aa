/*
 * Applies the rules for editing users: it checks and stores passwords, finds duplicate names,
 * deletes a user together with the rights, and tidies both tables when the user list closes. A
 * user row is found by its numeric key, while its row in USERS_GRANTS is tied to it by the user
 * name alone. The functions work on the caller's loaded store and write through its fbSql.
 */
#include "app/UserAdminRules.h"

#include <set>
#include <string>

#include "UserTables.h"
#include "app/PasswordHash.h"
#include "app/UserRights.h"
#include "store/QuorvelFbTransaction.h"

namespace QuorvelUniDLL {

// The first broken rule decides the answer, so a missing name is reported before a short password.
// "Jan" with "abc" gives NEW_PASSWORD_SHORT, and "Jan" with "abcd" passes.
NewPasswordCheck CheckNewPassword(const CString& userName, const CString& firstEntry) {
    if (userName.IsEmpty())
        return NEW_PASSWORD_NO_USER_NAME;
    if (userName.GetLength() < 3)
        return NEW_PASSWORD_SHORT_USER_NAME;
    if (firstEntry.GetLength() < 4)
        return NEW_PASSWORD_SHORT;
    return NEW_PASSWORD_OK;
}

int StoreUserPassword(QuorvelDw& users, int index, const CString& password) {
    QuorvelDwRecord* row = RecordByIndex(users, index);
    if (!row || !users.fbSql || row->cells.size() <= UQ_PASSWORD)
        return -1;
    const CString hash = HashPassword(password);
    // An empty hash must not be stored: an empty password cell elsewhere means that the user has
    // no password, and for Admin that no sign-in is needed.
    if (hash.IsEmpty())
        return -1;
    const CString old = row->cells[UQ_PASSWORD].strVal;
    // UpdateColumn gets just the key and the column, so the new value has to be in the cell first.
    // If the write fails, the old hash goes back, keeping the store in step with the database.
    row->cells[UQ_PASSWORD].strVal = hash;
    if (users.fbSql->UpdateColumn(index, UQ_PASSWORD) != 0) {
        row->cells[UQ_PASSWORD].strVal = old;
        return -1;
    }
    return 0;
}

bool UserNameTakenByOther(const QuorvelDw& users, const CString& userName, int ownIndex) {
    // The row being edited is left out, otherwise saving a user under an unchanged name would
    // count as a duplicate.
    for (const QuorvelDwRecord& row : users.records)
        if (row.index != ownIndex && TextCell(row, UQ_USERNAME) == userName)
            return true;
    return false;
}

bool DeleteUserAndRights(QuorvelDw& users, int index) {
    QuorvelDwRecord* row = RecordByIndex(users, index);
    if (!row || !users.fbSql)
        return false;
    // Both deletes share one transaction, so a failure leaves neither rights without a user nor a
    // user without rights.
    QuorvelFbTransaction transaction(users);
    transaction.Execute("DELETE FROM USERS_GRANTS WHERE USERNAME = ?", {TextCell(*row, UQ_USERNAME)});
    transaction.Execute("DELETE FROM USERS_QV WHERE INDEXZAZNAMU = ?", {index});
    return transaction.Commit();
}

UsersClosingReport ReconcileUsersOnClose(QuorvelDw& users) {
    UsersClosingReport report;
    auto grants = OpenTemporaryStore(&users, CString(), "USERS_GRANTS", "SELECT * FROM USERS_GRANTS", {},
                                     DB_KIND_COMPANY);
    if (!grants)
        return report;
    std::set<std::string> named;
    for (const QuorvelDwRecord& row : grants->records)
        named.insert(TextCell(row, UG_USERNAME).str());

    // The keys are copied first because deleting a record inside the loop can change the view
    // order and the records. Each row is then looked up afresh.
    std::vector<int> keys;
    for (const QuorvelDwRecord* row : users.viewOrder)
        keys.push_back(row->index);
    for (int key : keys) {
        const QuorvelDwRecord* row = RecordByIndex(users, key);
        if (!row)
            continue;
        const CString fullName = TextCell(*row, UQ_JMENOPRIJMENI);
        const CString userName = TextCell(*row, UQ_USERNAME);
        const CString password = TextCell(*row, UQ_PASSWORD);
        // A row with neither a user name nor a full name counts as blank and is deleted rather
        // than reported.
        if (userName.IsEmpty() && fullName.IsEmpty()) {
            users.fbSql->SqlDeleteRecord(key);
            continue;
        }
        if (password.IsEmpty() && userName != "Admin")
            report.withoutPassword +=
                fullName + ", uživatelské jméno: " + (userName.IsEmpty() ? CString("neuvedeno") : userName) +
                "\n";
        if (userName.GetLength() < 3)
            report.shortNames += fullName + "\n";
        if (!password.IsEmpty() && userName == "Admin")
            report.signInOn = true;
        if (userName.IsEmpty() || named.count(userName.str()))
            continue;
        // Admin starts with each right set to 1, anyone else with 0. The loop must yield eight
        // values, which with the name fill the nine placeholders.
        const int right = userName == "Admin" ? 1 : 0;
        std::vector<QuorvelFbValue> values{userName};
        for (int i = UG_FIRST_RIGHT; i <= UG_LAST_RIGHT; ++i)
            values.emplace_back(right);
        // The name is noted only after a successful insert, so a second row with the same name
        // gets no second set of rights.
        if (grants->fbSql->Execute("INSERT INTO USERS_GRANTS (USERNAME, SKLADRW, KASARW, KNIHAPOHLEDAVEKRW, "
                                   "SKLADOVAPRIJEMKARW, SKLADOVAVYDEJKARW, ZALOHOVANI, ADMINISTRACE, "
                                   "PREPNUTIUCETNIJEDNOTKY, VYBERZAZNAMU, INDEXZAZNAMU) VALUES (?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, 0, NEXT VALUE FOR SI_USERS_GRANTS)",
                                   values) == FB_EXECUTE_DONE)
            named.insert(userName.str());
    }
    return report;
}

} // namespace QuorvelUniDLL
