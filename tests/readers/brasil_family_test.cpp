// The Brasil family readers (Brasil, Santander, Banrisul) on segment files built position
// by position.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "import/reader_entries.h"
#include "readers/brasil_family.h"
#include "services/util/datetime.h"
#include "tests/readers/segment_fixture.h"
#include "tools/brasil_lines.h"

namespace readers::testing {
namespace {

using Cli_rec00202::Cart;
using cnabgen::amount;
using cnabgen::BrasilSegmentU;
using cnabgen::ddmmyyyy;
using cnabgen::File;
using cnabgen::Line;
using svc::SysUtils::EncodeDate;

// Reads CNAB 240 return files built position by position and compares what three bank readers
// leave in the staging, error and notary tables of the import form. A Bank row holds what differs
// between the banks, so one table of cases can run the same steps for each. Tests take a ready
// segment T and segment U, overwrite a few positions, read the file, and only then select a record
// and compare its fields. The form is shared by the loop passes of a test, so a pass needs a fresh
// read or emptied tables first.
struct Bank {
    const char* name;
    const ReaderDescription& (*description)();
    const char* code;
    Line (*segmentT)();
    int portfolioAt;
    int reasonAt;
};

const Bank kBrasil{"Brasil", &Cli_rec00210::Description, "001", &cnabgen::BrasilSegmentT, 58, 214};
// The unary plus turns the captureless lambda into a plain function pointer, the type the segmentT
// field needs.
const Bank kSantander{"Santander", &Cli_rec00214::Description,
                      "033",       +[] { return cnabgen::SantanderSegmentT(); },
                      54,          209};
const Bank kBanrisul{"Banrisul", &Cli_rec00220::Description, "041", &cnabgen::BanrisulSegmentT, 58,
                     214};

// n must not be negative: the cast would turn -1 into a huge length and the string constructor
// would throw.
std::string Blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

class BrasilFamilyTest : public SegmentReaderTest {
  protected:
    // File header, batch header, the lines, trailers (the first segment T is line 3); then
    // what the import form does: whatever is left in progress is posted.
    void ReadLines(const Bank& b, const std::vector<std::string>& lines) {
        ReadAfresh(b.description(), b.code, File(OneBatch(b.code, lines)));
        if (form.cdsRetorno.Editing()) form.cdsRetorno.Post();
        // A file without notary lines has no record in progress here, and the tests expect this
        // table to stay at zero records for it, so the post depends on the state check.
        if (form.cdsBolCartorio.Editing()) form.cdsBolCartorio.Post();
    }
    // One boleto; the staging record of its segment T becomes the current one.
    void ReadBoleto(const Bank& b, const Line& t, const Line& u) {
        ReadLines(b, {t, u});
        // The S, V and F checks look at the current record, so a boleto has to be selected after
        // the reading and before the first comparison.
        FirstBoleto();
    }
    // For tests that vary the segment T alone; the segment U is the bank's default one, with its
    // bank code filled in.
    void ReadBoleto(const Bank& b, const Line& t) { ReadBoleto(b, t, BrasilSegmentU(b.code)); }

    // Reads the current notary record, so the caller places the cursor with First or Next
    // beforehand.
    std::string Cartorio(Cart f) { return form.Field(f).AsString(); }
};

TEST_F(BrasilFamilyTest, SettledBoletoOfEachBank) {
    // The three banks cut the same kind of data to different widths: the account comes out with 13
    // digits for Brasil and Banrisul and with 10 for Santander, the agency with 6 and with 5.
    const struct {
        const Bank* bank;
        const char* ourNumber;
        const char* agency;
        const char* account;
        const char* portfolioText;
        const char* protest;  // "" = untouched
    } cases[] = {
        {&kBrasil, "12345670000012345", "001234", "0000000567890", "17", "N"},
        {&kSantander, "0000012345678", "01234", "0056789012", "1", ""},
        {&kBanrisul, "0012345678", "001234", "0000000567890", "17", "N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank->name);
        ReadBoleto(*c.bank, c.bank->segmentT());
        EXPECT_EQ(BoletoCount(), 1);
        EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
        EXPECT_EQ(S(Ret::CDLINHA), "0000000003");
        EXPECT_EQ(S(Ret::CDFILIAL), "0001");
        EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");
        EXPECT_EQ(S(Ret::NOSSONUMERO), c.ourNumber);
        EXPECT_EQ(S(Ret::CDCARTEIRA), c.portfolioText);
        EXPECT_EQ(S(Ret::CDBANCO), c.bank->code);
        EXPECT_EQ(S(Ret::CDAGENCIA), c.agency);
        EXPECT_EQ(S(Ret::CDCONTA), c.account);
        EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
        EXPECT_EQ(V(Ret::VRPAGO), 100.00);
        EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
        EXPECT_EQ(V(Ret::VRACRESCIMO), 0.0);
        // Compared as null, not as 0.00: the notary fee is left unwritten unless the occurrence
        // calls for one.
        EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
        EXPECT_EQ(F(Ret::DTVENCIMENTO).AsDateTime(), EncodeDate(2024, 3, 10));
        EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), EncodeDate(2024, 3, 14));
        // The payment date comes from 146-153 of the segment U and is a day later than the
        // occurrence date, so a mix-up of the two dates would show.
        EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), EncodeDate(2024, 3, 15));
        EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
        // A settlement writes N for Brasil and Banrisul, while Santander's reader leaves the field
        // alone.
        EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
        EXPECT_EQ(S(Ret::IDCREDBANC), "00");
        EXPECT_EQ(S(Ret::IDNOVACART), "1");
        EXPECT_TRUE(F(Ret::VRAJDESCDUPL).IsNull());
        EXPECT_TRUE(F(Ret::VRDBDUPLICATA).IsNull());
        EXPECT_TRUE(F(Ret::OCORRENCIA).IsNull());
        // Only Banrisul keeps the movement on the staging record.
        EXPECT_EQ(S(Ret::IDMOVIMENTO), c.bank == &kBanrisul ? "06" : "");
        EXPECT_TRUE(Errors().empty());
        EXPECT_TRUE(form.boConfirma);
        // Ordinary lines leave no notary record, not even an empty one.
        EXPECT_EQ(form.cdsBolCartorio.RecordCount(), 0);
    }
}

TEST_F(BrasilFamilyTest, EachBankReadsThePaidAmountAtItsOwnPositions) {
    // Both candidate positions lie in the same segment U: 78-92 and 93-107. Zeroing one of them
    // shows which the reader uses. For Brasil, zero at 78 gives 0.00 although 93 still says
    // 100.00; for the other two it is the reverse.
    const struct {
        const Bank* bank;
        int zeroAt;           // the bank's paid amount; the other position keeps 100.00
        bool paidCheckError;  // Banrisul does not check a "06"
    } cases[] = {{&kBrasil, 78, true}, {&kSantander, 93, true}, {&kBanrisul, 93, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank->name);
        ReadBoleto(*c.bank, c.bank->segmentT(),
                   BrasilSegmentU(c.bank->code).at(c.zeroAt, amount(0, 15)));
        EXPECT_EQ(V(Ret::VRPAGO), 0.0);
        EXPECT_EQ(Errors(), c.paidCheckError
                                ? std::vector<std::string>{"3|" + Text("VRTITUPG_INV") + "|N"}
                                : std::vector<std::string>{});
    }
}

// One row of the transfer table. secondMark is written at 235 for Santander as well, so that its
// rows can show that the mark changes nothing there: portfolio 4 with mark 1 gives 10 for
// Santander but 11 for Brasil.
struct PortfolioCase {
    const char* name;
    const Bank* bank;
    const char* occurrence;
    const char* portfolio;
    const char* secondMark;  // 235
    const char* idcredbanc;
    const char* idnovacart;  // "" = no value
};

// The fixture comes from the first base, the table row from the second, which is what TEST_P and
// GetParam need.
class BrasilPortfolios : public BrasilFamilyTest,
                         public ::testing::WithParamInterface<PortfolioCase> {};

TEST_P(BrasilPortfolios, MarkTransfersAndTheNewPortfolio) {
    const auto& c = GetParam();
    ReadBoleto(*c.bank,
               c.bank->segmentT()
                   .at(16, c.occurrence)
                   .at(c.bank->portfolioAt, c.portfolio)
                   .at(235, c.secondMark),
               BrasilSegmentU(c.bank->code).at(16, c.occurrence));
    // The first digit is 1 for occurrence 04 and 0 otherwise. On a transfer the second digit is 1,
    // except when the boleto leaves portfolio 4, where Brasil and Banrisul also ask for mark 4:
    // "4" with "4" gives 10, "4" with a blank gives 11.
    EXPECT_EQ(S(Ret::IDCREDBANC), c.idcredbanc);
    // A portfolio the reader does not map ends differently by occurrence: 7 gives "000" with the
    // transfer code 04, but no value with 02.
    EXPECT_EQ(S(Ret::IDNOVACART), c.idnovacart);
}

// The name of a row becomes the suffix of its test name, so it must be unique in the table and
// made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Table, BrasilPortfolios,
    ::testing::Values(
        PortfolioCase{"BrasilTransferToPortfolio2", &kBrasil, "04", "2", "1", "11", "2"},
        PortfolioCase{"BrasilLeavesDiscountedMark4", &kBrasil, "04", "4", "4", "10", "4"},
        PortfolioCase{"BrasilLeavesDiscountedOtherMark", &kBrasil, "04", "4", "1", "11", "4"},
        PortfolioCase{"BrasilLeavesDiscountedBlankMark", &kBrasil, "04", "4", " ", "11", "4"},
        PortfolioCase{"BrasilTransferBlankPortfolio", &kBrasil, "04", " ", "4", "11", "000"},
        PortfolioCase{"BrasilTransferPortfolio7", &kBrasil, "04", "7", "4", "11", "000"},
        // Santander has no second mark: 235 is not read.
        PortfolioCase{"SantanderLeavesDiscounted", &kSantander, "04", "4", "1", "10", "4"},
        PortfolioCase{"SantanderTransferToPortfolio2", &kSantander, "04", "2", "4", "11", "2"},
        PortfolioCase{"BanrisulLeavesDiscountedMark4", &kBanrisul, "04", "4", "4", "10", "4"},
        PortfolioCase{"BanrisulLeavesDiscountedOtherMark", &kBanrisul, "04", "4", "2", "11", "4"},
        PortfolioCase{"NoTransferPortfolio3", &kBrasil, "02", "3", "4", "00", "3"},
        PortfolioCase{"NoTransferPortfolio7", &kBrasil, "02", "7", "4", "00", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// In portfolio 4 a settled amount moves out of VRPAGO. The adjustment is nominal plus surcharge
// minus discount, the debit is what was paid: 100.00 + 2.00 - 1.00 gives 101.00, with 90.00 as the
// debit and VRPAGO at 0. Without a settlement code or a nominal amount nothing moves, and VRPAGO
// keeps the paid amount.
TEST_F(BrasilFamilyTest, DiscountedBoletoIsTheBanksDebitNotAPayment) {
    const struct {
        const char* name;
        const Bank* bank;
        const char* occurrence;
        double nominal, surcharge, discount, paid;
        double adjustment, debit;  // -1: no value
        double vrpago;
    } cases[] = {
        {"Settled", &kBrasil, "06", 100.00, 0, 0, 100.00, 100.00, 100.00, 0},
        // Amounts that differ give no paid-amount error in the discounted portfolio.
        {"PaidLess", &kBrasil, "06", 100.00, 2.00, 1.00, 90.00, 101.00, 90.00, 0},
        {"NothingPaid", &kBrasil, "17", 100.00, 0, 0, 0, 100.00, -1, 0},
        {"NoNominal", &kBrasil, "06", 0, 0, 0, 50.00, -1, -1, 50.00},
        {"NotSettled", &kBrasil, "02", 100.00, 0, 0, 100.00, -1, -1, 100.00},
        {"Santander", &kSantander, "06", 100.00, 0, 0, 100.00, 100.00, 100.00, 0},
        {"Banrisul", &kBanrisul, "25", 100.00, 0, 0, 80.00, 100.00, 80.00, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Santander's segment T has the nominal amount at 78-92, that of the other two at 82-96.
        const int nominalAt = c.bank == &kSantander ? 78 : 82;
        // The paid amount goes to both 78 and 93, so that a row holds for its bank whichever of
        // the two positions is read.
        ReadBoleto(*c.bank,
                   c.bank->segmentT()
                       .at(16, c.occurrence)
                       .at(c.bank->portfolioAt, "4")
                       .at(nominalAt, amount(c.nominal, 15)),
                   BrasilSegmentU(c.bank->code)
                       .at(18, amount(c.surcharge, 15))
                       .at(33, amount(c.discount, 15))
                       .at(78, amount(c.paid, 15))
                       .at(93, amount(c.paid, 15)));
        // The sentinel -1 cannot clash with an expected amount, since none in the table is
        // negative. Null and 0.00 must be told apart: no adjustment is not an adjustment of zero.
        if (c.adjustment < 0)
            EXPECT_TRUE(F(Ret::VRAJDESCDUPL).IsNull());
        else
            EXPECT_EQ(V(Ret::VRAJDESCDUPL), c.adjustment);
        // A settlement with nothing paid still gets its adjustment, but no debit: the row with 0
        // paid expects 100.00 and null.
        if (c.debit < 0)
            EXPECT_TRUE(F(Ret::VRDBDUPLICATA).IsNull());
        else
            EXPECT_EQ(V(Ret::VRDBDUPLICATA), c.debit);
        EXPECT_EQ(V(Ret::VRPAGO), c.vrpago);
        EXPECT_EQ(S(Ret::IDNOVACART), "4");
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(BrasilFamilyTest, PaidAmountCheckOfASettlement) {
    // Which codes count as a settlement differs by bank: 25 does for Brasil but not for Santander.
    // For Banrisul only the first pair of the reason text decides, so "1208" is checked because it
    // begins with 12, and "0312" is not because it begins with 03.
    const struct {
        const Bank* bank;
        const char* occurrence;
        const char* reason;
        bool checked;
    } cases[] = {
        {&kBrasil, "06", "", true},
        {&kBrasil, "25", "", true},
        {&kSantander, "17", "", true},
        {&kSantander, "25", "", false},  // no settlement for Santander
        // Banrisul checks only "25", and not after a first reason 08 or 03.
        {&kBanrisul, "06", "", false},
        {&kBanrisul, "17", "", false},
        {&kBanrisul, "25", "01", true},
        {&kBanrisul, "25", "1208", true},
        {&kBanrisul, "25", "08", false},
        {&kBanrisul, "25", "0312", false},
    };
    // The occurrence is changed in the segment T alone, while the amount is in the segment U.
    // Since the rows of one bank still come out differently, the check follows the code kept from
    // the segment T.
    for (const auto& c : cases) {
        // The reason belongs in the trace: four Banrisul rows share occurrence 25 and could not be
        // told apart without it.
        SCOPED_TRACE(std::string(c.bank->name) + " " + c.occurrence + " " + c.reason);
        // One cent short of the nominal amount.
        ReadBoleto(
            *c.bank, c.bank->segmentT().at(16, c.occurrence).at(c.bank->reasonAt, c.reason),
            BrasilSegmentU(c.bank->code).at(78, amount(99.99, 15)).at(93, amount(99.99, 15)));
        // There is no tolerance: 99.99 against 100.00 is already an error where the check applies.
        EXPECT_EQ(Errors(), c.checked ? std::vector<std::string>{"3|" + Text("VRTITUPG_INV") + "|N"}
                                      : std::vector<std::string>{});
    }
}

TEST_F(BrasilFamilyTest, NotaryFeeOrFurtherDiscount) {
    // The segment U carries both amounts in each pass, 1.00 at 108-122 and 3.50 at 199-211, so the
    // value that arrives tells which field was read and under which meaning. With occurrence 23
    // Brasil takes 3.50 as a fee, Santander takes 1.00 as a fee, and Banrisul takes 1.00 as a
    // discount.
    const struct {
        const Bank* bank;
        const char* occurrence;
        double notaryFee;  // -1: no value
        double discount;
        const char* protest;
    } cases[] = {
        {&kBrasil, "23", 3.50, 0, "S"},     // 199-211; 108-122 is not read
        {&kSantander, "23", 1.00, 0, "S"},  // 108-122
        {&kBanrisul, "23", -1, 1.00, "S"},  // always a discount
        {&kBrasil, "02", -1, 1.00, "N"},   {&kSantander, "02", -1, 1.00, "N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bank->name) + " " + c.occurrence);
        // The 99 at 212 sits directly behind Brasil's 13-digit fee. A reader that took 15 digits
        // from 199 would get 350.99 instead of 3.50.
        ReadBoleto(*c.bank, c.bank->segmentT().at(16, c.occurrence),
                   BrasilSegmentU(c.bank->code)
                       .at(108, amount(1.00, 15))
                       .at(199, amount(3.50, 13))
                       .at(212, "99"));
        if (c.notaryFee < 0)
            EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
        else
            EXPECT_EQ(V(Ret::VRTXCART), c.notaryFee);
        // The same 1.00 must not be counted twice: where it became Santander's fee the discount
        // stays 0.
        EXPECT_EQ(V(Ret::VRDESCONTO), c.discount);
        EXPECT_EQ(S(Ret::IDSITUCNABR), "20");
        EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
        // The segment U does carry a payment date, but it is kept only for a settled boleto, and
        // situation 20 is not one.
        EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
        EXPECT_TRUE(Errors().empty());
    }
}

// One occurrence code and what it must become. The protest value is compared in each row, because
// for Santander an untouched field is part of the rule.
struct SituationCase {
    const Bank* bank;
    const char* occurrence;
    const char* situation;
    const char* protest;  // "" = untouched
};

class BrasilSituations : public BrasilFamilyTest,
                         public ::testing::WithParamInterface<SituationCase> {};

TEST_P(BrasilSituations, MapsTheOccurrenceCode) {
    const auto& c = GetParam();
    ReadBoleto(*c.bank, c.bank->segmentT().at(16, c.occurrence),
               BrasilSegmentU(c.bank->code).at(16, c.occurrence));
    EXPECT_EQ(S(Ret::IDSITUCNABR), c.situation);
    EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
    // The payment date goes with situation 90 and no other, so one comparison covers both
    // directions: set for a settlement, null for the rest.
    EXPECT_EQ(F(Ret::DTPAGAMENTO).IsNull(), std::string(c.situation) != "90");
    // A blank code and an unknown one both end in situation 10, but only the blank one is reported
    // as missing; "99" passes without an error.
    EXPECT_EQ(Errors(), std::string(c.occurrence) == "  "
                            ? std::vector<std::string>{"3|" + Text("IDOCOR_NINF") + "|N"}
                            : std::vector<std::string>{});
}

// These rows have no name generator, so googletest numbers them by position, and a row inserted in
// the middle renumbers the ones after it. The same code may map differently by bank: 25 is
// situation 90 for Brasil and 10 for Santander.
INSTANTIATE_TEST_SUITE_P(
    Table, BrasilSituations,
    ::testing::Values(
        // Brasil and Banrisul: the protest indicator on every call.
        SituationCase{&kBrasil, "09", "00", "N"}, SituationCase{&kBrasil, "02", "20", "N"},
        SituationCase{&kBrasil, "19", "20", "S"}, SituationCase{&kBrasil, "23", "20", "S"},
        SituationCase{&kBrasil, "03", "01", "N"}, SituationCase{&kBrasil, "26", "01", "N"},
        SituationCase{&kBrasil, "30", "01", "N"}, SituationCase{&kBrasil, "06", "90", "N"},
        SituationCase{&kBrasil, "17", "90", "N"}, SituationCase{&kBrasil, "25", "90", "N"},
        SituationCase{&kBrasil, "99", "10", "N"}, SituationCase{&kBrasil, "  ", "10", "N"},
        SituationCase{&kBanrisul, "19", "20", "S"}, SituationCase{&kBanrisul, "25", "90", "N"},
        // Santander: only the scheduled codes write it.
        SituationCase{&kSantander, "09", "00", ""}, SituationCase{&kSantander, "02", "20", "N"},
        SituationCase{&kSantander, "19", "20", "S"}, SituationCase{&kSantander, "23", "20", "S"},
        SituationCase{&kSantander, "03", "01", ""}, SituationCase{&kSantander, "26", "01", ""},
        SituationCase{&kSantander, "30", "01", ""}, SituationCase{&kSantander, "06", "90", ""},
        SituationCase{&kSantander, "17", "90", ""}, SituationCase{&kSantander, "25", "10", ""},
        SituationCase{&kSantander, "  ", "10", ""}));

// The reason text is ten positions read as up to five pairs, each followed by a bar in the result.
// A blank pair ends the list, so "12  17" gives only 12. Zeros add nothing, and a half-filled last
// pair is kept trimmed, so "125" gives 12 and 5.
TEST_F(BrasilFamilyTest, ReasonCodesOfARejection) {
    const struct {
        const Bank* bank;
        const char* reason;
        const char* ocorrencia;
    } cases[] = {
        {&kBrasil, "001217", "12|17|"},
        {&kBrasil, "12  17", "12|"},  // up to the first blank pair
        {&kBrasil, "0102030405", "01|02|03|04|05|"},
        {&kBrasil, "125", "12|5|"},
        {&kBrasil, "0000", ""},
        {&kBrasil, "", ""},
        // Santander's reason text is 209-218: 219-223 is not part of it.
        {&kSantander, "1417      99999", "14|17|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bank->name) + " [" + c.reason + "]");
        // For Santander "1417" and six blanks fill 209-218, so the five nines start at 219 and
        // must not turn up in the list.
        ReadBoleto(*c.bank, c.bank->segmentT().at(16, "03").at(c.bank->reasonAt, c.reason));
        EXPECT_EQ(S(Ret::IDSITUCNABR), "01");
        EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
        // The dereference looks at the first character: an empty expected list means that PSOCORR
        // stays empty too.
        EXPECT_EQ(S(Ret::PSOCORR), *c.ocorrencia ? "2" : "");
    }
}

TEST_F(BrasilFamilyTest, ErrorsOfASegmentUGoAgainstItsSegmentT) {
    // Two boletos with two faults each. The first has a blank our number in its segment T and
    // letters for the discount in its segment U; the second has a paid amount of 90.00 against
    // 100.00 and a date with day 32 and month 13. Blanking 20 positions from 38 stops just before
    // Brasil's portfolio at 58.
    ReadLines(kBrasil, {cnabgen::BrasilSegmentT().at(38, Blanks(20)),
                        BrasilSegmentU().at(33, "ABCDEFGHIJKLMNO"), cnabgen::BrasilSegmentT(),
                        BrasilSegmentU().at(78, amount(90.00, 15)).at(146, "32132024")});
    // The error grid shows the errors of the selected boleto.
    FirstBoleto();
    EXPECT_EQ(S(Ret::CDLINHA), "0000000003");
    // The grid holds the selected boleto's two errors, while Errors below returns those of both
    // boletos, four in all.
    EXPECT_EQ(form.cdsErro.RecordCount(), 2);
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "3|" + Text("NOSNUM_INV") + "|N", "3|" + Text("VRDESC_INV") + "|N",
                            "5|" + Text("DTCRED_INV") + "|N", "5|" + Text("VRTITUPG_INV") + "|N"}));
    EXPECT_EQ(BoletoCount(), 2);
}

TEST_F(BrasilFamilyTest, BrasilAndSantanderSkipMovement28) {
    for (const Bank* bank : {&kBrasil, &kSantander}) {
        SCOPED_TRACE(bank->name);
        // The skipped pair is filled with text where numbers and dates belong, at 78 and at 82
        // because the nominal amount is at one or the other by bank. If the reader looked at any
        // of these fields, errors would follow.
        ReadLines(*bank, {bank->segmentT().at(16, "28").at(38, "xx").at(82, "yy").at(78, "yy"),
                          BrasilSegmentU(bank->code).at(16, "28").at(18, "zz").at(146, "zz"),
                          bank->segmentT(), BrasilSegmentU(bank->code)});
        // Nothing read, nothing reported; the next boleto is read as usual.
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(BoletoCount(), 1);
        FirstBoleto();
        EXPECT_EQ(S(Ret::CDLINHA), "0000000005");
        EXPECT_EQ(form.cdsBolCartorio.RecordCount(), 0);
    }
}

// Banrisul's notary lines: a segment T whose first reason is 06 brings its own amount, one
// whose first reason is 04 takes it from its segment U.
Line NotaryT(std::string_view reason, std::string_view branch, std::string_view document,
             std::string_view ourNumber) {
    // The line carries 2.50 at 199-213 whatever its reason is, so a reason 04 line shows that the
    // amount is then ignored. The amount ends right before the reason at 214, so a replacement of
    // another width than 15 would either spoil the reason or leave old digits behind.
    return cnabgen::BanrisulSegmentT()
        .at(16, "28")
        .at(38, ourNumber)
        .at(106, branch)
        .at(110, document)
        .at(199, amount(2.50, 15))
        .at(214, reason);
}
// Carries 1.25 also when it follows a reason 06 segment T, where it must not be taken. Two
// different amounts, 2.50 and 1.25, tell which segment a stored value came from.
Line NotaryU() {
    return BrasilSegmentU("041").at(16, "28").at(108, amount(1.25, 15));
}

TEST_F(BrasilFamilyTest, BanrisulStagesOnlyTheNotaryRecordsThatCarryData) {
    ReadLines(
        kBanrisul,
        {NotaryT("06", "0002", "0000077777", "0000099999"), NotaryU(), cnabgen::BanrisulSegmentT(),
         BrasilSegmentU("041"), NotaryT("0412", "0003", "0000088888", "0000066666"), NotaryU(),
         cnabgen::BanrisulSegmentT().at(16, "02"), BrasilSegmentU("041").at(16, "02")});
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(BoletoCount(), 2);
    // The staging record of a notary line gets no boleto fields; the situation routine's
    // side effect reaches it all the same.
    Record(2);
    EXPECT_TRUE(F(Ret::BOLETO).IsNull());
    EXPECT_TRUE(F(Ret::IDSITUCNABR).IsNull());
    EXPECT_EQ(S(Ret::IDPROTESTREC), "N");

    auto& notary = form.cdsBolCartorio;
    // ASSERT ends the test here on another count, as the field checks below walk through exactly
    // two records.
    ASSERT_EQ(notary.RecordCount(), 2);
    notary.First();
    EXPECT_EQ(Cartorio(Cart::CDFILIAL), "0002");
    EXPECT_EQ(Cartorio(Cart::NRLANBOLREC), "0000077777");
    EXPECT_EQ(Cartorio(Cart::CDNOSSONUM), "0000099999");
    EXPECT_EQ(Cartorio(Cart::IDMOVIMENTO), "28");
    EXPECT_EQ(Cartorio(Cart::IDSITUCNABR), "00");
    EXPECT_EQ(Cartorio(Cart::MTOCORRENCIA), "06");
    EXPECT_EQ(form.Field(Cart::VRDESCONTOT).AsFloat(), 2.50);
    // The segment U behind this record does hold 1.25; with reason 06 it is passed over.
    EXPECT_TRUE(form.Field(Cart::VRDESCONTOU).IsNull());
    notary.Next();
    EXPECT_EQ(Cartorio(Cart::CDFILIAL), "0003");
    EXPECT_EQ(Cartorio(Cart::NRLANBOLREC), "0000088888");
    EXPECT_EQ(Cartorio(Cart::CDNOSSONUM), "0000066666");
    // "0412" is cut to its first pair here, unlike the staging record's OCORRENCIA, which lists
    // all pairs.
    EXPECT_EQ(Cartorio(Cart::MTOCORRENCIA), "04");  // the first reason code
    EXPECT_TRUE(form.Field(Cart::VRDESCONTOT).IsNull());
    EXPECT_EQ(form.Field(Cart::VRDESCONTOU).AsFloat(), 1.25);
}

TEST_F(BrasilFamilyTest, BanrisulNotaryAmountThatIsNoNumberIsReportedAndReadingGoesOn) {
    // Each notary pair gets its fault where its amount is read: letters in the segment T for
    // reason 06, blanks in the segment U for reason 04. Blanks count as an invalid amount here,
    // not as zero.
    ReadLines(kBanrisul,
              {NotaryT("06", "0002", "0000077777", "0000099999").at(199, "0000000000ABCDE"),
               NotaryU(), NotaryT("04", "0003", "0000088888", "0000066666"),
               NotaryU().at(108, Blanks(15)), cnabgen::BanrisulSegmentT(), BrasilSegmentU("041")});
    // A segment U's error goes against its segment T, as every other.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"3|" + Text("VRDESC_INV") + "|N",
                                                  "5|" + Text("VRDESC_INV") + "|N"}));
    EXPECT_EQ(BoletoCount(), 1);
    auto& notary = form.cdsBolCartorio;
    // A bad amount costs only the amount: both records stay, with their document numbers and a
    // null in the amount field.
    ASSERT_EQ(notary.RecordCount(), 2);
    notary.First();
    EXPECT_EQ(Cartorio(Cart::NRLANBOLREC), "0000077777");
    EXPECT_TRUE(form.Field(Cart::VRDESCONTOT).IsNull());
    notary.Next();
    EXPECT_EQ(Cartorio(Cart::NRLANBOLREC), "0000088888");
    EXPECT_TRUE(form.Field(Cart::VRDESCONTOU).IsNull());
}

TEST_F(BrasilFamilyTest, NotaryRecordsThroughTheCommandLine) {
    // The command line posts what a reader leaves in progress, as the import form does.
    const auto path = WriteReturnFile(File(
        {cnabgen::BrasilFileHeader("041"), cnabgen::BrasilBatchHeader("041"),
         NotaryT("06", "0002", "0000077777", "0000099999"), NotaryU(), cnabgen::BanrisulSegmentT(),
         BrasilSegmentU("041"), cnabgen::BrasilFileTrailer("041")}));
    // The time limit makes a hanging program end with a nonzero exit code, which fails the check
    // below instead of blocking the test run. Only standard output is captured, so messages on the
    // error stream cannot mix with the JSON.
    const std::string command =
        "timeout 60 " + std::string(RETORNO_CLI) + " ler --banco 041 --json " + path;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    // pclose returns a wait status, not an exit code, so WIFEXITED has to hold before WEXITSTATUS
    // means anything.
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    const auto j = nlohmann::json::parse(out);
    ASSERT_EQ(j["cdsBolCartorio"].size(), 1u);
    EXPECT_EQ(j["cdsBolCartorio"][0]["NRLANBOLREC"], "0000077777");
    EXPECT_EQ(j["cdsBolCartorio"][0]["VRDESCONTOT"], 2.5);
}

TEST_F(BrasilFamilyTest, FileHeaderBankOfEachReader) {
    // The bank chosen on the form stays the reader's own code; only the code in the file varies.
    // Santander's reader, chosen as 033, therefore accepts a file of 353 but refuses one of 008.
    const struct {
        const Bank* bank;
        const char* code;  // every line's bank code
        bool accepted;
    } cases[] = {
        {&kBrasil, "001", true},    {&kBrasil, "237", false},    {&kSantander, "033", true},
        {&kSantander, "353", true}, {&kSantander, "008", false}, {&kBanrisul, "041", true},
        {&kBanrisul, "001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bank->name) + " " + c.code);
        ChooseBank(c.bank->code);
        // This loop builds its own file and calls ReadFile directly, so it empties the tables
        // itself. Otherwise the boletos and errors of earlier rows would add up and the count of 1
        // would fail.
        form.cdsRetorno.EmptyDataSet();
        form.cdsErro.EmptyDataSet();
        ReadFile(c.bank->description(),
                 File({cnabgen::BrasilFileHeader(c.code), cnabgen::BrasilBatchHeader(c.code),
                       c.bank->segmentT().at(1, c.code), BrasilSegmentU(c.code)}));
        EXPECT_EQ(form.boConfirma, c.accepted);
        EXPECT_EQ(Errors(), c.accepted ? std::vector<std::string>{}
                                       : std::vector<std::string>{"1|" + Text("BANCO_INV") + "|S"});
        // The reading goes on; Santander's bank is the segment T's own.
        EXPECT_EQ(BoletoCount(), 1);
        FirstBoleto();
        // After a refused header Brasil's record still says 001 although the file says 237,
        // whereas Santander's repeats the code in the segment T, such as 353.
        EXPECT_EQ(S(Ret::CDBANCO), c.bank == &kSantander ? c.code : c.bank->code);
    }
}

TEST_F(BrasilFamilyTest, RecordTypeAndBatchHeaderChecks) {
    const std::vector<std::string> common = {"1|" + Text("HEADER_INV") + "|S",
                                             "1|" + Text("INSCEMPR_NINF") + "|N"};
    const std::vector<std::string> rest = {
        "2|" + Text("LINHA_INV") + "|S", "2|" + Text("ARQRET_INV") + "|S",
        "5|" + Text("LINHA_INV") + "|S", "6|" + Text("LINHA_VAZIA") + "|S"};
    for (const Bank* bank : {&kBrasil, &kSantander}) {
        SCOPED_TRACE(bank->name);
        ChooseBank(bank->code);
        form.cdsErro.EmptyDataSet();
        // Line 1 a batch header without the inscription type and with 19 alone of 19-33.
        ReadFile(
            bank->description(),
            File({cnabgen::BrasilBatchHeader(bank->code).at(18, " ").at(19, "1" + Blanks(14)),
                  cnabgen::BrasilFileHeader(bank->code).at(143, "1"), bank->segmentT(),
                  BrasilSegmentU(bank->code), cnabgen::Cnab240Line().at(1, "001").at(8, "4"), ""}));
        std::vector<std::string> expected = common;
        // Brasil's inscription is 20-33, Santander's 19-33.
        if (bank == &kBrasil) expected.push_back("1|" + Text("INSC_NINF") + "|N");
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(Errors(), expected);
        // Errors flagged S do not by themselves withhold the confirmation: this file has several
        // and is still confirmed, unlike a file of the wrong bank.
        EXPECT_TRUE(form.boConfirma);
    }
}

TEST_F(BrasilFamilyTest, TrimmedLinesReadBlankBeyondTheirEnd) {
    for (const Bank* bank : {&kBrasil, &kSantander, &kBanrisul}) {
        SCOPED_TRACE(bank->name);
        // The segment T ends after the portfolio text, the segment U after the payment date.
        ReadBoleto(*bank, bank->segmentT().at(16, "04").at(bank->portfolioAt, "4").cut(225),
                   BrasilSegmentU(bank->code).cut(153));
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
        EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), EncodeDate(2024, 3, 14));
        // A second mark past the end is blank, so not "4".
        EXPECT_EQ(S(Ret::IDCREDBANC), bank == &kSantander ? "10" : "11");
        ReadBoleto(*bank, bank->segmentT().cut(225), BrasilSegmentU(bank->code).cut(153));
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(V(Ret::VRPAGO), 100.00);
        EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), EncodeDate(2024, 3, 15));
    }
    // Brasil's notary fee at 199-211 is missing from a segment U that ends at 153.
    ReadBoleto(kBrasil, cnabgen::BrasilSegmentT().at(16, "23"), BrasilSegmentU().cut(153));
    // A fee beyond the end of the line is reported as missing, not as invalid, and the value reads
    // as 0.00.
    EXPECT_EQ(Errors(), std::vector<std::string>{"3|" + Text("VRTXCART_NINF") + "|N"});
    EXPECT_EQ(V(Ret::VRTXCART), 0.0);
}

TEST_F(BrasilFamilyTest, VariedFilesReadCleanly) {
    // Each generator returns the segment T and segment U for an index, so indexes 0 to 15 give 32
    // lines per bank.
    const struct {
        const Bank* bank;
        std::array<Line, 2> (*boleto)(int);
        int boletos;  // Banrisul's notary lines are no boletos
    } cases[] = {{&kBrasil, cnabgen::BrasilVariedBoleto, 16},
                 {&kSantander, cnabgen::SantanderVariedBoleto, 16},
                 {&kBanrisul, cnabgen::BanrisulVariedBoleto, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank->name);
        std::vector<std::string> lines;
        for (int i = 0; i < 16; ++i)
            for (const Line& l : c.boleto(i)) lines.push_back(l);
        ReadLines(*c.bank, lines);
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(BoletoCount(), c.boletos);
        // What is not a boleto must be a notary record: 16 - 16 = 0 for Brasil and Santander, 16 -
        // 12 = 4 for Banrisul.
        EXPECT_EQ(form.cdsBolCartorio.RecordCount(), 16 - c.boletos);
    }
}

TEST_F(BrasilFamilyTest, DispatchAndEntries) {
    const struct {
        const char* code;
        const char* entry;
    } rows[] = {{"001", "Retorno_Brasil"},
                {"353", "Retorno_Santander"},
                {"008", "Retorno_Santander"},
                {"033", "Retorno_Santander"},
                {"041", "Retorno_Banrisul"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        const auto selected = SelectReader(r.code);
        // Fatal, because the lines below go through the entry pointer.
        ASSERT_TRUE(selected.Available());
        EXPECT_EQ(selected.entry->name, r.entry);
        EXPECT_FALSE(selected.entry->TakesCobranca());
        EXPECT_EQ(selected.entry->description().family, Family::Cnab240);
    }
    // An entry reads the file of the import form.
    ChooseBank("041");
    WriteReturnFile(File(
        {cnabgen::BrasilFileHeader("041"), cnabgen::BanrisulSegmentT(), BrasilSegmentU("041")}));
    // Run gets no path: it reads the file just written for the form, with the bank chosen above.
    // That file has no batch header, and its boleto is read nonetheless.
    SelectReader("041").entry->Run(false);
    EXPECT_EQ(BoletoCount(), 1);
    EXPECT_EQ(FindEntry("Retorno_Brasil")->proc, &Cli_rec00210::Retorno_Brasil);
}

}  // namespace
}  // namespace readers::testing
