/*
 * Walks a document's text once from front to back and reports the switches and commands it meets
 * to a KmxReader. Bytes outside markers are skipped; from a lead byte on, bytes are gathered until
 * they spell a command name or end in '>'. The reader steers the walk: a false return from
 * OnSwitch or OnCommand ends it, as does a command whose argument list is never closed.
 */
#include "document/KmxScanner.h"

#include <cstring>
#include <string>

namespace {

const int kCommandSlots[] = {KMX_RECT,       KMX_LINE,     KMX_TEXT,   KMX_FONTCOLOR,
                             KMX_BRUSHCOLOR, KMX_PENCOLOR, KMX_PICTURE};

// Compares length and bytes, so a mere beginning of a name gives -1 and the caller goes on
// gathering.
int FindCommand(const KmxMarkerTable& markers, const std::string& marker) {
    for (int slot : kCommandSlots) {
        const std::string& name = markers[slot].str();
        if (name.size() == marker.size() && std::memcmp(name.data(), marker.data(), name.size()) == 0)
            return slot;
    }
    return -1;
}

} // namespace

void ScanKmxDocument(const CString& text, const KmxMarkerTable& markers, KmxReader& reader) {
    const std::string& s = text.str();
    const size_t n = s.size();
    static const char kRunEnd[] = {KMX_MARKER_LEAD, KMX_MARKER_SECOND, '\0'};
    std::string marker;
    bool inMarker = false;
    size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == KMX_MARKER_LEAD)
            inMarker = true;
        if (!inMarker) {
            ++i;
            continue;
        }
        marker += c;
        if (c == '>') {
            const CString whole(marker);
            marker.clear();
            inMarker = false;
            ++i;
            const int slot = markers.FindSwitch(whole);
            if (slot < 0) {
                reader.OnDroppedMarker(whole);
            } else if (!reader.OnSwitch(static_cast<KmxMarkerSlot>(slot), whole)) {
                return;
            }
            continue;
        }
        // Tested after each gathered byte, so a command counts as soon as its name is complete and
        // needs no '>'.
        const int command = FindCommand(markers, marker);
        if (command < 0) {
            ++i;
            continue;
        }
        const KmxMarkerSlot slot = static_cast<KmxMarkerSlot>(command);
        const CString name(marker);
        marker.clear();
        inMarker = false;
        if (i + 1 < n && s[i + 1] == '(') {
            // Here i is the name's last byte: with i = 10, '(' is byte 11, and a ')' at 15 gives
            // bytes 12 to 14 as arguments and goes on at 16. The first ')' ends the list, so an
            // argument can't contain one.
            const size_t close = s.find(')', i + 2);
            if (close == std::string::npos) {
                reader.OnUnfinishedCommand(slot, name);
                return;
            }
            const CString arguments(s.substr(i + 2, close - (i + 2)));
            i = close + 1;
            CString run;
            if (slot == KMX_TEXT) {
                size_t end = s.find(kRunEnd, i);
                if (end == std::string::npos)
                    end = n;
                run = CString(s.substr(i, end - i));
                i = end;
            }
            if (!reader.OnCommand(slot, name, arguments, run))
                return;
        } else {
            // The byte after the name is read as an ordinary byte by the next round.
            ++i;
            if (!reader.OnCommand(slot, name, CString(), CString()))
                return;
        }
    }
}
