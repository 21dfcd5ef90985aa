#pragma once
// Keyboard layouts without touching the system's: a field may ask for the US layout, and while
// the calling thread has it, typed characters come from a US table by the key's scan code (so a
// barcode reader on a Czech layout types digits). Any other layout types what the system types.

#include "plat/afx.h"

struct HKL__;
typedef HKL__* HKL;

#define KLF_ACTIVATE 0x00000001
#define KLF_REPLACELANG 0x00000010
#define KLF_SETFORPROCESS 0x00000100

// The calling thread's layout (the system's own until a layout is activated).
HKL GetKeyboardLayout(DWORD threadId = 0);
// The handle of a layout by its identifier ("00000409" is US English); with KLF_ACTIVATE it
// also becomes the thread's layout. nullptr for an identifier that is not 8 hexadecimal digits.
HKL LoadKeyboardLayout(LPCSTR layoutId, UINT flags);
// Makes the layout the thread's; returns the previous one (nullptr for a null layout).
HKL ActivateKeyboardLayout(HKL layout, UINT flags = 0);

namespace plat {

// The layout the system's keyboard uses (the thread's layout before any change).
HKL SystemKeyboardLayout();
// True while the calling thread has the US layout.
bool UsLayoutActive();
// The character (code page 1250) that the key of an X11 key code types on a US layout, with or
// without Shift; -1 for keys that type nothing.
int UsLayoutChar(unsigned x11KeyCode, bool shift);

} // namespace plat
