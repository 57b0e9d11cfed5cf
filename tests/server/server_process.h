// A server program run as a child process, so that a test can kill it at any moment.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace servertest {

class ServerProcess {
  public:
    // Starts the program and waits for its "escutando em ENDEREÇO:PORTA" line.
    explicit ServerProcess(const std::vector<std::string>& argv);
    ~ServerProcess();  // kills it if it still runs
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port_; }
    // SIGKILL: the process gets no chance to finish anything.
    void Kill();

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace servertest
