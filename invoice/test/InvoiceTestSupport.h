#pragma once
// Test helpers of the invoice core: a VAT-rate store, station files and item rows.

#include <memory>
#include <string>
#include <vector>

#include "DwFixture.h"
#include "app/InvoiceFormRecord.h"

namespace invoicetest {

using namespace dwtest;

// The rates of the template database plus a zero rate: Z 20 and S 14 until 2012, Z 21 and S 15
// from 2013, D 10, P and p 0, 0 0.
inline std::unique_ptr<QuorvelDw> RatesStore() {
    struct Rate {
        const char* code;
        double rate;
        int from, to;
    } const rates[] = {{"Z", 20, 20000101, 20121231}, {"S", 14, 20000101, 20121231},
                       {"P", 0, 20000101, 22000101},  {"p", 0, 20000101, 22000101},
                       {"S", 15, 20130101, 22000101}, {"Z", 21, 20130101, 22000101},
                       {"D", 10, 20000101, 22000101}, {"0", 0, 20000101, 22000101}};
    const int count = static_cast<int>(sizeof rates / sizeof rates[0]);
    DwBytes b;
    b.Head(count, count,
           {{"ZKRATKA", DW_INTCSTRING},
            {"SAZBA", DW_DOUBLE},
            {"POPISSAZBY", DW_INTCSTRING},
            {"PLATIOD", DW_INT},
            {"PLATIDO", DW_INT}});
    for (int i = 0; i < count; ++i)
        b.I32(i + 1)
            .U32(DW_REC_SHOWN)
            .Text(rates[i].code)
            .F64(rates[i].rate)
            .Text("")
            .I32(rates[i].from)
            .I32(rates[i].to);
    WriteFile("data\\SAZBYDPH.dw", b.str());
    return std::make_unique<QuorvelDw>("data\\SAZBYDPH.dw", -1);
}

// A station file of records with a text cell and three int cells (cells 1 and 2 given).
inline std::unique_ptr<QuorvelDw> StationStore(const char* path, const std::vector<std::vector<int>>& cells) {
    DwBytes b;
    const int count = static_cast<int>(cells.size());
    b.Head(count, count, {{"Popis", DW_INTCSTRING}, {"H1", DW_INT}, {"H2", DW_INT}, {"H3", DW_INT}});
    for (int i = 0; i < count; ++i)
        b.I32(i + 1).U32(DW_REC_SHOWN).Text("").I32(cells[i][0]).I32(cells[i][1]).I32(0);
    WriteFile(path, b.str());
    return std::make_unique<QuorvelDw>(path, -1);
}

// A row as the form reads it: total = price x quantity.
inline InvoiceItemRecord Item(char code, double price, double quantity = 1, int flags = ITEM_SELECTED,
                              const char* name = "") {
    InvoiceItemRecord item;
    item.vatCode = code;
    item.unitPrice = price;
    item.quantity = quantity;
    item.total = price * quantity;
    item.flags = flags;
    item.name = MakeStoredText(name);
    return item;
}

} // namespace invoicetest
