// The processes of every fixture, X11 or Wayland: the program under test, the children started
// with an environment of their own and ended again, their logs, and a set-up tried twice.
#include "processes.h"

#include "build_paths.h"
#include "geometry_and_waits.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

extern char **environ;

namespace e2e
{

// An E2E_PROGRAM that is set but empty counts as unset, so the build's own program runs.
std::string programUnderTest()
{
    const char *other = std::getenv("E2E_PROGRAM");
    return other && *other ? other : PROGRAM_PATH;
}

// The environment of every process the fixture starts: the private display, and nothing that
// could send SDL to another display or driver, or Wine to another prefix.
std::vector<std::string> childEnvironment(const std::string &displayName,
                                          const std::string &runtimeDir,
                                          const std::vector<std::string> &extra)
{
    const auto nameOfVariable = [](const std::string &variable) {
        return variable.substr(0, variable.find('='));
    };
    // The names the caller gives in extra are dropped from the inherited environment, so each of
    // them appears once, with the caller's value.
    std::set<std::string> given;
    for (const std::string &variable : extra)
        given.insert(nameOfVariable(variable));
    std::vector<std::string> result;
    for (char **entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = nameOfVariable(variable);
        // rfind(prefix, 0) == 0 is a prefix test: SDL_VIDEODRIVER=x11 and WINEPREFIX=… are both
        // dropped, while a variable such as MY_SDL_X is kept.
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "XDG_RUNTIME_DIR" ||
            name.rfind("SDL_", 0) == 0 || name.rfind("ASAN_", 0) == 0 ||
            name.rfind("UBSAN_", 0) == 0 || name.rfind("WINE", 0) == 0 || given.count(name))
            continue;
        result.push_back(variable);
    }
    // An empty display name leaves the child with no DISPLAY at all, which is how a Wayland child
    // is kept from any X server.
    if (!displayName.empty())
        result.push_back("DISPLAY=" + displayName);
    result.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
    result.insert(result.end(), extra.begin(), extra.end());
    return result;
}

// The argv and envp pointers point into the callers' strings, which outlive posix_spawnp, the only
// user of these pointers.
pid_t spawn(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
            const std::string &outputPath, int standardInput, bool ownProcessGroup)
{
    std::vector<char *> argv, envp;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string &e : environment)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (standardInput >= 0)
        posix_spawn_file_actions_adddup2(&actions, standardInput, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Each spawn truncates outputPath.out and .err, so a second try of the same process starts its
    // logs afresh.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (outputPath + ".out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (outputPath + ".err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownProcessGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // A process group of 0 makes the child's group id its own pid, which is the test stop uses
        // to tell a group leader.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error rather than setting errno, so the message is built from the
    // returned code.
    if (error != 0)
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(error));
    return pid;
}

// Ends a process the fixture started, with its process group if it leads one: politely, then
// for certain.
bool ended(pid_t &pid)
{
    if (pid <= 0)
        return true;
    // waitpid with WNOHANG returns 0 while the child still runs, so this is false until the child
    // is reaped; once reaped, pid is set to -1 and a later stop does nothing.
    if (waitpid(pid, nullptr, WNOHANG) != pid)
        return false;
    pid = -1;
    return true;
}

void stop(pid_t &pid)
{
    if (pid <= 0)
        return;
    // The group is looked up before any signal, since a reaped child no longer has a group to ask
    // for.
    const bool leadsGroup = getpgid(pid) == pid;
    kill(leadsGroup ? -pid : pid, SIGTERM);
    const bool ended = waitUntil([&] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 5s);
    if (!ended) {
        // Only the leader is forced here; the group-wide SIGKILL below then ends any child of it
        // that outlived the SIGTERM, such as services activated on a bus.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (leadsGroup)
        kill(-pid, SIGKILL);
    pid = -1;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    // A file that cannot be opened reads as an empty string.
    text << in.rdbuf();
    return text.str();
}

void setUpWithOneRetry(const std::string &logDir, const std::function<void()> &setUp,
                       const std::function<void()> &undo)
{
    try {
        setUp();
        return;
    } catch (const std::runtime_error &first) {
        undo();
        const std::filesystem::path kept = logDir + "/first-try";
        std::filesystem::create_directories(kept);
        // Only regular files are moved, so first-try itself and any other directory stay in place,
        // and the second try writes its logs under the same names in logDir.
        for (const std::filesystem::directory_entry &entry :
             std::filesystem::directory_iterator(logDir))
            if (entry.is_regular_file())
                std::filesystem::rename(entry.path(), kept / entry.path().filename());
        std::fprintf(stderr, "set-up failed, trying once more: %s\n", first.what());
        try {
            setUp();
        } catch (const std::runtime_error &second) {
            throw std::runtime_error(std::string(second.what()) +
                                     "\n(the first try failed too: " + first.what() + ")");
        }
    }
}

// A failure recorded, or an exception on its way out of the test body, which gtest records only
// after the sessions made in the body have been destroyed.
static bool testFailing()
{
    // Counting uncaught exceptions covers a session destroyed while a test body throws, before
    // gtest has recorded the failure.
    return ::testing::Test::HasFailure() || std::uncaught_exceptions() > 0;
}

void keepLogsIfFailing(const std::string &logDir)
{
    if (testFailing())
        std::fprintf(stderr, "logs of the failed test kept in %s\n", logDir.c_str());
    else
        std::filesystem::remove_all(logDir);
}

bool childRunning(pid_t &pid, std::optional<int> &exitStatus)
{
    if (pid <= 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid)
        return true;
    pid = -1;
    // A child ended by a signal leaves exitStatus as it was, while its pid is still forgotten.
    if (WIFEXITED(status))
        exitStatus = WEXITSTATUS(status);
    return false;
}

} // namespace e2e
