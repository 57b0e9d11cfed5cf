/*
 * Runs the server binary twice: once to its end to create the demo database, then in the
 * background to serve it on a loopback port. Both runs share one temporary directory, environment
 * and generated password. The constructor returns once a connection succeeds, so callers can use
 * the address at once.
 */
#include "tests/host/demo_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace hosttest {
namespace {

bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

}  // namespace

int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The zeroed address asks for port 0, which lets the kernel pick a port; getsockname then
    // reads the number back.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        throw std::runtime_error("no free loopback port");
    }
    close(fd);
    return ntohs(addr.sin_port);
}

// The two empty values make ChildProcess remove those variables instead of passing them on.
std::map<std::string, std::string> IsolatedEnvironment(const testsupport::TempDir& dir) {
    return {{"XDG_CONFIG_HOME", (dir.Path() / "config").string()},
            {"XDG_DATA_HOME", (dir.Path() / "data").string()},
            {"RETORNO_CONFIG", ""},
            {"RETORNO_PASSWORD", ""}};
}

DemoServer::DemoServer() : dir_("retorno-host-server") {
    // Nothing listens on this port; its number just varies the password.
    password_ = "demo-" + std::to_string(FreeLoopbackPort()) + "-senha";
    const std::string database = DatabaseUrl();
    auto env = IsolatedEnvironment(dir_);
    env["RETORNO_DEMO_PASSWORD"] = password_;

    RunResult init = Run({RETORNO_SERVER_BIN, "init", "--database", database, "--demo"}, env,
                         dir_.File("init.log"));
    if (init.ExitCode != 0) throw std::runtime_error("retorno-server init failed:\n" + init.Output);

    port_ = FreeLoopbackPort();
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{RETORNO_SERVER_BIN, "serve", "--database", database, "--listen",
                                 "127.0.0.1:" + std::to_string(port_)},
        env, dir_.File("serve.log"));
    // Up to 500 tries 20 ms apart give about ten seconds. A server that exits early ends the loop,
    // so its output is reported without further waiting.
    for (int i = 0; i < 500 && process_->Running(); ++i) {
        if (Accepts(port_)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("retorno-server did not start listening:\n" + process_->Output());
}

DemoServer::~DemoServer() {
    if (process_) process_->Terminate();
}

}  // namespace hosttest
