/*
 * Threads, sleeping, ticks, named mutexes, a count of background work and the local time, over the
 * C++ library and Linux calls. A named mutex takes its name's recursive mutex first and then flock
 * on the name's file, and Unlock gives them back in the opposite order. Begin and End calls move
 * the work count, and waiters wake when it reaches zero. GetLocalTime goes through LocalNow, so a
 * time fixed for tests shows in both.
 */
#include "plat/thread.h"

#include "plat/files.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT, DWORD, void*) {
    if (!proc) return nullptr;
    CWinThread* thread = new CWinThread;
    try {
        std::thread([thread, proc, param, priority] {
            thread->m_nThreadID = static_cast<unsigned long>(::syscall(SYS_gettid));
            // On Linux a nice value belongs to a single thread, so the thread's id given as the
            // process slows this one alone. Higher priorities change nothing.
            if (priority <= THREAD_PRIORITY_LOWEST)
                ::setpriority(PRIO_PROCESS, static_cast<id_t>(thread->m_nThreadID), 10);
            proc(param);
            if (thread->m_bAutoDelete) delete thread;
        }).detach();
    } catch (...) {
        // std::thread throws when no thread can be started. Nobody else has the object yet, so it
        // is deleted here.
        delete thread;
        return nullptr;
    }
    return thread;
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

DWORD GetTickCount() {
    using namespace std::chrono;
    // Counted by the steady clock, so setting the system time does not make it jump.
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace plat {

namespace {

// One state per name in this process: threads exclude each other through the recursive mutex,
// processes through flock on the name's lock file.
struct NameState {
    std::recursive_timed_mutex mutex;
    // How often the owning thread holds the mutex; fd is open only while this is above 0. Both
    // change only under the mutex above.
    int depth = 0;
    int fd = -1;
};

std::mutex gNamesMutex;
std::map<std::string, NameState*>& Names() {
    // Never destroyed, so that a mutex made while static objects are torn down still finds the
    // map. Callers hold gNamesMutex.
    static auto* names = new std::map<std::string, NameState*>;
    return *names;
}

// The lock files live in the data folder, where every process that works on its files finds
// them, whatever its user's runtime folder.
std::string LockFolder() {
    return DataFolder();
}

// Makes one plain file name of any mutex name: "App/Data 1" becomes "App_Data_1", ".x" becomes
// "m.x" and an empty name "m".
std::string SafeFileName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) out += (std::isalnum(c) || c == '-' || c == '_' || c == '.') ? char(c) : '_';
    if (out.empty() || out[0] == '.') out.insert(0, "m");
    return out;
}

}  // namespace

struct NamedMutex::Impl {
    NameState* state;
    std::string path;
};

NamedMutex::NamedMutex(const char* name) : name_(name ? name : ""), impl_(new Impl) {
    std::lock_guard<std::mutex> lock(gNamesMutex);
    NameState*& s = Names()[name_];
    if (!s) s = new NameState;  // lives for the process: other instances may share it
    impl_->state = s;
    impl_->path = LockFolder() + "/." + SafeFileName(name_) + ".lock";
}

NamedMutex::~NamedMutex() = default;

bool NamedMutex::Lock(DWORD timeoutMs) {
    using namespace std::chrono;
    NameState& s = *impl_->state;
    // One deadline covers both waits: of 100 ms, 60 spent on the mutex leave 40 for the file.
    // INFINITE never looks at it.
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs == INFINITE ? 0 : timeoutMs);
    if (timeoutMs == INFINITE)
        s.mutex.lock();
    else if (!s.mutex.try_lock_until(deadline))
        return false;
    // Only the thread that holds the mutex gets here, so a depth above 0 means it has the file
    // lock already. A second flock through a new descriptor would clash with its own first one.
    if (s.depth > 0) {
        ++s.depth;
        return true;
    }
    // Read-only is enough for flock, so a lock file that another user made serves this one too.
    int fd = ::open(impl_->path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        s.mutex.unlock();
        return false;
    }
    for (;;) {
        if (::flock(fd, timeoutMs == INFINITE ? LOCK_EX : (LOCK_EX | LOCK_NB)) == 0) break;
        if (errno == EINTR) continue;
        // The deadline is looked at after a try, so a timeout of 0 still makes one attempt.
        if (errno != EWOULDBLOCK || steady_clock::now() >= deadline) {
            ::close(fd);
            s.mutex.unlock();
            return false;
        }
        // flock has no timed form, so a bounded wait asks again every 5 ms.
        std::this_thread::sleep_for(milliseconds(5));
    }
    s.fd = fd;
    s.depth = 1;
    return true;
}

void NamedMutex::Unlock() {
    NameState& s = *impl_->state;
    if (s.depth <= 0) return;
    if (--s.depth == 0) {
        ::flock(s.fd, LOCK_UN);
        ::close(s.fd);
        s.fd = -1;
    }
    // Every successful Lock, nested or not, took the recursive mutex once, so it is given back
    // once here. It goes last, to keep depth and fd covered.
    s.mutex.unlock();
}

namespace {
std::mutex gWorkMutex;
std::condition_variable gWorkDone;
int gWorkRunning = 0;
}  // namespace

void BeginBackgroundWork() {
    std::lock_guard<std::mutex> lock(gWorkMutex);
    ++gWorkRunning;
}

void EndBackgroundWork() {
    std::lock_guard<std::mutex> lock(gWorkMutex);
    // An End without a Begin is ignored; a count below zero would spoil the waiters' test for
    // zero.
    if (gWorkRunning > 0 && --gWorkRunning == 0) gWorkDone.notify_all();
}

int RunningBackgroundWork() {
    std::lock_guard<std::mutex> lock(gWorkMutex);
    return gWorkRunning;
}

bool WaitForBackgroundWork(DWORD timeoutMs) {
    std::unique_lock<std::mutex> lock(gWorkMutex);
    auto none = [] { return gWorkRunning == 0; };
    if (timeoutMs == INFINITE) {
        gWorkDone.wait(lock, none);
        return true;
    }
    // Gives the state at the end of the wait; a timeout of 0 just asks whether work is running.
    return gWorkDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), none);
}

namespace {
std::mutex gClockMutex;
bool gClockFixed = false;
LocalTime gFixedTime;
}  // namespace

LocalTime LocalNow() {
    {
        std::lock_guard<std::mutex> lock(gClockMutex);
        if (gClockFixed) return gFixedTime;
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    // A leap second may come as 60; it is held at 59.
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    t.dayOfWeek = tm.tm_wday;
    return t;
}

// Null goes back to the real clock. The time is copied, so the caller's object may go afterwards.
void SetFixedLocalTimeForTesting(const LocalTime* fixed) {
    std::lock_guard<std::mutex> lock(gClockMutex);
    gClockFixed = fixed != nullptr;
    if (fixed) gFixedTime = *fixed;
}

}  // namespace plat

void GetLocalTime(SYSTEMTIME* st) {
    if (!st) return;
    plat::LocalTime t = plat::LocalNow();
    st->wYear = static_cast<WORD>(t.year);
    st->wMonth = static_cast<WORD>(t.month);
    st->wDayOfWeek = static_cast<WORD>(t.dayOfWeek);
    st->wDay = static_cast<WORD>(t.day);
    st->wHour = static_cast<WORD>(t.hour);
    st->wMinute = static_cast<WORD>(t.minute);
    st->wSecond = static_cast<WORD>(t.second);
    st->wMilliseconds = 0;
}
