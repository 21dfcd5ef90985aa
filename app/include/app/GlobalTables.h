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

// Reads a SQL-mode store of the block again in place: the same object is emptied and filled from
// its own SELECT with the application's login on the database of gFbManager's settings, and is
// left as a new store is (no relations, no current record), so whoever holds the pointer sees
// the rows the database holds now. Nothing happens to a missing or file-mode store. Returns 0.
int ReloadGlobalStore(GlobalTables& tables, QuorvelDw* store);

int ReloadStoreTextyZodedev1(GlobalTables& tables);
int ReloadStoreTextyZodedev2(GlobalTables& tables);

} // namespace QuorvelUniDLL
