// Calls through the real server on loopback: a small call's round trip, and a staging
// packet sent and answered whole (as validation does), by number of staged lines.
#include <benchmark/benchmark.h>

#include <sstream>

#include "server/rpc/dispatcher.h"
#include "server/rpc/password.h"
#include "server/rpc/rpc_server.h"
#include "server/rpc/session_table.h"
#include "services/net/net_connection.h"
#include "tests/rpc/memory_directory.h"

namespace {

using namespace retorno_server::rpc;

// A staged line as validation answers it: 43 fields, the values a real one carries.
nlohmann::json StagingPacket(int lines) {
    // Fields and rows are matched by position: F0 to F42 describe the 43 values of each row below,
    // so adding or dropping a value means changing the count here too. Every field is declared a
    // string, even those whose values are numbers or null.
    nlohmann::json fields = nlohmann::json::array();
    for (int i = 0; i < 43; ++i)
        fields.push_back({{"name", "F" + std::to_string(i)}, {"type", "string"}, {"size", 20}});
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < lines; ++i) {
        char line[11];
        // Ten zero-padded digits and the terminator fill the 11 bytes exactly. The first row (i =
        // 0) carries 0000000002, and the text goes into three of the row's fields, so those differ
        // from row to row.
        std::snprintf(line, sizeof line, "%010d", i + 2);
        rows.push_back({line,
                        "2024-01-05T00:00:00",
                        "2024-01-03T00:00:00",
                        1234.56,
                        12.3,
                        0,
                        1222.26,
                        "0001",
                        line,
                        "01",
                        "00000000000000012345",
                        "20",
                        "06|",
                        "1",
                        "06",
                        nullptr,
                        "02",
                        "BOLETO",
                        "S",
                        "341",
                        "1234",
                        "123456",
                        "2024-01-05",
                        "001",
                        1222.26,
                        "109",
                        "1",
                        nullptr,
                        0,
                        0,
                        nullptr,
                        "N",
                        "109",
                        "1",
                        "CLIENTE DE DEMONSTRACAO LTDA",
                        line,
                        nullptr,
                        "00",
                        "01",
                        "341",
                        "0001",
                        0,
                        "0"});
    }
    return {{"fields", fields}, {"rows", rows}};
}

// The declaration order matters: the log is built on logText, the dispatcher on the members above
// it and the server on the dispatcher. Destruction runs in reverse, so the client goes first and
// the server before what it was built from.
struct Server {
    Server() {
        // The directory receives the password's hash while the login below gives the plain text;
        // the two must stay in step.
        directory.Put("BENCH", {"Bench", HashPassword("bench"), {"01"}, {}});
        // Echo hands its only packet argument back, so the same data crosses in both directions
        // and no method work is added to the time. Whoami takes no arguments and answers with the
        // caller's operator.
        registry.Add("Echo", {ParamKind::Packet}, [](CallContext& c) { return c.Packet(0); });
        registry.Add("Whoami", {}, [](CallContext& c) { return c.Operator(); });
        // The port is known only once the server has started, so the client can be pointed at it
        // and logged in only after this.
        port = server.Start();
        net.Host = "127.0.0.1";
        net.Port = port;
        net.Login("BENCH", "bench");
    }
    testing::MemoryDirectory directory;
    MethodRegistry registry;
    SessionTable sessions{std::chrono::minutes(30)};
    std::ostringstream logText;
    CallLog log{logText, LogLevel::Error};
    Dispatcher dispatcher{registry, directory, sessions, log, "REC00200.rdmRetornoCNAB"};
    RpcServer server{{}, dispatcher};
    int port = 0;
    svc::TNetConnection net;
};

// Built on first use and kept until the program exits, so the benchmarks share one server and one
// logged-in session. They call this before their timed loops, which keeps the startup and the
// login out of the results.
Server& Shared() {
    static Server s;
    return s;
}

void BM_SmallCall(benchmark::State& state) {
    Server& s = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(s.net.Call("Whoami"));
}
BENCHMARK(BM_SmallCall)->Unit(benchmark::kMicrosecond);

void BM_StagingPacketRoundTrip(benchmark::State& state) {
    Server& s = Shared();
    nlohmann::json packet = StagingPacket(static_cast<int>(state.range(0)));
    // Size of the packet as JSON text, one way only; the echo carries about as much again.
    size_t bytes = packet.dump().size();
    for (auto _ : state) {
        // The argument is made from the document inside the loop, so that work is timed with the
        // call.
        auto answer = s.net.Call("Echo", {svc::TRpcArg::Packet(packet)});
        if (answer.Failed()) state.SkipWithError(answer.Error->what());
    }
    // The library multiplies the value by the iterations and divides by the measured time: 1000
    // lines over 50 iterations in 2 s give 25,000 lines/s.
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.counters["packet_MiB"] = bytes / 1048576.0;
}
BENCHMARK(BM_StagingPacketRoundTrip)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same lines as a staged table: its argument goes as packet text, not a document.
void BM_StagingTableRoundTrip(benchmark::State& state) {
    Server& s = Shared();
    nlohmann::json packet = StagingPacket(static_cast<int>(state.range(0)));
    // A table types its amounts as floating fields.
    for (size_t i = 0; i < packet["fields"].size(); ++i)
        if (packet["rows"][0][i].is_number())
            packet["fields"][i] = {{"name", "F" + std::to_string(i)}, {"type", "float"}};
    // The types are settled before loading, judged by the first row alone because the rows share
    // one layout: F3 holds 1234.56 and becomes float, while F15 is null and stays a string.
    svc::TClientDataSet table;
    table.LoadFromPacket(packet);
    for (auto _ : state) {
        auto answer = s.net.Call("Echo", {svc::TRpcArg::Packet(table)});
        if (answer.Failed()) state.SkipWithError(answer.Error->what());
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StagingTableRoundTrip)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
