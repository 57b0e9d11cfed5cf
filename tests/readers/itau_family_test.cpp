// The Itaú family readers on files built position by position.
#include <gtest/gtest.h>

#include "readers/itau_family.h"
#include "services/util/datetime.h"
#include "tests/readers/reader_fixture.h"
#include "tools/itau_lines.h"

namespace readers::testing {
namespace {

using cnabgen::amount;
using cnabgen::ddmmyy;
using cnabgen::File;
using cnabgen::ItauDetail;
using cnabgen::ItauHeader;
using cnabgen::ItauTrailer;

// The tests change a few positions of a default detail, run one reader over the file and check the
// staging record, the error list and the form's confirmation flag. Positions count from 1, and
// at() replaces just the characters it is given, so the rest of the line keeps its defaults. Those
// describe a settled boleto with nominal 100.00, paid in full, which reads without errors; what a
// test sees is therefore the effect of its own change.
class ItauTest : public ReaderTest {
  protected:
    // Header, one detail line, trailer; the detail is line 2.
    void ReadDetail(const ReaderDescription& d, const cnabgen::Line& detail,
                    std::string_view bank) {
        // The bank must be one that the reader d accepts: another code in the header adds
        // BANCO_INV to the error list and clears boConfirma, which would hide the effect a test
        // looks for.
        ReadFile(d, File({ItauHeader(bank), detail, ItauTrailer()}));
        Record(2);
    }
    void ReadItau(const cnabgen::Line& detail) {
        ChooseBank("341");
        ReadDetail(Cli_rec00203::Description(), detail, "341");
    }
    // Takes the same kind of detail as ReadItau, so a different result for the same line comes
    // from the reader and not from the data.
    void ReadGuanabara(const cnabgen::Line& detail) {
        ChooseBank("612");
        ReadDetail(Cli_rec00227::Description(), detail, "612");
    }
};

// The bank pays out the amount less its fee, and the reader adds the fee back: 97.50 at 254 plus
// 2.50 at 176 gives VRPAGO 100.00. That equals the nominal amount, so the paid-amount check stays
// silent. The fee itself goes to doVrDesconto, while VRTXCART stays null.
TEST_F(ItauTest, SettledBoletoCarriesTheFeeIntoThePaidAmount) {
    ReadItau(ItauDetail()
                 .at(109, "06")
                 .at(153, amount(100.00))
                 .at(176, amount(2.50))
                 .at(254, amount(97.50)));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::CDLINHA), "0000000002");
    EXPECT_EQ(S(Ret::CDFILIAL), "0001");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");
    EXPECT_EQ(S(Ret::NOSSONUMERO), "123456789");
    EXPECT_EQ(S(Ret::CDBANCO), "341");
    EXPECT_EQ(S(Ret::CDAGENCIA), "1234");
    EXPECT_EQ(S(Ret::CDCONTA), "567890");
    EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
    EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 15));
    EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 14));
    EXPECT_TRUE(F(Ret::DTVENCIMENTO).IsNull());
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(form.boConfirma);
    EXPECT_EQ(Cli_rec00203::doVrDesconto, 2.50);
}

// With occurrence 34 the amount at 176 takes another way than the fee of a settled boleto: it
// lands in VRTXCART, and doVrDesconto stays 0.0. The situation is "20", not "90", so there is no
// payment date although the default line carries one.
TEST_F(ItauTest, NotaryFeeOfOccurrence34IsNoDiscount) {
    ReadItau(ItauDetail().at(109, "34").at(176, amount(1.50)).at(254, amount(0)));
    EXPECT_EQ(V(Ret::VRTXCART), 1.50);
    EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
    EXPECT_EQ(Cli_rec00203::doVrDesconto, 0.0);
    EXPECT_EQ(S(Ret::IDPROTESTREC), "N");
    EXPECT_EQ(S(Ret::IDSITUCNABR), "20");
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
}

// An error entry reads line|text|flag, and the list is compared in order. The blank date is
// reported first; then 90.00 paid against 100.00 nominal gives the second error, which shows that
// a bad date does not end the work on the line.
TEST_F(ItauTest, BlankPaymentDateOfASettledBoleto) {
    ReadItau(ItauDetail().at(296, "      ").at(254, amount(90.00)));
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    // The paid-amount check still runs.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"2|" + Text("DT_INV") + "|N",
                                                  "2|" + Text("VRTITUPG_INV") + "|N"}));
}

// In binary floating point 100.00 + 0.10 - 0.20 need not equal 99.90 bit for bit, so an exact
// comparison could refuse a correct line. One cent less, 99.89, must still be refused.
TEST_F(ItauTest, PaidAmountCheckToTheCent) {
    // Nominal 100.00 + surcharge 0.10 - discount 0.20 = 99.90.
    const auto detail = ItauDetail().at(267, amount(0.10)).at(215, amount(0.20));
    // The copy keeps detail unchanged, so both reads differ in the paid amount alone.
    ReadItau(cnabgen::Line(detail).at(254, amount(99.90)));
    EXPECT_TRUE(Errors().empty());
    // Rows of the first read must go before the second one: the error list is compared whole, and
    // Record() has to find the new line's record.
    form.cdsErro.EmptyDataSet();
    form.cdsRetorno.EmptyDataSet();
    ReadItau(cnabgen::Line(detail).at(254, amount(99.89)));
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{Text("VRTITUPG_INV")});
}

// 0.10 + 0.20 + 0.30 is 0.60, and 100.00 - 0.60 gives the 99.40 paid. EXPECT_EQ wants the exact
// double: adding the three from left to right as plain doubles gives 0.6000000000000001, which
// would fail.
TEST_F(ItauTest, DiscountIsTheSumOfItsThreePositions) {
    ReadItau(ItauDetail()
                 .at(215, amount(0.10))
                 .at(228, amount(0.20))
                 .at(241, amount(0.30))
                 .at(254, amount(99.40)));
    EXPECT_EQ(V(Ret::VRDESCONTO), 0.60);
    EXPECT_TRUE(Errors().empty());
}

struct ReasonCase {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits or underscores.
    const char* name;
    const char* occurrence;
    const char* at302;  // 302-305
    const char* at378;  // 378-385
    // Expected list: occurrence plus reason code, filled with blanks to six characters and closed
    // by "|". Thus "0102" under occurrence 03 is cut into 01 and 02 and gives "0301  |0302  |";
    // the odd "015" under 17 is cut into 01 and 5 and gives "1701  |175   |".
    const char* ocorrencia;
    // "6" when at least one code was recorded, empty when none was.
    const char* psocorr;
};

class ItauReasons : public ItauTest, public ::testing::WithParamInterface<ReasonCase> {};

// Occurrences 03, 15, 16 and 17 take their codes in pairs from 378-385. Occurrences 24 and 25 take
// the four characters at 302-305 as one code and ignore 378, even when 302-305 is blank. Since all
// these occurrences are rejections, the payment date stays null.
TEST_P(ItauReasons, RecordsTheReasonCodesOfARejection) {
    const auto& c = GetParam();
    // A text shorter than its field leaves the remaining positions as ItauDetail() filled them;
    // the expected lists rely on those being blank.
    ReadItau(ItauDetail().at(109, c.occurrence).at(302, c.at302).at(378, c.at378));
    EXPECT_EQ(S(Ret::IDSITUCNABR), "01");
    EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
    EXPECT_EQ(S(Ret::PSOCORR), c.psocorr);
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
}

INSTANTIATE_TEST_SUITE_P(
    Itau, ItauReasons,
    ::testing::Values(
        // Itaú keeps the padding blanks of its codes.
        ReasonCase{"TwoCodes", "03", "    ", "0102    ", "0301  |0302  |", "6"},
        ReasonCase{"FourCodes", "15", "    ", "01020304", "1501  |1502  |1503  |1504  |", "6"},
        ReasonCase{"BlankGroupSkipped", "16", "    ", "01  03", "1601  |1603  |", "6"},
        ReasonCase{"OddLengthGroup", "17", "    ", "015", "1701  |175   |", "6"},
        // "0300" is never recorded; "00" of another occurrence is.
        ReasonCase{"Code0300Dropped", "03", "    ", "0017", "0317  |", "6"},
        ReasonCase{"Code00OfAnother", "15", "    ", "00", "1500  |", "6"},
        ReasonCase{"Occurrence24UsesItsOwnRange", "24", "ABCD", "01020304", "24ABCD|", "6"},
        ReasonCase{"Occurrence25TwoCharacters", "25", "AB  ", "", "25AB  |", "6"},
        ReasonCase{"Occurrence24Blank", "24", "    ", "0102", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct SituationCase {
    // Written to 109-110. Two blanks stand for a missing code and map to "10", as the unlisted
    // "99" does.
    const char* occurrence;
    const char* situation;
    const char* protest;  // "" = untouched
};

class ItauSituations : public ItauTest, public ::testing::WithParamInterface<SituationCase> {};

// The situation also decides about the payment date: the default line has one at 296, but it is
// stored for "90" alone. A code moved into or out of the settled group therefore changes two
// fields.
TEST_P(ItauSituations, MapsTheOccurrenceCode) {
    const auto& c = GetParam();
    ReadItau(ItauDetail().at(109, c.occurrence));
    EXPECT_EQ(S(Ret::IDSITUCNABR), c.situation);
    EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
    // The payment date only for a settled boleto.
    EXPECT_EQ(F(Ret::DTPAGAMENTO).IsNull(), std::string(c.situation) != "90");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ItauSituations,
    ::testing::Values(SituationCase{"02", "20", "N"}, SituationCase{"14", "20", "N"},
                      SituationCase{"35", "20", "N"},
                      // Protest codes leave the indicator unset: no reader fills CDDIAPROTBOL.
                      SituationCase{"19", "20", ""}, SituationCase{"23", "20", ""},
                      SituationCase{"05", "00", ""}, SituationCase{"09", "00", ""},
                      SituationCase{"03", "01", ""}, SituationCase{"25", "01", ""},
                      SituationCase{"06", "90", ""}, SituationCase{"08", "90", ""},
                      SituationCase{"32", "90", ""}, SituationCase{"99", "10", ""},
                      SituationCase{"  ", "10", ""}));

// The first detail is settled and the second has no occurrence. If the situation "90" were kept
// from line to line, the second would get a payment date, and its 1.00 paid against 100.00 nominal
// would add a paid-amount error.
TEST_F(ItauTest, BlankOccurrenceAfterASettledOneStartsAfresh) {
    ReadFile(Cli_rec00203::Description(),
             File({ItauHeader(), ItauDetail(), ItauDetail().at(109, "  ").at(254, amount(1.00)),
                   ItauTrailer()}));
    Record(3);
    EXPECT_EQ(S(Ret::IDSITUCNABR), "10");
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    // Only the missing occurrence: no payment date and no paid-amount check.
    EXPECT_EQ(Errors(), std::vector<std::string>{"3|" + Text("IDOCOR_NINF") + "|N"});
}

// With 38-41 blank, the branch comes from 49-52 and the document number from 53-62. The X
// characters in 42-48 must appear in neither field.
TEST_F(ItauTest, BranchFallbackWhenThe38To41AreBlank) {
    ReadItau(ItauDetail().at(38, "    ").at(42, "XXXXXXX").at(49, "0002").at(53, "0000099999"));
    EXPECT_EQ(S(Ret::CDFILIAL), "0002");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000099999");
}

// The blanks cover 2-3 and 4-17 (inscription), 38-62 (branch and document, with their fallback)
// and 86-94 (our number). With nothing left to identify the boleto, BOLETO stays null and the
// later fields report nothing; the inscription is checked regardless.
TEST_F(ItauTest, UnidentifiedDetailGivesOnlyItsInscriptionErrors) {
    ReadItau(ItauDetail()
                 .at(2, "  ")
                 .at(4, std::string(14, ' '))
                 .at(38, std::string(25, ' '))
                 .at(86, std::string(9, ' ')));
    EXPECT_TRUE(F(Ret::BOLETO).IsNull());
    EXPECT_EQ(Errors(), (std::vector<std::string>{"2|" + Text("INSCEMPR_NINF") + "|N",
                                                  "2|" + Text("INSC_NINF") + "|N"}));
}

// One of the two keys is enough: branch and document are blank, yet the our number at 86-94 makes
// the line a boleto.
TEST_F(ItauTest, OurNumberAloneIdentifies) {
    ReadItau(ItauDetail().at(38, std::string(25, ' ')));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::CDFILIAL), "    ");  // as read
    EXPECT_EQ(S(Ret::NOSSONUMERO), "123456789");
}

TEST_F(ItauTest, HeaderOfAnotherBankBlocksConfirmationForGood) {
    ReadFile(Cli_rec00203::Description(),
             File({ItauHeader("237"), ItauDetail(), ItauHeader("341"), ItauTrailer()}));
    EXPECT_FALSE(form.boConfirma);
    // A later header is not an accepted record type, and is checked again.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"1|" + Text("BANCO_INV") + "|S",
                                                  "3|" + Text("LINHA_INV") + "|S"}));
    EXPECT_EQ(BoletoCount(), 1);
}

// The flag "S" of an error does not by itself block the confirmation: this one carries it, and
// boConfirma stays true. A missing trailer is not reported either.
TEST_F(ItauTest, HeaderThatIsNoReturnFile) {
    ReadFile(Cli_rec00203::Description(), File({ItauHeader().at(2, "1"), ItauDetail()}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"1|" + Text("ARQRET_INV") + "|S"});
    EXPECT_TRUE(form.boConfirma);
}

TEST_F(ItauTest, ShortLineReportsWhatIsMissing) {
    // Cut after the our number: every later position is past the end.
    ReadItau(ItauDetail().cut(100));
    // The our number at 86-94 lies before the cut, so the boleto is still identified and its
    // missing fields are reported.
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    // The order is that of the checks. Entries without Text() are stored as the bare key. No date
    // or paid-amount error follows, because a missing occurrence gives situation "10".
    EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{Text("IDOCOR_NINF"), Text("VRTITU_INV"),
                                                      "VRDESC_NINF", "VRDESC_NINF", "VRDESC_NINF",
                                                      "VRDESC_NINF", "VRPG_NINF", "VRACRE_NINF"}));
    EXPECT_EQ(S(Ret::IDSITUCNABR), "10");
}

TEST_F(ItauTest, GuanabaraHeaderAndTrimmedCodes) {
    // The single "1" after occurrence 03 gives "031"; the Itaú reader would fill it to six
    // characters.
    ReadGuanabara(ItauDetail().at(109, "03").at(378, "1"));
    EXPECT_TRUE(form.boConfirma);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(S(Ret::CDBANCO), "612");
    // Codes of other banks than Itaú lose their padding.
    EXPECT_EQ(S(Ret::OCORRENCIA), "031|");

    form.cdsErro.EmptyDataSet();
    // The header that suits the Itaú reader is a foreign one for this reader.
    ReadFile(Cli_rec00227::Description(), File({ItauHeader("341"), ItauDetail()}));
    EXPECT_FALSE(form.boConfirma);
    EXPECT_EQ(Errors(), std::vector<std::string>{"1|" + Text("BANCO_INV") + "|S"});
}

// For occurrence 24 this reader cuts 378-385 into groups of four and puts "24" before each:
// "ABCDEF" gives 24ABCD and the short 24EF. A blank group is passed over. The "9999" at 302, where
// the Itaú reader takes its code, must not show up.
TEST_F(ItauTest, GuanabaraReasonCodesOf24) {
    const struct {
        const char* reason;
        const char* ocorrencia;
    } cases[] = {
        {"ABCD", "24ABCD|"},
        {"ABCDEFGH", "24ABCD|24EFGH|"},
        {"ABCDEF", "24ABCD|24EF|"},
        {"    EFGH", "24EFGH|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Without this, Record(2) could show the record of an earlier pass.
        form.cdsRetorno.EmptyDataSet();
        ReadGuanabara(ItauDetail().at(109, "24").at(302, "9999").at(378, c.reason));
        EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
    }
}

// For the same blank date the Itaú reader reports DT_INV; this one reports DTPG_NINF, stored as
// the bare key.
TEST_F(ItauTest, GuanabaraHasNoDtInvTest) {
    ReadGuanabara(ItauDetail().at(296, "      "));
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"DTPG_NINF"});
}

// The usual sources are blanked (86-94 and 296-301) and this reader's own are filled: our number
// at 95-107, payment date at 111-116. A reader that still looked at the usual places would lose
// both values.
TEST_F(ItauTest, IndustrialIdentifiesThroughItsOwnOurNumber) {
    ChooseBank("604");
    ReadDetail(Cli_rec00228::Description(),
               ItauDetail()
                   .at(38, std::string(25, ' '))
                   .at(49, "0002")
                   .at(53, "0000099999")
                   .at(86, std::string(9, ' '))
                   .at(95, "0000000000777")
                   .at(111, ddmmyy(20, 3, 24))
                   .at(296, "      "),
               "604");
    // No fallback to 49-62: branch 38-41 and document 42-51 as they stand.
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::CDFILIAL), "    ");
    // Positions 42-48 are blank and 49-51 hold the first three characters of "0002", which makes
    // seven blanks and "000".
    EXPECT_EQ(S(Ret::NRLANBOLREC), "       000");
    EXPECT_EQ(S(Ret::NOSSONUMERO), "0000000000777");
    EXPECT_EQ(S(Ret::CDBANCO), "604");
    // Payment date from 111-116, no "NOSNUM_INV" although 86-94 is blank.
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), svc::SysUtils::EncodeDate(2024, 3, 20));
    EXPECT_TRUE(Errors().empty());
}

// The our number is taken from 63-70, but its test looks at 117-126: blanks there give NOSNUM_INV
// although a number was stored. The blank nominal amount causes the last two errors, since the
// paid amount then has nothing to match.
TEST_F(ItauTest, NordesteOrderOfItsChecks) {
    ChooseBank("004");
    ReadDetail(Cli_rec00233::Description(),
               ItauDetail()
                   .at(63, "87654321")
                   .at(117, std::string(10, ' '))
                   .at(147, "      ")
                   .at(153, std::string(13, ' ')),
               "004");
    EXPECT_EQ(S(Ret::NOSSONUMERO), "87654321");
    EXPECT_EQ(S(Ret::CDBANCO), "004");
    // Our-number test and payment date come before the nominal amount.
    EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{Text("NOSNUM_INV"), Text("DT_INV"),
                                                      Text("VRTITU_INV"), Text("VRTITUPG_INV")}));
}

// A single "X" at 117 is enough to pass the our-number test. The date is read from 147-152.
TEST_F(ItauTest, NordestePaymentDateAndReasons) {
    ChooseBank("004");
    ReadDetail(Cli_rec00233::Description(),
               ItauDetail().at(63, "87654321").at(117, "X").at(147, ddmmyy(1, 2, 24)), "004");
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), svc::SysUtils::EncodeDate(2024, 2, 1));
    EXPECT_TRUE(Errors().empty());

    form.cdsRetorno.EmptyDataSet();
    // The reason codes come from 280 in pairs and without padding; the "0909" at 378, where the
    // Itaú reader looks, is ignored.
    ReadDetail(Cli_rec00233::Description(),
               ItauDetail().at(63, "87654321").at(109, "03").at(280, "0102").at(378, "0909"),
               "004");
    EXPECT_EQ(S(Ret::OCORRENCIA), "0301|0302|");
}

// An entry takes no arguments: it finds its input and its data sets through the global import
// form, so form and file must be in place before the call.
TEST_F(ItauTest, EntriesWorkOnTheImportForm) {
    WriteReturnFile(File(
        {ItauHeader(), ItauDetail().at(176, amount(1.00)).at(254, amount(99.00)), ItauTrailer()}));
    // A marker value: it would change if the two readers shared one variable for the fee.
    Cli_rec00227::doVrDesconto = 7.0;
    Cli_rec00203::Retorno_Itau();
    EXPECT_EQ(BoletoCount(), 1);
    EXPECT_EQ(Cli_rec00203::doVrDesconto, 1.00);
    // Each unit has its own fee holder.
    EXPECT_EQ(Cli_rec00227::doVrDesconto, 7.0);

    // Without a form the entry must throw instead of using the null pointer. This step stands last
    // because every entry call after it would fail too.
    Cli_rec00202::frmImportaCNAB = nullptr;
    EXPECT_THROW(Cli_rec00203::Retorno_Itau(), std::logic_error);
}

}  // namespace
}  // namespace readers::testing
