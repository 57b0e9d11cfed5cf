// The HSBC reader (CNAB 240) on files built position by position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/hsbc_family.h"
#include "services/util/datetime.h"
#include "tests/readers/segment_fixture.h"
#include "tools/hsbc_lines.h"

namespace readers::testing {
namespace {

using cnabgen::amount;
using cnabgen::File;
using cnabgen::HsbcBatchHeader;
using cnabgen::HsbcBatchTrailer;
using cnabgen::HsbcFileHeader;
using cnabgen::HsbcFileTrailer;
using cnabgen::HsbcSegmentT;
using cnabgen::HsbcSegmentU;
using cnabgen::Line;
using svc::SysUtils::EncodeDate;

// File header, batch header (with its credit date), the boleto's lines, trailers: the
// segment T is line 3.
std::vector<std::string> Batch(const std::vector<std::string>& lines) {
    return OneBatch("399", lines, HsbcFileHeader(), HsbcBatchHeader());
}
std::string OneBoleto(const Line& t, const Line& u) {
    return File(Batch({t, u}));
}

// Read runs the whole file with the HSBC description and bank 399, and ReadBoleto also selects the
// boleto's record, so the field checks can follow directly. Several tests read more than once and
// each time expect the errors of the last file only.
class HsbcTest : public SegmentReaderTest {
  protected:
    void Read(const std::string& bytes) { ReadAfresh(Cli_rec00206::Description(), "399", bytes); }
    void ReadBoleto(const Line& t, const Line& u) {
        Read(OneBoleto(t, u));
        FirstBoleto();
    }
    // A null field has no date worth comparing, so tests check IsNull first wherever the date may
    // be missing.
    svc::TDateTime Paid() { return F(Ret::DTPAGAMENTO).AsDateTime(); }
};

TEST_F(HsbcTest, SettledBoletoSpansItsTwoSegments) {
    // The branch is written with a leading blank and expected back without it. The amounts are
    // chosen so that 97.50 paid and the fee of 2.50 meet the nominal 100.00.
    ReadBoleto(HsbcSegmentT().at(18, " 01234").at(199, amount(2.50, 15)),
               HsbcSegmentU().at(93, amount(97.50, 15)));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::CDLINHA), "0000000003");
    EXPECT_EQ(S(Ret::CDFILIAL), "0001");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");
    EXPECT_EQ(S(Ret::NOSSONUMERO), "00012345678");
    EXPECT_EQ(S(Ret::CDBANCO), "399");
    EXPECT_EQ(S(Ret::CDAGENCIA), "01234");
    EXPECT_EQ(S(Ret::CDCONTA), "0000000567890");
    EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
    EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);  // the fee went to the paid amount
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(V(Ret::VRACRESCIMO), 0.0);
    EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_EQ(Paid(), EncodeDate(2024, 3, 15));  // the batch's credit date
    EXPECT_TRUE(F(Ret::DTOCORRENCIA).IsNull());
    EXPECT_TRUE(F(Ret::DTVENCIMENTO).IsNull());
    EXPECT_TRUE(F(Ret::IDPROTESTREC).IsNull());
    EXPECT_TRUE(F(Ret::OCORRENCIA).IsNull());
    // The unit's own variable still holds the fee after the read, although the staged discount has
    // gone back to 0.
    EXPECT_EQ(Cli_rec00206::doVrDesconto, 2.50);
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(form.boConfirma);
    // The headers share one record, the segment U has none of its own.
    ASSERT_EQ(form.cdsRetorno.RecordCount(), 2);
    // The credit date is kept for the boletos of the batch and is not written into the record that
    // the headers share.
    Record(1);
    EXPECT_TRUE(F(Ret::BOLETO).IsNull());
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
}

// The comments give the line positions each amount is written to, with T and U naming the segment.
// Members from vrPago on are expected results.
struct AmountCase {
    const char* name;
    const char* occurrence;
    double fee;           // T 199-213
    double discounts[3];  // U 18-32, 33-47, 48-62
    double paid;          // U 93-107
    double at108, at123;  // U 108-122, 123-137
    double vrPago, vrDesconto, vrAcrescimo;
    double vrTxCart;                  // -1: no value
    std::vector<std::string> errors;  // keys, against the segment T line
};

class HsbcAmounts : public HsbcTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(HsbcAmounts, AddsUpTheBoletosAmounts) {
    const AmountCase& c = GetParam();
    // Both segments get the same occurrence, as they describe one boleto, and amounts a case
    // leaves out are written as zeros.
    ReadBoleto(HsbcSegmentT().at(16, c.occurrence).at(199, amount(c.fee, 15)),
               HsbcSegmentU()
                   .at(16, c.occurrence)
                   .at(18, amount(c.discounts[0], 15))
                   .at(33, amount(c.discounts[1], 15))
                   .at(48, amount(c.discounts[2], 15))
                   .at(93, amount(c.paid, 15))
                   .at(108, amount(c.at108, 15))
                   .at(123, amount(c.at123, 15)));
    EXPECT_EQ(BoletoCount(), 1);
    EXPECT_DOUBLE_EQ(V(Ret::VRPAGO), c.vrPago);
    EXPECT_DOUBLE_EQ(V(Ret::VRDESCONTO), c.vrDesconto);
    EXPECT_DOUBLE_EQ(V(Ret::VRACRESCIMO), c.vrAcrescimo);
    // A fee of 0 and no fee at all are different results, so -1 stands for a field that must
    // remain null.
    if (c.vrTxCart < 0)
        EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
    else
        EXPECT_DOUBLE_EQ(V(Ret::VRTXCART), c.vrTxCart);
    EXPECT_EQ(Errors(), ErrorsOf(3, c.errors));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HsbcAmounts,
    ::testing::Values(
        AmountCase{"FeeAddedToThePaidAmount", "06", 2.50, {}, 97.50, 0, 0, 100.00, 0, 0, -1, {}},
        // Scheduled: nothing paid, so the fee is not added.
        AmountCase{"FeeNotAddedToNothingPaid", "14", 2.50, {}, 0, 0, 0, 0, 0, 0, -1, {}},
        AmountCase{
            "DiscountsAddUp", "06", 0, {0.10, 0.20, 0.30}, 99.40, 0, 0, 99.40, 0.60, 0, -1, {}},
        AmountCase{
            "SurchargeFromBothPositions", "17", 0, {}, 101.50, 1.00, 0.50, 101.50, 0, 1.50, -1, {}},
        AmountCase{"NotaryFeeOf23", "23", 0, {}, 0, 1.50, 0.25, 0, 0, 0.25, 1.50, {}},
        // Movement 28 is read like any other, its 108-122 a notary fee.
        AmountCase{"Movement28IsRead", "28", 0, {}, 0, 3.00, 0, 0, 0, 0, 3.00, {}},
        AmountCase{"PaidOneCentShort",
                   "06",
                   1.00,
                   {0.50},
                   98.49,
                   0,
                   0,
                   99.49,
                   0.50,
                   0,
                   -1,
                   {"VRTITUPG_INV"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HsbcTest, ErrorsOfASegmentUAreListedWithItsBoleto) {
    Read(File({HsbcFileHeader(), HsbcBatchHeader(), HsbcSegmentT(),
               HsbcSegmentU().at(93, std::string(15, ' ')), HsbcSegmentT().at(16, "23"),
               HsbcSegmentU().at(16, "23").at(108, "00000000000001X"), HsbcBatchTrailer()}));
    EXPECT_EQ(Errors(), (std::vector<std::string>{Err(3, "VRPG_NINF"), Err(3, "VRTITUPG_INV"),
                                                  Err(5, "VRTXCART_INV")}));
    // The error grid shows each boleto's own errors.
    Record(2);
    // The headers share record 1, so the two boletos are records 2 and 3. Selecting a record
    // narrows the error set to that boleto's line.
    EXPECT_EQ(form.cdsErro.RecordCount(), 2);
    Record(3);
    EXPECT_EQ(S(Ret::CDLINHA), "0000000005");
    ASSERT_EQ(form.cdsErro.RecordCount(), 1);
    EXPECT_EQ(form.cdsErro.FieldByName("DESCRICAO").AsString(), Text("VRTXCART_INV"));
}

// The second boleto has no fee. If the 2.50 of the first were still held, its paid amount would
// come out as 102.50 and fail the paid check.
TEST_F(HsbcTest, EachSegmentTStartsItsOwnFee) {
    Read(File({HsbcFileHeader(), HsbcBatchHeader(), HsbcSegmentT().at(199, amount(2.50, 15)),
               HsbcSegmentU().at(93, amount(97.50, 15)), HsbcSegmentT(), HsbcSegmentU()}));
    Record(3);
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(Cli_rec00206::doVrDesconto, 0.0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(HsbcTest, BlankOurNumberAndOccurrence) {
    ReadBoleto(HsbcSegmentT().at(16, "  ").at(38, std::string(11, ' ')),
               HsbcSegmentU().at(16, "  "));
    // Still a boleto: a segment T always is.
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    // A blank occurrence is reported as missing and falls to situation 10. That is not a settled
    // one, so the boleto gets no payment date and no error about it.
    EXPECT_EQ(S(Ret::IDSITUCNABR), "10");
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    EXPECT_EQ(Errors(), (std::vector<std::string>{Err(3, "NOSNUM_INV"), Err(3, "IDOCOR_NINF")}));
}

struct SituationCase {
    const char* occurrence;
    const char* situation;
};

class HsbcSituations : public HsbcTest, public ::testing::WithParamInterface<SituationCase> {};

TEST_P(HsbcSituations, MapsTheOccurrenceCode) {
    const auto& c = GetParam();
    // The reason positions are blanked so that the occurrence code alone decides the situation.
    ReadBoleto(HsbcSegmentT().at(16, c.occurrence).at(214, std::string(10, ' ')),
               HsbcSegmentU().at(16, c.occurrence));
    EXPECT_EQ(S(Ret::IDSITUCNABR), c.situation);
    EXPECT_TRUE(F(Ret::IDPROTESTREC).IsNull());
    // The credit date only for a settled boleto.
    EXPECT_EQ(F(Ret::DTPAGAMENTO).IsNull(), std::string(c.situation) != "90");
}

// The codes cover the four results: 00, 20, 01 and the settled 90, besides 10, which a blank
// occurrence also gets.
INSTANTIATE_TEST_SUITE_P(Table, HsbcSituations,
                         ::testing::Values(SituationCase{"09", "00"}, SituationCase{"14", "20"},
                                           SituationCase{"25", "20"}, SituationCase{"02", "10"},
                                           SituationCase{"03", "01"}, SituationCase{"26", "01"},
                                           SituationCase{"30", "01"}, SituationCase{"06", "90"},
                                           SituationCase{"17", "90"}, SituationCase{"05", "10"}));

TEST_F(HsbcTest, ReasonCodesOfARejection) {
    // Whether 00 is recorded depends on the whole code: 0300 is left out, but 2600 is kept. In the
    // case of 01, a blank pair and 03, the scan goes on past the blank, giving 3001 and 3003. Ten
    // characters hold at most five codes.
    const struct {
        const char* occurrence;
        const char* reason;  // T 214-223
        const char* ocorrencia;
    } cases[] = {
        {"03", "1718", "0317|0318|"},
        // "0300" is never recorded.
        {"03", "0017", "0317|"},
        // A blank group does not stop the later ones; "00" of another code is recorded.
        {"30", "01  03", "3001|3003|"},
        {"26", "00", "2600|"},
        {"26", "0102030405", "2601|2602|2603|2604|2605|"},
        {"03", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.occurrence) + " " + c.reason);
        // All ten positions are blanked before the reason is written, since a shorter text
        // replaces only its own length and would leave the rest of the default line in place.
        ReadBoleto(
            HsbcSegmentT().at(16, c.occurrence).at(214, std::string(10, ' ')).at(214, c.reason),
            HsbcSegmentU().at(16, c.occurrence));
        EXPECT_EQ(S(Ret::IDSITUCNABR), "01");
        EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
        // The width is 6 although each code has only four characters, and it stays empty when no
        // code was recorded.
        EXPECT_EQ(S(Ret::PSOCORR), *c.ocorrencia ? "6" : "");
    }
}

// The batch header's credit date is the payment date of its own batch's settled boletos.
TEST_F(HsbcTest, CreditDateGoesToTheSettledBoletosOfItsOwnBatch) {
    std::vector<std::string> lines{HsbcFileHeader(), HsbcBatchHeader("15032024")};
    int document = 0;
    // Each call adds the two lines of one boleto and numbers it from 1000000001 upwards. Those ten
    // digits fill the document field, so every record can be told apart later.
    auto add = [&](const char* occurrence) {
        const std::string number = std::to_string(1000000000 + ++document);
        lines.push_back(HsbcSegmentT().at(16, occurrence).at(110, number));
        lines.push_back(HsbcSegmentU().at(16, occurrence));
    };
    add("06");
    // The first batch ends with an unsettled boleto to show that its empty date is not filled in
    // when the next batch header arrives.
    add("14");  // the last boleto of the first batch is not settled
    lines.push_back(HsbcBatchTrailer());
    lines.push_back(HsbcBatchHeader("20032024"));
    add("17");
    add("03");
    add("06");
    lines.push_back(HsbcBatchTrailer());
    lines.push_back(HsbcFileTrailer());
    Read(File(lines));
    // One record for the file header and five for the boletos: the second batch header and the
    // trailers must not add any.
    ASSERT_EQ(form.cdsRetorno.RecordCount(), 6);
    const struct {
        const char* document;
        svc::TDateTime date;  // 0: none
    } expected[] = {
        {"", 0},  // the file header's record
        {"1000000001", EncodeDate(2024, 3, 15)},
        {"1000000002", 0},  // not the second batch's date
        {"1000000003", EncodeDate(2024, 3, 20)},
        {"1000000004", 0},
        {"1000000005", EncodeDate(2024, 3, 20)},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        Record(i + 1);
        // The document number is checked first, which ties the date that follows to the right
        // boleto even if records were lost or moved.
        EXPECT_EQ(S(Ret::NRLANBOLREC), expected[i].document);
        if (expected[i].date == 0)
            EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
        else
            EXPECT_EQ(Paid(), expected[i].date);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(HsbcTest, CreditDateThatCannotBeGiven) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> errors;
    } cases[] = {
        {"Blank",
         {HsbcFileHeader(), HsbcBatchHeader("        "), HsbcSegmentT(), HsbcSegmentU(),
          HsbcSegmentT().at(16, "02"), HsbcSegmentU().at(16, "02")},
         {Err(3, "DTPG_NINF")}},
        {"Invalid",
         {HsbcFileHeader(), HsbcBatchHeader("32132024"), HsbcSegmentT(), HsbcSegmentU()},
         {Err(3, "DTCRED_INV")}},
        // A boleto after its batch's trailer belongs to no batch.
        {"OutsideABatch",
         {HsbcFileHeader(), HsbcBatchHeader(), HsbcBatchTrailer(), HsbcSegmentT(), HsbcSegmentU()},
         {Err(4, "DTPG_NINF")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Read(File(c.lines));
        FirstBoleto();
        // Whatever the reason, the date stays null; no date of another batch or of an earlier read
        // may stand in for it.
        EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
        EXPECT_EQ(Errors(), c.errors);
    }
}

TEST_F(HsbcTest, HeaderAndLineChecks) {
    const auto T = HsbcSegmentT();
    const auto U = HsbcSegmentU();
    const auto batch = HsbcBatchHeader();
    ExpectFileChecks(
        Cli_rec00206::Description(), "399",
        {
            {"OtherBank", {HsbcFileHeader("237"), batch, T, U}, {Err(1, "BANCO_INV", "S")}, false},
            {"NoReturnFile",
             {HsbcFileHeader().at(143, "1"), batch, T, U},
             {Err(1, "ARQRET_INV", "S")},
             true},
            {"BatchHeaderWithoutInscription",
             {HsbcFileHeader(), HsbcBatchHeader().at(18, " ").at(20, std::string(14, ' ')), T, U},
             {Err(2, "INSCEMPR_NINF"), Err(2, "INSC_NINF")},
             true},
            {"FirstLineNoFileHeader", {batch, T, U}, {Err(1, "HEADER_INV", "S")}, true},
            // A later file header is no accepted record and is checked again.
            {"LaterFileHeader",
             {HsbcFileHeader(), batch, T, U, HsbcFileHeader("341")},
             {Err(5, "LINHA_INV", "S"), Err(5, "BANCO_INV", "S")},
             false},
            {"BlankAndUnknownLines",
             {HsbcFileHeader(), "", batch, T, U, HsbcFileTrailer().at(8, "7")},
             {Err(2, "LINHA_VAZIA", "S"), Err(6, "LINHA_INV", "S")},
             true},
        });
}

TEST_F(HsbcTest, TrimmedLinesReadAsBlankBeyondTheirEnd) {
    const auto lines = RightTrimmed(Batch({HsbcSegmentT(), HsbcSegmentU()}));
    // Index 3 is the segment U. If trimming had not shortened it, the checks below would pass
    // without testing short lines at all.
    ASSERT_LT(lines[3].size(), 240u);
    Read(File(lines));
    FirstBoleto();
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_EQ(Paid(), EncodeDate(2024, 3, 15));
    // Trimming takes away trailing blanks only, so the zero amounts are still in the line and
    // nothing is reported as missing.
    EXPECT_TRUE(Errors().empty());

    // Cut inside the fields: the missing surcharges are blank amounts of the boleto.
    ReadBoleto(HsbcSegmentT(), HsbcSegmentU().cut(107));
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(V(Ret::VRACRESCIMO), 0.0);
    // The cut keeps the paid amount, which ends at 107, and drops the fields at 108-122 and
    // 123-137. Each of them is reported as missing, so the same error appears twice, while the
    // surcharge itself stays 0.
    EXPECT_EQ(Errors(), (std::vector<std::string>{Err(3, "VRACRE_NINF"), Err(3, "VRACRE_NINF")}));
}

// The other tests pass the HSBC description directly. This one gives the bank code and the entry
// function expected for it, so the choice of reader is covered too.
TEST_F(HsbcTest, RunsAsTheReaderOfBank399) {
    RunSelected("399", &Cli_rec00206::Retorno_HSBC, OneBoleto(HsbcSegmentT(), HsbcSegmentU()));
    EXPECT_EQ(BoletoCount(), 1);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace readers::testing
