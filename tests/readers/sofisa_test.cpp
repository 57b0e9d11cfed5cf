// The Sofisa reader on files built position by position.
#include <gtest/gtest.h>

#include "import/reader_entries.h"
#include "readers/itau_family.h"
#include "services/util/datetime.h"
#include "tests/readers/reader_fixture.h"
#include "tools/sofisa_lines.h"

namespace readers::testing {
namespace {

using cnabgen::amount;
using cnabgen::File;
using cnabgen::Line;
using cnabgen::SofisaDetail;
using cnabgen::SofisaHeader;
using cnabgen::SofisaTrailer;
using svc::SysUtils::EncodeDate;

// Checks how the reader turns a detail line into a staging record: fields, fee, branch, situation,
// reason codes and errors. Most tests change a few positions of a valid detail and hand it to
// ReadSofisa, which wraps it in a header and a trailer, reads the file into emptied tables and
// stops on the detail's record. Tests that need other headers or several details write their own
// file and count boletos instead. The fee travels through doVrDesconto, a variable outside the
// form that survives a reading, so a test may set it beforehand and inspect it afterwards.
class SofisaTest : public ReaderTest {
  protected:
    // Has to follow the base SetUp, which would otherwise put bank 341 back.
    void SetUp() override {
        ReaderTest::SetUp();
        ChooseBank("637");
    }
    // Header, one detail line, trailer; leaves the detail (line 2) current.
    void ReadSofisa(const Line& detail) {
        form.cdsRetorno.EmptyDataSet();
        form.cdsErro.EmptyDataSet();
        ReadFile(Cli_rec00217::Description(), File({SofisaHeader(), detail, SofisaTrailer()}));
        Record(2);
    }
    // The expected entry for an error of the detail line, spelled as Errors() lists it: the line
    // number has no leading zeros, and flag N sets it apart from the header errors, which carry S.
    std::string N(const std::string& key) { return "2|" + Text(key) + "|N"; }
};

TEST_F(SofisaTest, SettledBoleto) {
    ReadSofisa(SofisaDetail());
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::CDLINHA), "0000000002");
    EXPECT_EQ(S(Ret::CDFILIAL), "0001");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");
    EXPECT_EQ(S(Ret::NOSSONUMERO), "123456789");
    EXPECT_EQ(S(Ret::CDBANCO), "637");
    EXPECT_EQ(S(Ret::CDAGENCIA), "1234");
    EXPECT_EQ(S(Ret::CDCONTA), "567890");
    EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
    EXPECT_TRUE(F(Ret::DTVENCIMENTO).IsNull());
    EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), EncodeDate(2024, 3, 14));
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), EncodeDate(2024, 3, 15));
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_EQ(S(Ret::IDPROTESTREC), "");
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(form.boConfirma);
}

// 176-188 is always a fee: it leaves the discount and joins a non-zero paid amount.
TEST_F(SofisaTest, FeeCarry) {
    // The errors column guards the paid-amount check, which runs on the amount with the fee
    // already added: 97.50 + 2.50 meets the nominal 100.00, while 100.00 + 2.50 gives
    // VRTITUPG_INV.
    const struct {
        const char* name;
        Line detail;
        double staleHolder;  // left in the holder by an earlier reading
        double paid, discount, holder;
        std::vector<std::string> errors;
    } cases[] = {
        // 102.50 paid against a nominal of 100.00.
        {"FeeAddedToThePaidAmount",
         SofisaDetail().at(176, amount(2.50)),
         0,
         102.50,
         0,
         2.50,
         {N("VRTITUPG_INV")}},
        {"FeeMakesThePaymentWhole",
         SofisaDetail().at(176, amount(2.50)).at(254, amount(97.50)),
         0,
         100.00,
         0,
         2.50,
         {}},
        {"NothingPaidDropsTheFee",
         SofisaDetail().at(109, "02").at(176, amount(2.50)).at(254, amount(0)),
         0,
         0,
         0,
         2.50,
         {}},
        // No notary fee for any code.
        {"Occurrence34IsAFeeToo",
         SofisaDetail().at(109, "34").at(176, amount(1.50)).at(254, amount(0)),
         0,
         0,
         0,
         1.50,
         {}},
        {"HolderClearedAtTheCarry", SofisaDetail(), 5.00, 100.00, 0, 0, {}},
        {"DiscountsStay",
         SofisaDetail()
             .at(176, amount(1.00))
             .at(215, amount(0.10))
             .at(228, amount(0.20))
             .at(241, amount(0.30))
             .at(254, amount(98.40)),
         0,
         99.40,
         0.60,
         1.00,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before the reading. The one case with 5.00 here has no fee in its line and
        // expects 0 afterwards, so a reader that left the holder alone would fail it.
        Cli_rec00217::doVrDesconto = c.staleHolder;
        ReadSofisa(c.detail);
        EXPECT_EQ(V(Ret::VRPAGO), c.paid);
        // In DiscountsStay the three discounts make 0.10 + 0.20 + 0.30 = 0.60. The paid amount is
        // 98.40 + 1.00 = 99.40, which is the nominal 100.00 less 0.60, so no error is expected.
        EXPECT_EQ(V(Ret::VRDESCONTO), c.discount);
        // The holder keeps the fee even where the paid amount stays zero: 2.50 in
        // NothingPaidDropsTheFee.
        EXPECT_EQ(Cli_rec00217::doVrDesconto, c.holder);
        EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
        EXPECT_EQ(Errors(), c.errors);
    }
}

// Blanks at 38-41 move both fields: the branch then comes from 49-52 and the document number from
// 53-62. The X's at 42-48 would show up in the result if that stretch were still used.
TEST_F(SofisaTest, BranchFallbackWhenThe38To41AreBlank) {
    ReadSofisa(SofisaDetail().at(38, "    ").at(42, "XXXXXXX").at(49, "0002").at(53, "0000099999"));
    EXPECT_EQ(S(Ret::CDFILIAL), "0002");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000099999");
}

struct SituationCase {
    const char* occurrence;
    const char* situation;
    const char* protest;  // "" = untouched
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SituationCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const SituationCase& c, std::ostream* os) {
    *os << '"' << c.occurrence << '"';
}

class SofisaSituations : public SofisaTest, public ::testing::WithParamInterface<SituationCase> {};

TEST_P(SofisaSituations, MapsTheOccurrenceCode) {
    const auto& c = GetParam();
    // Reason codes are planted for every row, so an empty OCORRENCIA means the reader passed them
    // over, not that there were none.
    ReadSofisa(SofisaDetail().at(109, c.occurrence).at(378, "0102"));
    EXPECT_EQ(S(Ret::IDSITUCNABR), c.situation);
    EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
    const bool settled = std::string(c.situation) == "90";
    EXPECT_EQ(F(Ret::DTPAGAMENTO).IsNull(), !settled);
    // Reason codes only for a rejection.
    EXPECT_EQ(S(Ret::OCORRENCIA).empty(), std::string(c.situation) != "01");
}

// The table differs from the SICREDI one and cannot be shared: "10" is settled here but "00"
// there, "15" is a rejection here but settled there, and "17" has no rule here. Codes without a
// rule, the blank one included, end in "10".
INSTANTIATE_TEST_SUITE_P(
    Table, SofisaSituations,
    ::testing::Values(SituationCase{"05", "00", ""}, SituationCase{"09", "00", ""},
                      SituationCase{"02", "20", "N"}, SituationCase{"14", "20", "N"},
                      // Sofisa's protest codes set the indicator outright.
                      SituationCase{"19", "20", "S"}, SituationCase{"23", "20", "S"},
                      SituationCase{"03", "01", ""}, SituationCase{"15", "01", ""},
                      SituationCase{"16", "01", ""}, SituationCase{"06", "90", ""},
                      SituationCase{"08", "90", ""}, SituationCase{"10", "90", ""},
                      // Not listed: "24" and "25" are no rejections here.
                      SituationCase{"17", "10", ""}, SituationCase{"24", "10", ""},
                      SituationCase{"25", "10", ""}, SituationCase{"32", "10", ""},
                      SituationCase{"34", "10", ""}, SituationCase{"  ", "10", ""}));

// The date at 296 is day, month and two-digit year. Only 90.00 is paid on a nominal of 100.00 with
// no discount to explain the gap, so the amount error appears while the boleto still counts as
// settled.
TEST_F(SofisaTest, Occurrence10IsSettled) {
    ReadSofisa(
        SofisaDetail().at(109, "10").at(254, amount(90.00)).at(296, cnabgen::ddmmyy(1, 4, 24)));
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), EncodeDate(2024, 4, 1));
    EXPECT_EQ(Errors(), std::vector<std::string>{N("VRTITUPG_INV")});
}

// The whole list is compared, so a second error about the date would fail the test. The expected
// description is the literal DTPG_NINF, not a text looked up through Text().
TEST_F(SofisaTest, BlankPaymentDateHasNoDtInvTest) {
    ReadSofisa(SofisaDetail().at(296, "      "));
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"DTPG_NINF"});
}

// The field is read in pairs and blank pairs are skipped: "01  0304" under "16" gives 1601, 1603
// and 1604.
TEST_F(SofisaTest, RecordsTheReasonCodesOfARejection) {
    const struct {
        const char* occurrence;
        const char* reason;  // 378-385
        const char* ocorrencia;
    } cases[] = {
        {"15", "00", "1500|"},  // "00" is recorded like any other code
        {"03", "0102", "0301|0302|"}, {"16", "01  0304", "1601|1603|1604|"},
        {"03", "0017", "0317|"},  // "0300" is never recorded
        {"24", "ABCD", ""},       // no rejection, so no reason codes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.occurrence) + " " + c.reason);
        // The "9999" at 302 is a decoy: codes taken from there would appear in OCORRENCIA.
        ReadSofisa(SofisaDetail().at(109, c.occurrence).at(302, "9999").at(378, c.reason));
        EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
        EXPECT_EQ(S(Ret::PSOCORR), *c.ocorrencia ? "6" : "");
    }
}

TEST_F(SofisaTest, HeaderOfAnotherBank) {
    ReadFile(Cli_rec00217::Description(),
             File({SofisaHeader("341"), SofisaDetail(), SofisaHeader(), SofisaTrailer()}));
    EXPECT_FALSE(form.boConfirma);
    // A later header is not an accepted record type, and is checked again.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"1|" + Text("BANCO_INV") + "|S",
                                                  "3|" + Text("LINHA_INV") + "|S"}));
    // The lines are staged all the same.
    EXPECT_EQ(BoletoCount(), 1);
}

TEST_F(SofisaTest, EntryWorksOnTheImportForm) {
    const auto selected = SelectReader("637");
    ASSERT_TRUE(selected.Available());
    EXPECT_EQ(selected.entry->proc, &Cli_rec00217::Retorno_Sofisa);
    EXPECT_EQ(selected.entry->description, &Cli_rec00217::Description);

    // Nothing is passed to the entry below: it finds the file through form.Arquivo, set here, and
    // the form through the pointer stored by SetUp.
    WriteReturnFile(File({SofisaHeader(), cnabgen::SofisaVariedDetail(1),
                          cnabgen::SofisaVariedDetail(3), SofisaTrailer()}));
    Cli_rec00217::Retorno_Sofisa();
    EXPECT_EQ(BoletoCount(), 2);
    // The varied file's fee leaves no paid-amount error.
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Cli_rec00217::doVrDesconto, 0.0);  // the last line has no fee
}

}  // namespace
}  // namespace readers::testing
