#pragma once
// The global tables of the application object: the company's stores kept for the whole run, the
// station files, the settings store and the database manager, in their declared order.
#include "store/QuorvelDw.h"
#include "store/QuorvelFBManagerCore.h"

namespace QuorvelUniDLL {

struct GlobalTables {
    QuorvelDw* gStoreAdresy = nullptr;
    QuorvelDw* gStoreZbozi = nullptr;
    QuorvelDw* gStoreMaterial = nullptr;
    QuorvelDw* gStorePrace = nullptr;
    QuorvelDw* gStoreVyrobky = nullptr;
    QuorvelDw* gStoreMJ = nullptr;
    QuorvelDw* gStoreObdobi = nullptr;
    QuorvelDw* gStoreKategorieZbozi = nullptr;
    QuorvelDw* gStoreKategorieMaterial = nullptr;
    QuorvelDw* gStoreKategoriePrace = nullptr;
    QuorvelDw* gStoreKategorieVyrobky = nullptr;
    QuorvelDw* gStoreVyrobci = nullptr;
    QuorvelDw* gStoreSazbyDph = nullptr;
    QuorvelDw* gStoreSeznamMen = nullptr;
    QuorvelDw* gStoreKurzy = nullptr;
    QuorvelDw* gPrintTexts = nullptr;
    QuorvelDw* gPrintLanguages = nullptr;
    QuorvelDw* gStoreParamFirma = nullptr;
    QuorvelDw* gStoreParamFaktura = nullptr;
    QuorvelDw* gStoreCiselnikDokladu = nullptr;
    QuorvelDw* gStoreKategorieCen = nullptr;
    QuorvelDw* gStoreKodyZakazniku = nullptr;
    QuorvelDw* gStoreKodyMarkSkup = nullptr;
    QuorvelDw* gStoreZpusobUhrady = nullptr;
    QuorvelDw* gStoreTextyZodedev1 = nullptr;
    QuorvelDw* gStoreTextyZodedev2 = nullptr;
    QuorvelDw* gStoreCiselnikSlev = nullptr;
    QuorvelDw* gStoreEvidenceZaloh = nullptr;
    QuorvelDw* gStoreVzoryFaktur = nullptr;
    QuorvelDw* gStoreKnihaFaktur = nullptr;
    QuorvelDw* gStorePokladna_211 = nullptr;
    QuorvelDw* gStoreBankovniUcty_221 = nullptr;
    QuorvelDw* gStoreEvidenceZapoctu = nullptr;
    QuorvelDw* gStoreOdberatele_311 = nullptr;
    QuorvelDw* gStoreGlobParam = nullptr;
    QuorvelDw* gQuickPrintTable = nullptr;
    QuorvelDw* gStoreNazvySazebDph = nullptr;
    QuorvelDw* gStoreBankovniUcty = nullptr;
    QuorvelDw* gStoreKnihaFakturPolozky = nullptr;
    QuorvelDw* gStoreVzoryFakturPolozky = nullptr;
    QuorvelDw* gStoreObdobiSklad = nullptr;
    QuorvelDw* gStoreSkladI = nullptr;
    // The database manager (its window part, when there is one, derives from it).
    QuorvelFBManagerCore* gFbManager = nullptr;
    QuorvelDw* gStoreSeznamUJ = nullptr;
};

// Every store member of the block, in declared order.
extern QuorvelDw* GlobalTables::*const kGlobalStoreMembers[43];

// Reads a SQL-mode store of the block again in place: the same object is emptied and filled from
// its own SELECT with the application's login on the database of gFbManager's settings, and is
// left as a new store is (no relations, no current record), so whoever holds the pointer sees
// the rows the database holds now. Nothing happens to a missing or file-mode store. Returns 0, or
// -1 when the read failed (its box shown, a lost connection's too): the store is then empty, and
// an action that was to show or use its rows stops there.
int ReloadGlobalStore(GlobalTables& tables, QuorvelDw* store);

// True when the store's last read from the database failed (its box shown); false for a missing
// store and for one that does not read from a database.
bool ReadFailed(const QuorvelDw* store);

// The re-reads of the members that other stations change, each through ReloadGlobalStore and with
// its result. ReloadStoreCiselnikDokladu always goes back to the whole table (and also fills an
// empty member); the three payment stores show the customer's name in column 7 afterwards.
int ReloadStoreAdresy(GlobalTables& tables);
int ReloadStoreZbozi(GlobalTables& tables);
int ReloadStoreMaterial(GlobalTables& tables);
int ReloadStorePrace(GlobalTables& tables);
int ReloadStoreVyrobky(GlobalTables& tables);
int ReloadStoreMJ(GlobalTables& tables);
int ReloadStoreKategorieZbozi(GlobalTables& tables);
int ReloadStoreKategorieMaterial(GlobalTables& tables);
int ReloadStoreKategoriePrace(GlobalTables& tables);
int ReloadStoreKategorieVyrobky(GlobalTables& tables);
int ReloadStoreKategorieCen(GlobalTables& tables);
int ReloadStoreVyrobci(GlobalTables& tables);
int ReloadStoreSazbyDph(GlobalTables& tables);
int ReloadStoreSeznamMen(GlobalTables& tables);
int ReloadStoreKurzy(GlobalTables& tables);
int ReloadStoreParamFaktura(GlobalTables& tables);
int ReloadStoreCiselnikDokladu(GlobalTables& tables);
int ReloadStoreKodyZakazniku(GlobalTables& tables);
int ReloadStoreKodyMarkSkup(GlobalTables& tables);
int ReloadStoreZpusobUhrady(GlobalTables& tables);
int ReloadStoreTextyZodedev1(GlobalTables& tables);
int ReloadStoreTextyZodedev2(GlobalTables& tables);
int ReloadStoreCiselnikSlev(GlobalTables& tables);
int ReloadStoreEvidenceZaloh(GlobalTables& tables);
int ReloadStoreVzoryFaktur(GlobalTables& tables);
int ReloadStoreOdberatele_311(GlobalTables& tables);
int ReloadStorePokladna_211(GlobalTables& tables);
int ReloadStoreBankovniUcty_221(GlobalTables& tables);
int ReloadStoreEvidenceZapoctu(GlobalTables& tables);
int ReloadStoreBankovniUcty(GlobalTables& tables);

// Connection values of the company stores: the application login and gFbManager's database.
struct CompanyLogin {
    explicit CompanyLogin(const GlobalTables& tables);
    CString user;
    CString password;
    CString server;
    CString databaseFile;
};

// A new SQL-mode store over the company database, read at once; the caller owns it.
QuorvelDw* OpenCompanyStore(const CompanyLogin& login, const CString& name, const CString& select);

// Factories of new stores the caller owns and deletes; none touches the block.
// "SkladI" over the SELECT on SKLADI, relation slot 1 showing the manufacturer (gStoreVyrobci,
// column 0) of key column 4.
QuorvelDw* OpenStoreSkladI(GlobalTables& tables, const CString& select);
// Every stock card by name, with the manufacturer relation.
QuorvelDw* OpenStoreSkladIAll(GlobalTables& tables);
// The list of companies in "%s\SEZNAMUCETNICHJEDNOTEK.FDB" of the database folder (record 2 of
// gStoreGlobParam), by name.
QuorvelDw* OpenStoreSeznamUJ(GlobalTables& tables);
QuorvelDw* OpenStoreNameFakt(GlobalTables& tables);
QuorvelDw* OpenStoreParamProdejCen(GlobalTables& tables);
QuorvelDw* OpenStoreParamSkladCen(GlobalTables& tables);
QuorvelDw* OpenStoreCiselnikDokladuSklad(GlobalTables& tables, const CString& select);
// The rows of an issue note; at most 100 records are added through it.
QuorvelDw* OpenStoreSkladVydej(GlobalTables& tables, const CString& select);

} // namespace QuorvelUniDLL
