#include "document/KmxMarkerTable.h"

#include <gtest/gtest.h>

namespace {

TEST(KmxMarkerTable, HoldsTheThirtyMarkerTextsInSlotOrder) {
    // Written out byte by byte: 0xF0 opens every marker, 0xD0 closes a switch.
    const char* const expected[KMX_MARKER_COUNT] = {
        "<\xF0" "DOC\xD0>",        "<\xF0" "DOCEND\xD0>",      "<\xF0" "PAGE\xD0>",       "<\xF0" "ENDPAGE\xD0>",
        "<\xF0" "RECT",            "<\xF0" "LINE",             "<\xF0" "TEXT",            "<\xF0" "ALIGNLEFT\xD0>",
        "<\xF0" "ALIGNRIGHT\xD0>", "<\xF0" "ALIGNCENTER\xD0>", "<\xF0" "C\xD0>",          "<\xF0" "CN\xD0>",
        "<\xF0" "B\xD0>",          "<\xF0" "BN\xD0>",          "<\xF0" "U\xD0>",          "<\xF0" "UN\xD0>",
        "<\xF0" "SIZE0\xD0>",      "<\xF0" "SIZE1\xD0>",       "<\xF0" "SIZE2\xD0>",      "<\xF0" "SIZE3\xD0>",
        "<\xF0" "SIZE4\xD0>",      "<\xF0" "SIZE5\xD0>",       "<\xF0" "SIZE6\xD0>",      "<\xF0" "ARIAL\xD0>",
        "<\xF0" "TIMES\xD0>",      "<\xF0" "DEFAULT\xD0>",     "<\xF0" "FONTCOLOR",       "<\xF0" "BRUSHCOLOR",
        "<\xF0" "PENCOLOR",        "<\xF0" "PICTURE",
    };
    const KmxMarkerTable table;
    for (int slot = 0; slot < KMX_MARKER_COUNT; ++slot) EXPECT_EQ(table[slot], CString(expected[slot])) << slot;
}

TEST(KmxMarkerTable, SevenCommandsAndTheRestSwitches) {
    const KmxMarkerTable table;
    int commands = 0;
    for (int slot = 0; slot < KMX_MARKER_COUNT; ++slot) {
        const bool closed = table[slot].Right(2) == CString("\xD0>");
        EXPECT_EQ(KmxMarkerTable::IsCommand(slot), !closed) << slot;
        commands += KmxMarkerTable::IsCommand(slot);
        EXPECT_EQ(table.FindSwitch(table[slot]), closed ? slot : -1) << slot;
    }
    EXPECT_EQ(commands, 7);
    EXPECT_EQ(table.FindSwitch("<đPAGE"), -1);
}

}  // namespace
