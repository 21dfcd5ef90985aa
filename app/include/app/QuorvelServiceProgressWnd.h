#pragma once
// The progress window of a backup or restore: the engine's lines as they come, then the result
// line, and "Zavřít (Esc)" once the job has ended. A worker thread runs the job's work and posts
// every line to the GUI thread (plat::PostToUiThread), which adds it to the window found by its
// handle; the worker counts as background work until it ends. A modal job keeps the main window
// modal until the window is closed.

#include <memory>

#include "plat/ctrl.h"
#include "plat/gdi.h"
#include "plat/wnd.h"
#include "store/QuorvelServiceJob.h"
#include "ui/EscForwardingButton.h"

namespace QuorvelUniDLL {

class QuorvelServiceProgressWnd : public CFrameWnd {
public:
    explicit QuorvelServiceProgressWnd(std::shared_ptr<QuorvelServiceJob> job);

    void AddLine(const CString& line);
    // Runs the job's finish and shows its result line; the window may be closed from then on.
    void Finish(bool ok, const CString& errorText);
    bool Finished() const { return finished_; }
    CString ResultText() const { return resultText_; }

    CListBox lines;
    EscForwardingButton closeButton;
    // Where the result line is drawn.
    RECT resultRect{10, 340, 620, 372};

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT ch, UINT repCnt, UINT flags) override;
    void OnClose() override;
    void OnDestroy() override;

private:
    std::shared_ptr<QuorvelServiceJob> job_;
    CFrameWnd* modalOwner_ = nullptr;
    bool finished_ = false;
    CString resultText_;
    CFont font_;
};

// Opens the job's progress window and starts the worker that runs it; returns the window.
QuorvelServiceProgressWnd* RunInProgressWindow(std::shared_ptr<QuorvelServiceJob> job);
// Makes every later backup and restore run in a progress window.
void UseServiceProgressWindow();

} // namespace QuorvelUniDLL
