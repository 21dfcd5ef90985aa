#pragma once
// The detail rows and list columns that the tool-window lists and the code-list windows share.
#include <vector>

#include "plat/cstring.h"
#include "ui/QuorvelLabelKind.h"

namespace QuorvelUniDLL {

struct ListColumns {
    std::vector<CString> labels;
    std::vector<int> kinds;  // detail row kinds
    std::vector<int> fields; // record field per list column
    std::vector<int> widths; // list column widths in characters
    std::vector<int> columnKinds;
    std::vector<int> tabStops;
};

inline const ListColumns& PriceCategoryColumns() {
    static const ListColumns c{{"Název kategorie:", "Popis kategorie:", "Sleva (rabat)%:"},
                               {QLK_TEXT, QLK_TEXT, QLK_AMOUNT},
                               {0, 1, 2},
                               {5, 15, 5},
                               {0, 0, 1},
                               {30, 110, 150}};
    return c;
}

// Two text rows shown as two 15-character columns.
inline ListColumns TwoTextColumns(CString first, CString second, int firstTab = 100, int firstWidth = 15) {
    return {{first, second}, {QLK_TEXT, QLK_TEXT}, {0, 1}, {firstWidth, 15}, {0, 0}, {firstTab, 2110}};
}

// The currency's name gets room for twenty characters, so that names such as "Americký dolar"
// show whole.
inline const ListColumns& CurrencyColumns() {
    static const ListColumns c{{"Kód měny:", "Měna:", "Množství:", "Země"},
                               {QLK_TEXT, QLK_TEXT, QLK_AMOUNT, QLK_TEXT},
                               {0, 1, 2, 3},
                               {3, 20, 6, 15},
                               {0, 0, 1, 0},
                               {25, 95, 130, 1600}};
    return c;
}

inline const ListColumns& ManufacturerColumns() {
    static const ListColumns c{
        {"Název firmy:", "Jméno zástupce:", "Ulice, číslo domu:", "PSČ:", "Obec:", "Telefon, fax:",
         "Poznámka:", "E-mail:", "www stránky:"},
        {QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_TEXT, QLK_EMAIL, QLK_WEB},
        {0, 1, 4, 5, 6, 7, 8, 9, 2},
        {20, 16, 0, 0, 20, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {85, 160, 1060}};
    return c;
}

} // namespace QuorvelUniDLL
