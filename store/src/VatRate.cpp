/*
 * Finds the VAT rate of a code on a given day in a table of rates and their periods.
 */
#include "store/VatRate.h"

#include <cstdlib>
#include <vector>

#include "store/QuorvelDw.h"

// Returns -1 for the code N, and 0 without a table or a matching row.
double GetVatRate(CString vatCode, DateInt date, QuorvelUniDLL::QuorvelDw* rates) {
    if (vatCode == "N" || vatCode == "n")
        return -1;
    if (vatCode == "P")
        vatCode = "Z";
    if (vatCode == "p")
        vatCode = "S";
    double rate = 0;
    if (!rates)
        return rate;
    for (int p = rates->recordCount - 1; p >= 0; --p) {
        std::vector<CString>& row = rates->GetRecord(p);
        if (row.size() < 5)
            continue;
        if (row[0] != vatCode)
            continue;
        long first = std::strtol(row[3], nullptr, 10);
        long last = std::strtol(row[4], nullptr, 10);
        // The scan continues upwards, so of overlapping periods the topmost row wins.
        if (date >= first && date <= last)
            rate = std::strtod(row[1], nullptr);
    }
    return rate;
}
