#include "plat/collate.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "plat/cstring.h"

namespace plat {

namespace {

// ICU's Czech collator at secondary strength: letters and accents count, case does not. Opened
// once (thread-safe static initialisation) and never changed afterwards, so every thread may
// use it through ICU's const functions. Null when ICU cannot open it; the code page's case
// table orders the texts then.
const UCollator* CzechCollator() {
    static const UCollator* const collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("cs", &status);
        if (U_FAILURE(status)) {
            ucol_close(c);
            return static_cast<UCollator*>(nullptr);
        }
        ucol_setStrength(c, UCOL_SECONDARY);
        return c;
    }();
    return collator;
}

// A text as UTF-16, in a buffer reused between calls.
class Utf16Text {
public:
    explicit Utf16Text(const char* text) { Set(text); }
    void Set(const char* text) {
        const size_t n = std::strlen(text);
        units_.resize(n);
        for (size_t i = 0; i < n; ++i)
            units_[i] = static_cast<UChar>(Cp1250ToUnicode(static_cast<unsigned char>(text[i])));
    }
    const UChar* data() const { return units_.data(); }
    int32_t length() const { return static_cast<int32_t>(units_.size()); }

private:
    std::basic_string<UChar> units_;
};

// Appends the sort key of a text to keys, with its terminating zero byte; the keys of two texts
// compare with std::strcmp as the texts collate.
void AppendSortKey(const UCollator* collator, const char* text, Utf16Text& buffer, std::string& keys) {
    const size_t at = keys.size();
    if (!collator) {
        for (const char* p = text; *p; ++p)
            keys += static_cast<char>(Cp1250Lower(static_cast<unsigned char>(*p)));
        keys += '\0';
        return;
    }
    buffer.Set(text);
    auto makeKey = [&](size_t room) {
        keys.resize(at + room);
        return static_cast<size_t>(ucol_getSortKey(collator, buffer.data(), buffer.length(),
                                                   reinterpret_cast<uint8_t*>(&keys[at]),
                                                   static_cast<int32_t>(room)));
    };
    const size_t guess = 3 * static_cast<size_t>(buffer.length()) + 16;
    size_t length = makeKey(guess);
    if (length > guess)
        length = makeKey(length);
    keys.resize(at + length);
    if (length == 0)
        keys += '\0';
}

} // namespace

int CollateNoCaseCp1250(const char* a, const char* b) {
    a = a ? a : "";
    b = b ? b : "";
    const UCollator* collator = CzechCollator();
    if (!collator)
        return CompareNoCaseCp1250(a, b);
    const Utf16Text x(a), y(b);
    return static_cast<int>(ucol_strcoll(collator, x.data(), x.length(), y.data(), y.length()));
}

std::vector<size_t> CollationOrderCp1250(const std::vector<const char*>& texts) {
    const UCollator* collator = CzechCollator();
    std::string keys;
    std::vector<size_t> starts(texts.size());
    Utf16Text buffer("");
    for (size_t i = 0; i < texts.size(); ++i) {
        starts[i] = keys.size();
        AppendSortKey(collator, texts[i] ? texts[i] : "", buffer, keys);
    }
    // Keys are complete now, so pointers into them stay valid.
    std::vector<std::pair<const char*, size_t>> sorted(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        sorted[i] = {keys.data() + starts[i], i};
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        int c = std::strcmp(a.first, b.first);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    std::vector<size_t> order(texts.size());
    for (size_t k = 0; k < sorted.size(); ++k)
        order[k] = sorted[k].second;
    return order;
}

} // namespace plat
