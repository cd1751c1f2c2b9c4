// The signals that ask a program to end, beside SIGINT and SIGTERM, end this one as closing the
// window does. SDL catches only SIGINT and SIGTERM: any other signal whose default is to end the
// process would end it with the display mode switched and the pointer held. The handler only
// notes the signal; the event loop shuts down at its next turn.
#include "quit_signals.h"

#include "app_state.h"

#include <csignal>

#include <signal.h>

constexpr int QUIT_SIGNALS[] = {SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

static void noteQuitSignal(int signalNumber)
{
    appState.quitSignal = signalNumber;
}

// Before SDL starts, so that a signal during start-up is noted too and SDL sees the handlers are
// not the defaults.
void catchQuitSignals()
{
    struct sigaction action {
    };
    action.sa_handler = noteQuitSignal;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : QUIT_SIGNALS)
        sigaction(signalNumber, &action, nullptr);
    // A closed pipe is reported by the call that writes to it; it ends nothing.
    struct sigaction ignore {
    };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}
