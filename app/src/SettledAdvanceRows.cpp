#include "app/SettledAdvanceRows.h"

#include <cmath>
#include <string>

namespace QuorvelUniDLL {

namespace {

long long Cents(double amount) {
    return std::llround(amount * 100);
}

} // namespace

bool RowNamesAdvanceDocument(const CString& rowName, const CString& document) {
    const std::string name = rowName.str();
    const std::string needle = "dle faktury " + document.str();
    for (size_t at = name.find(needle); at != std::string::npos; at = name.find(needle, at + 1)) {
        const size_t end = at + needle.size();
        if (end == name.size() || name[end] == ',')
            return true;
    }
    return false;
}

std::vector<int> MatchSettledAdvanceRows(const std::vector<SettledAdvance>& advances,
                                         const std::vector<BookedItemRow>& rows) {
    std::vector<int> match(advances.size(), -1);
    std::vector<bool> taken(rows.size(), false);
    for (const bool sameAmount : {true, false}) {
        for (size_t a = 0; a < advances.size(); ++a) {
            if (match[a] >= 0)
                continue;
            for (size_t r = 0; r < rows.size(); ++r) {
                const bool amountFits = sameAmount ? Cents(rows[r].total) == -Cents(advances[a].amount)
                                                   : Cents(rows[r].total) < 0;
                if (!taken[r] && amountFits && RowNamesAdvanceDocument(rows[r].name, advances[a].document)) {
                    match[a] = rows[r].row;
                    taken[r] = true;
                    break;
                }
            }
        }
    }
    return match;
}

bool ReturnAdvanceToRegister(QuorvelFbTransaction& tr, int key) {
    return tr.Execute("INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, "
                      "DOKLADZALOHY, POZNAMKAZALOHY, CASTKAZALOHY, INDEXZAZNAMU) SELECT DATUMVYSTAVENI, "
                      "DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, DOKLADZALOHY, POZNAMKAZALOHY, CASTKAZALOHY, "
                      "INDEXZAZNAMU FROM VYUCTOVANEZALOHY WHERE INDEXZAZNAMU = ?",
                      {key}) >= 0 &&
           tr.Execute("DELETE FROM VYUCTOVANEZALOHY WHERE INDEXZAZNAMU = ?", {key}) >= 0;
}

} // namespace QuorvelUniDLL
