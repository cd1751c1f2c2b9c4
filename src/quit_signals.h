// The signals that ask a program to end, beside SIGINT and SIGTERM, end this one as closing the
// window does. POSIX only; elsewhere there is nothing to catch.
#pragma once

#if defined(__unix__)
void catchQuitSignals();
#else
inline void catchQuitSignals() {}
#endif
