// The process's use of the client library: the engine's lock folder, and attaches that must
// answer within a bound.
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "FbInternal.h"

namespace IBPP {
namespace detail {

namespace {

std::atomic<bool> gEngineUsed{false};
std::atomic<int> gHangingAttaches{0};
// Long enough for any attach that answers: an embedded attach takes moments; a server's bound
// lies beyond the client's own wait for a connection (180 s), which ends with its own error.
std::atomic<long long> gEmbeddedBoundMs{60 * 1000};
std::atomic<long long> gServerBoundMs{240 * 1000};

struct BoundedCall {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool abandoned = false;
};

} // namespace

void NoteEngineUse() {
    gEngineUsed = true;
}

bool AttachWithinBound(bool embedded, const std::function<void()>& attach,
                       const std::function<void()>& late) {
    NoteEngineUse();
    auto call = std::make_shared<BoundedCall>();
    try {
        std::thread([call, attach, late] {
            attach();
            std::unique_lock<std::mutex> lock(call->mutex);
            call->done = true;
            if (!call->abandoned) {
                call->answered.notify_all();
                return;
            }
            lock.unlock();
            late();
            --gHangingAttaches;
        }).detach();
    } catch (const std::system_error&) {
        attach(); // no thread to spare: the attach waits here
        return true;
    }
    const std::chrono::milliseconds bound(embedded ? gEmbeddedBoundMs.load() : gServerBoundMs.load());
    std::unique_lock<std::mutex> lock(call->mutex);
    if (call->answered.wait_for(lock, bound, [&] { return call->done; }))
        return true;
    call->abandoned = true;
    ++gHangingAttaches;
    return false;
}

std::string NoAnswerText(bool embedded, const std::string& server, const std::string& database) {
    const long long seconds = ((embedded ? gEmbeddedBoundMs.load() : gServerBoundMs.load()) + 999) / 1000;
    // A service names no database: the engine or the server itself did not answer.
    const std::string what = database.empty() ? std::string("Správa databází") : "Databáze " + database;
    char text[1024];
    if (embedded)
        std::snprintf(text, sizeof text,
                      "%s neodpověděla do %lld s: databázový stroj programu čeká na zámek, který drží jiný "
                      "program nebo program ukončený uprostřed práce. Ukončete ostatní programy, které "
                      "s databází pracují, a program spusťte znovu; pokud to nepomůže, restartujte počítač.",
                      what.c_str(), seconds);
    else
        std::snprintf(text, sizeof text,
                      "%s neodpověděla do %lld s: server %s je zaneprázdněný nebo nepracuje. Požádejte "
                      "správce serveru, aby server Firebird zkontroloval a případně restartoval, a program "
                      "spusťte znovu.",
                      what.c_str(), seconds, server.c_str());
    return text;
}

} // namespace detail

// Its text is the message alone: it is shown to the user as it is.
NoAnswer::NoAnswer(std::string context, std::string message) : Exception(std::string(), std::move(message)) {
    context_ = std::move(context);
}

bool SetEngineLockFolder(const std::string& folder) {
    if (detail::gEngineUsed || folder.empty())
        return false;
    return ::setenv("FIREBIRD_LOCK", folder.c_str(), 1) == 0;
}

bool EngineUsed() {
    return detail::gEngineUsed;
}

std::pair<std::chrono::milliseconds, std::chrono::milliseconds>
SetAttachAnswerBound(std::chrono::milliseconds embedded, std::chrono::milliseconds server) {
    return {std::chrono::milliseconds(detail::gEmbeddedBoundMs.exchange(embedded.count())),
            std::chrono::milliseconds(detail::gServerBoundMs.exchange(server.count()))};
}

bool AnAttachHangs() {
    return detail::gHangingAttaches > 0;
}

} // namespace IBPP
