#include "ui/StoreViews.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "store/StoreRelease.h"

namespace QuorvelUniDLL {

namespace {
std::vector<StoreView*>& Views() {
    static std::vector<StoreView*> views;
    return views;
}

// The thread of the windows (the GUI thread).
std::atomic<std::thread::id> gViewsThread;

// Calls act for every registered window over the store. The call may open or close windows: a
// copy is walked and those gone since are skipped.
void ForEachViewOf(const QuorvelDw* store, const std::function<void(StoreView&)>& act) {
    const std::vector<StoreView*> snapshot = Views();
    for (StoreView* view : snapshot) {
        const std::vector<StoreView*>& now = Views();
        if (std::find(now.begin(), now.end(), view) != now.end() && view->ViewedStore() == store)
            act(*view);
    }
}

// Stores deleted on workers are never shown by a window.
void ReleaseStoreViews(const QuorvelDw* store) {
    if (std::this_thread::get_id() == gViewsThread.load())
        ForEachViewOf(store, [](StoreView& view) { view.OnStoreReleased(); });
}
} // namespace

StoreView::StoreView() {
    Views().push_back(this);
    gViewsThread = std::this_thread::get_id();
    SetDwReleaseObserver(&ReleaseStoreViews);
}

StoreView::~StoreView() {
    std::vector<StoreView*>& views = Views();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void RefreshStoreViews(const QuorvelDw* store) {
    if (store)
        ForEachViewOf(store, [](StoreView& view) { view.OnStoreReread(); });
}

} // namespace QuorvelUniDLL
