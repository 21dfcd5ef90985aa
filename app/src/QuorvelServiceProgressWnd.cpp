// The progress window of a backup or restore and the worker that runs the job.
#include "app/QuorvelServiceProgressWnd.h"

#include <thread>

#include "plat/thread.h"
#include "plat/ui.h"
#include "plat/uithread.h"

namespace QuorvelUniDLL {

namespace {

enum { ID_LINES = 1, ID_CLOSE = 3 };

QuorvelServiceProgressWnd* FindProgressWindow(HWND handle) {
    return ::IsWindow(handle) ? dynamic_cast<QuorvelServiceProgressWnd*>(CWnd::FromHandle(handle)) : nullptr;
}

} // namespace

QuorvelServiceProgressWnd* RunInProgressWindow(std::shared_ptr<QuorvelServiceJob> job) {
    auto* window = new QuorvelServiceProgressWnd(job);
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    const HWND handle = window->m_hWnd;
    plat::BeginBackgroundWork();
    std::thread([job, handle]() mutable {
        CString error;
        const bool ok = job->work(
            [handle](const CString& line) {
                plat::PostToUiThread([handle, line]() {
                    if (QuorvelServiceProgressWnd* w = FindProgressWindow(handle))
                        w->AddLine(line);
                });
            },
            error);
        plat::PostToUiThread([handle, job, ok, error]() {
            // The finish may ask the user. A program ending on a request from outside may have
            // nobody to answer, and a window gone with the main window means the program's end has
            // begun: a box would hold the end up for good. A restore is then completed by the end
            // itself and told at the next start; a backup's file was settled by the work.
            if (plat::EndRequestArrived())
                return;
            if (QuorvelServiceProgressWnd* w = FindProgressWindow(handle))
                w->Finish(ok, error);
        });
        // The GUI thread holds the job from here on: nothing of it is released on this thread
        // once the work no longer counts.
        job.reset();
        plat::EndBackgroundWork();
    }).detach();
    return window;
}

void UseServiceProgressWindow() {
    SetServiceJobRunner([](std::shared_ptr<QuorvelServiceJob> job) { RunInProgressWindow(std::move(job)); });
}

QuorvelServiceProgressWnd::QuorvelServiceProgressWnd(std::shared_ptr<QuorvelServiceJob> job)
    : job_(std::move(job)) {
    CWnd* main = AfxGetMainWnd();
    Create(nullptr, job_->title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, RECT{200, 150, 840, 590}, main,
           nullptr);
    if (job_->modal) {
        modalOwner_ = dynamic_cast<CFrameWnd*>(main);
        if (modalOwner_)
            modalOwner_->BeginModalState();
    }
}

int QuorvelServiceProgressWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    lines.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 620, 330}, this, ID_LINES);
    font_.CreatePointFont(100, "Arial CE");
    closeButton.Create("Zavřít (Esc)", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{490, 375, 620, 400}, this,
                       ID_CLOSE);
    closeButton.EnableWindow(FALSE);
    return 0;
}

void QuorvelServiceProgressWnd::AddLine(const CString& line) {
    const int index = lines.AddString(line);
    if (index >= 0)
        lines.SetTopIndex(index);
}

void QuorvelServiceProgressWnd::Finish(bool ok, const CString& errorText) {
    resultText_ = job_->finish(ok, errorText);
    finished_ = true;
    InvalidateRect(&resultRect);
    closeButton.EnableWindow(TRUE);
    closeButton.SetFocus();
}

void QuorvelServiceProgressWnd::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(240, 240, 240));
    CString shown = resultText_;
    shown.Replace("\n\n", " ");
    shown.Replace("\n", " ");
    CFont* old = dc.SelectObject(&font_);
    dc.SetBkMode(TRANSPARENT);
    RECT r = resultRect;
    dc.DrawText(shown, &r, DT_LEFT | DT_WORDBREAK);
    if (old)
        dc.SelectObject(old);
}

BOOL QuorvelServiceProgressWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == ID_CLOSE && HIWORD(wParam) == BN_CLICKED) {
        OnClose();
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void QuorvelServiceProgressWnd::OnKeyDown(UINT ch, UINT repCnt, UINT flags) {
    if (ch == VK_ESCAPE) {
        OnClose();
        return;
    }
    CFrameWnd::OnKeyDown(ch, repCnt, flags);
}

void QuorvelServiceProgressWnd::OnClose() {
    // The engine's work cannot be stopped half-way: the window stays until the job has ended.
    if (finished_)
        DestroyWindow();
}

void QuorvelServiceProgressWnd::OnDestroy() {
    if (modalOwner_ && ::IsWindow(modalOwner_->m_hWnd) && modalOwner_->InModalState())
        modalOwner_->EndModalState();
    const bool endApplication = job_->endApplication;
    CFrameWnd::OnDestroy();
    if (endApplication) {
        plat::PostToUiThread([]() {
            if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->m_hWnd))
                main->DestroyWindow();
        });
    }
}

} // namespace QuorvelUniDLL
