/*
 * Turns the first SIGINT, SIGTERM or SIGHUP into a request the frame loop can poll, and the next
 * one into an immediate end. The handler and the class share two atomics: the name received and
 * the leftovers to delete. Constructing the object clears any earlier request, and EndIfReceived
 * belongs last, after the run's own clean-up.
 */
#include "EndingSignals.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>

namespace outpost {
namespace {

struct Ending {
    int signal;
    const char* name;
};
constexpr Ending ENDINGS[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

std::atomic<const char*> requested{nullptr};
std::atomic<const SignalLeftovers*> armed{nullptr};
struct sigaction previous[std::size(ENDINGS)];
bool installed[std::size(ENDINGS)];

static_assert(std::atomic<const char*>::is_always_lock_free, "read and written from a signal handler");

void EndNow(int signal) {
    // Without the default action restored, raise would only call the handler again.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

extern "C" void OnEndingSignal(int signal) {
    const char* name = nullptr;
    for (const Ending& ending : ENDINGS)
        if (ending.signal == signal) name = ending.name;
    const char* none = nullptr;
    // The handler may run on any of the process's threads, the embedded server's too.
    if (name && requested.compare_exchange_strong(none, name)) return;  // the frame loop takes it from here
    if (const SignalLeftovers* leftovers = armed.load()) {
        // The files go first, since rmdir removes only an empty folder.
        for (const std::string& file : leftovers->files) unlink(file.c_str());
        rmdir(leftovers->folder.c_str());
    }
    EndNow(signal);
}

}  // namespace

EndingSignals::EndingSignals() {
    requested = nullptr;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(ENDINGS); ++i) {
        // Queries the current action without changing it, so an ignored signal is left alone.
        sigaction(ENDINGS[i].signal, nullptr, &previous[i]);
        installed[i] = previous[i].sa_handler != SIG_IGN;
        if (installed[i]) sigaction(ENDINGS[i].signal, &action, nullptr);
    }
}

EndingSignals::~EndingSignals() {
    for (std::size_t i = 0; i < std::size(ENDINGS); ++i)
        if (installed[i]) sigaction(ENDINGS[i].signal, &previous[i], nullptr);
    armed = nullptr;
}

const std::atomic<const char*>& EndingSignals::Request() { return requested; }

void EndingSignals::Arm(const SignalLeftovers* leftovers) { armed = leftovers; }

void EndingSignals::EndIfReceived() {
    const char* name = requested.load();
    if (!name) return;
    int signal = 0;
    // Comparing pointers suffices, as the stored name comes from this table.
    for (const Ending& ending : ENDINGS)
        if (ending.name == name) signal = ending.signal;
    // Death by signal skips the normal exit, so buffered output would be lost.
    std::cout.flush();
    std::fflush(stdout);
    std::cerr.flush();
    EndNow(signal);
}

}  // namespace outpost
