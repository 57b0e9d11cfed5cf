// GetConsulta: the forms' lookups answered by the server, each limited to what the
// operator may see, through the lookup source the forms read; and what it refuses.
#include <set>

#include "services/db/lookup_database.h"
#include "services/db/lookup_queries.h"
#include "services/net/server_lookups.h"
#include "services/util/morvala.h"
#include "tests/server/methods_fixture.h"

namespace servertest {
namespace {

using svc::TRpcArg;
using testsupport::Backend;
namespace E = svc::RpcError;

// A packet of one row of texts, as the client sends a lookup's parameters.
nlohmann::json Params(const std::vector<std::pair<std::string, std::string>>& values,
                      int rows = 1) {
    // With no parameters the packet is written by hand, with empty field and row lists, because
    // there is no column to build a dataset from. The rows argument has no effect in this case.
    if (values.empty())
        return {{"fields", nlohmann::json::array()}, {"rows", nlohmann::json::array()}};
    svc::TClientDataSet table("Parametros");
    for (const auto& [name, value] : values) table.AddField(name, svc::FieldType::String, 20);
    table.CreateDataSet();
    // The rows are identical copies; a count of 2 serves the case that must be refused for having
    // more than one.
    for (int row = 0; row < rows; ++row) {
        table.Append();
        for (const auto& [name, value] : values) table.FieldByName(name).SetString(value);
        table.Post();
    }
    return table.ToPacket();
}

// Compares what a client gets from GetConsulta with what the database itself holds. ThroughServer
// gives the actual answer and Direct the expected one, both as packets, so fields, values and row
// order must all agree.
class LookupTest : public MethodsTest {
  protected:
    void SetUp() override {
        // Must come first: it creates the server whose database is changed below and logs in demo.
        MethodsTest::SetUp();
        // OUTRO works only for company 02; C0099 is a customer only of 02's boletos, C0098
        // of nobody's.
        svc::db::Connection& db = server->Db();
        db.Execute(
            "INSERT INTO OPERADOR (CDOPERADOR, NMOPERADOR, CDFILIAL) VALUES ('OUTRO', 'Outro', "
            "'0002')");
        db.Execute("INSERT INTO OPEREMPR (CDOPERADOR, CDEMPRESA) VALUES ('OUTRO', '02')");
        for (const char* code : {"C0098", "C0099"})
            db.Execute("INSERT INTO CLIENTE (CDCLIENTE, NMRAZSOCCLIE) VALUES ($1, 'Só de um')",
                       {std::string(code)});
        db.Execute("UPDATE BOLETOREC SET CDCLIENTE = 'C0099' WHERE CDEMPRESA = '02'");
    }
    // The lookup source and the login are global to the process, so they are reset here or the
    // next test would start with them. TearDown runs before the fixture's members are destroyed,
    // while the demo connection a source may refer to still exists.
    void TearDown() override {
        svc::db::CloseLookupDatabase();
        svc::Morvala::ClearLogin();
    }

    // The rows of a lookup as a packet: through the server as the client's source reads
    // it, or straight from the database.
    nlohmann::json ThroughServer(svc::TNetConnection& client, const std::string& lookup) {
        svc::TADOIBQuery query(lookup);
        EXPECT_TRUE(svc::lookups::DefineByName(lookup, query));
        svc::TServerLookups(client).Open(query);
        return query.DataSet().ToPacket();
    }
    // Opens the same lookup definition on the server's own database, where no operator limits it,
    // then drops the rows whose key is listed in without. What remains is what the operator should
    // see.
    nlohmann::json Direct(const std::string& lookup, const std::set<std::string>& without,
                          const std::string& key) {
        svc::TADOIBQuery query(lookup);
        svc::lookups::DefineByName(lookup, query);
        query.OpenOn(server->Db());
        nlohmann::json packet = query.DataSet().ToPacket();
        // Rows are arrays in field order, so the key field's index is also its position in each
        // row. The key must be a non-null text, or get<std::string>() throws.
        const int column = query.FieldByName(key).Index();
        nlohmann::json rows = nlohmann::json::array();
        for (const nlohmann::json& row : packet["rows"])
            if (!without.count(row[column].get<std::string>())) rows.push_back(row);
        packet["rows"] = rows;
        return packet;
    }
};

// For EMPRESA, which holds companies 01 and 02, DEMO must get the full list less "02" and GERENTE
// the full list. BANCO and TIPOBAIXAREC hide nothing, as both operators see the same rows.
TEST_P(LookupTest, EachLookupGivesWhatTheOperatorsCompaniesMaySee) {
    struct Case {
        const char* lookup;
        const char* key;
        std::set<std::string> hiddenFromDemo;     // company 01 only
        std::set<std::string> hiddenFromManager;  // companies 01 and 02
    } cases[] = {
        {"EMPRESA", "CDEMPRESA", {"02"}, {}},
        {"BANCO", "CDBANCO", {}, {}},
        {"TIPOBAIXAREC", "CDTPBAIXAREC", {}, {}},
        {"OPERADOR", "CDOPERADOR", {"OUTRO"}, {}},
        {"CLIENTE", "CDCLIENTE", {"C0098", "C0099"}, {"C0098"}},
        {"CONTCORR", "CDREDUCONT", {"201", "202"}, {}},
    };
    auto manager = server->LoggedIn("GERENTE");
    for (const Case& c : cases) {
        const nlohmann::json demoRows = ThroughServer(*demo, c.lookup);
        EXPECT_EQ(demoRows, Direct(c.lookup, c.hiddenFromDemo, c.key)) << c.lookup;
        // Two empty answers would also compare equal, so the lookup must return at least one row
        // to prove anything.
        EXPECT_FALSE(demoRows["rows"].empty()) << c.lookup;
        EXPECT_EQ(ThroughServer(*manager, c.lookup), Direct(c.lookup, c.hiddenFromManager, c.key))
            << c.lookup;
    }
}

TEST_P(LookupTest, TheFormsQueriesReadTheServerWithoutKnowingIt) {
    svc::db::UseLookupSource(std::make_shared<svc::TServerLookups>(*demo));
    // No database is open for lookups on the client side, so the rows read below can only have
    // come through the server.
    EXPECT_FALSE(svc::db::HasLookupDatabase());

    // The import form's bank lookup, without the agreement code the server also answers.
    svc::TADOIBQuery qryBanco("qryBanco");
    svc::lookups::DefineQryBanco(qryBanco, false);
    qryBanco.ParamByName("P_CDBANCO").SetString("090");
    qryBanco.Open();
    ASSERT_EQ(qryBanco.DataSet().RecordCount(), 1);
    EXPECT_EQ(qryBanco.FieldByName("NMBANCO").AsString(), "Cooperativa SICOOB Convênio");
    EXPECT_EQ(qryBanco.FieldByName("CDBANCO").DisplayLabel, "Código");
    EXPECT_EQ(qryBanco.DataSet().FindField("CDBANCOCONV"), nullptr);
    // A null parameter means no filter: reopening the same query replaces the single bank with all
    // 32.
    qryBanco.ParamByName("P_CDBANCO").Clear();
    qryBanco.Open();
    EXPECT_EQ(qryBanco.DataSet().RecordCount(), 32);

    // Another company's record is one that does not exist.
    svc::TADOIBQuery qryEmpresa("qryEmpresa");
    svc::lookups::DefineQryEmpresa(qryEmpresa);
    // Company 02 does exist, but DEMO does not work for it. The answer is an empty result and not
    // an error, so it does not reveal the record.
    qryEmpresa.ParamByName("P_CDEMPRESA").SetString("02");
    qryEmpresa.Open();
    EXPECT_TRUE(qryEmpresa.IsEmpty());

    // A field the answer lacks (a client newer than its server) is an error, not a blank.
    svc::TADOIBQuery newer("qryBanco");
    svc::lookups::DefineQryBanco(newer, false);
    newer.AddField("NMBANCOCURTO", svc::FieldType::String, 10);
    EXPECT_THROW(newer.Open(), svc::EDatabaseError);
    // The failed Open must also leave the query closed, so a form cannot go on to read a
    // half-loaded result.
    EXPECT_FALSE(newer.Active());

    // A query of no lookup definition is never sent.
    svc::TADOIBQuery own("qryPropria");
    own.SetSQL("SELECT CDOPERADOR FROM OPERADOR");
    own.AddField("CDOPERADOR", svc::FieldType::String, 12);
    EXPECT_THROW(own.Open(), svc::EDatabaseError);
}

// The host's source: the session of the login globals, a renewed login's as well.
TEST_P(LookupTest, TheHostsLookupsFollowTheLogin) {
    auto manager = server->LoggedIn("GERENTE");
    // Puts only the session token into the login globals; the connection object itself is not
    // handed to the source.
    auto logIn = [this](const svc::TNetConnection& as) {
        svc::Morvala::LoginContext login;
        login.sessionToken = as.SessionToken();
        svc::Morvala::SetLogin(login);
    };
    // The source created below is given no connection, so the server's address and a token must be
    // in the globals before the first Open.
    svc::Morvala::SetServer("127.0.0.1", server->Port());
    logIn(*demo);
    svc::db::UseLookupSource(svc::TServerLookups::FollowingLogin());
    svc::TADOIBQuery qryEmpresa("qryEmpresa");
    svc::lookups::DefineQryEmpresa(qryEmpresa);
    qryEmpresa.Open();
    EXPECT_EQ(qryEmpresa.DataSet().RecordCount(), 1);
    // Neither the source nor the query is replaced, only the token changes, and the same lookup
    // goes from one company to two.
    logIn(*manager);
    qryEmpresa.Open();
    EXPECT_EQ(qryEmpresa.DataSet().RecordCount(), 2);
}

// Each case goes out on DEMO's valid session, so the refusal comes from the arguments alone. The
// expected text is a fragment of the message, which leaves the rest of its wording free to change.
TEST_P(LookupTest, OnlyKnownLookupsWithTheirOwnParameters) {
    struct Case {
        const char* name;
        std::vector<TRpcArg> args;
        const char* says;
    } cases[] = {
        {"a table that is no lookup",
         {TRpcArg::Text("BOLETOREC"), TRpcArg::Packet(Params({}))},
         "consulta desconhecida"},
        {"SQL for a name",
         {TRpcArg::Text("EMPRESA; DELETE FROM EMPRESA"), TRpcArg::Packet(Params({}))},
         "consulta desconhecida"},
        {"the operator as a parameter",
         {TRpcArg::Text("EMPRESA"), TRpcArg::Packet(Params({{"p_operador", "GERENTE"}}))},
         "não tem o parâmetro"},
        {"another lookup's parameter",
         {TRpcArg::Text("EMPRESA"), TRpcArg::Packet(Params({{"P_CDBANCO", "341"}}))},
         "não tem o parâmetro"},
        {"two rows of parameters",
         {TRpcArg::Text("BANCO"), TRpcArg::Packet(Params({{"P_CDBANCO", "341"}}, 2))},
         "numa só linha"},
        {"no packet",
         {TRpcArg::Text("BANCO"), TRpcArg::Packet(nlohmann::json{{"P_CDBANCO", "341"}})},
         "parâmetros da consulta"},
    };
    for (const Case& c : cases) {
        const Failure f = Fails(demo->Call("GetConsulta", c.args));
        EXPECT_EQ(f.code, E::InvalidParams) << c.name << ": " << f.message;
        EXPECT_NE(f.message.find(c.says), std::string::npos) << c.name << ": " << f.message;
    }
    // Both companies are still there, so the DELETE passed as a lookup name was not run.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EMPRESA"), 2);
    // The same arguments are valid for a logged-in client; this new one has no session, so
    // NoSession is the expected code and not InvalidParams.
    EXPECT_EQ(Fails(server->Client()->Call("GetConsulta",
                                           {TRpcArg::Text("BANCO"), TRpcArg::Packet(Params({}))}))
                  .code,
              E::NoSession);
}

// Runs every test above once per backend, each time with a new server from SetUp, and puts the
// backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, LookupTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace servertest
