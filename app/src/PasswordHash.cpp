/*
 * Hashes and checks passwords with libxcrypt's yescrypt, and holds the signed-in password in
 * memory until it is replaced or wiped. A stored hash carries its own salt and cost, so
 * VerifyPassword hashes the entered text with the stored one as its setting and compares the
 * results. An empty password is stored as empty text.
 */
#include "app/PasswordHash.h"

#include <crypt.h>
#include <string.h>

#include <cstdlib>
#include <memory>

namespace QuorvelUniDLL {

namespace {

// Wiped when the process ends.
struct KeptText {
    CString text;
    ~KeptText() { WipeText(text); }
};

CString& KeptPassword() {
    static KeptText kept;
    return kept.text;
}

bool IsYescryptHash(const CString& stored) {
    return stored.GetLength() > 3 && strncmp(stored, "$y$", 3) == 0;
}

bool SameInConstantTime(const char* a, size_t lengthA, const char* b, size_t lengthB) {
    // Differences are gathered to the end instead of stopping at the first, so the time taken does
    // not tell how many leading characters match.
    unsigned char difference = lengthA == lengthB ? 0 : 1;
    const size_t n = lengthA < lengthB ? lengthA : lengthB;
    for (size_t i = 0; i < n; ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

void WipeText(CString& text) {
    const int length = text.GetLength();
    if (length > 0) {
        char* bytes = text.GetBuffer(length);
        // Must come before Empty, while the length is known; a plain memset here could be
        // optimised away.
        explicit_bzero(bytes, static_cast<size_t>(length));
    }
    text.Empty();
}

CString HashPassword(const CString& password) {
    if (password.IsEmpty())
        return CString();
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // No random bytes given: libxcrypt takes them from the system's random source.
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt))
        return CString();
    auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_rn(password, salt, data.get(), sizeof(crypt_data));
    // The hash points into data, so it is copied before the wipe. An empty result for a non-empty
    // password means failure and must not be stored, as it would match an empty password.
    CString result = hash && hash[0] == '$' ? CString(hash) : CString();
    explicit_bzero(data.get(), sizeof(crypt_data));
    return result;
}

bool VerifyPassword(const CString& password, const CString& stored) {
    if (stored.IsEmpty())
        return password.IsEmpty();
    if (password.IsEmpty() || !IsYescryptHash(stored))
        return false;
    auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_rn(password, stored, data.get(), sizeof(crypt_data));
    const bool same =
        hash && hash[0] == '$' && SameInConstantTime(hash, strlen(hash), stored, stored.str().size());
    explicit_bzero(data.get(), sizeof(crypt_data));
    return same;
}

void KeepSignedInPassword(const CString& password) {
    // Wiped first, so the old characters are overwritten and not just released. The argument must
    // not be the reference from SignedInPassword, which this line empties.
    WipeText(KeptPassword());
    KeptPassword() = password;
}

const CString& SignedInPassword() {
    return KeptPassword();
}

void WipeSignedInPassword() {
    WipeText(KeptPassword());
}

} // namespace QuorvelUniDLL
