/*
 * Provides Win32 and MFC style file access on top of POSIX calls. Paths arrive with backslashes
 * and drive letters in code page 1250; NativePath turns them into UTF-8 paths below the data
 * folder and matches existing names without regard to case. CFile works on a raw descriptor, and
 * CStdioFile adds a read buffer and line end translation over it. The plat functions list, copy
 * and replace files and choose the data folder, which is shared state under a mutex. Errors travel
 * as errno values and become CFileException causes where the class interface needs them.
 */
#include "plat/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/ui.h"

namespace fs = std::filesystem;

namespace {

// Guards gRoot, which DataFolder reads and SetDataFolder changes. DataFolder returns a copy, so no
// caller holds a reference outside the lock.
std::mutex gRootMutex;
std::string gRoot; // what "C:\" maps to; empty = the current folder

// Several errno values fold into one cause, so callers store the raw errno in the exception next
// to it. EISDIR counts as accessDenied, the same cause CFile::Open gives for a folder.
int CauseFromErrno(int err) {
    switch (err) {
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return CFileException::badPath;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return CFileException::accessDenied;
    case EBADF:
        return CFileException::invalidFile;
    case ENOSPC:
    case EDQUOT:
        return CFileException::diskFull;
    case ESPIPE:
    case EINVAL:
        return CFileException::badSeek;
    case EIO:
        return CFileException::hardIO;
    case ETXTBSY:
    case EBUSY:
        return CFileException::sharingViolation;
    default:
        return CFileException::genericException;
    }
}

bool Exists(const std::string& p) {
    // lstat does not follow links, so a link whose target is gone still counts as an existing
    // name. MoveFile relies on this to avoid replacing such a link.
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

bool IsDir(const std::string& p) {
    // Unlike Exists, this follows links: a link to a folder is a folder here.
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Case-insensitive name comparison in code page 1250 for names stored as UTF-8 on disk.
bool SameNameNoCase(const std::string& utf8a, const std::string& utf8b) {
    return plat::CompareNoCaseCp1250(plat::Utf8ToCp1250(utf8a).c_str(), plat::Utf8ToCp1250(utf8b).c_str()) ==
           0;
}

// Resolves each component that does not exist exactly against the folder's entries, ignoring case.
std::string ResolveCase(const std::string& path) {
    // The exact spelling wins without any folder being read, which is the usual and cheap case.
    if (path.empty() || Exists(path))
        return path;
    const bool absolute = path[0] == '/';
    // Holds the part already resolved, including its trailing slash, so the next component can
    // simply be appended.
    std::string done = absolute ? "/" : "";
    size_t pos = absolute ? 1 : 0;
    bool resolving = true;
    // A position one past the size means the path is used up. A path ending in a slash gets one
    // more pass with an empty component, which is skipped below.
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string comp = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        pos = slash == std::string::npos ? path.size() + 1 : slash + 1;
        if (comp.empty())
            continue;
        std::string candidate = done + comp;
        if (resolving && comp != "." && comp != ".." && !Exists(candidate)) {
            std::string folder = done.empty() ? "." : done;
            bool found = false;
            // The first entry that matches in readdir order is taken, so with both "A.txt" and
            // "a.TXT" on disk the file system's order decides for "a.txt".
            if (DIR* d = ::opendir(folder.c_str())) {
                while (dirent* e = ::readdir(d)) {
                    if (SameNameNoCase(e->d_name, comp)) {
                        candidate = done + e->d_name;
                        found = true;
                        break;
                    }
                }
                ::closedir(d);
            }
            // Nothing can exist below a missing component, so the rest keeps the caller's
            // spelling. This lets new files be created: with only "/d/sub" on disk,
            // "/d/SUB/New.txt" becomes "/d/sub/New.txt".
            if (!found)
                resolving = false;
        }
        done = candidate;
        if (pos <= path.size())
            done += '/';
    }
    if (done.size() > 1 && done.back() == '/' && path.back() != '/')
        done.pop_back();
    return done;
}

// Only the two leading characters are tested, so "C:\dir\x" passes as well as "C:". NativePath
// depends on this to cut off exactly two characters.
bool IsDriveRoot(const std::string& p) {
    return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

bool HasWildcards(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

// Win32 matching: "*.*" matches every name, also one without a dot.
bool WildcardMatch(const std::string& pattern, const std::string& name) {
    // Both sides are lowered in code page 1250 before fnmatch sees them, so accented letters
    // compare without case too.
    std::string p = plat::Utf8ToCp1250(pattern), n = plat::Utf8ToCp1250(name);
    for (char& c : p)
        c = static_cast<char>(plat::Cp1250Lower(static_cast<unsigned char>(c)));
    for (char& c : n)
        c = static_cast<char>(plat::Cp1250Lower(static_cast<unsigned char>(c)));
    if (p == "*.*")
        return true;
    // A final ".*" also accepts a name without a dot: "readme.*" is cut to "readme" and matches
    // the file "readme".
    if (p.size() >= 2 && p.compare(p.size() - 2, 2, ".*") == 0 && n.find('.') == std::string::npos &&
        fnmatch(p.substr(0, p.size() - 2).c_str(), n.c_str(), FNM_NOESCAPE) == 0)
        return true;
    // FNM_NOESCAPE makes a backslash an ordinary character. The call without FNM_PERIOD lets a
    // wildcard stand for a leading dot, so "*" also finds ".config".
    return fnmatch(p.c_str(), n.c_str(), FNM_NOESCAPE | FNM_PERIOD) == 0 ||
           fnmatch(p.c_str(), n.c_str(), FNM_NOESCAPE) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CFileException

CString CFileException::GetErrorMessage() const {
    // An exception without a file name gets a placeholder, so that each sentence below still reads
    // properly.
    const char* name = m_strFileName.IsEmpty() ? "(bez názvu)" : static_cast<const char*>(m_strFileName);
    CString text;
    switch (m_cause) {
    case none:
        text = "Nedošlo k žádné chybě.";
        break;
    case fileNotFound:
        text.Format("Soubor %s nebyl nalezen.", name);
        break;
    case badPath:
        text.Format("Cesta k souboru %s je neplatná.", name);
        break;
    case tooManyOpenFiles:
        text.Format("Soubor %s nelze otevřít: je otevřeno příliš mnoho souborů.", name);
        break;
    case accessDenied:
        text.Format("Přístup k souboru %s byl odepřen.", name);
        break;
    case invalidFile:
        text.Format("Soubor %s není otevřen.", name);
        break;
    case removeCurrentDir:
        text.Format("Aktuální složku %s nelze odstranit.", name);
        break;
    case directoryFull:
        text.Format("Složka souboru %s je plná.", name);
        break;
    case badSeek:
        text.Format("Chyba při nastavení pozice v souboru %s.", name);
        break;
    case hardIO:
        text.Format("Při práci se souborem %s došlo k chybě zařízení.", name);
        break;
    case sharingViolation:
        text.Format("Soubor %s používá jiný proces.", name);
        break;
    case lockViolation:
        text.Format("Soubor %s je uzamčen.", name);
        break;
    case diskFull:
        text.Format("Disk je plný, soubor %s nelze zapsat.", name);
        break;
    case endOfFile:
        text.Format("Při čtení souboru %s byl předčasně dosažen jeho konec.", name);
        break;
    default:
        text.Format("Při práci se souborem %s došlo k neznámé chybě.", name);
        break;
    }
    return text;
}

int CFileException::ReportError(UINT type) const {
    return AfxMessageBox(GetErrorMessage(), type);
}

// ---------------------------------------------------------------------------------------------
// CFile

CFile::CFile() = default;

CFile::CFile(LPCSTR path, UINT flags) {
    // Open leaves no descriptor behind when it fails. That matters because the destructor does not
    // run for an object whose constructor throws.
    CFileException e;
    if (!Open(path, flags, &e))
        throw e;
}

// Uses Abort and not Close because Close may throw. Code that must know whether closing succeeded
// has to call Close itself before the object goes away.
CFile::~CFile() {
    Abort();
}

// Drops a file that is still open before anything else. On failure the object stays closed, but
// path_ and flags_ already hold the new values; the reason goes to error if the caller passed one.
BOOL CFile::Open(LPCSTR path, UINT flags, CFileException* error) {
    Abort();
    path_ = path ? path : "";
    flags_ = flags;
    int oflags = O_CLOEXEC;
    // The two lowest bits select the access mode. A value other than modeWrite or modeReadWrite
    // opens for reading only.
    switch (flags & 3) {
    case modeWrite:
        oflags |= O_WRONLY;
        break;
    case modeReadWrite:
        oflags |= O_RDWR;
        break;
    default:
        oflags |= O_RDONLY;
        break;
    }
    // An existing file is emptied by modeCreate unless modeNoTruncate is set as well. Without
    // modeCreate a missing file is an error.
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    const std::string native = plat::NativePath(path_);
    // POSIX allows a folder to be opened for reading, so it has to be refused here and not left to
    // open().
    if (IsDir(native)) {
        if (error)
            *error = CFileException(CFileException::accessDenied, EISDIR, path_);
        return FALSE;
    }
    int fd;
    do {
        // A signal can interrupt open() before it does anything, so EINTR means try again and not
        // failure.
        fd = ::open(native.c_str(), oflags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (error)
            *error = CFileException(CauseFromErrno(errno), errno, path_);
        return FALSE;
    }
    fd_ = fd;
    return TRUE;
}

void CFile::ThrowErrno(int err) const {
    throw CFileException(CauseFromErrno(err), err, path_);
}

// Repeats read() until count bytes are in or the file ends, since one call may deliver less. A
// result below count therefore means end of file. When an error is thrown, bytes read before it
// are already in the buffer and the file position has moved.
UINT CFile::Read(void* buffer, UINT count) {
    if (fd_ < 0)
        throw CFileException(CFileException::invalidFile, EBADF, path_);
    UINT done = 0;
    char* p = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::read(fd_, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

// Continues after partial writes, so a normal return means that all count bytes were handed to the
// system. They are on disk only after Flush.
void CFile::Write(const void* buffer, UINT count) {
    if (fd_ < 0)
        throw CFileException(CFileException::invalidFile, EBADF, path_);
    const char* p = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = ::write(fd_, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        // A write that accepts nothing would loop forever, so it is reported as a full disk.
        if (n == 0)
            ThrowErrno(ENOSPC);
        done += static_cast<UINT>(n);
    }
}

// Writes in pieces of 512 KiB and asks the kernel after each one to start sending it to disk,
// without waiting. A later Flush then has less left to wait for. For example, 1300000 bytes go out
// as 524288, 524288 and 251424.
void CFile::WriteStartingFlush(const void* buffer, UINT count) {
    const UINT kPiece = 512 * 1024;
    if (fd_ < 0)
        throw CFileException(CFileException::invalidFile, EBADF, path_);
    // The range call needs absolute offsets, so the start is taken before the first write. It is
    // -1 where seeking is impossible, and the range call is then left out.
    const off_t start = ::lseek(fd_, 0, SEEK_CUR);
    const char* p = static_cast<const char*>(buffer);
    for (UINT done = 0; done < count;) {
        const UINT piece = std::min(kPiece, count - done);
        Write(p + done, piece);
        // Only a head start: where there is no file position (a pipe) or the file system has no
        // such call, Flush alone writes the bytes out.
        if (start >= 0 && ::sync_file_range(fd_, start + done, piece, SYNC_FILE_RANGE_WRITE) != 0 &&
            errno != ESPIPE && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            ThrowErrno(errno);
        done += piece;
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    if (fd_ < 0)
        throw CFileException(CFileException::invalidFile, EBADF, path_);
    // A value other than current or end counts from the beginning of the file.
    int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
    off_t r = ::lseek(fd_, offset, whence);
    if (r < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetPosition() const {
    if (fd_ < 0)
        throw CFileException(CFileException::invalidFile, EBADF, path_);
    off_t r = ::lseek(fd_, 0, SEEK_CUR);
    if (r < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(r);
}

// Asks the descriptor and not the path, so the answer holds even if the file was renamed
// meanwhile, and the file position stays where it is.
ULONGLONG CFile::GetLength() const {
    if (fd_ < 0)
        throw CFileException(CFileException::invalidFile, EBADF, path_);
    struct stat st;
    if (::fstat(fd_, &st) != 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG length) {
    if (fd_ < 0)
        throw CFileException(CFileException::invalidFile, EBADF, path_);
    // Growing the file fills the new part with zeros. The file position does not follow, so after
    // shortening it may lie beyond the new end.
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0)
        ThrowErrno(errno);
}

void CFile::Flush() {
    if (fd_ < 0)
        return;
    // EINVAL and EROFS come from descriptors that cannot be synced, such as a pipe, and do not
    // count as failures. On a closed file Flush does nothing, whereas Read and Write throw.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close() {
    if (fd_ < 0)
        return;
    int fd = fd_;
    // Cleared before close() so that a failed close is not repeated by the destructor on a number
    // that may by then belong to another file. For the same reason EINTR is not retried: Linux has
    // already released the descriptor.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

// Closes without reporting errors and never throws, so it suits destructors and the handling of
// another failure. Repeated calls do no harm.
void CFile::Abort() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

CString CFile::GetFileName() const {
    int cut = std::max(path_.ReverseFind('\\'), path_.ReverseFind('/'));
    return path_.Mid(cut + 1);
}

// ---------------------------------------------------------------------------------------------
// CStdioFile

CStdioFile::CStdioFile(LPCSTR path, UINT flags) {
    CFileException e;
    if (!Open(path, flags, &e))
        throw e;
}

BOOL CStdioFile::Open(LPCSTR path, UINT flags, CFileException* error) {
    // Bytes buffered from the previous file must not be served as the start of the new one.
    rbuf_.clear();
    rpos_ = 0;
    return CFile::Open(path, flags, error);
}

// Returns the next byte without consuming it, or -1 at the end of the file. Refills take up to 64
// KiB, so the descriptor's position runs ahead of the reader's by rbuf_.size() - rpos_; each
// method that depends on the position has to allow for that.
int CStdioFile::PeekByte() {
    if (rpos_ >= rbuf_.size()) {
        rbuf_.resize(65536);
        UINT n = CFile::Read(&rbuf_[0], static_cast<UINT>(rbuf_.size()));
        rbuf_.resize(n);
        rpos_ = 0;
        if (n == 0)
            return -1;
    }
    // The unsigned cast keeps byte 0xFF as 255, distinct from the -1 that marks the end.
    return static_cast<unsigned char>(rbuf_[rpos_]);
}

int CStdioFile::NextByte() {
    int b = PeekByte();
    if (b >= 0)
        ++rpos_;
    return b;
}

// Moves the descriptor back over the bytes that were buffered but not consumed. With 65536
// buffered and 100 consumed it seeks back by 65436, to where the reader really is.
void CStdioFile::DropReadBuffer() {
    if (rpos_ < rbuf_.size() && fd_ >= 0)
        ::lseek(fd_, -static_cast<off_t>(rbuf_.size() - rpos_), SEEK_CUR);
    rbuf_.clear();
    rpos_ = 0;
}

UINT CStdioFile::Read(void* buffer, UINT count) {
    char* p = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        int b = NextByte();
        if (b < 0)
            break;
        // In text mode a '\r' directly before '\n' is dropped and the '\n' arrives in the next
        // round, so "a\r\nb" gives three bytes. A lone '\r' is kept. Count refers to bytes after
        // this translation.
        if (b == '\r' && Text() && PeekByte() == '\n')
            continue;
        p[done++] = static_cast<char>(b);
    }
    return done;
}

void CStdioFile::Write(const void* buffer, UINT count) {
    // Without this the data would land after the read-ahead and not at the position the caller
    // sees.
    DropReadBuffer();
    if (!Text()) {
        CFile::Write(buffer, count);
        return;
    }
    const char* p = static_cast<const char*>(buffer);
    std::string out;
    out.reserve(count + count / 16);
    for (UINT i = 0; i < count; ++i) {
        // Every '\n' gets a '\r' in front, whatever stands before it, so text passed in should
        // carry bare '\n'.
        if (p[i] == '\n')
            out += '\r';
        out += p[i];
    }
    CFile::Write(out.data(), static_cast<UINT>(out.size()));
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
    // Has to come first: a seek relative to the current position would otherwise start from the
    // end of the read-ahead.
    DropReadBuffer();
    return CFile::Seek(offset, from);
}

ULONGLONG CStdioFile::GetPosition() const {
    // Subtracts what is buffered but unread, so the result is the reader's position in bytes on
    // disk, with each '\r' counted.
    return CFile::GetPosition() - (rbuf_.size() - rpos_);
}

void CStdioFile::Close() {
    rbuf_.clear();
    rpos_ = 0;
    CFile::Close();
}

void CStdioFile::Abort() {
    rbuf_.clear();
    rpos_ = 0;
    CFile::Abort();
}

// Adds no line end of its own, and null writes nothing. In text mode the '\n' in the text are
// expanded by Write.
void CStdioFile::WriteString(LPCSTR text) {
    if (text)
        Write(text, static_cast<UINT>(std::strlen(text)));
}

// Returns FALSE only when no byte is left. An empty line gives TRUE with an empty string, and a
// last line without a line end is still returned. The line end itself is consumed but not stored.
BOOL CStdioFile::ReadString(CString& line) {
    std::string s;
    int b = NextByte();
    if (b < 0) {
        line.Empty();
        return FALSE;
    }
    while (b >= 0) {
        if (b == '\n')
            break;
        // The '\n' was only peeked at, so it is consumed here; otherwise the next call would
        // return an extra empty line.
        if (b == '\r' && Text() && PeekByte() == '\n') {
            NextByte();
            break;
        }
        s += static_cast<char>(b);
        b = NextByte();
    }
    line = CString(std::move(s));
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Finding files

BOOL CFileFind::FindFile(LPCSTR pattern) {
    // The whole result is collected at once, so later changes in the folder do not show. No entry
    // is current yet: FindNextFile must be called before the getters give anything.
    Close();
    entries_ = plat::FindFiles(pattern ? pattern : "*.*");
    return entries_.empty() ? FALSE : TRUE;
}

// Steps to the next entry and tells whether another one follows it, so FALSE can still come with a
// valid entry. With two files the first call gives TRUE, the second FALSE, and both entries must
// be used. Loops therefore test the result of the previous call after handling the current entry.
BOOL CFileFind::FindNextFile() {
    if (next_ >= entries_.size())
        return FALSE;
    current_ = next_++;
    return next_ < entries_.size() ? TRUE : FALSE;
}

CString CFileFind::GetFileName() const {
    // Before the first FindNextFile current_ is the largest size_t, so this bounds check covers
    // that state too and gives an empty result.
    return current_ < entries_.size() ? entries_[current_].name : CString();
}
CString CFileFind::GetFilePath() const {
    return current_ < entries_.size() ? entries_[current_].path : CString();
}
BOOL CFileFind::IsDirectory() const {
    return current_ < entries_.size() && entries_[current_].isDirectory;
}
BOOL CFileFind::IsDots() const {
    // FindFiles skips these two names in wildcard searches, so this is true only when the pattern
    // itself named one of them.
    return current_ < entries_.size() && (entries_[current_].name == "." || entries_[current_].name == "..");
}
ULONGLONG CFileFind::GetLength() const {
    return current_ < entries_.size() ? entries_[current_].size : 0;
}

void CFileFind::Close() {
    entries_.clear();
    next_ = 0;
    current_ = static_cast<size_t>(-1);
}

namespace plat {

// Lists what matches the last component of the pattern; wildcards in the folder part are not
// expanded. An unreadable folder gives an empty list, just like one without matches. Paths in the
// result keep the folder as the caller spelled it, so they can be passed back to the other
// functions here.
std::vector<FindEntry> FindFiles(const CString& pattern) {
    std::vector<FindEntry> out;
    int cut = std::max(pattern.ReverseFind('\\'), pattern.ReverseFind('/'));
    CString folderPart = cut >= 0 ? pattern.Left(cut + 1) : CString();
    CString namePart = pattern.Mid(cut + 1);
    if (cut < 0 && pattern.GetLength() == 2 && pattern[1] == ':') { // "C:" alone
        folderPart = pattern + "\\";
        namePart = "";
    }
    // A pattern that ends in a separator, or a bare "C:", names no entry and finds nothing.
    if (namePart.IsEmpty())
        return out;
    const std::string nameUtf8 = Cp1250ToUtf8(namePart.str());
    auto add = [&](const std::string& folderNative, const std::string& entryUtf8) {
        std::string full = (folderNative.empty() ? std::string() : folderNative + "/") + entryUtf8;
        struct stat st;
        // stat follows links, so size and type are those of the target. Entries that vanished
        // since the listing and links without a target are left out.
        if (::stat(full.c_str(), &st) != 0)
            return;
        FindEntry e;
        e.name = Utf8ToCp1250(entryUtf8);
        e.path = folderPart + e.name;
        e.isDirectory = S_ISDIR(st.st_mode);
        e.size = static_cast<ULONGLONG>(st.st_size);
        out.push_back(e);
    };
    std::string folderNative = folderPart.IsEmpty() ? std::string() : NativePath(folderPart);
    // The separator is put back when an entry name is joined on. A lone "/" has to stay, as an
    // empty string would mean the current folder.
    while (folderNative.size() > 1 && folderNative.back() == '/')
        folderNative.pop_back();
    // A plain name needs no listing. NativePath finds it whatever its case, so the entry's name
    // has the spelling on disk while its path stays the caller's pattern.
    if (!HasWildcards(nameUtf8)) {
        std::string full = NativePath(pattern);
        if (Exists(full)) {
            size_t slash = full.rfind('/');
            add(slash == std::string::npos ? std::string() : full.substr(0, slash),
                slash == std::string::npos ? full : full.substr(slash + 1));
            if (!out.empty())
                out.back().path = pattern;
        }
        return out;
    }
    DIR* d = ::opendir(folderNative.empty() ? "." : folderNative.c_str());
    if (!d)
        return out;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..")
            continue;
        if (WildcardMatch(nameUtf8, n))
            names.push_back(n);
    }
    ::closedir(d);
    // readdir promises no order; sorting the UTF-8 bytes makes the result the same on every run.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        add(folderNative, n);
    return out;
}

// Merges into an existing target folder and overwrites files of the same name. On failure whatever
// was copied before it stays in place.
bool CopyFolder(const CString& from, const CString& to) {
    std::error_code ec;
    fs::copy(NativePath(from), NativePath(to),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool DeleteFolder(const CString& path) {
    std::error_code ec;
    const std::string native = NativePath(path);
    // remove_all would also delete a plain file and would count a missing path as success, so both
    // are turned away first.
    if (!IsDir(native))
        return false;
    fs::remove_all(native, ec);
    return !ec;
}

// The command line comes first, and its last --data wins; then XDG_DATA_HOME, then HOME. The
// result is empty when none of them helps. A final "--data" without a value is ignored.
std::string DataFolderFromArgs(int argc, char** argv) {
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        if (a == "--data" && i + 1 < argc) {
            folder = argv[++i];
        } else if (a.rfind("--data=", 0) == 0) {
            folder = a.substr(7);
        }
    }
    if (folder.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // The XDG rules require an absolute path, so a relative value is passed over.
        if (xdg && *xdg == '/') {
            folder = std::string(xdg) + "/quorvel";
        } else {
            const char* home = std::getenv("HOME");
            if (!home || !*home)
                return std::string();
            folder = std::string(home) + "/.local/share/quorvel";
        }
    }
    std::error_code ec;
    // Normalizing works on the text alone: "/a/./b/../c" becomes "/a/c" without a look at the
    // disk, so the folder need not exist yet.
    fs::path abs = fs::absolute(folder, ec);
    return ec ? folder : abs.lexically_normal().string();
}

// Creates the folder if needed, makes it the current folder and registers it as the root for drive
// paths. On the failures it checks for, errno describes the reason for the caller.
bool PrepareDataFolder(const std::string& utf8Path) {
    if (utf8Path.empty()) {
        errno = ENOENT;
        return false;
    }
    // Absolute before anything: a relative path means the same folder before and after the
    // folder is entered.
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(utf8Path), ec);
    const fs::path p = ec ? fs::path(utf8Path) : absolute.lexically_normal();
    std::string path = p.string();
    // With a trailing slash, parent_path() would return the folder itself and not the one above
    // it.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (p.has_parent_path())
        fs::create_directories(fs::path(path).parent_path(), ec);
    // Only the last folder gets mode 0700. One that already exists keeps its permissions.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // EEXIST is also reported when a plain file has that name, so the type still has to be
    // checked.
    if (!IsDir(path)) {
        errno = ENOTDIR;
        return false;
    }
    if (::chdir(path.c_str()) != 0)
        return false;
    // Set only after chdir succeeded, so a failure leaves the previous root in force.
    SetDataFolder(path);
    return true;
}

std::string DataFolder() {
    {
        std::lock_guard<std::mutex> lock(gRootMutex);
        if (!gRoot.empty())
            return gRoot;
    }
    std::error_code ec;
    // Reached when no root was set. The answer then follows each change of the current folder.
    return fs::current_path(ec).string();
}

void SetDataFolder(const std::string& utf8Path) {
    std::lock_guard<std::mutex> lock(gRootMutex);
    gRoot = utf8Path;
    while (gRoot.size() > 1 && gRoot.back() == '/')
        gRoot.pop_back();
}

namespace {

// The process's umask, read without changing it (umask() itself would change it for a moment
// under every other thread).
mode_t CurrentUmask() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    // Stays in force if /proc cannot be read or has no Umask line; new files then get 0666 & ~022
    // = 0644.
    unsigned mask = 022;
    if (status) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1)
                break;
        std::fclose(status);
    }
    return static_cast<mode_t>(mask);
}

} // namespace

// Measures each character in its UTF-8 form, so the cut never falls inside a sequence. For "čaj"
// and 3 bytes, "č" takes 2 and "a" takes 1, so "ča" remains.
CString CutToUtf8Bytes(const CString& text, size_t maxBytes) {
    size_t bytes = 0;
    int keep = 0;
    for (; keep < text.GetLength(); ++keep) {
        const size_t one = Cp1250ToUtf8(std::string(1, text[keep])).size();
        if (bytes + one > maxBytes)
            break;
        bytes += one;
    }
    return text.Left(keep);
}

// Finds out by really opening the file, which takes permissions, read-only disks and name length
// into account together. Returns 0 or the errno.
int FileCreateError(const CString& path) {
    const std::string native = NativePath(path);
    struct stat st;
    const bool existed = ::stat(native.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode))
        return EISDIR;
    // O_APPEND without O_TRUNC leaves the contents of an existing file untouched.
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    ::close(fd);
    // Removes only a file that this test itself created.
    if (!existed)
        ::unlink(native.c_str());
    return 0;
}

CString FileFailureReason(int error, const CString& shownPath) {
    const int slash = shownPath.ReverseFind('/');
    // "/x" lies in "/", and a name without a slash lies in the current folder. Only '/' is looked
    // for, so the path should be in the form ShownPath returns.
    const CString folder = slash > 0 ? shownPath.Left(slash) : slash == 0 ? CString("/") : CString(".");
    CString text;
    switch (error) {
    case ENAMETOOLONG:
        text.Format("název souboru je příliš dlouhý (nejvýše %d bajtů)",
                    static_cast<int>(MAX_FILE_NAME_BYTES));
        break;
    case ENOENT:
    case ENOTDIR:
        text.Format("složka %s neexistuje", folder.GetString());
        break;
    case EACCES:
    case EPERM:
        // The same errno arises for a protected file and for a protected folder. If the file is
        // there, the file is blamed, otherwise its folder.
        if (::access(NativePath(shownPath).c_str(), F_OK) == 0)
            text = "nemáte právo soubor přepsat";
        else
            text.Format("nemáte právo zapisovat do složky %s", folder.GetString());
        break;
    case EROFS:
        text.Format("disk se složkou %s je chráněn proti zápisu", folder.GetString());
        break;
    case EISDIR:
        text = "pod tímto názvem je složka";
        break;
    case ENOSPC:
    case EDQUOT:
        text.Format("na disku se složkou %s není volné místo (disk je plný)", folder.GetString());
        break;
    default:
        text = FromUtf8(std::strerror(error));
        break;
    }
    return text;
}

int CreateFileBeside(const CString& path, const CString& modeFrom, int newFileMode, std::string& nativeTemp) {
    // A name that leaves no room for the suffix is cut for the temporary file.
    nativeTemp = NativePath(path);
    // Lies in the target's own folder, because rename() can only replace a file within one file
    // system.
    const size_t slash = nativeTemp.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const size_t suffix = std::strlen(".tmp.XXXXXX");
    // The limit applies to the last component alone, so the folder part is not counted. The suffix
    // takes 11 bytes.
    if (nativeTemp.size() - nameAt + suffix > MAX_FILE_NAME_BYTES) {
        const CString name = FromUtf8(nativeTemp.substr(nameAt));
        nativeTemp = nativeTemp.substr(0, nameAt) +
                     Cp1250ToUtf8(CutToUtf8Bytes(name, MAX_FILE_NAME_BYTES - suffix).str());
    }
    nativeTemp += ".tmp.XXXXXX";
    // mkstemp replaces the six X in the string itself, so nativeTemp holds the real name
    // afterwards.
    const int fd = ::mkstemp(&nativeTemp[0]);
    if (fd < 0) {
        // Saved at once, since later calls may change errno. The cleared name tells the caller
        // there is nothing to remove.
        const int error = errno;
        nativeTemp.clear();
        return error;
    }
    // The file is made private (mkstemp) and gets its final permissions before any byte is in
    // it: those of the file at modeFrom, else newFileMode, else the usual ones under the umask.
    struct stat old;
    mode_t mode;
    if (::stat(NativePath(modeFrom).c_str(), &old) == 0) {
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type.
        mode = old.st_mode & 07777;
    } else if (newFileMode >= 0) {
        mode = static_cast<mode_t>(newFileMode);
    } else {
        // fchmod does not apply the umask by itself, so it is taken off here.
        mode = 0666 & ~CurrentUmask();
    }
    ::fchmod(fd, mode);
    ::close(fd);
    return 0;
}

bool ReplaceFileAtomically(const CString& path, const CString& modeFrom,
                           const std::function<void(CFile&)>& fill, const std::function<void()>& beforeRename,
                           CFileException* error, int newFileMode) {
    // A temporary file of its own per write: two writers of one file (threads or processes that
    // share no lock) never write into each other's temporary file.
    std::string nativeTemp;
    // The steps must keep this order: fill the temporary file, sync it, close it, rename it over
    // the target. Until the rename the old file is untouched, so a reader finds either the old
    // contents or the complete new ones.
    const int created = CreateFileBeside(path, modeFrom, newFileMode, nativeTemp);
    if (created != 0) {
        if (error)
            *error = CFileException(CauseFromErrno(created), created, path);
        return false;
    }
    // Equal lengths mean the name was not cut, so the caller's spelling plus the six random
    // characters names the same file. A shortened name has to be converted back from the native
    // path.
    const CString tempPath = nativeTemp.size() == NativePath(path).size() + std::strlen(".tmp.XXXXXX")
                                 ? path + ".tmp." + CString(nativeTemp.substr(nativeTemp.size() - 6))
                                 : FromUtf8(nativeTemp);
    CFile out;
    if (!out.Open(tempPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, error)) {
        ::unlink(nativeTemp.c_str());
        return false;
    }
    try {
        fill(out);
        // The data must be on disk before the rename, or a crash could leave the target's name on
        // a file with missing contents. Close is inside the try block because it too can report a
        // write error.
        out.Flush();
        out.Close();
    } catch (CFileException& failure) {
        if (error)
            *error = failure;
        out.Abort();
        ::unlink(nativeTemp.c_str());
        return false;
    }
    // Runs when the new contents are complete and the target still has the old ones. It is skipped
    // if filling failed.
    if (beforeRename)
        beforeRename();
    std::string nativeTarget = plat::NativePath(path);
    if (std::rename(nativeTemp.c_str(), nativeTarget.c_str()) != 0) {
        if (error)
            *error = CFileException(CauseFromErrno(errno), errno, path);
        ::unlink(nativeTemp.c_str());
        return false;
    }
    // Temporary files of writers that were killed before their rename stay behind; an old one
    // is nobody's any more (a write takes moments), a recent one may be another writer's.
    for (const FindEntry& entry : FindFiles(path + ".tmp.*")) {
        // Failures during this clean-up are ignored, since the new file is already in place. The
        // limit of 600 seconds separates old files from recent ones.
        struct stat st;
        const std::string native = plat::NativePath(entry.path);
        if (::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < ::time(nullptr) - 600)
            ::unlink(native.c_str());
    }
    // Make the rename itself durable.
    size_t slash = nativeTarget.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : nativeTarget.substr(0, slash);
    // The target has been replaced by now, so a folder that cannot be opened or synced does not
    // change the result.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// An existing file keeps its permissions, because path also serves as modeFrom; newFileMode counts
// only when the file is new. A negative mode leaves the choice to the umask.
bool WriteFileAtomically(const CString& path, const std::string& bytes, int newFileMode) {
    return ReplaceFileAtomically(
        path, path,
        [&bytes](CFile& out) {
            if (!bytes.empty())
                out.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        },
        {}, nullptr, newFileMode);
}

std::string NativePath(const char* path) {
    // With the data folder "/srv/q", "\docs\a.txt" becomes "C:\docs\a.txt", then "C:/docs/a.txt"
    // and finally "/srv/q/docs/a.txt". Null is treated as an empty path.
    std::string p = Cp1250ToUtf8(path ? path : "");
    // A path from the root of the current drive ("\\name", not "\\\\server") is on the drive of
    // the data folder, as "C:\\name" is.
    if (p.size() >= 1 && p[0] == '\\' && (p.size() < 2 || p[1] != '\\'))
        p = "C:" + p;
    std::replace(p.begin(), p.end(), '\\', '/');
    // Every drive letter leads to the data folder, not only C. Leading slashes are removed so that
    // the join below adds exactly one, and a bare "C:" gives the folder itself.
    if (IsDriveRoot(p)) {
        std::string rest = p.substr(2);
        while (!rest.empty() && rest[0] == '/')
            rest.erase(0, 1);
        std::string root = DataFolder();
        p = rest.empty() ? root : root + "/" + rest;
    }
    // Must come last, because it compares components with the names really on disk.
    return ResolveCase(p);
}

CString ShownPath(const CString& path) {
    std::string native = NativePath(path);
    // A relative path is completed with the current folder so that the user sees where the file
    // lies. If that folder cannot be determined, the path stays relative.
    if (!native.empty() && native[0] != '/') {
        std::error_code ec;
        const fs::path current = fs::current_path(ec);
        if (!ec)
            native = (current / native).string();
    }
    return FromUtf8(native);
}

} // namespace plat

BOOL CreateDirectory(LPCSTR path, void*) {
    // Creates one level only: the parent must exist, and an existing folder gives FALSE.
    return ::mkdir(plat::NativePath(path).c_str(), 0777) == 0;
}

BOOL RemoveDirectory(LPCSTR path) {
    // rmdir accepts only an empty folder; plat::DeleteFolder removes one with its contents.
    return ::rmdir(plat::NativePath(path).c_str()) == 0;
}

// Copies from the current position of one descriptor to that of the other until the input ends.
// Returns 0 or an errno value and leaves both descriptors open for the caller.
int plat::CopyDescriptorBytes(int in, int out) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        // One write may take only part of the buffer, so the rest is offered again before more is
        // read.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return put < 0 ? errno : ENOSPC;
            done += put;
        }
    }
}

BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    const std::string src = plat::NativePath(from), dst = plat::NativePath(to);
    if (!Exists(src) || IsDir(src))
        return FALSE;
    if (Exists(dst) && failIfExists)
        return FALSE;
    std::error_code ec;
    fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec);
    return ec ? FALSE : TRUE;
}

BOOL MoveFile(LPCSTR from, LPCSTR to) {
    const std::string src = plat::NativePath(from), dst = plat::NativePath(to);
    // rename() would silently replace an existing target, so that case is refused beforehand.
    if (!Exists(src) || Exists(dst))
        return FALSE;
    if (::rename(src.c_str(), dst.c_str()) == 0)
        return TRUE;
    // EXDEV means the two paths are on different file systems, where only copying and deleting can
    // move the data. Other errors are final.
    if (errno != EXDEV)
        return FALSE;
    std::error_code ec;
    fs::copy(src, dst, fs::copy_options::recursive, ec);
    if (ec)
        return FALSE;
    // The source goes only after the whole copy has succeeded.
    fs::remove_all(src, ec);
    return TRUE;
}

BOOL DeleteFile(LPCSTR path) {
    const std::string p = plat::NativePath(path);
    // Folders are left to RemoveDirectory. As IsDir follows links, a link to a folder is refused
    // as well.
    if (IsDir(p))
        return FALSE;
    return ::unlink(p.c_str()) == 0;
}

DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer) {
    std::error_code ec;
    std::string cur = plat::Utf8ToCp1250(fs::current_path(ec).string());
    if (ec)
        return 0;
    // The two results differ in the terminating zero: a buffer that is too small gets the size
    // needed including it, a successful copy returns the length without it. For a path of 10
    // characters, a buffer of 10 yields 11 and a buffer of 11 yields 10.
    if (!buffer || bufferLength <= cur.size())
        return static_cast<DWORD>(cur.size() + 1);
    std::memcpy(buffer, cur.c_str(), cur.size() + 1);
    return static_cast<DWORD>(cur.size());
}

BOOL SetCurrentDirectory(LPCSTR path) {
    // Affects the whole process, including relative paths used by other threads, and also
    // DataFolder while no root is set.
    return ::chdir(plat::NativePath(path).c_str()) == 0;
}

DWORD GetLogicalDrives() {
    // Bit 0 stands for A, so bit 2 reports C as the only drive.
    return 1u << 2;
}

UINT GetDriveType(LPCSTR rootPath) {
    std::string p = rootPath ? rootPath : "";
    if (p.size() >= 2 && (p[0] == 'C' || p[0] == 'c') && p[1] == ':')
        return DRIVE_FIXED;
    return DRIVE_NO_ROOT_DIR;
}
