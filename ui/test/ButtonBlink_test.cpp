/*
 * Runs RunBlinkJob against a fake host that records posted messages in place of real windows. It
 * checks the order of the two brush values, the stop when the window disappears, and that jobs on
 * two threads do not mix.
 */
#include "ui/ButtonBlink.h"

#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

HWND Handle(uintptr_t n) {
    return reinterpret_cast<HWND>(n);
}

// A host whose windows live until a given number of posts reached them.
struct FakeHost {
    // Guards posts and gone, since the last test posts from two threads through one host.
    std::mutex mutex;
    std::vector<std::pair<HWND, WPARAM>> posts;
    int postsUntilGone = 1 << 30;
    bool gone = false;

    BlinkHost Host() {
        BlinkHost h;
        // The callbacks capture this, so the FakeHost must outlive each host made from it.
        h.isWindow = [this](HWND) {
            std::lock_guard<std::mutex> lock(mutex);
            return !gone;
        };
        h.post = [this](HWND w, UINT msg, WPARAM wp, LPARAM) {
            std::lock_guard<std::mutex> lock(mutex);
            EXPECT_EQ(QUORVEL_BLINK_MESSAGE, msg);
            posts.emplace_back(w, wp);
            if (static_cast<int>(posts.size()) >= postsUntilGone)
                gone = true;
        };
        h.sleep = [](DWORD) { std::this_thread::yield(); };
        return h;
    }
};

TEST(ButtonBlinkTest, AlternatesBothBrushesCountTimesThroughTheHandle) {
    FakeHost fake;
    RunBlinkJob(BlinkJob{Handle(7), 3, 500, 500}, fake.Host());
    const std::vector<std::pair<HWND, WPARAM>> expected = {{Handle(7), 1}, {Handle(7), 2}, {Handle(7), 1},
                                                           {Handle(7), 2}, {Handle(7), 1}, {Handle(7), 2}};
    EXPECT_EQ(expected, fake.posts);
}

// Fifteen blinks would make 30 posts, but the window vanishes with the third, and no further post
// may follow.
TEST(ButtonBlinkTest, StopsAsSoonAsTheButtonWindowIsGone) {
    FakeHost fake;
    fake.postsUntilGone = 3;
    RunBlinkJob(BlinkJob{Handle(7), 15, 500, 500}, fake.Host());
    EXPECT_EQ(3u, fake.posts.size());
}

TEST(ButtonBlinkTest, BlinksOfTwoButtonsRunOneAfterTheOther) {
    FakeHost fake;
    const BlinkHost host = fake.Host();
    std::thread a([&] { RunBlinkJob(BlinkJob{Handle(1), 20, 0, 0}, host); });
    std::thread b([&] { RunBlinkJob(BlinkJob{Handle(2), 20, 0, 0}, host); });
    a.join();
    b.join();
    // Each job posts 2 * 20 = 40 messages. Either thread may go first, so each half is compared
    // only with its own first handle; the assert stops the test before the loops could index too
    // far.
    ASSERT_EQ(80u, fake.posts.size());
    for (size_t i = 1; i < 40; ++i)
        EXPECT_EQ(fake.posts[0].first, fake.posts[i].first) << i;
    for (size_t i = 41; i < 80; ++i)
        EXPECT_EQ(fake.posts[40].first, fake.posts[i].first) << i;
}

} // namespace
