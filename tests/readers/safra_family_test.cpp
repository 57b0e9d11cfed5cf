// The Safra family readers (Safra, Boston, Mercantil, Banestes) on files built position
// by position.
#include <gtest/gtest.h>

#include "readers/safra_family.h"
#include "services/util/datetime.h"
#include "tests/readers/reader_fixture.h"
#include "tools/safra_lines.h"

namespace readers::testing {
namespace {

using cnabgen::amount;
using cnabgen::ddmmyy;
using cnabgen::File;
using cnabgen::SafraDetail;
using cnabgen::SafraHeader;
using cnabgen::SafraTrailer;
using cnabgen::SafraVariedDetail;

// These codes pick the reader, pick the layout of the built lines and are the value expected back
// in CDBANCO, so a case's bank column drives its whole test.
constexpr const char* kSafra = "422";
constexpr const char* kBoston = "479";
constexpr const char* kMercantil = "389";
constexpr const char* kBanestes = "021";

// Any code other than the three tested here falls through to the Safra reader. A new member
// therefore needs its own branch, or its lines would be read with Safra's positions.
const ReaderDescription& DescriptionOf(std::string_view bank) {
    if (bank == kBoston) return Cli_rec00209::Description();
    if (bank == kMercantil) return Cli_rec00211::Description();
    if (bank == kBanestes) return Cli_rec00212::Description();
    return Cli_rec00207::Description();
}

class SafraTest : public ReaderTest {
  protected:
    // The member's header, one detail line, its trailer; the detail is line 2.
    void ReadDetail(std::string_view bank, const cnabgen::Line& detail) {
        // A test calls this repeatedly on the same form, so the errors and records of the previous
        // file are dropped first. Otherwise Errors() and Record(2) could answer for an earlier
        // case.
        form.cdsErro.EmptyDataSet();
        form.cdsRetorno.EmptyDataSet();
        ChooseBank(std::string(bank));
        ReadFile(DescriptionOf(bank), File({SafraHeader(bank), detail, SafraTrailer(bank)}));
        // Leaves the detail's record current, because the field checks that follow a call read
        // whatever record the form stands on.
        Record(2);
    }
    std::string Err(const std::string& key) { return "2|" + Text(key) + "|N"; }
};

// The unmodified detail is a settled boleto of 100.00, paid in full. The case table holds just
// what differs between members: the our number, whether an account is stored, and whether the
// occurrence date is.
TEST_F(SafraTest, SettledBoletoOfEveryMember) {
    const struct {
        const char* bank;
        // The width depends on the member: 9 digits for Safra, 11 for Boston and Mercantil, 10 for
        // Banestes.
        const char* ourNumber;
        const char* account;  // "" = no value
        bool occurrenceDate;
    } cases[] = {
        {kSafra, "123456789", "", true},
        {kBoston, "10023456789", "", false},
        {kMercantil, "10023456789", "", false},
        {kBanestes, "1023456789", "00001234567", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        ReadDetail(c.bank, SafraDetail(c.bank));
        EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
        // The number of the line in the file, padded with zeros to ten digits.
        EXPECT_EQ(S(Ret::CDLINHA), "0000000002");
        EXPECT_EQ(S(Ret::CDFILIAL), "0001");
        EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");
        EXPECT_EQ(S(Ret::NOSSONUMERO), c.ourNumber);
        EXPECT_EQ(S(Ret::CDBANCO), c.bank);
        EXPECT_TRUE(F(Ret::CDAGENCIA).IsNull());
        EXPECT_EQ(S(Ret::CDCONTA), c.account);
        EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
        EXPECT_EQ(V(Ret::VRPAGO), 100.00);
        EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
        EXPECT_EQ(V(Ret::VRACRESCIMO), 0.0);
        EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
        EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
        EXPECT_TRUE(F(Ret::IDPROTESTREC).IsNull());
        EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 15));
        // Only Safra's reader fills the occurrence date. For the others the field has to stay
        // null, which is not the same as holding a zero date.
        if (c.occurrenceDate)
            EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 14));
        else
            EXPECT_TRUE(F(Ret::DTOCORRENCIA).IsNull());
        EXPECT_TRUE(F(Ret::DTVENCIMENTO).IsNull());
        EXPECT_TRUE(Errors().empty());
        EXPECT_TRUE(form.boConfirma);
    }
}

TEST_F(SafraTest, EachMemberSortsTheAmountFieldsItsOwnWay) {
    // One distinct amount per field, so a sum tells which fields it took.
    auto amounts = [](const char* bank) {
        // The small amounts double from field to field (1, 2, 4, 8, 16, 32, 128 and 256 cents), so
        // no two selections give the same sum. Occurrence "02" keeps the boleto unsettled, so
        // paying 50.00 against a nominal 100.00 raises no paid-amount error.
        return SafraDetail(bank)
            .at(109, "02")
            .at(176, amount(0.01))
            .at(189, amount(0.02))
            .at(202, amount(0.04))
            .at(215, amount(0.08))
            .at(228, amount(0.16))
            .at(241, amount(0.32))
            .at(254, amount(50.00))
            .at(267, amount(1.28))
            .at(280, amount(2.56));
    };
    // For Safra, 0.01 + 0.02 + 0.08 + 0.16 + 0.32 = 0.59 and 1.28 + 2.56 = 3.84. The 0.04 at 202
    // is in neither sum, so the row also shows that Safra ignores that field. Mercantil's two sums
    // come to 4.47, the total of all eight small amounts, so it leaves none out.
    const struct {
        const char* bank;
        double discount, surcharge;
    } cases[] = {
        {kSafra, 0.59, 3.84},      // discounts 176 189 215 228 241, surcharges 267 280
        {kBoston, 0.25, 1.28},     // discounts 176 215 228, surcharge 267
        {kMercantil, 0.56, 3.91},  // surcharges 176 189 202 267 280, discounts 215 228 241
        {kBanestes, 0.56, 3.87},   // surcharges 176 189 267 280, discounts 215 228 241
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        ReadDetail(c.bank, amounts(c.bank));
        // The sums are built from binary fractions, so exact equality could fail on rounding. The
        // tolerance is far below one cent and still catches a field wrongly added or left out.
        EXPECT_NEAR(V(Ret::VRDESCONTO), c.discount, 1e-9);
        EXPECT_NEAR(V(Ret::VRACRESCIMO), c.surcharge, 1e-9);
        // Nothing moves between the discount and the paid amount.
        EXPECT_EQ(V(Ret::VRPAGO), 50.00);
    }
}

// One row of the occurrence table: the code written at 109 and the situation and protest indicator
// it must produce for that bank.
struct SituationCase {
    const char* bank;
    const char* occurrence;
    const char* situation;
    const char* protest;  // "" = untouched
};

class SafraSituations : public SafraTest, public ::testing::WithParamInterface<SituationCase> {};

// Each row is read as a file of its own. The expected errors are derived from the row instead of
// being listed in it, so a new row needs only the code and its results.
TEST_P(SafraSituations, MapTheOccurrenceCode) {
    const auto& c = GetParam();
    // Paid one cent short: only a settled boleto is checked.
    ReadDetail(c.bank, SafraDetail(c.bank).at(109, c.occurrence).at(254, amount(99.99)));
    EXPECT_EQ(S(Ret::IDSITUCNABR), c.situation);
    EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
    // The payment date whatever the situation.
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 15));
    std::vector<std::string> errors;
    // The comparison goes through string_view because comparing two const char* would compare
    // addresses, not text.
    if (std::string_view(c.occurrence) == "  ") errors.push_back(Err("IDOCOR_NINF"));
    // 99.99 paid against a nominal 100.00 is an error once the boleto is settled. In the other
    // situations the same shortfall must go unreported.
    if (std::string_view(c.situation) == "90") errors.push_back(Err("VRTITUPG_INV"));
    EXPECT_EQ(Errors(), errors);
}

// The members' tables cannot be merged: "15" settles a boleto for Safra and Mercantil but gives
// "10" for Boston and Banestes, and "24" settles it for Boston but not for Mercantil.
INSTANTIATE_TEST_SUITE_P(
    Members, SafraSituations,
    ::testing::Values(
        // Safra alone writes the protest indicator, and unconditionally.
        SituationCase{kSafra, "05", "00", ""}, SituationCase{kSafra, "09", "00", ""},
        SituationCase{kSafra, "02", "20", "N"}, SituationCase{kSafra, "14", "20", "N"},
        SituationCase{kSafra, "19", "20", "S"}, SituationCase{kSafra, "23", "20", "S"},
        SituationCase{kSafra, "03", "01", ""}, SituationCase{kSafra, "06", "90", ""},
        SituationCase{kSafra, "15", "90", ""}, SituationCase{kSafra, "10", "10", ""},
        SituationCase{kSafra, "  ", "10", ""},
        // Boston and Mercantil map "10" to "00".
        SituationCase{kBoston, "09", "00", ""}, SituationCase{kBoston, "10", "00", ""},
        SituationCase{kBoston, "02", "20", ""}, SituationCase{kBoston, "19", "10", ""},
        SituationCase{kBoston, "03", "01", ""}, SituationCase{kBoston, "77", "01", ""},
        SituationCase{kBoston, "06", "90", ""}, SituationCase{kBoston, "24", "90", ""},
        SituationCase{kBoston, "15", "10", ""}, SituationCase{kMercantil, "09", "00", ""},
        SituationCase{kMercantil, "10", "00", ""}, SituationCase{kMercantil, "02", "20", ""},
        SituationCase{kMercantil, "03", "01", ""}, SituationCase{kMercantil, "06", "90", ""},
        SituationCase{kMercantil, "15", "90", ""}, SituationCase{kMercantil, "24", "10", ""},
        SituationCase{kBanestes, "09", "00", ""}, SituationCase{kBanestes, "10", "10", ""},
        SituationCase{kBanestes, "02", "20", ""}, SituationCase{kBanestes, "03", "01", ""},
        SituationCase{kBanestes, "26", "01", ""}, SituationCase{kBanestes, "30", "01", ""},
        SituationCase{kBanestes, "99", "01", ""}, SituationCase{kBanestes, "06", "90", ""},
        SituationCase{kBanestes, "17", "90", ""}, SituationCase{kBanestes, "15", "10", ""}));

struct ReasonCase {
    // Becomes the suffix of the test's name, so it must be unique in the suite and made of letters
    // and digits.
    const char* name;
    const char* bank;
    const char* occurrence;
    const char* reason;  // at the member's reason positions
    // The recorded codes, each closed by a "|", so one code "001" is stored as "001|". Empty when
    // nothing is recorded.
    const char* ocorrencia;
    // In these rows it equals the width at which the codes are cut: 3 for Safra and Boston, 2 for
    // Mercantil, and 2 or 4 for Banestes. It stays 3 even where trimming leaves a shorter code,
    // and is empty when there is no code.
    const char* psocorr;
};

class SafraReasons : public SafraTest, public ::testing::WithParamInterface<ReasonCase> {};

// The codes are stored without the occurrence in front: "0510" under "26" gives "05|10|". Banestes
// under "99" is the exception, with the occurrence put after each code.
TEST_P(SafraReasons, RecordTheCodesWithoutTheOccurrence) {
    const auto& c = GetParam();
    ReadDetail(c.bank, SafraDetail(c.bank)
                           .at(109, c.occurrence)
                           .at(cnabgen::SafraMember(c.bank).reasonAt, c.reason));
    EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
    EXPECT_EQ(S(Ret::PSOCORR), c.psocorr);
}

// Boston trims its codes, joins them and cuts the text in threes, so " 01" and " 02" become "0102"
// and then "010" and "2". Mercantil and Banestes take pairs up to the first blank one, so "01  03"
// leaves only "01". Codes of zeros count as codes, and a settled boleto records none.
INSTANTIATE_TEST_SUITE_P(
    Members, SafraReasons,
    ::testing::Values(
        ReasonCase{"SafraBlank", kSafra, "03", "   ", "", ""},
        // Padded to 3 ("12 "); the form trims it as it does every bank's but Itaú's.
        ReasonCase{"SafraPadded", kSafra, "03", "12 ", "12|", "3"},
        ReasonCase{"SafraOneCode", kSafra, "03", "001", "001|", "3"},
        ReasonCase{"SafraOnlyWhenRejected", kSafra, "06", "001", "", ""},
        // A blank code moves the next ones forward before the text is cut.
        ReasonCase{"BostonBlankCodeShifts", kBoston, "03", "001   003      ", "001|003|", "3"},
        ReasonCase{"BostonFiveCodes", kBoston, "77", "001002003004005", "001|002|003|004|005|",
                   "3"},
        ReasonCase{"BostonShortCodesJoined", kBoston, "03", " 01 02         ", "010|2|", "3"},
        ReasonCase{"BostonKeeps000", kBoston, "03", "000", "000|", "3"},
        ReasonCase{"MercantilPairs", kMercantil, "03", "0102", "01|02|", "2"},
        ReasonCase{"MercantilStopsAtABlank", kMercantil, "03", "01  03", "01|", "2"},
        ReasonCase{"MercantilFiveAndNoMore", kMercantil, "03", "0102030405XX", "01|02|03|04|05|",
                   "2"},
        ReasonCase{"MercantilKeeps00", kMercantil, "03", "00", "00|", "2"},
        ReasonCase{"Banestes99Suffixed", kBanestes, "99", "0510", "0599|1099|", "4"},
        ReasonCase{"BanestesOtherCodes", kBanestes, "26", "0510", "05|10|", "2"},
        ReasonCase{"BanestesStopsAtABlank", kBanestes, "30", "05  10", "05|", "2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Occurrence "03" is a rejection, so nothing was paid, yet these readers still ask for the payment
// date. The field stays null and the missing date is the only error.
TEST_F(SafraTest, BlankPaymentDateIsReportedWhateverTheSituation) {
    for (const char* bank : {kSafra, kBoston, kMercantil, kBanestes}) {
        SCOPED_TRACE(bank);
        ReadDetail(bank, SafraDetail(bank).at(109, "03").at(
                             cnabgen::SafraMember(bank).paymentDateAt, "      "));
        EXPECT_EQ(S(Ret::IDSITUCNABR), "01");
        EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
        EXPECT_EQ(Errors(), std::vector<std::string>{Err("DTPG_NINF")});
    }
}

TEST_F(SafraTest, BostonTestsOnlyPart63To71OfItsOurNumber) {
    // Blanking 38-51 removes the branch and document, so only the our number can identify the
    // boleto. The eleven characters from 63 are nine blanks and "12": the "12" at 72-73 is enough
    // to identify it, but 63-71 is blank and so fails the check.
    ReadDetail(kBoston, SafraDetail(kBoston).at(38, std::string(14, ' ')).at(63, "         12"));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    // Stored at full width with its leading blanks, not trimmed.
    EXPECT_EQ(S(Ret::NOSSONUMERO), "         12");
    EXPECT_EQ(Errors(), std::vector<std::string>{Err("NOSNUM_INV")});
}

// The "999" at 153-155 must stay out of the nominal amount, which Banestes takes from the ten
// characters at 156. A reader starting at 153 would return a hugely larger value than 100.00.
TEST_F(SafraTest, BanestesNominalAndAccount) {
    ReadDetail(
        kBanestes,
        SafraDetail(kBanestes).at(18, " 1234567   ").at(153, "999").at(156, amount(100.00, 10)));
    EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
    // The blanks around the account are trimmed, while leading zeros are kept, as "00001234567" in
    // the settled boleto shows.
    EXPECT_EQ(S(Ret::CDCONTA), "1234567");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SafraTest, IdentificationAndOurNumberCheck) {
    const std::string blankId(14, ' ');  // 38-51: branch and document
    // Branch and document alone identify; the our number is still checked.
    ReadDetail(kMercantil, SafraDetail(kMercantil).at(67, std::string(11, ' ')));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(Errors(), std::vector<std::string>{Err("NOSNUM_INV")});

    // A branch without a document does not.
    ReadDetail(kSafra, SafraDetail(kSafra)
                           .at(2, "  ")
                           .at(4, std::string(14, ' '))
                           .at(42, std::string(10, ' '))
                           .at(63, std::string(9, ' ')));
    // Blanking 42-51 leaves the branch at 38-41 but no document, and 63-71 has no our number
    // either, so the line is not marked as a boleto. The blank our number is then not reported:
    // the two errors come from the inscription fields blanked at 2 and 4.
    EXPECT_TRUE(F(Ret::BOLETO).IsNull());
    EXPECT_EQ(Errors(), (std::vector<std::string>{Err("INSCEMPR_NINF"), Err("INSC_NINF")}));

    // The document is stored as read.
    ReadDetail(kSafra, SafraDetail(kSafra).at(42, "  12345   "));
    EXPECT_EQ(S(Ret::NRLANBOLREC), "  12345   ");
}

TEST_F(SafraTest, HeaderChecksTheMembersOwnCode) {
    for (const char* bank : {kSafra, kBoston, kMercantil, kBanestes}) {
        SCOPED_TRACE(bank);
        // Only the errors are emptied for this first read, because no record is counted after it.
        // The records are emptied before the second read, whose boletos are counted.
        form.cdsErro.EmptyDataSet();
        // The chosen bank does not matter: the code is the member's.
        ChooseBank("341");
        ReadFile(DescriptionOf(bank), File({SafraHeader(bank), SafraDetail(bank)}));
        EXPECT_TRUE(Errors().empty());
        EXPECT_TRUE(form.boConfirma);

        form.cdsRetorno.EmptyDataSet();
        ChooseBank(bank);
        ReadFile(DescriptionOf(bank),
                 File({SafraHeader("341"), SafraDetail(bank), SafraHeader(bank).at(2, "1")}));
        EXPECT_FALSE(form.boConfirma);
        // A later header is no accepted record type, and is checked again.
        EXPECT_EQ(Errors(), (std::vector<std::string>{"1|" + Text("BANCO_INV") + "|S",
                                                      "3|" + Text("LINHA_INV") + "|S",
                                                      "3|" + Text("ARQRET_INV") + "|S"}));
        EXPECT_EQ(BoletoCount(), 1);
    }
}

TEST_F(SafraTest, VariedFilesReadWithoutErrors) {
    for (const char* bank : {kSafra, kBoston, kMercantil, kBanestes}) {
        SCOPED_TRACE(bank);
        form.cdsErro.EmptyDataSet();
        form.cdsRetorno.EmptyDataSet();
        ChooseBank(bank);
        std::vector<std::string> lines{SafraHeader(bank)};
        // The index varies the detail. Index i lands on line i + 2, after the header, which is how
        // the record numbers used below are found.
        for (int i = 0; i < 8; ++i) lines.push_back(SafraVariedDetail(i, bank));
        lines.push_back(SafraTrailer(bank));
        ReadFile(DescriptionOf(bank), File(lines));
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(BoletoCount(), 8);
        Record(2);
        const std::string first = S(Ret::NOSSONUMERO);
        Record(6);  // the rejection
        EXPECT_EQ(S(Ret::IDSITUCNABR), "01");
        EXPECT_FALSE(F(Ret::OCORRENCIA).IsNull());
        // A different our number shows that each record holds its own line's data and not a copy
        // of the first.
        EXPECT_NE(S(Ret::NOSSONUMERO), first);
    }
}

// The entries take no arguments, so the return file has to be written before the call. No bank is
// chosen here either, and CDBANCO still comes out as the member's code.
TEST_F(SafraTest, EntriesWorkOnTheImportForm) {
    const struct {
        const char* bank;
        void (*entry)();
    } cases[] = {
        {kSafra, &Cli_rec00207::Retorno_Safra},
        {kBoston, &Cli_rec00209::Retorno_Boston},
        {kMercantil, &Cli_rec00211::Retorno_Mercantil},
        {kBanestes, &Cli_rec00212::Retorno_Banestes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        form.cdsRetorno.EmptyDataSet();
        WriteReturnFile(File({SafraHeader(c.bank), SafraDetail(c.bank), SafraTrailer(c.bank)}));
        c.entry();
        EXPECT_EQ(BoletoCount(), 1);
        Record(2);
        EXPECT_EQ(S(Ret::CDBANCO), c.bank);
    }
}

}  // namespace
}  // namespace readers::testing
