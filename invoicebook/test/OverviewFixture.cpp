/*
 * Fills a company database with a small invoice book and runs overview reports over it. SetUp
 * prepares the company, fixes the clock, seeds the tables and then opens the VAT rate store, in
 * that order. Run turns a kind and a period into one request, from which the SELECT, the title and
 * the text are derived, and reads the invoice numbers from the same rows. The request borrows the
 * rate store, so it must not be used after TearDown.
 */
#include "OverviewFixture.h"

#include "FbTestSupport.h"

namespace overviewtest {

void SeedBook(const IBPP::Database& db) {
    using fbtest::Exec;
    // Clears the rates already in the table, so that the four rows below are the whole set. These
    // inserts name no columns and so depend on the table's column order.
    Exec(db, "DELETE FROM SAZBYDPH");
    // The two 'Z' periods meet without gap or overlap: invoice 1001 of 5.3.2024 falls under 21 %,
    // 1006 of 20.3.2024 under 23 %.
    Exec(db, "INSERT INTO SAZBYDPH VALUES ('Z', 21, 'Basic', 20130101, 20240314, 0, 1)");
    Exec(db, "INSERT INTO SAZBYDPH VALUES ('Z', 23, 'Basic', 20240315, 22000101, 0, 2)");
    Exec(db, "INSERT INTO SAZBYDPH VALUES ('S', 12, 'Reduced', 20130101, 22000101, 0, 3)");
    Exec(db, "INSERT INTO SAZBYDPH VALUES ('D', 10, 'Second', 20130101, 22000101, 0, 4)");
    Exec(db,
         "INSERT INTO ADRESY (NAZEVFIRMY, JMENOPRIJMENI, ULICECISLODOMU, OBEC, TELEFONMAIL, INDEXZAZNAMU) "
         "VALUES ('Alfa s.r.o.', 'Jan Novak', 'Dlouha 1', 'Brno', '777 111 222', 1)");
    Exec(db,
         "INSERT INTO ADRESY (NAZEVFIRMY, JMENOPRIJMENI, ULICECISLODOMU, OBEC, TELEFONMAIL, INDEXZAZNAMU) "
         "VALUES ('Beta a.s.', 'Eva Mala', 'Kratka 2', 'Praha', 'eva@beta.cz', 2)");
    // number, series, issue, VAT, due, customer, text, base/tax/with tax of basic, reduced,
    // second reduced, exempt, outside, currency, invoiced, paid, key
    struct Invoice {
        int number;
        const char* series;
        int issue, vat, due, customer;
        double zb, zd, zs, sb, sd, ss, db, dd, ds, exempt, outside;
        const char* currency;
        // Both amounts go into the SQL unquoted, so they may be expressions. The server adds the
        // paid sum of 1007 in double precision, slightly more than 0.3, and the unpaid report must
        // still leave that invoice out.
        const char* invoiced;
        const char* paid;
    };
    const Invoice invoices[] = {
        {1001, "FA", 20240305, 20240305, 20240320, 1, 1000, 210,   1210,   0,
         0,    0,    0,        0,        0,        0, 0,    "CZK", "1210", "0"},
        {1002, "FA", 20240306, 20240306, 20240321, 2, 0, 0,     0,     100,
         12,   112,  0,        0,        0,        0, 0, "EUR", "112", "112"},
        {1003, "FA", 20240301, 20240301, 20240315, 1, 0, 0,     0,     0,
         0,    0,    500,      50,       550,      0, 0, "CZK", "550", "550"},
        {1004, "FA", 20240307, 20240307, 20240322, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 0, "", "1000", "0"},
        {1005, "FA", 20240308, 20240308, 20240323, 1, 0,    0,     0,      0,
         0,    0,    0,        0,        0,        0, 1000, "CZK", "1000", "1000.5"},
        {1006, "FA", 20240320, 20240320, 20240331, 2, 2000, 0,     2000,   0,
         0,    0,    0,        0,        0,        0, 0,    "CZK", "2000", "0"},
        {1007, "FA", 20240325, 20240325, 20240325,
         1,    0.25, 0.05,     0.30,     0,
         0,    0,    0,        0,        0,
         0,    0,    "CZK",    "0.3",    "CAST(0.1 AS DOUBLE PRECISION) + CAST(0.2 AS DOUBLE PRECISION)"},
        {1008, "FA", 20240309, 20000000, 20240324, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 400, "CZK", "400", "0"},
        {1003, "FB", 20240312, 20240312, 20240326, 2, 200, 42,    242,   0,
         0,    0,    0,        0,        0,        0, 0,   "CZK", "242", "242"},
    };
    // One key serves both rows of an invoice and rises after the second insert: 1001 gets 1, 1008
    // gets 8, and 1003 of series FB gets 9.
    int key = 1;
    for (const Invoice& i : invoices) {
        char sql[2048];
        // %g keeps six significant digits: 1210 and 0.25 come out whole, but 123456.7 would be
        // stored as 123457. The arguments must follow the column list.
        std::snprintf(
            sql, sizeof sql,
            "INSERT INTO KNIHAFAKTUR (CISLOFA, RADAFA, DATUMVYSTA, DATUMDPH, DATUMSPLA, NUMODBERATEL, "
            "TEXTTOP, SUMBDPHZAKLADNI, SUMDPHZAKLADNI, SUMSDPHZAKLADNI, SUMBDPHSNIZENA, SUMDPHSNIZENA, "
            "SUMSDPHSNIZENA, SUMBDPHDSNIZENA, SUMDPHDSNIZENA, SUMSDPHDSNIZENA, SUMBEZDPH0, SUMMIMODPH, "
            "MENA, CELKEMKUHRADE, INDEXZAZNAMU) VALUES (%d, '%s', %d, %d, %d, %d, 'Text %d', %g, %g, %g, "
            "%g, %g, %g, %g, %g, %g, %g, %g, '%s', %s, %d)",
            i.number, i.series, i.issue, i.vat, i.due, i.customer, i.number, i.zb, i.zd, i.zs, i.sb, i.sd,
            i.ss, i.db, i.dd, i.ds, i.exempt, i.outside, i.currency, i.invoiced, key);
        Exec(db, sql);
        // CELKEMMD takes the invoiced amount and CELKEMDAL the paid one. For 1005 that is 1000
        // against 1000.5, which the unpaid report shows as -0.50.
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO ODBERATELE_311 (DATUMVYSTAVENIPOHL, DATUMSPLATNOSTIPOHL, CISLODOKLADU, "
                      "RADADOKLADU, ODBERATELPOHL, CELKEMMD, CELKEMDAL, MENA, INDEXZAZNAMU) "
                      "VALUES (%d, %d, %d, '%s', %d, %s, %s, '%s', %d)",
                      i.issue, i.due, i.number, i.series, i.customer, i.invoiced, i.paid, i.currency, key);
        Exec(db, sql);
        ++key;
    }
    // Payments name their invoice by series and number together, since 1003 exists in both FA and
    // FB. Their sums must agree with the paid amounts above, which are written separately: 300 +
    // 250 makes the 550 of FA 1003. INDEXZAZNAMU counts within each table.
    const char* payments[] = {
        "INSERT INTO BANKOVNIUCTY_221 (DATUMPLATBY, RADAUHRAZENEHODOKLADU, CISLOUHRAZENEHODOKLADU, PRIJEM, "
        "INDEXZAZNAMU) VALUES (20240310, 'FA', 1002, 112, 1)",
        "INSERT INTO POKLADNA_211 (DATUMPLATBY, RADAUHRAZENEHODOKLADU, CISLOUHRAZENEHODOKLADU, PRIJEM, "
        "INDEXZAZNAMU) VALUES (20240303, 'FA', 1003, 300, 1)",
        "INSERT INTO BANKOVNIUCTY_221 (DATUMPLATBY, RADAUHRAZENEHODOKLADU, CISLOUHRAZENEHODOKLADU, PRIJEM, "
        "INDEXZAZNAMU) VALUES (20240320, 'FA', 1003, 250, 2)",
        "INSERT INTO EVIDENCEZAPOCTU (DATUMZAPOCTU, RADAUHRAZENEHODOKLADU, CISLOUHRAZENEHODOKLADU, PRIJEM, "
        "INDEXZAZNAMU) VALUES (20240308, 'FA', 1005, 1000.5, 1)",
        "INSERT INTO POKLADNA_211 (DATUMPLATBY, RADAUHRAZENEHODOKLADU, CISLOUHRAZENEHODOKLADU, PRIJEM, "
        "INDEXZAZNAMU) VALUES (20240326, 'FA', 1007, 0.1, 2)",
        "INSERT INTO POKLADNA_211 (DATUMPLATBY, RADAUHRAZENEHODOKLADU, CISLOUHRAZENEHODOKLADU, PRIJEM, "
        "INDEXZAZNAMU) VALUES (20240327, 'FA', 1007, 0.2, 3)",
        "INSERT INTO BANKOVNIUCTY_221 (DATUMPLATBY, RADAUHRAZENEHODOKLADU, CISLOUHRAZENEHODOKLADU, PRIJEM, "
        "INDEXZAZNAMU) VALUES (20240326, 'FB', 1003, 242, 3)",
    };
    for (const char* payment : payments)
        Exec(db, payment);
}

std::vector<int> Numbers(int kind, QuorvelDw& rows) {
    // The invoice number stands in the third column for debtors, in the second for kinds from
    // OVERVIEW_VAT_BASIC to 10, and in the first otherwise.
    const int cell = kind == OVERVIEW_DEBTORS ? 2 : kind >= OVERVIEW_VAT_BASIC && kind <= 10 ? 1 : 0;
    std::vector<int> numbers;
    for (int p = 0; p < static_cast<int>(rows.viewOrder.size()); ++p)
        numbers.push_back(std::atoi(rows.GetRecordTexts(p)[cell].GetString()));
    return numbers;
}

void OverviewTest::SetUp() {
    CompanyTest::SetUp();
    plat::SetFixedLocalTimeForTesting(&clock);
    SeedBook(Db());
    // Opened after SeedBook, so that its SELECT finds the seeded rates.
    rates = std::make_unique<QuorvelDw>("SAZBYDPH", "SELECT * FROM SAZBYDPH", "SYSDBA", "", "", file.c_str(),
                                        DB_KIND_COMPANY, true);
}

void OverviewTest::TearDown() {
    // Undoes SetUp in reverse: the store on the company database goes before the base class cleans
    // up.
    rates.reset();
    plat::SetFixedLocalTimeForTesting(nullptr);
    CompanyTest::TearDown();
}

OverviewRequest OverviewTest::Request(int kind, DateInt from, DateInt to) const {
    OverviewRequest request;
    request.kind = kind;
    request.from = from;
    request.to = to;
    request.companyName = companyName;
    request.companyStreet = companyStreet;
    request.companyTown = companyTown;
    request.companyVatNumber = "CZ12345678";
    // Date and time both follow the fixed clock, which keeps the printed stamp the same on each
    // run: "14.12.2026 9:5".
    request.today = TodayInt();
    request.stamp = OverviewPrintStamp(request.today, TimeText());
    request.vatRates = rates.get();
    return request;
}

OverviewTest::Report OverviewTest::Run(int kind, DateInt from, DateInt to, const std::string& user,
                                       const std::string& password, const std::string& server,
                                       std::string database) {
    // An empty name stands for the test's own database, because a default argument cannot refer to
    // the member file.
    if (database.empty())
        database = file;
    const OverviewRequest request = Request(kind, from, to);
    QuorvelDw rows("KNIHAFAKTUR", OverviewSelect(request), user.c_str(), password.c_str(), server.c_str(),
                   database.c_str(), DB_KIND_COMPANY, true);
    Report report;
    report.title = OverviewTitle(request);
    report.text = BuildOverviewText(request, rows);
    report.numbers = Numbers(kind, rows);
    return report;
}

std::string Utf8(const CString& text) {
    return apptest::U(text.GetString());
}

} // namespace overviewtest
