/*
 * Starts a program with posix_spawn, polls for its exit status and reads back what it wrote. The
 * constructor sets up descriptors and environment. Wait alone reaps the child, keeping the result
 * in status_; Running, Terminate and the destructor go through it. Run combines these for a
 * program expected to end by itself.
 */
#include "tests/host/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace hosttest {
namespace {

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        auto name = entry.substr(0, entry.find('='));
        // Dropping overridden names first avoids duplicate entries. With PATH inherited and extra
        // holding PATH as "", the entry is skipped here and not added back below.
        if (!extra.count(name)) env.push_back(entry);
    }
    for (const auto& [name, value] : extra)
        if (!value.empty()) env.push_back(name + "=" + value);
    return env;
}

// The pointers borrow the strings' own buffers, so texts must stay alive and unchanged until the
// spawn call returns. The closing null marks the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> p;
    for (auto& t : texts) p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> env,
                           const std::filesystem::path& outputFile,
                           std::optional<std::string> input)
    : output_(outputFile) {
    int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) throw std::runtime_error("cannot create " + outputFile.string());
    int pipeFds[2] = {-1, -1};
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lose the close-on-exec flag, so the child keeps its three standard
    // streams but not the original descriptors.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
    auto envTexts = MergedEnvironment(env);
    auto envp = Pointers(envTexts);
    auto args = Pointers(argv);
    int rc = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out);
    close(pipeFds[0]);
    if (rc != 0) {
        close(pipeFds[1]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    }
    if (input) {
        // This holds for the whole process: a child that exits without reading makes write fail
        // instead of killing the test.
        signal(SIGPIPE, SIG_IGN);
        (void)!write(pipeFds[1], input->data(), input->size());
    }
    // Closing the last write end gives the child end of file, also when no input was passed.
    close(pipeFds[1]);
}

ChildProcess::~ChildProcess() {
    if (Running()) Terminate();
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int raw = 0;
        pid_t r = waitpid(pid_, &raw, WNOHANG);
        if (r == pid_) {
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            break;
        }
        // Tested after waitpid, so a zero timeout still polls once, which Running relies on.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

bool ChildProcess::Running() {
    return !Wait(std::chrono::milliseconds(0));
}

void ChildProcess::Terminate() {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    if (!Wait(std::chrono::seconds(10))) {
        // SIGKILL cannot be caught; the Wait after it collects the child.
        kill(pid_, SIGKILL);
        Wait(std::chrono::seconds(10));
    }
}

std::string ChildProcess::Output() const {
    std::ifstream in(output_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

RunResult Run(std::vector<std::string> argv, std::map<std::string, std::string> env,
              const std::filesystem::path& outputFile, std::optional<std::string> input,
              std::chrono::milliseconds timeout) {
    ChildProcess child(std::move(argv), std::move(env), outputFile, std::move(input));
    auto status = child.Wait(timeout);
    if (!status) child.Terminate();
    // After a timeout status stays empty even though Terminate has reaped the child, so ExitCode
    // is -1.
    return {status.value_or(-1), child.Output()};
}

}  // namespace hosttest
