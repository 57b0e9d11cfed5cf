// Two servers on one database, as behind a balancer without sticky sessions: a session
// opened on one is served, ended and expired on both, and the database never holds its
// token. On SQLite (one file) and on the private PostgreSQL cluster.
#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <atomic>

#include "server/admin/operators.h"
#include "server/core/server_core.h"
#include "services/net/rpc_protocol.h"
#include "tests/server/server_fixture.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;
using testsupport::Backend;
namespace admin = retorno_server::admin;

constexpr const char* kInvalid = "Sessão inválida: entre no sistema novamente.";
constexpr const char* kExpired = "Sessão expirada: entre no sistema novamente.";

class SharedSessionsTest : public ::testing::TestWithParam<Backend> {
  protected:
    struct Server {
        std::ostringstream log;
        std::unique_ptr<retorno_server::ServerCore> core;
        std::unique_ptr<rpc::RpcServer> http;
        int port = 0;
    };

    void SetUp() override {
        url = NewDemoDatabase(GetParam(), dir);
        db = svc::db::Open(url);
        for (Server& s : servers) {
            retorno_server::ServerCoreOptions options;
            options.databaseUrl = url;
            options.log = &s.log;
            options.clock = [this] { return std::chrono::system_clock::now() + ahead.load(); };
            s.core = std::make_unique<retorno_server::ServerCore>(std::move(options));
            s.http = s.core->MakeServer({});
            s.port = s.http->Start();
        }
    }

    // A client of server i, in the session of token when given.
    std::unique_ptr<svc::TNetConnection> Client(int i, const std::string& token = "") {
        auto c = std::make_unique<svc::TNetConnection>("netRetornoCNAB");
        c->Host = "127.0.0.1";
        c->Port = servers[i].port;
        c->ConnectTimeoutSeconds = 5;
        c->ReadTimeoutSeconds = 60;
        c->SetSessionToken(token);
        return c;
    }
    std::unique_ptr<svc::TNetConnection> LoggedIn(int i, const std::string& operatorCode,
                                                  const std::string& password = kPassword) {
        auto c = Client(i);
        c->Login(operatorCode, password);
        return c;
    }
    std::string Refusal(svc::TNetConnection& client) {
        const Failure f = Fails(client.Call("GetParametros"));
        EXPECT_EQ(f.code, svc::RpcError::NoSession);
        return f.message;
    }
    std::int64_t Sessions() { return db->QueryInt("SELECT COUNT(*) FROM SESSAO").value_or(-1); }
    // Why a login on server i was refused; "" when it was not.
    std::string LoginRefusal(int i, const std::string& operatorCode, const std::string& password) {
        try {
            Client(i)->Login(operatorCode, password);
            return "";
        } catch (const svc::EServerError& e) {
            EXPECT_EQ(e.Code, svc::RpcError::LoginRefused);
            return e.what();
        }
    }

    testsupport::TempDir dir;
    std::string url;
    std::unique_ptr<svc::db::Connection> db;      // the tests' own reads
    std::atomic<std::chrono::seconds> ahead{0s};  // how far the servers' clock runs ahead
    std::array<Server, 2> servers;
};

TEST_P(SharedSessionsTest, ASessionOpenedOnOneServerIsServedAndEndedOnTheOther) {
    auto onA = LoggedIn(0, "GERENTE");
    auto onB = Client(1, onA->SessionToken());
    EXPECT_EQ(Ok(onB->Call("GetParametros"))["rows"].size(), 1u);  // company 01, its branch's

    // What a call on one server notes, the next call finds on the other: the company
    // worked on, here one without parameters.
    db->Execute("DELETE FROM PARAMREC WHERE CDEMPRESA = '02'");
    Ok(onA->Call("GetEmprBanc", {svc::TRpcArg::Text("02"), svc::TRpcArg::Text("341")}));
    EXPECT_EQ(Ok(onB->Call("GetParametros"))["rows"].size(), 0u);

    auto other = LoggedIn(1, "DEMO");
    EXPECT_EQ(Sessions(), 2);
    EXPECT_TRUE(Ok(onB->Call(svc::kLogoutMethod)).is_null());
    EXPECT_EQ(Refusal(*onA), kInvalid);
    EXPECT_EQ(Refusal(*onB), kInvalid);
    EXPECT_EQ(Sessions(), 1);
    Ok(Client(0, other->SessionToken())->Call("GetParametros"));  // another session goes on
}

TEST_P(SharedSessionsTest, TheDatabaseHoldsTheTokensHashNeverTheToken) {
    auto client = LoggedIn(0, "DEMO");
    const std::string token = client->SessionToken();
    Ok(client->Call("GetEmprBanc", {svc::TRpcArg::Text("01"), svc::TRpcArg::Text("341")}));

    ASSERT_EQ(sodium_init() >= 0, true);
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(token.data()),
                       token.size());
    std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());

    EXPECT_EQ(db->QueryText("SELECT HSSESSAO FROM SESSAO"), std::string(hex.data()));
    auto rows = db->Prepare(
        "SELECT S.HSSESSAO, S.CDOPERADOR, S.DSCONTEXTO, N.NMNOTA, N.DSNOTA FROM SESSAO S JOIN "
        "SESSAONOTA N ON N.HSSESSAO = S.HSSESSAO");
    int notes = 0;
    while (rows->Step()) {
        ++notes;
        EXPECT_EQ(rows->Text(1), "DEMO");
        for (int column = 0; column < rows->ColumnCount(); ++column)
            EXPECT_EQ(rows->Text(column).find(token), std::string::npos) << column;
    }
    EXPECT_EQ(notes, 1);  // the company worked on
}

TEST_P(SharedSessionsTest, AnIdleSessionExpiresOnEveryServerAndIsSweptAway) {
    auto onA = LoggedIn(0, "DEMO");
    auto onB = Client(1, onA->SessionToken());
    auto forgotten = LoggedIn(1, "GERENTE");
    // A use on either server restarts the idle time on both.
    ahead = 29min;
    Ok(onB->Call("GetParametros"));
    ahead = 58min;
    Ok(onA->Call("GetParametros"));
    ahead = 89min;
    EXPECT_EQ(Refusal(*onB), kExpired);
    EXPECT_EQ(Refusal(*onA), kInvalid);  // gone for good

    // The next login sweeps the sessions nobody closed.
    EXPECT_EQ(Sessions(), 1);
    auto again = LoggedIn(0, "DEMO");
    EXPECT_EQ(Sessions(), 1);
    EXPECT_EQ(Refusal(*Client(0, forgotten->SessionToken())), kInvalid);
    Ok(Client(1, again->SessionToken())->Call("GetParametros"));
}

TEST_P(SharedSessionsTest, ANewPasswordOrADeactivationEndsTheOperatorsSessionsAtOnce) {
    auto onA = LoggedIn(0, "DEMO");
    auto onB = LoggedIn(1, "DEMO");
    auto manager = LoggedIn(1, "GERENTE");

    admin::SetOperatorPassword(*db, "DEMO", admin::HashNewPassword("nova-senha-2027"));
    EXPECT_EQ(Refusal(*onA), kInvalid);
    EXPECT_EQ(Refusal(*onB), kInvalid);
    Ok(manager->Call("GetParametros"));  // another operator's session goes on

    onA = LoggedIn(0, "DEMO", "nova-senha-2027");
    Ok(Client(1, onA->SessionToken())->Call("GetParametros"));
    admin::SetOperatorActive(*db, "DEMO", false);
    EXPECT_EQ(Refusal(*Client(1, onA->SessionToken())), kInvalid);
    EXPECT_EQ(Refusal(*onA), kInvalid);
    Ok(manager->Call("GetParametros"));
    EXPECT_EQ(Sessions(), 1);
}

// A guesser behind a balancer gets no more attempts than from one server: each failure
// lands on the other server, and the waits grow as if all were on one.
TEST_P(SharedSessionsTest, FailedLoginsCountOnEveryServer) {
    constexpr const char* kWrong = "Operador ou senha inválidos.";
    for (int failure = 1; failure <= 8; ++failure) {
        SCOPED_TRACE(failure);
        EXPECT_EQ(LoginRefusal(failure % 2, "GERENTE", "errada"), kWrong);
        // Past the 3 free ones each wait doubles from 1 s; the clock passes each but the last.
        if (failure >= 4 && failure < 8)
            ahead = ahead.load() + std::chrono::seconds(1 << (failure - 4)) + 1s;
    }
    // 16 s to wait, on either server, even with the right password.
    for (int i : {0, 1})
        EXPECT_EQ(LoginRefusal(i, "GERENTE", kPassword).rfind("Muitas tentativas de entrada", 0),
                  0u);

    ahead = ahead.load() + 17s;
    EXPECT_EQ(LoginRefusal(0, "GERENTE", kPassword), "");
    // The success cleared the count on both: a failure is a free one again.
    EXPECT_EQ(LoginRefusal(1, "GERENTE", "errada"), kWrong);
    EXPECT_EQ(LoginRefusal(0, "GERENTE", kPassword), "");

    // Counts quiet past forgetting are swept at a later failure.
    EXPECT_EQ(LoginRefusal(0, "DEMO", "errada"), kWrong);
    auto Counts = [&] { return db->QueryInt("SELECT COUNT(*) FROM FALHALOGIN").value_or(-1); };
    EXPECT_EQ(Counts(), 2);  // the operator's and the address's
    ahead = ahead.load() + 16min;
    EXPECT_EQ(LoginRefusal(1, "NINGUEM", "errada"), kWrong);
    EXPECT_EQ(Counts(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, SharedSessionsTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace servertest
