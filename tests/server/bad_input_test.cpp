// Every kind of bad call gets a clear JSON-RPC error and changes nothing: malformed
// requests, unknown methods, wrong arguments, packets without their fields, oversized
// requests, no or expired session, a company the operator may not use.
#include <httplib.h>

#include <functional>
#include <thread>

#include "tests/server/methods_fixture.h"

namespace servertest {
namespace {

using svc::TRpcArg;
using testsupport::Backend;
namespace E = svc::RpcError;

// Sends wrong, forbidden and oversized calls to a server with the real methods and demo data, and
// checks the error code, the wording and that the data stays as it was. The parameterised tests
// run on each database backend and compare a count of rows taken before and after the calls.
// Arguments start from the packet builders of the fixture and are spoiled in one place, so that
// the refusal can have only the intended reason. The tests at the end start a server of their own,
// because they need other limits or a very large packet.
class BadInputTest : public MethodsTest {
  protected:
    // Gives four counts joined by slashes, such as "3/1/0/12": rows in three tables, then boletos
    // whose IDSITUCNABR differs from '10'. It notices added or removed rows and boletos moving to
    // or from '10', but not a changed value in another column, and SQL leaves a null IDSITUCNABR
    // out of the last count.
    std::string State() {
        return Text(
            "SELECT (SELECT COUNT(*) FROM CNABREC) || '/' || (SELECT COUNT(*) FROM BAIXAREC) || "
            "'/' || (SELECT COUNT(*) FROM AJUSBOLREC) || '/' || (SELECT COUNT(*) FROM BOLETOREC "
            "WHERE IDSITUCNABR <> '10')");
    }
    // cdsRetorno without one of its fields.
    nlohmann::json RetornoWithout(const std::string& field) {
        nlohmann::json packet = RetornoPacket({Settles(2, 70)});
        auto& fields = packet["fields"];
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i]["name"] == field) {
                // Rows are arrays matched to the fields by position, so the same index must go
                // from the header and from each row, or later values would shift under the wrong
                // names. The loop ends at once, as the erase has moved the remaining fields. A
                // name that is not found leaves the packet whole.
                fields.erase(i);
                for (auto& row : packet["rows"]) row.erase(i);
                break;
            }
        }
        return packet;
    }
    // Company "01" and branch "0001" are fixed, so passing a header for "02" in dados makes the
    // packet contradict the call.
    std::vector<TRpcArg> ImportArgs(const nlohmann::json& retorno,
                                    const nlohmann::json& dados = DadosPacket("01", "341")) {
        return {TRpcArg::Text("01"),
                TRpcArg::Text("0001"),
                TRpcArg::Packet(retorno),
                TRpcArg::Packet(EmptyOcorrencia()),
                TRpcArg::Packet(dados),
                TRpcArg::Packet(MsgPacket()),
                TRpcArg::Packet(CartorioPacket())};
    }
};

TEST_P(BadInputTest, WrongCallsAreRefusedWithTheirReason) {
    const std::string before = State();
    // Marked as accepted, the line gets no refusal of its own, which leaves the header as the one
    // thing wrong in that import case.
    std::vector<Line> acceptedLines = {Settles(2, 70)};
    acceptedLines[0].accepted = "S";  // as a validation leaves it
    const nlohmann::json accepted = RetornoPacket(acceptedLines);
    std::vector<TRpcArg> badDate;
    std::string list;
    // GetCNABRec gets sixteen texts, all empty but one. The bad date sits at index 1 and is
    // reported as argument 2, because messages count from one; February has no day 31.
    for (int i = 0; i < 16; ++i) badDate.push_back(TRpcArg::Text(""));
    badDate[1] = TRpcArg::Text("31/02/2025");
    struct Case {
        const char* name;
        std::string method;
        std::vector<TRpcArg> args;
        int code;
        const char* says;
    };
    // The rows go from the form of the call, through the contents of its packets, to a well-formed
    // call that fails on the data; only that last one gives MethodFailed. The last column is a
    // part of the message, enough to show which argument or field was blamed.
    const std::vector<Case> cases = {
        {"unknown method", "GetNada", {}, E::MethodNotFound, "GetNada"},
        {"too few arguments", "GetBoletos", {TRpcArg::Text("01")}, E::InvalidParams, "2"},
        {"argument of another kind",
         "GetBoletos",
         {TRpcArg::Text("01"), TRpcArg::Float(1)},
         E::InvalidParams,
         "argument 2"},
        {"a date that is none", "GetCNABRec", badDate, E::InvalidParams, "argument 2"},
        {"staging packet without a field",
         "ValidaArqCNAB",
         {TRpcArg::Text("341"), TRpcArg::Text("01"), TRpcArg::Text("0001"),
          TRpcArg::Packet(RetornoWithout("SITUACAO")), TRpcArg::Packet(EmptyOcorrencia()),
          TRpcArg::Packet(MsgPacket())},
         E::InvalidParams,
         "SITUACAO"},
        {"an object that is no packet",
         "ValidaArqCNAB",
         {TRpcArg::Text("341"), TRpcArg::Text("01"), TRpcArg::Text("0001"),
          TRpcArg::Packet(nlohmann::json{{"rows", 1}}), TRpcArg::Packet(EmptyOcorrencia()),
          TRpcArg::Packet(MsgPacket())},
         E::InvalidParams,
         "cdsRetorno"},
        {"catalogue without its texts",
         "ValidaArqCNAB",
         {TRpcArg::Text("341"), TRpcArg::Text("01"), TRpcArg::Text("0001"),
          TRpcArg::Packet(RetornoPacket({Settles(2, 70)})), TRpcArg::Packet(EmptyOcorrencia()),
          TRpcArg::Packet(EmptyOcorrencia())},
         E::InvalidParams,
         "CDMESSAGE"},
        {"unknown bank",
         "ValidaArqCNAB",
         {TRpcArg::Text("555"), TRpcArg::Text("01"), TRpcArg::Text("0001"),
          TRpcArg::Packet(RetornoPacket({Settles(2, 70)})), TRpcArg::Packet(EmptyOcorrencia()),
          TRpcArg::Packet(MsgPacket())},
         E::InvalidParams,
         "Banco 555"},
        {"import header of another company", "ImportaCNAB",
         ImportArgs(accepted, DadosPacket("02", "341")), E::InvalidParams, "cdsDados"},
        {"import of lines without a number", "ImportaCNAB", ImportArgs(RetornoWithout("CDLINHA")),
         E::InvalidParams, "CDLINHA"},
        {"a boleto that does not exist",
         "SetCancBolRetorno",
         {TRpcArg::Text("123456"), TRpcArg::Text("0001")},
         E::MethodFailed,
         "não encontrado"},
    };
    for (const Case& c : cases) {
        const Failure f = Fails(demo->Call(c.method, c.args));
        EXPECT_EQ(f.code, c.code) << c.name << ": " << f.message;
        EXPECT_NE(f.message.find(c.says), std::string::npos) << c.name << ": " << f.message;
    }
    // Compared once after the loop, so a difference here does not tell which case caused it.
    EXPECT_EQ(State(), before);
}

TEST_P(BadInputTest, AMalformedRequestIsAParseError) {
    // A plain HTTP client is used because the body is cut off in the middle, and no token is sent:
    // the parse error must come before any question of a session.
    httplib::Client http("127.0.0.1", server->Port());
    auto response =
        http.Post("/rpc", "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":", "application/json");
    ASSERT_TRUE(response);
    const nlohmann::json answer = nlohmann::json::parse(response->body);
    EXPECT_EQ(answer["error"]["code"], E::ParseError);
}

TEST_P(BadInputTest, AnOperatorMayOnlyWorkForItsCompanies) {
    const std::string before = State();
    // DEMO may use "01" only; boleto 280 and branch "0002" belong to "02". (A call that
    // names only a boleto of "02" is answered as for a boleto that does not exist.)
    const std::vector<std::pair<std::string, std::vector<TRpcArg>>> calls = {
        {"GetBoletos", {TRpcArg::Text("02"), TRpcArg::Text("1")}},
        {"GetEmprBanc", {TRpcArg::Text("02"), TRpcArg::Text("341")}},
        {"ValidaArqCNAB",
         {TRpcArg::Text("341"), TRpcArg::Text("02"), TRpcArg::Text("0002"),
          TRpcArg::Packet(RetornoPacket({Settles(2, 280)}, "02")),
          TRpcArg::Packet(EmptyOcorrencia()), TRpcArg::Packet(MsgPacket())}},
        {"ImportaCNAB",
         {TRpcArg::Text("02"), TRpcArg::Text("0002"),
          TRpcArg::Packet(RetornoPacket({Settles(2, 280)}, "02")),
          TRpcArg::Packet(EmptyOcorrencia()), TRpcArg::Packet(DadosPacket("02", "341")),
          TRpcArg::Packet(MsgPacket()), TRpcArg::Packet(CartorioPacket())}},
    };
    // The arguments are complete and agree with each other for company "02", so AccessDenied can
    // only come from the operator's rights.
    for (const auto& [method, args] : calls)
        EXPECT_EQ(Fails(demo->Call(method, args)).code, E::AccessDenied) << method;
    // Nor may it settle through another company's branch.
    std::vector<Line> lines = {Settles(2, 71)};
    lines[0].accepted = "S";
    // The company is the operator's own here and only the branch is foreign, so checking the
    // company argument alone would let this through.
    const Failure f = Fails(demo->Call(
        "ImportaCNAB",
        {TRpcArg::Text("01"), TRpcArg::Text("0002"), TRpcArg::Packet(RetornoPacket(lines)),
         TRpcArg::Packet(EmptyOcorrencia()), TRpcArg::Packet(DadosPacket("01", "341")),
         TRpcArg::Packet(MsgPacket()), TRpcArg::Packet(CartorioPacket())}));
    EXPECT_EQ(f.code, E::AccessDenied) << f.message;
    EXPECT_EQ(State(), before);
}

// An operator learns of a boleto of a company it may not use only what it learns of a
// boleto that does not exist: every method answers the two word for word alike.
TEST_P(BadInputTest, ABoletoOfACompanyTheOperatorMayNotUseIsAnsweredAsNone) {
    // Boleto 280 of "02" is in a return of "02", with an occurrence.
    auto manager = server->LoggedIn("GERENTE");
    // GERENTE may use both companies and prepares the data: a rejected line with one occurrence,
    // so that GetErrCNAB has something it could give away about boleto 280. The occurrence code is
    // padded to six characters before the bar, matching the width.
    Line rejected = Settles(2, 280);
    rejected.branch = "0002";
    rejected.situation = "01";
    rejected.paid = 0;
    rejected.occurrences = "0308  |";
    rejected.width = "6";
    Ok(Import(*manager, Validate(*manager, {rejected}, "341", "02", "0002").retornoPacket, "341",
              "02", CartorioPacket(), "0002"));
    // Taken after the preparing import, so that only the probes are measured.
    const std::string before = State();

    const std::string existing = DemoNumber(280), absent = "9999999999";
    // Builds a line that differs only in its number. The 0 given to Settles is a filler replaced
    // by the number, and the accepted mark lets the same line serve the import probe.
    auto line = [](const std::string& number) {
        Line l = Settles(2, 0);
        l.branch = "0002";
        l.number = number;
        l.accepted = "S";
        return l;
    };
    // The arguments are a function of the number, so both calls of a probe are equal in everything
    // else and any difference in the answers comes from the boleto itself.
    struct Probe {
        const char* method;
        std::function<std::vector<TRpcArg>(const std::string& number)> args;
    };
    const Probe probes[] = {
        {"GetErrCNAB",
         [](auto& n) {
             return std::vector{TRpcArg::Text("0002"), TRpcArg::Text(n)};
         }},
        {"SetCancBolRetorno",
         [](auto& n) {
             return std::vector{TRpcArg::Text(n), TRpcArg::Text("0002")};
         }},
        {"ValidaArqCNAB",
         [&](auto& n) {
             return std::vector{TRpcArg::Text("341"),
                                TRpcArg::Text("01"),
                                TRpcArg::Text("0001"),
                                TRpcArg::Packet(RetornoPacket({line(n)})),
                                TRpcArg::Packet(EmptyOcorrencia()),
                                TRpcArg::Packet(MsgPacket())};
         }},
        {"ImportaCNAB", [&](auto& n) { return ImportArgs(RetornoPacket({line(n)})); }},
    };
    // The answer with the number the caller sent blanked out.
    auto answered = [](const svc::TServerAnswer& answer, const std::string& number) {
        std::string text = answer.Failed()
                               ? std::to_string(answer.Error->Code) + " " + answer.Error->what()
                               : answer.Value.dump();
        // Repeats until the number no longer occurs, so an answer quoting it twice loses both. It
        // ends because "#" cannot form the number again; an empty number would be found forever
        // and must not be passed.
        for (std::size_t at; (at = text.find(number)) != std::string::npos;)
            text.replace(at, number.size(), "#");
        return text;
    };
    for (const Probe& p : probes) {
        // Successes are compared as well as failures: a method may answer normally, as long as
        // both texts are identical once the number is blanked.
        const std::string other = answered(demo->Call(p.method, p.args(existing)), existing);
        const std::string none = answered(demo->Call(p.method, p.args(absent)), absent);
        EXPECT_EQ(other, none) << p.method;
    }
    EXPECT_EQ(State(), before);

    // An operator who may use both companies is told whose boleto it is.
    const Validated v = Validate(*manager, {line(existing)});
    // The same line validated by the manager gives exactly one text, EMPRESA_DIF. This proves that
    // the server can tell the two boletos apart, and that the equal answers above come from the
    // operator's rights.
    EXPECT_EQ(v.texts.at(LineNo(2)), std::vector<std::string>{CatalogueText("EMPRESA_DIF")});
}

TEST_P(BadInputTest, NoSessionNoCall) {
    auto anonymous = server->Client();
    EXPECT_EQ(Fails(anonymous->Call("GetParametros")).code, E::NoSession);
    // This has the length of a real token but was never issued, so it must be refused just like no
    // token.
    anonymous->SetSessionToken(std::string(64, 'a'));
    EXPECT_EQ(Fails(anonymous->Call("GetBoletos", {TRpcArg::Text("01"), TRpcArg::Text("1")})).code,
              E::NoSession);
    // What the log keeps of the calls: methods and operators, never a secret.
    Ok(demo->Call("GetParametros"));
    // The log is read after a call that succeeded, so its method and operator must be there;
    // without that, the two checks for absent secrets would pass on an empty log.
    const std::string log = server->LogText();
    EXPECT_NE(log.find("GetParametros"), std::string::npos);
    EXPECT_NE(log.find("DEMO"), std::string::npos);
    EXPECT_EQ(log.find(kPassword), std::string::npos);
    EXPECT_EQ(log.find(demo->SessionToken()), std::string::npos);
}

// Each TEST_P above runs once per backend, with the backend's name at the end of the test name.
// The plain tests below use SQLite only.
INSTANTIATE_TEST_SUITE_P(Backends, BadInputTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

// A catalogue of 65,536 text fields of 65,535 characters, whose record width once wrapped
// in 32 bits: a refusal of the call, and the server goes on serving.
TEST(ServerPackets, APacketPastTheLoadersBoundsIsRefused) {
    ServerOnDemo server(Backend::SQLite);
    auto client = server.LoggedIn();
    nlohmann::json fields = nlohmann::json::array();
    nlohmann::json row = nlohmann::json::array();
    // 65,536 times 65,535 is 4,294,901,760, just 65,536 short of 2 to the 32nd. One extra byte per
    // field is enough to bring the sum to exactly that power, which is 0 in 32 bits.
    for (int i = 0; i < 65536; ++i) {
        // The first two names are the ones a message catalogue needs, so the packet is not refused
        // for lacking them before its size matters.
        const std::string name = i == 0   ? "CDMESSAGE"
                                 : i == 1 ? "DSMESSAGE"
                                          : "F" + std::to_string(i);
        fields.push_back({{"name", name}, {"type", "string"}, {"size", 65535}});
        row.push_back("x");
    }
    const nlohmann::json wide = {{"fields", fields}, {"rows", nlohmann::json::array({row})}};
    // Only the catalogue varies between the two calls, so the good one at the end shows that the
    // other arguments were fine and that server and session survived.
    auto validate = [&](const nlohmann::json& messages) {
        return client->Call("ValidaArqCNAB",
                            {TRpcArg::Text("341"), TRpcArg::Text("01"), TRpcArg::Text("0001"),
                             TRpcArg::Packet(RetornoPacket({Settles(2, 70)})),
                             TRpcArg::Packet(EmptyOcorrencia()), TRpcArg::Packet(messages)});
    };
    const Failure f = Fails(validate(wide));
    EXPECT_EQ(f.code, E::InvalidParams);
    EXPECT_NE(f.message.find("cdsMsg"), std::string::npos) << f.message;
    // The message must name the packet and the limit it broke, here the number of fields.
    EXPECT_NE(f.message.find("1024 fields"), std::string::npos) << f.message;
    Ok(validate(MsgPacket()));
}

// Limits of the transport with the methods behind it: an oversized return, an idle session.
TEST(ServerLimits, AnOversizedRequestAndAnExpiredSessionAreRefused) {
    rpc::RpcServerOptions options;
    options.maxRequestBytes = 64 * 1024;
    // The idle time is one second of real time, since this server is not given a clock that the
    // test could move.
    ServerOnDemo server(Backend::SQLite, options, std::chrono::seconds(1));
    auto client = server.LoggedIn();
    std::vector<Line> lines;
    for (int n = 1; n <= 250; ++n) lines.push_back(Settles(n + 1, n));
    const Failure big = Fails(client->Call(
        "ValidaArqCNAB", {TRpcArg::Text("341"), TRpcArg::Text("01"), TRpcArg::Text("0001"),
                          TRpcArg::Packet(RetornoPacket(lines)), TRpcArg::Packet(EmptyOcorrencia()),
                          TRpcArg::Packet(MsgPacket())}));
    EXPECT_EQ(big.code, E::InvalidRequest) << big.message;
    // More than twice the idle time, which leaves room for rounding to whole seconds. The client
    // still holds its token, so the refusal must speak of an expired session.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    const Failure idle = Fails(client->Call("GetParametros"));
    EXPECT_EQ(idle.code, E::NoSession);
    EXPECT_NE(idle.message.find("expirada"), std::string::npos) << idle.message;
}

}  // namespace
}  // namespace servertest
