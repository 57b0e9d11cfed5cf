// Arbitrary request bodies to the server's dispatcher from a logged-in session, with the
// real methods on a demo SQLite database. Besides the sanitizers, every answer must be one
// JSON-RPC answer: an object with "jsonrpc" "2.0" and either a result or an error whose
// message is a text of bounded length.
// The database lives in RETORNO_FUZZ_WORK_DIR (else a temporary folder removed at exit).
// With RETORNO_FUZZ_SEED_DIR set, the seeds are written there first: a call of every
// method, with packets shaped as the client sends them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "server/core/server_core.h"
#include "server/rpc/caller_text.h"
#include "server/storage/init_database.h"

namespace {

namespace fs = std::filesystem;
using namespace retorno_server;
using nlohmann::json;

// Set on the demo operator when the database is made and sent again by LogIn, so both must use
// this one constant.
constexpr const char* kPassword = "fuzz-senha-31";

// A packet with the fields given as "NAME:t" (text), ":n" (number) or ":d" (date-time).
json Packet(std::initializer_list<const char*> fields, json rows) {
    json defs = json::array();
    for (std::string f : fields) {
        // The name is all but the last two characters and the kind is the last: "VRPAGO:n" gives
        // VRPAGO as a float. A kind other than t or n becomes a datetime without a complaint.
        const std::string name = f.substr(0, f.size() - 2);
        const char kind = f.back();
        if (kind == 't')
            defs.push_back({{"name", name}, {"type", "string"}, {"size", 100}});
        else
            defs.push_back({{"name", name}, {"type", kind == 'n' ? "float" : "datetime"}});
    }
    // Rows hold bare values matched to the fields by position; neither their number nor their
    // types are checked here.
    return {{"fields", defs}, {"rows", rows}};
}

// cdsRetorno with two lines settling demo boletos 13 and 43 of bank 341.
json Retorno(const char* accepted) {
    json rows = json::array();
    for (int n : {13, 43}) {
        // Each buffer is its digits plus the closing zero: 13 becomes "0000000013" in number and
        // "00000013" in ours.
        char number[11], ours[9], line[11];
        std::snprintf(number, sizeof number, "%010d", n);
        std::snprintf(ours, sizeof ours, "%08d", n);
        std::snprintf(line, sizeof line, "%010d", n == 13 ? 2 : 3);
        // 117.81 for boleto 13 and 158.91 for 43. The same value goes in as VRPAGO and VRNOMINAL
        // with no addition or discount, so the paid and nominal amounts agree.
        const double value = 100.0 + n * 1.37;
        // The 43 values follow the order of the 43 fields named below. Adding or dropping a field
        // means changing the same position here, or every later value lands under the wrong name.
        rows.push_back({line,
                        "2025-02-20T00:00:00",
                        nullptr,
                        value,
                        0.0,
                        0.0,
                        value,
                        "0001",
                        number,
                        nullptr,
                        ours,
                        "90",
                        "06|",
                        "1",
                        "06",
                        nullptr,
                        "06",
                        "BOLETO",
                        accepted,
                        "341",
                        "13410",
                        "0003410001",
                        "2025-02-20T00:00:00",
                        nullptr,
                        nullptr,
                        "109",
                        "I",
                        nullptr,
                        0.0,
                        0.0,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        "00",
                        "01",
                        "341",
                        "0001",
                        0.0,
                        nullptr});
    }
    return Packet(
        {"CDLINHA:t",      "DTPAGAMENTO:d",  "DTVENCIMENTO:d", "VRPAGO:n",        "VRACRESCIMO:n",
         "VRDESCONTO:n",   "VRNOMINAL:n",    "CDFILIAL:t",     "NRLANBOLREC:t",   "CDTPBAIXAREC:t",
         "NOSSONUMERO:t",  "IDSITUCNABR:t",  "OCORRENCIA:t",   "TPREGISTRO:t",    "IDMOVIMENTO:t",
         "IDHEADERLOTE:t", "PSOCORR:t",      "BOLETO:t",       "SITUACAO:t",      "CDBANCO:t",
         "CDAGENCIA:t",    "CDCONTA:t",      "DTOCORRENCIA:d", "CDREDUCONT:t",    "VRFINALBREC:n",
         "CDCARTEIRA:t",   "IDCARTEIRA:t",   "IDCREDBANC:t",   "VRDBDUPLICATA:n", "VRAJDESCDUPL:n",
         "IDNOVACART:t",   "IDBOLETODESC:t", "CDCARTCOBBOL:t", "IDCARTCOBREC:t",  "NMRAZSOCCLIE:t",
         "CDCLIENTE:t",    "IDPROTESTREC:t", "MTOCORRENCIA:t", "CDEMPRESATELA:t", "CDBANCOTELA:t",
         "FILIPROC:t",     "VRTXCART:n",     "CDDIAPROTBOL:t"},
        rows);
}

// Has its fields but no rows, so the methods still receive the columns of an empty table.
json Ocorrencia() {
    return Packet({"CDLINHA:t", "CDERRCNABR:t", "DSERRCNABR:t", "ORIGEM:t"}, json::array());
}
json Msg() {
    // Rows built as arrays: two texts in braces would make an object.
    json rows = json::array();
    rows.push_back(
        json::array({"Msg_Baixa", "Baixa realizada via importação CNAB. Retorno nº %s"}));
    rows.push_back(json::array({"BOLETO_EMPTY", "Boleto não encontrado no sistema"}));
    return Packet({"CDMESSAGE:t", "DSMESSAGE:t"}, rows);
}
// One row of six values. With six texts the inner braces make an array; cut down to two, they
// would turn into an object, the case Msg avoids.
json Dados() {
    return Packet({"CDEMPRESA:t", "CDOPERADOR:t", "DSARQCNABREC:t", "CDBANCO:t", "DTLANCAMENTO:d",
                   "CDFILIAL:t"},
                  {{"01", "DEMO", "/retornos/ITAU.RET", "341", "2025-02-20T10:00:00", "0001"}});
}
json Cartorio() {
    return Packet(
        {"CDFILIAL:t", "NRLANBOLREC:t", "MTOCORRENCIA:t", "IDMOVIMENTO:t", "VRACRESCIMO:n",
         "IDSITUCNABR:t", "CDNOSSONUM:t", "VRDESCONTOT:n", "VRDESCONTOU:n"},
        json::array());
}

// The params arrive as a JSON array, so arguments are matched by position. The id is always 1, as
// each seed is a body of its own.
std::string Call(const char* method, json params) {
    return json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}, {"params", params}}.dump();
}

void WriteSeeds(const fs::path& dir) {
    fs::create_directories(dir);
    // The staging rows differ between the two CNAB calls only in SITUACAO: empty for
    // ValidaArqCNAB, "S" for ImportaCNAB. The last seed is a batch of one request, and even for it
    // the target accepts only a single answer object, not an array.
    const std::string seeds[] = {
        Call("GetParametros", json::array()),
        Call("GetEmprBanc", {"01", "341"}),
        Call("GetBoletos", {"01", "0000000001"}),
        Call("GetErrCNAB", {"0001", "0000000013"}),
        Call("SetCancBolRetorno", {"0000000013", "0001"}),
        Call("GetConsulta",
             {"EMPRESA", Packet({"P_CDEMPRESA:t"}, json::array({json::array({"01"})}))}),
        Call("GetConsulta", {"CLIENTE", json{{"fields", json::array()}, {"rows", json::array()}}}),
        Call("GetCNABRec",
             {"01", "2025-01-01", "2025-12-31", "DEMO", "", "0000000001", "0000000009", nullptr,
              nullptr, nullptr, nullptr, "01;02", "", 0, 0, ""}),
        Call("ValidaArqCNAB", {"341", "01", "0001", Retorno(""), Ocorrencia(), Msg()}),
        Call("ImportaCNAB", {"01", "0001", Retorno("S"), Ocorrencia(), Dados(), Msg(), Cartorio()}),
        Call("rpc.connect", {"REC00200.rdmRetornoCNAB"}),
        Call("Login", {"DEMO", "errada"}),
        R"([{"jsonrpc":"2.0","id":1,"method":"GetParametros"}])",
    };
    // Files are numbered by position, seed-0.json to seed-12.json, so a call inserted in the
    // middle renames the ones after it.
    int i = 0;
    for (const std::string& seed : seeds)
        std::ofstream(dir / ("seed-" + std::to_string(i++) + ".json"), std::ios::binary) << seed;
}

// The server as retorno-server serve builds it, minus HTTP, with one session open.
struct Server {
    fs::path dir;
    bool ownDir = false;
    // Declared before core, which gets a pointer to it, so it is also destroyed after core.
    std::ostream discard{nullptr};  // lines are made, and dropped
    std::unique_ptr<ServerCore> core;
    std::string token;

    Server() {
        if (const char* work = std::getenv("RETORNO_FUZZ_WORK_DIR")) {
            dir = work;
        } else {
            // The process id keeps fuzzers running side by side out of each other's database. A
            // folder named through the environment leaves ownDir false and is not removed.
            dir = fs::temp_directory_path() / ("rpc-fuzz-" + std::to_string(::getpid()));
            ownDir = true;
        }
        fs::create_directories(dir);
        const std::string url = "sqlite:" + (dir / "receber.db").string();
        storage::InitOptions init;
        init.demo = true;
        init.demoOptions.operatorPassword = kPassword;
        storage::InitDatabase(url, init);
        ServerCoreOptions options;
        options.databaseUrl = url;
        options.log = &discard;
        // The lowest level, so that the logging of the calls runs under the sanitizers too.
        options.logLevel = rpc::LogLevel::Debug;
        core = std::make_unique<ServerCore>(std::move(options));
        LogIn();
    }
    // Again after an input that logged out, so the next ones reach the methods (unless
    // the inputs' failed logins hold the operator back for now).
    void LogIn() {
        // Sent with an empty token, since no session is needed to log in. Parsed without the
        // no-throw flag: an answer that is not JSON ends the run here with an exception.
        const json answer = json::parse(
            core->Dispatcher().HandleBody(Call("Login", {"DEMO", kPassword}), "", "127.0.0.1"));
        // A refused login has no result and leaves the old token in place, so the inputs that
        // follow run without a session until a later login succeeds.
        if (auto result = answer.find("result"); result != answer.end())
            token = result->at("value").at("token").get<std::string>();
    }
    ~Server() {
        // The server goes first, so the database is no longer in use when its folder is removed.
        // The error code keeps a failed removal from throwing out of the destructor.
        core.reset();
        if (ownDir) {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    }
};

// Built on the first call and kept until the process exits, when its destructor cleans up.
Server& TheServer() {
    static Server server;
    return server;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The seeds need no server, so they are written before the database is made.
    if (const char* dir = std::getenv("RETORNO_FUZZ_SEED_DIR")) WriteSeeds(dir);
    TheServer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The same server and database serve every input, so what one input changes is there for the
    // next. A failure may therefore need the inputs before it to show again.
    Server& server = TheServer();
    const std::string answer = server.core->Dispatcher().HandleBody(
        std::string(reinterpret_cast<const char*>(data), size), server.token, "127.0.0.1");
    // Checked after every input, since any of them may have ended the session; the answer under
    // test is already in hand and is not affected.
    if (!server.core->Dispatcher().HasSession(server.token)) server.LogIn();
    // With exceptions off, bad JSON gives a discarded value, which is not an object and so fails
    // the check below.
    const json parsed = json::parse(answer, nullptr, false);
    // The object test must stay first, because value() throws on anything else. The inequality
    // asks for exactly one of result and error: an answer with both or with neither fails.
    const bool one = parsed.is_object() && parsed.value("jsonrpc", json()) == "2.0" &&
                     parsed.contains("result") != parsed.contains("error");
    const json* error = one && parsed.contains("error") ? &parsed["error"] : nullptr;
    const bool wellFormed =
        one &&
        (!error ||
         ((*error)["code"].is_number_integer() && (*error)["message"].is_string() &&
          (*error)["message"].get_ref<const std::string&>().size() <= rpc::kMessageBytes + 3));
    // The abort is what makes the fuzzer keep the input; the message before it shows at most 500
    // bytes of the answer.
    if (!wellFormed) {
        std::fprintf(stderr, "not one JSON-RPC answer: %.500s\n", answer.c_str());
        std::abort();
    }
    return 0;
}
