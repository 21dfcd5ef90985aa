/*
 * Puts the main window into a known state for print tests and drives it: helpers fill the current
 * invoice, the customer row and the quick-print flags, post codes, and find or close the windows
 * that result. SetUp leaves three selected items, and a test needing another state calls the
 * helpers again before it prints. The record helpers move a table's current position and put it
 * back. TearDown closes the documents first, then reports unscripted boxes and unused answers, so
 * a test that misses an expected question fails there.
 */
#include "PrintFormFixture.h"

#include <gtest/gtest.h>

#include "FbTestSupport.h"
#include "app/GlobalTableLoad.h"
#include "invoice/InvoiceCustomer.h"
#include "invoiceprint/CPrintOknoDodL.h"
#include "invoiceprint/SestavaPanelFA.h"
#include "store/QuorvelDw.h"

namespace formtest {

using namespace QuorvelUniDLL;

void PrintFormTest::SetUp() {
    CompanyFormTest::SetUp();
    SelectedItems(3);
}

void PrintFormTest::TearDown() {
    CloseDocuments();
    for (const auto& box : responder.Unexpected())
        ADD_FAILURE() << "unexpected box: " << box.textUtf8;
    EXPECT_TRUE(responder.PendingAnswers().empty());
    CompanyFormTest::TearDown();
}

void PrintFormTest::SetCustomerContact(const std::string& contact) {
    IBPP::Database db = IBPP::DatabaseFactory("", folder.File("DataQuorvel/DATAQUORVEL.FDB"), "SYSDBA", "",
                                              "", "WIN1250", "");
    // A connection of its own writes the row and closes again; the application's address table
    // sees the change through the reload below. Deleting 501 first lets a test call this
    // repeatedly with another contact.
    db->Connect();
    fbtest::Exec(db, "DELETE FROM ADRESY WHERE INDEXZAZNAMU = 501");
    fbtest::Exec(db, "INSERT INTO ADRESY (NAZEVFIRMY, OBEC, TELEFONMAIL, INDEXZAZNAMU) VALUES ('Odběratel', "
                     "'Brno', '" +
                         contact + "', 501)");
    db->Disconnect();
    ReloadStoreAdresy(app->tables);
    QuorvelDw* station = app->tables.gStoreObdobi;
    // SetCurrentRecordTexts works on the current record, so the station is moved to its address
    // record and then put back.
    const int current = station->currentPosition;
    station->currentPosition = STATION_RECORD_ADDRESSES;
    station->SetCurrentRecordTexts({"501"}, {1});
    station->currentPosition = current;
    gCurrentCustomerIndex = 501;
}

void PrintFormTest::SelectedItems(int count) {
    for (int i = 0; i < INVOICE_ITEM_COUNT; ++i) {
        InvoiceItemRecord& item = Invoice().items[i];
        // The slot is reset before the count is checked, so a smaller count leaves no item from an
        // earlier call.
        item = InvoiceItemRecord();
        if (i >= count)
            continue;
        item.name = MakeStoredText(CString("Položka ") + std::to_string(i + 1).c_str());
        item.unitPrice = 10;
        item.quantity = 2;
        item.total = 20;
        item.unit = MakeStoredText("ks");
        item.vatCode = 'Z';
        item.flags = ITEM_SELECTED;
    }
    Invoice().number = 4711;
    Invoice().numberShown = false; // the invoice's own number, as typed
}

void PrintFormTest::Post(UINT code) {
    Form().PostMessage(WM_UNICHAR, code, 0);
    plat::PumpMessages();
}

void PrintFormTest::MarkQuickPrintRow(int row, int include) {
    QuorvelDw* table = app->tables.gQuickPrintTable;
    // A failed ASSERT leaves this helper alone; the calling test carries on.
    ASSERT_NE(nullptr, table);
    ASSERT_GT(table->recordCount, row);
    const int current = table->currentPosition;
    table->currentPosition = row;
    table->SetCurrentRecordTexts({std::to_string(include).c_str()}, {3});
    table->currentPosition = current;
}

std::vector<QuorvelDocument*> PrintFormTest::Viewers() {
    std::vector<QuorvelDocument*> viewers;
    for (CWnd* w : plat::ExistingWindows())
        if (auto* viewer = dynamic_cast<QuorvelDocument*>(w))
            viewers.push_back(viewer);
    return viewers;
}

void PrintFormTest::CloseDocuments() {
    plat::DestroyWindowsWhere([](CWnd* w) {
        return dynamic_cast<QuorvelDocument*>(w) || dynamic_cast<SestavaPanelFA*>(w) ||
               dynamic_cast<CPrintOknoDodL*>(w);
    });
    plat::PumpMessages();
}

std::string PrintFormTest::Title(CWnd* window) {
    CString text;
    window->GetWindowText(text);
    return plat::Cp1250ToUtf8(text.str());
}

} // namespace formtest
