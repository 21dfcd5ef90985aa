/*
 * Checks the named mutex between threads and between processes, the local clock that tests can
 * fix, and the count of background work. The mutex workers report through the atomics below, which
 * the test's thread polls until each worker has counted itself done or the time is up. The process
 * test steers a forked child through two pipes, so each side knows what the other holds.
 */
#include "plat/thread.h"

#include <atomic>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::atomic<int> gCounter{0};
std::atomic<int> gInside{0};
std::atomic<bool> gOverlap{false};

// Every thread opens its own mutex object, so only the shared name can keep them apart. Whoever
// enters must find gInside at 0; the sleep inside widens the window in which an overlap would
// show.
UINT CountingWorker(LPVOID param) {
    plat::NamedMutex mutex(static_cast<const char*>(param));
    for (int i = 0; i < 20; ++i) {
        plat::NamedMutexLock hold(mutex);
        if (gInside.fetch_add(1) != 0) gOverlap = true;
        Sleep(1);
        gInside.fetch_sub(1);
    }
    // Raised after the last round, so a count of 4 means that no worker will touch gInside again.
    gCounter.fetch_add(1);
    return 0;
}

TEST(NamedMutex, ExcludesThreadsOfOneProcess) {
    // Static, because the workers read the name through a bare pointer and could outlive the test
    // if the wait below runs out.
    static const char name[] = "PlatTestThreads";
    for (int i = 0; i < 4; ++i) ASSERT_NE(nullptr, AfxBeginThread(CountingWorker, (LPVOID)name, THREAD_PRIORITY_LOWEST));
    const DWORD start = GetTickCount();
    while (gCounter.load() < 4 && GetTickCount() - start < 20000) Sleep(5);
    EXPECT_EQ(4, gCounter.load());
    EXPECT_FALSE(gOverlap.load());
}

TEST(NamedMutex, IsRecursiveForItsHolder) {
    plat::NamedMutex m("PlatTestRecursive");
    ASSERT_TRUE(m.Lock());
    // A wait of 0 succeeds only because this thread is already the holder. Each Lock needs its own
    // Unlock.
    EXPECT_TRUE(m.Lock(0));
    m.Unlock();
    m.Unlock();
}

// A child process holds the mutex: the parent cannot take it, though the child's user has another
// runtime folder (the lock lives in the data folder); when the child dies holding it, the kernel
// frees it.
TEST(NamedMutex, ExcludesOtherProcessesAndIsFreedWhenTheHolderDies) {
    static const char name[] = "PlatTestProcesses";
    int toParent[2], toChild[2];
    ASSERT_EQ(0, pipe(toParent));
    ASSERT_EQ(0, pipe(toChild));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime", 1);
        plat::NamedMutex m(name);
        char c = m.Lock(5000) ? 'L' : 'F';
        if (write(toParent[1], &c, 1) != 1) _exit(3);
        if (read(toChild[0], &c, 1) != 1) _exit(4);
        // _exit runs no destructors, so nothing in the child releases the mutex; only the end of
        // the process does.
        _exit(0);  // dies holding the mutex
    }
    char c = 0;
    // The child writes only after its Lock returned, so once 'L' is read the mutex is surely held.
    ASSERT_EQ(1, read(toParent[0], &c, 1));
    ASSERT_EQ('L', c);
    plat::NamedMutex m(name);
    EXPECT_FALSE(m.Lock(100));
    ASSERT_EQ(1, write(toChild[1], "x", 1));
    int status = 0;
    // Waiting for the child first makes sure that the holder is gone before the mutex is tried
    // again.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(m.Lock(2000));
    m.Unlock();
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
}

TEST(LocalTime, FixedClockForTests) {
    plat::LocalTime t;
    t.year = 2028;
    t.month = 2;
    t.day = 29;
    t.hour = 7;
    plat::SetFixedLocalTimeForTesting(&t);
    SYSTEMTIME st;
    GetLocalTime(&st);
    EXPECT_EQ(2028, st.wYear);
    EXPECT_EQ(29, st.wDay);
    // Null brings the real clock back; otherwise later tests would live in 2028.
    plat::SetFixedLocalTimeForTesting(nullptr);
    EXPECT_GE(plat::LocalNow().year, 2024);
}

}  // namespace

namespace {

// Ends the work that the test began on its behalf and begins none itself.
UINT SlowWork(LPVOID) {
    Sleep(100);
    plat::EndBackgroundWork();
    return 0;
}

TEST(BackgroundWork, WaitEndsWhenTheLastWorkEnds) {
    // Begun before the thread starts. If the thread did it, the wait could find a count of 0 and
    // return too early.
    plat::BeginBackgroundWork();
    EXPECT_EQ(1, plat::RunningBackgroundWork());
    EXPECT_FALSE(plat::WaitForBackgroundWork(10));
    ASSERT_NE(nullptr, AfxBeginThread(SlowWork, nullptr));
    EXPECT_TRUE(plat::WaitForBackgroundWork());
    EXPECT_EQ(0, plat::RunningBackgroundWork());
}

}  // namespace
