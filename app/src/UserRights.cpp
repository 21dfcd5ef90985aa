/*
 * Holds the signed-in user's name and rights in globals and answers questions about signing in and
 * access. LoadUserRights fills the flags from USERS_GRANTS; callers then pass one of them to
 * CheckAccessRight, which on a refusal shows a message naming the administrators. The password
 * checks read USERS_QV through temporary stores and leave the flags alone.
 */
#include "app/UserRights.h"

#include <memory>

#include "UserTables.h"
#include "app/PasswordHash.h"
#include "plat/ui.h"
#include "store/QuorvelFbTransaction.h"

namespace QuorvelUniDLL {

// A single space means that no user is chosen; the sign-in window compares against exactly this
// value.
CString gUserName = " ";
// The stored password cell of the signed-in user, set by the sign-in window after a correct
// password.
CString gUserPasswordEnc;
// In this and the following flags 0 refuses and 1 or more allows.
int32_t gRightSkladRW = 0;
int32_t gRightKasaRW = 0;
int32_t gRightKnihaPohledavekRW = 0;
int32_t gRightSkladovaPrijemkaRW = 0;
int32_t gRightSkladovaVydejkaRW = 0;
int32_t gRightZalohovani = 0;
int32_t gRightAdministrace = 0;
int32_t gRightPrepnutiUcetniJednotky = 0;

const char* const ACCESS_DENIED_CAPTION = "Modul správy uživatelských práv";

namespace {

// The order must follow the columns of USERS_GRANTS from UG_FIRST_RIGHT on: element 2 takes column
// UG_FIRST_RIGHT + 2. Swapping two entries would exchange two rights without any error.
int32_t* const kRightFlags[8] = {
    &gRightSkladRW,           &gRightKasaRW,     &gRightKnihaPohledavekRW, &gRightSkladovaPrijemkaRW,
    &gRightSkladovaVydejkaRW, &gRightZalohovani, &gRightAdministrace,      &gRightPrepnutiUcetniJednotky};

const char kUserSelect[] = "SELECT * FROM USERS_QV WHERE USERNAME = ?";

} // namespace

int LoadUserRights(QuorvelDw* store, const CString& userName) {
    // The flags are cleared before the query, so a user without a rights row, or a store that
    // cannot be opened, leaves no rights of the previous user behind. The result is then 1 and
    // gUserName keeps its old value.
    for (int32_t* flag : kRightFlags)
        *flag = 0;
    auto grants =
        OpenTemporaryStore(store, CString(), "USERS_GRANTS", "SELECT * FROM USERS_GRANTS WHERE USERNAME = ?",
                           {userName}, DB_KIND_COMPANY);
    if (!grants || grants->records.empty())
        return 1;
    const QuorvelDwRecord& row = grants->records.front();
    gUserName = userName;
    for (int i = 0; i < 8; ++i)
        *kRightFlags[i] = static_cast<int32_t>(GridCellInteger(*grants, row, UG_FIRST_RIGHT + i));
    return 0;
}

// Tests the password kept from the sign-in against the given database. Returns 0 when the user is
// not found there, 1 when the password differs and 2 when it matches.
int CheckUserPassword(const CString& userName, const CString& databaseFile, QuorvelDw* store) {
    auto users = OpenTemporaryStore(store, databaseFile, "USERS_QV", kUserSelect, {userName}, DB_KIND_USERS);
    if (!users || users->records.empty())
        return 0;
    return VerifyPassword(SignedInPassword(), TextCell(users->records.front(), UQ_PASSWORD)) ? 2 : 1;
}

// Signing in is switched on by Admin having a password. A missing table, a missing Admin row or an
// empty password all mean that no sign-in is asked for.
bool IsLoginRequired(const CString& databaseFile, QuorvelDw* store) {
    if (!store || !store->fbSql || !store->fbSql->ExistTable("USERS_QV"))
        return false;
    auto users =
        OpenTemporaryStore(store, databaseFile, "USERS_QV", kUserSelect, {CString("Admin")}, DB_KIND_USERS);
    return users && !users->records.empty() && !TextCell(users->records.front(), UQ_PASSWORD).IsEmpty();
}

// Joins the names of users whose administration right is not 0, for example "Admin, Jan". The
// result is empty when the rights cannot be read.
CString GetAdministratorNames(QuorvelDw* store) {
    auto grants =
        OpenTemporaryStore(store, CString(), "USERS_GRANTS", "SELECT * FROM USERS_GRANTS", {}, DB_KIND_USERS);
    CString names;
    if (!grants)
        return names;
    for (const QuorvelDwRecord& row : grants->records) {
        if (GridCellInteger(*grants, row, UG_ADMINISTRACE) == 0)
            continue;
        if (!names.IsEmpty())
            names += ", ";
        names += TextCell(row, UG_USERNAME);
    }
    return names;
}

CString AccessDeniedText(AccessModule module, const CString& userName, const CString& administrators) {
    // Indexed directly by the AccessModule value, so the phrases must stay in the order of that
    // enum and a new module needs its phrase here.
    static const char* const phrases[] = {
        "nemá povolen vstup do správy skladu.",
        "nemá povolen vstup do modulu Pohledávky.",
        "nemá povoleny příjmy do skladu.",
        "nemá povoleny výdeje ze skladu.",
        "nemá povoleny výdeje ze skladu. Můžete fakturovat pouze z ceníku",
        "nemá povolen vstup do modulu Správa dat.",
        "nemá povolen vstup do modulu Správa uživatelů.",
        "nemá povoleno přepínání na jinou účetní jednotku.",
    };
    CString text;
    text.Format("Přihlášený uživatel %s %s\n\nDŮVOD: Administrátor vám prozatím nepovolil přístup pro tuto "
                "funkci programu.\n\nVašimi administrátory jsou: %s",
                userName.GetString(), phrases[module], administrators.GetString());
    return text;
}

bool CheckAccessRight(int32_t flag, AccessModule module, QuorvelDw* companyStore, HWND owner) {
    // An allowed access returns without touching the database; the administrators are read only
    // for the refusal message.
    if (flag >= 1)
        return true;
    ::MessageBox(owner, AccessDeniedText(module, gUserName, GetAdministratorNames(companyStore)),
                 ACCESS_DENIED_CAPTION, MB_OK | MB_ICONINFORMATION);
    return false;
}

} // namespace QuorvelUniDLL
