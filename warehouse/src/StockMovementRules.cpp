/*
 * Holds the rules of the movement list and the movement entry: the header line, the period filter,
 * the price by customer category and the rounded total.
 */
#include "warehouse/StockMovementRules.h"

#include <cstdlib>
#include <string>

#include "ui/PageListRules.h"
#include "warehouse/StockTables.h"

namespace QuorvelUniDLL {

// Titles overwrite blanks at fixed positions, and the final resize keeps the line at 224
// characters even if the last title overruns.
CString StockMovementHeaderLine(int mode) {
    struct Title {
        int position;
        const char* text;
    };
    const Title titles[] = {{1, "Datum"},     {21, "Položka"},
                            {93, "Množství"}, {125, "Jednotková cena"},
                            {154, "Celkem"},  {166, "Číslo dokladu"},
                            {186, "Faktura"}, {215, mode == 2 ? "Odběratel" : "Dodavatel"}};
    std::string line(224, ' ');
    for (const Title& t : titles) {
        const std::string text = t.text;
        line.replace(static_cast<size_t>(t.position), text.size(), text);
    }
    line.resize(224, ' ');
    return CString(line.c_str());
}

// Both period ends are included, and a negative column switches the value filter off. Only the
// shown flag changes; shownCount is kept in step with it.
int ShowMovementsInPeriod(QuorvelDw& movements, int column, int value, DateInt first, DateInt last) {
    int shown = 0;
    for (QuorvelDwRecord* record : movements.viewOrder) {
        const DateInt date = static_cast<DateInt>(PageListCellNumber(movements, *record, POH_DATUMPOHYBU));
        bool show = date >= first && date <= last;
        if (show && column >= 0)
            show = static_cast<int>(PageListCellNumber(movements, *record, column)) == value;
        if (show) {
            record->flags |= DW_REC_SHOWN;
            ++shown;
        } else {
            record->flags &= ~DW_REC_SHOWN;
        }
    }
    movements.shownCount = shown;
    return shown;
}

// An unknown category yields 0.
double IssuePriceForCategory(const CString& category, const double sellingPrices[3]) {
    if (category == "S")
        return sellingPrices[0];
    if (category == "D1")
        return sellingPrices[1];
    if (category == "D2")
        return sellingPrices[2];
    return 0;
}

// The factors are rounded before multiplying: "2.5004" and "10.1254" become 2.5 and 10.125, whose
// product 25.3125 gives 25.31.
MovementTotal ComputeMovementTotal(const CString& quantityText, const CString& priceText) {
    MovementTotal t;
    t.quantity = RoundAmount(std::atof(quantityText), ROUND_3_DECIMALS);
    t.price = RoundAmount(std::atof(priceText), ROUND_3_DECIMALS);
    t.total = RoundAmount(t.quantity * t.price, ROUND_2_DECIMALS);
    return t;
}

} // namespace QuorvelUniDLL
