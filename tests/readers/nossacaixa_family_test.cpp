// The Nossa Caixa family readers (CNAB 240) on files built position by position.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "readers/nossacaixa_family.h"
#include "services/util/datetime.h"
#include "tests/readers/segment_fixture.h"
#include "tools/nossacaixa_lines.h"

namespace readers::testing {
namespace {

using cnabgen::amount;
using cnabgen::File;
using cnabgen::Line;

// Positions and texts to write over a line.
using Fields = std::vector<std::pair<int, std::string>>;

// Takes the line by value, so the caller's line is left as it was. The pairs are applied in order:
// where two overlap, the later one wins.
Line With(Line line, const Fields& fields) {
    for (const auto& [pos, text] : fields) line.at(pos, text);
    return line;
}

// Fills a field of n positions completely; a shorter text would leave default characters behind
// it.
std::string Blank(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

using Member = SegmentMember;

// The test tables hold pointers to these two members, and the member decides which description,
// bank code and segment layout a case uses.
const Member kNossaCaixa{"NossaCaixa", &Cli_rec00205::Description, "151",
                         &cnabgen::NossaCaixaSegmentT, &cnabgen::NossaCaixaSegmentU};
// 453 is the code the standard files carry and the one stored in CDBANCO. The reader also accepts
// 749 in the file header.
const Member kRural{"Rural", &Cli_rec00213::Description, "453",
                    [] { return cnabgen::RuralSegmentT(); },
                    [] { return cnabgen::RuralSegmentU(); }};

class NossaCaixaFamilyTest : public SegmentReaderTest {
  protected:
    // File header, batch header, the lines, batch and file trailers: the first segment T
    // is line 3.
    void ReadLines(const Member& m, const std::vector<std::string>& lines,
                   const Fields& fileHeader = {}, const Fields& batchHeader = {}) {
        // Several tests call this more than once and look at record 2 each time, so a read must
        // not find records or errors of the one before.
        ReadAfresh(
            m.description(), m.bank,
            File(OneBatch(m.bank, lines, With(cnabgen::NossaCaixaFileHeader(m.bank), fileHeader),
                          With(cnabgen::NossaCaixaBatchHeader(m.bank), batchHeader))));
    }
    // One boleto; its staging record becomes the current one.
    void ReadBoleto(const Member& m, const Fields& t = {}, const Fields& u = {}) {
        // The segment U follows its segment T directly, because its values complete the record
        // that the T began.
        ReadLines(m, {With(m.segmentT(), t), With(m.segmentU(), u)});
        Record(2);
    }
};

TEST_F(NossaCaixaFamilyTest, NossaCaixaPairIsOneBoleto) {
    ReadBoleto(kNossaCaixa, {{18, "  1234"}, {24, "       567890"}, {47, "  12345678"}},
               {{18, amount(1.00, 15)},
                {126, amount(0.50, 15)},
                {34, amount(0.10, 15)},
                {50, amount(0.20, 15)},
                {65, amount(0.30, 15)},
                {111, amount(0.40, 15)},
                {95, amount(100.50, 15)}});
    // The header's record and the boleto's: the segment U has none of its own.
    EXPECT_EQ(form.cdsRetorno.RecordCount(), 2);
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::CDLINHA), "0000000003");
    EXPECT_EQ(S(Ret::CDFILIAL), "0001");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");
    // Trimmed, then filled with zeros on the left to ten digits: "  12345678" becomes
    // "0012345678".
    EXPECT_EQ(S(Ret::NOSSONUMERO), "0012345678");
    EXPECT_EQ(S(Ret::CDBANCO), "151");
    EXPECT_EQ(S(Ret::CDAGENCIA), "1234");
    EXPECT_EQ(S(Ret::CDCONTA), "567890");
    EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
    // The totals are sums of doubles, so they are compared with gtest's small tolerance; amounts
    // taken from one field are compared exactly.
    EXPECT_DOUBLE_EQ(V(Ret::VRACRESCIMO), 1.50);
    EXPECT_DOUBLE_EQ(V(Ret::VRDESCONTO), 1.00);
    EXPECT_EQ(V(Ret::VRPAGO), 100.50);
    EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
    EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 14));
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 15));
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_TRUE(F(Ret::IDPROTESTREC).IsNull());
    // This reader leaves both transfer fields null, while the Rural reader writes IDCREDBANC for
    // every occurrence in the table below.
    EXPECT_TRUE(F(Ret::IDCREDBANC).IsNull());
    EXPECT_TRUE(F(Ret::IDNOVACART).IsNull());
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(form.boConfirma);
}

// The same amounts as for Nossa Caixa, at Rural's positions: surcharge at 18 and 123, discount at
// 33, 48, 63 and 108, paid amount at 93. The expected totals are therefore the same, and a
// position taken from the other layout would show.
TEST_F(NossaCaixaFamilyTest, RuralPairIsOneBoleto) {
    ReadBoleto(kRural, {{60, "      567890"}},
               {{18, amount(1.00, 15)},
                {123, amount(0.50, 15)},
                {33, amount(0.10, 15)},
                {48, amount(0.20, 15)},
                {63, amount(0.30, 15)},
                {108, amount(0.40, 15)},
                {93, amount(100.50, 15)}});
    EXPECT_EQ(form.cdsRetorno.RecordCount(), 2);
    EXPECT_EQ(S(Ret::CDLINHA), "0000000003");
    EXPECT_EQ(S(Ret::CDFILIAL), "0001");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");
    // 38-57 as it stands, trimmed and not completed: it ends in the agency's digits.
    EXPECT_EQ(S(Ret::NOSSONUMERO), "00000000000012345012");
    EXPECT_EQ(S(Ret::CDBANCO), "453");
    // The agency keeps its leading zero.
    EXPECT_EQ(S(Ret::CDAGENCIA), "01234");
    EXPECT_EQ(S(Ret::CDCONTA), "567890");
    EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
    EXPECT_DOUBLE_EQ(V(Ret::VRACRESCIMO), 1.50);
    EXPECT_DOUBLE_EQ(V(Ret::VRDESCONTO), 1.00);
    EXPECT_EQ(V(Ret::VRPAGO), 100.50);
    EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 14));
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 15));
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    // "00" is the value for a boleto that was not transferred; occurrence 04 gives "10".
    EXPECT_EQ(S(Ret::IDCREDBANC), "00");
    EXPECT_TRUE(F(Ret::IDNOVACART).IsNull());
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(form.boConfirma);
}

struct SituationCase {
    const Member* member;
    const char* occurrence;  // segment T 16-17
    const char* situation;
    const char* protest;    // "" = untouched
    // S() gives an empty text for a field that was not written, so the tables can use "" for it.
    const char* credit;     // IDCREDBANC, "" = not written
    const char* portfolio;  // IDNOVACART, "" = not written
};

void PrintTo(const SituationCase& c, std::ostream* os) {
    *os << c.member->name << " '" << c.occurrence << "'";
}

class NossaCaixaFamilySituations : public NossaCaixaFamilyTest,
                                   public ::testing::WithParamInterface<SituationCase> {};

// The occurrence of the T alone decides the situation, and through it the payment date: the date
// at the end of the segment U is stored for "90" and dropped otherwise. A missing occurrence is
// the one row that reports an error.
TEST_P(NossaCaixaFamilySituations, MapsTheOccurrenceOfTheSegmentT) {
    const auto& c = GetParam();
    // The segment U's own movement code plays no part.
    ReadBoleto(*c.member, {{16, c.occurrence}}, {{16, "99"}});
    EXPECT_EQ(S(Ret::IDSITUCNABR), c.situation);
    EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
    EXPECT_EQ(S(Ret::IDCREDBANC), c.credit);
    EXPECT_EQ(S(Ret::IDNOVACART), c.portfolio);
    const bool settled = std::string(c.situation) == "90";
    EXPECT_EQ(F(Ret::DTPAGAMENTO).IsNull(), !settled);
    const bool blank = std::string(c.occurrence) == "  ";
    EXPECT_EQ(Errors(), Keyed(blank ? std::vector<std::string>{"3|IDOCOR_NINF|N"}
                                    : std::vector<std::string>{}));
}

// The members differ in their settlement codes: 15 settles a boleto in Nossa Caixa and 17 in
// Rural, and each of the two is plain "10" in the other. Occurrence 04 sets the transfer fields in
// Rural alone. Code 23 sets the protest indicator to "S", unlike the Itaú reader, which leaves it
// unset.
INSTANTIATE_TEST_SUITE_P(Table, NossaCaixaFamilySituations,
                         ::testing::Values(SituationCase{&kNossaCaixa, "09", "00", "", "", ""},
                                           SituationCase{&kNossaCaixa, "02", "20", "N", "", ""},
                                           SituationCase{&kNossaCaixa, "14", "20", "N", "", ""},
                                           SituationCase{&kNossaCaixa, "23", "20", "S", "", ""},
                                           SituationCase{&kNossaCaixa, "03", "01", "", "", ""},
                                           SituationCase{&kNossaCaixa, "26", "01", "", "", ""},
                                           SituationCase{&kNossaCaixa, "06", "90", "", "", ""},
                                           SituationCase{&kNossaCaixa, "15", "90", "", "", ""},
                                           SituationCase{&kNossaCaixa, "17", "10", "", "", ""},
                                           // No transfer flags in Nossa Caixa.
                                           SituationCase{&kNossaCaixa, "04", "10", "", "", ""},
                                           SituationCase{&kNossaCaixa, "05", "10", "", "", ""},
                                           SituationCase{&kNossaCaixa, "  ", "10", "", "", ""},
                                           SituationCase{&kRural, "09", "00", "", "00", ""},
                                           SituationCase{&kRural, "02", "20", "N", "00", ""},
                                           SituationCase{&kRural, "23", "20", "S", "00", ""},
                                           SituationCase{&kRural, "26", "01", "", "00", ""},
                                           SituationCase{&kRural, "06", "90", "", "00", ""},
                                           SituationCase{&kRural, "17", "90", "", "00", ""},
                                           SituationCase{&kRural, "15", "10", "", "00", ""},
                                           SituationCase{&kRural, "04", "10", "", "10", "000"},
                                           SituationCase{&kRural, "  ", "10", "", "00", ""}),
                         [](const auto& info) {
                             std::string occurrence = info.param.occurrence;
                             // gtest allows just letters, digits and underscores in a test name,
                             // so the two blanks need a word.
                             if (occurrence == "  ") occurrence = "Blank";
                             return std::string(info.param.member->name) + "_" + occurrence;
                         });

struct ErrorCase {
    const char* name;
    const Member* member;
    Fields t;                         // over the segment T (line 3)
    Fields u;                         // over its segment U (line 4)
    // In the order in which the reader reports them; the lists are compared whole.
    std::vector<std::string> errors;  // "line|KEY|flag"
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class NossaCaixaFamilyErrors : public NossaCaixaFamilyTest,
                               public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(NossaCaixaFamilyErrors, SegmentErrorsGoAgainstTheSegmentT) {
    const auto& c = GetParam();
    ReadBoleto(*c.member, c.t, c.u);
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(Errors(), Keyed(c.errors));
}

// As wide as an amount field, 15 characters, with a letter among the digits. It stands for an
// amount that is present but unreadable, which gives an "_INV" key, where a blank surcharge or
// paid amount gives "_NINF".
const std::string kBadAmount = "0000000000001X0";

// An amount that cannot be read counts as zero in the paid-amount check: a blank paid amount or a
// blank nominal one gives a second error, while an unreadable discount leaves 100.00 against
// 100.00 and gives none. Dates make the same distinction as amounts: blank is DTPG_NINF, while 31
// April is DTCRED_INV. Rural does not compare the paid amount with the nominal one, so its blank
// nominal amount gives a single error.
INSTANTIATE_TEST_SUITE_P(
    Cases, NossaCaixaFamilyErrors,
    ::testing::Values(
        ErrorCase{"NossaCaixaPaidDiffers",
                  &kNossaCaixa,
                  {},
                  {{95, amount(99.99, 15)}},
                  {"3|VRTITUPG_INV|N"}},
        // Nominal 100.00 + surcharge 0.10 - discount 0.20.
        ErrorCase{"NossaCaixaPaidToTheCent",
                  &kNossaCaixa,
                  {},
                  {{126, amount(0.10, 15)}, {65, amount(0.20, 15)}, {95, amount(99.90, 15)}},
                  {}},
        ErrorCase{"NossaCaixaBlankPaid",
                  &kNossaCaixa,
                  {},
                  {{95, Blank(15)}},
                  {"3|VRPG_NINF|N", "3|VRTITUPG_INV|N"}},
        ErrorCase{"NossaCaixaInvalidDiscountOfU",
                  &kNossaCaixa,
                  {},
                  {{111, kBadAmount}},
                  {"3|VRDESC_INV|N"}},
        ErrorCase{"NossaCaixaBlankSurchargeOfU",
                  &kNossaCaixa,
                  {},
                  {{18, Blank(15)}},
                  {"3|VRACRE_NINF|N"}},
        ErrorCase{
            "NossaCaixaBlankPaymentDate", &kNossaCaixa, {}, {{149, Blank(8)}}, {"3|DTPG_NINF|N"}},
        ErrorCase{"NossaCaixaInvalidPaymentDate",
                  &kNossaCaixa,
                  {},
                  {{149, "31042024"}},
                  {"3|DTCRED_INV|N"}},
        ErrorCase{
            "NossaCaixaBlankOurNumber", &kNossaCaixa, {{47, Blank(10)}}, {}, {"3|NOSNUM_INV|N"}},
        ErrorCase{"NossaCaixaBlankNominal",
                  &kNossaCaixa,
                  {{80, Blank(15)}},
                  {},
                  {"3|VRTITU_INV|N", "3|VRTITUPG_INV|N"}},
        // Situation "10": no payment date and no paid-amount check.
        ErrorCase{"NossaCaixaBlankOccurrence",
                  &kNossaCaixa,
                  {{16, "  "}},
                  {{95, amount(1.00, 15)}, {149, Blank(8)}},
                  {"3|IDOCOR_NINF|N"}},
        ErrorCase{"RuralPaidDiffersIsNotChecked", &kRural, {}, {{93, amount(99.99, 15)}}, {}},
        ErrorCase{"RuralInvalidDiscountOfU", &kRural, {}, {{108, kBadAmount}}, {"3|VRDESC_INV|N"}},
        ErrorCase{"RuralBlankPaymentDate", &kRural, {}, {{146, Blank(8)}}, {"3|DTPG_NINF|N"}},
        ErrorCase{"RuralBlankNominal", &kRural, {{82, Blank(15)}}, {}, {"3|VRTITU_INV|N"}},
        ErrorCase{"RuralBlankOurNumber", &kRural, {{38, Blank(20)}}, {}, {"3|NOSNUM_INV|N"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty number must stay empty in both readers. For Nossa Caixa this means that the filling to
// ten digits is not applied, which would turn a missing number into "0000000000".
TEST_F(NossaCaixaFamilyTest, RuralBlankOurNumberStagesItEmpty) {
    ReadBoleto(kRural, {{38, Blank(20)}});
    EXPECT_EQ(S(Ret::NOSSONUMERO), "");
    ReadBoleto(kNossaCaixa, {{47, Blank(10)}});
    EXPECT_EQ(S(Ret::NOSSONUMERO), "");
}

struct ReasonCase {
    const char* name;
    const char* occurrence;
    // Ten positions, room for five codes of two characters.
    const char* reason;  // segment T 214-223
    const char* ocorrencia;
    // "2" when at least one code was recorded, empty otherwise; the Itaú family uses "6" in the
    // same field.
    const char* psocorr;
};

void PrintTo(const ReasonCase& c, std::ostream* os) {
    *os << c.name;
}

class NossaCaixaFamilyReasons : public NossaCaixaFamilyTest,
                                public ::testing::WithParamInterface<ReasonCase> {};

// The field is trimmed and then cut into pairs. "0012310000" gives 00, 12, 31, 00, 00, and without
// the zeros "12|31|". A blank pair ends the walk, so "01  02" yields 01 alone, where the Itaú
// reader would skip the blank pair and go on. Trimming comes first: after three leading blanks the
// pairs would otherwise be cut one character off.
TEST_P(NossaCaixaFamilyReasons, RecordsTheReasonCodesOfARejection) {
    const auto& c = GetParam();
    for (const Member* m : {&kNossaCaixa, &kRural}) {
        SCOPED_TRACE(m->name);
        // An empty reason writes nothing over the line, so that case reads the field as the
        // segment builder left it.
        ReadBoleto(*m, {{16, c.occurrence}, {214, c.reason}});
        EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
        EXPECT_EQ(S(Ret::PSOCORR), c.psocorr);
    }
}

INSTANTIATE_TEST_SUITE_P(Walk, NossaCaixaFamilyReasons,
                         ::testing::Values(
                             // "00" is no reason; the occurrence code is not put in front.
                             ReasonCase{"Skips00", "03", "0012310000", "12|31|", "2"},
                             ReasonCase{"StopsAtABlankPair", "26", "01  02", "01|", "2"},
                             ReasonCase{"LeadingBlanksTrimmed", "03", "   0102", "01|02|", "2"},
                             ReasonCase{"ShortLastPair", "03", "011", "01|1|", "2"},
                             ReasonCase{"OnlyZeros", "03", "00", "", ""},
                             ReasonCase{"BlankReason", "03", "", "", ""},
                             ReasonCase{"NotARejection", "06", "0102", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Code 28 at 16-17 makes the reader pass over both segments: no record, no error. The ordinary
// pair behind them shows that skipping ends with the next segment T, whose line number is 5.
TEST_F(NossaCaixaFamilyTest, Movement28IsSkipped) {
    for (const Member* m : {&kNossaCaixa, &kRural}) {
        SCOPED_TRACE(m->name);
        // Nothing of the pair is read: its blank and invalid fields report nothing.
        ReadLines(*m, {With(m->segmentT(), {{16, "28"}, {38, Blank(20)}, {80, kBadAmount}}),
                       With(m->segmentU(), {{16, "28"}, {93, kBadAmount}, {95, kBadAmount}}),
                       m->segmentT(), m->segmentU()});
        EXPECT_TRUE(Errors().empty());
        // FirstBoleto() and the checks after it need a boleto, so the test stops here if there is
        // none.
        ASSERT_EQ(BoletoCount(), 1);
        FirstBoleto();
        EXPECT_EQ(S(Ret::CDLINHA), "0000000005");
        EXPECT_EQ(V(Ret::VRPAGO), 100.00);
        EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    }
}

// Two pairs with different contents show that nothing passes between them in either direction: the
// first keeps its amounts after the second was read, and the second does not inherit the settled
// occurrence.
TEST_F(NossaCaixaFamilyTest, EachSegmentTStartsItsOwnBoleto) {
    ReadLines(kNossaCaixa,
              {cnabgen::NossaCaixaSegmentT(), cnabgen::NossaCaixaSegmentU(),
               With(cnabgen::NossaCaixaSegmentT(), {{16, "  "}, {47, Blank(10)}}),
               With(cnabgen::NossaCaixaSegmentU(), {{95, amount(7.00, 15)}, {111, kBadAmount}})});
    EXPECT_EQ(BoletoCount(), 2);
    // The second boleto's errors go against its own segment T, line 5.
    EXPECT_EQ(Errors(), Keyed({"5|NOSNUM_INV|N", "5|IDOCOR_NINF|N", "5|VRDESC_INV|N"}));
    Record(2);
    // The first boleto still has its own paid amount, not the 7.00 of the second segment U.
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
    Record(3);
    EXPECT_EQ(S(Ret::CDLINHA), "0000000005");
    EXPECT_EQ(V(Ret::VRPAGO), 7.00);
    // The occurrence of the boleto before does not carry over.
    EXPECT_EQ(S(Ret::IDSITUCNABR), "10");
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
}

struct HeaderCase {
    const char* name;
    const Member* member;
    Fields fileHeader;
    Fields batchHeader;
    std::vector<std::string> errors;
    // Expected boConfirma. In this table a foreign bank code alone clears it; ARQRET_INV leaves it
    // true although it carries the flag "S".
    bool confirm;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class NossaCaixaFamilyHeaders : public NossaCaixaFamilyTest,
                                public ::testing::WithParamInterface<HeaderCase> {};

// Header errors do not end the reading: each case still stages its one boleto.
TEST_P(NossaCaixaFamilyHeaders, ChecksTheHeaders) {
    const auto& c = GetParam();
    ReadLines(*c.member, {c.member->segmentT(), c.member->segmentU()}, c.fileHeader, c.batchHeader);
    EXPECT_EQ(Errors(), Keyed(c.errors));
    EXPECT_EQ(form.boConfirma, c.confirm);
    EXPECT_EQ(BoletoCount(), 1);
    FirstBoleto();
    // The stored bank is the member's own, whatever code the header had. A file of 749 therefore
    // gives "453".
    EXPECT_EQ(S(Ret::CDBANCO), c.member->bank);
}

// The two cases named OnlyAt19 blank 20-33 and leave position 19 filled. Nossa Caixa reads from 19
// and finds something; Rural reads from 20 and finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NossaCaixaFamilyHeaders,
    ::testing::Values(
        HeaderCase{"NossaCaixa", &kNossaCaixa, {}, {}, {}, true},
        HeaderCase{"NossaCaixaOtherBank", &kNossaCaixa, {{1, "453"}}, {}, {"1|BANCO_INV|S"}, false},
        HeaderCase{
            "NossaCaixaNoReturnFile", &kNossaCaixa, {{143, "1"}}, {}, {"1|ARQRET_INV|S"}, true},
        HeaderCase{"NossaCaixaNoInscriptionKind",
                   &kNossaCaixa,
                   {},
                   {{18, " "}},
                   {"2|INSCEMPR_NINF|N"},
                   true},
        HeaderCase{"NossaCaixaNoInscription",
                   &kNossaCaixa,
                   {},
                   {{19, Blank(15)}},
                   {"2|INSC_NINF|N"},
                   true},
        // Nossa Caixa's inscription starts at 19, Rural's at 20.
        HeaderCase{"NossaCaixaInscriptionOnlyAt19", &kNossaCaixa, {}, {{20, Blank(14)}}, {}, true},
        HeaderCase{
            "RuralInscriptionOnlyAt19", &kRural, {}, {{20, Blank(14)}}, {"2|INSC_NINF|N"}, true},
        HeaderCase{"Rural453", &kRural, {}, {}, {}, true},
        // Both codes of Rural; the boleto keeps "453".
        HeaderCase{"Rural749", &kRural, {{1, "749"}}, {}, {}, true},
        HeaderCase{"RuralOtherBank", &kRural, {{1, "151"}}, {}, {"1|BANCO_INV|S"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// One file with a fault of each kind: a segment where the file header belongs, an empty line, a
// record type that is not accepted, and a late file header with a foreign bank code. The pair at
// the top is still staged as a boleto.
TEST_F(NossaCaixaFamilyTest, LineChecks) {
    // This test calls ReadFile directly instead of ReadAfresh, which is given the bank, so it has
    // to choose the bank itself.
    ChooseBank("151");
    ReadFile(Cli_rec00205::Description(),
             File({cnabgen::NossaCaixaSegmentT(), cnabgen::NossaCaixaSegmentU(), "",
                   cnabgen::Cnab240Line().at(1, "151").at(8, "2"),
                   cnabgen::NossaCaixaFileHeader("453"), cnabgen::NossaCaixaBatchHeader(),
                   cnabgen::NossaCaixaBatchTrailer(), cnabgen::NossaCaixaFileTrailer()}));
    // A first line that is no file header is still read; a later file header is checked
    // again.
    EXPECT_EQ(Errors(), Keyed({"1|HEADER_INV|S", "3|LINHA_VAZIA|S", "4|LINHA_INV|S",
                               "5|LINHA_INV|S", "5|BANCO_INV|S"}));
    EXPECT_FALSE(form.boConfirma);
    EXPECT_EQ(BoletoCount(), 1);
}

TEST_F(NossaCaixaFamilyTest, TrimmedLinesReadAsBlankBeyondTheirEnd) {
    struct {
        const Member* member;
        // The last position before the payment date, which starts at 149 in Nossa Caixa and at 146
        // in Rural.
        int endOfOccurrenceDate;
    } cases[] = {{&kNossaCaixa, 148}, {&kRural, 145}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member->name);
        // A file whose every line lost its trailing blanks reads as it was.
        ReadAfresh(c.member->description(), c.member->bank,
                   File(RightTrimmed(
                       OneBatch(c.member->bank, {c.member->segmentT(), c.member->segmentU()}))));
        EXPECT_TRUE(Errors().empty());
        FirstBoleto();
        EXPECT_EQ(V(Ret::VRPAGO), 100.00);
        EXPECT_FALSE(F(Ret::DTPAGAMENTO).IsNull());

        // A segment U that ends after its occurrence date has no payment date.
        ReadLines(*c.member,
                  {c.member->segmentT(), Line(c.member->segmentU()).cut(c.endOfOccurrenceDate)});
        Record(2);
        EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 14));
        EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
        EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
        EXPECT_EQ(Errors(), Keyed({"3|DTPG_NINF|N"}));
    }
}

// Goes through the public entries, from the bank code to the staged records. 453 and 749 lead to
// the same entry, so the Rural reader is run with either code in its file header.
TEST_F(NossaCaixaFamilyTest, EntriesOfTheDispatchCodesReadVariedFiles) {
    struct {
        const char* code;
        const Member* member;
        void (*entry)();
        std::array<Line, 2> (*boleto)(int);
    } cases[] = {
        {"151", &kNossaCaixa, &Cli_rec00205::Retorno_NossaCaixa, &cnabgen::NossaCaixaVariedBoleto},
        {"453", &kRural, &Cli_rec00213::Retorno_Rural, &cnabgen::RuralVariedBoleto},
        {"749", &kRural, &Cli_rec00213::Retorno_Rural, &cnabgen::RuralVariedBoleto},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<std::string> lines;
        // Eight boletos of two lines each. The index i selects the variant, and with it the
        // occurrence and the contents.
        for (int i = 0; i < 8; ++i)
            for (const Line& l : c.boleto(i)) lines.push_back(l);
        // A fatal assertion inside the helper just leaves the helper; the macro makes it end this
        // test as well.
        ASSERT_NO_FATAL_FAILURE(RunSelected(c.code, c.entry, File(OneBatch(c.code, lines))));
        // Compares addresses: the dispatch table must lead to the very description object of the
        // member, not to an equal one.
        EXPECT_EQ(&SelectReader(c.code).entry->description(), &c.member->description());
        EXPECT_EQ(BoletoCount(), 8);
        EXPECT_TRUE(Errors().empty());
        EXPECT_TRUE(form.boConfirma);
        // The rejection (i = 4, "03") records its reason codes.
        Record(6);
        EXPECT_EQ(S(Ret::IDSITUCNABR), "01");
        EXPECT_EQ(S(Ret::OCORRENCIA), "12|31|");
    }
}

}  // namespace
}  // namespace readers::testing
