/*
 * Hands each task to the installed poster or, while there is none, queues it for RunQueuedUiTasks
 * to run on its caller's thread; one mutex guards both the queue and the poster.
 */
#include "plat/uithread.h"

#include <deque>
#include <mutex>
#include <utility>

namespace plat {
namespace {

std::mutex gUiMutex;
std::deque<UiTask> gUiQueue;
UiTaskPoster gUiPoster = nullptr;

} // namespace

void PostToUiThread(UiTask task) {
    if (!task)
        return;
    UiTaskPoster poster;
    {
        std::lock_guard<std::mutex> lock(gUiMutex);
        poster = gUiPoster;
        if (!poster) {
            gUiQueue.push_back(std::move(task));
            return;
        }
    }
    poster(std::move(task));
}

void SetUiTaskPoster(UiTaskPoster poster) {
    std::lock_guard<std::mutex> lock(gUiMutex);
    gUiPoster = poster;
}

int RunQueuedUiTasks() {
    std::deque<UiTask> tasks;
    {
        std::lock_guard<std::mutex> lock(gUiMutex);
        // Swapped out so that tasks run without the lock and may post again; what they queue waits
        // for the next call.
        tasks.swap(gUiQueue);
    }
    int count = 0;
    for (UiTask& task : tasks) {
        task();
        ++count;
    }
    return count;
}

} // namespace plat
