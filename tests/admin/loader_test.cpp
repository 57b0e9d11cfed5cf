// `retorno-server carregar` on both databases: the first day's files of docs/primeiro-dia,
// a second load of the same files, files as spreadsheets save them, and bad input, which
// is reported by line and column and writes nothing.
#include "server/admin/receivables_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "server/storage/schema.h"
#include "tests/admin/admin_fixture.h"
#include "tests/support/test_databases.h"

namespace retorno_server::admin {
namespace {

using testsupport::Backend;

// Runs once per database kind named at the end of the file. SetUp opens a new database and creates
// its tables but loads no receivables data, so a test begins by loading the files it depends on.
class LoaderTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        db_ = svc::db::Open(testsupport::NewDatabaseUrl(GetParam(), dir_));
        storage::Migrate(*db_);
    }
    // Today is pinned, so results do not depend on the clock. The date shows up in data: a branch
    // whose file has no DTPROCFILI column gets 2025-03-20 as its processing date. The kind must be
    // a name LayoutByName knows, since its result is dereferenced at once.
    LoadReport Load(const char* kind, const std::string& text) {
        LoadOptions options;
        options.today = "2025-03-20";
        return LoadFile(*db_, *LayoutByName(kind), text, options);
    }
    // Loads the first day's files up to (not including) the one named.
    void LoadFirstDay(const std::string& upTo = "") {
        for (const char* kind : admintest::kFirstDayOrder) {
            // The comparison is by content, because upTo is a std::string. A name that matches no
            // kind never stops the loop, so the whole first day is loaded. Stopping early leaves
            // the named table, and those after it in the order, for the test to fill.
            if (kind == upTo) return;
            const LoadReport report = Load(kind, admintest::FirstDayFile(kind));
            // The text after << is evaluated only when the assertion fails, so findings[0] is not
            // read from an empty list. A failure returns from this helper alone; the test that
            // called it goes on.
            ASSERT_TRUE(report.findings.empty()) << kind << ": " << Describe(report.findings[0]);
        }
    }
    // Each bad file is refused with its first finding and writes nothing.
    struct BadFile {
        const char* what;
        std::string text;
        const char* message;  // the first finding
    };
    void ExpectRefused(const char* kind, const std::vector<BadFile>& cases) {
        // Taken once, before the first case. A case that wrote something would therefore also fail
        // the comparison in the cases after it.
        const std::string before = admintest::Snapshot(*db_);
        for (const BadFile& c : cases) {
            const LoadReport report = Load(kind, c.text);
            // Must stop here on failure, since the next check reads findings[0]. The return also
            // skips the remaining cases.
            ASSERT_FALSE(report.findings.empty()) << c.what;
            // Only the beginning is compared, cut to the length of the expected message. A case
            // may thus give just the start of a long finding, as "só um motivo" does, but it must
            // include line and column.
            EXPECT_EQ(Describe(report.findings[0]).substr(0, std::string(c.message).size()),
                      c.message)
                << c.what;
            // The report's counters and the stored data are checked separately: a row that was
            // written but not counted would pass this line and fail the snapshot below.
            EXPECT_EQ(report.inserted + report.changed, 0u) << c.what;
            EXPECT_EQ(admintest::Snapshot(*db_), before) << c.what;
        }
    }
    // A query without a value gives a marker that no expected text equals, so the check fails with
    // a readable message instead of an exception. Int uses -1 the same way, which no COUNT can
    // return.
    std::string Text(const std::string& sql) { return db_->QueryText(sql).value_or("<null>"); }
    std::int64_t Int(const std::string& sql) { return db_->QueryInt(sql).value_or(-1); }

    // Declared before db_ so that it is destroyed after it: the connection is closed before the
    // directory that may hold its database goes away.
    testsupport::TempDir dir_;
    std::unique_ptr<svc::db::Connection> db_;
};

TEST_P(LoaderTest, TheFirstDayLoadsAndLoadingItAgainChangesNothing) {
    LoadFirstDay();
    EXPECT_EQ(Int("SELECT COUNT(*) FROM BOLETOREC"), 8);
    // Amounts are stored as whole cents, so 117,81 in a file is 11781 here.
    EXPECT_EQ(Int("SELECT VRFINALBREC FROM BOLETOREC WHERE NRLANBOLREC = '0000000013'"), 11781);
    // One query checks four columns by joining them: company 01, situation 10, remittance
    // 0134100001 and due date 2025-02-13. Situation 10 is that of a boleto with a remittance; one
    // without has 00.
    EXPECT_EQ(Text("SELECT CDEMPRESA || IDSITUCNABR || NRREMCNABREC || DTVENBOLREC FROM "
                   "BOLETOREC WHERE NRLANBOLREC = '0000000013'"),
              "01100134100001"
              "2025-02-13");
    // Reads as company 01, bank 237 and date 2025-01-02. The expected literals are split to mark
    // where one column ends and the next begins, though not at every boundary.
    EXPECT_EQ(Text("SELECT CDEMPRESA || CDBANCO || DTREMCNABREC FROM REMCNABREC WHERE "
                   "NRREMCNABREC = '0123700001'"),
              "01237"
              "2025-01-02");
    EXPECT_EQ(Int("SELECT COUNT(*) FROM EMPRBANC WHERE IDPADRCNABREC = 'PADRAO'"), 2);
    EXPECT_EQ(Text("SELECT CDAJTXCARTCNAB FROM PARAMREC WHERE CDEMPRESA = '01'"), "0004");
    EXPECT_EQ(Text("SELECT NRINSJURCLIE FROM CLIENTE WHERE CDCLIENTE = 'C0004'"), "10000000442");
    EXPECT_EQ(Text("SELECT NMTPAJUSREC FROM TIPOAJUSREC WHERE CDTPAJUSREC = '0004'"),
              "Taxa de cartório");
    EXPECT_EQ(Text("SELECT CDBANCCNAB || IDTIPOCONT FROM BANCO JOIN CONTCORR ON "
                   "CONTCORR.CDBANCO = BANCO.CDBANCO WHERE CDREDUCONT = '013'"),
              "341Circulante");

    // The second pass proves that loading is repeatable. The counters must say that each row was
    // recognised as the same, and the snapshot must confirm that the stored data did not move.
    const std::string before = admintest::Snapshot(*db_);
    for (const char* kind : admintest::kFirstDayOrder) {
        const LoadReport again = Load(kind, admintest::FirstDayFile(kind));
        ASSERT_TRUE(again.findings.empty()) << kind;
        EXPECT_EQ(again.inserted + again.changed, 0u) << kind;
        // With nothing inserted or changed, same must account for the full number of rows; a row
        // that was silently skipped would make it smaller.
        EXPECT_EQ(again.same, again.rows) << kind;
    }
    EXPECT_EQ(admintest::Snapshot(*db_), before);
}

TEST_P(LoaderTest, ASpreadsheetsLatin1CommasAndPointsLoadAlike) {
    // Stops before the customers, so the ones checked below come from the text in this test and
    // not from the first day's file.
    LoadFirstDay("clientes");
    // The \x escapes are Latin-1 bytes, such as \xe7 for ç, while the query below expects the name
    // in this source's own encoding, so the loader has to convert it. The file also has commas as
    // separators, lower-case column names, CRLF line ends, a quoted cell and punctuated
    // registration numbers.
    const LoadReport customers =
        Load("clientes",
             "cdcliente,nmrazsocclie,nrinsjurclie\r\n"
             "C0003,\"Beta Materiais de Constru\xe7\xe3o S.A.\",10.000.003/0001-89\r\n"
             "C0013,Eta Inform\xe1tica e Servi\xe7os Ltda,10.000.013/0001-14\r\n");
    ASSERT_TRUE(customers.findings.empty()) << Describe(customers.findings[0]);
    EXPECT_EQ(Text("SELECT NMRAZSOCCLIE FROM CLIENTE WHERE CDCLIENTE = 'C0003'"),
              "Beta Materiais de Construção S.A.");
    // With commas between the cells the amount uses a decimal point: 117.81 must give the same
    // 11781 cents as 117,81 does in a file with semicolons. Dates are in the year-first form here.
    const LoadReport boletos = Load("boletos",
                                    "CDFILIAL,NRLANBOLREC,CDCLIENTE,DTEMISBOLREC,DTVENBOLREC,"
                                    "VRFINALBREC,CDREDUCONT\n"
                                    "1,13,C0013,2025-01-13,2025-02-13,117.81,13\n");
    ASSERT_TRUE(boletos.findings.empty()) << Describe(boletos.findings[0]);
    // Codes of digits get their leading zeros; a boleto with no remittance is not sent yet.
    EXPECT_EQ(Text("SELECT CDREDUCONT || IDSITUCNABR || VRFINALBREC FROM BOLETOREC WHERE "
                   "CDFILIAL = '0001' AND NRLANBOLREC = '0000000013'"),
              "013"
              "00"
              "11781");
}

TEST_P(LoaderTest, BadInputNamesLineAndColumnAndWritesNothing) {
    // Customers and accounts must already be there, or the good row would bring findings of its
    // own. Boletos are left out, so the table is empty and an unwanted row would show in the
    // snapshot.
    LoadFirstDay("boletos");
    const std::string header =
        "CDFILIAL;NRLANBOLREC;CDCLIENTE;DTEMISBOLREC;DTVENBOLREC;VRFINALBREC;CDREDUCONT\n";
    const std::string good = "0001;0000000013;C0013;13/01/2025;13/02/2025;117,81;013\n";
    ExpectRefused(
        "boletos",
        {
            {"wrong column",
             "CDFILIAL;NRLANBOLREC;CDCLIENTE;DTEMISBOLREC;DTVENBOLREC;VALOR\n" + good,
             "linha 1, coluna 6 (VALOR): coluna desconhecida \"VALOR\""},
            {"missing column", "CDFILIAL;NRLANBOLREC;CDCLIENTE;DTEMISBOLREC;DTVENBOLREC\n" + good,
             "linha 1: falta a coluna obrigatória VRFINALBREC no cabeçalho"},
            {"bad amount",
             header + good + "0001;0000000043;C0003;15/01/2025;15/02/2025;158,915;013\n",
             "linha 3, coluna 6 (VRFINALBREC): valor \"158,915\" com mais de duas casas decimais"},
            {"zero amount", header + "0001;0000000043;C0003;15/01/2025;15/02/2025;0,00;013\n",
             "linha 2, coluna 6 (VRFINALBREC): o valor \"0,00\" deve ser maior que zero"},
            {"bad date", header + good + "0001;0000000043;C0003;31/02/2025;15/02/2025;158,91;013\n",
             "linha 3, coluna 4 (DTEMISBOLREC): data inválida \"31/02/2025\" (use DD/MM/AAAA ou "
             "AAAA-MM-DD)"},
            {"due before issue",
             header + "0001;0000000043;C0003;15/02/2025;15/01/2025;158,91;013\n",
             "linha 2, coluna 5 (DTVENBOLREC): o vencimento 2025-01-15 é anterior à emissão "
             "2025-02-15"},
            {"duplicate key", header + good + "1;13;C0003;15/01/2025;15/02/2025;158,91;013\n",
             "linha 3, coluna 1 (CDFILIAL): chave repetida: já aparece na linha 2"},
            {"unknown customer",
             header + good + "0001;0000000043;C9999;15/01/2025;15/02/2025;158,91;013\n",
             "linha 3, coluna 3 (CDCLIENTE): cliente \"C9999\" não cadastrado"},
            {"unknown account", header + "0001;0000000043;C0003;15/01/2025;15/02/2025;158,91;099\n",
             "linha 2, coluna 7 (CDREDUCONT): conta \"099\" não cadastrada"},
            {"cells", header + "0001;0000000043;C0003;15/01/2025;15/02/2025;158,91\n",
             "linha 2: a linha tem 6 campos e o cabeçalho tem 7"},
            {"blank", header + "0001;0000000043;;15/01/2025;15/02/2025;158,91;013\n",
             "linha 2, coluna 3 (CDCLIENTE): valor obrigatório em branco"},
            {"too long", header + "0001;12345678901;C0003;15/01/2025;15/02/2025;158,91;013\n",
             "linha 2, coluna 2 (NRLANBOLREC): \"12345678901\" tem mais de 10 caracteres"},
            {"empty file", "",
             "linha 1: o arquivo está vazio: falta a linha de cabeçalho com os nomes das colunas"},
            {"header only", header,
             "linha 2: o arquivo só tem o cabeçalho, nenhuma linha de dados"},
        });
}

// The bank's texts for its codes, keyed by bank, kind, occurrence and code: a reason of no
// occurrence keeps '' there, so the server finds it under every occurrence.
TEST_P(LoaderTest, TheBanksTextsLoadByTheirKeyAndABadRowWritesNothing) {
    LoadFirstDay();
    EXPECT_EQ(Int("SELECT COUNT(*) FROM OCORCNABBANC WHERE CDBANCCNAB = '341'"), 7);
    EXPECT_EQ(Text("SELECT DSOCORCNAB FROM OCORCNABBANC WHERE CDBANCCNAB = '341' AND "
                   "IDTIPOOCOR = 'M' AND CDMOVIMENTO = '' AND CDOCORCNAB = '08'"),
              "Nosso número inválido");

    const std::string header = "CDBANCCNAB;IDTIPOOCOR;CDMOVIMENTO;CDOCORCNAB;DSOCORCNAB\n";
    const LoadReport changed =
        Load("ocorrencias-banco", header + "341;M;;08;Nosso número não confere\n1;o;;02;Entrada\n");
    ASSERT_TRUE(changed.findings.empty()) << Describe(changed.findings[0]);
    EXPECT_EQ(changed.changed, 1u);
    EXPECT_EQ(changed.inserted, 1u);
    EXPECT_EQ(Text("SELECT IDTIPOOCOR || DSOCORCNAB FROM OCORCNABBANC WHERE CDBANCCNAB = '001'"),
              "OEntrada");

    // The snapshot for these cases is taken after the change above, so it includes the new texts.
    // In the last case the occurrences 06 and 6 are the same key once padded. CDMOVIMENTO may be
    // filled only for a reason, so a row of kind O with 06 in it is refused.
    ExpectRefused("ocorrencias-banco",
                  {
                      {"kind", header + "341;X;;02;Entrada\n",
                       "linha 2, coluna 2 (IDTIPOOCOR): valor \"X\" inválido"},
                      {"occurrence of an occurrence", header + "341;O;06;02;Entrada\n",
                       "linha 2, coluna 3 (CDMOVIMENTO): só um motivo"},
                      {"no text", header + "341;O;;02;\n",
                       "linha 2, coluna 5 (DSOCORCNAB): valor obrigatório em branco"},
                      {"twice", header + "341;M;06;01;Saldo\n341;M;6;01;Conta\n",
                       "linha 3, coluna 1 (CDBANCCNAB): chave repetida: já aparece na linha 2"},
                  });
}

TEST_P(LoaderTest, ABoletoAReturnTouchedKeepsItsDataAndAnOpenOneTakesTheFiles) {
    LoadFirstDay();
    // Sets the situation directly, standing in for a processed return. From here on the loader
    // must treat boleto 13 as handled.
    db_->Execute(
        "UPDATE BOLETOREC SET IDSITUCNABR = '20' WHERE CDFILIAL = '0001' AND NRLANBOLREC = "
        "'0000000013'");
    // Has neither the account nor the remittance column, so the rows below also show what happens
    // to columns that a file omits.
    const std::string header =
        "CDFILIAL;NRLANBOLREC;CDCLIENTE;DTEMISBOLREC;DTVENBOLREC;VRFINALBREC\n";
    // The stored amount is 117,81, so 100,00 would change a handled boleto. The finding points at
    // column 6, the one that differs; the other cells repeat what is stored.
    const LoadReport refused =
        Load("boletos", header + "0001;0000000013;C0013;13/01/2025;13/02/2025;100,00\n");
    ASSERT_EQ(refused.findings.size(), 1u);
    EXPECT_EQ(Describe(refused.findings[0]),
              "linha 2, coluna 6 (VRFINALBREC): o boleto já foi tratado por um retorno ou tem "
              "baixa ou ajuste: seus dados não podem mudar");
    // The same data is no change, and its return situation stays.
    EXPECT_TRUE(Load("boletos", header + "0001;0000000013;C0013;13/01/2025;13/02/2025;117,81\n")
                    .findings.empty());
    EXPECT_EQ(Text("SELECT IDSITUCNABR FROM BOLETOREC WHERE NRLANBOLREC = '0000000013'"), "20");

    // Boleto 12 is still open, so the same kind of edit is accepted: it takes customer C0004 and
    // 9990 cents, and keeps remittance 0123700001 and situation 10.
    const LoadReport changed =
        Load("boletos", header + "0001;0000000012;C0004;12/01/2025;12/02/2025;99,90\n");
    ASSERT_TRUE(changed.findings.empty());
    EXPECT_EQ(changed.changed, 1u);
    // Columns the file does not have are left as they were.
    EXPECT_EQ(Text("SELECT CDCLIENTE || VRFINALBREC || NRREMCNABREC || IDSITUCNABR FROM "
                   "BOLETOREC WHERE NRLANBOLREC = '0000000012'"),
              "C0004"
              "9990"
              "0123700001"
              "10");
}

TEST_P(LoaderTest, ARemittanceKeepsItsCompanyAndBank) {
    LoadFirstDay();
    const std::string header =
        "CDFILIAL;NRLANBOLREC;CDCLIENTE;DTEMISBOLREC;DTVENBOLREC;VRFINALBREC;CDREDUCONT;"
        "NRREMCNABREC\n";
    // A remittance's bank comes from the boleto's account. Account 012 leads to a bank other than
    // the 341 already registered for remittance 0134100001, so the row is refused instead of
    // moving the remittance.
    const LoadReport other = Load(
        "boletos", header + "0001;0000000300;C0004;12/01/2025;12/02/2025;99,90;012;0134100001\n");
    ASSERT_EQ(other.findings.size(), 1u);
    EXPECT_EQ(Describe(other.findings[0]),
              "linha 2, coluna 8 (NRREMCNABREC): a remessa 0134100001 já está cadastrada com "
              "CDBANCO \"341\", que não pode mudar");
    // The account cell is blank, so nothing tells which bank the new remittance 0555 would belong
    // to.
    const LoadReport noAccount =
        Load("boletos", header + "0001;0000000300;C0004;12/01/2025;12/02/2025;99,90;;0555\n");
    ASSERT_EQ(noAccount.findings.size(), 1u);
    EXPECT_EQ(Describe(noAccount.findings[0]),
              "linha 2, coluna 8 (NRREMCNABREC): um boleto de remessa precisa da conta "
              "(CDREDUCONT), que diz o banco");
    // Both attempts used a new document number, 300; the count is still the first day's 8, so
    // neither was stored.
    EXPECT_EQ(Int("SELECT COUNT(*) FROM BOLETOREC"), 8);
}

TEST_P(LoaderTest, ABranchsProcessingDateMovesOnlyWhenAFileNamesIt) {
    LoadFirstDay();
    // Moves the date away from the one Load uses as today, so an unwanted overwrite with
    // 2025-03-20 would be visible.
    db_->Execute("UPDATE FILIAL SET DTPROCFILI = '2025-04-01' WHERE CDFILIAL = '0001'");
    const LoadReport report = Load("filiais",
                                   "CDFILIAL;CDEMPRESA;NMFILIAL\n"
                                   "0001;01;Matriz\n"
                                   "0002;01;Filial Centro\n");
    ASSERT_TRUE(report.findings.empty());
    EXPECT_EQ(report.inserted, 1u);
    // A missing column is not a difference: branch 0001 counts as the same although its stored
    // date is neither in the file nor today.
    EXPECT_EQ(report.same, 1u);
    EXPECT_EQ(Text("SELECT DTPROCFILI FROM FILIAL WHERE CDFILIAL = '0001'"), "2025-04-01");
    // A new branch needs a date, and with no column to give it the loader uses options.today.
    EXPECT_EQ(Text("SELECT DTPROCFILI FROM FILIAL WHERE CDFILIAL = '0002'"), "2025-03-20");
    const LoadReport unknown = Load("filiais", "CDFILIAL;CDEMPRESA;NMFILIAL\n0003;07;Outra\n");
    ASSERT_EQ(unknown.findings.size(), 1u);
    EXPECT_EQ(Describe(unknown.findings[0]),
              "linha 2, coluna 2 (CDEMPRESA): empresa \"07\" não cadastrada");
}

// The last argument names the runs after their database. GoogleTest needs these names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, LoaderTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace retorno_server::admin
