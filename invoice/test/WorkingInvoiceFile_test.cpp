// The working file of the invoice form: the golden file of a sample invoice, damaged files, and
// failing writes that leave the old file whole.
#include "app/WorkingInvoiceFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "InvoiceTestSupport.h"
#include "invoice/VatRecap.h"
#include "plat/testtools.h"

namespace {

using namespace invoicetest;

const char kFolder[] = "data\\";
const char kFile[] = "data\\zodedev.dtw";

std::string Golden() {
    std::ifstream in(QV_TEST_DATA_DIR "/zodedev_golden.dtw", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An invoice whose every field differs from the golden one.
InvoiceFormRecord Previous() {
    InvoiceFormRecord invoice;
    invoice.number = 99;
    invoice.issueDate = invoice.vatDate = invoice.dueDate = 20200101;
    for (StoredText* text :
         {&invoice.customerText, &invoice.recipientText, &invoice.orderNumber, &invoice.paymentMethod,
          &invoice.constantSymbol, &invoice.headerText1, &invoice.headerText2, &invoice.text8, &invoice.text9,
          &invoice.seriesCode, &invoice.currency})
        *text = MakeStoredText("staré");
    invoice.totalRounding = invoice.vatRounding = invoice.pricesIncludeVat = 7;
    for (InvoiceItemRecord& item : invoice.items)
        item = Item('S', 1.5, 2, ITEM_MOVED, "stará");
    return invoice;
}

class WorkingFileTest : public StoreTest {
protected:
    std::string Written() { return ReadFile(kFile); }
};

TEST_F(WorkingFileTest, GoldenFileReadsIntoTheRecordAndWritesBackByteIdentical) {
    const std::string golden = Golden();
    ASSERT_EQ(13398u, golden.size()) << "run test/data/make_zodedev_golden.py";
    WriteFile(kFile, golden);
    InvoiceFormRecord invoice;
    invoice.baseSecondReduced = invoice.vatSecondReduced = invoice.grossSecondReduced = 5;
    invoice.formName = MakeStoredText("Vzor");
    ASSERT_EQ(0, LoadWorkingInvoiceFile(invoice, kFolder));

    EXPECT_EQ("FA", invoice.seriesCode.text.str());
    EXPECT_EQ(2, invoice.seriesCode.length);
    EXPECT_EQ(2024017, invoice.number);
    EXPECT_EQ(20240115, invoice.vatDate);
    EXPECT_EQ(20240129, invoice.dueDate);
    EXPECT_EQ(20240115, invoice.issueDate);
    EXPECT_EQ("0308", invoice.constantSymbol.text.str());
    EXPECT_EQ("CZK", invoice.currency.text.str());
    EXPECT_EQ("Obj. č. 45/2024", invoice.orderNumber.text.str());
    EXPECT_EQ("Žluťoučký kůň s.r.o. - Třebíč", invoice.customerText.text.str());
    EXPECT_EQ(29, invoice.customerText.length);
    EXPECT_EQ("Sklad Příbram - Příbram", invoice.recipientText.text.str());
    EXPECT_EQ("Děkujeme za Vaši objednávku.", invoice.headerText2.text.str());
    EXPECT_EQ("Text osm", invoice.text8.text.str());
    EXPECT_EQ("", invoice.text9.text.str());
    EXPECT_EQ("Fakturujeme Vám za dodané zboží:\r\nřádek 2", invoice.headerText1.text.str());
    EXPECT_EQ("Převodem", invoice.paymentMethod.text.str());
    EXPECT_EQ(1, invoice.totalRounding);
    EXPECT_EQ(3, invoice.vatRounding);
    EXPECT_EQ(0, invoice.pricesIncludeVat);
    // Not in the file: the form name stays, the second-reduced sums are cleared, the others skipped.
    EXPECT_EQ("Vzor", invoice.formName.text.str());
    EXPECT_EQ(0, invoice.baseSecondReduced + invoice.vatSecondReduced + invoice.grossSecondReduced);
    EXPECT_EQ(0, invoice.baseBasic + invoice.total + invoice.outsideVat);

    struct Row {
        int number;
        const char* name;
        double price, quantity;
        int flags;
        const char* unit;
        char code;
    } const rows[] = {
        {1, "Šroubovák křížový", 50, 2, ITEM_SELECTED, "ks", 'Z'},
        {2, "Montáž a oživení", 100, 1, ITEM_SELECTED | ITEM_FOUND, "hod", 'Z'},
        {3, "Přenesená dodávka", 80, 1, ITEM_SELECTED | ITEM_MOVED, "ks", 'p'},
        {4, "Vývoz mimo EU", 10, 1, ITEM_SELECTED, "ks", '0'},
        {5, "Správní poplatek", 12.34, 1, ITEM_SELECTED, "", 'N'},
        {6, "Neoznačený řádek", 999, 1, 0, "ks", 'Z'},
        {7, "Řádek bez kódu", 5, 1, ITEM_SELECTED, "ks", 0},
        {8, "Malé n", 7, 1, ITEM_SELECTED, "ks", 'n'},
        {9, "", 0, 0, 0, "", 0},
        {311, "Záloha č. 12", -100, 1, ITEM_SELECTED | ITEM_FOUND | ITEM_MOVED, "", 'Z'},
        {351, "", 0, 0, 0, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        const InvoiceItemRecord& item = invoice.items[row.number - 1];
        EXPECT_EQ(row.name, item.name.text.str());
        EXPECT_EQ(row.price, item.unitPrice);
        EXPECT_EQ(row.quantity, item.quantity);
        EXPECT_EQ(row.price * row.quantity, item.total);
        EXPECT_EQ(row.flags, item.flags);
        EXPECT_EQ(row.unit, item.unit.text.str());
        EXPECT_EQ(row.code, item.vatCode);
    }

    auto rates = RatesStore();
    const VatRecapResult recap = ComputeVatRecapitulation(
        invoice, invoice.pricesIncludeVat, invoice.vatRounding, invoice.totalRounding, rates.get());
    StoreVatRecapSums(invoice, recap);
    EXPECT_EQ(223, invoice.total);
    EXPECT_EQ("Částka celkem byla zaokrouhlena o -0.34 CZK", recap.texts.texts[RECAP_ROUNDING_NOTE].str());
    ASSERT_TRUE(SaveWorkingInvoiceFile(invoice, kFolder, nullptr));
    EXPECT_TRUE(Written() == golden);
    EXPECT_TRUE(responder.Boxes().empty());
}

TEST_F(WorkingFileTest, NegativeAndZeroLengthsGiveEmptyTextsAndReadingGoesOn) {
    InvoiceFormRecord invoice = Previous();
    std::string bytes = Golden();
    // The series code "FA" becomes a length of -5 with no bytes.
    bytes.replace(0, 6, std::string("\xFB\xFF\xFF\xFF", 4));
    WriteFile(kFile, bytes);
    EXPECT_EQ(0, LoadWorkingInvoiceFile(invoice, kFolder));
    EXPECT_EQ("", invoice.seriesCode.text.str());
    EXPECT_EQ(-5, invoice.seriesCode.length);
    EXPECT_EQ(2024017, invoice.number);
    EXPECT_EQ("", invoice.text9.text.str());
    EXPECT_EQ("Záloha č. 12", invoice.items[310].name.text.str());
    // The writer writes the text's own length.
    EXPECT_EQ(std::string(4, '\0'), WorkingInvoiceFileBytes(invoice).substr(0, 4));
}

TEST_F(WorkingFileTest, DamagedFilesKeepTheFieldsReadBeforeTheDamage) {
    const std::string golden = Golden();
    const size_t customerText = golden.find("Žluťoučký");
    ASSERT_NE(std::string::npos, customerText);
    const size_t item5Name = golden.find("Správní poplatek");
    ASSERT_NE(std::string::npos, item5Name);
    struct Case {
        const char* what;
        std::string bytes;
        bool numberRead;   // fields before the customer text
        bool customerRead; // the customer text and the fields up to the items
        int itemsRead;     // whole items read
    } const cases[] = {
        {"cut inside a text", golden.substr(0, customerText + 5), true, false, 0},
        {"cut inside the items", golden.substr(0, item5Name + 3), true, true, 4},
        {"length 0x7fffffff", std::string("\xFF\xFF\xFF\x7F", 4) + golden.substr(6), false, false, 0},
        {"length beyond the end",
         golden.substr(0, customerText - 4) + std::string("\x00\x01\x00\x00", 4) +
             golden.substr(customerText, 10),
         true, false, 0},
        {"empty file", "", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(kFile, c.bytes);
        InvoiceFormRecord invoice = Previous();
        EXPECT_EQ(1, LoadWorkingInvoiceFile(invoice, kFolder));
        EXPECT_EQ(c.numberRead ? 2024017 : 99, invoice.number);
        EXPECT_EQ(c.numberRead ? "0308" : "staré", invoice.constantSymbol.text.str());
        EXPECT_EQ(c.customerRead ? "Žluťoučký kůň s.r.o. - Třebíč" : "staré",
                  invoice.customerText.text.str());
        EXPECT_EQ(c.customerRead ? "Převodem" : "staré", invoice.paymentMethod.text.str());
        EXPECT_EQ(c.customerRead ? 1 : 7, invoice.totalRounding);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const bool read = i < c.itemsRead;
            EXPECT_EQ(read, invoice.items[i].name.text != "stará");
        }
        if (c.itemsRead == 4) {
            // Item 5 got its amounts, code and unit; its name and flags keep the old values.
            EXPECT_EQ('N', invoice.items[4].vatCode);
            EXPECT_EQ(12.34, invoice.items[4].unitPrice);
            EXPECT_EQ("stará", invoice.items[4].name.text.str());
            EXPECT_EQ(ITEM_MOVED, invoice.items[4].flags);
        }
        EXPECT_EQ("stará", invoice.items[350].name.text.str());
    }
    EXPECT_TRUE(responder.Boxes().empty());
}

// The one box of a failed write: the system's message, then the file where it lies and the
// reason.
void ExpectNotSavedBox(const std::string& text, const char* reasonUtf8) {
    const std::string message = u8"Hlavní formulář nelze uložit. Chyba číslo 578412.\n\n";
    EXPECT_EQ(message, text.substr(0, message.size()));
    EXPECT_NE(std::string::npos, text.find("/data/zodedev.dtw")) << text; // where it lies
    EXPECT_NE(std::string::npos, text.find(reasonUtf8)) << text;
}

TEST_F(WorkingFileTest, MissingFileShowsTheFileErrorAndIsNeverCreated) {
    InvoiceFormRecord invoice = Previous();
    const std::string before = WorkingInvoiceFileBytes(invoice);
    responder.Answer("zodedev.dtw", IDOK);
    responder.Answer("578412", IDOK);
    EXPECT_EQ(-1, LoadWorkingInvoiceFile(invoice, kFolder));
    EXPECT_EQ(before, WorkingInvoiceFileBytes(invoice));
    ASSERT_EQ(1u, responder.Boxes().size());
    EXPECT_NE(std::string::npos, responder.Boxes()[0].textUtf8.find("zodedev.dtw"));

    EXPECT_FALSE(SaveWorkingInvoiceFile(invoice, kFolder, nullptr));
    EXPECT_FALSE(Exists(kFile));
    EXPECT_EQ(0, plat::TemporaryFilesBeside("data\\zodedev.dtw"));
    const auto boxes = BoxTexts();
    ASSERT_EQ(2u, boxes.size());
    ExpectNotSavedBox(boxes[1], u8"nebyl nalezen");
}

TEST_F(WorkingFileTest, AFailedWriteShowsOneBoxWithFileAndReasonAndLeavesTheOldFileWhole) {
    const std::string golden = Golden();
    WriteFile(kFile, golden);
    InvoiceFormRecord invoice;
    responder.Answer("578412", IDOK);
    {
        plat::ScopedFailingWrites failing; // even root cannot write the temporary file
        EXPECT_FALSE(SaveWorkingInvoiceFile(invoice, kFolder, nullptr));
    }
    EXPECT_EQ(0, plat::TemporaryFilesBeside("data\\zodedev.dtw"));
    EXPECT_TRUE(Written() == golden);
    const auto boxes = BoxTexts();
    ASSERT_EQ(1u, boxes.size());
    ExpectNotSavedBox(boxes[0], "zodedev.dtw");

    // A folder the user may not write: the save of an ordinary user fails the same way.
    chmod(".", 0711);
    chmod(plat::NativePath("data").c_str(), 0555);
    chmod(plat::NativePath(kFile).c_str(), 0666);
    const int status = RunInChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        plat::ScriptedResponder child;
        plat::ScopedResponder use(child);
        const bool saved = SaveWorkingInvoiceFile(invoice, kFolder, nullptr);
        const auto shown = child.Boxes();
        _exit(saved                                                          ? 1
              : shown.size() != 1                                            ? 2
              : shown[0].textUtf8.find("578412") == std::string::npos        ? 4
              : shown[0].textUtf8.find(u8"byl odepřen") == std::string::npos ? 5
                                                                             : 0);
    });
    chmod(plat::NativePath("data").c_str(), 0755);
    chmod(".", 0700);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(Written() == golden);
}

// A full disk: the one box names the file, its disk (by the folder) and what to do, with no
// number, and the file keeps the invoice last written.
TEST_F(WorkingFileTest, AFullDiskSaysSoInOneBoxAndKeepsTheOldFile) {
    const std::string golden = Golden();
    WriteFile(kFile, golden);
    InvoiceFormRecord invoice = Previous();
    const int result = plat::RunWithFolderOnFullDisk("data", [&] {
        plat::ScriptedResponder child;
        plat::ScopedResponder use(child);
        child.Answer(u8"Hlavní formulář nelze uložit", IDOK);
        if (SaveWorkingInvoiceFile(invoice, kFolder, nullptr))
            return 1;
        if (child.Boxes().size() != 1)
            return 2;
        const std::string text = child.Boxes()[0].textUtf8;
        const std::string folder = plat::ShownPath("data").str();
        for (const std::string& fragment :
             {u8"Hlavní formulář nelze uložit do souboru " + folder + "/zodedev.dtw",
              u8"na disku se složkou " + folder + u8" není volné místo (disk je plný)",
              std::string(u8"Uvolněte místo na disku a akci opakujte")})
            EXPECT_NE(std::string::npos, text.find(fragment)) << text;
        EXPECT_EQ(std::string::npos, text.find("578412")) << text;
        if (::testing::Test::HasFailure())
            return 3;
        if (Written() != golden || plat::TemporaryFilesBeside("data\\zodedev.dtw") != 0)
            return 4;
        return 0;
    });
    if (result == -1)
        GTEST_SKIP() << "no private mount on this system";
    EXPECT_EQ(0, result);
    EXPECT_TRUE(Written() == golden);
}

// The save at the program's end on a full disk, as the window goes: a form the file holds already is
// kept without a write or a box; a changed one gets one box that names the file, its disk, what
// becomes of the form (its changes are lost, the file keeps it as saved last) and what to do, and
// that closes itself so that the end never waits on it, also after a save of the same action told
// the full disk already (that box said the form stays in the window). The file stays as it was.
TEST_F(WorkingFileTest, AtTheEndAFullDiskIsToldInABoxThatSaysWhatBecomesOfTheFormAndClosesItself) {
    const InvoiceFormRecord invoice = Previous();
    const struct Case {
        const char* what;
        bool changed;     // the form differs from the file
        bool savedBefore; // a save of the same action met the full disk first
        bool keeps;
        size_t boxes;
    } cases[] = {
        {"a changed form", true, false, false, 1},
        {"a changed form after a save told the full disk", true, true, false, 2},
        {"the form the file holds", false, false, true, 0},
    };
    const std::string folder = plat::ShownPath("data").str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = c.changed ? Golden() : WorkingInvoiceFileBytes(invoice);
        WriteFile(kFile, before);
        const int result = plat::RunWithFolderOnFullDisk("data", [&] {
            plat::ScriptedResponder child;
            plat::ScopedResponder use(child);
            if (c.savedBefore) {
                child.Answer(u8"formulář zůstává v okně", IDOK);
                if (SaveWorkingInvoiceFile(invoice, kFolder, nullptr))
                    return 1;
            }
            if (c.changed)
                child.Answer(u8"Program se ukončuje", IDOK);
            if (KeepWorkingInvoiceFileAtEnd(invoice, kFolder, nullptr) != c.keeps)
                return 2;
            const auto boxes = child.Boxes();
            if (boxes.size() != c.boxes || !child.Unexpected().empty())
                return 3;
            if (c.changed) {
                const plat::MessageBoxRecord& box = boxes.back();
                EXPECT_EQ(END_SAVE_BOX_SECONDS, box.closesAfterSeconds);
                for (const std::string& fragment :
                     {u8"Hlavní formulář nelze uložit do souboru " + folder + "/zodedev.dtw",
                      u8"na disku se složkou " + folder + u8" není volné místo (disk je plný)",
                      std::string(u8"Program se ukončuje: změny formuláře od jeho posledního uložení se "
                                  u8"ztratí, po příštím spuštění bude formulář takový, jak byl naposledy "
                                  u8"uložen."),
                      std::string(u8"Před příštím spuštěním programu uvolněte místo na disku."),
                      std::string(u8"Program se ukončí i bez potvrzení tohoto okna za 30 sekund.")})
                    EXPECT_NE(std::string::npos, box.textUtf8.find(fragment)) << box.textUtf8;
                EXPECT_EQ(std::string::npos, box.textUtf8.find(u8"zůstává v okně")) << box.textUtf8;
                EXPECT_EQ(std::string::npos, box.textUtf8.find("578412")) << box.textUtf8;
            }
            if (::testing::Test::HasFailure())
                return 4;
            return Written() == before && plat::TemporaryFilesBeside("data\\zodedev.dtw") == 0 ? 0 : 5;
        });
        if (result == -1)
            GTEST_SKIP() << "no private mount on this system";
        EXPECT_EQ(0, result);
        EXPECT_TRUE(Written() == before);
    }
}

TEST_F(WorkingFileTest, TheStationTemplateIsAnEmptyInvoiceWrittenOnlyWhenMissing) {
    ASSERT_TRUE(WriteWorkingInvoiceTemplate(nullptr));
    const std::string empty = ReadFile(WORKING_INVOICE_TEMPLATE);
    EXPECT_TRUE(empty == WorkingInvoiceFileBytes(NewCompanyInvoice()));
    // No dates, shown empty, and the national currency.
    InvoiceFormRecord loaded = Previous();
    WriteFile(kFile, empty);
    ASSERT_EQ(0, LoadWorkingInvoiceFile(loaded, kFolder));
    for (DateInt date : {loaded.issueDate, loaded.vatDate, loaded.dueDate})
        EXPECT_EQ("", FormatDateInt(date).str());
    EXPECT_EQ("CZK", loaded.currency.text.str());
    // 19 header fields, nine four-byte sums, 351 rows of 37 bytes; the currency's three letters;
    // the block of the form's records: its mark, the number and two empty lists.
    EXPECT_EQ(11u * 4 + 4 * 4 + 9 * 4 + 3 * 4 + 351u * 37 + 3 + 16, empty.size());

    // A company's working file starts as its copy and loads into an empty invoice.
    WriteFile(kFile, empty);
    InvoiceFormRecord invoice = Previous();
    EXPECT_EQ(0, LoadWorkingInvoiceFile(invoice, kFolder));
    EXPECT_TRUE(WorkingInvoiceFileBytes(invoice) == empty);
    EXPECT_TRUE(SaveWorkingInvoiceFile(Previous(), kFolder, nullptr));

    WriteFile(WORKING_INVOICE_TEMPLATE, "installed");
    EXPECT_TRUE(WriteWorkingInvoiceTemplate(nullptr));
    EXPECT_EQ("installed", ReadFile(WORKING_INVOICE_TEMPLATE));
    EXPECT_TRUE(responder.Boxes().empty());
}

// A number the form only shows is kept as a mark after the items; files without it, older ones
// among them, hold the form's own number.
TEST_F(WorkingFileTest, AShownNumberIsMarkedAfterTheItemsAndOtherFilesHoldTheFormsOwnNumber) {
    const std::string golden = Golden();
    const std::string mark("QVNS\x01\x00\x00\x00", 8);
    WriteFile(kFile, golden);
    InvoiceFormRecord shown;
    ASSERT_EQ(0, LoadWorkingInvoiceFile(shown, kFolder));
    // The mark follows the bytes of the same invoice's number kept as its own.
    const std::string own = WorkingInvoiceFileBytes(shown);
    ASSERT_EQ(golden.size(), own.size());
    shown.numberShown = true;
    EXPECT_TRUE(WorkingInvoiceFileBytes(shown) == own + mark);
    struct Case {
        const char* what;
        std::string bytes;
        bool shown;
    } const cases[] = {
        {"marked", golden + mark, true},
        {"older file", golden, false},
        // An older, longer file written in place left bytes of its items behind.
        {"left-over bytes", golden + golden.substr(golden.size() - 300), false},
        {"mark with 0", golden + std::string("QVNS\0\0\0\0", 8), false},
        {"mark cut short", golden + "QVNS\x01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(kFile, c.bytes);
        InvoiceFormRecord invoice = Previous();
        invoice.numberShown = !c.shown;
        EXPECT_EQ(0, LoadWorkingInvoiceFile(invoice, kFolder));
        EXPECT_EQ(c.shown, invoice.numberShown);
        EXPECT_EQ(2024017, invoice.number);
        EXPECT_EQ("Záloha č. 12", invoice.items[310].name.text.str());
        ASSERT_TRUE(SaveWorkingInvoiceFile(invoice, kFolder, nullptr));
        const std::string written = Written();
        ASSERT_EQ(golden.size() + (c.shown ? mark.size() : 0), written.size());
        EXPECT_EQ(c.shown ? mark : "", written.substr(golden.size()));
    }
    EXPECT_TRUE(responder.Boxes().empty());
}

// The values as the file's little-endian int32s.
std::string Ints(std::initializer_list<int32_t> values) {
    std::string bytes;
    for (int32_t v : values)
        for (int b = 0; b < 4; ++b)
            bytes += static_cast<char>(static_cast<uint32_t>(v) >> (8 * b));
    return bytes;
}

// Rows that settle an advance name it in a block after the items (after the shown-number mark);
// a block that is not whole names none, and older files name none.
TEST_F(WorkingFileTest, RowsSettlingAnAdvanceAreKeptAfterTheItems) {
    const std::string golden = Golden();
    const std::string shownMark = "QVNS" + Ints({1});
    const std::string advances = "QVZA" + Ints({2, 310, 601, 311, 602});
    WriteFile(kFile, golden);
    InvoiceFormRecord invoice;
    ASSERT_EQ(0, LoadWorkingInvoiceFile(invoice, kFolder));
    const std::string own = WorkingInvoiceFileBytes(invoice);
    ASSERT_EQ(golden.size(), own.size());
    invoice.items[310].settledAdvance = 601;
    invoice.items[311].settledAdvance = 602;
    EXPECT_TRUE(WorkingInvoiceFileBytes(invoice) == own + advances);
    invoice.numberShown = true;
    EXPECT_TRUE(WorkingInvoiceFileBytes(invoice) == own + shownMark + advances);
    struct Case {
        const char* what;
        std::string bytes;
        bool named;
        bool shown;
    } const cases[] = {
        {"advances", golden + advances, true, false},
        {"shown number and advances", golden + shownMark + advances, true, true},
        {"older file", golden, false, false},
        {"block cut short", golden + advances.substr(0, advances.size() - 2), false, false},
        {"row out of range", golden + "QVZA" + Ints({1, 351, 601}), false, false},
        {"no key", golden + "QVZA" + Ints({1, 310, 0}), false, false},
        {"count too large", golden + "QVZA" + Ints({352}), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(kFile, c.bytes);
        InvoiceFormRecord read = Previous();
        read.items[5].settledAdvance = 99; // the previous form's is never kept
        EXPECT_EQ(0, LoadWorkingInvoiceFile(read, kFolder));
        EXPECT_EQ(c.shown, read.numberShown);
        EXPECT_EQ(c.named ? 601 : 0, read.items[310].settledAdvance);
        EXPECT_EQ(c.named ? 602 : 0, read.items[311].settledAdvance);
        EXPECT_EQ(0, read.items[5].settledAdvance);
        EXPECT_EQ("Záloha č. 12", read.items[310].name.text.str());
    }
    EXPECT_TRUE(responder.Boxes().empty());
}

// A take or booking awaiting its look-up and the keys of the form's records are kept in blocks
// after the items. A file without the records' block (an older release's) knows no keys, and
// keeps not knowing them when written again; a block that is not whole counts as missing.
TEST_F(WorkingFileTest, APendingTryAndTheFormsRecordsAreKeptAfterTheItems) {
    const std::string golden = Golden();
    const std::string pending = "QVPT" + Ints({TRY_BOOKING, 1, 3}) + "abc" + Ints({2}) + "de";
    const std::string records = "QVRK" + Ints({7, 2, 11, 12, 1, 13});
    WriteFile(kFile, golden);
    InvoiceFormRecord invoice;
    ASSERT_EQ(0, LoadWorkingInvoiceFile(invoice, kFolder));
    EXPECT_FALSE(invoice.recordKeysKnown);
    const std::string own = WorkingInvoiceFileBytes(invoice);
    ASSERT_EQ(golden.size(), own.size());
    invoice.pendingKind = TRY_BOOKING;
    invoice.pendingOverwrite = true;
    invoice.pendingMark = "abc";
    invoice.pendingBase = "de";
    invoice.recordKeysKnown = true;
    invoice.recordsNumber = 7;
    invoice.issueKeys = {11, 12};
    invoice.advanceKeys = {13};
    EXPECT_TRUE(WorkingInvoiceFileBytes(invoice) == own + pending + records);
    struct Case {
        const char* what;
        std::string bytes;
        bool pending;
        bool known;
    } const cases[] = {
        {"both blocks", golden + pending + records, true, true},
        {"records only", golden + records, false, true},
        {"older file", golden, false, false},
        {"records cut short", golden + pending + records.substr(0, records.size() - 2), true, false},
        {"a key of 0", golden + "QVRK" + Ints({7, 1, 0, 0}), false, false},
        {"a negative count", golden + "QVRK" + Ints({7, -1, 0}), false, false},
        {"an unknown kind", golden + "QVPT" + Ints({4, 0, 0, 0}) + records, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(kFile, c.bytes);
        InvoiceFormRecord read = Previous();
        read.pendingKind = TRY_TAKE; // the previous form's are never kept
        read.issueKeys = {99};
        EXPECT_EQ(0, LoadWorkingInvoiceFile(read, kFolder));
        EXPECT_EQ(c.pending ? TRY_BOOKING : TRY_NONE, read.pendingKind);
        EXPECT_EQ(c.pending, read.pendingOverwrite);
        EXPECT_EQ(c.pending ? "abc" : "", read.pendingMark.str());
        EXPECT_EQ(c.pending ? "de" : "", read.pendingBase.str());
        EXPECT_EQ(c.known, read.recordKeysKnown);
        EXPECT_EQ(c.known ? 7 : 0, read.recordsNumber);
        EXPECT_EQ((c.known ? std::vector<int32_t>{11, 12} : std::vector<int32_t>()), read.issueKeys);
        EXPECT_EQ(c.known ? std::vector<int32_t>{13} : std::vector<int32_t>(), read.advanceKeys);
        // Written again, a form that knows no keys still knows none.
        ASSERT_TRUE(SaveWorkingInvoiceFile(read, kFolder, nullptr));
        EXPECT_EQ(c.known, Written().find("QVRK") != std::string::npos);
    }
    EXPECT_TRUE(responder.Boxes().empty());
}

// How the form came by its number, the booking version it knows, the number its pending try tried
// and the takes it made are kept in blocks after the items; a file without them (or with a block
// not whole) holds a typed number with no mark. A take's mark where an older file kept the known
// mark is one of the form's takes, and kept as the older release's mark until the book settles it.
TEST_F(WorkingFileTest, TheOriginOfTheNumberItsVersionAndTheFormsTakesAreKeptAfterTheItems) {
    const std::string golden = Golden();
    const std::string owner = "QVKM" + Ints({NUMBER_TAKEN, 2}) + "ab" + Ints({41});
    const std::string olderTake = "QVKM" + Ints({NUMBER_TAKEN, 3}) + "Tab" + Ints({41});
    const std::string takes = "QVTM" + Ints({1, 2, 3}) + "Tcd" + Ints({3}) + "Tef";
    const std::string olderOpened = "QVKM" + Ints({NUMBER_OPENED, 3}) + "Tab" + Ints({0});
    struct Case {
        const char* what;
        std::string bytes;
        int origin;
        const char* mark;
        bool versionKnown;
        std::vector<CString> takes;
        int tried;
        const char* older = ""; // the older release's take mark, kept until the book settles it
    } const cases[] = {
        {"the block", golden + owner, NUMBER_TAKEN, "ab", true, {}, 41},
        {"an older block with a take's mark",
         golden + olderTake,
         NUMBER_TAKEN,
         "",
         false,
         {"Tab"},
         41,
         "Tab"},
        {"an older block of an opened invoice",
         golden + olderOpened,
         NUMBER_OPENED,
         "",
         true,
         {"Tab"},
         0,
         "Tab"},
        {"both blocks", golden + owner + takes, NUMBER_TAKEN, "ab", true, {"Tcd", "Tef"}, 41},
        {"an older file", golden, NUMBER_TYPED, "", false, {}, 0},
        {"the block cut short", golden + owner.substr(0, owner.size() - 2), NUMBER_TYPED, "", false, {}, 0},
        {"an unknown origin", golden + "QVKM" + Ints({7, 0, 0}), NUMBER_TYPED, "", false, {}, 0},
        {"too many takes", golden + owner + "QVTM" + Ints({0, 33}), NUMBER_TAKEN, "ab", true, {}, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(kFile, c.bytes);
        InvoiceFormRecord read = Previous();
        read.numberOrigin = NUMBER_OPENED; // the previous form's are never kept
        read.knownMark = "x";
        read.versionKnown = true;
        read.takeMarks = {"Tzz"};
        EXPECT_EQ(0, LoadWorkingInvoiceFile(read, kFolder));
        EXPECT_EQ(c.origin, read.numberOrigin);
        EXPECT_EQ(c.mark, read.knownMark.str());
        EXPECT_EQ(c.versionKnown, read.versionKnown);
        EXPECT_EQ(c.takes, read.takeMarks);
        EXPECT_EQ(c.tried, read.pendingNumber);
        EXPECT_EQ(c.older, read.olderKnownTake.str());
        // Written and read again, the form knows the same.
        ASSERT_TRUE(SaveWorkingInvoiceFile(read, kFolder, nullptr));
        InvoiceFormRecord again;
        EXPECT_EQ(0, LoadWorkingInvoiceFile(again, kFolder));
        EXPECT_EQ(c.mark, again.knownMark.str());
        EXPECT_EQ(c.versionKnown, again.versionKnown);
        EXPECT_EQ(c.takes, again.takeMarks);
        EXPECT_EQ(c.older, again.olderKnownTake.str());
    }
    EXPECT_TRUE(responder.Boxes().empty());
    // The older mark is forgotten once the form knows a version, or another number.
    InvoiceFormRecord invoice;
    invoice.olderKnownTake = "Tab";
    KnowBookedVersion(invoice, "cd");
    EXPECT_TRUE(invoice.olderKnownTake.IsEmpty());
    invoice.olderKnownTake = "Tab";
    ForgetNumberUse(invoice);
    EXPECT_TRUE(invoice.olderKnownTake.IsEmpty());
}

TEST(InvoiceRecordTest, ResetEmptiesEveryFieldAndAssignmentCopiesAll) {
    InvoiceFormRecord invoice = Previous();
    invoice.formName = MakeStoredText("Vzor");
    invoice.grossSecondReduced = 3;
    invoice.numberShown = true;
    InvoiceFormRecord copy;
    copy = invoice;
    EXPECT_TRUE(WorkingInvoiceFileBytes(copy) == WorkingInvoiceFileBytes(invoice));
    EXPECT_TRUE(copy.numberShown);
    EXPECT_EQ("Vzor", copy.formName.text.str());
    EXPECT_EQ(3, copy.grossSecondReduced);
    EXPECT_EQ(5, copy.items[350].name.length);
    ResetCurrentInvoice(invoice);
    EXPECT_TRUE(WorkingInvoiceFileBytes(invoice) == WorkingInvoiceFileBytes(InvoiceFormRecord()));
    EXPECT_FALSE(invoice.numberShown);
    EXPECT_EQ("", invoice.formName.text.str());
    EXPECT_EQ(0, invoice.grossSecondReduced);
    EXPECT_EQ(0, invoice.issueDate);
}

} // namespace
