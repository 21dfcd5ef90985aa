#pragma once
// A station booking invoices of series FA as the save command does, on a Firebird connection of
// its own: its book, receivables and its own copy of the series. Stations of the tests that book
// at the same time, each on a thread of its own.
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppFixture.h"
#include "app/InvoiceFormRecord.h"
#include "invoice/InvoiceBook.h"
#include "invoice/InvoiceNumber.h"
#include "store/QuorvelDw.h"

namespace invoicetest {

struct BookingStation {
    // One connection per kind: stations of different kinds stand for different computers.
    BookingStation(const std::string& user, const std::string& password, const std::string& server,
                   const std::string& file, int kind)
        : book(Open("KnihaFaktur", "SELECT * FROM KNIHAFAKTUR", user, password, server, file, kind)),
          receivables(
              Open("Odberatele_311", "SELECT * FROM ODBERATELE_311", user, password, server, file, kind)),
          series(
              Open("CISELNIKDOKLADU", "SELECT * FROM CISELNIKDOKLADU", user, password, server, file, kind)) {
        series->currentPosition = 0; // "FA"
    }

    // Books the form's invoice as the save command does: the number booked, or -1 when the save
    // was refused or would have asked whether to overwrite.
    int Book(const InvoiceFormRecord& invoice) {
        int number = invoice.number;
        if (invoice.numberShown) {
            if (SaveShownInvoiceIntoBook(*book, *receivables, invoice, 1, -1, number) != BOOK_SAVED)
                return -1;
            NoteBookedSeriesNumber(*series, "FA", number);
            return number;
        }
        if (LookUpBookedInvoice(*book, number, "FA").Booked() ||
            SaveInvoiceIntoBook(*book, *receivables, invoice, 1, -1, false) != BOOK_SAVED)
            return -1;
        return number;
    }

    // A form of a new invoice whose first item is named: with the series' next number taken
    // (`take`), else with the next number of the station's copy of the series shown.
    InvoiceFormRecord NewForm(bool take, const std::string& item) {
        InvoiceFormRecord invoice;
        invoice.issueDate = invoice.vatDate = 20261214;
        invoice.dueDate = 20261228;
        invoice.items[0].name = MakeStoredText(item.c_str());
        invoice.items[0].unitPrice = invoice.items[0].total = invoice.total = 100;
        invoice.items[0].quantity = 1;
        invoice.items[0].vatCode = 'Z';
        invoice.items[0].flags = ITEM_SELECTED;
        if (take)
            TakeInvoiceNumberFromSeries(invoice, *series);
        else
            ShowNextSeriesNumber(invoice, *series);
        return invoice;
    }

    // Books `count` new invoices one after another, their first items named prefix + i: the
    // names by the numbers booked go into `booked`, refusals are counted.
    void BookInvoices(bool take, int count, const std::string& prefix, std::map<int, std::string>& booked,
                      int& refused) {
        for (int i = 0; i < count; ++i) {
            const std::string name = prefix + std::to_string(i);
            const int number = Book(NewForm(take, name));
            if (number < 0)
                ++refused;
            else
                booked[number] = name;
        }
    }

    static std::unique_ptr<QuorvelUniDLL::QuorvelDw>
    Open(const char* name, const char* select, const std::string& user, const std::string& password,
         const std::string& server, const std::string& file, int kind) {
        return std::make_unique<QuorvelUniDLL::QuorvelDw>(name, select, user.c_str(), password.c_str(),
                                                          server.c_str(), file.c_str(), kind, true);
    }

    std::unique_ptr<QuorvelUniDLL::QuorvelDw> book, receivables, series;
};

// What stations booking at the same time did: per station the names by the numbers booked and
// the refusals.
struct SimultaneousBookings {
    std::vector<std::map<int, std::string>> booked;
    std::vector<int> refused;
};

// Three stations of different kinds, each on a connection and a thread of its own, book `count`
// new invoices each at the same time: the first takes its numbers from the series, the others
// book the numbers their forms show. Station s names the first items "Stanice s " + name + i.
inline SimultaneousBookings BookOnThreeStations(const std::string& user, const std::string& password,
                                                const std::string& server, const std::string& file, int count,
                                                const std::string& name) {
    std::vector<std::unique_ptr<BookingStation>> stations;
    for (int kind :
         {QuorvelUniDLL::DB_KIND_COMPANY, QuorvelUniDLL::DB_KIND_UNITS, QuorvelUniDLL::DB_KIND_USERS})
        stations.push_back(std::make_unique<BookingStation>(user, password, server, file, kind));
    SimultaneousBookings out{std::vector<std::map<int, std::string>>(stations.size()),
                             std::vector<int>(stations.size(), 0)};
    std::vector<std::thread> threads;
    for (size_t s = 0; s < stations.size(); ++s)
        threads.emplace_back([&, s] {
            stations[s]->BookInvoices(s == 0, count, "Stanice " + std::to_string(s) + " " + name,
                                      out.booked[s], out.refused[s]);
        });
    for (std::thread& thread : threads)
        thread.join();
    return out;
}

// The name of the first item of each booked number of series FA.
inline std::map<int, std::string> BookedItems(const IBPP::Database& db) {
    std::map<int, std::string> items;
    for (const auto& row : apptest::Rows(db, "SELECT CISLOZODEDEV, NAZEVPOLOZKY FROM KNIHAFAKTURPOLOZKY "
                                             "WHERE CISLORADKU = 0 AND RADAZODEDEV = 'FA'"))
        items[std::stoi(row[0])] = row[1];
    return items;
}

} // namespace invoicetest
