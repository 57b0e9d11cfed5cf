// The common reader: the line loop, record-type and header checks, the CNAB 240 segment
// layout, and the step kinds the bank descriptions are made of.
#include "readers/engine.h"

#include <gtest/gtest.h>

#include "readers/cli_rec00221_sicredi.h"
#include "readers/itau_family.h"
#include "readers/portugues_family.h"
#include "tests/readers/reader_fixture.h"
#include "tools/itau_lines.h"
#include "tools/portugues_lines.h"
#include "tools/sicredi_lines.h"

namespace readers::testing {
namespace {

using cnabgen::amount;
using cnabgen::Cnab240Line;
using cnabgen::Cnab400Line;
using cnabgen::File;
using cnabgen::ItauDetail;
using cnabgen::ItauHeader;
using cnabgen::ItauTrailer;
using cnabgen::PortuguesDetail;
using cnabgen::PortuguesHeader;
using cnabgen::SicrediDetail;
using cnabgen::SicrediHeader;

// Tests of the line loop itself read with this complete CNAB 400 description. Tests that need
// other accepted types or other steps build their own description further down.
const ReaderDescription& Itau() {
    return Cli_rec00203::Description();
}

using EngineTest = ReaderTest;

TEST_F(EngineTest, EmptyFileStagesNothing) {
    ReadFile(Itau(), "");
    EXPECT_TRUE(form.cdsRetorno.IsEmpty());
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(form.boConfirma);
}

TEST_F(EngineTest, EveryLineLeavesOneStagingRecord) {
    const std::string detail = ItauDetail();
    ReadFile(Itau(), File({ItauHeader(), detail, "", "5xyz", detail, ItauTrailer()}));
    // Six lines give six records, so the blank line and the rejected one keep their places and
    // record n still belongs to line n.
    ASSERT_EQ(form.cdsRetorno.RecordCount(), 6);
    // Only a wrong record type and the blank line are reported; a trailer is not read.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"3|" + Text("LINHA_VAZIA") + "|S",
                                                  "4|" + Text("LINHA_INV") + "|S"}));
    // The header's record carries the company, bank and branch but no boleto mark, so it must not
    // be counted as a boleto.
    Record(1);
    EXPECT_TRUE(F(Ret::BOLETO).IsNull());
    EXPECT_EQ(S(Ret::CDEMPRESATELA), "01");
    EXPECT_EQ(S(Ret::CDBANCOTELA), "341");
    EXPECT_EQ(S(Ret::FILIPROC), "0001");
    Record(5);
    // Blank lines count.
    EXPECT_EQ(S(Ret::CDLINHA), "0000000005");
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(BoletoCount(), 2);
}

TEST_F(EngineTest, OnlyTheFirstLineMustBeAHeader) {
    ReadFile(Itau(), File({"", ItauHeader()}));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"1|" + Text("LINHA_VAZIA") + "|S",
                                                  "2|" + Text("LINHA_INV") + "|S"}));

    // Both data sets are emptied by hand so that the expected error and the boleto count belong to
    // the second read alone.
    form.cdsErro.EmptyDataSet();
    form.cdsRetorno.EmptyDataSet();
    ReadFile(Itau(), File({ItauDetail()}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"1|" + Text("HEADER_INV") + "|S"});
    // ...and is read as a detail record all the same.
    EXPECT_EQ(BoletoCount(), 1);
}

TEST_F(EngineTest, ReadersThatAcceptLaterHeaders) {
    ReaderDescription d = ItauFamilyDescription({.entry = "Test", .bank = "341"});
    d.acceptedTypes = "019";
    ReadFile(d, File({ItauHeader(), ItauDetail(), ItauHeader("237")}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"3|" + Text("BANCO_INV") + "|S"});
    EXPECT_FALSE(form.boConfirma);
}

TEST_F(EngineTest, ProgressAfterEveryLine) {
    std::vector<std::int64_t> positions;
    // The callback reads the position at the moment it is called, so the vector shows both how
    // often progress is reported and how far it had moved each time.
    form.ProcessMessages = [&] { positions.push_back(form.gauStatusPosition); };
    // Line ends of any kind count as two characters.
    ReadFile(Itau(), std::string(ItauHeader()) + "\n" + std::string(ItauDetail()) + "\r\nabc");
    // A 400-character line counts as 402 whether it ends in one character or two. The last line
    // has three characters and no line end and still adds 5, from 804 to 809.
    EXPECT_EQ(positions, (std::vector<std::int64_t>{402, 804, 809}));
}

TEST_F(EngineTest, FileThatCannotBeOpened) {
    // The path names a file that this test never creates, and ReadReturn is called directly, so
    // the exception has to reach the caller.
    form.Arquivo = (dir_ / "missing.ret").string();
    EXPECT_THROW(ReadReturn(form, Itau()), std::runtime_error);
}

// A segment layout reader in the shape of the banks' CNAB 240 tables.
ReaderDescription Segments() {
    // The detail steps run on a segment T and the segmentU steps on the line that completes it.
    // Work values read from the T, such as the reason text, and its occurrence are still there
    // when the U steps run; the reason codes depend on that.
    ReaderDescription d;
    d.entry = "Test240";
    d.family = Family::Cnab240;
    d.acceptedTypes = "1359";
    d.movement28 = Movement28::Skip;
    d.header = {ReturnFileCheck({143, 143}, "2"), BankCheck({1, 3}, {"399"})};
    // This step writes straight into the current staging record, which is still the one the file
    // header started, so the date does not reach the boletos.
    d.batchHeader = {Convert(Routine::DtPagamento, {200, 207}, "ddmmyyyy"),
                     BlankCheck({18, 18}, "INSCEMPR_NINF")};
    // Order matters here. The work values are read before Set copies one of them, the amounts are
    // zeroed before the conversions fill them, and FeeCarryFirst comes after the discount
    // conversion because it takes that amount away for the segment U.
    d.detail = {
        Read(Work::Branch, {106, 109}),
        Read(Work::Document, {110, 119}),
        Read(Work::OurNumber, {38, 48}),
        SetLiteral(Ret::BOLETO, "BOLETO"),
        SetLineNumber(),
        Set(Ret::NOSSONUMERO, Work::OurNumber),
        ZeroAmounts(true),
        ReadOccurrence({16, 17}),
        Convert(Routine::VrNominal, {82, 96}),
        Convert(Routine::VrDesconto, {199, 213}),
        FeeCarryFirst(true),
        Read(Work::Reason, {214, 223}, Treat::Trim),
    };
    // The paid amount is converted before the carried fee is added to it, and the check of the
    // paid amount comes after both. SetSituation must precede the two conditional steps, since
    // their conditions test the situation it sets.
    d.segmentU = {
        Convert(Routine::VrPagamento, {93, 107}),
        FeeCarrySecond(),
        SetSituation(),
        PaidCheck().If(Situation({"90"})),
        RecordReasons({.groupLength = 2, .groupCount = 5, .width = 6, .padTo = 6})
            .If(Situation({"01"})),
    };
    // Occurrence 06 leads to situation 90 and so to the paid check, while 03 leads to 01 and so to
    // the reason codes. No occurrence runs both.
    d.situation.rows = {{{"06"}, "90"}, {{"03"}, "01"}};
    return d;
}

// Positions given to at() count from 1, as in the bank layouts. The 2 at position 143 is what the
// return file check of Segments() expects.
cnabgen::Line FileHeader240() {
    return Cnab240Line().at(1, "399").at(8, "0").at(143, "2");
}
// Position 18 is filled because the batch header step reports a blank there; the date is written
// day first to match its ddmmyyyy format.
cnabgen::Line BatchHeader240() {
    return Cnab240Line().at(1, "399").at(8, "1").at(18, "2").at(200, "15032024");
}
// The amounts fit the segment U below: a nominal value of 100.00 and a fee of 2.50. The reason
// positions 214-223 are not set here, so a test that needs codes writes them itself.
cnabgen::Line SegmentT(std::string_view occurrence) {
    return Cnab240Line()
        .at(1, "399")
        .at(8, "3")
        .at(14, "T")
        .at(16, occurrence)
        .at(38, "00000012345")
        .at(82, amount(100.00, 15))
        .at(106, "0001")
        .at(110, "0000004321")
        .at(199, amount(2.50, 15));
}
// 97.50 paid plus the 2.50 fee of the segment T gives exactly the nominal 100.00, so an unchanged
// pair passes the paid check.
cnabgen::Line SegmentU(std::string_view occurrence) {
    return Cnab240Line()
        .at(1, "399")
        .at(8, "3")
        .at(14, "U")
        .at(16, occurrence)
        .at(93, amount(97.50, 15));
}
cnabgen::Line Trailer240(char type) {
    return Cnab240Line().at(1, "399").at(8, std::string(1, type));
}

TEST_F(EngineTest, SegmentUCompletesTheRecordOfItsSegmentT) {
    ChooseBank("399");
    ReadFile(Segments(), File({FileHeader240(), BatchHeader240(), SegmentT("06"), SegmentU("06"),
                               Trailer240('5'), Trailer240('9')}));
    // The file header starts a record that the batch header and trailers continue; the
    // segment U has none of its own.
    ASSERT_EQ(form.cdsRetorno.RecordCount(), 2);
    Record(1);
    EXPECT_TRUE(F(Ret::BOLETO).IsNull());
    EXPECT_FALSE(F(Ret::DTPAGAMENTO).IsNull());  // the batch header's date lands here
    Record(2);
    EXPECT_EQ(S(Ret::CDLINHA), "0000000003");
    EXPECT_EQ(S(Ret::NOSSONUMERO), "00000012345");
    EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
    EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);  // 97.50 and the fee of the segment T
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_TRUE(Errors().empty());
}

// The first boleto has occurrence 03, so its blank paid amount is reported but the paid check does
// not run. The second has occurrence 06: 1.00 plus the fee of 2.50 is 3.50, short of the nominal
// 100.00. Both errors come from U lines, yet they carry the T line numbers 2 and 4.
TEST_F(EngineTest, ErrorsOfASegmentUBelongToItsSegmentT) {
    ChooseBank("399");
    ReadFile(Segments(), File({FileHeader240(), SegmentT("03").at(214, "1718"),
                               SegmentU("03").at(93, std::string(15, ' ')), SegmentT("06"),
                               SegmentU("06").at(93, amount(1, 15))}));
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"2|VRPG_NINF|N", "4|" + Text("VRTITUPG_INV") + "|N"}));
    // Record 1 belongs to the file header, so the first boleto is record 2. Its reason text 1718
    // splits into 17 and 18, each recorded behind the occurrence 03.
    Record(2);
    EXPECT_EQ(S(Ret::OCORRENCIA), "0317|0318|");
    // The error grid shows the errors of the selected boleto.
    ASSERT_EQ(form.cdsErro.RecordCount(), 1);
    EXPECT_EQ(form.cdsErro.FieldByName("DESCRICAO").AsString(), "VRPG_NINF");
}

TEST_F(EngineTest, SegmentLineChecks) {
    ChooseBank("399");
    ReadFile(Segments(), File({SegmentT("06"), "", FileHeader240().at(1, "237"), Trailer240('7')}));
    EXPECT_FALSE(form.boConfirma);
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "1|" + Text("HEADER_INV") + "|S", "2|" + Text("LINHA_VAZIA") + "|S",
                            "3|" + Text("LINHA_INV") + "|S", "3|" + Text("BANCO_INV") + "|S",
                            "4|" + Text("LINHA_INV") + "|S"}));
}

TEST_F(EngineTest, Movement28IsSkippedWhereTheReaderSaysSo) {
    ChooseBank("399");
    // The blank our number and the unreadable paid amount are there to show that a skipped
    // movement is not even checked.
    const std::string bytes = File({FileHeader240(), SegmentT("28").at(38, std::string(11, ' ')),
                                    SegmentU("28").at(93, "xx")});
    ReadFile(Segments(), bytes);
    EXPECT_EQ(BoletoCount(), 0);
    EXPECT_TRUE(Errors().empty());

    // Only the movement setting changes and the bytes stay the same. Occurrence 28 has no row in
    // the situation table, so the paid check does not run and the amount's own error is the only
    // one.
    ReaderDescription read28 = Segments();
    read28.movement28 = Movement28::Read;
    form.cdsRetorno.EmptyDataSet();
    ReadFile(read28, bytes);
    EXPECT_EQ(BoletoCount(), 1);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"VRPG_INV"});
}

// Detail steps over a bare CNAB 400 line: occurrence at 109-110, reason text at 300-315.
ReaderDescription Detail(std::vector<Step> steps) {
    ReaderDescription d;
    d.entry = "Test400";
    d.acceptedTypes = "19";
    // These two reads stand before the steps under test, which can therefore rely on the
    // occurrence and the trimmed reason text. There are no header steps, so the bank of the line
    // is not checked.
    d.detail = {ReadOccurrence({109, 110}), Read(Work::Reason, {300, 315}, Treat::Trim)};
    d.detail.insert(d.detail.end(), steps.begin(), steps.end());
    return d;
}

cnabgen::Line Line(std::string_view occurrence, std::string_view reason = {}) {
    return Cnab400Line().at(1, "1").at(2, "02").at(4, "1").at(109, occurrence).at(300, reason);
}

// The last member is the expected OCORRENCIA text, in which a bar follows each recorded code; an
// empty string means that nothing may be recorded.
struct RuleCase {
    const char* name;
    ReasonRule rule;
    const char* occurrence;
    const char* reason;
    const char* ocorrencia;
};

class ReasonRules : public EngineTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ReasonRules, RecordTheGroupsOfTheReasonText) {
    const auto& c = GetParam();
    ChooseBank("237");  // codes trimmed
    ReadFile(Detail({RecordReasons(c.rule)}), File({Line(c.occurrence, c.reason)}));
    // The file is a single detail line, so its record is the first. The missing header is reported
    // but does not stop the line from being read, and the errors are not compared here.
    Record(1);
    EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
    // PSOCORR holds the width of the rule and is compared only when a code was recorded.
    if (*c.ocorrencia) {
        EXPECT_EQ(S(Ret::PSOCORR), std::to_string(c.rule.width));
    }
}

// In the first case 0012, a blank pair and 67 give 0212 and 0267: 00 is skipped and the blank pair
// is passed over. In the second the blank ends the scan, so 17 is lost. The suffix case turns 05
// and 10 into 0599 and 1099, and the group limit of 2 drops the third pair of 010203.
INSTANTIATE_TEST_SUITE_P(
    Banks, ReasonRules,
    ::testing::Values(
        RuleCase{"FivePairsSkipping00",
                 {.groupLength = 2, .groupCount = 5, .width = 4, .padTo = 4, .skip00 = true},
                 "02",
                 "0012  67",
                 "0212|0267|"},
        RuleCase{"AloneUntilTheFirstBlank",
                 {.groupLength = 2,
                  .width = 2,
                  .padTo = 2,
                  .occurrenceInFront = false,
                  .stopAtBlank = true,
                  .skip00 = true},
                 "03",
                 "001203  17",
                 "12|03|"},
        RuleCase{"WithASuffix",
                 {.groupLength = 2,
                  .width = 4,
                  .padTo = 2,
                  .occurrenceInFront = false,
                  .stopAtBlank = true,
                  .suffix = "99"},
                 "99",
                 "0510",
                 "0599|1099|"},
        RuleCase{"Unpadded3Characters",
                 {.groupLength = 3,
                  .groupCount = 5,
                  .width = 3,
                  .occurrenceInFront = false,
                  .testChars = 0},
                 "03",
                 "001003",
                 "001|003|"},
        RuleCase{"GroupCountLimits",
                 {.groupLength = 2, .groupCount = 2, .width = 4, .padTo = 4},
                 "03",
                 "010203",
                 "0301|0302|"},
        RuleCase{"NothingToRecord", {.groupLength = 2, .groupCount = 4, .width = 6}, "03", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct SituationCase {
    const char* occurrence;
    const char* reason;
    const char* diasProtesto;  // CDDIAPROTBOL
    const char* situation;
    const char* protest;
};

class TwoInputSituations : public EngineTest,
                           public ::testing::WithParamInterface<SituationCase> {};

// The hook's lambda captures nothing, so the parameter reaches it through this variable, which
// must be set before ReadFile runs the steps.
const char* gDiasProtesto = "";

// A pair rule replaces the situation of its row but leaves the protest effect in force. Occurrence
// 02 with 0012 holds the pair 12, which is not in the row's list, so 20 becomes 01 while the
// protest mark stays N.
TEST_P(TwoInputSituations, PairRulesAndProtestEffects) {
    const auto& c = GetParam();
    gDiasProtesto = c.diasProtesto;
    // The hook must come before SetSituation, because the conditional protest depends on the day
    // code it stores: 1 and 2 give S, and 3 gives nothing.
    ReaderDescription d = Detail({
        Hook([](Context& ctx) { ctx.st.Field(Ret::CDDIAPROTBOL).SetString(gDiasProtesto); }),
        SetSituation(),
    });
    // Bradesco's shape: reason pairs can turn a code into a rejection.
    d.situation.rows = {
        {{"09", "10"}, "00", Protest::Untouched, {PairRule::AnyPairIn, {"14"}, "01"}},
        {{"02", "14"}, "20", Protest::No, {PairRule::AnyPairNotIn, {"00", "67", "76"}, "01"}},
        {{"19", "23"}, "20", Protest::Conditional, {PairRule::AnyPairNotIn, {"00", "67"}, "01"}},
        {{"06"}, "90", Protest::Yes},
    };
    ReadFile(d, File({Line(c.occurrence, c.reason)}));
    Record(1);
    EXPECT_EQ(S(Ret::IDSITUCNABR), c.situation);
    EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
}

// The pair 76 is allowed for 02 and 14 but not for 19 and 23, hence 20 in one case and 01 in the
// other. Occurrence 06 has no pair rule, so 14 does not change its 90. A blank occurrence matches
// no row and ends as 10.
INSTANTIATE_TEST_SUITE_P(
    Table, TwoInputSituations,
    ::testing::Values(
        SituationCase{"09", "", "", "00", ""}, SituationCase{"09", "0314", "", "01", ""},
        // Only whole pairs count.
        SituationCase{"10", "031", "", "00", ""}, SituationCase{"02", "0067", "", "20", "N"},
        SituationCase{"02", "0012", "", "01", "N"}, SituationCase{"14", "76", "", "20", "N"},
        SituationCase{"19", "", "1", "20", "S"}, SituationCase{"23", "", "2", "20", "S"},
        SituationCase{"19", "", "3", "20", ""}, SituationCase{"23", "76", "1", "01", "S"},
        SituationCase{"06", "14", "", "90", "S"}, SituationCase{"", "", "", "10", ""}));

// With protestEveryCall the mark no longer depends on a matching row: 19 is in the yes list and
// gets S, while 02 and even 77, which has no row, get N.
TEST_F(EngineTest, ProtestOnEveryCallOfTheRoutine) {
    ReaderDescription d = Detail({SetSituation()});
    d.situation.rows = {{{"02"}, "20"}, {{"19"}, "20"}};
    d.situation.protestEveryCall = true;
    d.situation.protestYes = {"19", "23"};
    ReadFile(d, File({Line("19"), Line("02"), Line("77")}));
    const char* expected[] = {"S", "N", "N"};
    for (int rec = 1; rec <= 3; ++rec) {
        Record(rec);
        EXPECT_EQ(S(Ret::IDPROTESTREC), expected[rec - 1]) << rec;
    }
    // The loop leaves record 3 selected, so this is the situation of the unlisted occurrence 77.
    EXPECT_EQ(S(Ret::IDSITUCNABR), "10");
}

// Treatments and conditions as the bank tables use them. SICOOB's CNAB 400 reader
// completes its document with zeros and keeps the last 8 characters of its our number and
// the last 7 of its trimmed account; Portugues reads its discounts in Cobrança mode only
// and ends a Desconto record after the paid amount; SICREDI reads detail lines of type "A".
TEST_F(EngineTest, ConditionsAndTreatments) {
    // Each row overwrites one field of an otherwise ordinary detail line and names the staging
    // field it must arrive in.
    const struct {
        int at;
        const char* text;
        Ret field;
        const char* expected;
    } treatments[] = {
        {117, "  345     ", Ret::NRLANBOLREC, "0000000345"},  // trimmed, then completed
        {117, "          ", Ret::NRLANBOLREC, ""},            // nothing to complete
        {63, "ABCD12345678", Ret::NOSSONUMERO, "12345678"},
        {23, "123456789", Ret::CDCONTA, "3456789"},
        {23, "  12345  ", Ret::CDCONTA, "12345"},  // trimmed first; shorter than 7 stays
        {18, " 12  ", Ret::CDAGENCIA, "12"},
    };
    ChooseBank("756");
    for (const auto& c : treatments) {
        SCOPED_TRACE(c.text);
        // Without this the records of the earlier rows would remain, and record 2 would not be the
        // detail line just read.
        form.cdsRetorno.EmptyDataSet();
        ReadFile(Cli_rec00218::Description(),
                 File({PortuguesHeader("756"), PortuguesDetail("756").at(c.at, c.text)}));
        Record(2);
        EXPECT_EQ(S(c.field), c.expected);
    }

    ChooseBank("069");
    const std::string portugues =
        File({PortuguesHeader(), PortuguesDetail().at(189, amount(0.50)).at(254, amount(99.50))});
    // The same bytes are read in both modes, so a difference in the result can come only from the
    // mode.
    for (const bool cobranca : {true, false}) {
        SCOPED_TRACE(cobranca ? "Cobrança" : "Desconto");
        form.cdsRetorno.EmptyDataSet();
        ReadFile(Cli_rec00208::Description(), portugues, cobranca);
        Record(2);
        EXPECT_EQ(V(Ret::VRPAGO), 99.50);  // read before the stop
        EXPECT_EQ(V(Ret::VRDESCONTO), cobranca ? 0.50 : 0.0);
        // In Desconto mode the record ends before the situation step, so the field stays null
        // instead of receiving the default.
        EXPECT_EQ(F(Ret::IDSITUCNABR).IsNull(), !cobranca);
    }

    ChooseBank("748");
    form.cdsRetorno.EmptyDataSet();
    ReadFile(Cli_rec00221::Description(),
             File({SicrediHeader(), SicrediDetail().at(14, "B"), SicrediDetail()}));
    Record(2);
    EXPECT_TRUE(F(Ret::BOLETO).IsNull());
    EXPECT_TRUE(F(Ret::NOSSONUMERO).IsNull());
    Record(3);
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
}

TEST_F(EngineTest, FeeCarryVariants) {
    // The holder starts at 5.0 to expose a missing reset: the first record would then be paid 5.30
    // instead of 0.30. The description keeps only its address, so this variable has to outlive the
    // read.
    double holder = 5.0;
    // Both amounts are converted before the carry. The first carry step moves the discount into
    // the holder and leaves 0 behind, and the second adds the holder to the paid amount.
    ReaderDescription d = Detail({
        ZeroAmounts(),
        Convert(Routine::VrPagamento, {254, 266}),
        Convert(Routine::VrDesconto, {176, 188}),
        FeeCarryFirst(/*resetHolder=*/true, /*roundAmount=*/false),
        FeeCarrySecond(/*roundAmount=*/false),
    });
    d.feeHolder = &holder;
    ReadFile(d, File({Line("06").at(254, amount(0.10)).at(176, amount(0.20)),
                      Line("06").at(254, amount(0)).at(176, amount(3.00)),
                      Line("06").at(254, amount(1.00)).at(176, amount(0))}));
    Record(1);
    // As plain doubles 0.10 and 0.20 add up to slightly more than 0.30, so this exact comparison
    // holds only if the sum is brought to whole cents.
    EXPECT_EQ(V(Ret::VRPAGO), 0.30);  // kept in whole cents
    EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
    Record(2);
    EXPECT_EQ(V(Ret::VRPAGO), 0.0);  // nothing is carried into a zero paid amount
    Record(3);
    EXPECT_EQ(V(Ret::VRPAGO), 1.00);  // the holder was reset before this record's fee
    EXPECT_EQ(holder, 0.0);
}

}  // namespace
}  // namespace readers::testing
