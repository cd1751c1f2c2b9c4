// The processes of every fixture, X11 or Wayland: the program under test, the children a session
// starts with an environment of its own and ends again, their logs, and a set-up tried twice.
// Apart from the X session, so that the Wayland sessions share it without any X11.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e
{

struct ProgramRun {
    std::optional<int> exitStatus; // empty while it runs, or if a signal ended it
    std::string standardOutput, standardError;
};

// The program under test: the one built with the tests, unless E2E_PROGRAM names another build
// (an older one, to see a test fail against it).
std::string programUnderTest();

// The environment of a child: the caller's, less anything that could send SDL to another
// display or driver, plus the given display, runtime directory and extra variables.
std::vector<std::string> childEnvironment(const std::string &displayName,
                                          const std::string &runtimeDir,
                                          const std::vector<std::string> &extra);
// Starts a process with its output in outputPath.out and .err, and its standard input from the
// given descriptor (/dev/null unless one is given). One started in a process group of its own is
// ended with everything it started in turn (a D-Bus session and the services it activated).
pid_t spawn(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
            const std::string &outputPath, int standardInput = -1, bool ownProcessGroup = false);
// Ends a process the fixture started, with its process group if it leads one: politely, then for
// certain.
void stop(pid_t &pid);
// Whether a process the fixture started has ended (or none was started); reaped, it is forgotten.
bool ended(pid_t &pid);
std::string readFile(const std::string &path);
// Runs a fixture's set-up; where its tooling fails to start (a server, a window manager, a
// compositor, a bus, a screen cast), undoes what it started, keeps that try's logs in
// logDir/first-try and runs the set-up once more. A second failure says what failed each time.
void setUpWithOneRetry(const std::string &logDir, const std::function<void()> &setUp,
                       const std::function<void()> &undo);
// A session's last word on its logs: kept, and where said, when the test is failing; otherwise
// removed.
void keepLogsIfFailing(const std::string &logDir);

// Whether a child process still runs; once it has ended, its pid is forgotten and its exit status
// kept (empty if a signal ended it).
bool childRunning(pid_t &pid, std::optional<int> &exitStatus);

} // namespace e2e
