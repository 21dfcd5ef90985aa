#pragma once
// Work that a worker thread hands to the GUI thread (a message box of the background save).
// The poster never waits for the task to run.

#include <functional>

namespace plat {

using UiTask = std::function<void()>;
using UiTaskPoster = void (*)(UiTask task);

// Runs the task later on the GUI thread; callable from any thread, never blocks on the task.
// Until the window layer installs its poster, tasks wait in a queue (see RunQueuedUiTasks).
void PostToUiThread(UiTask task);

// The window layer installs the poster that queues a task into its event loop; nullptr
// returns to the built-in queue. Tasks already queued stay queued until drained.
void SetUiTaskPoster(UiTaskPoster poster);

// Runs the tasks waiting in the built-in queue, in the order they were posted, on the calling
// thread (the GUI thread, or a test); returns how many ran. Tasks posted while it runs wait
// for the next call.
int RunQueuedUiTasks();

} // namespace plat
