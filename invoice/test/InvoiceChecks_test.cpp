// The checks and handlers around the recapitulation: dates before print and save, reverse
// charge, the VAT-payer switch and the VAT letter of a chosen rate.
#include <gtest/gtest.h>

#include "InvoiceTestSupport.h"
#include "app/WorkingInvoiceFile.h"
#include "invoice/VatRecap.h"

namespace {

using namespace invoicetest;

// The trailing backslash belongs to the folder name; with it the folder matches the "data\\" paths
// that the tests write and reread directly.
const char kFolder[] = "data\\";

// Gives each test a working invoice file filled with a default record, so that Saved() can tell a
// field the tested call wrote from one it left alone. Tests that loop over cases put the default
// file back themselves, because SetUp runs once per test and not once per case.
class InvoiceChecksTest : public StoreTest {
protected:
    // The base class goes first, then the default working file is written, so that Saved() has a
    // file to load even when the tested call writes nothing.
    void SetUp() override {
        StoreTest::SetUp();
        WriteFile("data\\zodedev.dtw", WorkingInvoiceFileBytes(InvoiceFormRecord()));
    }
    // Reads the working invoice back from disk, not from the record the test holds. A load error
    // is recorded by EXPECT, which does not stop the test, since ASSERT cannot be used in a
    // function that returns a value.
    InvoiceFormRecord Saved() {
        InvoiceFormRecord invoice;
        EXPECT_EQ(0, LoadWorkingInvoiceFile(invoice, kFolder));
        return invoice;
    }
};

// Runs the date check over a table of invoices and scripted answers. On a box about a missing or
// wrong date, Yes means correct it, so the check stops and names a field, while No goes on. For a
// non-payer with a VAT date, No skips the remaining checks, and Yes clears the date and asks a
// second question, where Yes goes on and No stops. The allowed window includes both ends: 20150101
// and 20400101 pass, 20141231 and 20400102 are questioned.
TEST_F(InvoiceChecksTest, CheckInvoiceDates) {
    constexpr DateInt N = NO_DATE;
    constexpr int Y = IDYES, O = IDNO;
    struct Case {
        const char* what;
        int payer;
        DateInt issue, vat, due;
        // Each pair is a piece of the expected question and the button to press. The number of
        // pairs is also the exact number of boxes expected, so an empty list means that nothing
        // may be asked.
        std::vector<std::pair<const char*, int>> answers; // in the order asked
        bool proceed;
        // The field to return to when the check stops, and -1 whenever it lets the user go on. A
        // VAT date later than the issue date leads to the issue date field, not to the VAT one.
        int focus;
        // It rises only when no question came up and the due date is later than the stored one:
        // 20240129 replaces 20240101, 20231215 does not. Going on after a question leaves it at
        // 20240101, even with a due date of 20240129.
        DateInt latestDue; // record 0 cell 2 of "obdobi.dw" afterwards (20240101 before)
        // True where the check removes a non-payer's VAT date. The removal stays in force even if
        // the user then chooses to stop.
        bool cleared = false;
    } const cases[] = {
        {"all pass: the latest due date rises", 1, 20240115, 20240115, 20240129, {}, true, -1, 20240129},
        {"all pass: an earlier due date stays below",
         1,
         20231201,
         20231201,
         20231215,
         {},
         true,
         -1,
         20240101},
        {"a payer may leave the VAT date empty", 1, 20240115, N, 20240129, {}, true, -1, 20240129},
        {"window: both ends pass", 1, 20150101, 20150101, 20400101, {}, true, -1, 20400101},
        {"non-payer with VAT date: No skips every check",
         0,
         N,
         20240115,
         N,
         {{u8"Jste neplátce DPH", O}},
         true,
         -1,
         20240101},
        {"non-payer: corrected, then go on",
         0,
         20240115,
         20240115,
         20240129,
         {{u8"Jste neplátce DPH", Y}, {"Opraveno.", Y}},
         true,
         -1,
         20240101,
         true},
        {"non-payer: corrected, then stop",
         0,
         20240115,
         20240115,
         20240129,
         {{u8"Jste neplátce DPH", Y}, {"Opraveno.", O}},
         false,
         DATE_FIELD_VAT,
         20240101,
         true},
        {"no due date: correct",
         1,
         20240115,
         20240115,
         N,
         {{"datum splatnosti faktury", Y}},
         false,
         DATE_FIELD_DUE,
         20240101},
        {"no due date: go on",
         1,
         20240115,
         20240115,
         N,
         {{"datum splatnosti faktury", O}},
         true,
         -1,
         20240101},
        {"no issue date: correct",
         1,
         N,
         N,
         20240129,
         {{u8"datum vystavení faktury", Y}},
         false,
         DATE_FIELD_ISSUE,
         20240101},
        {"no issue date: go on", 1, N, N, 20240129, {{u8"datum vystavení faktury", O}}, true, -1, 20240101},
        {"due date a day beyond the window",
         1,
         20240115,
         20240115,
         20400102,
         {{u8"Datum splatnosti je příliš vysoké", Y}},
         false,
         DATE_FIELD_DUE,
         20240101},
        {"due date beyond: go on, nothing saved",
         1,
         20240115,
         20240115,
         20400102,
         {{u8"Datum splatnosti je příliš vysoké", O}},
         true,
         -1,
         20240101},
        {"issue date beyond",
         1,
         20400102,
         20240115,
         20400101,
         {{u8"Datum vystavení je příliš vysoké", Y}},
         false,
         DATE_FIELD_ISSUE,
         20240101},
        {"VAT date beyond",
         1,
         20240115,
         20400102,
         20240129,
         {{u8"Datum DPH je příliš vysoké", Y}},
         false,
         DATE_FIELD_VAT,
         20240101},
        {"due date a day before the window",
         1,
         20240115,
         20240115,
         20141231,
         {{u8"Datum splatnosti je příliš nízké", Y}},
         false,
         DATE_FIELD_DUE,
         20240101},
        {"issue date before",
         1,
         20141231,
         20240115,
         20240129,
         {{u8"Datum vystavení je příliš nízké", Y}},
         false,
         DATE_FIELD_ISSUE,
         20240101},
        {"VAT date before",
         1,
         20240115,
         20141231,
         20240129,
         {{u8"Datum DPH je příliš nízké", Y}},
         false,
         DATE_FIELD_VAT,
         20240101},
        {"due before issue",
         1,
         20240115,
         20240115,
         20240114,
         {{u8"Datum splatnosti nastane dříve", Y}},
         false,
         DATE_FIELD_DUE,
         20240101},
        {"VAT date after issue",
         1,
         20240115,
         20240116,
         20240129,
         {{u8"Datum DPH nastane později", Y}},
         false,
         DATE_FIELD_ISSUE,
         20240101},
        {"VAT date after issue: go on",
         1,
         20240115,
         20240116,
         20240129,
         {{u8"Datum DPH nastane později", O}},
         true,
         -1,
         20240101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so a latest due date raised by one case, such as 20400101,
        // cannot hide a missing rise in the next.
        auto obdobi = StationStore("data\\obdobi.dw", {{20230101, 20240101}, {1, -1}});
        responder.Clear();
        // The answers must be queued before the call, because the check asks its questions while
        // it runs.
        for (const auto& answer : c.answers)
            responder.Answer(answer.first, answer.second);
        InvoiceFormRecord invoice;
        invoice.issueDate = c.issue;
        invoice.vatDate = c.vat;
        invoice.dueDate = c.due;
        const InvoiceDateCheck check = CheckInvoiceDates(invoice, c.payer, obdobi.get(), kFolder, nullptr);
        // Has to come before the rereading below, so that the files are compared only after the
        // saves are done.
        FinishSaves();
        EXPECT_EQ(c.proceed, check.proceed);
        EXPECT_EQ(c.focus, check.focusField);
        EXPECT_EQ(c.cleared, check.vatDateCleared);
        // The caller's record changes only when the date is cleared; a wrong VAT date that is
        // merely questioned stays as entered.
        EXPECT_EQ(c.cleared ? NO_DATE : c.vat, invoice.vatDate);
        // The file holds 0 from the default record unless the check wrote the invoice, which is
        // expected only together with the clearing.
        EXPECT_EQ(c.cleared ? NO_DATE : 0, Saved().vatDate);
        // ASSERT ends the test on a wrong count, since the loop below would otherwise index past
        // the recorded boxes.
        ASSERT_EQ(c.answers.size(), responder.Boxes().size());
        for (size_t i = 0; i < c.answers.size(); ++i) {
            EXPECT_EQ("Poradce", responder.Boxes()[i].captionUtf8);
            // Only the button bits are compared here, leaving the icon out; the icon is checked
            // below for the second box alone.
            EXPECT_EQ(MB_YESNO, responder.Boxes()[i].type & MB_TYPEMASK);
        }
        // Two answers occur only in the non-payer cases that clear the date, where the second box
        // reports the correction.
        if (c.answers.size() == 2) {
            EXPECT_EQ(MB_ICONINFORMATION, responder.Boxes()[1].type & MB_ICONMASK);
        }
        // The station file on disk holds the latest due date.
        QuorvelDw reread("data\\obdobi.dw", -1);
        // The value is checked both in a fresh reading of the file and in the open store, so the
        // two may not drift apart.
        EXPECT_EQ(std::to_string(c.latestDue), Row(reread, 0)[2]);
        EXPECT_EQ(std::to_string(c.latestDue), Row(*obdobi, 0)[2]);
        // A case that clears the VAT date leaves a written invoice behind; without this reset the
        // next case would find that date instead of 0.
        WriteFile("data\\zodedev.dtw", WorkingInvoiceFileBytes(InvoiceFormRecord()));
    }
}

// Rows with P or p may not stand beside selected rows with a regular rate such as Z, S or D. Rows
// with 0 or N do not count as a mix, nor do unselected rows, and an invoice without items or
// without any P passes. The confirmation then returns true only on Yes.
TEST_F(InvoiceChecksTest, ReverseChargeMixedWithRegularRatesAsksBeforePrintAndSave) {
    struct Case {
        std::vector<InvoiceItemRecord> items;
        bool notMixed;
    } const cases[] = {
        {{Item('P', 1), Item('Z', 1)}, false},
        {{Item('p', 1), Item('D', 1)}, false},
        {{Item('p', 1), Item('S', 1, 1, 0)}, true}, // the regular row is not selected
        {{Item('P', 1), Item('0', 1), Item('N', 1)}, true},
        {{Item('Z', 1), Item('S', 1)}, true},
        {{}, true},
    };
    for (const Case& c : cases) {
        InvoiceFormRecord invoice;
        // The rows are filled from the last one, index 350, backwards, so a scan that stops short
        // of the end of the item list would miss them.
        for (size_t i = 0; i < c.items.size(); ++i)
            invoice.items[350 - i] = c.items[i];
        EXPECT_EQ(c.notMixed, ReverseChargeNotMixed(invoice));
    }
    InvoiceFormRecord mixed;
    mixed.items[0] = Item('P', 1);
    mixed.items[1] = Item('Z', 1);
    responder.Answer(u8"Vytisknout chybnou fakturu tak jak je?", IDNO);
    EXPECT_FALSE(ConfirmReverseChargeMix(mixed, nullptr));
    responder.Answer(u8"Vytisknout chybnou fakturu tak jak je?", IDYES);
    EXPECT_TRUE(ConfirmReverseChargeMix(mixed, nullptr));
    ASSERT_EQ(2u, responder.Boxes().size());
    EXPECT_EQ(u8"Kontrola přenesení daňové povinnosti", responder.Boxes()[0].captionUtf8);
    // The whole type is compared without a mask, so an added flag such as another default button
    // would fail here.
    EXPECT_EQ(MB_YESNO | MB_ICONWARNING, responder.Boxes()[0].type);
}

// Only selected rows decide, and N and n count alike. With no selected row the answer is true,
// while a selected row with 0 or with no letter at all makes it false.
TEST_F(InvoiceChecksTest, AllSelectedItemsOutsideVat) {
    struct Case {
        std::vector<InvoiceItemRecord> items;
        bool outside;
    } const cases[] = {
        {{}, true},
        {{Item('N', 1), Item('n', 1)}, true},
        {{Item('N', 1), Item('Z', 1, 1, 0)}, true},
        {{Item('N', 1), Item('0', 1)}, false},
        {{Item(0, 1)}, false},
    };
    for (const Case& c : cases) {
        InvoiceFormRecord invoice;
        for (size_t i = 0; i < c.items.size(); ++i)
            invoice.items[i] = c.items[i];
        EXPECT_EQ(c.outside, AllSelectedItemsOutsideVat(invoice));
    }
}

// On Yes, a non-payer gets N in every row, even in empty row 351. A payer gets Z only where N or n
// stood, so ZSNn0 becomes ZSZZ0 and the other letters stay. On No neither the record nor the file
// changes, and the function returns false.
TEST_F(InvoiceChecksTest, VatModeChangeSetsEveryRowOnYes) {
    struct Case {
        int payer;
        int answer;
        const char* question;
        // The last code here is the character '0', while the untouched row 351 holds the number 0,
        // meaning no letter.
        const char* codes; // rows 1-5 afterwards (before: Z S N n 0)
        char last;         // row 351 afterwards (before: 0)
    } const cases[] = {
        {0, IDYES, u8"režimu neplátce DPH. Nastavit", "NNNNN", 'N'},
        {0, IDNO, u8"režimu neplátce DPH. Nastavit", "ZSNn0", 0},
        {1, IDYES, u8"režimu plátce DPH. Nastavit", "ZSZZ0", 0},
        {1, IDNO, u8"režimu plátce DPH. Nastavit", "ZSNn0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes);
        responder.Clear();
        InvoiceFormRecord invoice;
        const char before[] = "ZSNn0";
        for (int i = 0; i < 5; ++i)
            invoice.items[i] = Item(before[i], 1);
        responder.Answer(c.question, c.answer);
        EXPECT_EQ(c.answer == IDYES, ApplyVatModeChange(invoice, c.payer, kFolder, nullptr));
        const InvoiceFormRecord saved = Saved();
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(c.codes[i], invoice.items[i].vatCode);
            // Written on Yes only.
            EXPECT_EQ(c.answer == IDYES ? c.codes[i] : 0, saved.items[i].vatCode);
        }
        EXPECT_EQ(c.last, invoice.items[350].vatCode);
        ASSERT_EQ(1u, responder.Boxes().size());
        EXPECT_EQ(u8"Změna režimu DPH", responder.Boxes()[0].captionUtf8);
        EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, responder.Boxes()[0].type);
        // Without this the No case would read the letters that the Yes case before it had written,
        // where it expects 0.
        WriteFile("data\\zodedev.dtw", WorkingInvoiceFileBytes(InvoiceFormRecord()));
    }
}

// A payer gets the letter of the chosen row as it stands. A non-payer gets N, with a message only
// if the row held something else; a small n is accepted and returned without being changed to N.
TEST_F(InvoiceChecksTest, VatRateChosenByANonPayerBecomesN) {
    DwBytes b;
    b.Head(3, 3, {{"NAZEVSAZBY", DW_INTCSTRING}, {"ZKRATKASAZBY", DW_INTCSTRING}});
    // Each row gives its number, the shown flag and then one text for each column, in the order in
    // which Head names the columns.
    b.I32(1).U32(DW_REC_SHOWN).Text("Základní sazba DPH").Text("Z");
    b.I32(2).U32(DW_REC_SHOWN).Text("Mimo DPH").Text("N");
    b.I32(3).U32(DW_REC_SHOWN).Text("malé").Text("n");
    WriteFile("data\\NAZVYSAZEBDPH.dw", b.str());
    QuorvelDw names("data\\NAZVYSAZEBDPH.dw", -1);
    struct Case {
        int payer;
        int row;
        const char* letter;
        bool told;
    } const cases[] = {
        {1, 0, "Z", false}, {1, 2, "n", false}, {0, 0, "N", true}, {0, 1, "N", false}, {0, 2, "n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        responder.Clear();
        if (c.told)
            responder.Answer(u8"Musíte proto použít sazbu s označením N.", IDOK);
        // The choice is passed through the store's current position, counted from 0, and not as an
        // argument.
        names.currentPosition = c.row;
        EXPECT_EQ(c.letter, VatLetterForChosenRate(names, c.payer, nullptr).str());
        ASSERT_EQ(c.told ? 1u : 0u, responder.Boxes().size());
        if (c.told) {
            EXPECT_EQ("Poradce", responder.Boxes()[0].captionUtf8);
            // MB_OK is zero, so this equality also proves that the box has no icon.
            EXPECT_EQ(MB_OK, responder.Boxes()[0].type);
        }
    }
}

} // namespace
