/*
 * Checks that tasks posted from a worker wait until the GUI thread runs them, in posted order, and
 * that an installed poster gets them in place of the queue.
 */
#include "plat/uithread.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(UiThreadQueue, WorkerTasksWaitForTheGuiThreadAndRunInPostedOrder) {
    std::vector<int> ran;
    std::thread worker([&ran] {
        plat::PostToUiThread([&ran] { ran.push_back(1); });
        plat::PostToUiThread([&ran] { ran.push_back(2); });
    });
    // Once the worker is joined, ran can be read here without a lock.
    worker.join();
    // The worker returned without anything having run.
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(2, plat::RunQueuedUiTasks());
    EXPECT_EQ((std::vector<int>{1, 2}), ran);
    EXPECT_EQ(0, plat::RunQueuedUiTasks());
}

// The poster is a plain function with no context of its own, so it finds its target through this
// global.
std::vector<plat::UiTask>* gPosted = nullptr;
void CollectTask(plat::UiTask task) {
    gPosted->push_back(std::move(task));
}

TEST(UiThreadQueue, AnInstalledPosterReceivesTheTasks) {
    std::vector<plat::UiTask> posted;
    gPosted = &posted;
    plat::SetUiTaskPoster(&CollectTask);
    int value = 0;
    plat::PostToUiThread([&value] { value = 7; });
    // Null brings the queue back. The poster must not stay installed, since gPosted points to a
    // local of this test.
    plat::SetUiTaskPoster(nullptr);
    EXPECT_EQ(0, plat::RunQueuedUiTasks());
    ASSERT_EQ(1u, posted.size());
    posted[0]();
    EXPECT_EQ(7, value);
}

} // namespace
