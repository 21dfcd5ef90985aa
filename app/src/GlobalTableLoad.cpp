// The load of the global tables at start-up and their re-load after a company switch.
#include "app/GlobalTableLoad.h"

#include <cstdlib>
#include <iterator>

#include "app/AppGlobals.h"
#include "app/SchemaUpgrades.h"
#include "plat/ui.h"
#include "store/DatabaseFailure.h"

namespace QuorvelUniDLL {

namespace {

void ShowRepairBox(const char* text);

// Chooses the function by which OpenRow opens a store. Only company rows use the login and the
// row's name; companyList takes neither name nor select, and stockCards takes the select alone.
enum class Opener { company, companyList, stockCards };

// One store of the load, in load order; a progress text stands before the stores it names.
struct LoadRow {
    // Null keeps the previous text on show while this row loads.
    const char* progress;
    // The field of GlobalTables that receives the opened store. OpenRow also compares it to
    // recognise gStoreParamFirma, from which a setting is taken.
    QuorvelDw* GlobalTables::*member;
    const char* name;
    const char* select;
    // Rows that leave this out are opened with the company's login.
    Opener opener = Opener::company;
};

// Both loads walk this table from top to bottom, and kInvoiceBookRow points into it by position:
// counted from 0 at gStoreAdresy, gStoreKnihaFaktur is row 31. A row added or removed above it
// shifts that number, and a new store also needs its place in the list of DeleteGlobalStores, or a
// company switch would leave the old one allocated.
const LoadRow kLoadTable[] = {
    {"Načítám adresy odběratelů", &GlobalTables::gStoreAdresy, "Adresy",
     "SELECT * FROM ADRESY ORDER BY NAZEVFIRMY"},
    {nullptr, &GlobalTables::gStoreSeznamUJ, nullptr, nullptr, Opener::companyList},
    {"Načítám seznam výrobců", &GlobalTables::gStoreVyrobci, "Vyrobci",
     "SELECT * FROM VYROBCI ORDER BY NAZEVVYROBCE"},
    {"Načítám seznam zboží", &GlobalTables::gStoreZbozi, "Zbozi", "SELECT * FROM ZBOZI ORDER BY NAZEV"},
    {"Načítám seznam materiálu", &GlobalTables::gStoreMaterial, "Material",
     "SELECT * FROM MATERIAL ORDER BY NAZEV"},
    {"Načítám seznam prací", &GlobalTables::gStorePrace, "Prace", "SELECT * FROM PRACE ORDER BY NAZEV"},
    {"Načítám seznam výrobků", &GlobalTables::gStoreVyrobky, "Vyrobky",
     "SELECT * FROM VYROBKY ORDER BY NAZEV"},
    {nullptr, &GlobalTables::gStoreMJ, "MJ", "SELECT * FROM MJ ORDER BY ZKRATKAMJ"},
    {nullptr, &GlobalTables::gStoreKategorieZbozi, "KategorieZbozi",
     "SELECT * FROM KATEGORIEZBOZI ORDER BY ZKRATKAKATEGORIEZBOZI"},
    {nullptr, &GlobalTables::gStoreKategorieMaterial, "KategorieMaterial",
     "SELECT * FROM KATEGORIEMATERIAL ORDER BY ZKRATKAKATEGORIEZBOZI"},
    {nullptr, &GlobalTables::gStoreKategorieVyrobky, "KategorieVyrobky",
     "SELECT * FROM KATEGORIEVYROBKY ORDER BY ZKRATKAKATEGORIEZBOZI"},
    {nullptr, &GlobalTables::gStoreKategoriePrace, "KategoriePrace",
     "SELECT * FROM KATEGORIEPRACE ORDER BY ZKRATKAKATEGORIEZBOZI"},
    {nullptr, &GlobalTables::gStoreKategorieCen, "KategorieCen",
     "SELECT * FROM KATEGORIECEN ORDER BY INDEXZAZNAMU"},
    {nullptr, &GlobalTables::gStoreSeznamMen, "SeznamMen", "SELECT * FROM SEZNAMMEN ORDER BY KOD"},
    {nullptr, &GlobalTables::gStoreZpusobUhrady, "ZpusobUhrady",
     "SELECT * FROM ZPUSOBUHRADY ORDER BY ZPUSOBUHRADY"},
    {"Načítám seznam sazby DPH", &GlobalTables::gStoreSazbyDph, "SazbyDph",
     "SELECT * FROM SAZBYDPH ORDER BY ZKRATKA"},
    {"Načítám parametry firmy ", &GlobalTables::gStoreParamFirma, "ParamFirma",
     "SELECT * FROM PARAMFIRMA ORDER BY INDEXZAZNAMU"},
    {nullptr, &GlobalTables::gStoreBankovniUcty, "BankovniUcty",
     "SELECT * FROM BANKOVNIUCTY ORDER BY INDEXZAZNAMU"},
    {nullptr, &GlobalTables::gStoreParamFaktura, "ParamFaktura",
     "SELECT * FROM PARAMFAKTURA ORDER BY INDEXZAZNAMU"},
    {nullptr, &GlobalTables::gStoreCiselnikDokladu, "CiselnikDokladu",
     "SELECT * FROM CISELNIKDOKLADU ORDER BY INDEXZAZNAMU"},
    {nullptr, &GlobalTables::gStoreKodyZakazniku, "KodyZakazniku",
     "SELECT * FROM KODYZAKAZNIKU ORDER BY KOD"},
    {nullptr, &GlobalTables::gStoreKodyMarkSkup, "KodyMarkSkup", "SELECT * FROM KODYMARKSKUP ORDER BY KOD"},
    {"Načítám seznam kurzů měn", &GlobalTables::gStoreKurzy, "Kurzy", "SELECT * FROM KURZY ORDER BY KODMENY"},
    {nullptr, &GlobalTables::gStoreTextyZodedev1, "TextyZodedev1",
     "SELECT * FROM TEXTYZODEDEV1 ORDER BY TEXT"},
    {nullptr, &GlobalTables::gStoreTextyZodedev2, "TextyZodedev2",
     "SELECT * FROM TEXTYZODEDEV2 ORDER BY TEXT"},
    {nullptr, &GlobalTables::gStoreCiselnikSlev, "CiselnikSlev",
     "SELECT * FROM CISELNIKSLEV ORDER BY NAZEVSLEVY"},
    {"Načítám evidenci záloh ", &GlobalTables::gStoreEvidenceZaloh, "EvidenceZaloh",
     "SELECT * FROM EVIDENCEZALOH ORDER BY DATUMVYSTAVENI, INDEXZAZNAMU"},
    {"Načítám hotovostní platby ", &GlobalTables::gStorePokladna_211, "Pokladna_211",
     "SELECT * FROM POKLADNA_211 ORDER BY DATUMPLATBY, INDEXZAZNAMU"},
    {"Načítám bezhotovostní platby ", &GlobalTables::gStoreBankovniUcty_221, "BankovniUcty_221",
     "SELECT * FROM BANKOVNIUCTY_221 ORDER BY DATUMPLATBY, INDEXZAZNAMU"},
    {"Načítám zápočty ", &GlobalTables::gStoreEvidenceZapoctu, "EvidenceZapoctu",
     "SELECT * FROM EVIDENCEZAPOCTU ORDER BY DATUMZAPOCTU, INDEXZAZNAMU"},
    {"Načítám seznam pohledávek", &GlobalTables::gStoreOdberatele_311, "Odberatele_311",
     "SELECT * FROM ODBERATELE_311 ORDER BY CISLODOKLADU"},
    {"Načítám knihu vydaných faktur ", &GlobalTables::gStoreKnihaFaktur, "KnihaFaktur",
     "SELECT * FROM KNIHAFAKTUR ORDER BY CISLOFA"},
    {nullptr, &GlobalTables::gPrintTexts, "language", "SELECT * FROM LANGUAGE ORDER BY INDEXZAZNAMU"},
    {nullptr, &GlobalTables::gStoreKnihaFakturPolozky, "KnihaFakturPolozky",
     "SELECT * FROM KNIHAFAKTURPOLOZKY WHERE INDEXZAZNAMU=-2 ORDER BY CISLORADKU"},
    {nullptr, &GlobalTables::gStoreVzoryFaktur, "VzoryFaktur", "SELECT * FROM VZORYFAKTUR ORDER BY CISLOFA"},
    {nullptr, &GlobalTables::gStoreNazvySazebDph, "NAZVYSAZEBDPH",
     "SELECT * FROM NAZVYSAZEBDPH ORDER BY INDEXZAZNAMU"},
    {nullptr, &GlobalTables::gStoreVzoryFakturPolozky, "VzoryFakturPolozky",
     "SELECT * FROM VZORYFAKTURPOLOZKY WHERE INDEXZAZNAMU=-2 ORDER BY CISLORADKU"},
    {nullptr, &GlobalTables::gPrintLanguages, "localizePrint",
     "SELECT * FROM LOCALIZEPRINT ORDER BY INDEXZAZNAMU"},
    {"Načítám skladové karty ", &GlobalTables::gStoreSkladI, nullptr,
     "SELECT * FROM SKLADI WHERE INDEXZAZNAMU = -1", Opener::stockCards},
};

// The row of the invoice book, which the re-load opens after the upgrade chain.
constexpr int kInvoiceBookRow = 31;

// A store that reads from the database and whose read did not fail.
bool WasRead(const QuorvelDw* store) {
    // The order of the tests matters: a null store or one without a connection is sorted out
    // before ReadFailed is asked.
    return store && store->fbSql && !ReadFailed(store);
}

// Opens one row of the load table; true when its table was read.
bool OpenRow(GlobalTables& tables, GlobalSettings& settings, const CompanyLogin& login, const LoadRow& row) {
    QuorvelDw* store = nullptr;
    switch (row.opener) {
    case Opener::company:
        store = OpenCompanyStore(login, row.name, row.select);
        break;
    case Opener::companyList:
        store = OpenStoreSeznamUJ(tables);
        break;
    case Opener::stockCards:
        store = OpenStoreSkladI(tables, row.select);
        break;
    }
    // The store is kept even when its read failed, so DeleteGlobalStores can free it later. The
    // field's old pointer is overwritten without a delete, so a re-load must have freed it
    // beforehand.
    tables.*row.member = store;
    // The seventh cell of the first company record is the VAT setting. With no record, gVatPayer
    // keeps the value it had.
    if (row.member == &GlobalTables::gStoreParamFirma && store->recordCount > 0)
        settings.gVatPayer = std::atoi(store->GetRecordTexts(0)[6].GetString());
    return WasRead(store);
}

int CellInt(QuorvelDw* store, int record, int column) {
    const std::vector<CString>& texts = store->GetRecordTexts(record);
    // A column beyond the end of the row gives 0, and so does a text that does not start with a
    // number, since atoi reads it as 0.
    return column < static_cast<int>(texts.size()) ? std::atoi(texts[column].GetString()) : 0;
}

void ShowRepairBox(const char* text) {
    MessageBox(nullptr, text, "Zjištěna chyba", MB_OK);
}

// Copies the warehouse settings; with `repair`, first adds the rows of PARAMSKLADCEN (keys 1 and 2,
// by which the valuation settings are written back) and PARAMPRODEJCEN that are missing.
bool ReadWarehouseSettings(GlobalSettings& settings, const CompanyLogin& login, const ProgressFn& progress) {
    if (progress)
        progress("Načítám parametry skladu");
    // The sort order is relied on below: with keys 1 and 2 present, key 1 is record 0 and key 2 is
    // record 1.
    const CString valuationSelect = "SELECT * FROM PARAMSKLADCEN ORDER BY INDEXZAZNAMU";
    QuorvelDw* valuation = OpenCompanyStore(login, "PARAMSKLADCEN", valuationSelect);
    // The repair runs only on a table that was really read. A failed read can also show too few
    // records, and taking that for deleted rows would warn the user wrongly and insert rows that
    // may exist.
    if (WasRead(valuation) && valuation->recordCount < 2) {
        ShowRepairBox("Bylo zjištěno odstranění konfiguračních záznamů pro oceňování skladu. Záznamy budou "
                      "nahrazeny prázdnými. Zkontrolujte si ve skladu nastavení oceňování.");
        // Each key is looked up by itself, so a surviving row keeps its values: with only key 2
        // left, key 1 is inserted and key 2 is passed over.
        for (int key = 1; key <= 2; ++key)
            if (valuation->FindPosition(key) < 0)
                valuation->fbSql->Execute("INSERT INTO PARAMSKLADCEN (INDEXZAZNAMU) VALUES (?)", {key});
        // The rows were inserted by SQL past the open store, so it is closed and the table read
        // again; the settings below then come from the repaired table.
        delete valuation;
        valuation = OpenCompanyStore(login, "PARAMSKLADCEN", valuationSelect);
    }
    // Record 0 gives the valuation method and the two purchase periods, record 1 the two selling
    // periods from the same columns 1 and 2.
    settings.gStockValuationMethod = CellInt(valuation, 0, 0);
    settings.gPurchaseAveragePeriod[0] = CellInt(valuation, 0, 1);
    settings.gPurchaseAveragePeriod[1] = CellInt(valuation, 0, 2);
    settings.gSellingAveragePeriod[0] = CellInt(valuation, 1, 1);
    settings.gSellingAveragePeriod[1] = CellInt(valuation, 1, 2);
    // The answer is taken here, before the store is deleted, and concerns the store opened last,
    // after a repair the second one.
    bool read = WasRead(valuation);
    delete valuation;

    if (progress)
        progress("Načítám parametry cen");
    QuorvelDw* prices =
        OpenCompanyStore(login, "PARAMPRODEJCEN", "SELECT * FROM PARAMPRODEJCEN ORDER BY INDEXZAZNAMU");
    // As with the valuation, only a table that was read may be judged empty. The repair works on
    // the open store, so the price mode is read from it without opening it again.
    if (WasRead(prices))
        RepairSellingPriceSettings(prices);
    settings.gSellingPriceMode = CellInt(prices, 0, 0);
    // Both tables are always gone through; the result is true only when both were read.
    read = read && WasRead(prices);
    delete prices;
    return read;
}

// What the user does about a damaged station file: the program makes a missing one again.
const char kStationFileRemedy[] =
    "Soubor obsahuje nastavení této stanice (tisk, logo, období). Přesuňte jej jinam, nebo jej obnovte "
    "ze zálohy stanice (složka local_* ve složce záloh); chybějící soubor program při dalším spuštění "
    "vytvoří znovu s výchozím nastavením.";

// Opens the three station files; false when one is missing or damaged (its box shown, the one
// box of a damaged file saying what the program does: `outcome`).
bool OpenStationFiles(GlobalTables& tables, GlobalSettings& settings, const CString& localDataFolder,
                      const CString& warehouseDataFolder, const char* outcome) {
    // The two arrays belong together by position: members[i] receives the store of paths[i]. A
    // file added to one must be added at the same place in the other, and the loop's bound raised
    // with them.
    QuorvelDw* GlobalTables::*const members[] = {&GlobalTables::gQuickPrintTable, &GlobalTables::gStoreObdobi,
                                                 &GlobalTables::gStoreObdobiSklad};
    const CString paths[] = {localDataFolder + "rychlotisk.dw", localDataFolder + "obdobi.dw",
                             warehouseDataFolder + "ObdobiSklad.dw"};
    for (int i = 0; i < 3; ++i) {
        try {
            // When the constructor throws, nothing is assigned and the field keeps its earlier
            // value. The load then ends without a box from this function.
            tables.*members[i] = new QuorvelDw(paths[i], -1, false);
        } catch (int) {
            return false;
        }
        const QuorvelDw* store = tables.*members[i];
        // A refused file leaves its store in the field, where DeleteGlobalStores finds it, and the
        // files after it are not opened.
        if (store->LoadWasRefused()) {
            MessageBox(nullptr,
                       DamagedRecordFileText(paths[i], store->LoadProblem(),
                                             CString(outcome) + " " + kStationFileRemedy),
                       plat::ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    // The print language is taken only from a file with at least eight records; a shorter one
    // leaves gPrintLanguage as it was.
    if (tables.gStoreObdobi->recordCount > 7)
        settings.gPrintLanguage = CellInt(tables.gStoreObdobi, STATION_RECORD_PRINT_LANGUAGE, 1);
    return true;
}

} // namespace

// Does nothing on a null store or one that has a record. Otherwise it tells the user and adds one
// empty record, so that ReadWarehouseSettings finds a record 0 to read. The caller has to make
// sure that the table was read, since an unread one would look just as empty.
void RepairSellingPriceSettings(QuorvelDw* prices) {
    if (!prices || prices->recordCount > 0)
        return;
    ShowRepairBox("Bylo zjištěno odstranění konfiguračních záznamů tvorby cen pro sklad. Záznamy budou "
                  "nahrazeny prázdnými. Zkontrolujte si ve skladu nastavení tvorby cen.");
    prices->NewRecord();
}

// Opens the table rows, then the warehouse settings and the station files, and only then runs the
// upgrades. The results of the single reads are not collected here: what stops the start is a
// station file that cannot be used or damage that the user was already told of. On false the
// stores opened so far stay in `tables`.
bool LoadGlobalTables(GlobalTables& tables, GlobalSettings& settings, const CString& localDataFolder,
                      const CString& warehouseDataFolder, const ProgressFn& progress) {
    // Lets the texts below be sent without a test each time; an empty progress function is not
    // called.
    const auto show = [&](const char* text) {
        if (progress)
            progress(text);
    };
    show("Inicializace a údržba datových souborů");
    show("Načítám data");
    const CompanyLogin login(tables);
    for (const LoadRow& row : kLoadTable) {
        if (row.progress)
            show(row.progress);
        OpenRow(tables, settings, login, row);
    }
    ReadWarehouseSettings(settings, login, progress);
    show("Načítám lokální nastavení stanice");
    if (!OpenStationFiles(tables, settings, localDataFolder, warehouseDataFolder,
                          "Program se nyní ukončí a soubor nezmění."))
        return false;
    // A table that read as damaged (its box shown): nothing is upgraded, no window opens on it.
    if (DamagedDatabaseToldInThisAction())
        return false;
    // The upgrades get `tables` with the stores already open, so they stand after the whole load
    // and after both checks that can end it.
    RunSchemaUpgrades(tables, progress);
    RunLoadUpgrades(tables, true);
    return true;
}

// Frees what OpenRow and OpenStationFiles have put into the tables. gFbManager and gStoreGlobParam
// are not in the list: ReloadGlobalTables still needs the manager to hand it to replaceManager.
void DeleteGlobalStores(GlobalTables& tables) {
    static QuorvelDw* GlobalTables::*const kOrder[] = {
        &GlobalTables::gStoreAdresy,
        &GlobalTables::gStoreSeznamUJ,
        &GlobalTables::gStoreVyrobci,
        &GlobalTables::gStoreZbozi,
        &GlobalTables::gStoreMaterial,
        &GlobalTables::gStorePrace,
        &GlobalTables::gStoreVyrobky,
        &GlobalTables::gStoreMJ,
        &GlobalTables::gStoreKategorieZbozi,
        &GlobalTables::gStoreKategorieMaterial,
        &GlobalTables::gStoreKategorieVyrobky,
        &GlobalTables::gStoreKategoriePrace,
        &GlobalTables::gStoreKategorieCen,
        &GlobalTables::gStoreSeznamMen,
        &GlobalTables::gStoreZpusobUhrady,
        &GlobalTables::gStoreSazbyDph,
        &GlobalTables::gStoreParamFirma,
        &GlobalTables::gStoreBankovniUcty,
        &GlobalTables::gStoreParamFaktura,
        &GlobalTables::gStoreCiselnikDokladu,
        &GlobalTables::gStoreKodyZakazniku,
        &GlobalTables::gStoreKodyMarkSkup,
        &GlobalTables::gStoreKurzy,
        &GlobalTables::gStoreTextyZodedev1,
        &GlobalTables::gStoreTextyZodedev2,
        &GlobalTables::gStoreCiselnikSlev,
        &GlobalTables::gStoreEvidenceZaloh,
        &GlobalTables::gStorePokladna_211,
        &GlobalTables::gStoreBankovniUcty_221,
        &GlobalTables::gStoreEvidenceZapoctu,
        &GlobalTables::gStoreOdberatele_311,
        &GlobalTables::gStoreKnihaFaktur,
        &GlobalTables::gPrintTexts,
        &GlobalTables::gStoreKnihaFakturPolozky,
        &GlobalTables::gStoreVzoryFaktur,
        &GlobalTables::gStoreNazvySazebDph,
        &GlobalTables::gStoreVzoryFakturPolozky,
        &GlobalTables::gPrintLanguages,
        &GlobalTables::gStoreSkladI,
        &GlobalTables::gQuickPrintTable,
        &GlobalTables::gStoreObdobi,
        &GlobalTables::gStoreObdobiSklad,
    };
    for (QuorvelDw* GlobalTables::*member : kOrder) {
        delete (tables.*member);
        // The null makes a second call harmless, because deleting a null pointer does nothing, and
        // it marks a store that a later load did not reach.
        tables.*member = nullptr;
    }
}

// Switches to the company named in gStoreGlobParam, in a fixed order: old stores freed, manager
// replaced, tables opened, upgrades run, invoice book opened. Returns true only when every table
// was read and the station files opened, which is stricter than LoadGlobalTables. The caller gets
// no stores of the former company back on false, since they are deleted at the start.
bool ReloadGlobalTables(GlobalTables& tables, GlobalSettings& settings, const CString& localDataFolder,
                        const CString& warehouseDataFolder, const ManagerFactory& replaceManager) {
    // Record 1 holds the database file and record 2 its folder; replaceManager takes them the
    // other way round, folder first.
    const CString file = tables.gStoreGlobParam->GetRecordTexts(1)[0];
    const CString folder = tables.gStoreGlobParam->GetRecordTexts(2)[0];
    DeleteGlobalStores(tables);
    // The factory receives the old manager and its result takes the field. The stores are deleted
    // before this, so none of the old company is left when the manager changes.
    tables.gFbManager = replaceManager(tables.gFbManager, folder, file);
    tables.gFbManager->LoadServerName();
    // The login is built from `tables`, so it must come after the new manager is in place and has
    // loaded its server name.
    const CompanyLogin login(tables);
    bool read = true;
    // OpenRow stands on the left of && on purpose: with `read` first, one failed table would keep
    // all later ones from being opened and leave their fields null.
    for (int row = 0; row < static_cast<int>(std::size(kLoadTable)); ++row)
        if (row != kInvoiceBookRow)
            read = OpenRow(tables, settings, login, kLoadTable[row]) && read;
    // Called before `read` is tested for the same reason, so the settings are taken over even
    // after a failed table. There is no progress function here, hence the null.
    read = ReadWarehouseSettings(settings, login, nullptr) && read;
    // Leaving here means that no upgrade has run and that gStoreKnihaFaktur is still null from
    // DeleteGlobalStores.
    if (!OpenStationFiles(tables, settings, localDataFolder, warehouseDataFolder,
                          "Firmu nelze otevřít, program pracuje dál s dosavadní firmou a soubor nezmění."))
        return false;
    RunSchemaUpgrades(tables);
    // The row left out of the loop is opened now, so it reads the table as the schema upgrades
    // left it, and before RunLoadUpgrades is given the tables.
    read = OpenRow(tables, settings, login, kLoadTable[kInvoiceBookRow]) && read;
    RunLoadUpgrades(tables, false);
    return read;
}

// Fills the titles from the first cell of each record and flags the current one. The store belongs
// to this function and is deleted at its end.
void LoadInvoiceTitles(GlobalTables& tables, InvoiceTitles& titles) {
    QuorvelDw* store = OpenStoreNameFakt(tables);
    // The second cell of record 11 holds the index of the current title, so gStoreObdobi must have
    // been opened before.
    const int current = CellInt(tables.gStoreObdobi, 11, 1);
    // Stops at the shorter of the two: with 3 records and 5 places, the last two places keep what
    // they held, and surplus records are ignored.
    for (int i = 0; i < store->recordCount && i < static_cast<int>(titles.size()); ++i) {
        titles[i].title = store->GetRecordTexts(i)[0];
        // The comparison is with the record's own index, not with its position i: if the current
        // value is 4 and the record at position 1 has index 4, titles[1] gets "1" and those with
        // another index get "0".
        titles[i].flag = store->viewOrder[i]->index == current ? "1" : "0";
    }
    delete store;
}

} // namespace QuorvelUniDLL
