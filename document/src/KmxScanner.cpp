#include "document/KmxScanner.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

namespace {

const int kCommandSlots[] = {KMX_RECT, KMX_LINE, KMX_TEXT, KMX_FONTCOLOR, KMX_BRUSHCOLOR, KMX_PENCOLOR, KMX_PICTURE};

int FindCommand(const KmxMarkerTable& markers, const std::string& marker) {
    for (int slot : kCommandSlots) {
        const std::string& name = markers[slot].str();
        if (name.size() == marker.size() && std::memcmp(name.data(), marker.data(), name.size()) == 0) return slot;
    }
    return -1;
}

int AtoiClamped(const char* p, const char* end) {
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

}  // namespace

void ScanKmxDocument(const CString& text, const KmxMarkerTable& markers, KmxReader& reader) {
    const std::string& s = text.str();
    const size_t n = s.size();
    static const char kRunEnd[] = {KMX_MARKER_LEAD, KMX_MARKER_SECOND, '\0'};
    std::string marker;
    bool inMarker = false;
    size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == KMX_MARKER_LEAD) inMarker = true;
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
                if (end == std::string::npos) end = n;
                run = CString(s.substr(i, end - i));
                i = end;
            }
            if (!reader.OnCommand(slot, name, arguments, run)) return;
        } else {
            // The byte after the name is read as an ordinary byte by the next round.
            ++i;
            if (!reader.OnCommand(slot, name, CString(), CString())) return;
        }
    }
}

KmxArguments ParseKmxArguments(const CString& arguments) {
    KmxArguments result;
    const std::string& s = arguments.str();
    int commas = 0;
    for (char c : s) commas += (c == ',');
    if (commas != 3 && commas != 4) return result;
    const char* p = s.data();
    const char* end = p + s.size();
    for (int k = 0; k <= commas; ++k) {
        const char* pieceEnd = static_cast<const char*>(std::memchr(p, ',', end - p));
        if (!pieceEnd) pieceEnd = end;
        result.v[k] = AtoiClamped(p, pieceEnd);
        p = pieceEnd + (pieceEnd < end ? 1 : 0);
    }
    return result;
}
