#pragma once
// The one reading loop of KMX documents, shared by the screen, printer and PDF readers: it finds
// the switches, commands, argument lists and text runs and hands them to a KmxReader.
//
// Reading rules (the format's contract):
// - A "<" begins a marker; from it on every byte is collected into the marker.
// - A ">" ends the marker as a switch; a marker that equals no switch is dropped together with
//   everything it collected (a misspelt command swallows the bytes up to the next ">", switches
//   included; a stray "<" joins the next marker and spoils it).
// - A marker that equals a command name is a command: when "(" follows, the bytes up to the
//   next ")" are its argument text; otherwise it gets an empty argument text and the byte after
//   the name is read as an ordinary byte.
// - TEXT is followed by its text run: every byte after the ")" up to the next "<" 0xF0 or the
//   end of the document; reading goes on at that "<".
// - An argument list with no ")" before the end of the document ends the reading.
// - Bytes outside markers and text runs are skipped.

#include "plat/cstring.h"

#include "document/KmxMarkerTable.h"

// Receives the markers of a document in the order they stand in it.
class KmxReader {
public:
    virtual ~KmxReader() = default;
    // A switch of the marker table, as written ("<đPAGEĐ>"). Returns false to stop reading.
    virtual bool OnSwitch(KmxMarkerSlot slot, const CString& marker) = 0;
    // A command ("<đRECT") with its argument text; run is the text run of a TEXT command and
    // empty for the others. Returns false to stop reading.
    virtual bool OnCommand(KmxMarkerSlot slot, const CString& marker, const CString& arguments,
                           const CString& run) = 0;
    // The argument list of a command is still open at the end of the document; reading ends.
    virtual void OnUnfinishedCommand(KmxMarkerSlot slot, const CString& marker) = 0;
    // A marker closed by ">" that is no switch; it and what it swallowed are dropped.
    virtual void OnDroppedMarker(const CString& marker) { (void)marker; }
};

// Reads the document once from the first byte to the last and calls the reader.
void ScanKmxDocument(const CString& text, const KmxMarkerTable& markers, KmxReader& reader);
