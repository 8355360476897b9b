// Runs a shell command line in a test and gathers what it printed and the status it ended with.

#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace Kestrov::Testing {

struct CommandRun {
    int code = -1;  // The exit status; -1 when the command did not exit (a signal) or could not start.
    std::string output;
};

inline CommandRun RunCommandLine(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace Kestrov::Testing
