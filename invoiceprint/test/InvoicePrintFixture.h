#pragma once
// Printout tests on a copy of the company template seeded with the own company, a customer, a
// recipient, six bank accounts, print texts "Čt<n>" / "En<n>", VAT rates, currencies and rates,
// with the station files "obdobi.dw" and "rychlotisk.dw" in the test's folder; invoices built per
// case; the KMX text read back through the scanner.
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "document/KmxScanner.h"
#include "invoiceprint/InvoiceLayouts.h"
#include "store/QuorvelFBManagerCore.h"

namespace printtest {

using namespace QuorvelUniDLL;

constexpr int CUSTOMER = 501;
constexpr int RECIPIENT = 502;
constexpr int INJECTED_CUSTOMER = 503; // its name holds the marker bytes "<" 0xF0
constexpr int BANK_ACCOUNT = 3;

// One marker of a scanned document.
struct KmxItem {
    int page = 0;          // 1-based page inside its document; 0 outside pages
    int slot = -1;         // KmxMarkerSlot
    std::vector<int> args; // the argument numbers as written
    std::string run;       // the text run of a TEXT command (code page 1250, as the literals of the tests)
};

// A document read back: every marker in order.
struct ScannedKmx {
    std::vector<KmxItem> items;
    int documents = 0;
    int pages = 0; // PAGE markers over all documents
    // The TEXT commands whose run equals the text.
    std::vector<KmxItem> Texts(const std::string& run) const;
    // The first TEXT command whose run contains the text; nullptr when none.
    const KmxItem* FindText(const std::string& part) const;
    int Count(int slot) const;
    // The switch in force (one of the pair) just before the item at index.
    bool SwitchOn(size_t index, int on, int off) const;
};
ScannedKmx Scan(const CString& text);

class InvoicePrintTest : public apptest::CompanyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void Sql(const std::string& statement) { fbtest::Exec(Db(), statement); }
    // Re-opens every store after a change of the seeded rows or the station files.
    void OpenStores();
    void CloseStores();
    // The station files: the recipient key (-1 none), the bank account key and the quick-print
    // rows as {copies, include flag}.
    void WriteObdobi(int recipient, int bankAccount = BANK_ACCOUNT);
    void WriteQuickPrint(const std::vector<std::pair<int, int>>& rows);
    // The print texts of a new company's template in place of the placeholders, stores re-opened.
    void TemplatePrintTexts();

    // Invoices: three priced items and a text row (Z, S, D rates); n priced items; none selected.
    void ThreeItemInvoice(const char* currency = "CZK");
    void ManyItemInvoice(int count);
    // The recapitulation of the invoice's rows into its sums and the print input's texts.
    void Recap(int totalRounding = 1);

    std::string Golden(const std::string& name, const CString& text);

    QuorvelFBManagerCore* manager = nullptr;
    GlobalTables tables;
    InvoiceFormRecord invoice;
    InvoicePrintInput in;
    InvoicePrintState state;
};

// A program text as UTF-8.
inline std::string Utf8(const CString& text) {
    return plat::Cp1250ToUtf8(text.str());
}

} // namespace printtest
