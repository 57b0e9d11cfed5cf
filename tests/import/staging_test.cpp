// Recording of error lines and occurrences, the display of the staging records, the
// catalogue and the log files.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "import/catalogue.h"
#include "import/dispatch.h"
#include "import/situation.h"
#include "readers/itau_family.h"
#include "services/util/datetime.h"
#include "services/util/messages.h"
#include "tests/readers/reader_fixture.h"
#include "tools/itau_lines.h"

namespace readers::testing {
namespace {

using Cli_rec00202::ImportStaging;

// Exercises the staging tables through the form that ReaderTest provides: what is stored for an
// error or an occurrence, which records survive, and what the operator sees and finds in the log
// files. Some tests append a record by hand, others read a generated Itaú file and then pick a
// line with Record. The current cdsRetorno record drives the filter of cdsErro, so a test either
// moves to the record first or switches the filter off before it looks at errors.
class StagingTest : public ReaderTest {
  protected:
    std::string Ocorrencia() { return S(Ret::OCORRENCIA); }
    void NewRecord() { form.cdsRetorno.Append(); }
};

TEST_F(StagingTest, ErrorLines) {
    // A description that is empty or only blanks adds no row.
    form.Grava_Erro(7, "   ", "N");
    form.Grava_Erro(7, "", "N");
    EXPECT_TRUE(form.cdsErro.IsEmpty());
    form.Grava_Erro(7, std::string(250, 'x'), "N");
    form.cdsErro.SetFiltered(false);
    form.cdsErro.First();
    EXPECT_EQ(form.cdsErro.FieldByName("CDLINHA").AsString(), "0000000007");
    // The line number is stored with ten digits but shown with at least four: 7 shows as "0007",
    // and 1004 in a later test as "1004".
    EXPECT_EQ(form.cdsErro.FieldByName("CDLINHA").DisplayText(), "0007");
    EXPECT_EQ(form.cdsErro.FieldByName("DESCRICAO").AsString(), std::string(200, 'x'));
    EXPECT_EQ(form.cdsErro.FieldByName("CDGERAL").AsString(), "N");
}

TEST_F(StagingTest, OccurrencesOfALine) {
    // Each row runs its calls on one fresh record. For bank "341" the code "0300" and blanks leave
    // no trace, and other codes keep their padding (" 5|"); for "237" the code is trimmed ("5|").
    // PSOCORR holds a code width: after widths 4 and 2 it is "2".
    const struct {
        const char* bank;
        std::vector<std::pair<const char*, int>> calls;
        const char* ocorrencia;
        const char* psocorr;
    } cases[] = {
        {"341", {{"0300", 6}, {" 0300 ", 6}, {"   ", 6}, {"", 6}}, "", ""},
        {"341", {{" 5", 2}}, " 5|", "2"},
        {"237", {{" 5", 2}}, "5|", "2"},
        {"341", {{"0301  ", 6}, {"0302  ", 6}, {"0303  ", 6}}, "0301  |0302  |0303  |", "6"},
        {"237", {{"0212", 4}, {"12", 2}}, "0212|12|", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bank) + " " + c.ocorrencia);
        form.stCdBancCnab = c.bank;
        NewRecord();
        for (const auto& [code, width] : c.calls) form.Grava_Ocorrencia(1, code, width);
        EXPECT_EQ(Ocorrencia(), c.ocorrencia);
        EXPECT_EQ(S(Ret::PSOCORR), c.psocorr);
        // Drops the unposted record so that the next row starts with an empty list.
        form.cdsRetorno.Cancel();
    }
}

TEST_F(StagingTest, OccurrenceListIsCutAtItsSize) {
    form.stCdBancCnab = "237";
    NewRecord();
    // Thirty entries of five characters with their separator make 150; the cut at 100 leaves
    // twenty whole ones.
    for (int i = 0; i < 30; ++i) form.Grava_Ocorrencia(1, "0312", 4);
    EXPECT_EQ(Ocorrencia().size(), 100u);
    EXPECT_EQ(Ocorrencia().substr(0, 10), "0312|0312|");
}

TEST_F(StagingTest, ExisteRegistroKeepsOnlyRecordsWithAValue) {
    NewRecord();
    EXPECT_TRUE(form.Existe_Registro());
    EXPECT_EQ(form.cdsRetorno.RecordCount(), 1);

    // Without company, bank and branch the new record holds nothing.
    form.CdEmpresa.clear();
    form.CdBanco.clear();
    svc::Morvala::ClearLogin();
    NewRecord();
    EXPECT_FALSE(form.Existe_Registro());
    // The refused record is gone, so the count is still that of the first one.
    EXPECT_EQ(form.cdsRetorno.RecordCount(), 1);
    NewRecord();
    // Zero is a value, only null is not: this amount alone is enough to keep the record.
    F(Ret::VRTXCART).SetFloat(0);
    EXPECT_TRUE(form.Existe_Registro());
    EXPECT_EQ(form.cdsRetorno.RecordCount(), 2);
    // Keeping a record also posts it, so the caller need not.
    EXPECT_FALSE(form.cdsRetorno.Editing());
}

TEST_F(StagingTest, ErrorGridFollowsTheSelectedLine) {
    ReadFile(Cli_rec00203::Description(),
             cnabgen::File({cnabgen::ItauHeader(), cnabgen::ItauDetail(),
                            cnabgen::ItauDetail().at(254, cnabgen::amount(1)),
                            cnabgen::ItauDetail().at(254, cnabgen::amount(2))}));
    form.Grava_Erro(1, "geral", "S");
    auto visible = [&] {
        std::vector<std::string> out;
        for (form.cdsErro.First(); !form.cdsErro.Eof(); form.cdsErro.Next())
            out.push_back(form.cdsErro.FieldByName("DESCRICAO").AsString());
        return out;
    };
    Record(3);
    EXPECT_EQ(form.cdsErro.Filter(), "CDGERAL = 'S'OR CDLINHA = '0000000003'");
    EXPECT_EQ(visible(), (std::vector<std::string>{Text("VRTITUPG_INV"), "geral"}));
    Record(2);
    EXPECT_EQ(visible(), std::vector<std::string>{"geral"});
    Record(1);  // the header's record has no line number
    EXPECT_EQ(form.cdsErro.Filter(), "CDGERAL = 'S'OR CDLINHA = ''");
    EXPECT_EQ(visible(), std::vector<std::string>{"geral"});
}

TEST_F(StagingTest, OccurrencesOfTheServerStayWithLinesBeyond999) {
    std::vector<std::string> lines{cnabgen::ItauHeader()};
    for (int i = 0; i < 1005; ++i) lines.push_back(cnabgen::ItauDetail());
    ReadFile(Cli_rec00203::Description(), cnabgen::File(lines));
    Record(1004);
    const std::string linha = S(Ret::CDLINHA);
    ASSERT_EQ(linha, "0000001004");
    EXPECT_EQ(F(Ret::CDLINHA).DisplayText(), "1004");

    // The validation answers with occurrences of the staging lines.
    for (const char* l : {"0000001004", "0000000004"}) {
        form.cdsOcorrencia.Append();
        form.cdsOcorrencia.FieldByName("CDLINHA").SetString(l);
        form.cdsOcorrencia.FieldByName("DSERRCNABR").SetString(std::string("ocorrência ") + l);
        form.cdsOcorrencia.Post();
    }
    form.AppendServerOccurrences();
    Record(4);
    ASSERT_EQ(form.cdsErro.RecordCount(), 1);
    EXPECT_EQ(form.cdsErro.FieldByName("DESCRICAO").AsString(), "ocorrência 0000000004");
    Record(1004);
    ASSERT_EQ(form.cdsErro.RecordCount(), 1);
    EXPECT_EQ(form.cdsErro.FieldByName("DESCRICAO").AsString(), "ocorrência 0000001004");
}

TEST_F(StagingTest, SituationTextsAndColours) {
    const struct {
        const char* code;
        const char* text;
        // Empty for a situation without a colour of its own; the optional itself is compared
        // below, so a colour appearing there would fail.
        std::optional<int> color;
    } cases[] = {
        {"20", "Agendado", 32896},
        {"90", "Liquidado", 32768},
        {"01", "Rejeitado", 255},
        {"10", "Sem Retorno", {}},
        {"00", "Não Agendado", {}},
        {"77", "77", {}},  // a code the catalogue lacks shows as the catalogue answers
    };
    NewRecord();
    for (const auto& c : cases) {
        F(Ret::IDSITUCNABR).SetString(c.code);
        EXPECT_EQ(F(Ret::IDSITUCNABR).DisplayText(), c.text);
        EXPECT_EQ(Cli_rec00202::SituationFontColor(c.code), c.color);
    }
}

TEST_F(StagingTest, CatalogueIntoCdsMsg) {
    EXPECT_EQ(Cli_rec00202::MsgPadraoLines().size(), 55u);
    form.CopyCatalogueToMsg();
    form.CopyCatalogueToMsg();  // every first activation starts it afresh
    auto& m = form.cdsMsg;
    // Still 55 after two copies: the second replaces the rows of the first instead of adding to
    // them.
    ASSERT_EQ(m.RecordCount(), 55);
    m.First();
    EXPECT_EQ(m.FieldByName("CDMESSAGE").AsString(), "ARQU_DEVE_SER");
    EXPECT_EQ(m.FieldByName("DSMESSAGE").AsString(), "Arquivo deve ser informado.");
    m.Last();
    EXPECT_EQ(m.FieldByName("CDMESSAGE").AsString(), "CONTA_DUPL");
    EXPECT_EQ(m.FieldByName("DSMESSAGE").AsString(),
              "Existem mais de uma conta corrente do tipo \"Circulante\"  para o mesmo Banco "
              "(%s), Ag. (%s) e Conta Corr. (%s)");
    EXPECT_EQ(form.Msg("VRTXCART_NINF"), "Taxa de cartório não informada. ");
    EXPECT_EQ(form.Msg("TpAjTxCart_Inf"),
              "Tipo de Ajuste para Taxa de Cartório deve ser cadastrado na tela \"Parâmetros de "
              "Contas a Receber\".");
    // Every key once.
    svc::TMessages keys;
    for (auto line : Cli_rec00202::MsgPadraoLines()) {
        // Asked before the key is added, so a repeated key fails at its second line, which the
        // message prints.
        EXPECT_FALSE(keys.Contains(svc::TMessages::KeyOf(line))) << line;
        keys.Add(line);
    }
}

TEST_F(StagingTest, LogFilesNextToTheReturnFile) {
    ReadFile(Cli_rec00203::Description(),
             cnabgen::File({cnabgen::ItauHeader(), cnabgen::ItauDetail()}));
    form.cdsOcorrencia.Append();
    form.cdsOcorrencia.FieldByName("CDLINHA").SetString("0000000002");
    form.cdsOcorrencia.Post();
    form.cdsRetorno.SetFilter("NOT BOLETO IS NULL");
    // Left on during the writing below, to show that the filter does not narrow what is saved.
    form.cdsRetorno.SetFiltered(true);

    // The stamp is two digits each for year, month, day, hour, minute and second: 5 March 2024,
    // 14:07:09 gives 240305140709.
    const auto stamp = ImportStaging::LogStamp(svc::SysUtils::EncodeDate(2024, 3, 5) +
                                               svc::SysUtils::EncodeTime(14, 7, 9));
    EXPECT_EQ(stamp, "240305140709");
    const auto names = ImportStaging::LogFileNames(stamp);
    EXPECT_EQ(names.retorno, "cdsLogRetornoCNAB240305140709.cds");
    EXPECT_EQ(names.ocorrencia, "cdsLogOcorrenciaCNAB240305140709.cds");

    // The blanks around the path must be trimmed before its folder is taken, or the logs would not
    // land beside the return file.
    form.Arquivo = "  " + form.Arquivo + " ";
    const auto written = form.WriteLogFiles(stamp);
    EXPECT_EQ(written.retorno, (dir_ / names.retorno).string());
    EXPECT_EQ(written.ocorrencia, (dir_ / names.ocorrencia).string());

    // The whole table, filter or not.
    svc::TClientDataSet back;
    back.LoadFromFile(written.retorno);
    EXPECT_EQ(back.RecordCount(), 2);
    back.Last();
    EXPECT_EQ(back.FieldByName("NOSSONUMERO").AsString(), "123456789");
    back.LoadFromFile(written.ocorrencia);
    EXPECT_EQ(back.RecordCount(), 1);

    form.Arquivo = (dir_ / "missing-dir" / "x.ret").string();
    // A missing folder is not created; the failure reaches the caller as an exception.
    EXPECT_THROW(form.WriteLogFiles(stamp), svc::EDatabaseError);
}

TEST(TipoRetorno, DispatcherChoice) {
    using Cli_rec00202::TipoRetornoForReading;
    // Bank "237" gives 0 whatever the second argument is. For "069" the argument counts: 1 stays 1
    // and -1 becomes 0. For "394" the -1 is passed through.
    EXPECT_EQ(TipoRetornoForReading("237", 1), 0);
    EXPECT_EQ(TipoRetornoForReading("237", -1), 0);
    EXPECT_EQ(TipoRetornoForReading("069", -1), 0);
    EXPECT_EQ(TipoRetornoForReading("069", 1), 1);
    EXPECT_EQ(TipoRetornoForReading("394", -1), -1);
}

}  // namespace
}  // namespace readers::testing
