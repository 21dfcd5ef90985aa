/*
 * Switches single rights in the grants grid on and off, and switches the sign-in off by emptying
 * the password of Admin. Both changes go into the row in memory first and then through fbSql, and
 * the old cell value comes back when the write is refused. Once a change is written, the global
 * state of the signed-in user is brought in line with it.
 */
#include "app/RightsAdminRules.h"

#include "UserTables.h"
#include "app/PasswordHash.h"
#include "app/UserRights.h"

namespace QuorvelUniDLL {

namespace {

void SetGridCellInteger(const QuorvelDw& store, COleVariant& cell, int column, int value) {
    // The column type picks the member that is filled: text for DW_INTCSTRING, llVal for
    // DW_LONG_INT, lVal otherwise.
    if (store.GetColumnType(column) == DW_INTCSTRING)
        cell.strVal.Format("%d", value);
    else if (store.GetColumnType(column) == DW_LONG_INT)
        cell.llVal = value;
    else
        cell.lVal = value;
}

} // namespace

FlipRightResult FlipRight(QuorvelDw& grants, int column) {
    const int position = grants.currentPosition;
    if (!grants.fbSql || position < 0 || position >= static_cast<int>(grants.viewOrder.size()))
        return FLIP_NO_ROW;
    QuorvelDwRecord& row = *grants.viewOrder[position];
    if (TextCell(row, UG_USERNAME) == "Admin")
        return FLIP_ADMIN_REFUSED;
    if (column < UG_FIRST_RIGHT || column > UG_LAST_RIGHT)
        return FLIP_NO_ROW;
    const long long old = GridCellInteger(grants, row, column);
    // Any nonzero value counts as on: 1 or 5 becomes 0, and 0 becomes 1.
    SetGridCellInteger(grants, row.cells[column], column, old != 0 ? 0 : 1);
    if (grants.fbSql->UpdateColumn(row.index, column) != 0) {
        SetGridCellInteger(grants, row.cells[column], column, static_cast<int>(old));
        return FLIP_WRITE_FAILED;
    }
    LoadUserRights(&grants, gUserName);
    return FLIP_WRITTEN;
}

bool SignInIsOff(const QuorvelDw& users) {
    for (const QuorvelDwRecord& row : users.records)
        if (TextCell(row, UQ_USERNAME) == "Admin" && TextCell(row, UQ_PASSWORD).IsEmpty())
            return true;
    return false;
}

bool SwitchSignInOff(QuorvelDw& users) {
    if (!users.fbSql)
        return false;
    bool written = true;
    for (QuorvelDwRecord& row : users.records) {
        if (TextCell(row, UQ_USERNAME) != "Admin" || row.cells.size() <= UQ_PASSWORD)
            continue;
        const CString old = row.cells[UQ_PASSWORD].strVal;
        row.cells[UQ_PASSWORD].strVal.Empty();
        if (users.fbSql->UpdateColumn(row.index, UQ_PASSWORD) != 0) {
            row.cells[UQ_PASSWORD].strVal = old;
            written = false;
        }
    }
    // One refused row is enough to keep the signed-in password.
    if (written) {
        gUserPasswordEnc.Empty();
        WipeSignedInPassword();
    }
    return written;
}

} // namespace QuorvelUniDLL
