#pragma once
// A backup or restore that the engine's services run beside the GUI. The window layer installs a
// runner that shows the job in a progress window (the engine's lines as they come, then the
// result line) and runs its work on a worker thread; without a runner a job runs at once on
// the calling thread.

#include <functional>
#include <memory>
#include <vector>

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

} // namespace QuorvelUniDLL
