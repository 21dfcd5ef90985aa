// The background save of record files: Save takes the store's file image on the GUI thread and
// a worker writes it under the system-wide mutex "QuorvelDwMutex".
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "QuorvelDwInternal.h"
#include "plat/thread.h"
#include "plat/ui.h"
#include "plat/uithread.h"
#include "store/DatabaseFailure.h"
#include "store/QuorvelDw.h"

DwSaveRunningFlag gDwSaveRunning;

namespace QuorvelUniDLL {

std::atomic<int> gDwSaveBusySteps{500}, gDwSaveBusyStepMs{50}, gDwBusySteps{100}, gDwBusyStepMs{250};

void SetDwSaveWaitsForTesting(int saveBusySteps, int saveBusyStepMs, int busySteps, int busyStepMs) {
    gDwSaveBusySteps = saveBusySteps;
    gDwSaveBusyStepMs = saveBusyStepMs;
    gDwBusySteps = busySteps;
    gDwBusyStepMs = busyStepMs;
}

// One started save; counts itself in gDwSaveRunning and in its store's pending saves from its
// creation on the GUI thread until the worker is done with it.
struct QuorvelDw::SaveJob {
    explicit SaveJob(std::shared_ptr<QuorvelDwSaveState> s) : state(std::move(s)) {
        gDwSaveRunning.Enter();
        state->pending.fetch_add(1);
    }
    ~SaveJob() {
        state->pending.fetch_sub(1);
        gDwSaveRunning.Leave();
    }
    SaveJob(const SaveJob&) = delete;
    SaveJob& operator=(const SaveJob&) = delete;

    std::shared_ptr<QuorvelDwSaveState> state;
};

void PostNotSavedMessage(const CString& fileName, const CString& reason) {
    CString text;
    text.Format("Soubor %s nebyl uložen", fileName.GetString());
    if (!reason.IsEmpty())
        text += "\n\n" + reason;
    plat::PostToUiThread([text]() { MessageBox(nullptr, text, "QuorvelDw", MB_OK); });
}

namespace {

std::atomic<void (*)(DwWritePoint)> gDwWriteHook{nullptr};

} // namespace

void SetDwWriteHookForTesting(void (*hook)(DwWritePoint)) {
    gDwWriteHook = hook;
}

void DwWritePointReached(DwWritePoint point) {
    if (auto hook = gDwWriteHook.load())
        hook(point);
}

namespace {

std::mutex gSpareImageMutex;
std::string gSpareImage;

} // namespace

std::string TakeSpareImage() {
    std::string image;
    std::lock_guard<std::mutex> lock(gSpareImageMutex);
    image.swap(gSpareImage);
    return image;
}

// One buffer is kept, the latest: saves of one store follow each other with images of one size.
QuorvelDwSnapshot::~QuorvelDwSnapshot() {
    std::lock_guard<std::mutex> lock(gSpareImageMutex);
    gSpareImage.swap(image);
}

bool CopyFileAtomically(const CString& from, const CString& to) {
    if (!IsRegularFile(from))
        return false;
    CFile in;
    if (!in.Open(from, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return false;
    std::vector<char> buffer(64 * 1024);
    bool copied = plat::ReplaceFileAtomically(
        to, from,
        [&](CFile& out) {
            while (UINT got = in.Read(buffer.data(), static_cast<UINT>(buffer.size()))) {
                out.Write(buffer.data(), got);
                DwWritePointReached(DwWritePoint::copyPartWritten);
            }
        },
        []() { DwWritePointReached(DwWritePoint::beforeRename); });
    in.Abort();
    return copied;
}

bool WriteDwImage(const CString& path, const std::string& image, CString* reason,
                  const std::function<void()>& beforeRename) {
    CFileException error;
    const bool written = plat::ReplaceFileAtomically(
        path, path,
        [&image](CFile& out) {
            if (!image.empty())
                out.WriteStartingFlush(image.data(), static_cast<UINT>(image.size()));
        },
        beforeRename, &error);
    if (!written && reason)
        *reason = FileWriteFailureText(error, plat::ShownPath(path));
    return written;
}

QuorvelDw::SaveJob* QuorvelDw::PrepareSave() {
    if (IsSqlMode())
        return nullptr;
    auto snapshot = std::make_shared<QuorvelDwSnapshot>();
    snapshot->refused = loadRefused;
    if (!loadRefused)
        snapshot->image = BuildFileImage(records.size());
    snapshot->path = path;
    snapshot->backupPath = backupPath;
    snapshot->fileName = GetFileName();
    snapshot->backupInterval = backupInterval;
    {
        std::lock_guard<std::mutex> lock(saveState->mutex);
        uint64_t newest = saveState->latest ? saveState->latest->seq : saveState->writtenSeq;
        snapshot->seq = newest + 1;
        saveState->latest = snapshot;
    }
    recordsInFile = recordCount;
    unsavedChange = false;
    // Once this image is written, the next append compares with it.
    if (!loadRefused)
        writtenImage = std::shared_ptr<const std::string>(snapshot, &snapshot->image);
    return new SaveJob(saveState);
}

int QuorvelDw::Save() {
    if (IsSqlMode())
        return 1;
    SaveJob* job = PrepareSave();
    // Without a worker the save runs here rather than being lost.
    if (!AfxBeginThread(SaveThreadProc, job, THREAD_PRIORITY_LOWEST, 0, 0, nullptr))
        SaveThreadProc(job);
    return 0;
}

namespace {

// Gives the file at the path a second name of its own beside the copy's path
// ("<backup>.tmp.XXXXXX"), which the copy's path takes once the save's new file has replaced the
// file: the path and the copy are never one file, whenever the process ends. Empty where the file
// system has no hard links or a step failed.
std::string LinkForBackup(const QuorvelDwSnapshot& snapshot) {
    if (!IsRegularFile(snapshot.path))
        return {};
    std::string temp = plat::NativePath(snapshot.backupPath + ".tmp.XXXXXX");
    const int fd = ::mkstemp(&temp[0]);
    if (fd < 0)
        return {};
    ::close(fd);
    // mkstemp only chose a free name: the link takes it.
    if (::unlink(temp.c_str()) != 0 || ::link(plat::NativePath(snapshot.path).c_str(), temp.c_str()) != 0)
        return {};
    DwWritePointReached(DwWritePoint::backupLinked);
    return temp;
}

// The ".dwb" copy of the file at the path, made while the save's new file waits to replace it.
// The old file keeps a second name until the new one has taken the path (NameBackup), so no byte
// is copied. Where the file system has no hard links its bytes are copied. The previous copy stays
// whole until the new one is complete; false when none could be made.
bool MakeBackup(const QuorvelDwSnapshot& snapshot, std::string& linked) {
    linked = LinkForBackup(snapshot);
    if (!linked.empty())
        return true;
    if (CopyFileAtomically(snapshot.path, snapshot.backupPath))
        return true;
    Sleep(500);
    return CopyFileAtomically(snapshot.path, snapshot.backupPath);
}

// Gives the old file, replaced at the path now, the copy's name; a save whose new file did not
// replace it drops the second name. False when the copy was not named.
bool NameBackup(const QuorvelDwSnapshot& snapshot, const std::string& linked, bool replaced) {
    if (replaced) {
        DwWritePointReached(DwWritePoint::replacedBeforeBackupNamed);
        if (std::rename(linked.c_str(), plat::NativePath(snapshot.backupPath).c_str()) == 0)
            return true;
    }
    ::unlink(linked.c_str());
    return false;
}

// The file must exist and open for writing, as the store's own file would; else the cause is in
// *error.
bool FileOpensForWriting(const CString& path, CFileException* error) {
    if (path.IsEmpty() || !IsRegularFile(path)) {
        *error = CFileException(CFileException::fileNotFound, ENOENT, path);
        return false;
    }
    CFile probe;
    if (!probe.Open(path, CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary, error))
        return false;
    probe.Abort();
    return true;
}

} // namespace

UINT QuorvelDw::SaveThreadProc(LPVOID parameter) {
    std::unique_ptr<SaveJob> job(static_cast<SaveJob*>(parameter));
    if (!job)
        return 1;
    QuorvelDwSaveState& state = *job->state;

    plat::NamedMutex mutex("QuorvelDwMutex");
    mutex.Lock(INFINITE);
    for (int i = 0; state.saveBusy.load() == 1 && i < gDwSaveBusySteps.load(); ++i)
        Sleep(static_cast<DWORD>(gDwSaveBusyStepMs.load()));
    if (state.saveBusy.load() == 1) {
        // The save that holds the store writes its newest image before it lets go.
        mutex.Unlock();
        return 2;
    }
    state.saveBusy = 1;

    UINT result = 0;
    CString failedName, failedReason;
    for (;;) {
        std::shared_ptr<const QuorvelDwSnapshot> snapshot;
        int saveCounter;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            if (!state.latest || state.latest->seq <= state.writtenSeq) {
                state.saveBusy = 0;
                break;
            }
            snapshot = state.latest;
            saveCounter = state.saveCounter;
        }
        bool written = false;
        CFileException error;
        if (!snapshot->refused) {
            // Every backupInterval-th save makes the ".dwb" copy of the file it replaces.
            const bool backupDue = !snapshot->path.IsEmpty() && saveCounter >= snapshot->backupInterval;
            bool backedUp = false;
            std::string linked;
            written = FileOpensForWriting(snapshot->path, &error) &&
                      WriteDwImage(snapshot->path, snapshot->image, &failedReason, [&]() {
                          DwWritePointReached(DwWritePoint::beforeRename);
                          if (backupDue)
                              backedUp = MakeBackup(*snapshot, linked);
                      });
            if (!linked.empty())
                backedUp = NameBackup(*snapshot, linked, written);
            saveCounter = backedUp ? 1 : saveCounter + 1;
            std::lock_guard<std::mutex> lock(state.mutex);
            state.saveCounter = saveCounter;
        }
        if (!written) {
            // The image stays the newest unwritten one: the next save tries again.
            result = 1;
            failedName = snapshot->fileName;
            if (error.m_cause != CFileException::none)
                failedReason = FileWriteFailureText(error, plat::ShownPath(snapshot->path));
            state.saveBusy = 0;
            break;
        }
        std::lock_guard<std::mutex> lock(state.mutex);
        state.writtenSeq = snapshot->seq;
    }
    mutex.Unlock();
    if (result == 1)
        PostNotSavedMessage(failedName, failedReason);
    job.reset();
    return result;
}

} // namespace QuorvelUniDLL
