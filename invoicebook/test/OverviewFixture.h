#pragma once
// A company database with a small invoice book for the overview reports, a fixed clock, and the
// reports run over it as the panel runs them (SELECT into a SQL-mode store, then the text).
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "invoicebook/OverviewReports.h"
#include "plat/thread.h"

namespace overviewtest {

using namespace QuorvelUniDLL;

// The VAT rates: basic 21 % until 14.3.2024 and 23 % from 15.3.2024, reduced 12 %, second reduced
// 10 %. The book of March 2024 (all numbers of series "FA" unless said):
//  1001 CZK basic, unpaid           1002 EUR reduced, paid by bank 10.3.
//  1003 CZK 2nd reduced, paid 3.3. cash + 20.3. bank
//  1004 no currency, exempt 1000    1005 CZK outside VAT 1000, overpaid by 0.50
//  1006 CZK reverse charge basic, VAT date 20.3. (23 %)
//  1007 CZK basic 25.3., paid 0.10 + 0.20 of 0.30
//  1008 CZK non-payer (VAT date NO_DATE), outside VAT, unpaid
//  1003 of series "FB" CZK basic 12.3., paid by bank 26.3.
void SeedBook(const IBPP::Database& db);

// The invoice numbers of a report's rows, in row order.
std::vector<int> Numbers(int kind, QuorvelDw& rows);

class OverviewTest : public apptest::CompanyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Report {
        CString title;
        CString text;
        std::vector<int> numbers;
    };
    // The report of the kind over the period on the test's database (or another server's).
    Report Run(int kind, DateInt from, DateInt to, const std::string& user = "SYSDBA",
               const std::string& password = "", const std::string& server = "", std::string database = "");
    OverviewRequest Request(int kind, DateInt from, DateInt to) const;

    std::unique_ptr<QuorvelDw> rates;
    CString companyName = "Vlastni firma s.r.o.";
    CString companyStreet = "Hlavni 10";
    CString companyTown = "Olomouc";
    plat::LocalTime clock{2026, 12, 14, 9, 5, 7, 1};
};

// The text as UTF-8 for readable failure messages.
std::string Utf8(const CString& text);

} // namespace overviewtest
