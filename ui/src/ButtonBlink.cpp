/*
 * Blinks a button by posting it message values 1 and 2 in turn, holding a named mutex so that jobs
 * run one after another.
 */
#include "ui/ButtonBlink.h"

#include "plat/thread.h"

void RunBlinkJob(const BlinkJob& job, const BlinkHost& host) {
    plat::NamedMutex mutex("QuorvelButtMutex1");
    plat::NamedMutexLock lock(mutex);
    for (int i = 0; i < job.count && host.isWindow(job.button); ++i) {
        host.sleep(job.firstPauseMs);
        // The button may be destroyed during a pause, so its window is tested again before each
        // post.
        if (!host.isWindow(job.button))
            break;
        host.post(job.button, QUORVEL_BLINK_MESSAGE, 1, 0);
        if (!host.isWindow(job.button))
            break;
        host.sleep(job.secondPauseMs);
        if (!host.isWindow(job.button))
            break;
        host.post(job.button, QUORVEL_BLINK_MESSAGE, 2, 0);
    }
}
