// Every signal that asks a program to end, or that the system sends to end it, ends this one as
// closing the window does. SDL catches only SIGINT and SIGTERM, and only to queue a quit event:
// any other signal whose default is to end the process would end it with the display mode
// switched and the pointer held. The handler only notes the signal; the event loop shuts down at
// its next turn.
#include "quit_signals.h"

#include "app_state.h"

#include <time.h>

// The signals whose default action ends the process, but SIGKILL, which cannot be caught, and
// those of a fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP), after which the
// program's own state cannot be trusted to shut down with.
constexpr int QUIT_SIGNALS[] = {
    SIGHUP,  SIGINT,    SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,
    SIGALRM, SIGVTALRM, SIGPROF,   SIGXCPU, SIGXFSZ,
#if defined(__linux__)
    SIGPWR,  SIGPOLL,   SIGSTKFLT,
#endif
};

constexpr std::int64_t MS_PER_SECOND = 1000, NS_PER_MS = 1000000;

bool quitSignalEndsAtOnce(std::int64_t millisecondsSinceTheFirst)
{
    return millisecondsSinceTheFirst >= ONE_REQUEST_WITHIN_MS;
}

bool takesOverSignal(const struct sigaction &before)
{
    return (before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_DFL;
}

// A clock that no one can set back or forward, read safely inside a signal handler.
static std::int64_t monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * MS_PER_SECOND + now.tv_nsec / NS_PER_MS;
}

// The first signal is noted, with its time. A later one that is not the same request ends the
// process at once, by that signal's default action: it is blocked while its handler runs and is
// delivered as it returns.
static void noteQuitSignal(int signalNumber)
{
    const std::int64_t now = monotonicMilliseconds();
    if (appState.quitSignal == 0) {
        appState.quitSignalMilliseconds = now;
        appState.quitSignal = signalNumber;
        return;
    }
    if (!quitSignalEndsAtOnce(now - appState.quitSignalMilliseconds))
        return;
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Before SDL starts, so that a signal during start-up is noted too, and SDL, which leaves alone a
// signal that is not at its default, leaves SIGINT and SIGTERM to this handler. Each quit signal
// is blocked while the handler runs for another, so the first signal and its time are noted
// whole.
void catchQuitSignals()
{
    struct sigaction action {
    };
    action.sa_handler = noteQuitSignal;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : QUIT_SIGNALS)
        sigaddset(&action.sa_mask, signalNumber);
    for (const int signalNumber : QUIT_SIGNALS) {
        struct sigaction before {
        };
        sigaction(signalNumber, nullptr, &before);
        if (takesOverSignal(before))
            sigaction(signalNumber, &action, nullptr);
    }
    // A closed pipe is reported by the call that writes to it; it ends nothing. Where the caller
    // has a handler of its own for it, that stays.
    struct sigaction pipeBefore {
    };
    sigaction(SIGPIPE, nullptr, &pipeBefore);
    if (!takesOverSignal(pipeBefore))
        return;
    struct sigaction ignore {
    };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}
