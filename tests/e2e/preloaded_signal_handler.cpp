// A library loaded into the program before it starts (LD_PRELOAD), as a profiler is: before main
// it installs a SIGPROF handler of its own, which marks each signal it gets with one byte in the
// file that PRELOADED_HANDLER_MARKS names.
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace
{

int marks = -1;

void markSignal(int)
{
    const char mark = 'P';
    if (marks >= 0 && write(marks, &mark, 1) != 1)
        marks = -1;
}

__attribute__((constructor)) void installHandler()
{
    const char *path = std::getenv("PRELOADED_HANDLER_MARKS");
    if (!path)
        return;
    marks = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    struct sigaction action {
    };
    action.sa_handler = markSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPROF, &action, nullptr);
}

} // namespace
