#pragma once
// The invoice book's windows on a running company: receivables, book rows and series written
// through the company's own connection, the book opened through the main window.
#include <string>

#include <gtest/gtest.h>

#include "CompanyFormFixture.h"
#include "app/GlobalTables.h"
#include "invoicebook/BookPayments.h"
#include "invoicebook/WndKnihaFaktur.h"
#include "plat/testing.h"
#include "store/QuorvelFbTransaction.h"
#include "ui/QuorvelInputBox.h"

namespace booktest {

using namespace QuorvelUniDLL;
using apptest::U;

class BookWindowTest : public formtest::CompanyFormTest {
protected:
    // Runs the statements in one committed transaction on the company's connection.
    void Sql(std::initializer_list<std::string> statements) {
        QuorvelFbTransaction tr(*app->tables.gStoreOdberatele_311);
        for (const std::string& s : statements)
            ASSERT_GE(tr.Execute(s.c_str()), 0) << s;
        ASSERT_TRUE(tr.Commit());
    }
    // The first column of the first row of a query ("" for none).
    std::string Query(const std::string& sql) {
        QuorvelFbTransaction tr(*app->tables.gStoreOdberatele_311);
        std::vector<std::vector<QuorvelFbValue>> rows;
        if (tr.Query(sql.c_str(), {}, rows) < 1 || rows[0].empty())
            return "";
        const QuorvelFbValue& v = rows[0][0];
        if (v.kind == QuorvelFbValue::FB_TEXT)
            return v.text.str();
        if (v.kind == QuorvelFbValue::FB_DOUBLE) {
            CString text;
            text.Format("%.2f", v.real);
            return text.str();
        }
        return std::to_string(v.number);
    }
    void Receivable(int number, const std::string& series, const std::string& md, const std::string& dal,
                    const std::string& currency = "CZK", int due = 20261220) {
        Sql({"INSERT INTO ODBERATELE_311 (DATUMVYSTAVENIPOHL, DATUMSPLATNOSTIPOHL, CISLODOKLADU, TEXTPOHL, "
             "ODBERATELPOHL, CELKEMMD, CELKEMDAL, MENA, RADADOKLADU, INDEXZAZNAMU) VALUES (20261201, " +
             std::to_string(due) + ", " + std::to_string(number) + ", 'Text', 0, " + md + ", " + dal + ", '" +
             currency + "', '" + series + "', NEXT VALUE FOR SI_ODBERATELE_311)"});
    }
    // The period of the book: December 2026.
    void BookPeriod() {
        QuorvelDw* station = app->tables.gStoreObdobi;
        const int current = station->currentPosition;
        station->currentPosition = 0;
        station->SetCurrentRecordTexts({"20261201", "20261231"}, {1, 2});
        station->currentPosition = current;
    }
    WndKnihaFaktur* OpenBook() {
        BookPeriod();
        Form().SendMessage(WM_COMMAND, CMD_BOOK_BUTTON, 0);
        plat::PumpMessages();
        return dynamic_cast<WndKnihaFaktur*>(app->data.gToolWindowTable.invoiceBook);
    }
    // The book's current receivable becomes the one of the number.
    void SelectReceivable(WndKnihaFaktur& book, int number, const char* series = "FA") {
        const int position = FindReceivable(*book.store, number, series);
        ASSERT_GE(position, 0);
        book.store->currentPosition = position;
    }
    // Opens the book and loads the invoice of the number into the form (F8, the question answered
    // Yes).
    void LoadFromBook(int number) {
        WndKnihaFaktur* book = OpenBook();
        ASSERT_NE(nullptr, book);
        SelectReceivable(*book, number);
        responder.Answer(U("Načíst fakturu do hlavního formuláře?"), IDYES);
        book->SendMessage(WM_KEYDOWN, VK_F8, 0);
        plat::PumpMessages();
    }
    // Accepts the open input box with the text.
    void Accept(const char* textUtf8) { formtest::AcceptInputBox(textUtf8); }
    std::string LastBoxText() const {
        const auto boxes = responder.Boxes();
        return boxes.empty() ? std::string() : boxes.back().textUtf8;
    }
};

} // namespace booktest
