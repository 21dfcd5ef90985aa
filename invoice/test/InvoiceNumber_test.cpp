// Invoice numbers from the series of CISELNIKDOKLADU, on an embedded company database and on
// the loopback server.
#include "invoice/InvoiceNumber.h"

#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "InvoiceTestSupport.h"
#include "LoopbackCompany.h"
#include "app/CompanyDatabase.h"
#include "app/WorkingInvoiceFile.h"

namespace {

using namespace invoicetest;
using fbtest::Exec;
using fbtest::Scalar;

std::unique_ptr<QuorvelDw> Series(const std::string& user, const std::string& password,
                                  const std::string& server, const std::string& file, int kind) {
    auto series =
        std::make_unique<QuorvelDw>("CISELNIKDOKLADU", "SELECT * FROM CISELNIKDOKLADU", user.c_str(),
                                    password.c_str(), server.c_str(), file.c_str(), kind, true);
    series->currentPosition = 0; // "FA"
    return series;
}

class InvoiceNumberTest : public apptest::CompanyTest {};

TEST_F(InvoiceNumberTest, TheChosenSeriesGivesItsNumberAndStoresTheNext) {
    Exec(Db(), "UPDATE CISELNIKDOKLADU SET CISLODOKLADU = 125 WHERE KODDOKLADU = 'FA'");
    {
        auto series = Series("SYSDBA", "", "", file, DB_KIND_COMPANY);
        InvoiceFormRecord invoice;
        invoice.numberShown = true; // a shown number gives way to the one taken
        EXPECT_EQ(125, TakeInvoiceNumberFromSeries(invoice, *series));
        EXPECT_EQ(125, invoice.number);
        EXPECT_EQ("FA", invoice.seriesCode.text.str());
        EXPECT_FALSE(invoice.numberShown);
        EXPECT_EQ("126", Row(*series, 0)[2]);
        EXPECT_EQ("126", Scalar(Db(), "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'"));

        // Another station took numbers meanwhile: memory follows the database.
        Exec(Db(), "UPDATE CISELNIKDOKLADU SET CISLODOKLADU = 130 WHERE KODDOKLADU = 'FA'");
        EXPECT_EQ(130, TakeInvoiceNumberFromSeries(invoice, *series));
        EXPECT_EQ("131", Row(*series, 0)[2]);

        // The row is gone: the failure is shown, invoice and store stay.
        Exec(Db(), "DELETE FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'");
        responder.Answer("", IDOK);
        EXPECT_EQ(-1, TakeInvoiceNumberFromSeries(invoice, *series));
        ASSERT_EQ(1u, responder.Boxes().size());
        EXPECT_EQ(u8"Chyba databáze", responder.Boxes()[0].captionUtf8);
        EXPECT_EQ(130, invoice.number);
        EXPECT_EQ("131", Row(*series, 0)[2]);
    }
}

TEST_F(InvoiceNumberTest, AFormWithoutANumberShowsTheNextNumberOfTheFirstInvoiceSeriesWithoutTakingIt) {
    Exec(Db(), "UPDATE CISELNIKDOKLADU SET CISLODOKLADU = 41 WHERE KODDOKLADU = 'FA'");
    auto series = Series("SYSDBA", "", "", file, DB_KIND_COMPANY);
    InvoiceFormRecord fresh = NewCompanyInvoice();
    EXPECT_TRUE(ShowNextSeriesNumber(fresh, *series));
    EXPECT_TRUE(fresh.numberShown);
    EXPECT_EQ(41, fresh.number);
    EXPECT_EQ("FA", fresh.seriesCode.text.str());
    EXPECT_EQ("41", Scalar(Db(), "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'"));

    // A shown number follows the series' next one, up or down; a series gone leaves it.
    for (const char* next : {"44", "40"}) {
        Exec(Db(), std::string("UPDATE CISELNIKDOKLADU SET CISLODOKLADU = ") + next + " WHERE KODDOKLADU = 'FA'");
        auto moved = Series("SYSDBA", "", "", file, DB_KIND_COMPANY);
        EXPECT_TRUE(ShowNextSeriesNumber(fresh, *moved));
        EXPECT_EQ(std::atoi(next), fresh.number);
        EXPECT_TRUE(fresh.numberShown);
    }
    InvoiceFormRecord orphan = fresh;
    orphan.seriesCode = MakeStoredText("FX");
    EXPECT_FALSE(ShowNextSeriesNumber(orphan, *series));
    EXPECT_EQ(40, orphan.number);

    // A number or a series of its own stays.
    InvoiceFormRecord numbered = NewCompanyInvoice();
    numbered.number = 7;
    InvoiceFormRecord ofSeries = NewCompanyInvoice();
    ofSeries.seriesCode = MakeStoredText("FB");
    for (InvoiceFormRecord* invoice : {&numbered, &ofSeries}) {
        EXPECT_FALSE(ShowNextSeriesNumber(*invoice, *series));
        EXPECT_EQ(invoice == &numbered ? 7 : 0, invoice->number);
        EXPECT_FALSE(invoice->numberShown);
    }

    // Payment series only: nothing to show.
    Exec(Db(), "UPDATE CISELNIKDOKLADU SET TYPUHRADY = 'H' WHERE KODDOKLADU = 'FA'");
    auto payments = Series("SYSDBA", "", "", file, DB_KIND_COMPANY);
    InvoiceFormRecord none = NewCompanyInvoice();
    EXPECT_FALSE(ShowNextSeriesNumber(none, *payments));
    EXPECT_EQ(0, none.number);
}

// A take of the chosen series whose outcome is not known leaves the invoice the form held without
// its number: the form shows the series' next number as the station's copy has it, without taking
// it, and knows no booking under it.
TEST_F(InvoiceNumberTest, ATakeNotKnownLeavesTheFormShowingTheSeriesNumberUntaken) {
    Exec(Db(), "UPDATE CISELNIKDOKLADU SET CISLODOKLADU = 25 WHERE KODDOKLADU = 'FA'");
    auto series = Series("SYSDBA", "", "", file, DB_KIND_COMPANY);
    InvoiceFormRecord booked;
    booked.number = 24;
    booked.seriesCode = MakeStoredText("FB");
    booked.numberOrigin = NUMBER_OPENED;
    KnowBookedVersion(booked, "7A");
    ShowSeriesNumberUntaken(booked, *series);
    EXPECT_EQ(25, booked.number);
    EXPECT_EQ("FA", booked.seriesCode.text.str());
    EXPECT_TRUE(booked.numberShown);
    EXPECT_FALSE(booked.versionKnown);
    EXPECT_TRUE(booked.knownMark.IsEmpty());
    EXPECT_EQ("25", Scalar(Db(), "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'"));
}

TEST(InvoiceNumberNetworkTest, TwoConnectionsTakingAlternatelyGetConsecutiveNumbers) {
    const LoopbackCompany remote("invoice_");
    if (remote.server.empty())
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no loopback Firebird server to test against";
    const std::string &server = remote.server, &user = remote.user, &password = remote.password;
    const std::string& remoteFile = remote.file;
    plat::ScriptedResponder responder;
    plat::ScopedResponder useResponder{responder};
    ASSERT_NO_FATAL_FAILURE(remote.Create());
    {
        // Two connections to one database, as two stations hold them.
        auto first = Series(user, password, server, remoteFile, DB_KIND_COMPANY);
        auto second = Series(user, password, server, remoteFile, DB_KIND_USERS);
        ASSERT_NE(first->fbSql->connection->database, second->fbSql->connection->database);
        InvoiceFormRecord a, b;
        for (int round = 0; round < 5; ++round) {
            EXPECT_EQ(1 + 2 * round, TakeInvoiceNumberFromSeries(a, *first));
            EXPECT_EQ(2 + 2 * round, TakeInvoiceNumberFromSeries(b, *second));
            EXPECT_EQ(std::to_string(2 + 2 * round), Row(*first, 0)[2]);
            EXPECT_EQ(std::to_string(3 + 2 * round), Row(*second, 0)[2]);
        }
    }
    IBPP::Database db = remote.Connect();
    EXPECT_EQ("11", Scalar(db, "SELECT CISLODOKLADU FROM CISELNIKDOKLADU WHERE KODDOKLADU = 'FA'"));
    db->Drop();
    EXPECT_TRUE(responder.Boxes().empty());
}

} // namespace
