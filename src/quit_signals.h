// Every signal that asks a program to end, or that the system sends to end it, ends this one as
// closing the window does. POSIX only; elsewhere there is nothing to catch.
#pragma once

#if defined(__unix__)
void catchQuitSignals();
#else
inline void catchQuitSignals() {}
#endif
