/*
 * Checks the marker table slot by slot: the exact bytes of each text, which slots are commands,
 * and that FindSwitch maps a whole switch text back to its slot.
 */
#include "document/KmxMarkerTable.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(KmxMarkerTable, HoldsTheThirtyMarkerTextsInSlotOrder) {
    // Every marker opens with "<" 0xF0; a switch closes with 0xD0 ">".
    struct Marker {
        const char* name;
        // A switch is complete in itself; a text without the closing pair is a command, whose
        // arguments follow in the document.
        bool isSwitch;
    } const expected[KMX_MARKER_COUNT] = {
        {"DOC", true},        {"DOCEND", true},      {"PAGE", true},       {"ENDPAGE", true},
        {"RECT", false},      {"LINE", false},       {"TEXT", false},      {"ALIGNLEFT", true},
        {"ALIGNRIGHT", true}, {"ALIGNCENTER", true}, {"C", true},          {"CN", true},
        {"B", true},          {"BN", true},          {"U", true},          {"UN", true},
        {"SIZE0", true},      {"SIZE1", true},       {"SIZE2", true},      {"SIZE3", true},
        {"SIZE4", true},      {"SIZE5", true},       {"SIZE6", true},      {"ARIAL", true},
        {"TIMES", true},      {"DEFAULT", true},     {"FONTCOLOR", false}, {"BRUSHCOLOR", false},
        {"PENCOLOR", false},  {"PICTURE", false},
    };
    const KmxMarkerTable table;
    for (int slot = 0; slot < KMX_MARKER_COUNT; ++slot) {
        const std::string text =
            std::string("<\xF0") + expected[slot].name + (expected[slot].isSwitch ? "\xD0>" : "");
        EXPECT_EQ(table[slot].str(), text) << slot;
    }
}

TEST(KmxMarkerTable, SevenCommandsAndTheRestSwitches) {
    const KmxMarkerTable table;
    int commands = 0;
    for (int slot = 0; slot < KMX_MARKER_COUNT; ++slot) {
        // The closing bytes decide independently of IsCommand what a slot is, so the two must
        // agree.
        const bool closed = table[slot].Right(2) == CString("\xD0>");
        EXPECT_EQ(KmxMarkerTable::IsCommand(slot), !closed) << slot;
        commands += KmxMarkerTable::IsCommand(slot);
        // A switch finds its own slot; a command's text, RECT for one, gives -1.
        EXPECT_EQ(table.FindSwitch(table[slot]), closed ? slot : -1) << slot;
    }
    EXPECT_EQ(commands, 7);
    // Without its closing pair the PAGE text must not match as a prefix.
    EXPECT_EQ(table.FindSwitch("<đPAGE"), -1);
}

} // namespace
