#pragma once
// A window that its opener remembers in a field: the field is cleared when the window is
// destroyed, so a reader of the field finds the open window or null, never a freed one.
#include <utility>

class CWnd;

namespace QuorvelUniDLL {

template <class Window> class FieldWindow : public Window {
public:
    template <class... Args>
    explicit FieldWindow(CWnd** field, Args&&... args) : Window(std::forward<Args>(args)...), field_(field) {}
    ~FieldWindow() override {
        if (field_ && *field_ == static_cast<CWnd*>(this))
            *field_ = nullptr;
    }

private:
    CWnd** field_;
};

} // namespace QuorvelUniDLL
