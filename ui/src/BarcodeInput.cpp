/*
 * Tells a barcode reader from a person by the average time per keystroke between the first and the
 * latest character since the count last restarted.
 */
#include "ui/BarcodeInput.h"

bool IsReaderBurst(int count, DWORD firstTimeMs, DWORD lastTimeMs) {
    if (count <= 2)
        return false;
    const DWORD span = lastTimeMs - firstTimeMs; // the clock may wrap between the two
    // Ten characters over 90 ms give 9, a reader; over 200 ms they give 20, a person.
    return span / static_cast<DWORD>(count) < 20;
}

void BarcodeInput::OnChar(char c, DWORD timeMs) {
    typed_ += c;
    if (count_ == 0)
        firstTime_ = timeMs;
    ++count_;
    lastTime_ = timeMs;
}

bool BarcodeInput::OnEnter() {
    reader_ = IsReaderBurst(count_, firstTime_, lastTime_);
    // Only the timing restarts here; the characters stay until TakeTyped or Reset.
    count_ = 0;
    firstTime_ = 0;
    lastTime_ = 0;
    return reader_;
}

CString BarcodeInput::TakeTyped() {
    CString s = typed_;
    typed_.Empty();
    return s;
}

void BarcodeInput::Reset() {
    count_ = 0;
    firstTime_ = 0;
    typed_.Empty();
}
