#pragma once
// A backup or restore that the engine's services run beside the GUI. The window layer installs a
// runner that shows the job in a progress window (the engine's lines as they come, then the
// result line) and runs its work on a worker thread; without a runner a job runs at once on
// the calling thread.

#include <functional>
#include <memory>
#include <vector>

#include "plat/afx.h"
#include "plat/cstring.h"

namespace QuorvelUniDLL {

struct QuorvelServiceJob {
    using LineSink = std::function<void(const CString& line)>;
    // The progress window's caption.
    CString title;
    // True when the main window stays modal while the job runs.
    bool modal = false;
    // Runs on the worker: passes each engine line to the sink; true on success, else the
    // engine's text in errorText. Touches no window and no store.
    std::function<bool(const LineSink& sink, CString& errorText)> work;
    // Runs on the GUI thread after the work: may show boxes; returns the result line.
    std::function<CString(bool ok, const CString& errorText)> finish;
    // Set by finish when the application must end once the window is closed.
    bool endApplication = false;
};

using QuorvelServiceJobRunner = void (*)(std::shared_ptr<QuorvelServiceJob> job);

// Installs the runner (nullptr: run at once on the calling thread).
void SetServiceJobRunner(QuorvelServiceJobRunner runner);
// Hands the job to the runner in force.
void RunServiceJob(std::shared_ptr<QuorvelServiceJob> job);
// The result line and the lines of the last job run without a runner (for tests).
CString LastServiceJobResult();
std::vector<CString> LastServiceJobLines();

// A restore of the company database stays on record in the data folder from the moment its engine
// begins until its outcome has been told, so that a program that ends in between (the display
// lost, a request to end, a kill) never leaves it unsaid.
// At the program's end, once the background work has ended and the program's own connections are
// closed: completes a restore whose engine work has ended but whose completion has not run, with
// the same checks and no boxes; the next start tells what became of it.
void CompletePendingRestore();
// At the start: what became of a restore of an earlier run that no box told, as a box text (its
// icon in *icon), or empty. Removes what an engine cut short left and puts back a company database
// that a completion cut short left aside; the record then holds the text alone, until
// RestoreNoticeTold.
CString TakeRestoreNotice(UINT* icon);
// The box of TakeRestoreNotice's text was closed by the user: the record goes.
void RestoreNoticeTold();
// Tests: called on the thread that completes a restore at its steps: "checks" (before the restored
// file is checked), "swap" (checked, before the files are renamed), "renamed" (the company database
// renamed aside, before the restored file takes its place) and "box" (before the finish's box).
// Empty: none.
void SetRestoreStepProbe(std::function<void(const char* step)> probe);

} // namespace QuorvelUniDLL
