#pragma once
// The 30 markers of a KMX document: the one table that the builder writes from and every
// reader compares with.

#include "plat/cstring.h"

enum KmxMarkerSlot {
    KMX_DOC = 0,
    KMX_DOCEND,
    KMX_PAGE,
    KMX_ENDPAGE,
    KMX_RECT,
    KMX_LINE,
    KMX_TEXT,
    KMX_ALIGN_LEFT,
    KMX_ALIGN_RIGHT,
    KMX_ALIGN_CENTER,
    KMX_ITALIC,
    KMX_ITALIC_OFF,
    KMX_BOLD,
    KMX_BOLD_OFF,
    KMX_UNDERLINE,
    KMX_UNDERLINE_OFF,
    KMX_SIZE0,
    KMX_SIZE1,
    KMX_SIZE2,
    KMX_SIZE3,
    KMX_SIZE4,
    KMX_SIZE5,
    KMX_SIZE6,
    KMX_ARIAL,
    KMX_TIMES,
    KMX_DEFAULT,
    KMX_FONTCOLOR,
    KMX_BRUSHCOLOR,
    KMX_PENCOLOR,
    KMX_PICTURE,
    KMX_MARKER_COUNT
};

// The two bytes that begin every marker: "<" and 0xF0 ("đ" in code page 1250).
constexpr char KMX_MARKER_LEAD = '<';
constexpr char KMX_MARKER_SECOND = '\xF0';

class KmxMarkerTable {
public:
    KmxMarkerTable();
    ~KmxMarkerTable();

    // Fills every slot with its fixed text.
    void Init();

    const CString& operator[](int slot) const { return texts_[slot]; }
    // A command draws or sets a colour and takes an argument list; every other marker is a switch.
    static bool IsCommand(int slot);
    // The switch slot whose text equals the marker, or -1.
    int FindSwitch(const CString& marker) const;

private:
    CString texts_[KMX_MARKER_COUNT];
};
