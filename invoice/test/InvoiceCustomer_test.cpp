// Customer and recipient of the invoice on a company database from schema/: the texts, the
// customer's defaults, the price column and the due date.
#include "invoice/InvoiceCustomer.h"

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "InvoiceTestSupport.h"

namespace {

using namespace invoicetest;
using fbtest::Exec;

// Puts three addresses into the company database and opens the stores that the customer functions
// work on. The fixture owns the stores through unique_ptr, and CustomerStores only borrows plain
// pointers to them. A test calls OpenStores after its own SQL changes, so that the stores are
// opened on the changed data.
class CustomerTest : public apptest::CompanyTest {
protected:
    // Address 11 has every default filled in, 12 has no currency, and 13 has no currency, zero due
    // days and a category that differs from D1 only in case.
    void SetUp() override {
        CompanyTest::SetUp();
        // name, place, price category, due days, currency, key
        Exec(Db(),
             "INSERT INTO ADRESY (NAZEVFIRMY, OBEC, CENOVAKATEGORIE, SPLATNOSTDNI, MENAODB, INDEXZAZNAMU) "
             "VALUES ('Alfa s.r.o.', 'Brno', 'D1', 14, 'EUR', 11)");
        Exec(Db(),
             "INSERT INTO ADRESY (NAZEVFIRMY, OBEC, CENOVAKATEGORIE, SPLATNOSTDNI, MENAODB, INDEXZAZNAMU) "
             "VALUES ('Beta', 'Plzeň', 'D2', 30, '', 12)");
        Exec(Db(),
             "INSERT INTO ADRESY (NAZEVFIRMY, OBEC, CENOVAKATEGORIE, SPLATNOSTDNI, MENAODB, INDEXZAZNAMU) "
             "VALUES ('Gama', 'Cheb', 'd1', 0, '', 13)");
        // The index is a global, so a value left by an earlier test would otherwise carry over
        // into this one.
        gCurrentCustomerIndex = -1;
    }
    // The borrowed pointers are dropped first, then the stores they point to, and the base class
    // is torn down last, after the stores on its database are gone.
    void TearDown() override {
        stores = CustomerStores();
        adresy.reset();
        categories.reset();
        parameters.reset();
        station.reset();
        CompanyTest::TearDown();
    }
    std::unique_ptr<QuorvelDw> Open(const char* name, const char* select) {
        return std::make_unique<QuorvelDw>(name, select, "SYSDBA", "", "", file.c_str(), DB_KIND_COMPANY,
                                           true);
    }
    // Opens all four stores again and points the borrowed set at the new ones; the assignments
    // destroy the old stores, so pointers taken earlier must not be used. Customer and recipient
    // are address keys kept in row 1 of the station file, and -1 means none chosen.
    void OpenStores(int customer, int recipient) {
        adresy = Open("Adresy", "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY");
        categories = Open("KATEGORIECEN", "SELECT * FROM KATEGORIECEN");
        parameters = Open("PARAMFAKTURA", "SELECT * FROM PARAMFAKTURA");
        station = StationStore("data\\obdobi.dw", {{20240101, 20241231}, {customer, recipient}});
        stores.adresy = adresy.get();
        stores.stationPeriods = station.get();
        stores.invoiceParameters = parameters.get();
        stores.priceCategories = categories.get();
    }

    std::unique_ptr<QuorvelDw> adresy, categories, parameters, station;
    CustomerStores stores;
};

// A recipient of -1 gives an empty text, but an unknown key such as 999 gives the bare separator.
// An unknown customer shows nothing, not even a valid recipient, yet its key still becomes the
// current customer index.
TEST_F(CustomerTest, CustomerAndRecipientTexts) {
    struct Case {
        int customer, recipient;
        bool shown;
        const char* customerText;
        const char* recipientText;
        int index; // gCurrentCustomerIndex afterwards
    } const cases[] = {
        {11, -1, true, "Alfa s.r.o. - Brno", "", 11},
        {11, 12, true, "Alfa s.r.o. - Brno", "Beta - Plzeň", 11},
        {12, 999, true, "Beta - Plzeň", " - ", 12},
        {999, 11, false, "", "", 999}, // unknown customer: the fields keep what they show
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customer);
        OpenStores(c.customer, c.recipient);
        InvoiceFormRecord invoice;
        const CustomerAndRecipient shown = ShowCustomerAndRecipient(stores, invoice, false);
        EXPECT_EQ(c.shown, shown.shown);
        EXPECT_EQ(c.customerText, shown.customerText.str());
        EXPECT_EQ(c.recipientText, shown.recipientText.str());
        EXPECT_EQ(c.index, gCurrentCustomerIndex);
        EXPECT_EQ("", invoice.currency.text.str()); // no defaults taken
        EXPECT_EQ(0, invoice.dueDate);
    }
    // An empty address book changes nothing.
    Exec(Db(), "DELETE FROM ADRESY");
    // The stores are reopened after the delete. Unlike an unknown customer, an empty address book
    // must leave the global index alone, which the preset 5 makes visible.
    OpenStores(11, -1);
    gCurrentCustomerIndex = 5;
    InvoiceFormRecord invoice;
    EXPECT_FALSE(ShowCustomerAndRecipient(stores, invoice, true).shown);
    EXPECT_EQ(5, gCurrentCustomerIndex);
    EXPECT_TRUE(responder.Boxes().empty());
}

// With the last argument true, the invoice takes the currency and due date from the customer. An
// empty currency falls back to the one in the invoice parameters, and zero due days give the issue
// date itself. For address 12, 30 days from 20240215 pass the 29 days of February and end on
// 20240316.
TEST_F(CustomerTest, TheCustomersDefaultsAndThePriceColumn) {
    struct Case {
        int customer;
        const char* currency; // the customer's, else the parameters' default
        DateInt due;          // issue date 20240215 + due days
        int priceColumn;
    } const cases[] = {
        {11, "EUR", 20240229, 7}, {12, "CZK", 20240316, 8}, {13, "CZK", 20240215, 6}, // "d1" is not "D1"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customer);
        OpenStores(c.customer, -1);
        InvoiceFormRecord invoice;
        invoice.issueDate = 20240215;
        const CustomerAndRecipient shown = ShowCustomerAndRecipient(stores, invoice, true);
        EXPECT_EQ(c.currency, invoice.currency.text.str());
        EXPECT_EQ(3, invoice.currency.length);
        EXPECT_EQ(c.due, invoice.dueDate);
        EXPECT_EQ(c.priceColumn, shown.priceColumn);
    }
}

// The column is 6 plus the place of the customer's category in the list: D1 is second and gives 7,
// D2 is third and gives 8. An unknown customer or category falls back to 6, the same column as the
// first category.
TEST_F(CustomerTest, PriceColumnByTheFirstThreeCategories) {
    OpenStores(11, -1);
    struct Case {
        int customer;
        int column;
    } const cases[] = {{11, 7}, {12, 8}, {13, 6}, {999, 6}, {-1, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(c.column, PriceColumnFromCategory(adresy.get(), c.customer, categories.get()))
            << c.customer;
    // The first row's category, and a list shorter than the customer's category.
    Exec(Db(), "UPDATE ADRESY SET CENOVAKATEGORIE = 'S' WHERE INDEXZAZNAMU = 13");
    // Only the first category remains, so D1 of address 11 is no longer found and its column drops
    // from 7 to 6.
    Exec(Db(), "DELETE FROM KATEGORIECEN WHERE INDEXZAZNAMU > 1");
    OpenStores(11, -1);
    EXPECT_EQ(6, PriceColumnFromCategory(adresy.get(), 11, categories.get()));
    EXPECT_EQ(6, PriceColumnFromCategory(adresy.get(), 13, categories.get()));
    // A missing category store is allowed and gives the fallback column.
    EXPECT_EQ(6, PriceColumnFromCategory(adresy.get(), 11, nullptr));
}

// Dates are numbers in the form yyyymmdd, so days cannot simply be added to them. For 20240131
// plus 30 days, 29 days use up February and the last one gives 20240301; in 2023 February has 28,
// so the result is 20230302.
TEST_F(CustomerTest, DueDatesOverMonthEndsAndLeapDays) {
    Exec(Db(), "UPDATE ADRESY SET SPLATNOSTDNI = 30 WHERE INDEXZAZNAMU = 11");
    Exec(Db(), "UPDATE ADRESY SET SPLATNOSTDNI = 1 WHERE INDEXZAZNAMU = 13");
    OpenStores(11, -1);
    struct Case {
        int customer;
        DateInt issue;
        // The expected return value; it is false when the issue date is empty or the customer
        // unknown, and then the due date keeps its old value.
        bool changed;
        DateInt due; // before: 20200101
    } const cases[] = {
        {11, 20240131, true, 20240301}, // through 29 February
        {11, 20230131, true, 20230302},   {12, 20240130, true, 20240229}, {12, 20230130, true, 20230301},
        {13, 20241231, true, 20250101},   {13, 20240228, true, 20240229}, {11, NO_DATE, false, 20200101},
        {999, 20240115, false, 20200101}, // unknown customer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.issue);
        InvoiceFormRecord invoice;
        invoice.issueDate = c.issue;
        // A date that no case computes, so an untouched field can be told from a newly set one.
        invoice.dueDate = 20200101;
        EXPECT_EQ(c.changed, ComputeDueDate(invoice, adresy.get(), c.customer));
        EXPECT_EQ(c.due, invoice.dueDate);
    }
}

// The address at the store's current position is saved as customer or recipient, depending on the
// second argument: 4 stores the customer and returns 4, 90 stores the recipient and returns 8.
// Only the customer choice moves the global index, which therefore stays at 12 after address 11 is
// chosen as recipient.
TEST_F(CustomerTest, AChosenAddressIsKeptInTheStationFile) {
    OpenStores(-1, -1);
    // FindPosition turns the address key into a row position; the two differ, since the rows are
    // sorted by company name.
    adresy->currentPosition = adresy->FindPosition(12);
    EXPECT_EQ(4, StoreChosenAddress(stores, 4));
    EXPECT_EQ(12, gCurrentCustomerIndex);
    adresy->currentPosition = adresy->FindPosition(11);
    EXPECT_EQ(8, StoreChosenAddress(stores, 90));
    EXPECT_EQ(12, gCurrentCustomerIndex);
    // The saves must be finished before the file is read again below.
    FinishSaves();
    QuorvelDw reread("data\\obdobi.dw", -1);
    EXPECT_EQ((std::vector<std::string>{u8"Adresy odběratele a příjemce", "12", "11", "0"}), Row(reread, 1));
    // The recipient's text now comes from the file.
    InvoiceFormRecord invoice;
    EXPECT_EQ("Alfa s.r.o. - Brno", ShowCustomerAndRecipient(stores, invoice, false).recipientText.str());
}

} // namespace
