// Every signal that asks a program to end, or that the system sends to end it, ends this one as
// closing the window does. SDL catches only SIGINT and SIGTERM, and only to queue a quit event:
// any other signal whose default is to end the process would end it with the display mode
// switched and the pointer held. The handler only notes the signal; the event loop shuts down at
// its next turn.
#include "quit_signals.h"

#include "app_state.h"

#include <csignal>

#include <signal.h>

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

// The first signal is noted. A second one while the shutdown it asked for has not come (SDL may
// be waiting on a display server that does not answer) ends the process at once, by that
// signal's default action: it is blocked while its handler runs and is delivered as it returns.
static void noteQuitSignal(int signalNumber)
{
    if (appState.quitSignal == 0) {
        appState.quitSignal = signalNumber;
        return;
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Before SDL starts, so that a signal during start-up is noted too, and SDL, which leaves alone a
// signal that is not at its default, leaves SIGINT and SIGTERM to this handler. A signal the
// caller ignores (nohup, a background job of a script) stays ignored, as SDL leaves it.
void catchQuitSignals()
{
    struct sigaction action {
    };
    action.sa_handler = noteQuitSignal;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : QUIT_SIGNALS) {
        struct sigaction before {
        };
        sigaction(signalNumber, nullptr, &before);
        if (before.sa_handler != SIG_IGN)
            sigaction(signalNumber, &action, nullptr);
    }
    // A closed pipe is reported by the call that writes to it; it ends nothing.
    struct sigaction ignore {
    };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}
