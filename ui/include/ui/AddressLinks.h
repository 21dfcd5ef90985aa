#pragma once
// The addresses that the e-mail and web fields open when clicked.

#include "plat/cstring.h"

// The web address a web field opens: an http or https address as it stands (scheme in any
// case), a bare host name ("www.firma.cz/cenik") with "http://" put before it. "" (nothing is
// opened) for an empty text, any other scheme ("file:", "javascript:", "smb://"), a local or
// network path, or a text with control characters.
CString WebFieldUrl(const CString& text);

// The new-message address an e-mail field opens: "mailto:" + the first e-mail address of the
// text, percent-encoded as UTF-8 so that no character of it can add headers or recipients,
// + "?subject=&body=".
CString EmailFieldUrl(const CString& text);

// Every byte except letters, digits, "-._~" and "@" as %XX of the text's UTF-8 form.
CString PercentEncodeMailAddress(const CString& address);
