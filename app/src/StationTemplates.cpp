// The station templates, the settings file and the databases of a station's first start.
#include "app/StationTemplates.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <system_error>
#include <vector>

#include "app/CompanyDatabase.h"
#include "app/OwnPictures.h"
#include "app/StartupRules.h"
#include "app/TableGrants.h"
#include "plat/files.h"
#include "store/DateInt.h"
#include "store/QuorvelConf.h"
#include "store/QuorvelDw.h"
#include "store/QuorvelFBManagerCore.h"

namespace QuorvelUniDLL {

namespace {

namespace fs = std::filesystem;

// One record of a station file: the label (or path) in cell 0 and three whole numbers.
struct StationRecord {
    const char* label;
    int cells[3];
};

// The record file of station records: a text column and three int columns.
std::string StationFileImage(const std::vector<StationRecord>& rows) {
    QuorvelDw store;
    const char* const names[] = {"Popis", "H1", "H2", "H3"};
    const int types[] = {DW_INTCSTRING, DW_INT, DW_INT, DW_INT};
    store.columnCount = 4;
    for (int c = 0; c < 4; ++c) {
        store.columnNames.push_back({static_cast<int32_t>(CString(names[c]).GetLength()), names[c]});
        store.columnTypes.push_back(types[c]);
        store.typeWords[c / 8] |= static_cast<uint32_t>(types[c]) << (4 * (c % 8));
    }
    for (const StationRecord& row : rows) {
        store.NewRecord();
        CString numbers[3];
        for (int c = 0; c < 3; ++c)
            numbers[c].Format("%d", row.cells[c]);
        store.SetCurrentRecordTexts({row.label, numbers[0], numbers[1], numbers[2]}, {0, 1, 2, 3});
    }
    std::string image;
    store.WriteFileHead(image);
    store.WriteRecords(image);
    return image;
}

const std::vector<StationRecord> kObdobi = {
    {"Období knihy faktur", {0, 0, 0}},
    {"Adresy odběratele a příjemce", {0, -1, 0}},
    {"", {0, 0, 0}}, // logo picture path, printed when cell 1 is 1
    {"Rezerva 3", {0, 0, 0}},
    {"Rezerva 4", {0, 0, 0}},
    {"", {0, 0, 0}}, // an account number of older releases
    {"Rezerva 6", {0, 0, 0}},
    {"Jazyk tisku", {0, 0, 0}},
    {"", {0, 0, 0}}, // stamp picture path, printed when cell 1 is 1
    {"Rezerva 9", {0, 0, 0}},
    {"Zdroj položek faktury", {0, 0, 0}},
    {"Nadpis faktury", {1, 0, 0}},
    {"Index záznamu bankovního účtu", {1, 0, 0}},
};

const std::vector<StationRecord> kQuickPrint = {
    {"Faktura úsporná", {0, 1, 0}},        {"Faktura s rámečky", {0, 1, 1}},
    {"Faktura prezentační", {0, 1, 0}},    {"DL úsporný", {0, 1, 0}},
    {"DL s rámečky", {0, 1, 0}},           {"DL prezentační", {0, 1, 0}},
    {"Stvrzenka úsporná", {0, 1, 0}},      {"Stvrzenka s rámečky", {0, 1, 0}},
    {"Stvrzenka prezentační", {0, 1, 0}},  {"Valutová doložka", {0, 2, 0}},
    {"DL úsporný bez cen", {0, 2, 0}},     {"DL s rámečky bez cen", {0, 2, 0}},
    {"DL prezentační bez cen", {0, 2, 0}},
};

const std::vector<StationRecord> kWarehouse = {
    {"Období Sklad", {0, 0, 0}},
    {"Období skladová karta", {0, 0, 0}},
    {"Zapnout podporu BarCodeReader", {1, 0, 0}},
    {"Zapnout přenos kódu do faktury", {0, 0, 0}},
};

// The rows with their period (cells 1 and 2) set to the current calendar year.
std::vector<StationRecord> WithThisYear(std::vector<StationRecord> rows,
                                        std::initializer_list<size_t> periods) {
    const int year = TodayInt() / 10000;
    for (size_t row : periods) {
        rows[row].cells[0] = year * 10000 + 101;
        rows[row].cells[1] = year * 10000 + 1231;
    }
    return rows;
}

bool CreateFolders(const CString& folder, CString& error) {
    std::error_code ec;
    fs::create_directories(plat::NativePath(folder), ec);
    if (ec) {
        error.Format("Složku %s nelze vytvořit", folder.GetString());
        return false;
    }
    return true;
}

bool WriteFile(const CString& path, const std::string& bytes, CString& error) {
    if (plat::WriteFileAtomically(path, bytes))
        return true;
    error.Format("Soubor %s nelze zapsat", path.GetString());
    return false;
}

// The suffix of the list of companies while a first start builds it.
constexpr const char UNFINISHED_SUFFIX[] = ".new";

// The files of the templates a company folder gets; "zodedev.dtw" only once the templates hold it.
const char* const kCompanyFiles[] = {"zodedev.dtw", "obdobi.dw", "rychlotisk.dw", "logo.bmp", "obdSesKP.dw"};

// The list of companies with the first company, built under a temporary name and given its own
// only when complete, so a killed first start never leaves a list that cannot be opened.
bool CreateFirstCompanyList(const CString& admin, const CString& password, const CString& listFile,
                            CString& error) {
    const CString building = listFile + UNFINISHED_SUFFIX;
    const std::string target = plat::NativePath(listFile), temporary = plat::NativePath(building);
    if (!CreateCompanyList("", admin, password, building, FIRST_COMPANY_NAME, FIRST_DATABASE_FILE, error))
        return false;
    // link gives the name only when no file has it.
    const bool placed = ::link(temporary.c_str(), target.c_str()) == 0;
    if (!placed)
        error = CString("Seznam firem nelze uložit: ") + std::strerror(errno);
    std::error_code ec;
    fs::remove(temporary, ec);
    return placed;
}

// Removes the first company and the list of companies that a killed first start left under
// their temporary names.
void RemoveUnfinishedFirstDatabases() {
    std::error_code ec;
    const fs::path folder = plat::NativePath(FIRST_DATABASE_FOLDER);
    const std::string company = std::string(FIRST_DATABASE_FILE) + ".";
    const std::string list = std::string(COMPANY_LIST_FILE) + UNFINISHED_SUFFIX;
    std::vector<fs::path> unfinished;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The copy of the template under its temporary name: the file name, a dot, six characters.
        if ((name.size() == company.size() + 6 && name.compare(0, company.size(), company) == 0) ||
            name == list)
            unfinished.push_back(it->path());
    }
    for (const fs::path& path : unfinished)
        fs::remove(path, ec);
}

} // namespace

bool WriteStationTemplates(const CString& folder, CString& error) {
    const std::string obdobi = StationFileImage(WithThisYear(kObdobi, {0}));
    return CreateFolders(folder + "Sklad\\", error) && WriteFile(folder + "obdobi.dw", obdobi, error) &&
           WriteFile(folder + "obdSesKP.dw", obdobi, error) &&
           WriteFile(folder + "rychlotisk.dw", StationFileImage(kQuickPrint), error) &&
           WriteFile(folder + "logo.bmp", LogoPictureBmp(), error) &&
           WriteFile(folder + "Sklad\\ObdobiSklad.dw", StationFileImage(WithThisYear(kWarehouse, {0, 1})),
                     error);
}

bool WriteFirstSettingsFile(const CString& path, CString& error) {
    const std::vector<StationRecord> records = {
        {FIRST_COMPANY_NAME, {0, 0, 0}},
        {FIRST_DATABASE_FILE, {0, 0, 0}},
        {FIRST_DATABASE_FOLDER, {0, 0, 0}},
    };
    return WriteFile(path, StationFileImage(records), error);
}

bool CreateFirstDatabases(CString& error) {
    const CString admin = QuorvelConfValue("admin_user");
    const CString password = QuorvelConfValue("admin_password");
    CString companyFile, listFile;
    companyFile.Format("%s\\%s", FIRST_DATABASE_FOLDER, FIRST_DATABASE_FILE);
    listFile.Format("%s\\%s", FIRST_DATABASE_FOLDER, COMPANY_LIST_FILE);
    RemoveUnfinishedFirstDatabases();
    if (!CreateTemplateDatabase("", admin, password, error))
        return false;
    // A database already in place came whole from an earlier first start (each one takes its
    // name only when complete) and may hold data: it is kept.
    std::error_code ec;
    if (!fs::exists(plat::NativePath(companyFile), ec) &&
        !CopyTemplateToCompany(TEMPLATE_DATABASE_FILE, companyFile, error))
        return false;
    if (!fs::exists(plat::NativePath(listFile), ec) &&
        !CreateFirstCompanyList(admin, password, listFile, error))
        return false;
    // The embedded engine checks the rights of the application login as a server does; granting
    // again what an earlier first start granted changes nothing.
    QuorvelFBManagerCore manager(FIRST_DATABASE_FOLDER, FIRST_DATABASE_FILE);
    GrantTableRights(manager, FIRST_DATABASE_FOLDER);
    return true;
}

bool WriteSplashPictureIfMissing() {
    std::error_code ec;
    if (fs::exists(plat::NativePath(SPLASH_PICTURE_FILE), ec))
        return true;
    return plat::WriteFileAtomically(SPLASH_PICTURE_FILE, SplashPictureBmp());
}

bool CopyMissingStationFiles(const CString& localDataFolder, const CString& warehouseDataFolder,
                             CString* failedPath) {
    CString error;
    for (const CString& folder : {localDataFolder, warehouseDataFolder})
        if (!CreateFolders(folder, error)) {
            if (failedPath)
                *failedPath = folder;
            return false;
        }
    bool copied = true;
    const auto copyMissing = [&](const CString& from, const CString& to) {
        std::error_code ec;
        const std::string source = plat::NativePath(from), target = plat::NativePath(to);
        if (!fs::is_regular_file(source, ec) || fs::exists(fs::symlink_status(target, ec)))
            return;
        // The copy takes its name only when whole: a start killed while copying leaves no torn file.
        std::ifstream in(source, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if ((!in.is_open() || in.bad() || !plat::WriteFileAtomically(to, bytes)) && copied) {
            copied = false;
            if (failedPath)
                *failedPath = from;
        }
    };
    copyMissing(CString("Data\\") + FIRST_COMPANY_NAME + "\\obdSesKP.dw",
                CString(STATION_TEMPLATE_FOLDER) + "obdSesKP.dw");
    for (const char* name : kCompanyFiles)
        copyMissing(CString(STATION_TEMPLATE_FOLDER) + name, localDataFolder + name);
    copyMissing(CString(STATION_TEMPLATE_FOLDER) + "Sklad\\ObdobiSklad.dw",
                warehouseDataFolder + "ObdobiSklad.dw");
    return copied;
}

} // namespace QuorvelUniDLL
