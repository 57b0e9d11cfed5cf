// The Caixa family readers (CNAB 240) on files built position by position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/dispatch.h"
#include "readers/caixa_family.h"
#include "services/util/datetime.h"
#include "tests/readers/segment_fixture.h"
#include "tools/caixa_lines.h"

namespace readers::testing {
namespace {

using cnabgen::amount;
using cnabgen::CaixaBatchHeader;
using cnabgen::CaixaFileHeader;
using cnabgen::CaixaFileTrailer;
using cnabgen::File;
using cnabgen::Line;
using svc::SysUtils::EncodeDate;

using Member = SegmentMember;

// Caixa and SIGCB share the bank code "104" and the same line builders, so the same bytes reach
// both readers. Where their expected results differ, the difference comes from the reader chosen
// by the description, not from the file.
const Member kCaixa{"Caixa", &Cli_rec00216::Description, "104",
                    [] { return cnabgen::CaixaSegmentT(); },
                    [] { return cnabgen::CaixaSegmentU(); }};
const Member kSigcb{"SIGCB", &Cli_rec00231::Description, "104",
                    [] { return cnabgen::CaixaSegmentT(); },
                    [] { return cnabgen::CaixaSegmentU(); }};
// Sudameris has its own bank code and builders, since its segment T carries agency, account and
// due date, and its amounts and our number sit at positions of their own.
const Member kSudameris{"Sudameris", &Cli_rec00215::Description, "347", &cnabgen::SudamerisSegmentT,
                        &cnabgen::SudamerisSegmentU};
// For the tests whose expectation is the same for the whole family. These are pointers to the
// objects above, not copies, so a loop may also tell the members apart by address.
const Member* const kMembers[] = {&kCaixa, &kSigcb, &kSudameris};

// A line's own edits of a case.
using Edit = void (*)(Line& t, Line& u);
// For cases that vary nothing but the occurrence code. ReadBoleto calls its edit without testing
// it for null, so a function that does nothing is passed instead.
void NoEdit(Line&, Line&) {}

// Every read goes through one of the helpers below, except in the tests that call a reader's entry
// directly. Cases describe a boleto as edits of a settled one, so a table row holds just the
// positions that matter to it.
class CaixaTest : public SegmentReaderTest {
  protected:
    // File header (line 1), batch header (line 2), the lines from line 3, batch and file
    // trailers.
    static std::string FileOf(const Member& m, const std::vector<std::string>& lines) {
        return File(OneBatch(m.bank, lines));
    }
    void Read(const Member& m, const std::string& bytes) {
        ReadAfresh(m.description(), m.bank, bytes);
    }
    // One boleto: its segment T is line 3, its segment U line 4; the boleto stays current.
    void ReadBoleto(const Member& m, const Line& t, const Line& u) {
        Read(m, FileOf(m, {t, u}));
        FirstBoleto();
    }
    // The member's settled boleto with a case's edits and occurrence code (in both lines).
    void ReadBoleto(const Member& m, std::string_view occurrence, Edit edit) {
        // The code goes into both lines so that T and U agree, as the "28" test looks at each
        // line's own code. The edit runs afterwards and so may overwrite anything, the code
        // included.
        Line t = m.segmentT().at(16, occurrence);
        Line u = m.segmentU().at(16, occurrence);
        edit(t, u);
        ReadBoleto(m, t, u);
    }
    // Every staging record, field by field, and every error line.
    std::string Snapshot() {
        // Two readings are compared as one text. A field without a value and one with empty text
        // both come out as nothing between the bars, so a test that must tell them apart has to
        // ask IsNull.
        std::string out;
        auto& r = form.cdsRetorno;
        // The filter is dropped first, otherwise records hidden by it would be missing from the
        // comparison. It stays off and the cursor ends past the last record, so call FirstBoleto
        // again before looking at a field.
        r.SetFiltered(false);
        for (r.First(); !r.Eof(); r.Next()) {
            for (int f = 0; f < static_cast<int>(Ret::Count); ++f)
                out += S(static_cast<Ret>(f)) + "|";
            out += "\n";
        }
        for (const auto& e : Errors()) out += e + "\n";
        return out;
    }
    // Lets a table of doubles tell "no value" from a real zero: null gives -1, while a field
    // written with 0 gives 0. No expected amount in these tables is negative, so -1 is free for
    // this.
    double Amount(Ret f) { return F(f).IsNull() ? -1 : V(f); }
};

TEST_F(CaixaTest, SettledBoletoSpansItsSegmentTAndU) {
    ReadBoleto(kCaixa, cnabgen::CaixaSegmentT(), cnabgen::CaixaSegmentU());
    // Headers share one record, the boleto and the trailers another: no record of the U.
    EXPECT_EQ(form.cdsRetorno.RecordCount(), 2);
    EXPECT_EQ(BoletoCount(), 1);
    FirstBoleto();
    EXPECT_EQ(S(Ret::CDLINHA), "0000000003");
    EXPECT_EQ(S(Ret::CDFILIAL), "0001");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");
    // All 17 characters of positions 40-56, leading zeros kept. SIGCB takes 15 of them and
    // Sudameris 13 from its own range, so the length shows which layout was read.
    EXPECT_EQ(S(Ret::NOSSONUMERO), "00000000012345678");
    EXPECT_EQ(S(Ret::CDBANCO), "104");
    EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
    EXPECT_EQ(V(Ret::VRACRESCIMO), 0.0);
    // Null rather than 0: the notary fee gets a value with occurrence "23", and this boleto is a
    // plain settlement.
    EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
    EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), EncodeDate(2024, 3, 14));
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), EncodeDate(2024, 3, 15));
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_EQ(S(Ret::IDPROTESTREC), "N");
    EXPECT_EQ(S(Ret::IDCREDBANC), "00");
    EXPECT_EQ(S(Ret::IDNOVACART), "1");
    // Both fields belong to a settled boleto of portfolio "4"; this one is of portfolio "1", so
    // they must stay without a value.
    EXPECT_TRUE(F(Ret::VRAJDESCDUPL).IsNull());
    EXPECT_TRUE(F(Ret::VRDBDUPLICATA).IsNull());
    // Sudameris's own fields stay empty.
    for (Ret f : {Ret::CDCARTEIRA, Ret::CDAGENCIA, Ret::CDCONTA, Ret::DTVENCIMENTO})
        EXPECT_TRUE(F(f).IsNull());
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(form.boConfirma);
}

TEST_F(CaixaTest, SudamerisReadsAgencyAccountPortfolioAndDueDate) {
    ReadBoleto(kSudameris, cnabgen::SudamerisSegmentT(), cnabgen::SudamerisSegmentU());
    EXPECT_EQ(S(Ret::CDLINHA), "0000000003");
    // Thirteen characters, positions 45-57, because 45-50 are filled here. With those six blank
    // the number would be 51-57 alone.
    EXPECT_EQ(S(Ret::NOSSONUMERO), "0000012345678");
    EXPECT_EQ(S(Ret::CDCARTEIRA), "01");
    EXPECT_EQ(S(Ret::CDBANCO), "347");
    EXPECT_EQ(S(Ret::CDAGENCIA), "001234");
    EXPECT_EQ(S(Ret::CDCONTA), "0000000567890");
    EXPECT_EQ(F(Ret::DTVENCIMENTO).AsDateTime(), EncodeDate(2024, 3, 10));
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    // Only "02" and "23" write the protest indicator.
    EXPECT_TRUE(F(Ret::IDPROTESTREC).IsNull());
    EXPECT_EQ(S(Ret::IDCREDBANC), "00");
    EXPECT_EQ(S(Ret::IDNOVACART), "1");
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(form.boConfirma);
}

TEST_F(CaixaTest, SegmentUWorksWithTheOccurrenceOfItsSegmentT) {
    // The U line's own code is only tested for "28".
    ReadBoleto(kCaixa, cnabgen::CaixaSegmentT().at(16, "06"),
               cnabgen::CaixaSegmentU().at(16, "02"));
    // "06" on the T gives "90" and a payment date. Had the U's "02" been used, the situation would
    // be "20" and the date would be missing.
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_FALSE(F(Ret::DTPAGAMENTO).IsNull());
}

TEST_F(CaixaTest, CompanyBankSettingsChangeNothing) {
    // The import form loads cdsEmprBanc before the Caixa reader; the reading is the same
    // with no row, and with rows of any standard.
    const std::string bytes =
        FileOf(kCaixa, {cnabgen::CaixaSegmentT(), cnabgen::CaixaSegmentU(),
                        cnabgen::CaixaSegmentT().at(16, "03").at(58, "4").at(214, "12"),
                        cnabgen::CaixaSegmentU().at(16, "03")});
    // The entry is called directly here, so bank and file are set by hand. The file is written
    // once and read again on each pass below, which leaves the settings rows as the one thing that
    // changes.
    ChooseBank("104");
    WriteReturnFile(bytes);
    // The baseline means something only if no settings row exists yet, hence an assertion that
    // stops the test.
    ASSERT_TRUE(form.cdsEmprBanc.IsEmpty());
    Cli_rec00216::Retorno_CaixaEconomica();
    const std::string withoutSettings = Snapshot();
    // Guards against a hollow comparison: two empty readings would match as well. The second
    // boleto is a rejection with portfolio "4" and reason "12", so the snapshot covers those paths
    // too.
    EXPECT_EQ(BoletoCount(), 2);

    // The rows pile up, so the passes run with one, two and three of them. The final count of 3
    // shows that reading neither adds nor removes any.
    for (const char* standard : {"SIGCB", "1", ""}) {
        SCOPED_TRACE(standard);
        auto& settings = form.cdsEmprBanc;
        settings.Append();
        settings.FieldByName("IDPADRCNABREC").SetString(standard);
        settings.Post();
        // Without this the records of the previous pass would still be in staging and the snapshot
        // would hold more than one reading.
        form.EmptyStaging();
        Cli_rec00216::Retorno_CaixaEconomica();
        EXPECT_EQ(Snapshot(), withoutSettings);
    }
    EXPECT_EQ(form.cdsEmprBanc.RecordCount(), 3);
}

// One row per way a layout spreads its amounts. The expected values are those of the staging
// record once both segments have been read, not of a single position in the file.
struct AmountCase {
    const char* name;
    const Member* member;
    const char* occurrence;
    Edit edit;
    double discount;
    double surcharge;
    double paid;
    double notaryFee;                 // -1: no value
    std::vector<const char*> errors;  // keys, against the segment T line
};

// GoogleTest finds this by argument type and uses it when it describes a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << c.name;
}

class CaixaAmounts : public CaixaTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(CaixaAmounts, AddsTheAmountsOfItsLayout) {
    const auto& c = GetParam();
    ReadBoleto(*c.member, c.occurrence, c.edit);
    // The comparison is exact, so the total has to be free of binary drift. Added left to right as
    // plain doubles, 0.10 + 0.20 + 0.30 gives 0.6000000000000001, which is not equal to 0.60.
    EXPECT_EQ(V(Ret::VRDESCONTO), c.discount);
    EXPECT_EQ(V(Ret::VRACRESCIMO), c.surcharge);
    EXPECT_EQ(V(Ret::VRPAGO), c.paid);
    // Amount rather than V, because -1 stands for a field that must have no value; a fee of 0
    // would fail here.
    EXPECT_EQ(Amount(Ret::VRTXCART), c.notaryFee);
    EXPECT_EQ(Errors(), ErrorsOf(3, c.errors));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CaixaAmounts,
    ::testing::Values(AmountCase{"CaixaFeeStaysOutOfTheDiscount",
                                 &kCaixa,
                                 "06",
                                 [](Line& t, Line&) { t.at(199, amount(1.50, 15)); },
                                 0,
                                 0,
                                 100.00,
                                 -1,
                                 {}},
                      AmountCase{"CaixaFeeIsStillChecked",
                                 &kCaixa,
                                 "06",
                                 [](Line& t, Line&) { t.at(199, "ABCDEFGHIJKLMNO"); },
                                 0,
                                 0,
                                 100.00,
                                 -1,
                                 {"VRDESC_INV"}},
                      AmountCase{"CaixaDiscountsAndSurcharges",
                                 &kCaixa,
                                 "06",
                                 [](Line&, Line& u) {
                                     // Discount is 33, 48 and 108: 0.10 + 0.20 + 0.30 = 0.60.
                                     // Surcharge is 18 and 123: 0.40 + 0.50 = 0.90. The paid
                                     // 100.30 equals 100.00 + 0.90 - 0.60, so no error is listed;
                                     // counting 63 or 93 would change a total and break that
                                     // balance.
                                     u.at(18, amount(0.40, 15))
                                         .at(33, amount(0.10, 15))
                                         .at(48, amount(0.20, 15))
                                         .at(63, amount(9.99, 15))  // not Caixa's
                                         .at(78, amount(100.30, 15))
                                         .at(93, amount(1.00, 15))  // not Caixa's
                                         .at(108, amount(0.30, 15))
                                         .at(123, amount(0.50, 15));
                                 },
                                 0.60,
                                 0.90,
                                 100.30,
                                 -1,
                                 {}},
                      AmountCase{"CaixaPaidAmountCheckedToTheCent",
                                 &kCaixa,
                                 "06",
                                 [](Line&, Line& u) { u.at(78, amount(99.99, 15)); },
                                 0,
                                 0,
                                 99.99,
                                 -1,
                                 {"VRTITUPG_INV"}},
                      AmountCase{"CaixaNotaryFeeOf23",
                                 &kCaixa,
                                 "23",
                                 [](Line&, Line& u) { u.at(108, amount(1.50, 15)); },
                                 0,
                                 0,
                                 100.00,
                                 1.50,
                                 {}},
                      AmountCase{"SigcbPaidAt93",
                                 &kSigcb,
                                 "06",
                                 [](Line&, Line& u) {
                                     // The 50.00 at 78 is a decoy: Caixa would take it as the paid
                                     // amount, whereas SIGCB must pass over it and find the 100.00
                                     // at 93.
                                     u.at(78, amount(50.00, 15)).at(93, amount(100.00, 15));
                                 },
                                 0,
                                 0,
                                 100.00,
                                 -1,
                                 {}},
                      AmountCase{"SudamerisThirdDiscountAndPaidAt93",
                                 &kSudameris,
                                 "06",
                                 [](Line&, Line& u) {
                                     // Here 63 does count: 0.20 + 0.25 + 0.30 = 0.75 of discount,
                                     // and the paid 99.25 at 93 is 100.00 - 0.75. The 1.00 at 78
                                     // must end up in neither the paid amount nor the surcharge.
                                     u.at(48, amount(0.20, 15))
                                         .at(63, amount(0.25, 15))
                                         .at(78, amount(1.00, 15))
                                         .at(93, amount(99.25, 15))
                                         .at(108, amount(0.30, 15));
                                 },
                                 0.75,
                                 0,
                                 99.25,
                                 -1,
                                 {}},
                      AmountCase{"SudamerisReadsNoFee",
                                 &kSudameris,
                                 "06",
                                 [](Line& t, Line&) { t.at(199, "ABCDEFGHIJKLMNO"); },
                                 0,
                                 0,
                                 100.00,
                                 -1,
                                 {}},
                      AmountCase{"Sudameris23IsADiscount",
                                 &kSudameris,
                                 "23",
                                 [](Line&, Line& u) { u.at(108, amount(1.50, 15)); },
                                 1.50,
                                 0,
                                 100.00,
                                 -1,
                                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two suites of these cases have no name generator, so GoogleTest numbers them; member and
// occurrence printed by PrintTo tell which row failed.
struct SituationCase {
    const Member* member;
    const char* occurrence;
    const char* situation;
    const char* protest;  // "" = no value
};

void PrintTo(const SituationCase& c, std::ostream* os) {
    *os << c.member->name << " " << c.occurrence;
}

class CaixaSituations : public CaixaTest, public ::testing::WithParamInterface<SituationCase> {};

// Covers the whole path from the code at 16 to the situation, the protest indicator and the
// presence of a payment date, with every other position left as in the settled boleto.
TEST_P(CaixaSituations, MapsTheOccurrenceCode) {
    const auto& c = GetParam();
    ReadBoleto(*c.member, c.occurrence, &NoEdit);
    EXPECT_EQ(S(Ret::IDSITUCNABR), c.situation);
    EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
    // The payment date only for a settled boleto.
    EXPECT_EQ(F(Ret::DTPAGAMENTO).IsNull(), std::string(c.situation) != "90");
}

// Codes outside the known groups, blank included, fall to "10". The protest indicator always has a
// value here: "S" for "19" and "23", "N" for the rest.
INSTANTIATE_TEST_SUITE_P(
    Caixa, CaixaSituations,
    ::testing::Values(
        SituationCase{&kCaixa, "05", "00", "N"}, SituationCase{&kCaixa, "09", "00", "N"},
        SituationCase{&kCaixa, "02", "20", "N"}, SituationCase{&kCaixa, "14", "20", "N"},
        SituationCase{&kCaixa, "19", "20", "S"}, SituationCase{&kCaixa, "23", "20", "S"},
        SituationCase{&kCaixa, "03", "01", "N"}, SituationCase{&kCaixa, "26", "01", "N"},
        SituationCase{&kCaixa, "30", "01", "N"}, SituationCase{&kCaixa, "45", "01", "N"},
        SituationCase{&kCaixa, "06", "90", "N"}, SituationCase{&kCaixa, "17", "90", "N"},
        SituationCase{&kCaixa, "99", "10", "N"}, SituationCase{&kCaixa, "  ", "10", "N"},
        SituationCase{&kSigcb, "23", "20", "S"}, SituationCase{&kSigcb, "17", "90", "N"}));

// Sudameris knows fewer codes: "05", "14", "19" and "45" mean something to Caixa but fall to "10"
// here. The indicator is left without a value except for "02" and "23".
INSTANTIATE_TEST_SUITE_P(
    Sudameris, CaixaSituations,
    ::testing::Values(
        SituationCase{&kSudameris, "09", "00", ""}, SituationCase{&kSudameris, "05", "10", ""},
        SituationCase{&kSudameris, "02", "20", "N"}, SituationCase{&kSudameris, "23", "20", "S"},
        SituationCase{&kSudameris, "14", "10", ""}, SituationCase{&kSudameris, "19", "10", ""},
        SituationCase{&kSudameris, "03", "01", ""}, SituationCase{&kSudameris, "26", "01", ""},
        SituationCase{&kSudameris, "30", "01", ""}, SituationCase{&kSudameris, "45", "10", ""},
        SituationCase{&kSudameris, "06", "90", ""}, SituationCase{&kSudameris, "17", "90", ""},
        SituationCase{&kSudameris, "  ", "10", ""}));

// A settled boleto of portfolio "4" with a nominal amount has its money moved: nominal + surcharge
// - discount goes to the adjustment, the paid amount to the debit, and VRPAGO becomes 0. For
// 100.00, 1.00 and 0.50 the adjustment is 100.50. If any condition fails, VRPAGO keeps what was
// paid.
TEST_F(CaixaTest, DiscountedPortfolio) {
    const struct {
        const char* name;
        const Member* member;
        const char* occurrence;
        const char* portfolio;
        double nominal;
        double paid;        // at 78-92 and 93-107
        double adjustment;  // VRAJDESCDUPL, -1: no value
        double debit;       // VRDBDUPLICATA, -1: no value
        double vrpago;
        bool paidCheck;  // "VRTITUPG_INV"
    } cases[] = {
        // Surcharge 1.00 and discount 0.50 in every case.
        {"PaidMovesToTheDebit", &kCaixa, "06", "4", 100.00, 80.00, 100.50, 80.00, 0, false},
        {"NothingPaid", &kCaixa, "17", "4", 100.00, 0, 100.50, -1, 0, false},
        {"NoNominal", &kCaixa, "06", "4", 0, 80.00, -1, -1, 80.00, false},
        {"OtherPortfolioIsChecked", &kCaixa, "06", "1", 100.00, 80.00, -1, -1, 80.00, true},
        {"NotSettled", &kCaixa, "02", "4", 100.00, 80.00, -1, -1, 80.00, false},
        {"Sigcb", &kSigcb, "06", "4", 100.00, 80.00, 100.50, 80.00, 0, false},
        {"Sudameris", &kSudameris, "06", "4", 100.00, 80.00, 100.50, 80.00, 0, false},
    };
    // The same 80.00 falls short of the 100.50 due in both "PaidMovesToTheDebit" and
    // "OtherPortfolioIsChecked", yet just the latter lists an error: the paid amount of portfolio
    // "4" is not checked. With nothing paid the adjustment is still written, but the debit has no
    // value rather than 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member->name) + " " + c.name);
        // The paid amount is written at 78 for Caixa and at 93 for the other two, so one set of
        // lines serves all three readers.
        ReadBoleto(*c.member,
                   c.member->segmentT()
                       .at(16, c.occurrence)
                       .at(58, c.portfolio)
                       .at(82, amount(c.nominal, 15)),
                   c.member->segmentU()
                       .at(16, c.occurrence)
                       .at(18, amount(1.00, 15))
                       .at(33, amount(0.50, 15))
                       .at(78, amount(c.paid, 15))
                       .at(93, amount(c.paid, 15)));
        EXPECT_EQ(Amount(Ret::VRAJDESCDUPL), c.adjustment);
        EXPECT_EQ(Amount(Ret::VRDBDUPLICATA), c.debit);
        EXPECT_EQ(V(Ret::VRPAGO), c.vrpago);
        EXPECT_EQ(S(Ret::IDNOVACART), c.portfolio);
        EXPECT_EQ(Errors(),
                  c.paidCheck ? ErrorsOf(3, {"VRTITUPG_INV"}) : std::vector<std::string>{});
    }
}

// Occurrence "04" is the transfer: portfolio "4" gives "10" and others "11", while any other
// occurrence gives "00". A portfolio that is blank or unknown, such as "7", becomes "000" on a
// transfer; blank on a settlement leaves IDNOVACART without a value.
TEST_F(CaixaTest, PortfolioTransfer) {
    const struct {
        const Member* member;
        const char* occurrence;
        const char* portfolio;
        const char* secondMark;  // 235
        const char* idcredbanc;
        const char* idnovacart;  // "" = no value
    } cases[] = {
        {&kCaixa, "04", "2", " ", "11", "2"},
        {&kCaixa, "04", "4", " ", "10", "4"},
        {&kCaixa, "04", " ", " ", "11", "000"},
        {&kCaixa, "04", "7", " ", "11", "000"},
        {&kCaixa, "06", "3", " ", "00", "3"},
        {&kCaixa, "06", " ", " ", "00", ""},
        // SIGCB has no second portfolio mark.
        {&kSigcb, "04", "4", "1", "10", "4"},
        // Sudameris keeps "10" only when the second portfolio mark is "4" too.
        {&kSudameris, "04", "4", "4", "10", "4"},
        {&kSudameris, "04", "4", "1", "11", "4"},
        {&kSudameris, "04", "4", " ", "11", "4"},
        {&kSudameris, "04", "2", "4", "11", "2"},
        {&kSudameris, "04", " ", "4", "11", "000"},
        {&kSudameris, "02", "4", "1", "00", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member->name) + " " + c.occurrence + " portfolio '" +
                     c.portfolio + "' mark '" + c.secondMark + "'");
        // The second mark is written for every member, also for those that ignore it. The SIGCB
        // row with mark "1" relies on this: it must still give "10", where Sudameris with the same
        // mark gives "11".
        ReadBoleto(
            *c.member,
            c.member->segmentT().at(16, c.occurrence).at(58, c.portfolio).at(235, c.secondMark),
            c.member->segmentU().at(16, c.occurrence));
        EXPECT_EQ(S(Ret::IDCREDBANC), c.idcredbanc);
        EXPECT_EQ(S(Ret::IDNOVACART), c.idnovacart);
    }
}

// The ten characters at 214 are read as pairs. In "001231" the pair "00" is skipped and "12" and
// "31" are recorded, each followed by a bar; zero pairs between two codes are skipped as well and
// do not end the walk.
TEST_F(CaixaTest, ReasonCodesOfARejection) {
    const struct {
        const Member* member;
        const char* occurrence;
        const char* reason;  // 214-223
        const char* ocorrencia;
    } cases[] = {
        {&kCaixa, "03", "001231", "12|31|"},
        {&kCaixa, "03", "1200000031", "12|31|"},
        // The walk ends at the first blank pair; the text is trimmed first.
        {&kCaixa, "26", "12  31", "12|"},
        {&kCaixa, "30", "  12", "12|"},
        // A last code of one character, padded to 2 and trimmed on recording.
        {&kCaixa, "45", "123", "12|3|"},
        {&kCaixa, "03", "0000", ""},
        {&kCaixa, "03", "", ""},
        // Only a rejection records its reasons.
        {&kCaixa, "06", "1231", ""},
        {&kSudameris, "26", "0012", "12|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member->name) + " " + c.occurrence + " '" + c.reason + "'");
        // Text shorter than ten characters replaces just the positions it covers. An empty reason
        // therefore leaves the builder's own field, which is expected to record nothing.
        ReadBoleto(*c.member, c.member->segmentT().at(16, c.occurrence).at(214, c.reason),
                   c.member->segmentU().at(16, c.occurrence));
        EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
        // PSOCORR goes with the recorded reasons, not with the occurrence: a rejection whose pairs
        // are all zero leaves it empty too.
        EXPECT_EQ(S(Ret::PSOCORR), std::string(c.ocorrencia).empty() ? "" : "2");
    }
}

// Number and check look at different ranges for Sudameris. With "4567" at 54-57 the number is
// read, yet 41-53 are blank and the error is listed. With "9999" at 41-44 the check passes
// although the number comes out empty.
TEST_F(CaixaTest, OurNumberAndItsCheck) {
    const struct {
        const Member* member;
        int at;
        const char* text;
        const char* ourNumber;
        bool nosnumInv;
    } cases[] = {
        {&kCaixa, 40, "   12345         ", "12345", false},
        {&kCaixa, 40, "                 ", "", true},
        // SIGCB starts at 42 and tests 42-56.
        {&kSigcb, 40, "99000000012345678", "000000012345678", false},
        {&kSigcb, 40, "99               ", "", true},
        // Sudameris: 51-57, or 45-57 when 45-50 hold anything; the test is on 41-53.
        {&kSudameris, 40, "           1234567", "1234567", false},
        {&kSudameris, 40, "     00000 1234567", "00000 1234567", false},
        {&kSudameris, 40, "              4567", "4567", true},
        {&kSudameris, 40, " 9999             ", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member->name) + " '" + c.text + "'");
        ReadBoleto(*c.member, c.member->segmentT().at(c.at, c.text), c.member->segmentU());
        EXPECT_EQ(S(Ret::BOLETO), "BOLETO");  // a segment T always makes a boleto
        EXPECT_EQ(S(Ret::NOSSONUMERO), c.ourNumber);
        // The error never costs the boleto: the record is made in every case, and the error is
        // listed beside it.
        EXPECT_EQ(Errors(), c.nosnumInv ? ErrorsOf(3, {"NOSNUM_INV"}) : std::vector<std::string>{});
    }
}

TEST_F(CaixaTest, ErrorsOfTheSegmentUAreListedWithItsBoleto) {
    Read(kCaixa, File({CaixaFileHeader(), CaixaBatchHeader().at(18, " "),
                       cnabgen::CaixaSegmentT().at(40, std::string(17, ' ')),
                       cnabgen::CaixaSegmentU().at(108, "ABCDEFGHIJKLMNO").at(146, "        ")}));
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "2|" + Text("INSCEMPR_NINF") + "|N", "3|" + Text("NOSNUM_INV") + "|N",
                            "3|" + Text("VRDESC_INV") + "|N", "3|" + Text("DTPG_NINF") + "|N"}));
    // The error grid of the boleto shows its three (moving onto it sets the grid's filter).
    Record(1);
    Record(2);
    EXPECT_EQ(S(Ret::CDLINHA), "0000000003");
    EXPECT_EQ(form.cdsErro.RecordCount(), 3);
}

// The skipped pair stands between two good ones, so it could do harm on either side: spoil the
// boleto before it or get in the way of the one after it.
TEST_F(CaixaTest, Movement28IsSkipped) {
    for (const Member* m : kMembers) {
        SCOPED_TRACE(m->name);
        // Nothing of a "28" pair is read, not even its blank our number or bad amounts.
        Read(*m, FileOf(*m, {m->segmentT(), m->segmentU(),
                             m->segmentT().at(16, "28").at(40, std::string(18, ' ')).at(82, "x"),
                             m->segmentU().at(16, "28").at(18, "x").at(78, "x").at(93, "x"),
                             m->segmentT().at(110, "0000099999"), m->segmentU()}));
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(BoletoCount(), 2);
        FirstBoleto();
        // The "28" segment U comes right after this boleto; had it been taken as a further segment
        // of it, the paid amount would no longer be 100.00.
        EXPECT_EQ(V(Ret::VRPAGO), 100.00);
        EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
        form.cdsRetorno.Next();
        form.cdsRetorno.Next();
        EXPECT_EQ(S(Ret::CDLINHA), "0000000007");
        EXPECT_EQ(S(Ret::NRLANBOLREC), "0000099999");
        EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    }
}

// In these cases a wrong bank is what clears boConfirma. The other errors leave it true, even
// those with flag "S", such as a missing file header or an empty line.
TEST_F(CaixaTest, HeaderAndLineChecks) {
    // The two inscription cases blank 20-33 and leave the character at 19. Caixa, reading from 19,
    // still finds something and lists no error, while Sudameris finds nothing. Blanking 19-33
    // makes it missing for Caixa as well.
    const struct {
        const char* name;
        const Member* member;
        std::vector<std::string> lines;
        std::vector<std::string> errors;  // line|key|flag
        bool confirm;
    } cases[] = {
        {"OwnBank", &kSigcb, {CaixaFileHeader("104"), CaixaBatchHeader()}, {}, true},
        {"OtherBank",
         &kCaixa,
         {CaixaFileHeader("237"), CaixaBatchHeader()},
         {"1|BANCO_INV|S"},
         false},
        {"CaixaFileToSudameris",
         &kSudameris,
         {CaixaFileHeader("104"), CaixaBatchHeader("347")},
         {"1|BANCO_INV|S"},
         false},
        {"NoReturnFile", &kCaixa, {CaixaFileHeader().at(143, "1")}, {"1|ARQRET_INV|S"}, true},
        {"NoFileHeader", &kCaixa, {CaixaBatchHeader()}, {"1|HEADER_INV|S"}, true},
        // A later file header is no accepted record type, and is checked all the same.
        {"LaterFileHeader",
         &kCaixa,
         {CaixaFileHeader(), CaixaFileHeader("237"), Line(240).at(8, "7"), "", CaixaFileTrailer()},
         {"2|LINHA_INV|S", "2|BANCO_INV|S", "3|LINHA_INV|S", "4|LINHA_VAZIA|S"},
         false},
        {"BatchInscriptionType",
         &kCaixa,
         {CaixaFileHeader(), CaixaBatchHeader().at(18, " ")},
         {"2|INSCEMPR_NINF|N"},
         true},
        // Inscription: Caixa 19-33, Sudameris 20-33.
        {"BatchInscriptionCaixa",
         &kCaixa,
         {CaixaFileHeader(), CaixaBatchHeader().at(20, std::string(14, ' '))},
         {},
         true},
        {"BatchInscriptionSudameris",
         &kSudameris,
         {CaixaFileHeader("347"), CaixaBatchHeader("347").at(20, std::string(14, ' '))},
         {"2|INSC_NINF|N"},
         true},
        {"BatchWithoutInscription",
         &kCaixa,
         {CaixaFileHeader(), CaixaBatchHeader().at(19, std::string(15, ' '))},
         {"2|INSC_NINF|N"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lines go in as they stand, without the wrapping of FileOf. Most cases therefore end
        // after the batch header, and no error is expected for the missing trailers.
        Read(*c.member, File(c.lines));
        // The table names errors by key; Keyed brings them to the form that Errors returns, so the
        // rows do not depend on the wording of the messages.
        EXPECT_EQ(Errors(), Keyed(c.errors));
        EXPECT_EQ(form.boConfirma, c.confirm);
    }
}

// Lines whose trailing blanks were trimmed read as the whole 240 characters.
TEST_F(CaixaTest, TrimmedLinesReadAsWholeOnes) {
    // Compares addresses, so it must be given the objects in kMembers and not copies of them.
    // SIGCB gets Caixa's lines, as in its Member.
    const auto varied = [](const Member& m, int i) {
        return &m == &kSudameris ? cnabgen::SudamerisVariedBoleto(i)
                                 : cnabgen::CaixaVariedBoleto(i);
    };
    for (const Member* m : kMembers) {
        SCOPED_TRACE(m->name);
        std::vector<std::string> lines;
        for (int i = 0; i < 8; ++i)
            for (const Line& l : varied(*m, i)) lines.push_back(l);
        // One boleto without reason, portfolio text or second mark: its T ends at 213.
        lines.push_back(m->segmentT().at(214, std::string(27, ' ')));
        // This closes the ninth pair: eight varied boletos plus the one with a short segment T.
        lines.push_back(m->segmentU());
        const std::string whole = FileOf(*m, lines);
        Read(*m, whole);
        // Taken before the second Read, which replaces what is in staging.
        const std::string expected = Snapshot();
        EXPECT_EQ(BoletoCount(), 9);

        const auto trimmed = RightTrimmed(OneBatch(m->bank, lines));
        ASSERT_LT(trimmed[3].size(), 160u);  // a segment U ends with its payment date
        Read(*m, File(trimmed));
        EXPECT_EQ(Snapshot(), expected);
    }
}

TEST_F(CaixaTest, ShortSegmentUReportsWhatIsMissingWithItsBoleto) {
    // A cut at 100 keeps the paid amount at 78-92 but loses the discount at 108, the surcharge at
    // 123 and the payment date at 146. Those are the three errors expected, while the situation
    // still comes from the T.
    ReadBoleto(kCaixa, cnabgen::CaixaSegmentT(), cnabgen::CaixaSegmentU().cut(100));
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_EQ(Errors(), ErrorsOf(3, {"VRDESC_NINF", "VRACRE_NINF", "DTPG_NINF"}));
}

TEST_F(CaixaTest, EntriesAndDispatch) {
    const auto caixa = SelectReader("104");
    // An assertion that stops the test, since the entry and the row are dereferenced right after
    // it.
    ASSERT_TRUE(caixa.Available());
    EXPECT_EQ(caixa.entry->proc, &Cli_rec00216::Retorno_CaixaEconomica);
    // Caixa's row asks for the company's bank settings to be loaded before reading and Sudameris's
    // does not, although Caixa's result does not depend on them.
    EXPECT_TRUE(caixa.row->getEmprBancBefore);
    const auto sudameris = SelectReader("347");
    ASSERT_TRUE(sudameris.Available());
    EXPECT_EQ(sudameris.entry->proc, &Cli_rec00215::Retorno_Sudameris);
    EXPECT_FALSE(sudameris.row->getEmprBancBefore);
    // SIGCB is built but no bank code selects it.
    const ReaderEntry* sigcb = FindEntry("Retorno_CaixaEconomica_SIGCB");
    // SIGCB has to be looked up by name because selecting "104" gives the Caixa reader. The loop
    // over the dispatch table fails as soon as a row names its unit.
    ASSERT_NE(sigcb, nullptr);
    EXPECT_EQ(sigcb->proc, &Cli_rec00231::Retorno_CaixaEconomica_SIGCB);
    for (const auto& row : Cli_rec00202::DispatchTable()) EXPECT_NE(row.unit, "Cli_rec00231");
    for (const Member* m : kMembers) EXPECT_EQ(m->description().family, Family::Cnab240);

    // The entries read the file named in the import form.
    ChooseBank("347");
    WriteReturnFile(
        FileOf(kSudameris, {cnabgen::SudamerisSegmentT(), cnabgen::SudamerisSegmentU()}));
    Cli_rec00215::Retorno_Sudameris();
    EXPECT_EQ(BoletoCount(), 1);
    // Staging is emptied between the two entries so that FirstBoleto below finds the boleto read
    // by SIGCB and not the one left by Sudameris.
    form.EmptyStaging();
    ChooseBank("104");
    WriteReturnFile(FileOf(kSigcb, {cnabgen::CaixaSegmentT(), cnabgen::CaixaSegmentU()}));
    Cli_rec00231::Retorno_CaixaEconomica_SIGCB();
    FirstBoleto();
    // Fifteen characters show that the SIGCB reader did the work: from the same lines the Caixa
    // reader gives seventeen.
    EXPECT_EQ(S(Ret::NOSSONUMERO), "000000012345678");
}

}  // namespace
}  // namespace readers::testing
