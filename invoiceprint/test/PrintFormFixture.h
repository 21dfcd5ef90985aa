#pragma once
// Print-run tests on the running application: a customer in the address book, an invoice with
// selected items, a scripted responder, and helpers to post codes and find the windows opened.
#include <string>
#include <vector>

#include "CompanyFormFixture.h"
#include "document/QuorvelDocument.h"
#include "plat/testing.h"
#include "plat/ui.h"

namespace formtest {

using apptest::U;

class PrintFormTest : public CompanyFormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Customer 501 with the contact column; it becomes the invoice's customer.
    void SetCustomerContact(const std::string& contact);
    // Items 1..count named "Položka n", price 10, quantity 2, selected; the rest empty.
    void SelectedItems(int count);
    // Posts the code to the main window and runs the queue.
    void Post(UINT code);
    // The quick-print row's include flag (cell 3).
    void MarkQuickPrintRow(int row, int include);
    // The open viewers, oldest first.
    std::vector<QuorvelDocument*> Viewers();
    // Closes every viewer, panel and delivery-note window.
    void CloseDocuments();
    std::string Title(CWnd* window);
    InvoiceFormRecord& Invoice() { return app->data.gCurrentInvoice; }

    plat::ScriptedResponder responder;
    plat::ScopedResponder useResponder{responder};
};

} // namespace formtest
