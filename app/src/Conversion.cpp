/*
 * Converts the data of an older release into the current data folder. RunConversion copies the
 * whole older "Data" tree over the current one, then gives the listed companies the template's
 * "sklad" folder and a merged station file. MergeStationFile builds that file from the template's
 * obdobi.dw with the company's own records laid over it. The template folder "data\source" must
 * therefore be in place before the company steps start, and for version 5 it is set aside during
 * the copy and brought back afterwards. Failures are collected as message texts for the caller to
 * show; no box is opened here.
 */
#include "app/Conversion.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "plat/files.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// Shared with the conversion windows, which set it, read it and reset it. RunConversion does not
// read it and works from its source parameter alone.
int gConversionSource = CONVERSION_NONE;

namespace {

// Any failure of stat gives false, so a path that cannot be reached counts as missing too.
bool Exists(const CString& path) {
    struct stat st;
    return ::stat(plat::NativePath(path).c_str(), &st) == 0;
}

bool IsFolder(const CString& path) {
    struct stat st;
    return ::stat(plat::NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CString Join(const CString& folder, const CString& name) {
    CString path;
    path.Format("%s\\%s", folder.GetString(), name.GetString());
    return path;
}

// The system's description of the last failed operation on the path, at most 500 characters.
CString FileError(const CString& path, int err) {
    // The missing path is tested before the error number, so EACCES on a path that is not there
    // still reads as fileNotFound. The number comes in by value because the stat inside Exists may
    // change errno. A caller that passes ENOENT gets fileNotFound whether the path exists or not.
    // Numbers outside the list stay genericException.
    int cause = CFileException::genericException;
    if (!Exists(path) || err == ENOENT)
        cause = CFileException::fileNotFound;
    else if (err == EACCES || err == EPERM || err == EROFS)
        cause = CFileException::accessDenied;
    else if (err == ENOSPC)
        cause = CFileException::diskFull;
    else if (err == EBUSY || err == EEXIST || err == ENOTEMPTY)
        cause = CFileException::sharingViolation;
    return CFileException(cause, err, path).GetErrorMessage().Left(500);
}

// Writes the old store's records over the template store's, position by position.
void MergeRecords(QuorvelDw& merged, const QuorvelDw& old) {
    // The template decides the number of records. With 5 template records and 3 old ones, the
    // first 3 come from the old store and the last 2 stay as in the template; with 8 old ones, the
    // last 3 are not taken over.
    const size_t common = std::min(merged.records.size(), old.records.size());
    for (size_t i = 0; i < common; ++i)
        merged.records[i] = old.records[i];
    // The old records bring their own index values, so the highest index is worked out again. It
    // can only rise: with lastIndex 5 and a copied record of index 9 it becomes 9, while lower
    // indexes leave it at 5.
    int last = merged.lastIndex;
    for (const QuorvelDwRecord& r : merged.records)
        last = std::max(last, r.index);
    merged.lastIndex = last;
}

// A file-mode store of an existing file, or nullptr (no box, no exception) without one.
std::unique_ptr<QuorvelDw> OpenStationFile(const CString& path) {
    if (!Exists(path))
        return nullptr;
    // A load can fail in two ways, by an int thrown during construction or by a refusal reported
    // afterwards, and both end as nullptr. Exceptions of other types pass through to the caller.
    try {
        auto store = std::make_unique<QuorvelDw>(path, 0);
        if (store->LoadWasRefused())
            return nullptr;
        return store;
    } catch (int) {
        return nullptr;
    }
}

} // namespace

// Position of the source's folder in the list of prior release folders. Any other source gives -1,
// which callers must test before indexing.
int ConversionFolderEntry(int source) {
    return source == CONVERSION_FROM_VERSION5 ? 2 : source == CONVERSION_FROM_LUMO1 ? 7 : -1;
}

// Replaces the company's obdobi.dw by the merged one. The original is first renamed to
// obdobiOld.dw and deleted only as the last step, so after a failure in between the company's own
// records are still in the renamed file. On false, message holds the text for the user; on true it
// is left untouched.
bool MergeStationFile(const CString& companyFolder, const CString& templateFile, CString& message) {
    const CString current = Join(companyFolder, "obdobi.dw");
    const CString oldFile = Join(companyFolder, "obdobiOld.dw");
    errno = 0;
    if (!MoveFile(current, oldFile)) {
        message.Format("Soubor %s nelze otevřít %s", current.GetString(),
                       FileError(current, errno).GetString());
        return false;
    }
    std::unique_ptr<QuorvelDw> merged = OpenStationFile(templateFile);
    if (!merged) {
        message.Format("Soubor obdobi.dw nelze zkopírovat%s", FileError(templateFile, ENOENT).GetString());
        return false;
    }
    std::unique_ptr<QuorvelDw> old = OpenStationFile(oldFile);
    if (!old) {
        message.Format("Soubor %s nelze otevřít %s", oldFile.GetString(),
                       FileError(oldFile, errno).GetString());
        return false;
    }
    MergeRecords(*merged, *old);
    // The whole file is put together in memory, head first and records after it, and written under
    // the current name in a single call.
    std::string image;
    merged->WriteFileHead(image);
    merged->WriteRecords(image);
    errno = 0;
    if (!plat::WriteFileAtomically(current, image)) {
        message.Format("Soubor obdobi.dw nelze zkopírovat%s", FileError(current, errno).GetString());
        return false;
    }
    errno = 0;
    if (!DeleteFile(oldFile)) {
        message.Format("Soubor %s nelze smazat %s", oldFile.GetString(),
                       FileError(oldFile, errno).GetString());
        return false;
    }
    return true;
}

// Returns true only if every step succeeded. Failures up to the return of the template end the run
// at once, since the company steps depend on that folder; later failures add a message, and the
// run goes on with the next company or file.
bool RunConversion(int source, const CString& sourceFolder, const CString& currentFolder,
                   std::vector<CString>& messages) {
    const bool version5 = source == CONVERSION_FROM_VERSION5;
    const CString sourceData = Join(sourceFolder, "Data");
    const CString data = Join(currentFolder, "data");
    const CString templateFolder = Join(data, "source");
    const CString templateBak = Join(data, "sourceBak");
    CString text;

    // The companies are listed first: without a readable older "Data" nothing is changed.
    errno = 0;
    if (!IsFolder(sourceData)) {
        messages.push_back(
            CString("zjištění názvů složek v adresáři data předchozí verze  - Složku source nelze "
                    "otevřít ") +
            FileError(sourceData, ENOENT));
        return false;
    }
    // The list comes from the older data, not from the current folder. If the older data holds A
    // and B and the current one A, B and C, the company steps below run for A and B only. The
    // template folder is left out in any letter case, as it is no company.
    std::vector<CString> companies;
    for (const FindEntry& e : plat::FindFiles(Join(sourceData, "*.*")))
        if (e.isDirectory && e.name.CompareNoCase("source") != 0)
            companies.push_back(e.name);

    // Version 5 data may hold a "source" folder of its own, which the copy would mix into the
    // current template. Renaming the template first keeps its content apart.
    if (version5) {
        errno = 0;
        if (!MoveFile(templateFolder, templateBak)) {
            messages.push_back(
                CString("přejmenování složky source na sourceBak - Složku source nelze otevřít ") +
                FileError(templateFolder, errno));
            return false;
        }
    }
    errno = 0;
    if (!plat::CopyFolder(sourceData, data)) {
        text.Format("Složku %s nelze zkopírovat", sourceData.GetString());
        messages.push_back(text);
        if (version5) {
            // The template comes back; what was copied stays, nothing is deleted.
            if (IsFolder(templateFolder))
                MoveFile(templateFolder, Join(data, "sourceV5"));
            // The name "source" must be free for this rename, which is why a folder already copied
            // under that name was moved to "sourceV5" just before.
            MoveFile(templateBak, templateFolder);
        }
        return false;
    }
    if (version5) {
        // The copied version 5 template is removed to free the name for the one set aside. Its
        // absence is no error.
        if (IsFolder(templateFolder) && !plat::DeleteFolder(templateFolder)) {
            messages.push_back(
                CString("obnovení překopírované složky Source z verze 5 - Složku source nelze otevřít ") +
                FileError(templateFolder, errno));
            return false;
        }
        errno = 0;
        if (!MoveFile(templateBak, templateFolder)) {
            messages.push_back(
                CString("obnovení překopírované složky Source z verze 5 - Složku source nelze otevřít ") +
                FileError(templateBak, errno));
            return false;
        }
    }
    bool ok = true;
    for (const CString& company : companies) {
        errno = 0;
        if (!plat::CopyFolder(Join(templateFolder, "sklad"), Join(Join(data, company), "sklad"))) {
            text.Format("Složku %s nelze zkopírovat", Join(templateFolder, "sklad").GetString());
            messages.push_back(text);
            ok = false;
        }
    }
    // Runs after the copy, so obdobi.dw in the company folder is by now the older release's file,
    // and its records are the ones kept.
    for (const CString& company : companies) {
        CString message;
        if (!MergeStationFile(Join(data, company), Join(templateFolder, "obdobi.dw"), message)) {
            messages.push_back(message);
            ok = false;
        }
    }
    if (version5) {
        const CString companiesFile = Join(sourceFolder, "uctovaneFirmy.dw");
        // FALSE lets the copy overwrite a list of companies that is already in the current folder.
        if (!CopyFile(companiesFile, Join(currentFolder, "uctovaneFirmy.dw"), FALSE)) {
            text.Format("Soubor %s nelze zkopírovat", companiesFile.GetString());
            messages.push_back(text);
            ok = false;
        }
    }
    return ok;
}

// Every source other than version 5 gets the Lumo 1 text, so the caller must pass the source the
// run was started with.
CString ConversionDoneText(int source) {
    if (source == CONVERSION_FROM_VERSION5)
        return "Převod dat z verze 5.0 byl úspěšně dokončen";
    return "Převod dat z verze Lumo 1 byl úspěšně dokončen.\n\nNastavte číslo svého bankovního účtu "
           "tlačítkem "
           "Nastavení=>Bankovní účty";
}

CString ConversionDoneCaption(int source) {
    if (source == CONVERSION_FROM_VERSION5)
        return "Převod dat z verze 5.0 byl úspěšně dokončen";
    return "Převod dat z verze Lumo 1 byl úspěšně dokončen";
}

} // namespace QuorvelUniDLL
