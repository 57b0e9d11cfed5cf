// A program started in the background for a test: its own environment additions, its
// standard output and error captured in a file, optional text on standard input.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hosttest {

class ChildProcess {
  public:
    // Starts argv[0] (a path) with the current environment plus env (a value of ""
    // removes the variable). Throws std::runtime_error when it cannot start.
    ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> env,
                 const std::filesystem::path& outputFile, std::optional<std::string> input = {});
    ~ChildProcess();  // terminates the program if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Exit status, -1 for a signal; nothing when still running after the timeout.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    void Terminate();
    bool Running();
    std::string Output() const;  // everything written so far

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path output_;
};

// Runs a program to its end (at most the timeout, then it is killed).
struct RunResult {
    int ExitCode = -1;
    std::string Output;
};
RunResult Run(std::vector<std::string> argv, std::map<std::string, std::string> env,
              const std::filesystem::path& outputFile, std::optional<std::string> input = {},
              std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace hosttest
