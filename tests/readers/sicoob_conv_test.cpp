// The SICOOB CNAB 240 reader on files built position by position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/hsbc_family.h"
#include "services/util/datetime.h"
#include "tests/readers/segment_fixture.h"
#include "tools/sicoob240_lines.h"

namespace readers::testing {
namespace {

using cnabgen::amount;
using cnabgen::File;
using cnabgen::Line;
using cnabgen::Sicoob240BatchHeader;
using cnabgen::Sicoob240BatchTrailer;
using cnabgen::Sicoob240FileHeader;
using cnabgen::Sicoob240FileTrailer;
using cnabgen::Sicoob240SegmentT;
using cnabgen::Sicoob240SegmentU;
using svc::SysUtils::EncodeDate;

// File header (with the agency and account), batch header, the boleto's lines, trailers:
// the segment T is line 3.
std::vector<std::string> Batch(const std::vector<std::string>& lines) {
    return OneBatch("756", lines, Sicoob240FileHeader());
}
// The segment T must come first: it opens the boleto, and the segment U after it completes the
// same record.
std::string OneBoleto(const Line& t, const Line& u) {
    return File(Batch({t, u}));
}

// A 15-character amount; a negative value gives a blank field.
std::string Amount(double value) {
    // A blank amount and a zero amount are different inputs: a blank paid amount is reported as
    // missing, a zero one is not. The case tables therefore use -1 for a blank field.
    return value < 0 ? std::string(15, ' ') : amount(value, 15);
}

class SicoobConvTest : public SegmentReaderTest {
  protected:
    // The staging tables are emptied before each read, so a test can read several files without
    // carrying over records or errors.
    void Read(const std::string& bytes) { ReadAfresh(Cli_rec00219::Description(), "756", bytes); }
    // Moves on to the boleto after reading, since the first record belongs to the file header and
    // has no BOLETO mark.
    void ReadBoleto(const Line& t, const Line& u) {
        Read(OneBoleto(t, u));
        FirstBoleto();
    }
};

// Our number and document come from the segment T, paid amount and dates from the segment U, and
// all of them must end up in one record under the T's line number.
TEST_F(SicoobConvTest, SettledBoletoSpansItsTwoSegments) {
    ReadBoleto(Sicoob240SegmentT().at(41, "  12345"), Sicoob240SegmentU());
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::CDLINHA), "0000000003");
    EXPECT_EQ(S(Ret::CDFILIAL), "0001");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");
    EXPECT_EQ(S(Ret::NOSSONUMERO), "  12345");  // as read
    EXPECT_EQ(S(Ret::CDBANCO), "756");
    EXPECT_TRUE(F(Ret::CDAGENCIA).IsNull());
    EXPECT_TRUE(F(Ret::CDCONTA).IsNull());
    EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
    EXPECT_EQ(V(Ret::VRACRESCIMO), 0.0);
    EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
    EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), EncodeDate(2024, 3, 14));
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), EncodeDate(2024, 3, 15));
    EXPECT_TRUE(F(Ret::DTVENCIMENTO).IsNull());
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_TRUE(F(Ret::IDPROTESTREC).IsNull());
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(form.boConfirma);
    // The file header's agency and account stay in the record of line 1.
    ASSERT_EQ(form.cdsRetorno.RecordCount(), 2);
    // There are just two records: one for the file header and one for the boleto. The batch
    // header, the segment U and the trailers add none.
    Record(1);
    EXPECT_TRUE(F(Ret::BOLETO).IsNull());
    EXPECT_EQ(S(Ret::CDAGENCIA), "12345");
    EXPECT_EQ(S(Ret::CDCONTA), "000000067890");
}

// The second header carries another agency and account and arrives while the boleto is the last
// thing read. Its values must not be written into that boleto.
TEST_F(SicoobConvTest, ALaterFileHeaderLeavesTheBoletoBeforeIt) {
    Read(File({Sicoob240FileHeader(), Sicoob240BatchHeader(), Sicoob240SegmentT(),
               Sicoob240SegmentU(), Sicoob240FileHeader().at(53, "99999").at(59, "111111111111")}));
    FirstBoleto();
    EXPECT_TRUE(F(Ret::CDAGENCIA).IsNull());
    EXPECT_TRUE(F(Ret::CDCONTA).IsNull());
}

// The numbers in the field names are the positions in the segment U where each amount is written.
struct AmountCase {
    const char* name;
    const char* occurrence;
    double surcharge18, discount33, discount48;  // -1: blank
    double paid63, paid78;
    double surcharge108, surcharge123;
    const char* at108;  // text over 108-122 when not null
    double vrPago, vrDesconto, vrAcrescimo;
    // Listed in the order in which they are reported, without line or flag, which ErrorsOf adds.
    std::vector<std::string> errors;  // keys, against the segment T line
};

class SicoobConvAmounts : public SicoobConvTest,
                          public ::testing::WithParamInterface<AmountCase> {};

// Each row is written into a segment U and checked through the three totals it must give. Both
// segments get the row's occurrence, so they agree on whether the boleto is settled.
TEST_P(SicoobConvAmounts, AddsUpTheBoletosAmounts) {
    const AmountCase& c = GetParam();
    Line u = Sicoob240SegmentU()
                 .at(16, c.occurrence)
                 .at(18, Amount(c.surcharge18))
                 .at(33, Amount(c.discount33))
                 .at(48, Amount(c.discount48))
                 .at(63, Amount(c.paid63))
                 .at(78, Amount(c.paid78))
                 .at(108, Amount(c.surcharge108))
                 .at(123, Amount(c.surcharge123));
    // Written last so that it replaces the amount already put at 108. This is how a row gets text
    // there that no number could produce.
    if (c.at108) u.at(108, c.at108);
    ReadBoleto(Sicoob240SegmentT().at(16, c.occurrence), u);
    // DOUBLE_EQ allows for the rounding of sums such as 0.10 + 0.20 + 0.30, which need not equal
    // the literal 0.60 bit for bit.
    EXPECT_DOUBLE_EQ(V(Ret::VRPAGO), c.vrPago);
    EXPECT_DOUBLE_EQ(V(Ret::VRDESCONTO), c.vrDesconto);
    EXPECT_DOUBLE_EQ(V(Ret::VRACRESCIMO), c.vrAcrescimo);
    EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
    EXPECT_EQ(Errors(), ErrorsOf(3, c.errors));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SicoobConvAmounts,
    ::testing::Values(
        AmountCase{"SurchargesAddUp",
                   "06",
                   0.10,
                   0,
                   0,
                   100.60,
                   100.60,
                   0.20,
                   0.30,
                   nullptr,
                   100.60,
                   0,
                   0.60,
                   {}},
        AmountCase{
            "DiscountsAddUp", "17", 0, 0.50, 0.25, 99.25, 99.25, 0, 0, nullptr, 99.25, 0.75, 0, {}},
        AmountCase{"SecondPaidReplacesTheFirst",
                   "06",
                   0,
                   0,
                   0,
                   50.00,
                   100.00,
                   0,
                   0,
                   nullptr,
                   100.00,
                   0,
                   0,
                   {}},
        AmountCase{"BlankFirstPaid",
                   "06",
                   0,
                   0,
                   0,
                   -1,
                   100.00,
                   0,
                   0,
                   nullptr,
                   100.00,
                   0,
                   0,
                   {"VRPG_NINF"}},
        AmountCase{"InvalidSurcharge",
                   "06",
                   0,
                   0,
                   0,
                   100.00,
                   100.00,
                   0,
                   0,
                   "00000000000001X",
                   100.00,
                   0,
                   0,
                   {"VRACRE_INV"}},
        AmountCase{"PaidOneCentShort",
                   "06",
                   0.10,
                   0,
                   0,
                   100.09,
                   100.09,
                   0,
                   0,
                   nullptr,
                   100.09,
                   0,
                   0.10,
                   {"VRTITUPG_INV"}},
        // No paid-amount check for a boleto that is not settled.
        AmountCase{"ScheduledNotChecked", "02", 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SicoobConvTest, ErrorsOfASegmentUAreListedWithItsBoleto) {
    Read(File({Sicoob240FileHeader(), Sicoob240BatchHeader(), Sicoob240SegmentT(),
               // An unreadable occurrence date is the zero date, and no error.
               Sicoob240SegmentU().at(138, "99999999"), Sicoob240SegmentT(),
               Sicoob240SegmentU().at(123, "0000000000000AB").at(146, std::string(8, ' ')),
               Sicoob240BatchTrailer()}));
    EXPECT_EQ(Errors(), (std::vector<std::string>{Err(5, "VRACRE_INV"), Err(5, "DTPG_NINF")}));
    Record(2);
    EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), svc::kZeroDate);
    EXPECT_FALSE(F(Ret::DTOCORRENCIA).IsNull());
    // The error table shows only the rows of the current boleto, so its count changes with the
    // record: 0 here and 2 after moving to the next one.
    EXPECT_EQ(form.cdsErro.RecordCount(), 0);
    Record(3);
    EXPECT_EQ(S(Ret::CDLINHA), "0000000005");
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    EXPECT_EQ(form.cdsErro.RecordCount(), 2);
}

// The pair with movement "28" is filled with values that would raise errors if it were read: a
// blank our number and an "x" in amounts and date. It sits between two good boletos so that
// leakage into either would show.
TEST_F(SicoobConvTest, Movement28LinesAreSkipped) {
    Read(File(
        {Sicoob240FileHeader(), Sicoob240BatchHeader(), Sicoob240SegmentT(), Sicoob240SegmentU(),
         Sicoob240SegmentT().at(16, "28").at(41, std::string(7, ' ')).at(82, "x"),
         Sicoob240SegmentU().at(16, "28").at(18, "x").at(63, "x").at(146, "x"),
         Sicoob240SegmentT().at(110, "0000099999"), Sicoob240SegmentU(), Sicoob240BatchTrailer()}));
    EXPECT_EQ(BoletoCount(), 2);
    EXPECT_TRUE(Errors().empty());
    // Nothing of the skipped pair reaches the boleto before it.
    FirstBoleto();
    EXPECT_EQ(S(Ret::CDLINHA), "0000000003");
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(V(Ret::VRACRESCIMO), 0.0);
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), EncodeDate(2024, 3, 15));
    // Step off the first boleto before searching, because the loop stops at a record with BOLETO
    // set and would otherwise stay where it is.
    form.cdsRetorno.Next();
    while (F(Ret::BOLETO).IsNull()) form.cdsRetorno.Next();
    EXPECT_EQ(S(Ret::CDLINHA), "0000000007");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000099999");
}

TEST_F(SicoobConvTest, BlankOurNumberAndOccurrence) {
    // The document number is left in place, so the boleto is still identified and staged. With no
    // occurrence it gets situation "10", and as it is not settled its payment date is not taken.
    ReadBoleto(Sicoob240SegmentT().at(16, "  ").at(41, std::string(7, ' ')),
               Sicoob240SegmentU().at(16, "  "));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::IDSITUCNABR), "10");
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    EXPECT_EQ(Errors(), (std::vector<std::string>{Err(3, "NOSNUM_INV"), Err(3, "IDOCOR_NINF")}));
}

struct SituationCase {
    const char* occurrence;
    const char* situation;
    const char* protest;  // "" = untouched
};

class SicoobConvSituations : public SicoobConvTest,
                             public ::testing::WithParamInterface<SituationCase> {};

// The same code goes into both segments, and each row is a separate file. Besides the situation,
// the test covers the two fields that depend on it or on the code: protest indicator and payment
// date.
TEST_P(SicoobConvSituations, MapsTheOccurrenceCode) {
    const auto& c = GetParam();
    ReadBoleto(Sicoob240SegmentT().at(16, c.occurrence), Sicoob240SegmentU().at(16, c.occurrence));
    EXPECT_EQ(S(Ret::IDSITUCNABR), c.situation);
    EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
    // The payment date only for a settled boleto.
    EXPECT_EQ(F(Ret::DTPAGAMENTO).IsNull(), std::string(c.situation) != "90");
}

// Situation "20" comes with an indicator, "N" for "02" and "14" and "S" for "19" and "23". The
// other rows leave it untouched, and codes without a meaning of their own here, such as "30" and
// "25", end in "10".
INSTANTIATE_TEST_SUITE_P(
    Table, SicoobConvSituations,
    ::testing::Values(SituationCase{"09", "00", ""}, SituationCase{"02", "20", "N"},
                      SituationCase{"14", "20", "N"}, SituationCase{"19", "20", "S"},
                      SituationCase{"23", "20", "S"}, SituationCase{"03", "01", ""},
                      SituationCase{"26", "01", ""}, SituationCase{"06", "90", ""},
                      SituationCase{"17", "90", ""}, SituationCase{"10", "10", ""},
                      SituationCase{"30", "10", ""}, SituationCase{"25", "10", ""}));

TEST_F(SicoobConvTest, ReasonCodesOfARejection) {
    const struct {
        const char* occurrence;
        const char* reason;  // T 214-223
        // Each code is stored behind its occurrence: "12" under "03" becomes "0312|". That makes
        // every stored code four characters wide, hence the "4" expected in PSOCORR.
        const char* ocorrencia;
    } cases[] = {
        {"03", "00", ""},
        {"03", "0012", "0312|"},
        // Blank and "00" codes are passed over, the later ones recorded.
        {"03", "01  00  03", "0301|0303|"},
        {"26", "0102030405", "2601|2602|2603|2604|2605|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.occurrence) + " " + c.reason);
        // All ten positions are blanked before the reason is written, so a short reason such as
        // "00" is not followed by codes left from the default line.
        ReadBoleto(Sicoob240SegmentT()
                       .at(16, c.occurrence)
                       .at(214, std::string(10, ' '))
                       .at(214, c.reason),
                   Sicoob240SegmentU().at(16, c.occurrence));
        EXPECT_EQ(S(Ret::IDSITUCNABR), "01");
        EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
        EXPECT_EQ(S(Ret::PSOCORR), *c.ocorrencia ? "4" : "");
    }
}

TEST_F(SicoobConvTest, HeaderAndLineChecks) {
    const auto T = Sicoob240SegmentT();
    const auto U = Sicoob240SegmentU();
    const auto batch = Sicoob240BatchHeader();
    ExpectFileChecks(
        Cli_rec00219::Description(), "756",
        {
            {"OtherBank",
             {Sicoob240FileHeader("399"), batch, T, U},
             {Err(1, "BANCO_INV", "S")},
             false},
            {"NoReturnFile",
             {Sicoob240FileHeader().at(143, " "), batch, T, U},
             {Err(1, "ARQRET_INV", "S")},
             true},
            // Batch headers are not read.
            {"BatchHeaderWithoutInscription",
             {Sicoob240FileHeader(), Sicoob240BatchHeader().at(18, std::string(16, ' ')), T, U},
             {},
             true},
            {"FirstLineNoFileHeader", {batch, T, U}, {Err(1, "HEADER_INV", "S")}, true},
            {"LaterFileHeader",
             {Sicoob240FileHeader(), batch, T, U, Sicoob240FileHeader("001")},
             {Err(5, "LINHA_INV", "S"), Err(5, "BANCO_INV", "S")},
             false},
            {"BlankAndUnknownLines",
             {Sicoob240FileHeader(), "", batch, T, U, Sicoob240FileTrailer().at(8, "4")},
             {Err(2, "LINHA_VAZIA", "S"), Err(6, "LINHA_INV", "S")},
             true},
        });
    // The agency and account are read whatever the checks gave.
    Read(OneBoleto(T, U).replace(0, 3, "399"));
    // The first three characters of the file are the header's bank code, so replacing them makes
    // the bank check fail. The agency must be stored even so.
    Record(1);
    EXPECT_EQ(S(Ret::CDAGENCIA), "12345");
    EXPECT_FALSE(form.boConfirma);
}

TEST_F(SicoobConvTest, TrimmedLinesReadAsBlankBeyondTheirEnd) {
    const auto lines = RightTrimmed(Batch({Sicoob240SegmentT(), Sicoob240SegmentU()}));
    ASSERT_LT(lines[3].size(), 240u);
    Read(File(lines));
    FirstBoleto();
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), EncodeDate(2024, 3, 15));
    EXPECT_TRUE(Errors().empty());

    // Cut before the payment date: a blank date of the settled boleto.
    ReadBoleto(Sicoob240SegmentT(), Sicoob240SegmentU().cut(145));
    // The cut keeps 138-145, the occurrence date, and drops everything from 146, where the payment
    // date starts. The missing part reads as blank, so the result is the ordinary missing-date
    // error and not a failure to read.
    EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), EncodeDate(2024, 3, 14));
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    EXPECT_EQ(Errors(), std::vector<std::string>{Err(3, "DTPG_NINF")});
}

// Goes through the dispatcher by bank code instead of naming the reader's description, so it also
// covers the link between "756" and this entry.
TEST_F(SicoobConvTest, RunsAsTheReaderOfBank756) {
    RunSelected("756", &Cli_rec00219::Retorno_SICOOB_CONV,
                OneBoleto(Sicoob240SegmentT(), Sicoob240SegmentU()));
    EXPECT_EQ(BoletoCount(), 1);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace readers::testing
