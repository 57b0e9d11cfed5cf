// The Portugues family readers (Portugues, and SICOOB's CNAB 400 file) on files built
// position by position.
#include <gtest/gtest.h>

#include "readers/portugues_family.h"
#include "services/util/datetime.h"
#include "tests/readers/reader_fixture.h"
#include "tools/portugues_lines.h"

namespace readers::testing {
namespace {

using cnabgen::amount;
using cnabgen::ddmmyy;
using cnabgen::File;
using cnabgen::PortuguesDetail;
using cnabgen::PortuguesHeader;
using cnabgen::PortuguesTrailer;
using cnabgen::PortuguesVariedDetail;

// These codes go to the form as the chosen bank and into the generated lines, so a file's header
// matches the form unless a test deliberately mixes them.
constexpr const char* kPortugues = "069";
constexpr const char* kSicoob = "756";

// Adds one-line reads to the shared fixture. Each helper leaves the staging cursor on the detail
// record, so S, F and V in a test read that line's fields straight away.
class PortuguesTest : public ReaderTest {
  protected:
    // Header, one detail line, trailer; the detail is line 2.
    void ReadDetail(std::string_view bank, const cnabgen::Line& detail, bool cobranca = true) {
        // Readings append to both tables. Without emptying them, a second read in the same test
        // would find the first read's detail at record 2 and inherit its errors.
        form.cdsErro.EmptyDataSet();
        form.cdsRetorno.EmptyDataSet();
        ChooseBank(std::string(bank));
        const ReaderDescription& d =
            bank == kSicoob ? Cli_rec00218::Description() : Cli_rec00208::Description();
        ReadFile(d, File({PortuguesHeader(bank), detail, PortuguesTrailer(bank)}), cobranca);
        Record(2);
    }
    void ReadPortugues(const cnabgen::Line& detail, bool cobranca = true) {
        ReadDetail(kPortugues, detail, cobranca);
    }
    void ReadSicoob(const cnabgen::Line& detail) { ReadDetail(kSicoob, detail); }
    // Builds the form that Errors() returns for the detail line: line number without leading
    // zeros, message text, then the flag N. The bank error on the header carries S instead.
    std::string Err(const std::string& key) { return "2|" + Text(key) + "|N"; }
};

TEST_F(PortuguesTest, SettledBoletoInCobrancaMode) {
    // The ten characters 42-51 hold the document number. The blanks on both sides are dropped and
    // the result is padded with zeros to ten digits, giving 0000012345.
    ReadPortugues(PortuguesDetail().at(42, "  12345   "));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::CDLINHA), "0000000002");
    EXPECT_EQ(S(Ret::CDFILIAL), "0001");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");
    EXPECT_EQ(S(Ret::NOSSONUMERO), "000012345678");
    EXPECT_EQ(S(Ret::CDBANCO), "069");
    EXPECT_EQ(S(Ret::CDAGENCIA), "12345");
    EXPECT_EQ(S(Ret::CDCONTA), "12345678");
    EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 14));
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 15));
    EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_EQ(S(Ret::IDPROTESTREC), "N");
    EXPECT_TRUE(Errors().empty());
    // ReadFile sets this flag to true before the reader runs, so the check shows that the reader
    // did not clear it.
    EXPECT_TRUE(form.boConfirma);
}

// One distinct amount per field, so a sum tells which fields were read.
cnabgen::Line WithEveryAmount(cnabgen::Line line, double paid) {
    // The fields are 13 characters wide and adjoin. In hundredths the values are powers of two (1,
    // 2, 4, 8, 16, 32, 128, 256), so no two sets of fields give the same sum. The weight 64 is
    // left out because 254 holds the paid amount.
    return line.at(176, amount(0.01))
        .at(189, amount(0.02))
        .at(202, amount(0.04))
        .at(215, amount(0.08))
        .at(228, amount(0.16))
        .at(241, amount(0.32))
        .at(254, amount(paid))
        .at(267, amount(1.28))
        .at(280, amount(2.56));
}

TEST_F(PortuguesTest, AmountsAndThePaidAmountCheck) {
    // 100.00 + surcharges 0.04 1.28 2.56 - discounts 0.01 0.02 0.08 0.16 0.32 = 103.29.
    ReadPortugues(WithEveryAmount(PortuguesDetail(), 103.29));
    // The discounts are 0.01 + 0.02 + 0.08 + 0.16 + 0.32 and the surcharges 0.04 + 1.28 + 2.56.
    // The tolerance is there because hundredths have no exact binary form and the sums can differ
    // in the last bits.
    EXPECT_NEAR(V(Ret::VRDESCONTO), 0.59, 1e-9);
    EXPECT_NEAR(V(Ret::VRACRESCIMO), 3.88, 1e-9);
    EXPECT_TRUE(Errors().empty());

    // One cent below the expected 103.29 is enough to raise the error, so the check allows no cent
    // of slack.
    ReadPortugues(WithEveryAmount(PortuguesDetail(), 103.28));
    EXPECT_EQ(Errors(), std::vector<std::string>{Err("VRTITUPG_INV")});
}

// With cobranca false the reader stores the identification, the occurrence date, the nominal and
// the paid amount, then leaves the record. The 26 blanks at 267 cover both surcharge fields,
// 267-279 and 280-292.
TEST_F(PortuguesTest, DescontoModeEndsAfterThePaidAmount) {
    // A rejection with reason codes, amounts that do not add up, blank surcharge fields.
    ReadPortugues(WithEveryAmount(PortuguesDetail(), 90.00)
                      .at(109, "03")
                      .at(267, std::string(26, ' '))
                      .at(319, "0102"),
                  /*cobranca=*/false);
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");
    EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 14));
    EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
    EXPECT_EQ(V(Ret::VRPAGO), 90.00);
    // The line does carry 0.59 of discounts in fields that come before the paid amount, yet no
    // total is stored in this mode.
    EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
    EXPECT_EQ(V(Ret::VRACRESCIMO), 0.0);
    // Code 03 would give situation 01 in Cobranca mode. Null shows that the mapping was not run at
    // all.
    EXPECT_TRUE(F(Ret::IDSITUCNABR).IsNull());
    EXPECT_TRUE(F(Ret::IDPROTESTREC).IsNull());
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    EXPECT_TRUE(F(Ret::OCORRENCIA).IsNull());
    EXPECT_TRUE(Errors().empty());
}

// One row is one generated file: the bank picks the reader, and the occurrence goes to 109-110 of
// its detail line.
struct SituationCase {
    const char* bank;
    const char* occurrence;
    const char* situation;
    const char* protest;  // "" = untouched
};

class PortuguesSituations : public PortuguesTest,
                            public ::testing::WithParamInterface<SituationCase> {};

TEST_P(PortuguesSituations, MapTheOccurrenceCode) {
    const auto& c = GetParam();
    ReadDetail(c.bank, PortuguesDetail(c.bank).at(109, c.occurrence));
    EXPECT_EQ(S(Ret::IDSITUCNABR), c.situation);
    EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
    // The payment date only for a settled boleto.
    EXPECT_EQ(F(Ret::DTPAGAMENTO).IsNull(), std::string_view(c.situation) != "90");
}

// Rows for the same code under both banks pin where the readers part: 05 and a blank code give 10
// for Portugues but 90 for SICOOB. A changed situation here also changes whether the payment date
// is expected, since the test derives that from 90.
INSTANTIATE_TEST_SUITE_P(
    Members, PortuguesSituations,
    ::testing::Values(
        // Portugues writes the protest indicator on every call of its routine.
        SituationCase{kPortugues, "09", "00", "N"}, SituationCase{kPortugues, "02", "20", "N"},
        SituationCase{kPortugues, "14", "20", "N"}, SituationCase{kPortugues, "19", "20", "S"},
        SituationCase{kPortugues, "23", "20", "S"}, SituationCase{kPortugues, "03", "01", "N"},
        SituationCase{kPortugues, "24", "01", "N"}, SituationCase{kPortugues, "27", "01", "N"},
        SituationCase{kPortugues, "30", "01", "N"}, SituationCase{kPortugues, "32", "01", "N"},
        SituationCase{kPortugues, "06", "90", "N"}, SituationCase{kPortugues, "17", "90", "N"},
        SituationCase{kPortugues, "05", "10", "N"}, SituationCase{kPortugues, "  ", "10", "N"},
        // SICOOB only for its four scheduled codes, and settles any code it does not list.
        SituationCase{kSicoob, "09", "00", ""}, SituationCase{kSicoob, "10", "00", ""},
        SituationCase{kSicoob, "02", "20", "N"}, SituationCase{kSicoob, "14", "20", "N"},
        SituationCase{kSicoob, "19", "20", "S"}, SituationCase{kSicoob, "23", "20", "S"},
        SituationCase{kSicoob, "03", "01", ""}, SituationCase{kSicoob, "26", "01", ""},
        SituationCase{kSicoob, "06", "90", ""}, SituationCase{kSicoob, "05", "90", ""},
        SituationCase{kSicoob, "  ", "90", ""}));

// Positions 319-328 hold up to five two-character codes. Each one kept is written as occurrence
// plus reason plus a bar. In 0012 the code 00 is skipped and 12 becomes 0312|. A settled
// occurrence such as 06 ignores the codes.
TEST_F(PortuguesTest, ReasonCodesOfARejection) {
    const struct {
        const char* occurrence;
        const char* reason;  // 319-328
        const char* ocorrencia;
    } cases[] = {
        {"03", "0012", "0312|"},
        {"24", "0102030405", "2401|2402|2403|2404|2405|"},
        // A blank code is skipped, not the end.
        {"27", "01  03", "2701|2703|"},
        {"32", "  01", "3201|"},  // the reason text is trimmed first
        {"03", "", ""},
        {"06", "0102", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.occurrence) + " " + c.reason);
        ReadPortugues(PortuguesDetail().at(109, c.occurrence).at(319, c.reason));
        EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
        // The first character of the expected text tells whether it is empty, so PSOCORR must be 4
        // exactly when at least one reason was kept.
        EXPECT_EQ(S(Ret::PSOCORR), *c.ocorrencia ? "4" : "");
    }
    // SICOOB records no reasons.
    ReadSicoob(PortuguesDetail(kSicoob).at(109, "03").at(319, "0102"));
    EXPECT_EQ(S(Ret::IDSITUCNABR), "01");
    EXPECT_TRUE(F(Ret::OCORRENCIA).IsNull());
}

TEST_F(PortuguesTest, BankCheckAgainstTheChosenBank) {
    ReadPortugues(PortuguesDetail());
    EXPECT_TRUE(form.boConfirma);

    // Another bank's code than the chosen one; a later header is an accepted record.
    form.cdsRetorno.EmptyDataSet();
    ChooseBank(kPortugues);
    ReadFile(Cli_rec00208::Description(),
             File({PortuguesHeader("341"), PortuguesDetail(), PortuguesHeader()}));
    EXPECT_FALSE(form.boConfirma);
    EXPECT_EQ(Errors(), std::vector<std::string>{"1|" + Text("BANCO_INV") + "|S"});
    EXPECT_EQ(BoletoCount(), 1);

    // The reader's own code is not what counts.
    form.cdsErro.EmptyDataSet();
    // The SICOOB reader accepts a 341 header because the form also says 341. The staging table
    // still holds the previous reading, so only the flag and the errors are checked here.
    ChooseBank("341");
    ReadFile(Cli_rec00218::Description(), File({PortuguesHeader("341"), PortuguesDetail(kSicoob)}));
    EXPECT_TRUE(form.boConfirma);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PortuguesTest, PortuguesIdentification) {
    // Nothing to identify the boleto: only the inscription errors.
    ReadPortugues(PortuguesDetail()
                      .at(2, "  ")
                      .at(4, std::string(14, ' '))
                      .at(38, std::string(14, ' '))
                      .at(71, std::string(12, ' ')));
    EXPECT_TRUE(F(Ret::BOLETO).IsNull());
    // The blank our number is not reported, because that check is reached only once the boleto is
    // identified. The extra parentheses keep the comma inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(Errors(), (std::vector<std::string>{Err("INSCEMPR_NINF"), Err("INSC_NINF")}));

    // A document without a branch does not identify either.
    ReadPortugues(PortuguesDetail().at(38, "    ").at(71, std::string(12, ' ')));
    EXPECT_TRUE(F(Ret::BOLETO).IsNull());
    EXPECT_TRUE(Errors().empty());

    // Branch and document do; the our number is checked after.
    ReadPortugues(PortuguesDetail().at(71, std::string(12, ' ')));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(Errors(), std::vector<std::string>{Err("NOSNUM_INV")});
}

// SICOOB takes the document from 117-126 and a fixed branch 9999, so blanking 38-51 loses nothing.
// As 13 digits of cents, 10000.00 is 0000001000000; its last six digits are the zeros that fall in
// the shared 189-194.
TEST_F(PortuguesTest, SicoobFieldMap) {
    ReadSicoob(PortuguesDetail(kSicoob)
                   .at(2, "  1")  // the inscription type is 2-4
                   .at(38, std::string(14, ' '))
                   .at(117, "    12345 ")
                   .at(153, amount(10100.00))
                   // 182-194 shares 189-194 with the next discount field, zeros here.
                   .at(182, amount(10000.00)));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::CDFILIAL), "9999");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");
    EXPECT_EQ(S(Ret::NOSSONUMERO), "12345678");
    EXPECT_EQ(S(Ret::CDBANCO), "756");
    EXPECT_EQ(S(Ret::CDAGENCIA), "12345");
    EXPECT_EQ(S(Ret::CDCONTA), "0123456");
    EXPECT_EQ(V(Ret::VRDESCONTO), 10000.00);
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 15));
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PortuguesTest, SicoobIdentification) {
    // The our number is checked before the filling test, on its last 8 characters.
    ReadSicoob(PortuguesDetail(kSicoob).at(63, "1234        ").at(117, std::string(10, ' ')));
    // The field at 63 is not blank, but its last eight characters are, which is enough for the
    // error. Unlike in Portugues, it is reported even though no boleto results.
    EXPECT_TRUE(F(Ret::BOLETO).IsNull());
    EXPECT_EQ(Errors(), std::vector<std::string>{Err("NOSNUM_INV")});

    // The document alone identifies: the branch is fixed.
    ReadSicoob(PortuguesDetail(kSicoob).at(63, std::string(12, ' ')));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::CDFILIAL), "9999");
    EXPECT_EQ(Errors(), std::vector<std::string>{Err("NOSNUM_INV")});
}

// The agency is trimmed first, and loses a final 0 only if five characters remain. The account is
// trimmed, then cut to its last seven characters: 123456789 gives 3456789. A shorter one, such as
// 12345, is not padded.
TEST_F(PortuguesTest, SicoobAgencyAndAccount) {
    const struct {
        const char* agency;   // 18-22
        const char* account;  // 23-31
        const char* cdagencia;
        const char* cdconta;
    } cases[] = {
        {"12340", "000123456", "1234", "0123456"},  // five characters ending in 0: cut
        {"1234 ", "1234567  ", "1234", "1234567"},  // four characters stay
        {"12345", "  12345  ", "12345", "12345"},   // another last digit stays whole
        {" 1230", "123456789", "1230", "3456789"},  // four once trimmed
        {"     ", "         ", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agency);
        ReadSicoob(PortuguesDetail(kSicoob).at(18, c.agency).at(23, c.account));
        EXPECT_EQ(S(Ret::CDAGENCIA), c.cdagencia);
        EXPECT_EQ(S(Ret::CDCONTA), c.cdconta);
    }
}

TEST_F(PortuguesTest, VariedFilesReadWithoutErrors) {
    for (const char* bank : {kPortugues, kSicoob}) {
        SCOPED_TRACE(bank);
        // Both tables start empty for each bank; otherwise the second count would include the
        // first bank's eight boletos.
        form.cdsErro.EmptyDataSet();
        form.cdsRetorno.EmptyDataSet();
        ChooseBank(bank);
        std::vector<std::string> lines{PortuguesHeader(bank)};
        for (int i = 0; i < 8; ++i) lines.push_back(PortuguesVariedDetail(i, bank));
        lines.push_back(PortuguesTrailer(bank));
        // Here bank is a plain pointer, so this compares addresses. It holds because the loop runs
        // over the constants themselves; a copy of the text would need a comparison by content.
        ReadFile(bank == kSicoob ? Cli_rec00218::Description() : Cli_rec00208::Description(),
                 File(lines));
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(BoletoCount(), 8);
        Record(2);
        const std::string first = S(Ret::NOSSONUMERO);
        // Record 1 is the header, so the detail made with i is record i + 2, and record 6 is the
        // one made with i = 4.
        Record(6);  // the rejection
        EXPECT_EQ(S(Ret::IDSITUCNABR), "01");
        EXPECT_NE(S(Ret::NOSSONUMERO), first);
    }
}

// The entry functions take no form or path. They work through frmImportaCNAB, which SetUp points
// at this form, and on the file that WriteReturnFile stored in Arquivo, so the file must be
// written before the call.
TEST_F(PortuguesTest, EntriesWorkOnTheImportForm) {
    ChooseBank(kPortugues);
    WriteReturnFile(File({PortuguesHeader(), PortuguesDetail(), PortuguesTrailer()}));
    Cli_rec00208::Retorno_Portugues(false);
    Record(2);
    EXPECT_TRUE(F(Ret::IDSITUCNABR).IsNull());  // Desconto mode
    Cli_rec00208::Retorno_Portugues(true);
    // The second reading of the same file appends to the three records of the first, so its detail
    // is record 3 + 2.
    Record(5);
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");

    form.cdsRetorno.EmptyDataSet();
    ChooseBank(kSicoob);
    WriteReturnFile(File({PortuguesHeader(kSicoob), PortuguesDetail(kSicoob)}));
    Cli_rec00218::Retorno_SICOOB();
    Record(2);
    EXPECT_EQ(S(Ret::CDBANCO), "756");
}

}  // namespace
}  // namespace readers::testing
