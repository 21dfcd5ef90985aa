#include "ui/StoreViews.h"

#include <algorithm>
#include <vector>

namespace QuorvelUniDLL {

namespace {
std::vector<StoreView*>& Views() {
    static std::vector<StoreView*> views;
    return views;
}
} // namespace

StoreView::StoreView() {
    Views().push_back(this);
}

StoreView::~StoreView() {
    std::vector<StoreView*>& views = Views();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void RefreshStoreViews(const QuorvelDw* store) {
    if (!store)
        return;
    // A refresh may open or close windows: walk a copy and skip those gone since.
    const std::vector<StoreView*> snapshot = Views();
    for (StoreView* view : snapshot) {
        const std::vector<StoreView*>& now = Views();
        if (std::find(now.begin(), now.end(), view) != now.end() && view->ViewedStore() == store)
            view->OnStoreReread();
    }
}

} // namespace QuorvelUniDLL
