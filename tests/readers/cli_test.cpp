// The `retorno` command line as support staff run it: reading a file and showing a log.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>

#include "import/reader_entries.h"
#include "readers/itau_family.h"
#include "tests/readers/reader_fixture.h"
#include "tools/bradesco_lines.h"
#include "tools/brasil_lines.h"
#include "tools/itau_lines.h"
#include "tools/portugues_lines.h"

namespace readers::testing {
namespace {

// Runs the built `retorno` program through a shell and checks its exit code and its text, covering
// reading, the list of banks, the saved logs and the parser's messages. Retorno starts the program
// and returns both results as a CliRun; a test first writes a return file with the fixture, puts
// its path into the arguments, then searches the text or parses it as JSON. Exit code 0 stands for
// a finished run, even if the file was refused for confirmation, 1 for a file that cannot be read
// as a return, and 2 for a bad command line.
struct CliRun {
    int exitCode;
    std::string out;
};

// Both output streams end up in one string, so a message is found whichever stream it was written
// to, and a JSON run must print nothing but the JSON. The output is read to its end before pclose,
// which waits for the program. A run ended by a signal has no exit code and gives -1.
CliRun Retorno(const std::string& args) {
    const std::string command = std::string(RETORNO_CLI) + " " + args + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

using CliTest = ReaderTest;

TEST_F(CliTest, LerPrintsEveryTableAsJson) {
    const auto path = WriteReturnFile(
        cnabgen::File({cnabgen::ItauHeader(), cnabgen::ItauDetail(), "",
                       cnabgen::ItauDetail().at(109, "03").at(378, "01"), cnabgen::ItauTrailer()}));
    const CliRun run = Retorno("ler --banco 341 --empresa 1 --json " + path);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["boConfirma"], true);
    // Every staging record, in order, filter or not.
    ASSERT_EQ(j["cdsRetorno"].size(), 5u);
    const auto& header = j["cdsRetorno"][0];
    EXPECT_TRUE(header["BOLETO"].is_null());
    // The company given as 1 is stored with two digits.
    EXPECT_EQ(header["CDEMPRESATELA"], "01");
    // A column without a value is still present, as null, so each record has the full set of
    // columns.
    EXPECT_EQ(header.size(), static_cast<std::size_t>(Cli_rec00202::Ret::Count));
    const auto& settled = j["cdsRetorno"][1];
    EXPECT_EQ(settled["CDLINHA"], "0000000002");
    EXPECT_EQ(settled["DTPAGAMENTO"], "2024-03-15");
    EXPECT_EQ(settled["DTOCORRENCIA"], "2024-03-14");
    // Dates are written year first, and a date without a value is null, not an empty string.
    EXPECT_TRUE(settled["DTVENCIMENTO"].is_null());
    EXPECT_EQ(settled["VRPAGO"], 100.0);
    EXPECT_EQ(settled["IDSITUCNABR"], "90");
    EXPECT_EQ(j["cdsRetorno"][3]["OCORRENCIA"], "0301  |");
    ASSERT_EQ(j["cdsErro"].size(), 1u);
    EXPECT_EQ(j["cdsErro"][0]["CDLINHA"], "0000000003");
    EXPECT_EQ(j["cdsErro"][0]["DESCRICAO"], Text("LINHA_VAZIA"));
    EXPECT_EQ(j["cdsErro"][0]["CDGERAL"], "S");
    // An empty table is an empty array, so a consumer can loop over it without checking whether it
    // exists.
    EXPECT_EQ(j["cdsBolCartorio"], nlohmann::json::array());
}

TEST_F(CliTest, LerReadsWithTheCnabCodeGiven) {
    const auto path =
        WriteReturnFile(cnabgen::File({cnabgen::ItauHeader("612"), cnabgen::ItauDetail()}));
    // The two codes play different parts: 612 is compared with the file header and becomes
    // CDBANCO, while 77 is the bank on the form, stored as 077.
    const CliRun run = Retorno("ler --banco 77 --cnab 612 --json " + path);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["boConfirma"], true);
    EXPECT_EQ(j["cdsRetorno"][1]["CDBANCO"], "612");
    EXPECT_EQ(j["cdsRetorno"][1]["CDBANCOTELA"], "077");

    // The readable form: the boletos and the errors.
    const CliRun table = Retorno("ler --banco 341 " + path);
    ASSERT_EQ(table.exitCode, 0) << table.out;
    EXPECT_NE(table.out.find("Retorno_Itau"), std::string::npos);
    EXPECT_NE(table.out.find("Confirmação permitida: Não"), std::string::npos);
    EXPECT_NE(table.out.find("0002   Liquidado"), std::string::npos);
    EXPECT_NE(table.out.find(Text("BANCO_INV")), std::string::npos);
}

TEST_F(CliTest, LerShowsLineNumbersWhole) {
    std::vector<std::string> lines{cnabgen::ItauHeader()};
    for (int n = 2; n <= 10001; ++n) lines.push_back(cnabgen::ItauDetail());
    lines.push_back("");  // line 10002
    lines.push_back(cnabgen::ItauTrailer());
    const CliRun run = Retorno("ler --banco 341 " + WriteReturnFile(cnabgen::File(lines)));
    // The output has over ten thousand lines, so a failure shows only its first 2000 characters.
    ASSERT_EQ(run.exitCode, 0) << run.out.substr(0, 2000);
    EXPECT_NE(run.out.find("\n0002 "), std::string::npos);
    // The line break in front ties the match to the start of a row. A number cut to its last four
    // digits would read 0001 and not be found.
    EXPECT_NE(run.out.find("\n10001 "), std::string::npos);
    EXPECT_NE(run.out.find("\n10002  " + Text("LINHA_VAZIA")), std::string::npos);
}

TEST_F(CliTest, LerReachesTheEntriesNoBankSelects) {
    // These readers are reached only by name, either the plain entry name or the unit and the name
    // joined by a dot. The last two rows read the same bytes and differ only in --tipo: cobranca
    // gives situation 90, desconto leaves it null.
    const struct {
        std::string file;
        std::string args;
        std::string bank;
        std::string situation;  // "" in Desconto mode
    } cases[] = {
        {cnabgen::File({cnabgen::PortuguesHeader("756"), cnabgen::PortuguesDetail("756")}),
         "ler --banco 756 --leitor Retorno_SICOOB --json ", "756", "90"},
        {cnabgen::File({cnabgen::BradescoHeader("394"), cnabgen::BradescoDetail()}),
         "ler --banco 394 --leitor Cli_rec00225.Retorno_bcoBRR --tipo cobranca --json ", "394",
         "90"},
        {cnabgen::File({cnabgen::BradescoHeader("394"), cnabgen::BradescoDetail()}),
         "ler --banco 394 --leitor Cli_rec00225.Retorno_bcoBRR --tipo desconto --json ", "394", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto path = WriteReturnFile(c.file);
        const CliRun run = Retorno(c.args + path);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        const auto j = nlohmann::json::parse(run.out);
        EXPECT_EQ(j["boConfirma"], true);
        // Record 0 belongs to the file header, so the first detail is record 1.
        const auto& boleto = j["cdsRetorno"][1];
        EXPECT_EQ(boleto["CDBANCO"], c.bank);
        if (c.situation.empty())
            EXPECT_TRUE(boleto["IDSITUCNABR"].is_null());
        else
            EXPECT_EQ(boleto["IDSITUCNABR"], c.situation);
    }
}

TEST_F(CliTest, LerFailsClearly) {
    const auto path = WriteReturnFile(cnabgen::File({cnabgen::ItauHeader()}));
    // A missing file in an existing folder and a missing folder get different messages, and a
    // folder given as the file gets a third. The wrong reader name is repeated in its message.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"ler --banco 341 " + (dir_ / "nada.ret").string(), Text("ARQU_INVALIDO")},
        {"ler --banco 341 " + (dir_ / "nada" / "x.ret").string(), Text("DIR_INVALIDO")},
        {"ler --banco 123 " + path, Text("RETORNO_INV")},
        {"ler --banco 341 --leitor Retorno_Nada " + path, "Retorno_Nada"},
        {"ler --banco 341 " + dir_.string(), "é uma pasta, não um arquivo de retorno"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = Retorno(c.args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
}

// Without --banco the header names bank and layout; with it, a file of another bank or of
// the other layout is named for what it is.
TEST_F(CliTest, LerTakesTheBankAndTheLayoutFromTheFile) {
    // The three files get names of their own because all of them must exist together when the
    // cases run.
    const std::string cnab400 =
        WriteReturnFile(cnabgen::File({cnabgen::ItauHeader(), cnabgen::ItauDetail()}), "a.ret");
    const std::string cnab240 =
        WriteReturnFile(cnabgen::File({cnabgen::BrasilFileHeader(), cnabgen::BrasilBatchHeader(),
                                       cnabgen::BrasilSegmentT(), cnabgen::BrasilSegmentU()}),
                        "b.ret");
    const std::string bradesco = WriteReturnFile(
        cnabgen::File({cnabgen::BradescoHeader(), cnabgen::BradescoDetail()}), "c.ret");
    // A wrong bank and a wrong layout end differently. A Bradesco file read as 341 has the same
    // layout, so it is read, refused for confirmation and ends with 0. A CNAB 240 file given to a
    // CNAB 400 reader is not read at all and ends with 1.
    const struct {
        std::string args;
        int exitCode;
        std::vector<std::string> says;
    } cases[] = {
        {"ler " + cnab400,
         0,
         {"banco 341 (Itaú), CNAB 400, tirado do cabeçalho do arquivo", "Leitor: Retorno_Itau",
          "Confirmação permitida: Sim", "Boletos: 1"}},
        {"ler " + cnab240,
         0,
         {"banco 001 (Banco do Brasil), CNAB 240, tirado do cabeçalho do arquivo",
          "Leitor: Retorno_Brasil", "Confirmação permitida: Sim", "Boletos: 1"}},
        {"ler --banco 341 " + bradesco,
         0,
         {"arquivo do banco 237, CNAB 400, não do banco 341", "Confirmação permitida: Não"}},
        {"ler --banco 341 " + cnab240,
         1,
         {"arquivo do banco 001, CNAB 240; o leitor Retorno_Itau lê CNAB 400"}},
        {"ler --leitor Retorno_Brasil " + cnab400,
         1,
         {"arquivo do banco 341, CNAB 400; o leitor Retorno_Brasil lê CNAB 240"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = Retorno(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
        for (const std::string& text : c.says)
            EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
}

// A file that is no return is called that once, not given an error per line.
TEST_F(CliTest, AFileThatIsNoReturnIsCalledThatOnce) {
    // A fixed seed gives the same 3000 bytes on each run, so a failure can be repeated.
    std::mt19937 random(20250314);
    std::string noise(3000, ' ');
    for (char& c : noise) c = static_cast<char>(random() % 256);
    // Position 2 of the header turns the file into a remittance. The 20 details behind it would
    // produce an error each if the file were read line by line.
    std::vector<std::string> remittance{cnabgen::ItauHeader().at(2, "1")};
    for (int i = 0; i < 20; ++i) remittance.push_back(cnabgen::ItauDetail());
    const struct {
        std::string bytes;
        std::string says;
    } cases[] = {
        {cnabgen::File(remittance),
         "é uma remessa CNAB 400 do banco 341, não um arquivo de retorno"},
        {cnabgen::File({cnabgen::BrasilFileHeader("104").at(143, "1")}),
         "é uma remessa CNAB 240 do banco 104"},
        {noise, "não é um arquivo de retorno CNAB"},
        {"", "o arquivo está vazio: não é um arquivo de retorno"},
        {"\r\n  \r\n", "o arquivo está vazio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const std::string path = WriteReturnFile(c.bytes);
        // Naming a bank and asking for JSON must not get round the check, so each file is tried
        // both ways.
        for (const std::string args : {"ler ", "ler --banco 341 --json "}) {
            const CliRun run = Retorno(args + path);
            EXPECT_EQ(run.exitCode, 1) << run.out;
            // rfind with start 0 can match only at the beginning, so this checks that the message
            // starts with the program name and the path.
            EXPECT_EQ(run.out.rfind("retorno: " + path + ": ", 0), 0u) << run.out;
            EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
            // One line break means one message in all, as both output streams are counted here.
            EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        }
    }
}

// The list of banks is the dispatch table and the reader entries, and the README's table
// is its output.
TEST_F(CliTest, BancosListsEveryReaderEntry) {
    const CliRun run = Retorno("bancos --json");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto banks = nlohmann::json::parse(run.out);
    // The list has one element per reader entry, not per bank code: Santander's three codes share
    // one.
    ASSERT_EQ(banks.size(), readers::ReaderEntries().size());
    std::map<std::string, nlohmann::json> byLeitor;
    for (const auto& b : banks) byLeitor[b["leitor"]] = b;
    EXPECT_EQ(byLeitor["Retorno_Santander"], (nlohmann::json{{"codigos", {"008", "033", "353"}},
                                                             {"banco", "Santander"},
                                                             {"cnab", 240},
                                                             {"leiaute", "CNAB 240"},
                                                             {"leitor", "Retorno_Santander"},
                                                             {"unidade", "Cli_rec00214"}}));
    EXPECT_EQ(byLeitor["Retorno_Bradesco"]["leiaute"], "CNAB 400, Cobrança");
    EXPECT_EQ(byLeitor["Retorno_Portugues"]["leiaute"], "CNAB 400, Cobrança/Desconto");
    EXPECT_EQ(byLeitor["Retorno_Banrisul"]["leiaute"], "CNAB 240, com registros de cartório");
    // An entry that no bank code selects is still listed, with an empty array of codes.
    EXPECT_EQ(byLeitor["Cli_rec00225.Retorno_bcoBRR"]["codigos"], nlohmann::json::array());
    // Braces around one string build an array of one element, which is the form the codes have
    // even for a single bank.
    EXPECT_EQ(banks.front()["codigos"], nlohmann::json{"001"});

    const CliRun table = Retorno("bancos");
    ASSERT_EQ(table.exitCode, 0) << table.out;
    EXPECT_NE(table.out.find("453, 749       Banco Rural"), std::string::npos) << table.out;

    const CliRun markdown = Retorno("bancos --markdown");
    ASSERT_EQ(markdown.exitCode, 0) << markdown.out;
    std::ifstream readme(RETORNO_README);
    std::stringstream text;
    text << readme.rdbuf();
    // The README must contain the printed table character for character, so a change to the reader
    // entries or to this output needs the table in the README replaced too.
    EXPECT_NE(text.str().find(markdown.out), std::string::npos)
        << "README.md's table of banks differs from `retorno bancos --markdown`:\n"
        << markdown.out;
}

TEST_F(CliTest, TheParserSpeaksPortugueseAndABadCommandLineExitsTwo) {
    const auto path = WriteReturnFile(cnabgen::File({cnabgen::ItauHeader()}));
    // A request for help ends with 0. An error in the arguments ends with 2, which sets it apart
    // from the 1 of a file that was tried and could not be read.
    const struct {
        std::string args;
        int exitCode;
        std::string says;
    } cases[] = {
        {"--help", 0, "Uso: retorno [OPÇÕES] COMANDO"},
        {"importar --help", 0, "--empresa TEXTO OBRIGATÓRIO"},
        {"", 2, "informe um comando"},
        {"importar --banco 341 " + path, 2, "--empresa é obrigatório"},
        {"ler --banco 341 " + path + " sobra", 2, "argumento não esperado: sobra"},
        {"ler --banco 341 --tipo outro " + path, 2, "\"outro\" não é um valor aceito"},
        {"ler --banco 341 --banco", 2, "--banco: falta o valor"},
        {"log " + dir_.string(), 2, "é uma pasta, não um arquivo"},
        {"log " + (dir_ / "nada.cds").string(), 2, "arquivo não existe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = Retorno(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        // None of the English words of a usual parser message may be left, in the help texts as
        // well as in the errors.
        for (const char* english : {"Usage", "Options", "required", "Run with", "not expected"})
            EXPECT_EQ(run.out.find(english), std::string::npos) << english << "\n" << run.out;
    }
}

TEST_F(CliTest, LogShowsASavedLogFile) {
    ReadFile(Cli_rec00203::Description(),
             cnabgen::File({cnabgen::ItauHeader(), cnabgen::ItauDetail()}));
    // The log is written by the form inside the test process and then shown by the separate
    // program, so the test covers the saved file format from both sides.
    const auto files = form.WriteLogFiles("240305140709");
    const CliRun run = Retorno("log --json " + files.retorno);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["fields"][0],
              (nlohmann::json{{"name", "CDLINHA"}, {"type", "fixedstring"}, {"size", 10}}));
    // Header and detail give two records, and the detail with its our number is record 1.
    ASSERT_EQ(j["records"].size(), 2u);
    EXPECT_EQ(j["records"][1]["NOSSONUMERO"], "123456789");

    const CliRun table = Retorno("log " + files.retorno);
    ASSERT_EQ(table.exitCode, 0) << table.out;
    EXPECT_NE(table.out.find("2 registros"), std::string::npos);
    EXPECT_NE(table.out.find("123456789"), std::string::npos);
}

}  // namespace
}  // namespace readers::testing
