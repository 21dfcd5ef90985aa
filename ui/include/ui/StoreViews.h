#pragma once
// Windows that show the records of a store: each registers while it exists. A store read again
// in place (the same object, its records replaced) is announced with RefreshStoreViews, and every
// window over it draws itself again from the new rows, so no window keeps a line that points at a
// freed record. A window over a private copy of a table is not affected. A store deleted is
// announced to the windows over it (OnStoreReleased) before it goes. GUI thread only.
#include "store/QuorvelDw.h"

namespace QuorvelUniDLL {

class StoreView {
public:
    StoreView();
    virtual ~StoreView();
    StoreView(const StoreView&) = delete;
    StoreView& operator=(const StoreView&) = delete;

    // The store whose records the window shows now (nullptr for none).
    virtual const QuorvelDw* ViewedStore() const = 0;
    // The store was read again in place: show its rows afresh.
    virtual void OnStoreReread() = 0;
    // The store is being deleted: the window forgets it (the default does nothing).
    virtual void OnStoreReleased() {}
};

// Refreshes every registered window over the store (a window that closes meanwhile is skipped).
void RefreshStoreViews(const QuorvelDw* store);

} // namespace QuorvelUniDLL
