#pragma once
// Test helpers of the invoice book: receivables, book rows and payments written straight into a
// company database, and the SQL-mode stores of the book over it.
#include <memory>
#include <string>

#include "FbTestSupport.h"
#include "store/QuorvelDw.h"

namespace booktest {

using namespace QuorvelUniDLL;

inline std::unique_ptr<QuorvelDw> OpenStore(const char* name, const char* select, const std::string& file,
                                            const std::string& server = "",
                                            const std::string& user = "SYSDBA",
                                            const std::string& password = "", int kind = DB_KIND_COMPANY) {
    return std::make_unique<QuorvelDw>(name, select, user.c_str(), password.c_str(), server.c_str(),
                                       file.c_str(), kind, true);
}

inline std::unique_ptr<QuorvelDw> Receivables(const std::string& file) {
    return OpenStore("Odberatele_311", "SELECT * FROM ODBERATELE_311 ORDER BY CISLODOKLADU", file);
}

// A receivable: number, series, invoiced, paid, currency, customer, due date; its key is the number.
inline void AddReceivable(const IBPP::Database& db, int number, const std::string& series,
                          const std::string& md, const std::string& dal, const std::string& currency = "CZK",
                          int customer = 1, int due = 20240131) {
    fbtest::Exec(
        db, "INSERT INTO ODBERATELE_311 (DATUMVYSTAVENIPOHL, DATUMSPLATNOSTIPOHL, CISLODOKLADU, TEXTPOHL, "
            "ODBERATELPOHL, CELKEMMD, CELKEMDAL, MENA, RADADOKLADU, INDEXZAZNAMU) VALUES (20240101, " +
                std::to_string(due) + ", " + std::to_string(number) + ", 'Text " + std::to_string(number) +
                "', " + std::to_string(customer) + ", " + md + ", " + dal + ", '" + currency + "', '" +
                series + "', NEXT VALUE FOR SI_ODBERATELE_311)");
}

// Marks every record shown, as the period filter does for a period that holds them all.
inline void ShowAll(QuorvelDw& store) {
    for (QuorvelDwRecord* record : store.viewOrder)
        record->flags |= DW_REC_SHOWN;
}

// The cell-2 numbers of the shown records, in view order, as "1,3".
inline std::string ShownNumbers(QuorvelDw& store) {
    std::string out;
    for (int p = 0; p < static_cast<int>(store.viewOrder.size()); ++p)
        if (store.viewOrder[p]->flags & DW_REC_SHOWN)
            out += (out.empty() ? "" : ",") + std::string(store.GetRecordTexts(p)[2].GetString());
    return out;
}

} // namespace booktest
