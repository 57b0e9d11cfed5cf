// Runs a program with an argument vector (no shell) and waits for it.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1;   // -1 when the program did not exit normally
    std::string output;  // standard output and standard error together
};

ProcessResult RunProcess(const std::vector<std::string>& argv);

}  // namespace testsupport
