/*
 * Feeds short documents to ScanKmxDocument and compares the events it reports with lists written
 * out by hand. EventLog turns each callback into one line of UTF-8 text, Scan runs one document
 * through a fresh log, and the tests compare the returned lists. The table of cases fixes how
 * broken or unusual input is read, a second test runs through the marker table slot by slot, and
 * the last one checks that a reader can end the scan early.
 */
#include "document/KmxScanner.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Records every event of a scan as one readable entry.
class EventLog : public KmxReader {
public:
    // The return value tells the scanner whether to go on. A negative stopAfter never stops it;
    // otherwise the event that brings the list to stopAfter entries returns false.
    bool OnSwitch(KmxMarkerSlot slot, const CString& marker) override {
        events.push_back("switch " + plat::Cp1250ToUtf8(marker.str()) + " " + std::to_string(slot));
        return stopAfter < 0 || static_cast<int>(events.size()) < stopAfter;
    }
    bool OnCommand(KmxMarkerSlot slot, const CString& marker, const CString& args,
                   const CString& run) override {
        std::string e =
            "command " + plat::Cp1250ToUtf8(marker.str()) + " [" + plat::Cp1250ToUtf8(args.str()) + "]";
        // Only TEXT carries a run, so an entry has a run part, even an empty one, just for that
        // slot. For other commands a run that is not empty fails the test here, as the entry would
        // not show it.
        if (slot == KMX_TEXT)
            e += " run [" + plat::Cp1250ToUtf8(run.str()) + "]";
        else
            EXPECT_TRUE(run.IsEmpty());
        events.push_back(e);
        return stopAfter < 0 || static_cast<int>(events.size()) < stopAfter;
    }
    // This callback and the next return nothing, so they cannot stop a scan, but their entries
    // count towards stopAfter.
    void OnUnfinishedCommand(KmxMarkerSlot, const CString& marker) override {
        events.push_back("unfinished " + plat::Cp1250ToUtf8(marker.str()));
    }
    void OnDroppedMarker(const CString& marker) override {
        events.push_back("dropped " + plat::Cp1250ToUtf8(marker.str()));
    }
    std::vector<std::string> events;
    int stopAfter = -1;
};

std::vector<std::string> Scan(const char* text, int stopAfter = -1) {
    EventLog log;
    log.stopAfter = stopAfter;
    ScanKmxDocument(CString(text), KmxMarkerTable(), log);
    return log.events;
}

// The text goes to the scanner as code page 1250 bytes, where đ is 0xF0 and Đ is 0xD0. The
// expected events need the u8 prefix because EventLog converts what it receives to UTF-8.
struct ScanCase {
    const char* name;
    const char* text;                // code page 1250
    std::vector<std::string> events; // UTF-8
};

// The number after a switch is its slot, so these cases also hold the order of the marker slots: a
// slot inserted before PAGE would change the 2 expected for it.
TEST(KmxScanner, FollowsTheReadingRules) {
    const ScanCase cases[] = {
        {"empty document", "", {}},
        {"bytes outside markers are skipped", "abc)(>", {}},
        {"switches and a command",
         "<đDOCĐ><đPAGEĐ><đLINE(1,2,3,4)<đENDPAGEĐ><đDOCENDĐ>",
         {u8"switch <đDOCĐ> 0", u8"switch <đPAGEĐ> 2", u8"command <đLINE [1,2,3,4]", u8"switch <đENDPAGEĐ> 3",
          u8"switch <đDOCENDĐ> 1"}},
        {"misspelt switch is dropped alone", "<đPAGXĐ><đBĐ>", {u8"dropped <đPAGXĐ>", u8"switch <đBĐ> 12"}},
        {"misspelt command swallows up to the next >, switches included",
         "<đLNE(1,2,3,4)<đBĐ><đPAGEĐ>",
         {u8"dropped <đLNE(1,2,3,4)<đBĐ>", u8"switch <đPAGEĐ> 2"}},
        {"stray < joins the next marker",
         "x < y<đPAGEĐ><đUĐ>",
         {u8"dropped < y<đPAGEĐ>", u8"switch <đUĐ> 14"}},
        {"< inside a text run is text",
         "<đTEXT(1,2,0,0)a < b > c<đENDPAGEĐ>",
         {u8"command <đTEXT [1,2,0,0] run [a < b > c]", u8"switch <đENDPAGEĐ> 3"}},
        {"text run ends only at < followed by 0xF0",
         "<đTEXT(5,6,7,8,1)A & B (x)<<đCĐ>",
         {u8"command <đTEXT [5,6,7,8,1] run [A & B (x)<]", u8"switch <đCĐ> 10"}},
        {"text run reaches the end of the document",
         "<đTEXT(1,2,0,0)konec",
         {u8"command <đTEXT [1,2,0,0] run [konec]"}},
        {"command without ( gets no arguments and the next byte is read normally",
         "<đRECT<đPAGEĐ>",
         {u8"command <đRECT []", u8"switch <đPAGEĐ> 2"}},
        {"text without ( has an empty run",
         "<đTEXTabc<đBNĐ>",
         {u8"command <đTEXT [] run []", u8"switch <đBNĐ> 13"}},
        {"command name at the very end", "<đPAGEĐ><đLINE", {u8"switch <đPAGEĐ> 2", u8"command <đLINE []"}},
        {"misspelt name that begins with a command name", "<đLINEX(1,2,3,4)", {u8"command <đLINE []"}},
        {"unterminated argument list ends the reading",
         "<đPAGEĐ><đRECT(1,2,3<đENDPAGEĐ>",
         {u8"switch <đPAGEĐ> 2", u8"unfinished <đRECT"}},
        {"argument list runs to the first )",
         "<đPICTURE(9,8,0,0=C:\\a<b.png)x)<đPAGEĐ>",
         {u8"command <đPICTURE [9,8,0,0=C:\\a<b.png]", u8"switch <đPAGEĐ> 2"}},
        {"colour commands",
         "<đFONTCOLOR(255,0,0,0)<đBRUSHCOLOR(-1,255,255,0)<đPENCOLOR(0,0,0,1)",
         {u8"command <đFONTCOLOR [255,0,0,0]", u8"command <đBRUSHCOLOR [-1,255,255,0]",
          u8"command <đPENCOLOR [0,0,0,1]"}},
        {"> outside a marker is skipped", "a>b<đSIZE0Đ>", {u8"switch <đSIZE0Đ> 16"}},
    };
    for (const ScanCase& c : cases)
        EXPECT_EQ(Scan(c.text), c.events) << c.name;
}

// Builds each document from the table itself, so a marker added to the table is covered without a
// change here.
TEST(KmxScanner, RecognisesEveryMarkerOfTheTable) {
    const KmxMarkerTable table;
    for (int slot = 0; slot < KMX_MARKER_COUNT; ++slot) {
        CString text = table[slot];
        if (KmxMarkerTable::IsCommand(slot))
            text += "(1,2,3,4)";
        EventLog log;
        ScanKmxDocument(text, table, log);
        // Must be an ASSERT: the next check reads events[0], which does not exist when nothing was
        // reported.
        ASSERT_EQ(log.events.size(), 1u) << slot;
        const std::string kind = KmxMarkerTable::IsCommand(slot) ? "command " : "switch ";
        // Only the kind is compared. A marker that the scanner did not recognise would be logged
        // as "dropped" and fail here.
        EXPECT_EQ(log.events[0].substr(0, kind.size()), kind) << slot;
    }
}

// With stopAfter 2 the switch returns true (1 < 2) and LINE returns false (2 < 2 fails), so
// ENDPAGE must not appear.
TEST(KmxScanner, StopsWhenTheReaderSaysSo) {
    EXPECT_EQ(Scan("<đPAGEĐ><đLINE(1,2,3,4)<đENDPAGEĐ>", 2),
              (std::vector<std::string>{u8"switch <đPAGEĐ> 2", u8"command <đLINE [1,2,3,4]"}));
}

} // namespace
