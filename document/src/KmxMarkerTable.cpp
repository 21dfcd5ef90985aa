/*
 * Holds the marker texts of the KMX format by slot and tells commands, which carry arguments, from
 * switches, which are complete in themselves. The constructor fills the table, so it can be
 * indexed at once.
 */
#include "document/KmxMarkerTable.h"

namespace {

// The position is the slot number, so the order must follow KmxMarkerSlot. Command texts lack the
// closing part because their arguments come next.
const char* const kMarkerTexts[KMX_MARKER_COUNT] = {
    "<đDOCĐ>",   "<đDOCENDĐ>",    "<đPAGEĐ>",       "<đENDPAGEĐ>",     "<đRECT",     "<đLINE",
    "<đTEXT",    "<đALIGNLEFTĐ>", "<đALIGNRIGHTĐ>", "<đALIGNCENTERĐ>", "<đCĐ>",      "<đCNĐ>",
    "<đBĐ>",     "<đBNĐ>",        "<đUĐ>",          "<đUNĐ>",          "<đSIZE0Đ>",  "<đSIZE1Đ>",
    "<đSIZE2Đ>", "<đSIZE3Đ>",     "<đSIZE4Đ>",      "<đSIZE5Đ>",       "<đSIZE6Đ>",  "<đARIALĐ>",
    "<đTIMESĐ>", "<đDEFAULTĐ>",   "<đFONTCOLOR",    "<đBRUSHCOLOR",    "<đPENCOLOR", "<đPICTURE",
};

} // namespace

KmxMarkerTable::KmxMarkerTable() {
    Init();
}

KmxMarkerTable::~KmxMarkerTable() = default;

void KmxMarkerTable::Init() {
    for (int slot = 0; slot < KMX_MARKER_COUNT; ++slot)
        texts_[slot] = kMarkerTexts[slot];
}

bool KmxMarkerTable::IsCommand(int slot) {
    switch (slot) {
    case KMX_RECT:
    case KMX_LINE:
    case KMX_TEXT:
    case KMX_FONTCOLOR:
    case KMX_BRUSHCOLOR:
    case KMX_PENCOLOR:
    case KMX_PICTURE:
        return true;
    default:
        return false;
    }
}

int KmxMarkerTable::FindSwitch(const CString& marker) const {
    for (int slot = 0; slot < KMX_MARKER_COUNT; ++slot) {
        // Commands are skipped, so a bare command text gives -1 like an unknown marker.
        if (!IsCommand(slot) && texts_[slot] == marker)
            return slot;
    }
    return -1;
}
