// The README's first day on a new machine, through the programs: a fresh SQLite database,
// the receivables of docs/primeiro-dia loaded, an operator, the server running, a return of
// the loaded boletos imported by `retorno importar --servidor`, and the settlements
// exported and compared with what the return settled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "services/db/database.h"
#include "tests/admin/admin_fixture.h"
#include "tests/server/server_process.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tools/itau_demo.h"

namespace {

using testsupport::ProcessResult;
using testsupport::RunProcess;

// An amount as the export gives it: whole cents.
double Reais(double amount) {
    // Sums of doubles carry binary noise that an exact JSON comparison would notice: 0.1 + 0.2 is
    // scaled to just over 30, rounded to 30 and divided to 0.3.
    return std::round(amount * 100) / 100.0;
}

// Gives the programs a temporary directory for their data, configuration and database, so the run
// starts empty and leaves the user's own files alone.
class FirstDay : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (dir.Path() / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir.Path() / "config").c_str(), 1);
        // Settings inherited from the shell could point the programs at another database or supply
        // a password, so they are removed first.
        for (const char* name : {"RETORNO_DATABASE_URL", "RETORNO_CONFIG", "RETORNO_PASSWORD",
                                 "RETORNO_OPERATOR_PASSWORD", "RETORNO_DEMO_PASSWORD"})
            ::unsetenv(name);
    }
    // The environment belongs to the whole test process; passwords left in it would reach later
    // tests.
    void TearDown() override {
        ::unsetenv("RETORNO_PASSWORD");
        ::unsetenv("RETORNO_OPERATOR_PASSWORD");
    }
    // Wraps a subcommand with the program in front and the database at the end, so the calls below
    // name just what differs between them. It waits for the program and returns its exit code and
    // output.
    ProcessResult Server(std::vector<std::string> args) {
        args.insert(args.begin(), RETORNO_SERVER_PROGRAM);
        args.insert(args.end(), {"--database", url});
        return RunProcess(args);
    }

    // Members are initialised in declaration order and url is built from dir, so dir must stay
    // first.
    testsupport::TempDir dir{"retorno-first-day"};
    std::string url = "sqlite:" + dir.File("receber.db").string();
};

// The steps build on one another through the same database file: tables, then receivables, then an
// operator, then the import through the server, and last the export. A failed step that later ones
// need ends the test at once.
TEST_F(FirstDay, FromAnEmptyDatabaseToTheSettlementsExported) {
    ProcessResult init = Server({"init"});
    ASSERT_EQ(init.exitCode, 0) << init.output;

    for (const char* kind : admintest::kFirstDayOrder) {
        ProcessResult load = Server({"carregar", kind, admintest::FirstDayPath(kind)});
        ASSERT_EQ(load.exitCode, 0) << load.output;
        // A zero exit code alone would also fit a load that added nothing, so the output must
        // report an inclusion too.
        EXPECT_NE(load.output.find(" incluída"), std::string::npos) << load.output;
    }
    // A wrong file says where and writes nothing.
    const std::string bad = dir.File("clientes-ruins.csv").string();
    {
        std::FILE* f = std::fopen(bad.c_str(), "wb");
        std::fputs("CDCLIENTE;NMRAZSOCCLIE\nC0100;Nova Ltda\nC0101;\n", f);
        std::fclose(f);
    }
    ProcessResult refused = Server({"carregar", "clientes", bad});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("nada foi gravado, 1 erro:\n  linha 3, coluna 2 "
                                  "(NMRAZSOCCLIE): valor obrigatório em branco"),
              std::string::npos)
        << refused.output;

    ::setenv("RETORNO_OPERATOR_PASSWORD", "Maria-Senha-2025", 1);
    // The new operator's password reaches the program through the environment variable set above,
    // not through the arguments.
    ProcessResult add =
        Server({"operador", "incluir", "MARIA", "--nome", "Maria Souza", "--empresas", "01"});
    ASSERT_EQ(add.exitCode, 0) << add.output;
    ProcessResult list = Server({"operador", "listar"});
    // The text is compared with its column spacing, so a change of column widths in the listing
    // needs a change here.
    EXPECT_NE(list.output.find("MARIA        ativo       sim    0001    01        todas    "
                               "Maria Souza"),
              std::string::npos)
        << list.output;

    // Port 0 lets the system pick a free port, so parallel runs do not collide; the commands below
    // ask the server object for the real one. The object lives to the end of the test, so the
    // export and the deactivation run beside a live server.
    servertest::ServerProcess server({RETORNO_SERVER_PROGRAM, "serve", "--database", url,
                                      "--listen", "127.0.0.1:0", "--log-level", "warn"});
    const std::string file = dir.File("CN140325.RET").string();
    ASSERT_EQ(RunProcess({RETORNO_CLI, "gerar-demo", "--banco", "341", file}).exitCode, 0);
    ::setenv("RETORNO_PASSWORD", "Maria-Senha-2025", 1);
    // As the README runs it: the command line's lookups read the database.
    ProcessResult import =
        RunProcess({RETORNO_CLI, "importar", "--servidor",
                    "127.0.0.1:" + std::to_string(server.Port()), "--operador", "MARIA",
                    "--database", url, "--banco", "341", "--empresa", "01", file, "--confirmar"});
    ASSERT_EQ(import.exitCode, 0) << import.output;
    // The exit code tells that the command succeeded; this count tells that the return's boletos
    // were in fact settled.
    EXPECT_NE(import.output.find("4 baixados"), std::string::npos) << import.output;

    ProcessResult exported =
        Server({"exportar", "baixas", "--empresa", "01", "--desde", "14/03/2025", "--json"});
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    // The output is parsed as a whole, so one stray message line printed around the JSON would
    // fail the test.
    const nlohmann::json entries = nlohmann::json::parse(exported.output);

    // Each settled line of the return is one settlement of its paid amount, the interest
    // one adjustment of the company's surcharge type.
    nlohmann::json expected = nlohmann::json::array();
    for (const cnabgen::DemoLine& d : cnabgen::ItauDemoLines()) {
        // Lines without a boleto, or with an occurrence other than 06, must leave no trace in the
        // export, so they add nothing to the expected list.
        if (d.boleto == 0 || std::string(d.occurrence) != "06") continue;
        const std::string number = cnabgen::Zeros(d.boleto, 10);
        expected.push_back({{"LANCAMENTO", "BAIXA"},
                            {"NRLANBOLREC", number},
                            {"CODIGO", "01"},
                            {"VALOR", Reais(cnabgen::DemoBoletoValue(d.boleto) + d.surcharge)}});
        // The adjustment comes right after its settlement because JSON arrays compare element by
        // element, in order.
        if (d.surcharge > 0)
            expected.push_back({{"LANCAMENTO", "AJUSTE"},
                                {"NRLANBOLREC", number},
                                {"CODIGO", "0001"},
                                {"VALOR", d.surcharge}});
    }
    nlohmann::json got = nlohmann::json::array();
    for (const nlohmann::json& e : entries) {
        EXPECT_EQ(e["CDEMPRESA"], "01");
        // The field holds a date and a time; its first ten characters are the date.
        EXPECT_EQ(e["DTCNABREC"].get<std::string>().substr(0, 10), "2025-03-14");
        EXPECT_EQ(e["DATA"], "2025-03-14");
        // Reduces an exported entry to the four fields of the expected list. The code comes from
        // the settlement type column for a BAIXA and from the adjustment type column otherwise.
        got.push_back(
            {{"LANCAMENTO", e["LANCAMENTO"]},
             {"NRLANBOLREC", e["NRLANBOLREC"]},
             {"CODIGO", e["LANCAMENTO"] == "BAIXA" ? e["CDTPBAIXAREC"] : e["CDTPAJUSREC"]},
             {"VALOR", e["VALOR"]}});
    }
    // Compares number, order and contents at once, so an extra or missing entry fails as well as a
    // wrong amount.
    EXPECT_EQ(got, expected);

    // A deactivated operator cannot import.
    ASSERT_EQ(Server({"operador", "desativar", "MARIA"}).exitCode, 0);
    ::setenv("RETORNO_PASSWORD", "Maria-Senha-2025", 1);
    // The server has been running since before the deactivation, so the refusal must come without
    // a restart.
    ProcessResult refusedImport = RunProcess(
        {RETORNO_CLI, "importar", "--servidor", "127.0.0.1:" + std::to_string(server.Port()),
         "--operador", "MARIA", "--banco", "341", "--empresa", "01", file});
    EXPECT_EQ(refusedImport.exitCode, 1) << refusedImport.output;
}

}  // namespace
