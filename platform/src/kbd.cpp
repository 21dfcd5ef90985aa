/*
 * Keeps a current keyboard layout for each thread and translates key codes to the characters of a
 * US keyboard. A layout handle is just a number with the language id in both halves, so handles
 * compare by value and nothing has to be freed. A thread starts on the system layout until it
 * loads one with KLF_ACTIVATE or activates a handle.
 */
#include "plat/kbd.h"

#include <cstdlib>
#include <cstring>

namespace {

HKL MakeLayout(uintptr_t id) {
    return reinterpret_cast<HKL>(id);
}

const HKL US_LAYOUT = MakeLayout(0x04090409);
const HKL SYSTEM_LAYOUT = MakeLayout(0x04050405);

thread_local HKL gThreadLayout = SYSTEM_LAYOUT;

} // namespace

HKL GetKeyboardLayout(DWORD) {
    return gThreadLayout;
}

HKL LoadKeyboardLayout(LPCSTR layoutId, UINT flags) {
    // Exactly eight hex digits are required, which also keeps out the blanks, signs and 0x prefix
    // strtoul would accept.
    if (!layoutId || std::strlen(layoutId) != 8 || std::strspn(layoutId, "0123456789abcdefABCDEF") != 8)
        return nullptr;
    // Only the low 16 bits count: "00000409" gives 0x0409 and so 0x04090409, equal to US_LAYOUT.
    const uintptr_t lang = std::strtoul(layoutId, nullptr, 16) & 0xFFFF;
    const HKL layout = MakeLayout((lang << 16) | lang);
    if (flags & KLF_ACTIVATE)
        gThreadLayout = layout;
    return layout;
}

// Returns the layout that was active before, so a caller can restore it; a null handle changes
// nothing.
HKL ActivateKeyboardLayout(HKL layout, UINT) {
    if (!layout)
        return nullptr;
    const HKL previous = gThreadLayout;
    gThreadLayout = layout;
    return previous;
}

namespace plat {

HKL SystemKeyboardLayout() {
    return SYSTEM_LAYOUT;
}

bool UsLayoutActive() {
    return gThreadLayout == US_LAYOUT;
}

// Each row string is indexed by the code less the row's first: 26 gives index 2, 'e' or 'E' with
// shift. Codes outside the rows ignore shift, and unknown ones give -1.
int UsLayoutChar(unsigned code, bool shift) {
    static const char row1[] = "1234567890-="; // key codes 10-21
    static const char row1s[] = "!@#$%^&*()_+";
    static const char row2[] = "qwertyuiop[]"; // 24-35
    static const char row2s[] = "QWERTYUIOP{}";
    static const char row3[] = "asdfghjkl;'`"; // 38-49
    static const char row3s[] = "ASDFGHJKL:\"~";
    static const char row4[] = "zxcvbnm,./"; // 52-61
    static const char row4s[] = "ZXCVBNM<>?";
    if (code >= 10 && code <= 21)
        return (shift ? row1s : row1)[code - 10];
    if (code >= 24 && code <= 35)
        return (shift ? row2s : row2)[code - 24];
    if (code >= 38 && code <= 49)
        return (shift ? row3s : row3)[code - 38];
    if (code == 51)
        return shift ? '|' : '\\';
    if (code >= 52 && code <= 61)
        return (shift ? row4s : row4)[code - 52];
    switch (code) {
    case 65:
        return ' ';
    case 63:
        return '*';
    case 82:
        return '-';
    case 86:
        return '+';
    case 106:
        return '/';
    case 79:
        return '7';
    case 80:
        return '8';
    case 81:
        return '9';
    case 83:
        return '4';
    case 84:
        return '5';
    case 85:
        return '6';
    case 87:
        return '1';
    case 88:
        return '2';
    case 89:
        return '3';
    case 90:
        return '0';
    case 91:
        return '.';
    default:
        return -1;
    }
}

} // namespace plat
