// What exclusive fullscreen does when the window loses the focus: where the display mode is
// really switched, the window is minimized, so that the desktop gets its mode back while the user
// works elsewhere.
#pragma once

#include <cstdint>

// How long after a switch of display 0's mode a lost focus may still come back: some window
// managers take the focus away and give it back while they carry out the switch (metacity and
// xfwm4, on a busy machine for longer than SDL waits after a switch, and at times twice).
constexpr std::uint64_t FOCUS_RETURN_WAIT_MS = 3000;

// At start-up: SDL itself never minimizes the window on a focus loss; the program does.
void keepSdlFromMinimizingOnFocusLoss();
// Display 0's mode was switched for the window: the program's own switch, or SDL's on a restore.
void noteDisplayModeSwitch();
void onFocusLost();
void onFocusGained();
// Called at each turn of the loop: a focus loss right after a switch that was not given back in
// time minimizes the window now.
void minimizeAfterUnreturnedFocusLoss();
