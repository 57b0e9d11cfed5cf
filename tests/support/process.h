// Runs a program with an argument vector (no shell) and waits for it, for a bounded time.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1;   // -1 when the program did not exit normally
    std::string output;  // standard output and standard error together
};

// A program still running after the timeout is killed, with whatever it started, and
// RunProcess throws std::runtime_error naming it and giving its output so far.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         std::chrono::seconds timeout = std::chrono::seconds(120));

}  // namespace testsupport
