// Where the end-to-end tests find the program, their helpers and their input, and where they
// write their results: paths the build gives, in one source of their own (build_paths.cpp), so
// that every other test source compiles alike in any checkout and the compiler cache serves a
// fresh clone.
#pragma once

namespace e2e
{

extern const char *const PROGRAM_PATH;
extern const char *const SANITIZED_PROGRAM_PATH;
extern const char *const PROGRAM_SOURCE_DIR; // src/, with the closing slash
extern const char *const SDL_LIBRARY_PATH;   // the SDL the tests are built against
extern const char *const XORG_DUMMY_CONFIG;
extern const char *const VALGRIND_SUPPRESSIONS;
extern const char *const WAYLAND_INPUT_PATH;
extern const char *const MUTTER_INPUT_PATH;
extern const char *const XWAYLAND_PROBE_PATH;
extern const char *const PRELOADED_HANDLER_PATH; // a signal handler loaded before the program
extern const char *const WM_RESULTS_DIR;
extern const char *const WAYLAND_RESULTS_DIR;
extern const char *const XWAYLAND_RESULTS_DIR;
extern const char *const DEBIAN13_ROOT_SCRIPT; // scripts/debian13-root

} // namespace e2e
