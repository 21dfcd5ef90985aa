#pragma once
// Rules of the company menu that need no window: the checks of a new company's name, its
// database file name, the decision of a switch from the target's sign-in and the texts of the
// same-company and closing boxes.
#include <vector>

#include "plat/cstring.h"

namespace QuorvelUniDLL {

// The longest name of a company.
constexpr int COMPANY_NAME_MAX_LENGTH = 100;
// The own-company name of a company whose data were never entered.
constexpr const char OWN_COMPANY_PLACEHOLDER[] = "Název firmy - údaje přepište";
// The caption of the company menu's guidance boxes.
constexpr const char GUIDE_CAPTION[] = "Průvodce";

enum class CompanyNameCheck {
    ok,
    empty,
    tooLong,
    notAFolderName, // a character a folder name cannot hold, or a leading dot
};
// Checks a new company's name, which also becomes the folder "Data\" + name + "\".
CompanyNameCheck CheckCompanyName(const CString& name);
// The refusal text of a failed check ("" for ok).
CString CompanyNameRefusalText(CompanyNameCheck check);
// True when one of the names is exactly the name (letter case counts).
bool IsCompanyNameUsed(const std::vector<CString>& names, const CString& name);

// "DATAQUORVEL%d.FDB" with the company's list row key.
CString CompanyDatabaseFileName(int rowKey);
// The database path of a company: the folder of settings record 2, "\" and the file.
CString CompanyDatabasePath(const CString& folder, const CString& file);

// How a switch goes on after the user was checked in the target company.
enum class SwitchSignIn {
    keepRights,       // the target asks no sign-in: user and rights stay
    loadTargetRights, // same password there: the target's rights are loaded during the switch
    newSignIn,        // another password there: rights cleared, the target's sign-in opens
    refused,          // no such user there: nothing changes
};
// loginRequired: the target asks a sign-in; passwordCheck: CheckUserPassword's result (0-2).
SwitchSignIn DecideSwitchSignIn(bool loginRequired, int passwordCheck);

// The box for a switch to the company already in use, by the own-company name of its tables.
CString SameCompanyText(const CString& targetName, const CString& ownCompanyName);
// The closing box of a switch, by the own-company name of the newly loaded tables.
CString SwitchedText(const CString& targetName, const CString& ownCompanyName);

} // namespace QuorvelUniDLL
