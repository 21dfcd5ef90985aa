#pragma once
// Helpers shared by the record-file and background-save sources of QuorvelDw.

#include <atomic>
#include <functional>
#include <string>

#include "plat/cstring.h"
#include "plat/files.h"
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

// Waits of the background save for saveBusy (500 x 50 ms) and of SaveNewRecord for busy
// (100 x 250 ms).
extern std::atomic<int> gDwSaveBusySteps, gDwSaveBusyStepMs, gDwBusySteps, gDwBusyStepMs;

// A copy of the file at `from` written atomically over `to`, read piece by piece.
bool CopyFileAtomically(const CString& from, const CString& to);

// The buffer of a snapshot's image that is gone, emptied of nothing (its size kept), for the next
// image; an empty string when there is none.
std::string TakeSpareImage();

// Calls the test hook of SetDwWriteHookForTesting, if one is set.
void DwWritePointReached(DwWritePoint point);

// True when a regular file (not a folder) exists at the path.
bool IsRegularFile(const CString& path);

// Writes the image over the file at the path through a temporary file of its own, so that the old
// file stays whole until the new one replaces it. False on failure, with what the user is told
// (the file where it lies and the reason) in *reason when given.
// beforeRename, when given, runs once the new file is written and flushed, before it replaces the
// old one.
bool WriteDwImage(const CString& path, const std::string& image, CString* reason = nullptr,
                  const std::function<void()>& beforeRename = {});

// "Soubor %s nebyl uložen" for the file name, followed by the reason when one is given, shown on
// the GUI thread; the caller goes on.
void PostNotSavedMessage(const CString& fileName, const CString& reason = CString());

} // namespace QuorvelUniDLL
