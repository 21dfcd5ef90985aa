#pragma once
// Opening the global tables: the load at start-up, the re-load on another company's database
// after a switch, and the invoice titles of the form.
#include <array>
#include <functional>

#include "app/GlobalTables.h"

namespace QuorvelUniDLL {

// Warehouse and company settings the load copies into globals.
struct GlobalSettings {
    int gStockValuationMethod = 0;
    int gPurchaseAveragePeriod[2] = {}; // from, to (DateInt)
    int gSellingAveragePeriod[2] = {};
    int gSellingPriceMode = 0;
    int gVatPayer = -1;     // 1 the own company pays VAT, 0 it does not; -1 until read
    int gPrintLanguage = 0; // the column of gPrintTexts that printouts read
};

// One progress line of the splash window.
using ProgressFn = std::function<void(const CString& text)>;

// Opens every store of the block but gStoreGlobParam and gFbManager (both set before), repairs
// missing warehouse settings rows, copies the settings, opens the station files of the data folders
// (each ending in "\") and runs the upgrade chain. A table that cannot be read shows its store's
// box and stays an empty store that refuses writes; the load goes on. False when a station file
// is missing or damaged, or a table read as damaged (its box shown): nothing further was done (no
// upgrade) and the start cannot go on.
bool LoadGlobalTables(GlobalTables& tables, GlobalSettings& settings, const CString& localDataFolder,
                      const CString& warehouseDataFolder, const ProgressFn& progress);

// Replaces the database manager for the database folder and file: destroys the old one (given) and
// returns the new one.
using ManagerFactory = std::function<QuorvelFBManagerCore*(QuorvelFBManagerCore* old, const CString& folder,
                                                           const CString& file)>;

// After a company switch (records 0 and 1 of gStoreGlobParam and the data folders already the new
// company's): deletes every store of the block but gStoreGlobParam, replaces the manager, opens
// the stores on the new database as the load does, without progress texts, runs the upgrade chain
// and then opens the invoice book, so it holds the columns the chain added. True when every table
// and station file was read.
bool ReloadGlobalTables(GlobalTables& tables, GlobalSettings& settings, const CString& localDataFolder,
                        const CString& warehouseDataFolder, const ManagerFactory& replaceManager);

// Deletes the stores of the block but gStoreGlobParam, in the order of the load, and empties the
// members.
void DeleteGlobalStores(GlobalTables& tables);
// A PARAMPRODEJCEN store without its row gets the row back, after the box that says so.
void RepairSellingPriceSettings(QuorvelDw* prices);

// A title of the invoice form and "1" for the current one, else "0".
struct InvoiceTitle {
    CString title;
    CString flag;
};
using InvoiceTitles = std::array<InvoiceTitle, 10>;

// Fills the titles from the first ten rows of NAMEFAKT by key; the current one is the key in
// record 11 cell 1 of "obdobi.dw". Entries beyond the rows keep their texts.
void LoadInvoiceTitles(GlobalTables& tables, InvoiceTitles& titles);

} // namespace QuorvelUniDLL
