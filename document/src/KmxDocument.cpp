#include "document/KmxDocument.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "plat/files.h"
#include "plat/ui.h"

#include "store/DateInt.h"
#include "store/TextHelpers.h"

#include "document/KmxMarkerTable.h"

namespace {

bool FolderExists(const CString& path) {
    struct stat st;
    return ::stat(plat::NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the folder when it is missing; true when it exists afterwards.
bool EnsureFolder(const CString& path) {
    if (!FolderExists(path))
        CreateDirectory(path);
    return FolderExists(path);
}

} // namespace

int GetPocetStranek(const CString& documentText) {
    const KmxMarkerTable markers;
    const int pages = CountSubstring(documentText, markers[KMX_PAGE]);
    const int ends = CountSubstring(documentText, markers[KMX_ENDPAGE]);
    if (pages == ends)
        return pages;
    CString message;
    if (pages < ends) {
        message.Format("Chybí %d znaků PAGE", ends - pages);
        AfxMessageBox(message, MB_OK);
        return ends;
    }
    message.Format("Chybí %d znaků ENDPAGE", pages - ends);
    AfxMessageBox(message, MB_OK);
    return pages;
}

bool EnsureDocumentFolder(const CString& rootFolder, const CString& subFolder, CString& folderPath) {
    CString message;
    folderPath.Format("%s\\%s", rootFolder.GetString(), subFolder.GetString());
    if (!EnsureFolder(rootFolder)) {
        message.Format("Složku %s se nepodařilo vytvořit, dokument nelze uložit", rootFolder.GetString());
        MessageBox(nullptr, message, "Ověření cesty", MB_OK);
        return false;
    }
    if (!EnsureFolder(folderPath)) {
        message.Format("Složku %s nelze vytvořit", folderPath.GetString());
        MessageBox(nullptr, message, "Uložení souboru", MB_OK);
        return false;
    }
    return true;
}

bool SaveKmxDocument(CString rootFolder, CString subFolder, CString fileName, CString text) {
    CString folder, path, message;
    if (!EnsureDocumentFolder(rootFolder, subFolder, folder))
        return false;
    path.Format("%s\\%s", folder.GetString(), fileName.GetString());
    // The archived copy, in text mode (CR LF), replaces a file of the name only once it is whole.
    std::string bytes;
    for (char c : text.str()) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    if (!plat::WriteFileAtomically(path, bytes)) {
        message.Format("Dokument %s se nepodařilo uložit", path.GetString());
        MessageBox(nullptr, message, "Uložení souboru", MB_OK);
        return false;
    }
    return true;
}

CString KmxDocumentFileName(const CString& documentName) {
    CString name;
    name.Format("%s_%d_%s.kmx", documentName.GetString(), TodayInt(), TimeStampText().GetString());
    return name;
}

CString KmxPdfFileName(const CString& documentName) {
    CString name = documentName;
    for (int i = 0; i < name.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 32 || std::strchr("\\/:*?\"<>|", c))
            name.SetAt(i, '_');
    }
    name.Trim(" .");
    // A long title (a report's heading with a long company name) is cut at a character so that
    // the name with its extension fits in what the file systems take.
    name = plat::CutToUtf8Bytes(name, plat::MAX_FILE_NAME_BYTES - 4);
    name.TrimRight(" .");
    if (name.IsEmpty())
        name = "Dokument";
    return name + ".pdf";
}
