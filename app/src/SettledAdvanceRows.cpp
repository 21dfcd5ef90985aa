#include "app/SettledAdvanceRows.h"

#include <cmath>
#include <string>

namespace QuorvelUniDLL {

namespace {

long long Cents(double amount) {
    return std::llround(amount * 100);
}

// The passes of the match, in their order: the program's own text with the advance's amount, with
// another deducting amount (the row's amount edited), then the advance's amount whatever the text
// (the row renamed).
enum RowPass { NAMED_WITH_AMOUNT, NAMED, WITH_AMOUNT };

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

namespace {

bool RowDeducts(RowPass pass, const SettledAdvance& advance, const BookedItemRow& row) {
    const long long total = Cents(row.total);
    switch (pass) {
    case NAMED_WITH_AMOUNT:
        return total == -Cents(advance.amount) && RowNamesAdvanceDocument(row.name, advance.document);
    case NAMED:
        return total < 0 && RowNamesAdvanceDocument(row.name, advance.document);
    case WITH_AMOUNT:
        return total < 0 && total == -Cents(advance.amount);
    }
    return false;
}

} // namespace

std::vector<int> MatchSettledAdvanceRows(const std::vector<SettledAdvance>& advances,
                                         const std::vector<BookedItemRow>& rows) {
    std::vector<int> match(advances.size(), -1);
    std::vector<bool> taken(rows.size(), false);
    // Each pass for every advance before the next: a row goes to the advance it names before any
    // other advance of its amount may take it.
    for (const RowPass pass : {NAMED_WITH_AMOUNT, NAMED, WITH_AMOUNT}) {
        for (size_t a = 0; a < advances.size(); ++a) {
            if (match[a] >= 0)
                continue;
            for (size_t r = 0; r < rows.size(); ++r) {
                if (!taken[r] && RowDeducts(pass, advances[a], rows[r])) {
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
    return tr.Execute(
               "INSERT INTO EVIDENCEZALOH (DATUMVYSTAVENI, DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, "
               "DOKLADZALOHY, POZNAMKAZALOHY, CASTKAZALOHY, MENAZALOHY, INDEXZAZNAMU) SELECT DATUMVYSTAVENI, "
               "DATUMSPLATNOSTIZAL, DATUMUHRADYZAL, DOKLADZALOHY, POZNAMKAZALOHY, CASTKAZALOHY, MENAZALOHY, "
               "INDEXZAZNAMU FROM VYUCTOVANEZALOHY WHERE INDEXZAZNAMU = ?",
               {key}) >= 0 &&
           tr.Execute("DELETE FROM VYUCTOVANEZALOHY WHERE INDEXZAZNAMU = ?", {key}) >= 0;
}

} // namespace QuorvelUniDLL
