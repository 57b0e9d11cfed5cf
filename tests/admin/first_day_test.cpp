// The README's first day on a new machine, through the programs: a fresh SQLite database,
// the receivables of docs/primeiro-dia loaded, an operator, the server running, a return of
// the loaded boletos imported by `retorno importar --servidor` on a client that has only
// the server's address (no database of its own, none created), and the settlements
// exported and compared with what the return settled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

class FirstDay : public ::testing::Test {
  protected:
    void SetUp() override {
        // The client's home is empty: no settings but what a test writes, no database.
        std::filesystem::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        for (const char* name : {"RETORNO_DATABASE_URL", "RETORNO_CONFIG", "RETORNO_PASSWORD",
                                 "RETORNO_OPERATOR_PASSWORD", "RETORNO_DEMO_PASSWORD",
                                 "RETORNO_SERVER_URL", "RETORNO_SERVER_PORT"})
            ::unsetenv(name);
    }
    void TearDown() override {
        ::unsetenv("RETORNO_PASSWORD");
        ::unsetenv("RETORNO_OPERATOR_PASSWORD");
    }
    ProcessResult Server(std::vector<std::string> args) {
        args.insert(args.begin(), RETORNO_SERVER_PROGRAM);
        args.insert(args.end(), {"--database", url});
        return RunProcess(args);
    }
    // The command line, given two minutes at most.
    static ProcessResult Client(std::vector<std::string> args) {
        args.insert(args.begin(), {"timeout", "--kill-after=5", "120", RETORNO_CLI});
        return RunProcess(args);
    }
    // Every file under the client's home.
    std::vector<std::string> HomeFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
            if (!entry.is_directory()) files.push_back(entry.path().string());
        return files;
    }

    testsupport::TempDir dir{"retorno-first-day"};
    std::string url = "sqlite:" + dir.File("receber.db").string();
    std::filesystem::path home = dir.Path() / "home";
};

TEST_F(FirstDay, FromAnEmptyDatabaseToTheSettlementsExported) {
    ProcessResult init = Server({"init"});
    ASSERT_EQ(init.exitCode, 0) << init.output;

    for (const char* kind : admintest::kFirstDayOrder) {
        ProcessResult load = Server({"carregar", kind, admintest::FirstDayPath(kind)});
        ASSERT_EQ(load.exitCode, 0) << load.output;
        EXPECT_NE(load.output.find(" incluída"), std::string::npos) << load.output;
    }
    // A wrong file says where and writes nothing.
    const struct {
        const char* kind;
        const char* text;
        const char* says;
    } badFiles[] = {
        {"clientes", "CDCLIENTE;NMRAZSOCCLIE\nC0100;Nova Ltda\nC0101;\n",
         "linha 3, coluna 2 (NMRAZSOCCLIE): valor obrigatório em branco"},
        {"ocorrencias-banco",
         "CDBANCCNAB;IDTIPOOCOR;CDOCORCNAB;DSOCORCNAB\n341;M;30;Novo motivo\n341;R;31;Outro\n",
         "linha 3, coluna 2 (IDTIPOOCOR): valor \"R\" inválido"},
    };
    for (const auto& b : badFiles) {
        const std::string bad = dir.File(std::string(b.kind) + "-ruins.csv").string();
        std::FILE* f = std::fopen(bad.c_str(), "wb");
        std::fputs(b.text, f);
        std::fclose(f);
        ProcessResult refused = Server({"carregar", b.kind, bad});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.output.find(std::string("nada foi gravado, 1 erro:\n  ") + b.says),
                  std::string::npos)
            << refused.output;
    }
    EXPECT_EQ(svc::db::Open(url)->QueryInt("SELECT COUNT(*) FROM OCORCNABBANC").value_or(-1), 7);

    ::setenv("RETORNO_OPERATOR_PASSWORD", "Maria-Senha-2025", 1);
    ProcessResult add =
        Server({"operador", "incluir", "MARIA", "--nome", "Maria Souza", "--empresas", "01"});
    ASSERT_EQ(add.exitCode, 0) << add.output;
    ProcessResult list = Server({"operador", "listar"});
    EXPECT_NE(list.output.find("MARIA        ativo       sim    0001    01        todas    "
                               "Maria Souza"),
              std::string::npos)
        << list.output;

    servertest::ServerProcess server({RETORNO_SERVER_PROGRAM, "serve", "--database", url,
                                      "--listen", "127.0.0.1:0", "--log-level", "warn"});
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    const std::string file = dir.File("CN140325.RET").string();
    ASSERT_EQ(Client({"gerar-demo", "--banco", "341", file}).exitCode, 0);

    // The server's address from the settings alone: read and validated, the company's and
    // the bank's names answered by the server.
    std::filesystem::create_directories(home / "config" / "retorno");
    {
        std::FILE* f = std::fopen((home / "config" / "retorno" / "retorno.conf").c_str(), "wb");
        std::fprintf(f, "server.url = http://%s\n", address.c_str());
        std::fclose(f);
    }
    ::setenv("RETORNO_PASSWORD", "Maria-Senha-2025", 1);
    ProcessResult checked = Client(
        {"importar", "--operador", "MARIA", "--banco", "341", "--empresa", "01", file, "--resumo"});
    ASSERT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_NE(checked.output.find("8 boletos lidos, 7 aceitos"), std::string::npos)
        << checked.output;

    ::setenv("RETORNO_PASSWORD", "Maria-Senha-2025", 1);
    ProcessResult import = Client({"importar", "--servidor", address, "--operador", "MARIA",
                                   "--banco", "341", "--empresa", "01", file, "--confirmar"});
    ASSERT_EQ(import.exitCode, 0) << import.output;
    EXPECT_NE(import.output.find("Empresa: 01 Empresa Demonstração Ltda"), std::string::npos)
        << import.output;
    EXPECT_NE(import.output.find("4 baixados"), std::string::npos) << import.output;
    // No database of the client's own was opened or created.
    EXPECT_EQ(HomeFiles(),
              std::vector<std::string>{(home / "config" / "retorno" / "retorno.conf").string()});

    ProcessResult exported =
        Server({"exportar", "baixas", "--empresa", "01", "--desde", "14/03/2025", "--json"});
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    const nlohmann::json entries = nlohmann::json::parse(exported.output);

    // Each settled line of the return is one settlement of its paid amount, the interest
    // one adjustment of the company's surcharge type.
    nlohmann::json expected = nlohmann::json::array();
    for (const cnabgen::DemoLine& d : cnabgen::ItauDemoLines()) {
        if (d.boleto == 0 || std::string(d.occurrence) != "06") continue;
        const std::string number = cnabgen::Zeros(d.boleto, 10);
        expected.push_back({{"LANCAMENTO", "BAIXA"},
                            {"NRLANBOLREC", number},
                            {"CODIGO", "01"},
                            {"VALOR", Reais(cnabgen::DemoBoletoValue(d.boleto) + d.surcharge)}});
        if (d.surcharge > 0)
            expected.push_back({{"LANCAMENTO", "AJUSTE"},
                                {"NRLANBOLREC", number},
                                {"CODIGO", "0001"},
                                {"VALOR", d.surcharge}});
    }
    nlohmann::json got = nlohmann::json::array();
    for (const nlohmann::json& e : entries) {
        EXPECT_EQ(e["CDEMPRESA"], "01");
        EXPECT_EQ(e["DTCNABREC"].get<std::string>().substr(0, 10), "2025-03-14");
        EXPECT_EQ(e["DATA"], "2025-03-14");
        got.push_back(
            {{"LANCAMENTO", e["LANCAMENTO"]},
             {"NRLANBOLREC", e["NRLANBOLREC"]},
             {"CODIGO", e["LANCAMENTO"] == "BAIXA" ? e["CDTPBAIXAREC"] : e["CDTPAJUSREC"]},
             {"VALOR", e["VALOR"]}});
    }
    EXPECT_EQ(got, expected);

    // A deactivated operator cannot import.
    ASSERT_EQ(Server({"operador", "desativar", "MARIA"}).exitCode, 0);
    ::setenv("RETORNO_PASSWORD", "Maria-Senha-2025", 1);
    ProcessResult refusedImport = Client({"importar", "--servidor", address, "--operador", "MARIA",
                                          "--banco", "341", "--empresa", "01", file});
    EXPECT_EQ(refusedImport.exitCode, 1) << refusedImport.output;

    // A server that does not answer is told in Portuguese.
    server.Kill();
    ::setenv("RETORNO_PASSWORD", "Maria-Senha-2025", 1);
    ProcessResult unreachable = Client({"importar", "--servidor", address, "--operador", "MARIA",
                                        "--banco", "341", "--empresa", "01", file});
    EXPECT_EQ(unreachable.exitCode, 1) << unreachable.output;
    EXPECT_NE(unreachable.output.find("Não foi possível comunicar com o servidor de aplicação"),
              std::string::npos)
        << unreachable.output;
}

}  // namespace
