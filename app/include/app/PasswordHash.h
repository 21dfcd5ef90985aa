#pragma once
// User passwords as salted yescrypt hashes (libxcrypt), and the password the signed-in user typed,
// kept in process memory only so that another company's hash can be checked against it.
//
// No function here shows, logs or writes a password.
#include "plat/cstring.h"

namespace QuorvelUniDLL {

// The stored form of a password: a yescrypt hash ("$y$...") with a fresh random salt; the empty
// text for an empty password (no password). Empty as well when no hash could be made.
CString HashPassword(const CString& password);

// True when the password matches the stored form: an empty password matches only an empty
// stored form; a stored text that is not a yescrypt hash never matches. The hashes are compared
// in constant time.
bool VerifyPassword(const CString& password, const CString& stored);

// The password the signed-in user typed (kept for the company switch), and its wiping at the
// next sign-in, when signing in is switched off and at exit.
void KeepSignedInPassword(const CString& password);
const CString& SignedInPassword();
void WipeSignedInPassword();

// Overwrites a text's bytes before it is emptied.
void WipeText(CString& text);

} // namespace QuorvelUniDLL
