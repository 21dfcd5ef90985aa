// The ".dw" record file: its bytes, reading, writing back, refusal of damaged files, the append
// of one new record and the ".dwz" archive.
#include <algorithm>

#include <gtest/gtest.h>

#include "DwFixture.h"

namespace {

using namespace dwtest;

// The string literals join at compile time, so QV_TEST_DATA_DIR has to expand to a quoted string
// without a trailing slash.
const char kGolden[] = QV_TEST_DATA_DIR "/alltypes.dw";

// Opened in binary so that no line-end conversion changes the bytes. A file that can't be opened
// gives an empty string, which then shows up as a failed comparison in the tests rather than as an
// error here.
std::string Golden() {
    std::ifstream in(kGolden, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DwFileTest : public StoreTest {};

// A table of one number column holding 10 (index 1) and 20 (index 2).
std::string TwoNumbers() {
    // Head takes the record count, the last index given out and the columns. Behind it each record
    // is its index, its flags and one value per column, in column order.
    return DwBytes()
        .Head(2, 2, {{"N", DW_INT}})
        .I32(1)
        .U32(DW_REC_SHOWN)
        .I32(10)
        .I32(2)
        .U32(DW_REC_SHOWN)
        .I32(20)
        .str();
}

// Record 0 is checked cell by cell through the member its column type uses, record 1 through the
// texts that Row returns. Together they cover both the stored value and its formatting.
TEST_F(DwFileTest, GoldenFileReadsEveryColumnTypeIntoItsCells) {
    WriteFile("data\\alltypes.dw", Golden());
    QuorvelDw store("data\\alltypes.dw", -1);
    ASSERT_EQ(11, store.columnCount);
    EXPECT_EQ(3, store.recordCount);
    EXPECT_EQ(9, store.lastIndex);
    EXPECT_EQ(8930, store.headConstant);
    EXPECT_EQ(u8"ČÍSLO", plat::Cp1250ToUtf8(store.columnNames[2].name.str()));
    EXPECT_EQ(5, store.columnNames[2].length);
    // The position in this list is the column and the value its type, so ten columns have a type
    // equal to their number and the eleventh has type 12.
    const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12};
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(types[c], store.columnTypes[c]) << c;

    const QuorvelDwRecord& r = store.records[0];
    EXPECT_EQ(3, r.index);
    EXPECT_EQ(0x104u, r.flags);
    EXPECT_EQ('A', r.cells[1].cVal);
    EXPECT_EQ(-5, r.cells[2].lVal);
    EXPECT_EQ(1.5f, r.cells[3].fltVal);
    EXPECT_EQ(2.25, r.cells[4].dblVal);
    // Cell texts are held in code page 1250, so they are converted before being compared with a
    // UTF-8 literal.
    EXPECT_EQ(u8"Žluťoučký kůň", plat::Cp1250ToUtf8(r.cells[5].strVal.str()));
    EXPECT_EQ(-2, r.cells[6].iVal);
    EXPECT_EQ(123456, r.cells[7].lVal);
    EXPECT_EQ(0.25f, r.cells[8].fltVal);
    EXPECT_EQ(1, r.cells[9].boolVal);

    // This row holds edge values: the largest 32-bit and 16-bit integers, empty texts, and a false
    // bool shown as "Ne". Floating point cells print with six decimals, so -0.5 becomes
    // "-0.500000". Columns 0 and 10 give an empty text.
    EXPECT_EQ((std::vector<std::string>{"", "z", "2147483647", "-0.500000", "-10000000000.000000", "",
                                        "32767", "-1", "3.000000", "Ne", ""}),
              Row(store, 1));
    EXPECT_EQ(0x108u | DW_REC_SHOWN, store.records[2].flags);
}

TEST_F(DwFileTest, GoldenFileWritesBackIdentical) {
    WriteFile("data\\alltypes.dw", Golden());
    {
        // The view is ordered by column 2 here, unlike the -1 used elsewhere. The byte comparison
        // below thus also demands that a save writes the records in file order and not in view
        // order.
        QuorvelDw store("data\\alltypes.dw", 2);
        EXPECT_EQ(0, store.Save());
    }
    // Save only starts the writing, which can outlive the store. The file may be compared only
    // after the running saves have ended.
    FinishSaves();
    EXPECT_EQ(Golden(), ReadFile("data\\alltypes.dw"));
}

// A file of many records, which the save builds in parts on several threads, with texts of
// every length from none to longer than the writer's short copy: written back byte for byte.
TEST_F(DwFileTest, ABigFileWritesBackIdentical) {
    // The count has to stay high enough for the save to split its work. With a few records this
    // test would pass without touching the joining of the parts.
    const int records = 50000;
    DwBytes bytes;
    bytes.Head(records, records,
               {{"N", DW_INT}, {"T", DW_INTCSTRING}, {"D", DW_DOUBLE}, {"S", DW_SHORT_INT}});
    for (int i = 1; i <= records; ++i) {
        // Lengths run from 0 to 40 and the letter changes with i: record 41 has an empty text,
        // record 42 a single 'q'. A part placed at a wrong offset or in a wrong order therefore
        // changes the bytes.
        std::string text(static_cast<size_t>(i % 41), static_cast<char>('a' + i % 26));
        // Above 32767 the cast wraps, so record 32768 stores -32768 and negative short values are
        // covered too. Eighths are exact in a double, so no rounding can disturb the comparison.
        bytes.I32(i).U32(DW_REC_SHOWN).I32(i * 7).Text(text).F64(i / 8.0).I16(static_cast<int16_t>(i));
    }
    WriteFile("data\\velka.dw", bytes.str());
    {
        QuorvelDw store("data\\velka.dw", -1);
        ASSERT_EQ(records, store.recordCount);
        EXPECT_EQ(0, store.Save());
    }
    FinishSaves();
    // Compared with == inside EXPECT_TRUE, so a mismatch doesn't print two strings of about two
    // megabytes each.
    EXPECT_TRUE(bytes.str() == ReadFile("data\\velka.dw"));
}

TEST_F(DwFileTest, RoundTripKeepsEveryValueAnEditSets) {
    WriteFile("data\\alltypes.dw", Golden());
    {
        QuorvelDw store("data\\alltypes.dw", -1);
        // SetCurrentRecordTexts writes to the record at currentPosition, so this picks the row
        // that is read again at the end.
        store.currentPosition = 1;
        std::vector<int> columns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // The text at place i goes to the column at place i of the column list, so both lists need
        // the same length and order.
        store.SetCurrentRecordTexts(
            {"x", "q", "-77", "2.5", "0.125", "Přílišný", "70000", "99", "-4.75", "Ano", "y"}, columns);
        store.Save();
    }
    FinishSaves();
    QuorvelDw again("data\\alltypes.dw", -1);
    // Not every text comes back as given. 70000 doesn't fit the 16-bit column and keeps its low
    // bits, 70000 - 65536 = 4464. The "x" and "y" given to columns 0 and 10 read back empty, as
    // those columns hold no text value.
    EXPECT_EQ((std::vector<std::string>{"", "q", "-77", "2.500000", "0.125000", u8"Přílišný", "4464", "99",
                                        "-4.750000", "Ano", ""}),
              Row(again, 1));
}

TEST_F(DwFileTest, HeadConstantIsWrittenBackAsRead) {
    // The last argument of Head is the constant. The last index is 4 although there are no
    // records, so the byte comparison also requires that an empty table keeps its last index and
    // doesn't restart its numbering.
    std::string bytes = DwBytes().Head(0, 4, {{"A", DW_INT}}, 777).str();
    WriteFile("data\\k.dw", bytes);
    {
        QuorvelDw store("data\\k.dw", -1);
        EXPECT_EQ(777, store.headConstant);
        store.Save();
    }
    FinishSaves();
    EXPECT_EQ(bytes, ReadFile("data\\k.dw"));
}

// A byte other than 0 counts as true, but the store keeps only the truth value, so the 2 is lost
// on the first save and the file changes by that byte.
TEST_F(DwFileTest, BoolByteTwoReadsTrueAndIsWrittenAsOne) {
    WriteFile("data\\b.dw", DwBytes().Head(1, 1, {{"B", DW_BOOL}}).I32(1).U32(DW_REC_SHOWN).Byte(2).str());
    {
        QuorvelDw store("data\\b.dw", -1);
        EXPECT_EQ("Ano", Row(store, 0)[0]);
        store.Save();
    }
    FinishSaves();
    EXPECT_EQ(DwBytes().Head(1, 1, {{"B", DW_BOOL}}).I32(1).U32(DW_REC_SHOWN).Byte(1).str(),
              ReadFile("data\\b.dw"));
}

// The stored length is 5 while the cell ends up with the two characters before the zero byte. The
// reader still has to step over all five bytes, otherwise the number column behind the text would
// start inside "cd" and not give 42.
TEST_F(DwFileTest, TextIsReadUpToAZeroByteInside) {
    WriteFile("data\\z.dw", DwBytes()
                                .Head(1, 1, {{"T", DW_INTCSTRING}, {"N", DW_INT}})
                                .I32(1)
                                .U32(0)
                                .Text(std::string("ab\0cd", 5))
                                .I32(42)
                                .str());
    QuorvelDw store("data\\z.dw", -1);
    EXPECT_EQ((std::vector<std::string>{"ab", "42"}), Row(store, 0));
    // The file has flags 0, so the shown bit comes from reading and not from the bytes.
    EXPECT_EQ(DW_REC_SHOWN, store.records[0].flags);
}

TEST_F(DwFileTest, EmptyTableHasColumnsNoRecordsAndRoomForTheReserve) {
    WriteFile("data\\e.dw",
              DwBytes().Head(0, 0, {{"A", DW_INT}, {"B", DW_INTCSTRING}, {"C", DW_DOUBLE}}).str());
    // Ordering by column 0 must also work when there is nothing to order.
    QuorvelDw store("data\\e.dw", 0);
    EXPECT_EQ(3, store.columnCount);
    EXPECT_EQ(0, store.recordCount);
    EXPECT_TRUE(store.viewOrder.empty());
    // The reserve is checked as a lower bound, since a vector may take more capacity than it was
    // asked for.
    EXPECT_GE(store.records.capacity(), 100000u);
    // One text slot per column exists even before there is a record to show.
    EXPECT_EQ(3u, store.texts.size());
}

// Everything before the last dot is kept and the new extension added: "data\ADRESY.dw" gives
// "data\ADRESY.dwb". Without a dot nothing is kept, not even the folder, so the companion names
// shrink to the bare extensions.
TEST_F(DwFileTest, CompanionNamesComeFromThePathUpToItsLastDot) {
    WriteFile("data\\ADRESY.dw", DwBytes().Head(0, 0, {{"A", DW_INT}}).str());
    WriteFile("data\\bezpripony", DwBytes().Head(0, 0, {{"A", DW_INT}}).str());
    QuorvelDw withDot("data\\ADRESY.dw", -1);
    EXPECT_EQ(CString("data\\ADRESY.dwb"), withDot.backupPath);
    EXPECT_EQ(CString("data\\ADRESY.dwz"), withDot.archivePath);
    QuorvelDw withoutDot("data\\bezpripony", -1);
    EXPECT_EQ(CString(".dwb"), withoutDot.backupPath);
    EXPECT_EQ(CString(".dwz"), withoutDot.archivePath);
}

TEST_F(DwFileTest, MissingFileShowsItsPathAndThrows) {
    // Answer registers a fragment of the expected box text and the button to return for it. The
    // box must come up before the exception leaves the constructor.
    responder.Answer(u8"Soubor data\\chybi.dw nebyl nalezen", IDOK);
    try {
        QuorvelDw store("data\\chybi.dw", -1);
        // Reached only if the constructor returns normally, which would otherwise let the test
        // pass unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (int e) {
        EXPECT_EQ(4444451, e);
    }
}

// Damaged files: every one is refused with one box naming the file and what was found, keeps only
// the complete records before the damage, and a save never writes over it.
struct DamagedCase {
    // Shown in the failure output, to tell which case of the loop broke.
    const char* name;
    std::string bytes;
    const char* message; // UTF-8 fragment
    // Zero when the head itself is refused. When the damage lies among the records, the columns
    // were already read and stay usable.
    int columns;
    std::vector<int> kept; // indexes of the records read
};

std::vector<DamagedCase> DamagedCases() {
    const std::string golden = Golden();
    // The column count starts at byte 112, so this is a valid head cut just before it. Cases below
    // append a count of their own, followed by whatever column data they want to damage.
    const std::string noColumns = DwBytes().Head(0, 0, {}).str().substr(0, 112);
    std::vector<DamagedCase> cases;
    cases.push_back({"empty file", "", u8"d.dw je poškozený: soubor je prázdný", 0, {}});
    // Byte 60 lies before the column count at 112, so the reader has no column count to work with.
    cases.push_back({"cut inside the type words",
                     golden.substr(0, 60),
                     u8"d.dw je poškozený: jeho začátek není hlavička tabulky programu",
                     0,
                     {}});
    // Byte 140 is 24 bytes past the four-byte column count, so the count is readable but the names
    // it announces are not all there.
    cases.push_back({"cut inside the column names",
                     golden.substr(0, 140),
                     u8"d.dw je poškozený: jeho začátek není hlavička tabulky programu",
                     0,
                     {}});
    // Seven bytes less leave the third record incomplete. Records 3 and 7 lie wholly before the
    // cut and are kept.
    cases.push_back({"cut inside the last record",
                     golden.substr(0, golden.size() - 7),
                     u8"d.dw je poškozený: soubor je zkrácený",
                     11,
                     {3, 7}});
    // The cut is at byte 0xF0 + 0x30 = 288, after the whole first record, so one record survives.
    cases.push_back({"cut early in the second record",
                     golden.substr(0, 0xF0 + 0x30),
                     u8"d.dw je poškozený: soubor je zkrácený",
                     11,
                     {3}});
    // 201 is the first count over the limit of 200, so this case pins the limit from above.
    cases.push_back({"column count above 200",
                     noColumns + DwBytes().I32(201).str(),
                     u8"d.dw je poškozený: jeho začátek není hlavička tabulky programu",
                     0,
                     {}});
    // The name claims 0x7FFFFFF0 bytes while three follow. The length has to be compared with the
    // bytes left before it is used, and in a way that doesn't overflow near the largest int.
    cases.push_back({"column name longer than the file",
                     noColumns + DwBytes().I32(1).I32(0x7FFFFFF0).str() + "ABC",
                     u8"d.dw je poškozený: jeho začátek není hlavička tabulky programu",
                     0,
                     {}});
    // Without columns the bytes of the values would be read as further records.
    cases.push_back({"records but no columns",
                     DwBytes().Head(2, 2, {}).I32(1).U32(0).I32(10).I32(2).U32(0).I32(20).str(),
                     u8"d.dw je poškozený: jeho začátek není hlavička tabulky programu",
                     0,
                     {}});
    // A complete record follows the head, but a count of -1 condemns the whole head, so neither
    // the column nor that record is kept.
    cases.push_back({"negative record count",
                     DwBytes().Head(-1, 3, {{"A", DW_INT}}).I32(1).U32(0).I32(5).str(),
                     u8"d.dw je poškozený: jeho začátek není hlavička tabulky programu",
                     0,
                     {}});
    // Here the head is sound and the impossible length sits in a record, so the column is kept.
    // The length is the largest int, which would overflow if added to a position in an int.
    cases.push_back({"text longer than the file",
                     DwBytes().Head(1, 1, {{"T", DW_INTCSTRING}}).I32(1).U32(0).I32(0x7FFFFFFF).str() + "abc",
                     u8"d.dw je poškozený: soubor je zkrácený",
                     1,
                     {}});
    // A negative length can't come from a cut file, so it gets its own message with the record's
    // number. The first record, with the text "ok", is complete and stays.
    cases.push_back(
        {"negative text length",
         DwBytes().Head(2, 2, {{"T", DW_INTCSTRING}}).I32(1).U32(0).Text("ok").I32(2).U32(0).I32(-5).str(),
         u8"d.dw je poškozený: záznam č. 2 (z 2) je poškozený: udává nemožnou délku textu",
         1,
         {1}});
    // The head is accepted although it announces 2147483647 records. The reader must get to the
    // end of the bytes, keep the one record found and report the file as shortened.
    cases.push_back({"record count far above the file",
                     DwBytes().Head(0x7FFFFFFF, 1, {{"A", DW_INT}}).I32(1).U32(0).I32(5).str(),
                     u8"d.dw je poškozený: soubor je zkrácený",
                     1,
                     {1}});
    return cases;
}

// Each damaged file goes through one load and two attempts to save. It must end with the same
// bytes it began with.
TEST_F(DwFileTest, DamagedFileKeepsItsCompleteRecordsAndIsNeverOverwritten) {
    for (const DamagedCase& c : DamagedCases()) {
        SCOPED_TRACE(c.name);
        // A responder for this case alone, in force until the end of the loop body, so that boxes
        // and unused answers of one case can't be mistaken for those of the next.
        plat::ScriptedResponder local;
        plat::ScopedResponder use(local);
        // Three boxes are expected in all: the damage on loading, then one refusal for each of the
        // two saves.
        local.Answer(c.message, IDOK);
        local.Answer(u8"Soubor d.dw nebyl uložen", IDOK);
        local.Answer(u8"Soubor d.dw nebyl uložen", IDOK);
        WriteFile("data\\d.dw", c.bytes);
        {
            QuorvelDw store("data\\d.dw", 0);
            EXPECT_EQ(c.columns, store.columnCount);
            ASSERT_EQ(static_cast<int>(c.kept.size()), store.recordCount);
            // The indexes are taken from records and not from the view, so the expected lists stay
            // in file order although the store is ordered by column 0.
            std::vector<int> indexes;
            for (const QuorvelDwRecord& r : store.records)
                indexes.push_back(r.index);
            EXPECT_EQ(c.kept, indexes);
            // Position 0 is asked for even when no record was kept. The row must still have one
            // text per column, or a single one when there are no columns.
            EXPECT_EQ(store.columnCount > 0 ? store.columnCount : 1, static_cast<int>(Row(store, 0).size()));
            store.Save();
            // Lets the first refusal finish before the second attempt, so that the two are
            // separate.
            FinishSaves();
            // Neither a new record nor a full save may write over the file.
            if (store.columnCount > 0 && store.NewRecord() == 0)
                store.SaveNewRecord();
            else
                store.Save();
        }
        FinishSaves();
        EXPECT_EQ(c.bytes, ReadFile("data\\d.dw"));
        // Unexpected lists boxes nobody announced, PendingAnswers the announced ones that didn't
        // come. Both being empty proves exactly the three boxes.
        EXPECT_TRUE(local.Unexpected().empty());
        EXPECT_TRUE(local.PendingAnswers().empty());
    }
}

TEST_F(DwFileTest, StationFileWithACutLastRecordStillGivesItsCompleteRecords) {
    std::string bytes = DwBytes()
                            .Head(3, 3, {{"HODNOTA", DW_INTCSTRING}})
                            .I32(1)
                            .U32(0)
                            .Text("Firma s.r.o.")
                            .I32(2)
                            .U32(0)
                            .Text("FIRMA.FDB")
                            .I32(3)
                            .U32(0)
                            .Text("Data")
                            .str();
    // Two bytes less leave "Da" of "Data" while the stored length still says 4, so the third
    // record is incomplete and the other two are whole.
    bytes.resize(bytes.size() - 2);
    WriteFile("data\\globParam.dw", bytes);
    responder.Answer(u8"globParam.dw je poškozený: soubor je zkrácený: z 3 záznamů, které ohlašuje jeho "
                     u8"hlavička, je celých jen 2",
                     IDOK);
    responder.Answer(u8"Soubor globParam.dw nebyl uložen", IDOK);
    QuorvelDw store("data\\globParam.dw", -1);
    ASSERT_EQ(2, store.recordCount);
    EXPECT_EQ("FIRMA.FDB", Row(store, 1)[0]);
    store.currentPosition = 1;
    // The records that were read can still be edited in memory. Only the save is refused, as it
    // would drop the third record from the file for good.
    store.SetCurrentRecordTexts({"JINA.FDB"}, {0});
    store.Save();
    FinishSaves();
    EXPECT_EQ(bytes, ReadFile("data\\globParam.dw"));
}

TEST_F(DwFileTest, SaveNewRecordAppendsTheNewRecordAndCountsItInTheHead) {
    std::string bytes = DwBytes()
                            .Head(2, 5, {{"N", DW_INT}, {"T", DW_INTCSTRING}})
                            .I32(2)
                            .U32(DW_REC_SHOWN)
                            .I32(10)
                            .Text("a")
                            .I32(5)
                            .U32(DW_REC_SHOWN)
                            .I32(20)
                            .Text("b")
                            .str();
    WriteFile("data\\n.dw", bytes);
    QuorvelDw store("data\\n.dw", -1);
    // NewRecord returns 0 on success and makes the new record the current one, so the texts below
    // go to it without setting currentPosition.
    ASSERT_EQ(0, store.NewRecord());
    store.SetCurrentRecordTexts({"30", "c"}, {0, 1});
    store.SaveNewRecord();
    EXPECT_EQ(0, static_cast<int>(gDwSaveRunning)); // appended at once, no background save
    // The head changes from 2 records and last index 5 to 3 and 6. The old records are cut out
    // behind the old head, which has the same columns, and must be unchanged. The new record, with
    // index 5 + 1 = 6, comes last.
    std::string expected =
        DwBytes().Head(3, 6, {{"N", DW_INT}, {"T", DW_INTCSTRING}}).str() +
        bytes.substr(DwBytes().Head(2, 5, {{"N", DW_INT}, {"T", DW_INTCSTRING}}).str().size()) +
        DwBytes().I32(6).U32(DW_REC_SHOWN).I32(30).Text("c").str();
    EXPECT_EQ(expected, ReadFile("data\\n.dw"));
}

TEST_F(DwFileTest, SaveNewRecordSavesEverythingWhenTheStoreHadOtherChanges) {
    WriteFile("data\\n.dw", TwoNumbers());
    {
        QuorvelDw store("data\\n.dw", -1);
        store.currentPosition = 0;
        store.SetCurrentRecordTexts({"11"}, {0}); // an unsaved edit of a record in the file
        // The edit has to come before this call, since NewRecord moves the current position to the
        // new record. An append alone would then write the 30 and leave the 10 in the file, so
        // everything has to be saved.
        ASSERT_EQ(0, store.NewRecord());
        store.SetCurrentRecordTexts({"30"}, {0});
        store.SaveNewRecord();
    }
    FinishSaves();
    QuorvelDw again("data\\n.dw", -1);
    ASSERT_EQ(3, again.recordCount);
    EXPECT_EQ("11", Row(again, 0)[0]);
    EXPECT_EQ("20", Row(again, 1)[0]);
    EXPECT_EQ("30", Row(again, 2)[0]);
}

TEST_F(DwFileTest, SaveNewRecordThatGivesUpWaitingStillSavesTheRecord) {
    // The last two waiting values are lowered from 100 and 250 to 2 and 1, so that giving up takes
    // little time.
    SetDwSaveWaitsForTesting(500, 50, 2, 1);
    WriteFile("data\\n.dw", DwBytes().Head(0, 0, {{"N", DW_INT}}).str());
    {
        QuorvelDw store("data\\n.dw", -1);
        ASSERT_EQ(0, store.NewRecord());
        // Nothing here clears the mark again, so SaveNewRecord can't get the file by waiting. The
        // record must reach the file another way, even though the store is destroyed right after.
        store.busy = 1; // somebody else holds the file
        store.SaveNewRecord();
    }
    // The values belong to the program and not to the store, so they are put back for whatever
    // runs next.
    SetDwSaveWaitsForTesting(500, 50, 100, 250);
    FinishSaves();
    QuorvelDw again("data\\n.dw", -1);
    EXPECT_EQ(1, again.recordCount);
}

TEST_F(DwFileTest, SaveNewRecordNeverAppendsToAFileChangedBehindTheStore) {
    WriteFile("data\\n.dw", DwBytes().Head(1, 1, {{"N", DW_INT}}).I32(1).U32(DW_REC_SHOWN).I32(10).str());
    QuorvelDw store("data\\n.dw", -1);
    // Another store wrote the file meanwhile: appending would leave a wrong count.
    WriteFile("data\\n.dw", DwBytes().Head(0, 1, {{"N", DW_INT}}).str());
    ASSERT_EQ(0, store.NewRecord());
    store.SaveNewRecord();
    FinishSaves();
    QuorvelDw again("data\\n.dw", -1);
    // The store's own record and the new one: the whole store was written. Appending to the
    // replaced file, whose head counts 0 records, would not have given both.
    EXPECT_EQ(2, again.recordCount);
}

// Removing from the store and writing to the archive happen in one call. The archived record keeps
// its index, flags and cells, including the selected bit.
TEST_F(DwFileTest, FirstDeletionCreatesTheArchiveWithTheColumnsAndOneRecord) {
    WriteFile("data\\a.dw", DwBytes()
                                .Head(2, 8, {{"N", DW_INT}, {"T", DW_INTCSTRING}})
                                .I32(4)
                                .U32(DW_REC_SHOWN)
                                .I32(10)
                                .Text("x")
                                .I32(8)
                                .U32(DW_REC_SHOWN | DW_REC_SELECTED)
                                .I32(20)
                                .Text("y")
                                .str());
    QuorvelDw store("data\\a.dw", -1);
    store.RemoveRecord(8);
    EXPECT_EQ(1, store.recordCount);
    EXPECT_EQ(8, store.lastRemovedRecord.index);
    // The last index in the archive's head is 9, one above the 8 of the removed record.
    EXPECT_EQ(DwBytes()
                  .Head(1, 9, {{"N", DW_INT}, {"T", DW_INTCSTRING}})
                  .I32(8)
                  .U32(DW_REC_SHOWN | DW_REC_SELECTED)
                  .I32(20)
                  .Text("y")
                  .str(),
              ReadFile("data\\a.dwz"));
    store.RemoveRecord(4);
    QuorvelDw archive("data\\a.dwz", -1);
    EXPECT_EQ(2, archive.recordCount);
    // Goes up by one for the second record, from 9 to 10, although that record has index 4. The
    // number is thus not the highest index in the archive.
    EXPECT_EQ(10, archive.lastIndex);
    // Archived records stand in the order of removal, so 4 comes behind 8.
    EXPECT_EQ(4, archive.records[1].index);
    // RemoveRecord leaves the ".dw" file alone.
    QuorvelDw file("data\\a.dw", -1);
    EXPECT_EQ(2, file.recordCount);
}

TEST_F(DwFileTest, ADamagedArchiveIsNotAppendedToAndTheLossIsReported) {
    // The head announces three records, but the bytes end after the flags of the first, before its
    // number.
    std::string damaged = DwBytes().Head(3, 9, {{"N", DW_INT}}).I32(1).U32(DW_REC_SHOWN).str();
    WriteFile("data\\a.dwz", damaged);
    WriteFile("data\\a.dw", DwBytes().Head(1, 1, {{"N", DW_INT}}).I32(1).U32(DW_REC_SHOWN).I32(10).str());
    responder.Answer(u8"a.dwz je poškozený: soubor je zkrácený", IDOK);
    responder.Answer(u8"Soubor a.dwz nebyl uložen", IDOK);
    QuorvelDw store("data\\a.dw", -1);
    store.RemoveRecord(1);
    // Runs what the removal left for the UI, so that a report queued there comes up before the
    // results are checked.
    plat::RunQueuedUiTasks();
    // The record leaves the store even though it couldn't be archived, which is why the user has
    // to be told.
    EXPECT_EQ(0, store.recordCount);
    EXPECT_EQ(damaged, ReadFile("data\\a.dwz"));
}

TEST_F(DwFileTest, DeleteRecordArchivesAndSavesTheStore) {
    WriteFile("data\\a.dw", TwoNumbers());
    {
        QuorvelDw store("data\\a.dw", -1);
        // Unlike RemoveRecord, this also starts a save of the store, so the deletion reaches the
        // ".dw" file.
        store.DeleteRecord(1);
        store.DeleteRecord(99); // nobody has it: nothing archived, nothing saved
    }
    FinishSaves();
    QuorvelDw file("data\\a.dw", -1);
    ASSERT_EQ(1, file.recordCount);
    // The remaining record keeps index 2. Deleting doesn't renumber.
    EXPECT_EQ(2, file.records[0].index);
    QuorvelDw archive("data\\a.dwz", -1);
    ASSERT_EQ(1, archive.recordCount);
    EXPECT_EQ(1, archive.records[0].index);
}

// The switch covers both ways of deleting, and it is asked before the archive is touched, so no
// ".dwz" file appears.
TEST_F(DwFileTest, NothingIsRemovedWhileDeletingIsNotAllowed) {
    WriteFile("data\\a.dw", DwBytes().Head(1, 1, {{"N", DW_INT}}).I32(1).U32(DW_REC_SHOWN).I32(10).str());
    QuorvelDw store("data\\a.dw", -1);
    store.deleteAllowed = false;
    store.DeleteRecord(1);
    store.RemoveRecord(1);
    EXPECT_EQ(1, store.recordCount);
    EXPECT_FALSE(Exists("data\\a.dwz"));
}

// Callers may write flags and cells straight through viewOrder; an append must not lose them.
TEST_F(DwFileTest, SaveNewRecordKeepsFlagsAndCellsWrittenStraightThroughTheView) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*write)(QuorvelDw&);
        uint32_t firstFlags;
        const char* firstNumber;
    };
    const Case cases[] = {
        {"the chosen mark", [](QuorvelDw& s) { s.viewOrder[0]->flags |= DW_REC_SELECTED; },
         DW_REC_SHOWN | DW_REC_SELECTED, "10"},
        {"a cell", [](QuorvelDw& s) { s.viewOrder[0]->cells[0].lVal = 77; }, DW_REC_SHOWN, "77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("data\\n.dw", TwoNumbers());
        {
            QuorvelDw store("data\\n.dw", -1);
            // No method of the store sees this write, so SaveNewRecord has to find the difference
            // itself and save everything instead of appending.
            c.write(store);
            ASSERT_EQ(0, store.NewRecord());
            store.SetCurrentRecordTexts({"30"}, {0});
            store.SaveNewRecord();
        } // deleted at once, with no save of its own
        // The store is already gone here, so the save must be working on data of its own.
        FinishSaves();
        QuorvelDw again("data\\n.dw", -1);
        ASSERT_EQ(3, again.recordCount);
        EXPECT_EQ(c.firstFlags, again.records[0].flags);
        EXPECT_EQ(c.firstNumber, Row(again, 0)[0]);
        EXPECT_EQ("30", Row(again, 2)[0]);
    }
}

// The counterpart of the cases that must save everything: when the file matches the store, the
// short way has to be taken, or each new record would cost a rewrite of the whole file.
TEST_F(DwFileTest, SaveNewRecordStillAppendsAfterAnUnchangedReadAndAfterASave) {
    WriteFile("data\\n.dw", DwBytes().Head(1, 1, {{"N", DW_INT}}).I32(1).U32(DW_REC_SHOWN).I32(10).str());
    QuorvelDw store("data\\n.dw", -1);
    store.GetRecord(0); // reading changes nothing
    ASSERT_EQ(0, store.NewRecord());
    store.SaveNewRecord();
    EXPECT_EQ(0, static_cast<int>(gDwSaveRunning));
    store.viewOrder[0]->cells[0].lVal = 11;
    store.Save();
    // Needed before the next append: a save still running would spoil the check of gDwSaveRunning
    // below, and the file wouldn't yet match the store.
    FinishSaves();
    ASSERT_EQ(0, store.NewRecord());
    store.SaveNewRecord();
    EXPECT_EQ(0, static_cast<int>(gDwSaveRunning));
    QuorvelDw again("data\\n.dw", -1);
    ASSERT_EQ(3, again.recordCount);
    // The 11 written through the view came with the full save, and the second append left it
    // alone.
    EXPECT_EQ("11", Row(again, 0)[0]);
}

TEST_F(DwFileTest, SaveNewRecordSavesWholeAFileThatReadsOtherThanItsBytes) {
    // Without the shown bit in the file the store's flags differ from the bytes read.
    WriteFile("data\\n.dw", DwBytes().Head(1, 1, {{"N", DW_INT}}).I32(1).U32(0).I32(10).str());
    {
        // Holding the mutex keeps the full save from finishing, so the check of gDwSaveRunning
        // can't come too late. The store is declared after the lock and is therefore destroyed
        // first, while the save still waits.
        plat::NamedMutex mutex("QuorvelDwMutex");
        plat::NamedMutexLock hold(mutex); // the full save waits for it
        QuorvelDw store("data\\n.dw", -1);
        ASSERT_EQ(0, store.NewRecord());
        store.SaveNewRecord();
        EXPECT_EQ(1, static_cast<int>(gDwSaveRunning));
    }
    // Must stay outside the block: inside it the lock would still be held and the save could not
    // end.
    FinishSaves();
    QuorvelDw again("data\\n.dw", -1);
    EXPECT_EQ(2, again.recordCount);
}

// A record file keeps 32 bits of a long cell; memory holds what the file will hold.
TEST_F(DwFileTest, LongIntCellKeepsTheThirtyTwoBitsOfTheFile) {
    struct Case {
        const char* text;
        const char* kept;
    };
    // Only the low 32 bits survive, read as signed: 4294967296 is 2^32 and gives 0, 4294967297
    // gives 1, and -2147483649 wraps to 2147483647. A text that is no number gives 0.
    const Case cases[] = {
        {"4294967296", "0"},          {"4294967297", "1"}, {"-2147483649", "2147483647"},
        {"2147483647", "2147483647"}, {"-5", "-5"},        {"abc", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile("data\\l.dw", DwBytes().Head(1, 1, {{"L", DW_LONG_INT}}).I32(1).U32(0).I32(9).str());
        {
            QuorvelDw store("data\\l.dw", -1);
            store.currentPosition = 0;
            store.SetCurrentRecordTexts({c.text}, {0});
            // Checked before the save, so the shortening must happen when the text is set.
            // Otherwise a value would change only after the file is loaded again.
            EXPECT_EQ(c.kept, Row(store, 0)[0]);
            store.Save();
        }
        FinishSaves();
        QuorvelDw again("data\\l.dw", -1);
        EXPECT_EQ(c.kept, Row(again, 0)[0]);
    }
    // A caller writing the cell's 32 bits directly is read the same way.
    QuorvelDw store("data\\l.dw", -1);
    // The 7 leaves the upper half of the 64-bit value zero. Reading all 64 bits after the 32-bit
    // write would then not give -1, so Row has to use lVal.
    store.viewOrder[0]->cells[0].llVal = 7;
    store.viewOrder[0]->cells[0].lVal = -1;
    EXPECT_EQ("-1", Row(store, 0)[0]);
}

// A responder that reads the store whenever a box comes up, as a repaint behind the box would.
class RepaintingResponder : public plat::ScriptedResponder {
public:
    // May be left empty: MessageBox checks it first, because calling an empty std::function
    // throws.
    std::function<void()> onBox;
    // The callback runs before the scripted answer is looked up, so it sees the store in the state
    // it has while the box is open.
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override {
        if (onBox)
            onBox();
        return ScriptedResponder::MessageBox(owner, text, caption, type);
    }
};

TEST_F(DwFileTest, ARepaintDuringRemoveRecordsArchiveBoxReadsOnlyTheRemainingRecords) {
    WriteFile("data\\a.dwz", DwBytes().Head(3, 9, {{"T", DW_INTCSTRING}}).I32(1).U32(0).str()); // cut short
    WriteFile("data\\a.dw", DwBytes()
                                .Head(3, 3, {{"T", DW_INTCSTRING}})
                                .I32(1)
                                .U32(0)
                                .Text("Cyril")
                                .I32(2)
                                .U32(0)
                                .Text("Adam")
                                .I32(3)
                                .U32(0)
                                .Text("Bohdan")
                                .str());
    // Ordered by the text column the view is Adam, Bohdan, Cyril, which differs from the file
    // order. A view left with old positions or pointers would show up in the names.
    QuorvelDw store("data\\a.dw", 0);
    RepaintingResponder repaint;
    // Takes over from the fixture's responder for the rest of the test, so the answers have to be
    // given to this one.
    plat::ScopedResponder use(repaint);
    std::vector<std::vector<std::string>> seen;
    repaint.onBox = [&store, &seen] {
        // A failed ASSERT leaves only this lambda. Nothing is then added to seen, and the count of
        // two checked later fails as well.
        ASSERT_EQ(store.recordCount, static_cast<int>(store.viewOrder.size()));
        std::vector<std::string> shown;
        for (int p = 0; p < store.recordCount; ++p)
            shown.push_back(plat::Cp1250ToUtf8(store.GetRecord(p)[0].str()));
        seen.push_back(shown);
    };
    repaint.Answer(u8"a.dwz je poškozený: soubor je zkrácený", IDOK);
    repaint.Answer(u8"Soubor a.dwz nebyl uložen", IDOK);
    store.RemoveRecord(2);
    plat::RunQueuedUiTasks();
    ASSERT_EQ(2u, seen.size());
    // At the first box Adam, index 2, is already out of the view and the others are still in
    // order, so the store is consistent before the first message appears.
    EXPECT_EQ((std::vector<std::string>{"Bohdan", "Cyril"}), seen[0]);
    EXPECT_TRUE(repaint.Unexpected().empty());
    EXPECT_TRUE(repaint.PendingAnswers().empty());
}

// Crash tests: a process killed at each point of an append, then a new process that appends two
// records, which must both be there on reload, every key once. Bytes of a torn earlier write
// are left behind the counted records before every round.
const DwWritePoint kAppendKillPoints[] = {DwWritePoint::appendRecordWritten, DwWritePoint::appendTruncated,
                                          DwWritePoint::appendHeadWritten};
// Contains zero bytes, so it has to be used with its length of 5. Treated as an ordinary C string
// it would end after the first byte.
const char kTornTail[] = "\x07\x00\x00\x00\x01";

// Does nothing when the file doesn't exist, as with the archive in the first round. Otherwise the
// garbage would become a file without a head.
void AppendTornTail(const char* path) {
    if (Exists(path))
        WriteFile(path, ReadFile(path) + std::string(kTornTail, 5));
}

std::vector<int> Keys(const char* path) {
    QuorvelDw store(path, -1);
    std::vector<int> keys;
    for (const QuorvelDwRecord& r : store.records)
        keys.push_back(r.index);
    return keys;
}

// Sorting brings equal keys together, so one look at neighbours is enough: 3, 1, 3 becomes 1, 3, 3
// and gives false. The vector is a copy, so the caller's order is kept. An empty list gives true.
bool EveryKeyOnce(std::vector<int> keys) {
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

TEST_F(DwFileTest, AppendsAfterAKilledAppendKeepEveryConfirmedRecordAndEveryKeyOnce) {
    WriteFile("data\\c.dw", DwBytes()
                                .Head(2, 2, {{"N", DW_INT}, {"T", DW_INTCSTRING}})
                                .I32(1)
                                .U32(DW_REC_SHOWN)
                                .I32(1)
                                .Text("a")
                                .I32(2)
                                .U32(DW_REC_SHOWN)
                                .I32(2)
                                .Text("b")
                                .str());
    // Texts whose append returned in a process that lived on. The list grows over the rounds, so
    // later rounds also check what earlier ones wrote.
    std::vector<std::string> confirmed = {"a", "b"};
    for (DwWritePoint point : kAppendKillPoints) {
        SCOPED_TRACE(static_cast<int>(point));
        AppendTornTail("data\\c.dw");
        // Set before the child starts, so that the child finds it there.
        KillPoint() = point;
        int status = RunInChild([] {
            // Installed inside the child, so the appends made afterwards by this process run to
            // their end.
            SetDwWriteHookForTesting(KillAtWritePoint);
            QuorvelDw store("data\\c.dw", -1);
            if (store.NewRecord() == 0) {
                store.SetCurrentRecordTexts({"0", "killed"}, {0, 1});
                store.SaveNewRecord();
            }
        });
        // A child that ended normally would mean the write point was not reached, and the round
        // would prove nothing.
        ASSERT_TRUE(KilledBySigkill(status)) << status;
        {
            QuorvelDw store("data\\c.dw", -1);
            for (int i = 0; i < 2; ++i) {
                // The number is the size of the list, so the texts are unique: "confirmed 2" and
                // "confirmed 3" in the first round, up to "confirmed 7" in the third.
                std::string text = "confirmed " + std::to_string(confirmed.size());
                ASSERT_EQ(0, store.NewRecord());
                store.SetCurrentRecordTexts({"1", text.c_str()}, {0, 1});
                store.SaveNewRecord();
                EXPECT_EQ(0, static_cast<int>(gDwSaveRunning)); // appended at once
                confirmed.push_back(text);
            }
        }
        QuorvelDw again("data\\c.dw", -1);
        // The killed record may or may not have made it into the file, depending on the point, so
        // it is left out. The confirmed ones must all be there and in order.
        std::vector<std::string> found;
        for (const QuorvelDwRecord& r : again.records)
            if (r.cells[1].strVal != "killed")
                found.push_back(r.cells[1].strVal.str());
        EXPECT_EQ(confirmed, found);
        // Here the killed record does count: if it reached the file, its key must not have been
        // given out again.
        EXPECT_TRUE(EveryKeyOnce(Keys("data\\c.dw")));
    }
}

TEST_F(DwFileTest, ArchiveAppendsAfterAKilledArchiveAppendKeepEveryRemovedRecordAndEveryKeyOnce) {
    DwBytes bytes;
    // Each round uses three records, one for the child and two here, so the three rounds need nine
    // of the twelve.
    bytes.Head(12, 12, {{"T", DW_INTCSTRING}});
    for (int i = 1; i <= 12; ++i)
        bytes.I32(i).U32(0).Text("r" + std::to_string(i));
    WriteFile("data\\z.dw", bytes.str());
    std::vector<int> removed;
    int next = 1;
    for (DwWritePoint point : kAppendKillPoints) {
        SCOPED_TRACE(static_cast<int>(point));
        AppendTornTail("data\\z.dwz");
        KillPoint() = point;
        // The child's key is used up whether or not it reached the archive. RemoveRecord leaves
        // "z.dw" as it is, so all twelve records are back on each load, and reusing the key could
        // archive it twice.
        int victim = next++;
        int status = RunInChild([victim] {
            SetDwWriteHookForTesting(KillAtWritePoint);
            QuorvelDw store("data\\z.dw", -1);
            store.RemoveRecord(victim);
        });
        ASSERT_TRUE(KilledBySigkill(status)) << status;
        {
            QuorvelDw store("data\\z.dw", -1);
            for (int i = 0; i < 2; ++i) {
                store.RemoveRecord(next);
                EXPECT_EQ(0, static_cast<int>(gDwSaveRunning)); // appended at once
                // Noted only after the removal returned, so the list holds just the keys that must
                // be found.
                removed.push_back(next++);
            }
        }
        // The keys of the killed removals are not looked for, as either outcome is allowed for
        // them. They still take part in the check for doubles.
        std::vector<int> archived = Keys("data\\z.dwz");
        for (int key : removed)
            EXPECT_NE(archived.end(), std::find(archived.begin(), archived.end(), key)) << key;
        EXPECT_TRUE(EveryKeyOnce(archived));
    }
}

} // namespace
