// The Daycoval family readers (Daycoval, Brickel, Factoring, Fomento) on files built
// position by position.
#include <gtest/gtest.h>

#include "import/reader_entries.h"
#include "readers/daycoval_family.h"
#include "services/util/datetime.h"
#include "tests/readers/reader_fixture.h"
#include "tools/daycoval_lines.h"

namespace readers::testing {
namespace {

using cnabgen::amount;
using cnabgen::DaycovalDetail;
using cnabgen::DaycovalHeader;
using cnabgen::DaycovalMember;
using cnabgen::DaycovalTrailer;
using cnabgen::File;
using cnabgen::Line;
using svc::SysUtils::EncodeDate;

// A member as the import form selects it.
struct Member {
    const char* name;
    // Chooses the layout the generator writes for the detail line. Factoring's amounts begin one
    // position before those of the others, at 227 where Brickel has 228, so line and reader must
    // belong to the same member.
    DaycovalMember line;
    const char* code;  // the chosen bank's CNAB code, also written into the header
    const ReaderDescription& (*describe)();
    // Points to the doVrDesconto of the member's own unit. It is a global that lives on between
    // readings, and the pointer lets one loop preset and check it for whichever member is being
    // tested.
    double* feeHolder;
};

const Member kDaycoval{"Daycoval", DaycovalMember::Daycoval, "707", &Cli_rec00222::Description,
                       &Cli_rec00222::doVrDesconto};
const Member kBrickel{"Brickel", DaycovalMember::Brickel, "092", &Cli_rec00226::Description,
                      &Cli_rec00226::doVrDesconto};
// Factoring is chosen as 888 but its boletos are stored with CDBANCO 707, so its code cannot serve
// as the expected bank.
const Member kFactoring{"Factoring", DaycovalMember::Factoring, "888", &Cli_rec00229::Description,
                        &Cli_rec00229::doVrDesconto};
const Member kFomento{"Fomento", DaycovalMember::Fomento, "999", &Cli_rec00232::Description,
                      &Cli_rec00232::doVrDesconto};

// Reduces a reading to one detail line, so that a test overwrites a few positions with
// at(position, text) and checks the fields that result. Positions count from 1 and an amount takes
// 13 of them. The unmodified detail is a settled boleto with 100.00 nominal and 100.00 paid. The
// helpers do not reset the fee holders, so a test that depends on a starting value sets it before
// calling ReadDetail.
class DaycovalTest : public ReaderTest {
  protected:
    // Header, one detail line, trailer; leaves the detail (line 2) current.
    void ReadDetail(const Member& m, const Line& detail) {
        // The bank has to be chosen before the file is read, because Daycoval and Fomento compare
        // the header with it.
        ChooseBank(m.code);
        // Tests call this several times on the same form, so each call starts without the boletos
        // and errors of the previous one.
        form.cdsRetorno.EmptyDataSet();
        form.cdsErro.EmptyDataSet();
        ReadFile(m.describe(), File({DaycovalHeader(m.code), detail, DaycovalTrailer()}));
        Record(2);
    }
    // Drops the line number from each error, for tests where only the detail can be at fault:
    // "2|text|N" becomes "text|N". An entry without a bar would come back whole, since npos + 1
    // wraps to 0.
    std::vector<std::string> LineErrors() {
        std::vector<std::string> out;
        for (const auto& e : Errors()) out.push_back(e.substr(e.find('|') + 1));
        return out;
    }
    // Builds an expected error in the form LineErrors returns. The other ending, "|S", is written
    // out where the header checks need it.
    std::string N(const std::string& key) { return Text(key) + "|N"; }
};

// The settled boleto of every member, each read from the member's own positions.
TEST_F(DaycovalTest, SettledBoletoOfEachMember) {
    const struct {
        Member m;
        // First of the document's 10 positions: 42-51, or 35-44 for Factoring.
        int documentAt;
        const char* ourNumber;
        // Kept apart from the member's code because the two differ for Factoring.
        const char* cdbanco;
        int paidDay;  // Daycoval's payment date is its occurrence date
    } cases[] = {
        {kDaycoval, 42, "12345678901", "707", 14},
        {kBrickel, 42, "12345678", "092", 15},
        {kFactoring, 35, "1234567890", "707", 15},
        {kFomento, 42, "12345678901234567", "999", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m.name);
        // The document is completed with zeros to 10 characters.
        ReadDetail(c.m, DaycovalDetail(c.m.line).at(c.documentAt, "     12345"));
        EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
        EXPECT_EQ(S(Ret::CDLINHA), "0000000002");
        EXPECT_EQ(S(Ret::CDFILIAL), "0001");
        // Five blanks and five digits were written, so the padding replaces the leading blanks
        // instead of adding to them.
        EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");
        EXPECT_EQ(S(Ret::NOSSONUMERO), c.ourNumber);
        EXPECT_EQ(S(Ret::CDBANCO), c.cdbanco);
        EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
        EXPECT_EQ(V(Ret::VRPAGO), 100.00);
        EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
        EXPECT_EQ(V(Ret::VRACRESCIMO), 0.0);
        // The field must be null, not zero. Among these tests only Daycoval's occurrence 23 fills
        // it.
        EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
        EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), EncodeDate(2024, 3, 14));
        EXPECT_EQ(F(Ret::DTVENCIMENTO).AsDateTime(), EncodeDate(2024, 3, 10));
        EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), EncodeDate(2024, 3, c.paidDay));
        EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
        // Only Fomento has agency and account.
        const bool fomento = c.m.line == DaycovalMember::Fomento;
        EXPECT_EQ(S(Ret::CDAGENCIA), fomento ? "01234" : "");
        EXPECT_EQ(S(Ret::CDCONTA), fomento ? "0567890" : "");
        EXPECT_TRUE(Errors().empty());
        EXPECT_TRUE(form.boConfirma);
    }
}

// Daycoval's 176-188 leaves the discount for the paid amount, once per boleto; the
// surcharge and the discounts that follow count as they are.
TEST_F(DaycovalTest, DaycovalFeeCarry) {
    const struct {
        const char* name;
        Line detail;
        double staleHolder;  // left in the holder by an earlier reading
        // Values expected in the record and, last, in the fee holder after the reading. A settled
        // boleto balances when nominal - discount + surcharge equals the recorded paid amount.
        // FeeAndDiscount balances: 97.50 + 2.00 gives 99.50 paid, and 100.00 - 0.50 is 99.50 too.
        // FeeIntoThePaidAmount does not: 98.00 + 2.00 gives 100.00, while 100.00 + 1.50 asks for
        // 101.50, hence its error.
        double paid, discount, surcharge, holder;
        std::vector<std::string> errors;
    } cases[] = {
        {"FeeIntoThePaidAmount",
         DaycovalDetail().at(176, amount(2.00)).at(254, amount(98.00)).at(267, amount(1.50)),
         0,
         100.00,
         0,
         1.50,
         2.00,
         {N("VRTITUPG_INV")}},
        {"SurchargeCountsOnce",
         DaycovalDetail().at(254, amount(101.50)).at(267, amount(1.50)),
         5.00,
         101.50,
         0,
         1.50,
         0,
         {}},
        {"DiscountsAreNotCarried",
         DaycovalDetail()
             .at(215, amount(0.10))
             .at(228, amount(0.20))
             .at(241, amount(0.30))
             .at(254, amount(99.40)),
         0,
         99.40,
         0.60,
         0,
         0,
         {}},
        {"FeeAndDiscount",
         DaycovalDetail().at(176, amount(2.00)).at(215, amount(0.50)).at(254, amount(97.50)),
         0,
         99.50,
         0.50,
         0,
         2.00,
         {}},
        {"NothingPaidDropsTheFee",
         DaycovalDetail().at(109, "02").at(176, amount(2.00)).at(254, amount(0)),
         0,
         0,
         0,
         0,
         2.00,
         {}},
        {"OneCentOff",
         DaycovalDetail().at(254, amount(100.01)),
         0,
         100.01,
         0,
         0,
         0,
         {N("VRTITUPG_INV")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the reading to show that a leftover is replaced and not added. With 5.00 left
        // over and no fee in the line, SurchargeCountsOnce must end with 101.50 paid and a holder
        // of 0.
        Cli_rec00222::doVrDesconto = c.staleHolder;
        ReadDetail(kDaycoval, c.detail);
        // With nothing paid the fee is not added, so NothingPaidDropsTheFee records 0 and not
        // 2.00, although the holder still keeps the 2.00.
        EXPECT_EQ(V(Ret::VRPAGO), c.paid);
        // The comparison is exact. A plain binary sum of 0.10, 0.20 and 0.30 is
        // 0.6000000000000001, which would not equal the 0.60 expected in DiscountsAreNotCarried.
        EXPECT_EQ(V(Ret::VRDESCONTO), c.discount);
        EXPECT_EQ(V(Ret::VRACRESCIMO), c.surcharge);
        EXPECT_EQ(Cli_rec00222::doVrDesconto, c.holder);
        EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
        // Compares the whole list, so an additional error fails the case just as a missing one
        // does. OneCentOff shows that the balance has no tolerance: 100.01 against 100.00 is
        // reported.
        EXPECT_EQ(LineErrors(), c.errors);
    }
}

TEST_F(DaycovalTest, DaycovalNotaryFeeOf23) {
    ReadDetail(kDaycoval, DaycovalDetail().at(109, "23").at(176, amount(1.50)));
    EXPECT_EQ(V(Ret::VRTXCART), 1.50);
    EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(Cli_rec00222::doVrDesconto, 0.0);
    EXPECT_EQ(S(Ret::IDSITUCNABR), "20");
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
}

// The amounts each member reads, and the positions it leaves alone.
TEST_F(DaycovalTest, AmountsOfEachMember) {
    // The 7.00 amounts are decoys in positions the member must ignore. Reading one would change
    // the discount, the surcharge or the paid amount. The paid amounts are chosen to balance:
    // Brickel has 100.00 - 0.50 + 1.00 = 100.50, and Fomento 100.00 - 0.50 + 1.50 = 101.00.
    const struct {
        Member m;
        Line detail;
        double discount, surcharge;
    } cases[] = {
        // Brickel: surcharge 267-279, discounts 228-240 and 241-253; not 176-188 or 215-227.
        {kBrickel,
         DaycovalDetail(DaycovalMember::Brickel)
             .at(176, amount(7.00))
             .at(215, amount(7.00))
             .at(228, amount(0.20))
             .at(241, amount(0.30))
             .at(267, amount(1.00))
             .at(280, amount(7.00))
             .at(254, amount(100.50)),
         0.50, 1.00},
        // Fomento: discounts 228-240 and 241-253, surcharges 267-279 and 280-292.
        {kFomento,
         DaycovalDetail(DaycovalMember::Fomento)
             .at(176, amount(7.00))
             .at(215, amount(7.00))
             .at(228, amount(0.20))
             .at(241, amount(0.30))
             .at(267, amount(1.00))
             .at(280, amount(0.50))
             .at(254, amount(101.00)),
         0.50, 1.50},
        // Factoring: discounts 227-239 and 240-252, surcharge 266-278.
        {kFactoring,
         DaycovalDetail(DaycovalMember::Factoring)
             .at(176, amount(7.00))
             .at(227, amount(0.20))
             .at(240, amount(0.30))
             .at(266, amount(1.00))
             .at(253, amount(100.50)),
         0.50, 1.00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m.name);
        *c.m.feeHolder = 3.0;
        // The holder was preset to 3.0, a value found nowhere in these lines, so both a reset to
        // zero and a stored amount would show.
        ReadDetail(c.m, c.detail);
        EXPECT_EQ(V(Ret::VRDESCONTO), c.discount);
        EXPECT_EQ(V(Ret::VRACRESCIMO), c.surcharge);
        EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
        EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
        EXPECT_TRUE(Errors().empty());
        // Only Daycoval uses its fee holder.
        EXPECT_EQ(*c.m.feeHolder, 3.0);
    }
}

TEST_F(DaycovalTest, DaycovalOurNumberIsTrimmed) {
    // The text fills all 11 positions of the field, two blanks and nine digits, so nothing of the
    // default number remains behind it.
    ReadDetail(kDaycoval, DaycovalDetail().at(63, "  123456789"));
    EXPECT_EQ(S(Ret::NOSSONUMERO), "123456789");
    EXPECT_TRUE(Errors().empty());

    // Blank, with branch and document to identify the boleto.
    ReadDetail(kDaycoval, DaycovalDetail().at(63, std::string(11, ' ')));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::NOSSONUMERO), "");
    // A missing our number is reported, but the boleto is still recorded, since branch and
    // document identify it.
    EXPECT_EQ(LineErrors(), std::vector<std::string>{N("NOSNUM_INV")});
}

TEST_F(DaycovalTest, OurNumberAloneIdentifies) {
    // Factoring: branch 31-34 and document 35-44 blank; the document stays empty.
    ReadDetail(kFactoring, DaycovalDetail(DaycovalMember::Factoring).at(31, std::string(14, ' ')));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "");
    EXPECT_EQ(S(Ret::NOSSONUMERO), "1234567890");

    // Brickel: with the our number blank too, no boleto and nothing reported.
    ReadDetail(kBrickel, DaycovalDetail(DaycovalMember::Brickel)
                             .at(2, std::string(16, ' '))
                             .at(38, std::string(33, ' ')));
    EXPECT_TRUE(F(Ret::BOLETO).IsNull());
    EXPECT_TRUE(Errors().empty());
}

// Daycoval and Fomento check the inscription and the header's bank against the chosen
// bank; Brickel and Factoring check neither.
TEST_F(DaycovalTest, HeaderAndInscriptionChecks) {
    const struct {
        Member m;
        bool checks;
    } cases[] = {{kDaycoval, true}, {kBrickel, false}, {kFactoring, false}, {kFomento, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m.name);
        // Sets up the form by hand because ReadDetail always writes a matching header and a single
        // detail, while this case needs a wrong bank and a second header.
        ChooseBank(c.m.code);
        form.cdsRetorno.EmptyDataSet();
        form.cdsErro.EmptyDataSet();
        // A later header is an accepted record type, and is checked again.
        ReadFile(c.m.describe(),
                 File({DaycovalHeader("341"), DaycovalDetail(c.m.line).at(2, std::string(16, ' ')),
                       DaycovalHeader(c.m.code).at(2, "1"), DaycovalTrailer()}));
        std::vector<std::string> expected;
        if (c.checks)
            expected = {"1|" + Text("BANCO_INV") + "|S", "2|" + N("INSCEMPR_NINF"),
                        "2|" + N("INSC_NINF")};
        expected.push_back("3|" + Text("ARQRET_INV") + "|S");
        EXPECT_EQ(Errors(), expected);
        EXPECT_EQ(form.boConfirma, !c.checks);
        // The detail is stored as a boleto for all four members, whatever was reported about it.
        EXPECT_EQ(BoletoCount(), 1);
    }
}

struct ReasonCase {
    const char* name;
    Member m;
    const char* occurrence;
    const char* reason;  // at the member's reason positions
    // The occurrence code is put before each reason pair and a bar follows: occurrence 03 with
    // reasons 0102 gives "0301|0302|".
    const char* ocorrencia;
    // Brickel expects 8 and the others 4; when no pair is recorded this is empty as well.
    const char* psocorr;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const ReasonCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds WithParamInterface instead of deriving from TestWithParam, which would bring in a second
// testing::Test base beside the fixture's own.
class DaycovalReasons : public DaycovalTest, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(DaycovalReasons, RecordsThePairsOfARejection) {
    const auto& c = GetParam();
    const bool factoring = c.m.line == DaycovalMember::Factoring;
    // The occurrence must be one the member treats as a rejection, as the check for situation 01
    // confirms.
    Line detail =
        DaycovalDetail(c.m.line).at(109, c.occurrence).at(factoring ? 302 : 378, c.reason);
    // Factoring reads 302-305 only.
    if (factoring) detail.at(306, "0909").at(378, "0909");
    ReadDetail(c.m, detail);
    EXPECT_EQ(S(Ret::IDSITUCNABR), "01");
    EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
    EXPECT_EQ(S(Ret::PSOCORR), c.psocorr);
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
}

// Pairs that are 00 or blank are skipped, so "00  0700" under 15 leaves only 1507. An odd length
// leaves a last pair of one character, recorded without its blank: "015" under 16 gives 1601 and
// 165. The names become test name suffixes, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Pairs, DaycovalReasons,
    ::testing::Values(
        ReasonCase{"DaycovalFourPairs", kDaycoval, "03", "01020304", "0301|0302|0303|0304|", "4"},
        ReasonCase{"DaycovalSkips00AndBlank", kDaycoval, "15", "00  0700", "1507|", "4"},
        ReasonCase{"DaycovalOddLength", kDaycoval, "16", "015", "1601|165|", "4"},
        ReasonCase{"BrickelWidth8", kBrickel, "03", "0005", "0305|", "8"},
        ReasonCase{"BrickelRejection32", kBrickel, "32", "010203", "3201|3202|3203|", "8"},
        ReasonCase{"FactoringTwoPairs", kFactoring, "27", "0102", "2701|2702|", "4"},
        ReasonCase{"FomentoRejection39", kFomento, "39", "0102", "3901|3902|", "4"},
        ReasonCase{"FomentoOnly00", kFomento, "24", "0000", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct SituationCase {
    Member m;
    const char* occurrence;
    const char* situation;
    const char* protest;  // "" = untouched
};

// These suites have no name generator and their tests are numbered, so this text is what
// identifies a failing case. The quotes make a blank occurrence visible.
void PrintTo(const SituationCase& c, std::ostream* os) {
    *os << c.m.name << " \"" << c.occurrence << "\"";
}

class DaycovalSituations : public DaycovalTest,
                           public ::testing::WithParamInterface<SituationCase> {};

// The occurrence is the only change to the default detail, so every difference in the results
// comes from the code.
TEST_P(DaycovalSituations, MapsTheOccurrenceCode) {
    const auto& c = GetParam();
    ReadDetail(c.m, DaycovalDetail(c.m.line).at(109, c.occurrence));
    EXPECT_EQ(S(Ret::IDSITUCNABR), c.situation);
    EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
    // The payment date only for a settled boleto.
    EXPECT_EQ(F(Ret::DTPAGAMENTO).IsNull(), std::string(c.situation) != "90");
}

// 27 and the blank occurrence both end in situation 10 here, whereas 27 is a rejection for the
// other three members.
INSTANTIATE_TEST_SUITE_P(
    Daycoval, DaycovalSituations,
    ::testing::Values(
        SituationCase{kDaycoval, "09", "00", ""}, SituationCase{kDaycoval, "10", "00", ""},
        SituationCase{kDaycoval, "02", "20", "N"}, SituationCase{kDaycoval, "14", "20", "N"},
        // Protest codes leave the indicator unset: no reader fills CDDIAPROTBOL.
        SituationCase{kDaycoval, "19", "20", ""}, SituationCase{kDaycoval, "23", "20", ""},
        SituationCase{kDaycoval, "03", "01", ""}, SituationCase{kDaycoval, "15", "01", ""},
        SituationCase{kDaycoval, "16", "01", ""}, SituationCase{kDaycoval, "06", "90", ""},
        SituationCase{kDaycoval, "08", "90", ""}, SituationCase{kDaycoval, "27", "10", ""},
        SituationCase{kDaycoval, "  ", "10", ""}));

// The codes cannot be shared with Daycoval: 15 is a rejection there but settles the boleto here,
// and 16 moves from 01 to 10.
INSTANTIATE_TEST_SUITE_P(
    BrickelAndFactoring, DaycovalSituations,
    ::testing::Values(
        SituationCase{kBrickel, "09", "00", ""}, SituationCase{kBrickel, "10", "00", ""},
        SituationCase{kBrickel, "02", "20", "N"}, SituationCase{kBrickel, "14", "20", "N"},
        SituationCase{kBrickel, "19", "20", ""}, SituationCase{kBrickel, "03", "01", ""},
        SituationCase{kBrickel, "27", "01", ""}, SituationCase{kBrickel, "06", "90", ""},
        SituationCase{kBrickel, "15", "90", ""}, SituationCase{kBrickel, "16", "10", ""},
        SituationCase{kBrickel, "08", "10", ""}, SituationCase{kFactoring, "10", "00", ""},
        SituationCase{kFactoring, "23", "20", ""}, SituationCase{kFactoring, "32", "01", ""},
        SituationCase{kFactoring, "15", "90", ""}, SituationCase{kFactoring, "16", "10", ""}));

// Fomento settles with 36 and 37; 06, which settles for Daycoval and Brickel, gives 10 here.
INSTANTIATE_TEST_SUITE_P(
    Fomento, DaycovalSituations,
    ::testing::Values(
        SituationCase{kFomento, "05", "00", ""}, SituationCase{kFomento, "09", "10", ""},
        SituationCase{kFomento, "02", "20", "N"}, SituationCase{kFomento, "41", "20", "N"},
        SituationCase{kFomento, "23", "20", ""}, SituationCase{kFomento, "19", "10", ""},
        SituationCase{kFomento, "03", "01", ""}, SituationCase{kFomento, "24", "01", ""},
        SituationCase{kFomento, "27", "01", ""}, SituationCase{kFomento, "39", "01", ""},
        SituationCase{kFomento, "36", "90", ""}, SituationCase{kFomento, "37", "90", ""},
        SituationCase{kFomento, "06", "10", ""}));

// The default detail is settled, so a payment date is expected. Blanking the six positions from
// 296 leaves the field null and reports exactly one error.
TEST_F(DaycovalTest, NoDtInvTest) {
    ReadDetail(kFomento, DaycovalDetail(DaycovalMember::Fomento).at(296, "      "));
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"DTPG_NINF"});
}

// Runs the path the import form uses, from bank code to table row to entry. The entries take no
// arguments, so bank and file must be in place before the call.
TEST_F(DaycovalTest, EntriesWorkOnTheImportForm) {
    const struct {
        Member m;
        void (*entry)();
    } cases[] = {{kDaycoval, &Cli_rec00222::Retorno_Daycoval},
                 {kBrickel, &Cli_rec00226::Retorno_Brickel},
                 {kFactoring, &Cli_rec00229::Retorno_Factoring},
                 {kFomento, &Cli_rec00232::Retorno_Fomento}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m.name);
        const auto selected = SelectReader(c.m.code);
        // Must be an ASSERT, because the next lines dereference the entry.
        ASSERT_TRUE(selected.Available());
        EXPECT_EQ(selected.entry->proc, c.entry);
        EXPECT_EQ(selected.entry->description, c.m.describe);
        EXPECT_FALSE(selected.entry->TakesCobranca());

        ChooseBank(c.m.code);
        form.cdsRetorno.EmptyDataSet();
        WriteReturnFile(File({DaycovalHeader(c.m.code), DaycovalDetail(c.m.line),
                              cnabgen::DaycovalVariedDetail(4, c.m.line), DaycovalTrailer()}));
        c.entry();
        // Both details must be stored, which shows that an entry reads past the first one.
        EXPECT_EQ(BoletoCount(), 2);
    }
}

}  // namespace
}  // namespace readers::testing
