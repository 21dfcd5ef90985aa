// The company menu's rules.
#include "app/CompanyRules.h"

#include <cstring>

namespace QuorvelUniDLL {

namespace {

// Holds the decisions and Czech texts of the company menu, free of database, disk and window work:
// callers pass in plain values and show or act on what comes back. A name is first judged by
// CheckCompanyName, whose result CompanyNameRefusalText turns into a message. The row key then
// gives the database file name, and the switch takes its sign-in decision and texts from the
// functions at the end.
const char kFreshCompanyHint[] = "Název nově založené firmy i ostatní údaje o účtované firmě lze nastavit po "
                                 "stisku tlačítka Nastavení => Účtovaná firma.";

} // namespace

CompanyNameCheck CheckCompanyName(const CString& name) {
    if (name.IsEmpty())
        return CompanyNameCheck::empty;
    if (name.GetLength() > COMPANY_NAME_MAX_LENGTH)
        return CompanyNameCheck::tooLong;
    // The empty test above must stay first, since name[0] is read here. The leading dot also rules
    // out "." and "..".
    if (name[0] == '.' || name.FindOneOf("\\/:*?<>|\"") >= 0)
        return CompanyNameCheck::notAFolderName;
    return CompanyNameCheck::ok;
}

CString CompanyNameRefusalText(CompanyNameCheck check) {
    switch (check) {
    case CompanyNameCheck::empty:
        return "Nebyl zadán název účetní jednotky ( Může být použit např. název účtované firmy).";
    case CompanyNameCheck::tooLong:
        return "Název účetní jednotky obsahuje více než 100 znaků, což je maximální možná délka názvu "
               "účetní jednotky. ";
    case CompanyNameCheck::notAFolderName:
        return "Název účetní jednotky nesmí obsahovat znaky \\ / : * ? < > | ani uvozovky a nesmí začínat "
               "tečkou.";
    case CompanyNameCheck::ok:
        break;
    }
    return CString();
}

// The comparison is exact, so names that differ only in letter case count as two companies.
bool IsCompanyNameUsed(const std::vector<CString>& names, const CString& name) {
    for (const CString& used : names)
        if (std::strcmp(used.GetString(), name.GetString()) == 0)
            return true;
    return false;
}

// The name depends on the row key alone: key 7 gives DATAQUORVEL7.FDB, whatever the company is
// called.
CString CompanyDatabaseFileName(int rowKey) {
    CString file;
    file.Format("DATAQUORVEL%d.FDB", rowKey);
    return file;
}

CString CompanyDatabasePath(const CString& folder, const CString& file) {
    return folder + "\\" + file;
}

// passwordCheck matters only when a login is required; then 2 loads the target's rights, 1 asks
// for a new sign-in and 0 or any other value refuses.
SwitchSignIn DecideSwitchSignIn(bool loginRequired, int passwordCheck) {
    if (!loginRequired)
        return SwitchSignIn::keepRights;
    switch (passwordCheck) {
    case 2:
        return SwitchSignIn::loadTargetRights;
    case 1:
        return SwitchSignIn::newSignIn;
    default:
        return SwitchSignIn::refused;
    }
}

CString SameCompanyText(const CString& targetName, const CString& ownCompanyName) {
    if (ownCompanyName == OWN_COMPANY_PLACEHOLDER)
        return CString("Požadujete přepnutí na firmu ve které se právě nacházíte.\n") + kFreshCompanyHint;
    CString text;
    text.Format("%s je právě zpracovávaná firma.", targetName.GetString());
    return text;
}

CString SwitchedText(const CString& targetName, const CString& ownCompanyName) {
    CString text;
    if (ownCompanyName == OWN_COMPANY_PLACEHOLDER)
        text.Format("Nyní pracujete s firmou %s.\n%s", targetName.GetString(), kFreshCompanyHint);
    else
        text.Format("Nyní pracujete s firmou %s", targetName.GetString());
    return text;
}

} // namespace QuorvelUniDLL
