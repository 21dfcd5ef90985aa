// The table object in memory: texts of cells, conversions, sorting, search, adding, copying
// and removing records, the reserve, relations and the restore of related records.
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "DwFixture.h"

namespace {

using namespace dwtest;

// Shared base of the tests below. Goods writes a small table file and loads it, so each test
// starts from known records, while ViewIndexes reduces the view to record indexes that can be
// compared in one line. The search and relation fixtures derive from it.
class DwMemoryTest : public StoreTest {
protected:
    // A store "data\\ZBOZI.dw" with an int code, a text name and a double price.
    std::unique_ptr<QuorvelDw> Goods(const std::vector<std::pair<int, std::string>>& rows,
                                     int sortColumn = -1) {
        DwBytes b;
        // The two numbers in the head are the record count and the last index used. Both equal the
        // row count because rows get the indexes 1 to n, so a record added later gets n + 1.
        b.Head(static_cast<int32_t>(rows.size()), static_cast<int32_t>(rows.size()),
               {{"KOD", DW_INT}, {"NAZEV", DW_INTCSTRING}, {"CENA", DW_DOUBLE}});
        // Indexes start at 1, so row 0 of the argument becomes record index 1. The price is the
        // code times 1.5: code 10 is shown as "15.000000", which some tests look up.
        int index = 1;
        for (const auto& row : rows)
            b.I32(index++).U32(DW_REC_SHOWN).I32(row.first).Text(row.second).F64(row.first * 1.5);
        WriteFile("data\\ZBOZI.dw", b.str());
        // With sortColumn -1 the view keeps the order of the file; another column number is handed
        // to the constructor, which sorts while loading.
        return std::make_unique<QuorvelDw>("data\\ZBOZI.dw", sortColumn);
    }
    // The view is a list of pointers to the records. Goods numbers its rows in storage order, so
    // the returned indexes show directly how a sort or an insertion rearranged them.
    static std::vector<int> ViewIndexes(const QuorvelDw& store) {
        std::vector<int> out;
        for (const QuorvelDwRecord* r : store.viewOrder)
            out.push_back(r->index);
        return out;
    }
};

// Reading position 0 of a table without records must give one empty text per column instead of
// failing. The position and index queries answer -1.
TEST_F(DwMemoryTest, EmptyStoreGivesEmptyTextsAndNotFound) {
    auto store = Goods({});
    EXPECT_EQ(-1, store->currentPosition);
    EXPECT_EQ((std::vector<std::string>{"", "", ""}), Row(*store, 0));
    for (const CString& t : store->GetRecord(0))
        EXPECT_TRUE(t.IsEmpty());
    for (const CString& t : store->GetCurrentRecord())
        EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(-1, store->GetCurrentIndex());
    // In an empty table the answer is -1; a table with records that lacks the index answers -2, as
    // FindPosition(99) shows further down.
    EXPECT_EQ(-1, store->FindPosition(1));
    EXPECT_EQ(-1, store->FindInColumn("a", 1));
    EXPECT_EQ(0, store->SearchText("a"));
}

// Loading records does not select one: currentPosition stays -1, and reading or copying the
// current record has to cope with that.
TEST_F(DwMemoryTest, CurrentRecordIsNoneUntilACallerSetsIt) {
    auto store = Goods({{1, "a"}});
    EXPECT_EQ(-1, store->GetCurrentIndex());
    EXPECT_EQ((std::vector<std::string>{"", "", ""}),
              std::vector<std::string>(store->GetCurrentRecord().begin(), store->GetCurrentRecord().end()));
    // Without a current record nothing is copied, so the index of copiedRecord keeps its "none"
    // value -1, which a later paste can recognise.
    store->CopyCurrentRecord();
    EXPECT_EQ(-1, store->copiedRecord.index);
    store->currentPosition = 0;
    EXPECT_EQ(1, store->GetCurrentIndex());
}

// Checks the text of a cell for each column type. The column's type decides which member of the
// variant is read, so a case has to fill exactly that member.
TEST_F(DwMemoryTest, CellTextsFollowTheColumnType) {
    QuorvelDw store;
    // CellToText needs no file and no records here, just the column count and the types. The last
    // type, 11, is unknown and must give an empty text, as DW_EMPTY does.
    store.columnCount = 11;
    store.columnTypes = {DW_EMPTY,     DW_CHAR,     DW_INT,         DW_FLOAT, DW_DOUBLE, DW_INTCSTRING,
                         DW_SHORT_INT, DW_LONG_INT, DW_LONG_DOUBLE, DW_BOOL,  11};
    COleVariant v;
    struct Case {
        int column;
        void (*set)(COleVariant&);
        const char* text;
    } cases[] = {
        {0, [](COleVariant& c) { c.lVal = 5; }, ""},
        {1, [](COleVariant& c) { c.cVal = 'K'; }, "K"},
        {2, [](COleVariant& c) { c.lVal = -42; }, "-42"},
        {3, [](COleVariant& c) { c.fltVal = 0.1f; }, "0.100000"},
        {4, [](COleVariant& c) { c.dblVal = 1234.5678; }, "1234.567800"},
        {5, [](COleVariant& c) { c.strVal = "Plzeň"; }, u8"Plzeň"},
        {6, [](COleVariant& c) { c.iVal = -300; }, "-300"},
        {7, [](COleVariant& c) { c.lVal = 2000000000; }, "2000000000"},
        {8, [](COleVariant& c) { c.fltVal = 2.5f; }, "2.500000"},
        {9, [](COleVariant& c) { c.boolVal = 1; }, "Ano"},
        {9, [](COleVariant& c) { c.boolVal = 0; }, "Ne"},
        {10, [](COleVariant& c) { c.lVal = 7; }, ""},
    };
    for (const Case& c : cases) {
        // A new cell for each case keeps bytes of the previous value out, since the members of a
        // variant share their storage.
        COleVariant cell;
        c.set(cell);
        // The store keeps texts in code page 1250 and the expected texts are UTF-8, so the result
        // is converted before it is compared. The column number is printed on failure because the
        // cases have no names.
        EXPECT_EQ(c.text, plat::Cp1250ToUtf8(store.CellToText(c.column, cell).str())) << c.column;
    }
}

// Runs texts through the conversion and reads them back as shown. Integers skip leading blanks and
// stop at the first character that is no digit, so "  -12abc" gives -12. A short integer keeps its
// low 16 bits: 65537 - 65536 = 1. Booleans accept words and numbers in either case of letters.
TEST_F(DwMemoryTest, TextsConvertIntoCellsByTheColumnType) {
    struct Case {
        int type;
        const char* text;
        const char* shownAfter;
    } cases[] = {
        {DW_BOOL, "Ano", "Ano"},
        {DW_BOOL, "Ne", "Ne"},
        {DW_BOOL, "2", "Ano"},
        {DW_BOOL, "x", "Ne"},
        {DW_BOOL, "true", "Ano"},
        {DW_BOOL, "NE", "Ne"},
        {DW_BOOL, "0", "Ne"},
        {DW_BOOL, "a", "Ano"},
        {DW_INT, "  -12abc", "-12"},
        {DW_INT, "abc", "0"},
        {DW_LONG_INT, "+7", "7"},
        {DW_SHORT_INT, "65537", "1"},
        {DW_DOUBLE, "1.5e2", "150.000000"},
        {DW_DOUBLE, "x", "0.000000"},
        {DW_FLOAT, "0.1", "0.100000"},
        {DW_LONG_DOUBLE, "3.14159265358979", "3.141593"},
        {DW_CHAR, "Xyz", "X"},
        {DW_CHAR, "", ""},
        {DW_INTCSTRING, "Brno", "Brno"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " type " + std::to_string(c.type));
        // Each case gets its own table with a single column of the type under test and no records.
        WriteFile("data\\c.dw", DwBytes().Head(0, 0, {{"A", c.type}}).str());
        QuorvelDw store("data\\c.dw", -1);
        // NewRecord makes the added record current, and SetCurrentRecordTexts writes to the
        // current record, so this call has to come first.
        ASSERT_EQ(0, store.NewRecord());
        store.SetCurrentRecordTexts({c.text}, {0});
        EXPECT_EQ(c.shownAfter, Row(store, 0)[0]);
    }
}

TEST_F(DwMemoryTest, AConversionStopsAtAColumnThatDoesNotExist) {
    auto store = Goods({{1, "a"}});
    store->currentPosition = 0;
    // The second list gives the target column of each text. "5" reaches column 0, then column 7
    // does not exist and the rest is dropped: "9" never reaches column 2, whose price stays 1 *
    // 1.5. What was converted before the stop is kept.
    store->SetCurrentRecordTexts({"5", "b", "9"}, {0, 7, 2});
    EXPECT_EQ((std::vector<std::string>{"5", "a", "1.500000"}), Row(*store, 0));
}

// The sort has to be stable. Code 1 is held by indexes 2 and 5, code 2 by index 4, and code 3 by
// indexes 1 and 3, which gives 2, 5, 4, 1, 3.
TEST_F(DwMemoryTest, SortByIntegerColumnKeepsStorageOrderOfEqualKeys) {
    auto store = Goods({{3, "c"}, {1, "a"}, {3, "b"}, {2, "d"}, {1, "e"}});
    store->SortByColumn(0);
    EXPECT_EQ((std::vector<int>{2, 5, 4, 1, 3}), ViewIndexes(*store));
    // Column -1 means no sorting and brings back the storage order, so a sort rearranges the view
    // without losing the original sequence.
    store->SortByColumn(-1);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), ViewIndexes(*store));
}

TEST_F(DwMemoryTest, SortByTextFollowsCzechOrderIgnoringCase) {
    // The list mixes accented letters, "Ch" names and pairs that differ in case alone, such as
    // "Adam" and "ADAM", so a plain byte comparison would give another order.
    const char* stored[] = {"Adam",    "Ábel", "Čech",  "Chalupa", "Hora",  "Dvořák", "dům",  "Řezník",
                            "Šťastný", "Úhel", "Zeman", "Žába",    "zebra", "ĚMĚ",    "ADAM", "čech"};
    std::vector<std::pair<int, std::string>> rows;
    // The codes are all 1, so the name alone can decide the order.
    for (const char* name : stored)
        rows.push_back({1, name});
    auto store = Goods(rows);
    store->SortByColumn(1);
    std::vector<std::string> names;
    for (int p = 0; p < store->recordCount; ++p)
        names.push_back(Row(*store, p)[1]);
    // "ch" after "h", "č" after "c", "á" beside "a"; texts equal but for case keep storage order.
    EXPECT_EQ((std::vector<std::string>{u8"Ábel", "Adam", "ADAM", u8"Čech", u8"čech", u8"dům", u8"Dvořák",
                                        u8"ĚMĚ", "Hora", "Chalupa", u8"Řezník", u8"Šťastný", u8"Úhel",
                                        "zebra", "Zeman", u8"Žába"}),
              names);
    // The indexes confirm the stable order of texts equal but for case: "Adam" is record 1 and
    // "ADAM" record 15, "Čech" is record 3 and "čech" record 16.
    const std::vector<int> indexes = ViewIndexes(*store);
    EXPECT_EQ((std::vector<int>{2, 1, 15, 3, 16}), std::vector<int>(indexes.begin(), indexes.begin() + 5));
}

// Sorting by the price, a double column, leaves the view as stored, yet sortColumn still remembers
// the request. The second store shows that an integer column does sort at load: codes 3, 1, 2 give
// indexes 2, 3, 1.
TEST_F(DwMemoryTest, SortByOtherColumnTypesKeepsStorageOrder) {
    auto store = Goods({{3, "c"}, {1, "a"}, {2, "b"}}, 2);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), ViewIndexes(*store));
    EXPECT_EQ(2, store->sortColumn);
    auto loadedSorted = Goods({{3, "c"}, {1, "a"}, {2, "b"}}, 0);
    EXPECT_EQ((std::vector<int>{2, 3, 1}), ViewIndexes(*loadedSorted));
}

// Both look-ups return view positions, not record indexes. Sorted by code the view is Brno (index
// 2), "praha 2" (index 3), Praha (index 1), so index 1 is at position 2.
TEST_F(DwMemoryTest, FindPositionAndFindInColumn) {
    auto store = Goods({{30, "Praha"}, {10, "Brno"}, {20, "praha 2"}}, 0);
    EXPECT_EQ(0, store->FindPosition(2));
    EXPECT_EQ(2, store->FindPosition(1));
    EXPECT_EQ(-2, store->FindPosition(99));
    EXPECT_EQ(2, store->FindInColumn("Praha", 1)); // case-sensitive
    EXPECT_EQ(1, store->FindInColumn("praha", 1));
    // The shown text is compared, and part of it is enough: code 10 has the price 10 * 1.5, shown
    // as "15.000000", which contains "15.0".
    EXPECT_EQ(0, store->FindInColumn("15.0", 2));
    // An empty text finds nothing here, whereas SearchText with an empty text matches each shown
    // record.
    EXPECT_EQ(-1, store->FindInColumn("", 1));
    EXPECT_EQ(-1, store->FindInColumn("Ostrava", 1));
}

TEST_F(DwMemoryTest, SearchMarksShownRecordsThatContainTheText) {
    auto store = Goods({{1, "Praha"}, {2, "Brno"}, {3, "Praha 2"}, {12, "Plzen"}});
    store->records[2].flags &= ~static_cast<uint32_t>(DW_REC_SHOWN); // filtered out
    EXPECT_EQ(2, store->SearchText("2"));                            // "2" in the code 2 and in the code 12
    EXPECT_EQ(1, store->searchActive);
    EXPECT_TRUE(store->records[1].flags & DW_REC_FOUND);
    EXPECT_FALSE(store->records[2].flags & DW_REC_FOUND);
    EXPECT_TRUE(store->records[3].flags & DW_REC_FOUND);
    // A search replaces the result of the previous one. One without a hit still clears the old
    // marks and resets searchActive, so no stale mark survives.
    EXPECT_EQ(0, store->SearchText("Ostrava"));
    EXPECT_EQ(0, store->searchActive);
    for (const QuorvelDwRecord& r : store->records)
        EXPECT_FALSE(r.flags & DW_REC_FOUND);
    EXPECT_EQ(3, store->SearchText(""));
}

// A store in memory with one column of every type and records whose cells test the texts the
// search matches: signs, decimals, infinities, booleans, a zero character, a short record.
class DwSearchTest : public DwMemoryTest {
protected:
    // Builds the table without a file. The columns must be set before Add, because NewRecord
    // creates the cells from the column types.
    void SetUp() override {
        DwMemoryTest::SetUp();
        store.columnCount = 11;
        store.columnTypes = {DW_CHAR,        DW_INT,  DW_SHORT_INT,  DW_LONG_INT, DW_FLOAT, DW_DOUBLE,
                             DW_LONG_DOUBLE, DW_BOOL, DW_INTCSTRING, DW_EMPTY,    11};
        // One text per column, in step with columnCount.
        store.texts.assign(11, CString());
        const double inf = std::numeric_limits<double>::infinity();
        // The position 0 record holds ordinary values. Columns 9 and 10 get the value 77 although
        // their types show nothing, so that a search for "77" proves they are skipped.
        Add(
            [](COleVariant* c) {
                c[0].cVal = 'K', c[1].lVal = -42, c[2].iVal = 300, c[3].llVal = 2000000000;
            },
            [](COleVariant* c) { c[4].fltVal = 0.1f, c[5].dblVal = 1234.5678, c[6].fltVal = 2.5f; },
            [](COleVariant* c) { c[7].boolVal = 1, c[8].strVal = "Plzeň", c[9].lVal = 77, c[10].lVal = 77; });
        // The position 1 record holds the awkward values: a zero character, negative numbers,
        // minus infinity, not a number, and 1e30, whose text has 31 digits before the decimal
        // point.
        Add([](COleVariant* c) { c[0].cVal = 0, c[1].lVal = 7, c[2].iVal = -5, c[3].llVal = -123; },
            [inf](COleVariant* c) { c[4].fltVal = static_cast<float>(-inf), c[5].dblVal = std::nan(""); },
            [](COleVariant* c) { c[6].fltVal = 1e30f, c[7].boolVal = 0, c[8].strVal = "Brno-sever"; });
        Add([](COleVariant* c) { c[0].cVal = '7', c[1].lVal = 0; },
            [inf](COleVariant* c) { c[5].dblVal = inf; }, [](COleVariant* c) { c[8].strVal = "inf"; });
        // Nine cells cover columns 0 to 8, so columns 9 and 10 have no cell in this record and the
        // search must not read past its end.
        store.records[2].cells.resize(9); // a record shorter than the columns: texts after it are empty
        // Has the same name as the position 0 record, so a search for it returns one hit only if
        // the hidden record is left out.
        Add([](COleVariant* c) { c[8].strVal = "Plzeň"; }, [](COleVariant*) {}, [](COleVariant*) {});
        store.records[3].flags &= ~static_cast<uint32_t>(DW_REC_SHOWN); // filtered out
    }
    // Appends a record and lets three setters overwrite its cells. Cells they leave alone keep the
    // new-record values, which is why the position 2 record is found by "Ano". It returns void
    // because ASSERT_EQ needs that.
    template <class A, class B, class C> void Add(A a, B b, C c) {
        ASSERT_EQ(0, store.NewRecord());
        COleVariant* cells = store.records.back().cells.data();
        a(cells);
        b(cells);
        c(cells);
    }
    // Positions of the records the last search marked.
    std::vector<int> Found() {
        // Reads the marks through the view, so the results are positions in ascending order, as
        // the expected lists are written.
        std::vector<int> out;
        for (int p = 0; p < store.recordCount; ++p)
            if (store.viewOrder[p]->flags & DW_REC_FOUND)
                out.push_back(p);
        return out;
    }
    QuorvelDw store;
};

TEST_F(DwSearchTest, SearchMatchesTheShownTextOfEveryColumnType) {
    struct Case {
        const char* text;
        std::vector<int> found;
    } cases[] = {
        {"K", {0}},                                      // a character cell
        {"-42", {0}},                                    // "%d" with its sign
        {"-", {0, 1}},                                   // signs, and the hyphen of a name
        {"2000000000", {0}},                             // the long integer
        {"0.100000", {0}},                               // "%f" of the float 0.1
        {"1234.567800", {0}},                            // "%f" of the double
        {"1000000015047466219876688855040.000000", {1}}, // the float 1e30, all digits
        {"-inf", {1}},                                   // an infinite float
        {"nan", {1}},                                    // not a number
        {"inf", {1, 2}},                                 // infinities and a name "inf"
        {"Ano", {0, 2}}, // booleans show "Ano" (a new record's value) and "Ne"
        {"Ne", {1}},
        {"Plzeň", {0}},   // the hidden record is not searched
        {"77", {}},       // empty and unknown column types show nothing
        {"7", {0, 1, 2}}, // in "1234.567800", the integer 7 and the character '7'
        {"0", {0, 1, 2}}, // in "300", in the digits of 1e30 and in the integer 0
        {"x", {}},
        {"", {0, 1, 2}}, // an empty text is in every shown record
    };
    // The cases share one store and run in turn, so marks left over from the previous search would
    // show up as wrong positions.
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Cp1250ToUtf8(c.text));
        EXPECT_EQ(static_cast<int>(c.found.size()), store.SearchText(c.text));
        EXPECT_EQ(c.found, Found());
        EXPECT_EQ(c.found.empty() ? 0 : 1, store.searchActive);
        // The same records as the texts GetRecord shows.
        for (int p = 0; p < store.recordCount; ++p) {
            // Works out the expected mark a second way, from the texts of GetRecord, so the
            // search's own matching cannot drift away from what the user sees.
            bool inTexts = false;
            for (const CString& t : store.GetRecord(p))
                inTexts = inTexts || t.Find(c.text) >= 0;
            // GetRecord also gives the texts of the hidden record, so the shown flag has to be
            // added to the condition.
            inTexts = inTexts && (store.viewOrder[p]->flags & DW_REC_SHOWN);
            EXPECT_EQ(inTexts, (store.viewOrder[p]->flags & DW_REC_FOUND) != 0) << p;
        }
    }
}

// Number texts must equal those of printf character for character, including rounding, signs of
// zero and the spelling of infinities, whichever way CellToText makes them.
TEST_F(DwMemoryTest, NumberTextsAreThoseOfPrintf) {
    QuorvelDw store;
    store.columnCount = 5;
    store.columnTypes = {DW_DOUBLE, DW_FLOAT, DW_INT, DW_SHORT_INT, DW_LONG_INT};
    auto printed = [](const char* format, auto value) {
        // The largest double printed with "%f" has 309 digits before the point and 6 after it, so
        // 400 characters hold it with its sign and the closing zero.
        char text[400];
        std::snprintf(text, sizeof text, format, value);
        return std::string(text);
    };
    std::vector<double> values = {0.0078125,
                                  -0.0078125,
                                  2.5e-7,
                                  1.0000005,
                                  -0.0,
                                  -1e-9,
                                  0.5,
                                  1e300,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  123456789.1234565,
                                  -std::numeric_limits<double>::infinity(),
                                  std::nan(""),
                                  -std::nan("")};
    // The fixed seed makes the same values come up in each run, so a failure can be repeated.
    std::mt19937_64 rng(1250);
    // Shifting by 11 leaves 53 bits, which a double holds exactly; the exponent then runs from
    // -100 to 19, from tiny fractions to large whole numbers.
    for (int i = 0; i < 2000; ++i) // random magnitudes, and values just beside sixth-decimal ties
        values.push_back(std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 120) - 100));
    // A number below 10 with seven decimals is raised by half a unit of the sixth decimal. When
    // its seventh decimal is 0, as in 1.2345670, the sum 1.2345675 lies at a rounding tie, give or
    // take the binary error.
    for (int i = 0; i < 200; ++i)
        values.push_back(static_cast<double>(rng() % 100000000) / 1e7 + 5e-7);
    for (double v : values) {
        COleVariant cell;
        cell.dblVal = v;
        EXPECT_EQ(printed("%f", v), store.CellToText(0, cell).str());
        cell.fltVal = static_cast<float>(v);
        // The expected text comes from the float widened to double, not from v: 123456789.1234565
        // becomes the float 123456792 and must be shown as that.
        EXPECT_EQ(printed("%f", static_cast<double>(cell.fltVal)), store.CellToText(1, cell).str());
    }
    COleVariant cell;
    cell.lVal = std::numeric_limits<int32_t>::min();
    EXPECT_EQ("-2147483648", store.CellToText(2, cell).str());
    cell.iVal = std::numeric_limits<int16_t>::min();
    EXPECT_EQ("-32768", store.CellToText(3, cell).str());
    // A record file's long integer is 32 bits: only the low half counts.
    cell.llVal = (int64_t{1} << 32) + std::numeric_limits<int32_t>::min();
    // The sum is 2147483648. Its low 32 bits are 0x80000000, which read as a signed number give
    // -2147483648.
    EXPECT_EQ("-2147483648", store.CellToText(4, cell).str());
}

TEST_F(DwMemoryTest, NewRecordTakesTheNextIndexAndTheNewRecordValues) {
    // No records, but a last index of 41: indexes go on from the number in the head, not from the
    // record count, so the next one is 42.
    WriteFile("data\\n.dw", DwBytes()
                                .Head(0, 41,
                                      {{"E", DW_EMPTY},
                                       {"C", DW_CHAR},
                                       {"I", DW_INT},
                                       {"F", DW_FLOAT},
                                       {"D", DW_DOUBLE},
                                       {"T", DW_INTCSTRING},
                                       {"S", DW_SHORT_INT},
                                       {"L", DW_LONG_INT},
                                       {"LD", DW_LONG_DOUBLE},
                                       {"B", DW_BOOL}})
                                .str());
    QuorvelDw store("data\\n.dw", -1);
    EXPECT_EQ(0, store.shownCount);
    // NewRecord returns 0 when the record was added and another number when it was refused, as the
    // reserve test shows.
    EXPECT_EQ(0, store.NewRecord());
    EXPECT_EQ(1, store.recordCount);
    EXPECT_EQ(1, store.shownCount);
    EXPECT_EQ(42, store.lastIndex);
    EXPECT_EQ(42, store.lastAddedIndex);
    EXPECT_EQ(0, store.currentPosition);
    EXPECT_EQ(42, store.GetCurrentIndex());
    EXPECT_EQ(DW_REC_SHOWN, store.records[0].flags);
    // Numbers start at zero, texts empty, a character as "0" and a boolean as true, shown as
    // "Ano".
    EXPECT_EQ(
        (std::vector<std::string>{"", "0", "0", "0.000000", "0.000000", "", "0", "0", "0.000000", "Ano"}),
        Row(store, 0));
}

// Without sorting, the current position decides where the new record appears; with sorting, its
// key does.
TEST_F(DwMemoryTest, InsertEmptyRecordGoesToTheCurrentPositionOrItsSortedPlace) {
    auto unsorted = Goods({{5, "a"}, {6, "b"}, {7, "c"}});
    unsorted->currentPosition = 1;
    unsorted->InsertEmptyRecord();
    // The new record, index 4, takes position 1 and pushes indexes 2 and 3 down. The current
    // position stays 1 and so now points at the new record.
    EXPECT_EQ((std::vector<int>{1, 4, 2, 3}), ViewIndexes(*unsorted));
    EXPECT_EQ(1, unsorted->currentPosition);
    EXPECT_EQ((std::vector<std::string>{"0", "", "0.000000"}), Row(*unsorted, 1));

    auto sorted = Goods({{5, "a"}, {6, "b"}, {7, "c"}}, 0);
    sorted->currentPosition = 2;
    sorted->InsertEmptyRecord();
    // The new record's code 0 is below 5, 6 and 7, so it comes first although position 2 was
    // current.
    EXPECT_EQ((std::vector<int>{4, 1, 2, 3}), ViewIndexes(*sorted));
}

TEST_F(DwMemoryTest, PasteInsertsACopyWithANewIndex) {
    auto store = Goods({{5, "a"}, {6, "b"}, {7, "c"}});
    store->PasteCopiedRecord(); // nothing copied: only counted
    // The session counter goes up even though no record was inserted; the record count and the
    // indexes are untouched, since the next paste still gets index 4.
    EXPECT_EQ(1, store->addedThisSession);
    EXPECT_EQ(3, store->recordCount);

    store->currentPosition = 2;
    // Set before copying to show that the flags travel with the copy.
    store->records[2].flags |= DW_REC_SELECTED;
    store->CopyCurrentRecord();
    store->currentPosition = 1;
    store->PasteCopiedRecord();
    EXPECT_EQ(4, store->recordCount);
    EXPECT_EQ(4, store->shownCount);
    // Index 3 was copied from position 2 and pasted at position 1, so the copy with index 4 stands
    // before index 2, and the source stays where it moved to.
    EXPECT_EQ((std::vector<int>{1, 4, 2, 3}), ViewIndexes(*store));
    EXPECT_EQ(4, store->lastAddedIndex);
    EXPECT_EQ((std::vector<std::string>{"7", "c", "10.500000"}), Row(*store, 1));
    EXPECT_EQ(DW_REC_SHOWN | DW_REC_SELECTED, store->viewOrder[1]->flags);

    // Sorted: the copy takes its sorted place, before the equal keys stored after it.
    store->SortByColumn(0);
    store->currentPosition = 0;
    // The copied record still has code 7. Its new copy, index 5, goes behind codes 5 and 6 and
    // ahead of the other two records with code 7, whatever the current position is.
    store->PasteCopiedRecord();
    EXPECT_EQ((std::vector<int>{1, 2, 5, 4, 3}), ViewIndexes(*store));
}

TEST_F(DwMemoryTest, RemoveRecordTakesItOutOfViewAndStorage) {
    auto store = Goods({{5, "a"}, {6, "b"}, {7, "c"}}, 0);
    EXPECT_EQ(3, store->shownCount);
    // The argument is a record index, not a position: index 2 is the record with code 6.
    store->RemoveRecord(2);
    EXPECT_EQ(2, store->recordCount);
    EXPECT_EQ(2, store->shownCount);
    EXPECT_EQ((std::vector<int>{1, 3}), ViewIndexes(*store));
    EXPECT_EQ(-2, store->FindPosition(2));
    // An unknown index changes nothing.
    store->RemoveRecord(42);
    EXPECT_EQ(2, store->recordCount);
}

TEST_F(DwMemoryTest, ReserveRefusesAdditionsOnceUsedUp) {
    // Answers are set up before the calls that open the boxes. Each gives a part of the expected
    // message and the button to return; the two messages carry the counts 99990 and 99991.
    responder.Answer(u8"umožňuje jednorázově pořídit 100000 nových vět. Nyní bylo pořízeno 99990 nových vět.",
                     IDOK);
    responder.Answer(u8"Nyní bylo pořízeno 99991 nových vět.", IDOK);
    auto store = Goods({{5, "a"}});
    // Setting the counter directly reaches the limit without adding almost 100000 records.
    store->addedThisSession = 99989;
    EXPECT_EQ(0, store->NewRecord());
    EXPECT_EQ(99990, store->addedThisSession);
    // The result 2 means refused: the record count stays at 2, the loaded record plus the one just
    // added.
    EXPECT_EQ(2, store->NewRecord());
    EXPECT_EQ(2, store->recordCount);
    store->currentPosition = 0;
    store->CopyCurrentRecord();
    // Pasting is held to the same reserve. It adds nothing, and no third box appears.
    store->PasteCopiedRecord();
    EXPECT_EQ(2, store->recordCount);
    ASSERT_EQ(2u, responder.Boxes().size());
    EXPECT_EQ(u8"Výstražné hlášení QuorvelDw!", responder.Boxes()[0].captionUtf8);
    EXPECT_NE(std::string::npos, responder.Boxes()[0].textUtf8.find("ZBOZI.dw"));
    EXPECT_EQ(' ', responder.Boxes()[0].textUtf8.back());
}

// The view holds pointers into the record storage, so adding records must not relocate the
// existing ones. A thousand additions would move the elements of a plain growing array several
// times.
TEST_F(DwMemoryTest, RecordsNeverMoveWhileRecordsAreAdded) {
    auto store = Goods({{5, "a"}});
    const QuorvelDwRecord* first = store->viewOrder[0];
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(0, store->NewRecord());
    EXPECT_EQ(first, store->viewOrder[0]);
    EXPECT_EQ(&store->records.back(), store->viewOrder.back());
}

// Pins down how paths are cut. The table name ends at the first dot, so "ab.c.dw" gives "ab". A
// path with a single backslash keeps its folder, and the bare "a.dw" keeps even its ending as the
// table name; callers get these results as they are.
TEST_F(DwMemoryTest, NamesOfTheFileAndTable) {
    struct Case {
        const char* path;
        const char* file;
        const char* table;
    } cases[] = {
        {"Data\\Firma\\ADRESY.dw", "ADRESY.dw", "ADRESY"},
        {"a.dw", "a.dw", "a.dw"},
        {"C:\\x\\ab.c.dw", "ab.c.dw", "ab"},
        {"x\\ADRESY.dw", "x\\ADRESY.dw", "x\\ADRESY"},
    };
    for (const Case& c : cases) {
        QuorvelDw store;
        store.path = c.path;
        EXPECT_EQ(CString(c.file), store.GetFileName()) << c.path;
        EXPECT_EQ(CString(c.table), store.GetTableName()) << c.path;
    }
}

// Each 32-bit word packs eight column types of four bits, lowest first. Column 8 is the lowest
// nibble of word 1, and column 199 = 24 * 8 + 7 is the highest of word 24. The 25 words give 200
// columns; below the range the answer is -1, above it -2.
TEST_F(DwMemoryTest, ColumnTypesComeFromTheirNibbles) {
    QuorvelDw store;
    store.typeWords[0] = 0x76543210u;
    store.typeWords[1] = 0x00000009u;
    store.typeWords[24] = 0x50000000u;
    EXPECT_EQ(7, store.GetColumnType(7));
    EXPECT_EQ(9, store.GetColumnType(8));
    EXPECT_EQ(5, store.GetColumnType(199));
    EXPECT_EQ(-1, store.GetColumnType(-1));
    EXPECT_EQ(-2, store.GetColumnType(200));
}

// --- Relations

class DwRelationTest : public DwMemoryTest {
protected:
    // Links two tables: the second column of the cards holds the index of a manufacturer, and the
    // name of that manufacturer is shown in its place. The files are written before the stores are
    // opened.
    void SetUp() override {
        DwMemoryTest::SetUp();
        // Manufacturers: index 3 "Tatra", index 5 "Škoda".
        WriteFile("data\\VYROBCI.dw", DwBytes()
                                          .Head(2, 5, {{"NAZEV", DW_INTCSTRING}})
                                          .I32(3)
                                          .U32(DW_REC_SHOWN)
                                          .Text("Tatra")
                                          .I32(5)
                                          .U32(DW_REC_SHOWN)
                                          .Text("Škoda")
                                          .str());
        // Cards: name, manufacturer key; keys 5, 0 and 4 (4 is gone).
        WriteFile("data\\KARTY.dw", DwBytes()
                                        .Head(3, 3, {{"NAZEV", DW_INTCSTRING}, {"VYROBCE", DW_INT}})
                                        .I32(1)
                                        .U32(DW_REC_SHOWN)
                                        .Text("auto")
                                        .I32(5)
                                        .I32(2)
                                        .U32(DW_REC_SHOWN)
                                        .Text("kolo")
                                        .I32(0)
                                        .I32(3)
                                        .U32(DW_REC_SHOWN)
                                        .Text("vlak")
                                        .I32(4)
                                        .str());
        makers = std::make_unique<QuorvelDw>("data\\VYROBCI.dw", -1);
        cards = std::make_unique<QuorvelDw>("data\\KARTY.dw", -1);
        // Slot 0 of the relation arrays is used. The key column belongs to the cards and the shown
        // column to the manufacturers; relationOn switches the slot on.
        cards->relatedStore[0] = makers.get();
        cards->relationKeyColumn[0] = 1;
        cards->relationShownColumn[0] = 0;
        cards->relationOn[0] = 1;
    }
    // Uses GetRecord, which follows the relation and may ask about a missing record, so a test
    // that reads position 2 must have set up an answer first.
    std::vector<std::string> Resolved(int position) {
        std::vector<std::string> out;
        for (const CString& t : cards->GetRecord(position))
            out.push_back(plat::Cp1250ToUtf8(t.str()));
        return out;
    }
    const char* question =
        u8"Důležitý relační záznam s indexem 4 v databázi VYROBCI.dw , na který se odkazuje databáze "
        u8"KARTY.dw, byl zřejmě uživatelem smazán.";
    // The cards keep a raw pointer to the manufacturers. Members are destroyed in reverse order,
    // so the cards go first and their pointer stays valid until then.
    std::unique_ptr<QuorvelDw> makers, cards;
};

TEST_F(DwRelationTest, KeyColumnShowsTheRelatedText) {
    EXPECT_EQ((std::vector<std::string>{"auto", u8"Škoda"}), Resolved(0));
    EXPECT_EQ((std::vector<std::string>{"kolo", ""}), Resolved(1)); // key 0: empty, no question
    // The look-up compares the related text that is shown, not the stored key 5.
    EXPECT_EQ(0, cards->FindInColumn("Škoda", 1));
    // The current record shows an empty text for key 0 and for a missing key, never the key,
    // and asks nothing; a found key shows the related text.
    const std::pair<int, const char*> current[] = {{0, u8"Škoda"}, {1, ""}, {2, ""}};
    for (const auto& [position, text] : current) {
        cards->currentPosition = position;
        EXPECT_EQ(text, plat::Cp1250ToUtf8(cards->GetCurrentRecord()[1].str())) << position;
    }
    // Position 2 has the missing key 4, but it was read just through GetCurrentRecord, which does
    // not ask; GetRecord would have opened the question.
    EXPECT_TRUE(responder.Boxes().empty());
    QuorvelRelationSettings s = cards->GetRelationSettings();
    EXPECT_EQ(1, s.keyColumn[0]);
    EXPECT_EQ(0, s.shownColumn[0]);
    EXPECT_EQ(1, s.on[0]);
    EXPECT_EQ(0, s.on[1]);
}

// The first search has to resolve the missing key 4 and so asks its question. The answer No adds a
// placeholder manufacturer, whose text the third search then finds on card 3 without asking again.
TEST_F(DwRelationTest, SearchFindsTheRelatedTextAndAsksOnceForAMissingRecord) {
    responder.Answer(question, IDNO);
    EXPECT_EQ(1, cards->SearchText("Škoda"));
    EXPECT_TRUE(cards->records[0].flags & DW_REC_FOUND);
    EXPECT_EQ(0, cards->SearchText("5")); // the key itself is not shown
    EXPECT_EQ(1, cards->SearchText("uživatelem"));
    EXPECT_TRUE(cards->records[2].flags & DW_REC_FOUND);
    EXPECT_EQ(1u, responder.Boxes().size());
}

TEST_F(DwRelationTest, RestoreAnsweredNoAddsAPlaceholderToTheRelatedFile) {
    responder.Answer(question, IDNO);
    EXPECT_EQ((std::vector<std::string>{"vlak", u8"Odstraněno uživatelem"}), Resolved(2));
    EXPECT_EQ(u8"Obnovení důležitého smazaného záznamu", responder.Boxes()[0].captionUtf8);
    EXPECT_EQ(MB_YESNO, responder.Boxes()[0].type & MB_TYPEMASK);
    EXPECT_EQ(3, makers->recordCount);
    EXPECT_EQ(3, makers->shownCount);
    // The placeholder takes the missing index 4, so that the card's key fits again, and the last
    // index stays 5.
    EXPECT_EQ(5, makers->lastIndex);
    // Opened without FinishSaves, so the placeholder has to be in the file by the time GetRecord
    // returns.
    QuorvelDw file("data\\VYROBCI.dw", -1);
    ASSERT_EQ(3, file.recordCount);
    EXPECT_EQ(4, file.records[2].index);
    EXPECT_EQ(u8"Odstraněno uživatelem", plat::Cp1250ToUtf8(file.records[2].cells[0].strVal.str()));
    // Asked once: the placeholder answers later look-ups.
    EXPECT_EQ(u8"Odstraněno uživatelem", Resolved(2)[1]);
}

TEST_F(DwRelationTest, RestoreAnsweredYesTakesTheRecordBackFromTheArchive) {
    {
        // Tatra is deleted (archived) and a record 4 "Liaz" sits in the archive from earlier.
        WriteFile("data\\VYROBCI.dwz", DwBytes()
                                           .Head(1, 5, {{"NAZEV", DW_INTCSTRING}})
                                           .I32(4)
                                           .U32(DW_REC_SHOWN | DW_REC_SELECTED)
                                           .Text("Liaz")
                                           .str());
    }
    responder.Answer(question, IDYES);
    EXPECT_EQ((std::vector<std::string>{"vlak", "Liaz"}), Resolved(2));
    EXPECT_EQ(3, makers->recordCount);
    EXPECT_EQ(4, makers->lastAddedIndex);
    // Taking a record back changes both the table and its archive; pending saves have to end
    // before the two files are opened again.
    FinishSaves();
    QuorvelDw file("data\\VYROBCI.dw", -1);
    ASSERT_EQ(3, file.recordCount);
    EXPECT_EQ(4, file.records[2].index);
    // The selected flag comes from the archived record, so the restore keeps the flags as well as
    // the cells.
    EXPECT_EQ(DW_REC_SHOWN | DW_REC_SELECTED, file.records[2].flags);
    QuorvelDw archive("data\\VYROBCI.dwz", -1);
    // The record is moved, not copied: it leaves the archive once it is back in the table.
    EXPECT_EQ(0, archive.recordCount);
}

// The archive exists but lacks index 4. The cell stays empty and no placeholder is added, unlike
// the case where there is no archive file.
TEST_F(DwRelationTest, RestoreAnsweredYesWithoutTheRecordInTheArchiveShowsNothing) {
    WriteFile("data\\VYROBCI.dwz", DwBytes().Head(0, 5, {{"NAZEV", DW_INTCSTRING}}).str());
    responder.Answer(question, IDYES);
    EXPECT_EQ((std::vector<std::string>{"vlak", ""}), Resolved(2));
    EXPECT_EQ(2, makers->recordCount);
}

// With no archive file to read, the answer Yes ends like the answer No: a placeholder joins the
// two manufacturers.
TEST_F(DwRelationTest, RestoreAnsweredYesWithoutAnArchiveAddsAPlaceholder) {
    responder.Answer(question, IDYES);
    EXPECT_EQ((std::vector<std::string>{"vlak", u8"Odstraněno uživatelem"}), Resolved(2));
    EXPECT_EQ(3, makers->recordCount);
}

} // namespace
