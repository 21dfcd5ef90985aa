#pragma once
// Threads, sleeping, the tick count, named mutexes across processes, and local time.

#include <memory>
#include <string>

#include "plat/afx.h"

typedef UINT (*AFX_THREADPROC)(LPVOID);

#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_IDLE (-15)

// A started worker. It deletes itself when its procedure returns; a caller keeps no pointer
// to it beyond the call that started it.
class CWinThread {
public:
    BOOL m_bAutoDelete = TRUE;
    unsigned long m_nThreadID = 0;
};

// Starts proc(param) on a detached thread; lowest and idle priorities run at nice +10.
// Returns nullptr when no thread could be started.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0, void* security = nullptr);

void Sleep(DWORD milliseconds);
// Milliseconds since an arbitrary start (monotonic clock), wrapping at 2^32.
DWORD GetTickCount();

namespace plat {

// A mutex shared by every thread and process that names it and works in the same data folder
// (its lock file ".NAME.lock" is there). A holder that dies releases it (the kernel drops its
// lock), like an abandoned Win32 mutex.
class NamedMutex {
public:
    explicit NamedMutex(const char* name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // true once held; false when the wait ran out (INFINITE waits for ever).
    bool Lock(DWORD timeoutMs = INFINITE);
    void Unlock();
    const std::string& Name() const { return name_; }

private:
    struct Impl;
    std::string name_;
    std::unique_ptr<Impl> impl_;
};

// RAII holder of a NamedMutex.
class NamedMutexLock {
public:
    explicit NamedMutexLock(NamedMutex& m, DWORD timeoutMs = INFINITE) : m_(m), held_(m.Lock(timeoutMs)) {}
    ~NamedMutexLock() {
        if (held_) m_.Unlock();
    }
    bool Held() const { return held_; }

private:
    NamedMutex& m_;
    bool held_;
};

// Background work that must finish before the process ends (the saves of record files).
// ShutdownPlatform waits until none runs.
void BeginBackgroundWork();
void EndBackgroundWork();
int RunningBackgroundWork();
// true when no background work runs any more; false when the wait ran out.
bool WaitForBackgroundWork(DWORD timeoutMs = INFINITE);

struct LocalTime {
    int year = 0;    // four digits
    int month = 0;   // 1-12
    int day = 0;     // 1-31
    int hour = 0;    // 0-23
    int minute = 0;  // 0-59
    int second = 0;  // 0-59
    int dayOfWeek = 0;  // 0 Sunday - 6 Saturday
};

// The local time now, read once.
LocalTime LocalNow();
// Tests fix the clock with a time; nullptr returns to the real clock.
void SetFixedLocalTimeForTesting(const LocalTime* fixed);

}  // namespace plat

struct SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
void GetLocalTime(SYSTEMTIME* st);
