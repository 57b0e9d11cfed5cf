// `retorno-server operador` against a real server: an operator's whole life, and the
// branches an operator may use, on both databases.
#include "server/admin/operators.h"

#include <gtest/gtest.h>

#include "server/storage/operator_directory_db.h"
#include "services/net/rpc_protocol.h"
#include "tests/server/client_tables.h"
#include "tests/server/server_fixture.h"

namespace retorno_server::admin {
namespace {

using servertest::ServerOnDemo;
using testsupport::Backend;

constexpr const char* kAnaPassword = "ana-senha-2025";

// The running server and the admin connection share only the database. What the tests change
// through admin has to reach the server's sessions from there, as it does when the command is run
// beside a live server.
class OperatorsTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        server = std::make_unique<ServerOnDemo>(GetParam());
        admin = svc::db::Open(server->Url());  // as `retorno-server operador` opens it
    }
    // A refused login leaves as an exception, before any client is returned. The caller keeps the
    // client to go on using the session it holds.
    std::unique_ptr<svc::TNetConnection> LogIn(const std::string& code,
                                               const std::string& password) {
        auto client = server->Client();
        client->Login(code, password);
        return client;
    }
    // Turns a refusal into its error code so that a test can compare it; 0 means that the login
    // succeeded. Exceptions other than EServerError pass through and fail the test.
    int LoginFailure(const std::string& code, const std::string& password) {
        try {
            LogIn(code, password);
        } catch (const svc::EServerError& e) {
            return e.Code;
        }
        return 0;
    }

    std::unique_ptr<ServerOnDemo> server;
    std::unique_ptr<svc::db::Connection> admin;
};

TEST_P(OperatorsTest, AnOperatorsLifeAndADeactivatedOperatorsSessionEndsAtOnce) {
    OperatorChange ana;
    ana.name = "Ana Paula";
    // Given without its leading zero on purpose: the list below must show it as 01.
    ana.companies = std::vector<std::string>{"1"};
    AddOperator(*admin, "ANA", ana, HashNewPassword(kAnaPassword));
    // Hashing this password just succeeded, so the error here comes from the repeated code. The
    // next line covers a password that is too short, which is refused before any operator is
    // involved.
    EXPECT_THROW(AddOperator(*admin, "ANA", ana, HashNewPassword(kAnaPassword)), OperatorError);
    EXPECT_THROW(HashNewPassword("curta"), OperatorError);

    const std::vector<OperatorRow> rows = ListOperators(*admin);
    // ANA and the two operators of the demo data. ANA sorts first, which is why rows[0] is read
    // here and again after the deactivation.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].code, "ANA");
    EXPECT_EQ(rows[0].companies, (std::vector<std::string>{"01"}));
    EXPECT_EQ(rows[0].branch, "0001");  // the first branch it may use
    EXPECT_TRUE(rows[0].active && rows[0].hasPassword);

    // Both sessions are opened before the deactivation, one to be ended by it and one to outlive
    // it. The successful call proves that ANA's session worked until then.
    auto session = LogIn("ANA", kAnaPassword);
    auto demo = server->LoggedIn("DEMO");
    servertest::Ok(
        session->Call("GetEmprBanc", {svc::TRpcArg::Text("01"), svc::TRpcArg::Text("341")}));

    SetOperatorActive(*admin, "ANA", false);
    const servertest::Failure ended = servertest::Fails(session->Call("GetParametros"));
    EXPECT_EQ(ended.code, svc::RpcError::NoSession);
    EXPECT_EQ(ended.message, "Sessão inválida: entre no sistema novamente.");
    EXPECT_EQ(LoginFailure("ANA", kAnaPassword), svc::RpcError::LoginRefused);
    EXPECT_FALSE(ListOperators(*admin)[0].active);
    servertest::Ok(demo->Call("GetParametros"));  // another operator's session goes on

    // Reactivation restores the right to log in, not the old session, so the client has to be
    // replaced by a new one below.
    SetOperatorActive(*admin, "ANA", true);
    // The session that ended stays ended; a new login works.
    EXPECT_EQ(servertest::Fails(session->Call("GetParametros")).code, svc::RpcError::NoSession);
    session = LogIn("ANA", kAnaPassword);
    servertest::Ok(session->Call("GetParametros"));

    // The new password takes effect at the next login: the old one gets the same refusal as a
    // deactivated operator, and the new one must not throw.
    SetOperatorPassword(*admin, "ANA", HashNewPassword("outra-senha-99"));
    EXPECT_EQ(LoginFailure("ANA", kAnaPassword), svc::RpcError::LoginRefused);
    LogIn("ANA", "outra-senha-99");
    EXPECT_THROW(SetOperatorActive(*admin, "NINGUEM", false), OperatorError);
}

TEST_P(OperatorsTest, AnOperatorUsesOnlyItsCompaniesAndListedBranches) {
    // Gives company 01 a second branch beside 0001. Without it, a list limited to one branch could
    // not be told from having no limit.
    admin->Execute(
        "INSERT INTO FILIAL (CDFILIAL, CDEMPRESA, NMFILIAL, DTPROCFILI) VALUES ('0003', '01', "
        "'Filial Centro', '2025-03-10')");
    OperatorChange bia;
    bia.name = "Bia";
    bia.companies = std::vector<std::string>{"01", "02"};
    bia.branches = std::vector<std::string>{"3"};
    AddOperator(*admin, "BIA", bia, HashNewPassword(kAnaPassword));

    // Company 01 lists branch 0003 only; company 02 lists none, so all of its branches.
    svc::TLoginContext context = server->Client()->Login("BIA", kAnaPassword);
    std::vector<std::string> branches;
    for (const svc::TBranch& b : context.Branches) branches.push_back(b.Code);
    // The order goes by company first: 0003 of company 01 comes before 0002 of company 02. Branch
    // 0001 is missing because company 01 has a list and it is not on it.
    EXPECT_EQ(branches, (std::vector<std::string>{"0003", "0002"}));
    // Asks the directory directly, without a login. The same object is kept through the changes
    // below, so its answers must follow the database and not what it read first.
    storage::DbOperatorDirectory directory(server->Url());
    EXPECT_FALSE(directory.MayUseBranch("BIA", "0001"));
    EXPECT_TRUE(directory.MayUseBranch("BIA", "0003"));
    EXPECT_TRUE(directory.MayUseBranch("GERENTE", "0003"));

    // A settlement under a branch the operator may not use is refused, and stores nothing.
    auto client = LogIn("BIA", kAnaPassword);
    // A line that settles a boleto and is marked as accepted, so the import has something to store
    // if the access check lets it through.
    std::vector<servertest::Line> lines = {servertest::Settles(2, 13)};
    lines[0].accepted = "S";
    const servertest::Failure refused = servertest::Fails(
        client->Call("ImportaCNAB", {svc::TRpcArg::Text("01"), svc::TRpcArg::Text("0001"),
                                     svc::TRpcArg::Packet(servertest::RetornoPacket(lines)),
                                     svc::TRpcArg::Packet(servertest::EmptyOcorrencia()),
                                     svc::TRpcArg::Packet(servertest::DadosPacket("01", "341")),
                                     svc::TRpcArg::Packet(servertest::MsgPacket()),
                                     svc::TRpcArg::Packet(servertest::CartorioPacket())}));
    EXPECT_EQ(refused.code, svc::RpcError::AccessDenied);
    EXPECT_EQ(refused.message, "Operador BIA sem acesso à filial 0001.");
    // Read through the admin connection: the refusal must come before the first row is written.
    EXPECT_EQ(admin->QueryInt("SELECT COUNT(*) FROM CNABREC"), 0);

    // Taking company 02 away takes its branches; a branch of a company it lacks is refused.
    OperatorChange only01;
    only01.companies = std::vector<std::string>{"01"};
    ChangeOperator(*admin, "BIA", only01);
    // Company 02 had no branch list, so 0002 was allowed through the company alone and goes with
    // it.
    EXPECT_FALSE(directory.MayUseBranch("BIA", "0002"));
    OperatorChange foreign;
    foreign.branches = std::vector<std::string>{"0002"};
    // BIA now has company 01 only, and branch 0002 belongs to company 02.
    EXPECT_THROW(ChangeOperator(*admin, "BIA", foreign), OperatorError);
    OperatorChange all;
    // A list given as empty lifts the limit: branch 0001, refused at the start of this test, is
    // allowed afterwards.
    all.branches = std::vector<std::string>{};
    ChangeOperator(*admin, "BIA", all);
    EXPECT_TRUE(directory.MayUseBranch("BIA", "0001"));
}

INSTANTIATE_TEST_SUITE_P(Backends, OperatorsTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace retorno_server::admin
