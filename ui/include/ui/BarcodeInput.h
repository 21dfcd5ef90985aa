#pragma once
// Telling a barcode reader's burst of keystrokes from a person's typing in a list box in barcode
// mode: a reader types more than 2 characters at less than 20 ms each before its Enter.

#include "plat/afx.h"
#include "plat/cstring.h"

class BarcodeInput {
public:
    // A typed character (not Enter) at the given process time in milliseconds.
    void OnChar(char c, DWORD timeMs);
    // Enter: whether the characters typed since the last Enter were a reader's burst. Clears the
    // count and the times; the typed characters stay until TakeTyped or Reset.
    bool OnEnter();
    // The typed characters, emptied.
    CString TakeTyped();
    // Loss of focus: the count, the first time and the typed characters are cleared.
    void Reset();

    const CString& Typed() const { return typed_; }
    int Count() const { return count_; }
    bool ReaderFlag() const { return reader_; }

private:
    CString typed_;
    bool reader_ = false;
    int count_ = 0;
    DWORD firstTime_ = 0;
    DWORD lastTime_ = 0;
};

// More than 2 keystrokes whose average spacing, (last - first) / count in whole milliseconds,
// is below 20.
bool IsReaderBurst(int count, DWORD firstTimeMs, DWORD lastTimeMs);
