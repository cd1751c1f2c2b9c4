// Every signal that asks a program to end, or that the system sends to end it, ends this one as
// closing the window does. POSIX only; elsewhere there is nothing to catch.
#pragma once

#if defined(__unix__)
#include <csignal>
#include <cstdint>

#include <signal.h>

// Two quit signals this close together are one request to end, sent twice: closing a terminal
// sends the program SIGHUP from the kernel and again from the shell, systemd ends a session with
// SIGTERM and then SIGHUP, and timeout signals its child and then the child's group.
constexpr std::int64_t ONE_REQUEST_WITHIN_MS = 500;

// Whether a quit signal that comes this long after the first ends the process at once: the
// shutdown the first asked for has not come, and SDL may be stuck on a display server that does
// not answer.
bool quitSignalEndsAtOnce(std::int64_t millisecondsSinceTheFirst);
// Whether the program takes a signal over from what handles it before start-up: only from its
// default action. One the caller ignores (nohup) stays ignored, and a handler installed before
// the program (a profiler's SIGPROF, a debugging library's) stays in place.
bool takesOverSignal(const struct sigaction &before);

void catchQuitSignals();
#else
inline void catchQuitSignals() {}
#endif
