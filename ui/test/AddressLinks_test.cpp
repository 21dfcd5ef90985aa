/*
 * Checks, through tables of input and expected address, how the text of web and e-mail fields
 * becomes a link. An empty expected web address means that the text must not open anything.
 */
#include "ui/AddressLinks.h"

#include <gtest/gtest.h>

namespace {

TEST(AddressLinksTest, WebFieldOpensOnlyHttpAndHttpsAddresses) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://www.firma.cz", "http://www.firma.cz"},
        {"HTTPS://firma.cz/cenik?a=1", "HTTPS://firma.cz/cenik?a=1"},
        {"  www.firma.cz  ", "http://www.firma.cz"},
        {"firma.cz/kontakt", "http://firma.cz/kontakt"},
        {"localhost:8080/x", "http://localhost:8080/x"},
        {"", ""},
        {"   ", ""},
        {"http://", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"smb://server/share", ""},
        {"mailto:a@b.cz", ""},
        {"C:\\Windows\\notepad.exe", ""},
        {"/usr/bin/xterm", ""},
        {"\\\\server\\share", ""},
        {"../tajne.txt", ""},
        {"-oProxyCommand=x", ""},
        {"www.firma.cz\r\nX: y", ""},
    };
    for (const auto& [text, url] : cases)
        EXPECT_EQ(CString(url), WebFieldUrl(text)) << text;
}

// Characters such as ? and & are encoded so that they stay part of the recipient and add no
// header. A percent sign is encoded too, turning %40 into %2540.
TEST(AddressLinksTest, EmailFieldOpensANewMessageToOneEncodedAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"Jan Novák, jan.novak@firma.cz", "mailto:jan.novak@firma.cz?subject=&body="},
        {"'info@firma.cz',", "mailto:info@firma.cz?subject=&body="},
        {"a@b.cz?bcc=x@y.cz", "mailto:a@b.cz%3Fbcc%3Dx@y.cz?subject=&body="},
        {"a@b.cz&cc=x@y.cz", "mailto:a@b.cz%26cc%3Dx@y.cz?subject=&body="},
        {"pepa%40x@b.cz", "mailto:pepa%2540x@b.cz?subject=&body="},
        {"ř@b.cz", "mailto:%C5%99@b.cz?subject=&body="},
        {"bez adresy", "mailto:?subject=&body="},
    };
    for (const auto& [text, url] : cases)
        EXPECT_EQ(CString(url), EmailFieldUrl(text)) << text;
}

} // namespace
