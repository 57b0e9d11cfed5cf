// A server process for the tests that must stop one in the middle of its work: the
// server object's methods on a database, served on loopback until the process ends.
//   methods_test_server DATABASE_URL
// prints "retorno-server: listening on 127.0.0.1:PORT" once it accepts calls.
#include <signal.h>

#include <iostream>

#include "server/methods/register_methods.h"
#include "server/rpc/dispatcher.h"
#include "server/rpc/rpc_server.h"
#include "server/storage/operator_directory_db.h"

namespace rpc = retorno_server::rpc;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: methods_test_server DATABASE_URL\n";
        return 2;
    }
    const std::string url = argv[1];
    retorno_server::storage::DbOperatorDirectory directory(url);
    rpc::MethodRegistry registry;
    retorno_server::methods::RegisterServerMethods(registry, url);
    rpc::SessionTable sessions(std::chrono::minutes(30));
    rpc::CallLog log(std::clog, rpc::LogLevel::Warn);
    rpc::Dispatcher dispatcher(registry, directory, sessions, log, "REC00200.rdmRetornoCNAB");

    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    rpc::RpcServer server({}, dispatcher);
    const int port = server.Start();
    std::cout << "retorno-server: listening on 127.0.0.1:" << port << std::endl;
    int signal = 0;
    sigwait(&stop, &signal);
    server.Stop();
    return 0;
}
