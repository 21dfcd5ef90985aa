#include "document/KmxDocument.h"

#include <cerrno>
#include <sys/stat.h>

#include "plat/files.h"
#include "plat/thread.h"
#include "plat/ui.h"

#include "document/KmxMarkerTable.h"

namespace {

bool FolderExists(const CString& path) {
    struct stat st;
    return ::stat(plat::NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the folder when it is missing; true when it exists afterwards.
bool EnsureFolder(const CString& path) {
    if (!FolderExists(path)) CreateDirectory(path);
    return FolderExists(path);
}

// Number of positions at which part occurs in text, overlapping ones included.
int CountKmxSubstring(const CString& text, const CString& part) {
    const std::string& s = text.str();
    const std::string& p = part.str();
    if (s.empty() || p.empty()) return 0;
    int count = 0;
    for (size_t at = s.find(p); at != std::string::npos; at = s.find(p, at + 1)) ++count;
    return count;
}

}  // namespace

int GetPocetStranek(const CString& documentText) {
    const KmxMarkerTable markers;
    const int pages = CountKmxSubstring(documentText, markers[KMX_PAGE]);
    const int ends = CountKmxSubstring(documentText, markers[KMX_ENDPAGE]);
    if (pages == ends) return pages;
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

bool SaveKmxDocument(CString rootFolder, CString subFolder, CString fileName, CString text) {
    CString folder, path, message;
    folder.Format("%s\\%s", rootFolder.GetString(), subFolder.GetString());
    path.Format("%s\\%s", folder.GetString(), fileName.GetString());
    if (!EnsureFolder(rootFolder)) {
        message.Format("Složku %s se nepodařilo vytvořit, dokument nelze uložit", rootFolder.GetString());
        MessageBox(nullptr, message, "Ověření cesty", MB_OK);
        return false;
    }
    if (!EnsureFolder(folder)) {
        message.Format("Složku %s nelze vytvořit", folder.GetString());
        MessageBox(nullptr, message, "Uložení souboru", MB_OK);
        return false;
    }
    try {
        CStdioFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
        file.Close();
    } catch (const CFileException&) {
        message.Format("Dokument %s se nepodařilo uložit", path.GetString());
        MessageBox(nullptr, message, "Uložení souboru", MB_OK);
        return false;
    }
    return true;
}

CString KmxDocumentFileName(const CString& documentName) {
    const plat::LocalTime now = plat::LocalNow();
    CString name;
    name.Format("%s_%d_%d_%d_%d.kmx", documentName.GetString(), now.year * 10000 + now.month * 100 + now.day,
                now.hour, now.minute, now.second);
    return name;
}
