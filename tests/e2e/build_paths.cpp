// The paths the build gives, each as a BUILT_ definition of this source alone.
#include "build_paths.h"

namespace e2e
{

// Each BUILT_ macro must expand to something a const char * can be initialised from, or this
// source alone fails to compile; the extern declarations in build_paths.h give these definitions
// external linkage, so each test source reads the one definition here rather than the macro
// itself.
const char *const PROGRAM_PATH = BUILT_PROGRAM_PATH;
const char *const SANITIZED_PROGRAM_PATH = BUILT_SANITIZED_PROGRAM_PATH;
const char *const PROGRAM_SOURCE_DIR = BUILT_PROGRAM_SOURCE_DIR;
const char *const SDL_LIBRARY_PATH = BUILT_SDL_LIBRARY_PATH;
const char *const XORG_DUMMY_CONFIG = BUILT_XORG_DUMMY_CONFIG;
const char *const VALGRIND_SUPPRESSIONS = BUILT_VALGRIND_SUPPRESSIONS;
const char *const WAYLAND_INPUT_PATH = BUILT_WAYLAND_INPUT_PATH;
const char *const MUTTER_INPUT_PATH = BUILT_MUTTER_INPUT_PATH;
const char *const XWAYLAND_PROBE_PATH = BUILT_XWAYLAND_PROBE_PATH;
const char *const PRELOADED_HANDLER_PATH = BUILT_PRELOADED_HANDLER_PATH;
const char *const WM_RESULTS_DIR = BUILT_WM_RESULTS_DIR;
const char *const WAYLAND_RESULTS_DIR = BUILT_WAYLAND_RESULTS_DIR;
const char *const XWAYLAND_RESULTS_DIR = BUILT_XWAYLAND_RESULTS_DIR;

} // namespace e2e
