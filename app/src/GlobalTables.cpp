// Re-reading the global tables in place, and the factories of stores on the company database.
#include "app/GlobalTables.h"

#include <new>

#include "store/StoreRelease.h"
#include "ui/StoreViews.h"

namespace QuorvelUniDLL {

// Pointers to members instead of stores, so one loop can reach the same store in whichever
// GlobalTables it is given, as tables.*kGlobalStoreMembers[i]. The bound is written out: a 44th
// entry without raising it does not compile, while removing an entry without lowering it leaves a
// null member pointer at the end that a loop would then use.
QuorvelDw* GlobalTables::*const kGlobalStoreMembers[43] = {
    &GlobalTables::gStoreAdresy,
    &GlobalTables::gStoreZbozi,
    &GlobalTables::gStoreMaterial,
    &GlobalTables::gStorePrace,
    &GlobalTables::gStoreVyrobky,
    &GlobalTables::gStoreMJ,
    &GlobalTables::gStoreObdobi,
    &GlobalTables::gStoreKategorieZbozi,
    &GlobalTables::gStoreKategorieMaterial,
    &GlobalTables::gStoreKategoriePrace,
    &GlobalTables::gStoreKategorieVyrobky,
    &GlobalTables::gStoreVyrobci,
    &GlobalTables::gStoreSazbyDph,
    &GlobalTables::gStoreSeznamMen,
    &GlobalTables::gStoreKurzy,
    &GlobalTables::gPrintTexts,
    &GlobalTables::gPrintLanguages,
    &GlobalTables::gStoreParamFirma,
    &GlobalTables::gStoreParamFaktura,
    &GlobalTables::gStoreCiselnikDokladu,
    &GlobalTables::gStoreKategorieCen,
    &GlobalTables::gStoreKodyZakazniku,
    &GlobalTables::gStoreKodyMarkSkup,
    &GlobalTables::gStoreZpusobUhrady,
    &GlobalTables::gStoreTextyZodedev1,
    &GlobalTables::gStoreTextyZodedev2,
    &GlobalTables::gStoreCiselnikSlev,
    &GlobalTables::gStoreEvidenceZaloh,
    &GlobalTables::gStoreVzoryFaktur,
    &GlobalTables::gStoreKnihaFaktur,
    &GlobalTables::gStorePokladna_211,
    &GlobalTables::gStoreBankovniUcty_221,
    &GlobalTables::gStoreEvidenceZapoctu,
    &GlobalTables::gStoreOdberatele_311,
    &GlobalTables::gStoreGlobParam,
    &GlobalTables::gQuickPrintTable,
    &GlobalTables::gStoreNazvySazebDph,
    &GlobalTables::gStoreBankovniUcty,
    &GlobalTables::gStoreKnihaFakturPolozky,
    &GlobalTables::gStoreVzoryFakturPolozky,
    &GlobalTables::gStoreObdobiSklad,
    &GlobalTables::gStoreSkladI,
    &GlobalTables::gStoreSeznamUJ,
};

namespace {

// Builds the store again in the same place with the given name and SELECT: windows and relations
// keep a valid pointer.
void RebuildInPlace(QuorvelDw* store, const CompanyLogin& login, const CString& name, const CString& select,
                    const std::vector<QuorvelFbValue>& values) {
    // Has to exist before the destructor below runs and until the new store stands, so that both
    // steps fall within its lifetime.
    const DwRebuiltInPlace sameStore;
    // Ends the old store without freeing its memory, which the placement new then fills again at
    // the same address. The arguments must not refer into the old store, because they are used
    // after it is gone. Anything set on it from outside after construction, such as a relation
    // slot, has to be set again by the caller.
    store->~QuorvelDw();
    new (store) QuorvelDw(name, select, values, login.user, login.password, login.server, login.databaseFile,
                          DB_KIND_COMPANY, true);
}

// Relation slot 1 of a payment store: column 7, the customer's key, shows column 0 of the
// customer store.
void ShowCustomerName(GlobalTables& tables, QuorvelDw* store) {
    // With either store absent the slot is left as it was; a payment store can therefore be
    // reloaded before the customer store is open.
    if (!store || !tables.gStoreAdresy)
        return;
    // Slot 1 is index 0 of these parallel arrays. The relation keeps the address of the customer
    // store itself, so it stays valid when ReloadStoreAdresy rebuilds that store in place.
    store->relatedStore[0] = tables.gStoreAdresy;
    store->relationShownColumn[0] = 0;
    store->relationKeyColumn[0] = 7;
    store->relationOn[0] = 1;
}

// Uses the same first slot, here with the key in column 4. The store must not be null, and
// gStoreVyrobci has to be open beforehand, because its pointer is taken as it is at this moment.
void ShowManufacturer(GlobalTables& tables, QuorvelDw* store) {
    store->relatedStore[0] = tables.gStoreVyrobci;
    store->relationShownColumn[0] = 0;
    store->relationKeyColumn[0] = 4;
    store->relationOn[0] = 1;
}

} // namespace

// The user and password come from global getters, but the server and file come from the manager's
// settings. Without a manager those two are not assigned, which is why the reloads test gFbManager
// before they build a login.
CompanyLogin::CompanyLogin(const GlobalTables& tables) : user(GetDbUserName()), password(GetDbPassword()) {
    if (tables.gFbManager) {
        server = tables.gFbManager->settings->GetServer();
        databaseFile = tables.gFbManager->settings->GetDatabaseFile();
    }
}

// The store comes from a plain new, so whoever keeps the pointer has to delete it. A failed read
// does not show in the returned pointer; ask ReadFailed about it.
QuorvelDw* OpenCompanyStore(const CompanyLogin& login, const CString& name, const CString& select) {
    return new QuorvelDw(name, select, login.user, login.password, login.server, login.databaseFile,
                         DB_KIND_COMPANY, true);
}

// True needs a store with an fbSql whose read failed. A null store or one without fbSql gives
// false, so false alone does not prove that rows were loaded.
bool ReadFailed(const QuorvelDw* store) {
    return store && store->fbSql && store->fbSql->readFailed;
}

namespace {

// Reads the store again in place from its own SELECT; false when it cannot be.
bool RereadInPlace(GlobalTables& tables, QuorvelDw* store) {
    // Tested from the outside in, as each condition relies on the one before it. Without a manager
    // there would be no server or file to connect to, so the store keeps the rows it has.
    if (!store || !store->fbSql || store->fbSql->GetSqlText().IsEmpty() || !tables.gFbManager)
        return false;
    // Name, SELECT and values are copied out first because the originals go with the old store in
    // RebuildInPlace. The values are passed on with the SELECT so that a query with parameters
    // brings back the same selection.
    const CString name = store->GetTableName();
    const CString select = store->fbSql->GetSqlText();
    const std::vector<QuorvelFbValue> values = store->fbSql->selectValues;
    RebuildInPlace(store, CompanyLogin(tables), name, select, values);
    return true;
}

// 0, or -1 when the store's last read failed (its box shown).
int ReadResult(const QuorvelDw* store) {
    // After a skipped reread this still answers for the store's earlier read, and a null store
    // gives 0.
    return ReadFailed(store) ? -1 : 0;
}

// A payment store shows the customer's name again before its windows are refreshed.
int ReloadPaymentStore(GlobalTables& tables, QuorvelDw* store) {
    // The order matters: the rebuild drops the relation, ShowCustomerName sets it again, and only
    // then may the windows redraw, or they would show rows without customer names. The relation is
    // set even when nothing was reread, which also attaches a customer store opened since.
    const bool reread = RereadInPlace(tables, store);
    ShowCustomerName(tables, store);
    if (reread)
        RefreshStoreViews(store);
    return ReadResult(store);
}

} // namespace

// Repeats the store's own SELECT, so its selection and ordering stay as they were opened. A result
// of 0 means that no failed read is recorded, not that a reread took place; windows are refreshed
// only after a real one.
int ReloadGlobalStore(GlobalTables& tables, QuorvelDw* store) {
    if (RereadInPlace(tables, store))
        RefreshStoreViews(store);
    return ReadResult(store);
}

int ReloadStoreAdresy(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreAdresy);
}

int ReloadStoreZbozi(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreZbozi);
}

int ReloadStoreMaterial(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreMaterial);
}

int ReloadStorePrace(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStorePrace);
}

int ReloadStoreVyrobky(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreVyrobky);
}

int ReloadStoreMJ(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreMJ);
}

int ReloadStoreKategorieZbozi(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreKategorieZbozi);
}

int ReloadStoreKategorieMaterial(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreKategorieMaterial);
}

int ReloadStoreKategoriePrace(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreKategoriePrace);
}

int ReloadStoreKategorieVyrobky(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreKategorieVyrobky);
}

int ReloadStoreKategorieCen(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreKategorieCen);
}

// Stores opened by OpenStoreSkladI point to this one in their relation slot, and the rebuild at
// the same address keeps that pointer good.
int ReloadStoreVyrobci(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreVyrobci);
}

int ReloadStoreSazbyDph(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreSazbyDph);
}

int ReloadStoreSeznamMen(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreSeznamMen);
}

int ReloadStoreKurzy(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreKurzy);
}

int ReloadStoreParamFaktura(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreParamFaktura);
}

int ReloadStoreKodyZakazniku(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreKodyZakazniku);
}

int ReloadStoreKodyMarkSkup(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreKodyMarkSkup);
}

int ReloadStoreZpusobUhrady(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreZpusobUhrady);
}

int ReloadStoreTextyZodedev1(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreTextyZodedev1);
}

int ReloadStoreTextyZodedev2(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreTextyZodedev2);
}

int ReloadStoreCiselnikSlev(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreCiselnikSlev);
}

int ReloadStoreEvidenceZaloh(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreEvidenceZaloh);
}

int ReloadStoreVzoryFaktur(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreVzoryFaktur);
}

int ReloadStoreOdberatele_311(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreOdberatele_311);
}

int ReloadStoreBankovniUcty(GlobalTables& tables) {
    return ReloadGlobalStore(tables, tables.gStoreBankovniUcty);
}

// Unlike the other reloads it uses a fixed SELECT, so a store opened with a narrower one returns
// to the whole table, and it can also open a store that does not exist yet.
int ReloadStoreCiselnikDokladu(GlobalTables& tables) {
    if (!tables.gFbManager)
        return 0;
    const CompanyLogin login(tables);
    const CString name = "CiselnikDokladu";
    const CString select = "SELECT * FROM CISELNIKDOKLADU ORDER BY INDEXZAZNAMU";
    // A store with an fbSql is rebuilt in place and its windows refreshed. Otherwise a new store
    // takes its place, probably at another address, so callers must read gStoreCiselnikDokladu
    // again afterwards.
    if (tables.gStoreCiselnikDokladu && tables.gStoreCiselnikDokladu->fbSql) {
        RebuildInPlace(tables.gStoreCiselnikDokladu, login, name, select, {});
        RefreshStoreViews(tables.gStoreCiselnikDokladu);
    } else {
        // Deleting a null pointer does nothing, so this also covers a store that was never opened.
        delete tables.gStoreCiselnikDokladu;
        tables.gStoreCiselnikDokladu = OpenCompanyStore(login, name, select);
    }
    return ReadResult(tables.gStoreCiselnikDokladu);
}

// Goes through ReloadPaymentStore because the customer relation on column 7 would be lost in a
// plain reload.
int ReloadStorePokladna_211(GlobalTables& tables) {
    return ReloadPaymentStore(tables, tables.gStorePokladna_211);
}

int ReloadStoreBankovniUcty_221(GlobalTables& tables) {
    return ReloadPaymentStore(tables, tables.gStoreBankovniUcty_221);
}

int ReloadStoreEvidenceZapoctu(GlobalTables& tables) {
    return ReloadPaymentStore(tables, tables.gStoreEvidenceZapoctu);
}

// The SELECT must deliver the manufacturer's key in column 4, since the relation goes by position
// and not by name.
QuorvelDw* OpenStoreSkladI(GlobalTables& tables, const CString& select) {
    QuorvelDw* store = OpenCompanyStore(CompanyLogin(tables), "SkladI", select);
    ShowManufacturer(tables, store);
    return store;
}

QuorvelDw* OpenStoreSkladIAll(GlobalTables& tables) {
    return OpenStoreSkladI(tables, "SELECT * FROM SKLADI ORDER BY NAZEV");
}

// Uses the company's user, password and server but another database file, hence the direct
// constructor call with DB_KIND_UNITS.
QuorvelDw* OpenStoreSeznamUJ(GlobalTables& tables) {
    const CompanyLogin login(tables);
    CString folder;
    // The folder is the first text of record 2 in gStoreGlobParam, so that store has to be open
    // first. A folder D:\Data gives D:\Data\SEZNAMUCETNICHJEDNOTEK.FDB.
    if (tables.gStoreGlobParam)
        folder = tables.gStoreGlobParam->GetRecordTexts(2)[0];
    CString file;
    file.Format("%s\\SEZNAMUCETNICHJEDNOTEK.FDB", folder.GetString());
    return new QuorvelDw("SeznamUJ", "SELECT * FROM SEZNAMUJ ORDER BY NAZEVUJ", login.user, login.password,
                         login.server, file, DB_KIND_UNITS, true);
}

QuorvelDw* OpenStoreNameFakt(GlobalTables& tables) {
    return OpenCompanyStore(CompanyLogin(tables), "NameFakt", "SELECT * FROM NAMEFAKT ORDER BY INDEXZAZNAMU");
}

QuorvelDw* OpenStoreParamProdejCen(GlobalTables& tables) {
    return OpenCompanyStore(CompanyLogin(tables), "ParamProdejCen",
                            "SELECT * FROM PARAMPRODEJCEN ORDER BY INDEXZAZNAMU");
}

QuorvelDw* OpenStoreParamSkladCen(GlobalTables& tables) {
    return OpenCompanyStore(CompanyLogin(tables), "ParamSkladCen",
                            "SELECT * FROM PARAMSKLADCEN ORDER BY INDEXZAZNAMU");
}

QuorvelDw* OpenStoreCiselnikDokladuSklad(GlobalTables& tables, const CString& select) {
    return OpenCompanyStore(CompanyLogin(tables), "CiselnikDokladuSklad", select);
}

QuorvelDw* OpenStoreSkladVydej(GlobalTables& tables, const CString& select) {
    QuorvelDw* store = OpenCompanyStore(CompanyLogin(tables), "SkladVydej", select);
    // Not an argument of the constructor, so it is set on the finished store before the caller
    // gets it.
    store->newRecordReserve = 100; // the rows of one issue note
    return store;
}

} // namespace QuorvelUniDLL
