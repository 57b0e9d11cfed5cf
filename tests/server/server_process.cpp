/*
 * Spawns a program with its standard output on a pipe, reads the first line to learn the port, and
 * ends the child with SIGKILL. Construction blocks until that line or the end of the output
 * arrives.
 */
#include "tests/server/server_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char** environ;

namespace servertest {

ServerProcess::ServerProcess(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this end open, a child that died silently would never give read its
    // end of file.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
    }
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    // The last colon precedes the port, even if the address contains colons.
    const std::string::size_type colon = line.rfind(':');
    if (line.find("escutando em") == std::string::npos || colon == std::string::npos) {
        // A throwing constructor runs no destructor, so the child must be ended here.
        Kill();
        throw std::runtime_error("the server did not start: " + line);
    }
    port_ = std::stoi(line.substr(colon + 1));
}

ServerProcess::~ServerProcess() {
    Kill();
}

void ServerProcess::Kill() {
    // Makes repeated calls harmless; kill with -1 would signal other processes.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    // Collects the exit status, so no zombie remains.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace servertest
