// A shell command run to its end, as the tests that look at files and packages run their tools:
// its exit status (-1 if it did not exit) and its standard output and error together.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct CommandRun {
    int status;
    std::string output;
};

inline CommandRun runCommand(const std::string &command)
{
    CommandRun result{-1, ""};
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, count);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The lines a shell command writes to its standard output, without their line ends.
inline std::vector<std::string> outputLines(const std::string &command)
{
    std::vector<std::string> lines;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe))
        lines.emplace_back(line, std::strcspn(line, "\n"));
    pclose(pipe);
    return lines;
}
