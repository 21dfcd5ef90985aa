/*
 * Checks how BarcodeInput tells a reader's burst from typing by its length and its average time
 * per character. The tests pass the clock values in themselves, so no real time is involved.
 */
#include "ui/BarcodeInput.h"

#include <gtest/gtest.h>

namespace {

struct BurstCase {
    const char* what;
    const char* typed;
    DWORD spacingMs;
    bool reader;
};

TEST(BarcodeInputTest, ReaderBurstIsFastAndLongerThanTwoCharacters) {
    const BurstCase cases[] = {
        {"13 digits 5 ms apart", "8594001234567", 5, true},
        {"13 digits 150 ms apart", "8594001234567", 150, false},
        {"2 characters at once", "12", 0, false},
        {"3 characters at once", "123", 0, true},
        {"average just below 20 ms", "1234", 25, true}, // 75 / 4 = 18
        {"average of 20 ms", "12345", 25, false},       // 100 / 5 = 20
        {"nothing typed", "", 0, false},
    };
    for (const BurstCase& c : cases) {
        BarcodeInput input;
        // At 150 ms spacing the third character comes 300 ms after the start, past the wrap at 256
        // ms, so elapsed time has to survive unsigned overflow.
        DWORD t = 0xFFFFFF00u; // the clock wraps during the burst
        for (const char* p = c.typed; *p; ++p, t += c.spacingMs)
            input.OnChar(*p, t);
        EXPECT_EQ(c.reader, input.OnEnter()) << c.what;
        EXPECT_EQ(c.reader, input.ReaderFlag()) << c.what;
        // OnEnter clears the count but keeps the text, which stays readable until TakeTyped
        // empties it.
        EXPECT_EQ(CString(c.typed), input.Typed()) << c.what;
        EXPECT_EQ(0, input.Count()) << c.what;
    }
}

TEST(BarcodeInputTest, EnterStartsANewBurst) {
    BarcodeInput input;
    for (const char* p = "123456"; *p; ++p)
        input.OnChar(*p, 1000);
    EXPECT_TRUE(input.OnEnter());
    EXPECT_EQ(CString("123456"), input.TakeTyped());
    EXPECT_TRUE(input.Typed().IsEmpty());
    input.OnChar('7', 5000);
    input.OnChar('8', 5300);
    input.OnChar('9', 5600);
    EXPECT_FALSE(input.OnEnter());
}

TEST(BarcodeInputTest, LosingFocusForgetsTheTypedCharacters) {
    BarcodeInput input;
    input.OnChar('1', 10);
    input.OnChar('2', 11);
    input.Reset();
    EXPECT_TRUE(input.Typed().IsEmpty());
    EXPECT_EQ(0, input.Count());
    // Timed from here the average is 2 / 3 = 0 ms; timed from the forgotten character at 10 it
    // would be far above the limit.
    input.OnChar('3', 9000);
    input.OnChar('4', 9001);
    input.OnChar('5', 9002);
    EXPECT_TRUE(input.OnEnter()); // timed from the first character after the reset
}

} // namespace
