#pragma once
// Files and folders with Windows-style paths: CFile, CStdioFile (text mode: CR LF on disk),
// find/copy/move/delete, folders, drives, the data folder and NativePath.
//
// Every path the program passes is code page 1250 and may be written Windows-style
// ("Data\Firma", "C:\QuorvelPDF"); it goes through NativePath before it reaches the system.

#include <functional>
#include <string>
#include <vector>

#include "plat/afx.h"
#include "plat/cstring.h"

// A failed file operation. Thrown by value by CFile and CStdioFile; catch by reference.
class CFileException {
public:
    enum {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };
    CFileException(int cause = none, LONG osError = 0, const CString& fileName = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    // The file error's own description, in Czech, naming the file.
    CString GetErrorMessage() const;
    // Shows the description in an OK box with an exclamation icon; returns the box's answer.
    int ReportError(UINT type = MB_OK | MB_ICONEXCLAMATION) const;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile();
    // Opens at once; throws CFileException on failure.
    CFile(LPCSTR path, UINT flags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure, with the cause in *error when given; never throws.
    virtual BOOL Open(LPCSTR path, UINT flags, CFileException* error = nullptr);
    // Bytes read (fewer at the end of the file); throws on a read error.
    virtual UINT Read(void* buffer, UINT count);
    // Throws on a write error (a full disk among them).
    virtual void Write(const void* buffer, UINT count);
    // Writes as Write does, piece by piece, and sends each written piece on its way to the disk at
    // once, so that the disk works while the rest is copied: the Flush after a big file's write
    // then waits for far less. Flush is still what makes the bytes durable.
    void WriteStartingFlush(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    // Writes buffered data through to the disk (fsync); throws on failure.
    virtual void Flush();
    // Throws when the final flush fails.
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();
    bool IsOpen() const { return fd_ >= 0; }
    CString GetFilePath() const { return path_; }
    CString GetFileName() const;

protected:
    [[noreturn]] void ThrowErrno(int err) const;
    int fd_ = -1;
    UINT flags_ = 0;
    CString path_;
};

// A file read and written line by line; text mode unless opened with typeBinary:
// "\n" is written as CR LF, and CR LF is read as "\n".
class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    CStdioFile(LPCSTR path, UINT flags);

    BOOL Open(LPCSTR path, UINT flags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    void Close() override;
    void Abort() override;

    // Writes the text (no line end is added).
    void WriteString(LPCSTR text);
    // Next line without its line end; FALSE at the end of the file.
    BOOL ReadString(CString& line);

private:
    bool Text() const { return (flags_ & typeBinary) == 0; }
    // Next byte of the file, or -1 at its end; Peek leaves it unread.
    int NextByte();
    int PeekByte();
    // Gives unread buffered bytes back to the file before a write or seek.
    void DropReadBuffer();
    std::string rbuf_;
    size_t rpos_ = 0;
};

// One match of a find-first-file search.
struct FindEntry {
    CString name; // file name only, code page 1250
    CString path; // the folder part of the pattern joined with the name
    bool isDirectory = false;
    ULONGLONG size = 0;
};

// Iterates the matches of a pattern ("Data\*.dw", "C:\Zaloha\*.*"); '*' and '?' wildcards,
// matched case-insensitively.
class CFileFind {
public:
    BOOL FindFile(LPCSTR pattern = "*.*");
    // TRUE while a further match follows the one now current.
    BOOL FindNextFile();
    CString GetFileName() const;
    CString GetFilePath() const;
    BOOL IsDirectory() const;
    BOOL IsDots() const;
    ULONGLONG GetLength() const;
    void Close();

private:
    std::vector<FindEntry> entries_;
    size_t next_ = 0;
    size_t current_ = static_cast<size_t>(-1);
};

namespace plat {

// All matches of a pattern, in name order; "." and ".." are left out.
std::vector<FindEntry> FindFiles(const CString& pattern);
// Folder copy and deletion with everything inside; false on failure.
bool CopyFolder(const CString& from, const CString& to);
bool DeleteFolder(const CString& path);

// The longest file name (one component of a path) the file systems take, in bytes of UTF-8.
constexpr size_t MAX_FILE_NAME_BYTES = 255;
// The text cut after its last whole character whose UTF-8 form still fits in maxBytes.
CString CutToUtf8Bytes(const CString& text, size_t maxBytes);
// 0 when a file can be created (or an existing one written) at the path, else the system's error;
// a file it creates to find out is removed again.
int FileCreateError(const CString& path);
// Why a file could not be created or written, from the system's error, as the clause of a box that
// names the file (a shown path) already: "název souboru je příliš dlouhý …", "složka … neexistuje",
// "nemáte právo …", "na disku se složkou … není volné místo (disk je plný)".
CString FileFailureReason(int error, const CString& shownPath);

// Creates a new empty file of its own beside the path ("<path>.tmp.XXXXXX", the name cut shorter
// where it would not fit in MAX_FILE_NAME_BYTES) with the permissions of the file at modeFrom (when
// there is one, else newFileMode when given, else 0666 under the umask): 0 with its native path in
// nativeTemp, else the system's error.
int CreateFileBeside(const CString& path, const CString& modeFrom, int newFileMode, std::string& nativeTemp);
// Creates a temporary file of its own beside the path (CreateFileBeside) with the permissions
// of the file at modeFrom (when there is one, else newFileMode when given, else 0666 under the
// umask), lets `fill` write it (it may throw CFileException), flushes it to the disk, runs
// beforeRename (when given) and renames it over the path. False when any step failed, with the
// cause in *error when given; the file at the path is then unchanged and no temporary file stays.
bool ReplaceFileAtomically(const CString& path, const CString& modeFrom,
                           const std::function<void(CFile&)>& fill,
                           const std::function<void()>& beforeRename = {}, CFileException* error = nullptr,
                           int newFileMode = -1);
// Writes the bytes to a temporary file of its own beside the path, flushes it to the disk and
// renames it over the path (keeping the old file's permissions; a new file gets newFileMode when
// given); false when any step failed, the old file then unchanged.
bool WriteFileAtomically(const CString& path, const std::string& bytes, int newFileMode = -1);
// The program's data folder: "--data DIR" from the arguments, else $XDG_DATA_HOME/quorvel
// (~/.local/share/quorvel). Returns the UTF-8 path; does not create it.
std::string DataFolderFromArgs(int argc, char** argv);
// Creates the folder (mode 0700) when missing, makes it the current folder and the root that
// "C:\" maps to. Returns false (errno set) when it cannot be created or entered.
bool PrepareDataFolder(const std::string& utf8Path);
// The folder that "C:\" maps to (UTF-8); the current folder until PrepareDataFolder ran.
std::string DataFolder();
void SetDataFolder(const std::string& utf8Path);

// A program path to a native UTF-8 path: code page 1250 to UTF-8, "\" to "/", a drive root
// "C:\" to the data folder, as does a path from the current drive's root ("\Zaloha"); relative
// paths stay relative. A path that does not exist exactly is
// resolved per component case-insensitively against what exists.
std::string NativePath(const char* path);
// The path a message names to the user: the native path (absolute) in code page 1250, the file
// as the user finds it on this system.
CString ShownPath(const CString& path);

// Copies the bytes from the descriptor `in` to `out`, each from its position to the end of `in`:
// 0, or the errno of the read or write that failed (ENOSPC on a full disk).
int CopyDescriptorBytes(int in, int out);

} // namespace plat

// Win32-style file functions over NativePath; TRUE on success.
BOOL CreateDirectory(LPCSTR path, void* securityAttributes = nullptr);
BOOL RemoveDirectory(LPCSTR path);
BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists);
BOOL MoveFile(LPCSTR from, LPCSTR to);
BOOL DeleteFile(LPCSTR path);
// The current folder in Windows form is not kept: returns the native path in code page 1250.
DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectory(LPCSTR path);

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6
// Bit 2 ("C:") is the data folder's root; further letters are the mounts under /media and /mnt.
DWORD GetLogicalDrives();
UINT GetDriveType(LPCSTR rootPath);
