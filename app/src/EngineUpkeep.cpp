// The start-up's validation after a crash and the sweep when due.
#include "app/EngineUpkeep.h"

#include <sys/stat.h>

#include <filesystem>

#include "app/CompanyCheck.h"
#include "app/StartupRules.h"
#include "fb/ibpp.h"
#include "plat/files.h"
#include "plat/ui.h"
#include "store/DatabaseFailure.h"
#include "store/EngineSession.h"
#include "store/QuorvelFBManagerCore.h"

namespace QuorvelUniDLL {

CString UnmendedDatabaseText(const CString& file, const CString& found, bool programEnds) {
    CString text;
    text.Format(
        "Kontrola databáze %s po nečekaném ukončení programu našla chyby, které program nedokázal "
        "opravit:\n\n%s\n\n%s databáze si zkopírujte jinam a na jeho místo obnovte poslední "
        "zálohu databáze (soubor Zaloha_Fakt_*.FBK) nástrojem gbak (gbak -c záloha soubor). Do té doby "
        "program nic neuklízí a kontrola se při každém spuštění opakuje.",
        file.GetString(), found.GetString(),
        programEnds ? "Program se nyní ukončí a s poškozenou databází firmy nepracuje. Soubor"
                    : "Program poběží dál, ale data v databázi mohou být poškozená. Ukončete program, "
                      "soubor");
    return text;
}

CString UncheckedDatabaseText(const CString& file, const CString& reason) {
    CString text;
    text.Format("Kontrolu databáze %s po nečekaném ukončení programu se nepodařilo dokončit:\n\n%s\n\n"
                "Program poběží dál, ale není ověřeno, že data v databázi nejsou poškozená. Ukončete "
                "program a spusťte jej znovu; kontrola se při každém spuštění opakuje a do té doby "
                "program nic neuklízí. Nepodaří-li se ani potom, soubor databáze si zkopírujte jinam a na "
                "jeho místo obnovte poslední zálohu databáze (soubor Zaloha_Fakt_*.FBK) nástrojem gbak "
                "(gbak -c záloha soubor).",
                file.GetString(), reason.GetString());
    return text;
}

CString MarkerNotWrittenText(const CString& marker, int error) {
    const CString reason =
        IsDiskFullError(error) ? NoRoomOnDiskText(marker) : FileErrorReason(error);
    CString text;
    text.Format("Soubor %s nelze zapsat: %s.\n\nDo tohoto souboru si program poznamenává databáze, které "
                "otevřel, aby je po nečekaném ukončení programu (pád, výpadek proudu) při příštím spuštění "
                "zkontroloval. Bez něj se tato kontrola nemusí provést. Program poběží dál. %s, potom "
                "program ukončete a spusťte znovu.",
                marker.GetString(), reason.GetString(),
                IsDiskFullError(error) ? "Uvolněte místo na disku" : "Odstraňte příčinu");
    return text;
}

void TellMarkerNotWritten() {
    static bool told = false;
    const int error = EngineSessionWriteError();
    if (told || error == 0)
        return;
    told = true;
    const CString marker = plat::FromUtf8(EngineSessionMarkerPath());
    MessageBox(nullptr, MarkerNotWrittenText(marker, error), plat::ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
    // The full disk is told: the start's later writes to it add no box of their own.
    if (IsDiskFullError(error))
        NoteDiskFullTold(marker);
}

UpkeepResult LookAfterEmbeddedDatabases(const CString& databaseFolder, const CString& databaseFile,
                                        const std::function<void(const CString&)>& progress,
                                        std::string* inUse) {
    BeginEngineSession();
    QuorvelFBManagerCore probe(databaseFolder, databaseFile);
    probe.LoadServerName();
    const bool embedded = probe.settings->GetServer().IsEmpty();
    EngineSessionDatabaseFolder(
        std::filesystem::path(plat::NativePath(probe.settings->GetDatabaseFile())).parent_path().string());
    // A marker that lost its list may have named any database of the program: the company's of the
    // settings and the list of companies beside it are the program's even where they lie elsewhere
    // or carry no mark yet.
    if (embedded && EngineSessionLostItsList())
        for (const CString& file : {probe.settings->GetDatabaseFile(), probe.settings->GetCompanyListFile()}) {
            struct stat st;
            const std::string native = plat::NativePath(file);
            if (::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                EngineDatabaseLeftUnchecked(native);
        }
    for (const std::string& path : BeginEngineSession()) {
        // A file gone since (one a killed first start left under its temporary name) owes nothing.
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            EngineDatabaseValidated(path);
            continue;
        }
        progress(VALIDATION_PROGRESS_TEXT);
        CString error;
        bool inUseNow = false;
        ValidationOutcome outcome = ValidateEmbeddedDatabase(path, error, &inUseNow);
        // What the validation cannot mend in place may be damaged indexes (a program killed while
        // it wrote): they are built again from their tables, and the database is checked again.
        CString rebuildError;
        if (outcome == ValidationOutcome::damaged && RebuildDamagedIndexes(path, rebuildError) > 0)
            outcome = ValidateEmbeddedDatabase(path, error, &inUseNow);
        if (outcome == ValidationOutcome::whole) {
            EngineDatabaseValidated(path);
            continue;
        }
        // Another program has it open: it runs on this folder through a way the folder's lock
        // did not reach (another mount of the folder), and the marker is its own.
        if (inUseNow) {
            if (inUse)
                *inUse = path;
            return UpkeepResult::folderInUse;
        }
        // A check without a whole answer is no check: it is said so, and it stays owed. Nothing
        // works on a company database with damage left.
        const CString file = plat::FromUtf8(path);
        std::error_code ec;
        const bool company = embedded && std::filesystem::weakly_canonical(path, ec) ==
                                             std::filesystem::weakly_canonical(
                                                 plat::NativePath(probe.settings->GetDatabaseFile()), ec);
        MessageBox(nullptr,
                   outcome == ValidationOutcome::damaged ? UnmendedDatabaseText(file, error, company)
                                                         : UncheckedDatabaseText(file, error),
                   plat::ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
        if (company && outcome == ValidationOutcome::damaged)
            return UpkeepResult::companyDamaged;
    }
    // An engine that did not answer (its box shown) is asked nothing more.
    if (IBPP::AnAttachHangs() || !embedded)
        return UpkeepResult::goOn;
    const CString file = probe.settings->GetDatabaseFile();
    CString error;
    // A sweep writes: never into a database that is not one of ours.
    if (TransactionGap("", "", "", file, error) >= ENGINE_SWEEP_GAP &&
        CheckCompanyDatabase("", "", "", file).state == CompanyDatabaseState::ours) {
        progress(SWEEP_PROGRESS_TEXT);
        SweepDatabase("", "", "", file, error);
    }
    return UpkeepResult::goOn;
}

} // namespace QuorvelUniDLL
