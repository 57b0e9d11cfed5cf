// The SICREDI reader on files built position by position.
#include <gtest/gtest.h>

#include "import/reader_entries.h"
#include "readers/cli_rec00221_sicredi.h"
#include "services/util/datetime.h"
#include "tests/readers/reader_fixture.h"
#include "tools/sicredi_lines.h"

namespace readers::testing {
namespace {

using cnabgen::amount;
using cnabgen::File;
using cnabgen::SicrediDetail;
using cnabgen::SicrediHeader;
using cnabgen::SicrediTrailer;
using svc::SysUtils::EncodeDate;

// Builds small return files by overwriting fields of a ready-made detail line at given positions,
// runs the reader on them and checks the staged record, the error list and the confirmation flag.
// A test passes its line to ReadDetail, which empties the staging tables, reads the file and
// leaves the detail's record current, so that S, F and V look at it. BoletoCount walks the same
// table and moves that cursor, so field checks come before it. The fee holder doVrDesconto lives
// outside the fixture and keeps its value from one reading to the next.
class SicrediTest : public ReaderTest {
  protected:
    // The base SetUp chooses bank 341, so 748 has to be set after it.
    void SetUp() override {
        ReaderTest::SetUp();
        ChooseBank("748");
    }
    // Header, one detail line, trailer; the detail is line 2.
    void ReadDetail(const cnabgen::Line& detail) {
        // Some tests read more than once; with both tables emptied, record 2 and the error list
        // belong to the latest reading alone.
        form.cdsErro.EmptyDataSet();
        form.cdsRetorno.EmptyDataSet();
        ReadFile(Cli_rec00221::Description(), File({SicrediHeader(), detail, SicrediTrailer()}));
        Record(2);
    }
};

TEST_F(SicrediTest, SettledBoleto) {
    ReadDetail(SicrediDetail().at(117, "12345     "));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::CDLINHA), "0000000002");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "12345     ");  // as read
    EXPECT_EQ(S(Ret::NOSSONUMERO), "000000241234567");
    EXPECT_EQ(S(Ret::CDBANCO), "748");
    // Branch, agency and account stay null even for a settled boleto.
    EXPECT_TRUE(F(Ret::CDFILIAL).IsNull());
    EXPECT_TRUE(F(Ret::CDAGENCIA).IsNull());
    EXPECT_TRUE(F(Ret::CDCONTA).IsNull());
    EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), EncodeDate(2024, 3, 14));
    EXPECT_TRUE(F(Ret::DTVENCIMENTO).IsNull());
    // Year, month, day.
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), EncodeDate(2024, 3, 15));
    EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_TRUE(F(Ret::IDPROTESTREC).IsNull());
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(form.boConfirma);
}

TEST_F(SicrediTest, FeeIsAddedToThePaidAmountNotTheDiscount) {
    // A stale value, so that the 2.50 expected below can only come from this reading.
    Cli_rec00221::doVrDesconto = 9.99;
    // The X runs cover 189-227 and 280-292: an amount taken from either place would be made of
    // letters.
    ReadDetail(SicrediDetail()
                   .at(176, amount(2.50))
                   .at(228, amount(1.00))
                   .at(241, amount(0.50))
                   .at(254, amount(96.25))
                   .at(267, amount(0.25))
                   // Positions the reader does not read.
                   .at(189, std::string(39, 'X'))
                   .at(280, std::string(13, 'X')));
    EXPECT_EQ(Cli_rec00221::doVrDesconto, 2.50);
    // 1.00 from 228 plus 0.50 from 241. Counting the 2.50 at 176 as a discount too would give
    // 4.00.
    EXPECT_EQ(V(Ret::VRDESCONTO), 1.50);
    EXPECT_EQ(V(Ret::VRACRESCIMO), 0.25);
    // 96.25 + 2.50 = 100.00 + 0.25 - 1.50: the check sees the fee in the paid amount.
    EXPECT_EQ(V(Ret::VRPAGO), 98.75);
    EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
    EXPECT_TRUE(Errors().empty());
    // Nothing paid takes no fee; no fee resets the holder.
    ReadDetail(SicrediDetail().at(109, "02").at(176, amount(2.50)).at(254, amount(0)));
    EXPECT_EQ(V(Ret::VRPAGO), 0.0);
    ReadDetail(SicrediDetail());
    EXPECT_EQ(Cli_rec00221::doVrDesconto, 0.0);
}

// The type at position 14 is tested before the field checks: with our number and the occurrence
// blanked, a line that reached them would give NOSNUM_INV and IDOCOR_NINF.
TEST_F(SicrediTest, OnlyRecordsOfTypeAAreRead) {
    for (const char* type : {"B", " "}) {
        SCOPED_TRACE(type);
        // Not even the blank our number or occurrence is reported.
        ReadDetail(SicrediDetail()
                       .at(14, type)
                       .at(48, std::string(15, ' '))
                       .at(109, "  ")
                       .at(153, std::string(13, ' ')));
        EXPECT_TRUE(F(Ret::BOLETO).IsNull());
        EXPECT_TRUE(F(Ret::CDBANCO).IsNull());
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(BoletoCount(), 0);
    }
}

// The middle case proves the order: with both numbers blank no boleto is staged, yet NOSNUM_INV is
// reported. The other two show that either number alone is enough to stage one.
TEST_F(SicrediTest, OurNumberIsCheckedBeforeTheFillingTest) {
    const struct {
        const char* ourNumber;  // 48-62
        const char* document;   // 117-126
        bool boleto;
        bool nosnum;
    } cases[] = {
        {"               ", "0000012345", true, true},
        {"               ", "          ", false, true},
        {"000000241234567", "          ", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ourNumber) + "/" + c.document);
        ReadDetail(SicrediDetail().at(48, c.ourNumber).at(117, c.document));
        EXPECT_EQ(F(Ret::BOLETO).IsNull(), !c.boleto);
        EXPECT_EQ(Errors(), c.nosnum ? std::vector<std::string>{"2|" + Text("NOSNUM_INV") + "|N"}
                                     : std::vector<std::string>{});
    }
}

struct SituationCase {
    const char* occurrence;
    const char* reason;  // 319-328
    const char* situation;
    const char* protest;     // "" = untouched
    const char* ocorrencia;  // the recorded reason codes
};

// Derives from the fixture so that a row can use ReadDetail. Parameterised test names contain a
// slash, which ReaderTest::SetUp replaces before it names the temporary directory.
class SicrediSituations : public SicrediTest,
                          public ::testing::WithParamInterface<SituationCase> {};

TEST_P(SicrediSituations, OccurrenceAndReasonCodes) {
    const auto& c = GetParam();
    ReadDetail(SicrediDetail().at(109, c.occurrence).at(319, c.reason));
    EXPECT_EQ(S(Ret::IDSITUCNABR), c.situation);
    EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
    EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
    // PSOCORR is filled only along with recorded codes; *c.ocorrencia is the first character,
    // which is zero for an empty string.
    EXPECT_EQ(S(Ret::PSOCORR), *c.ocorrencia ? "6" : "");
    EXPECT_EQ(F(Ret::DTPAGAMENTO).IsNull(), std::string(c.situation) != "90");
}

// The reason can change the outcome of one occurrence: "09" with "0012" gives "00", but with "
// 14" it is a rejection, "01". A rejection's reason is cut into two-character codes, each recorded
// behind the occurrence: "27" with "015" gives "2701|275|", the odd last digit being a code by
// itself. For "24" the pieces have four characters and lose their blanks, so "A1  B4" becomes
// "24A1|24B4|".
INSTANTIATE_TEST_SUITE_P(
    Table, SicrediSituations,
    ::testing::Values(
        SituationCase{"10", "", "00", "", ""}, SituationCase{"09", "0012", "00", "", ""},
        // "00" is recorded like any other code; the trimmed reason starts at its first code.
        SituationCase{"10", "0014", "01", "", "1000|1014|"},
        SituationCase{"09", "  14", "01", "", "0914|"},
        // Unconditional protest indicator for the scheduled codes.
        SituationCase{"02", "0067", "20", "N", ""}, SituationCase{"14", "", "20", "N", ""},
        SituationCase{"19", "", "20", "S", ""}, SituationCase{"23", "67", "20", "S", ""},
        // 76 is no exclusion.
        SituationCase{"02", "0076", "01", "N", "0200|0276|"},
        SituationCase{"19", "12", "01", "S", "1912|"},
        // "0300" is never recorded; four codes at most.
        SituationCase{"03", "0001", "01", "", "0301|"},
        SituationCase{"32", "0102030405", "01", "", "3201|3202|3203|3204|"},
        SituationCase{"27", "015", "01", "", "2701|275|"},
        // "24" and "25": two 4-character codes.
        SituationCase{"24", "A123B456", "01", "", "24A123|24B456|"},
        SituationCase{"24", "A1  B4", "01", "", "24A1|24B4|"},
        // No rule names "25".
        SituationCase{"25", "A123", "10", "", ""},
        SituationCase{"24", "0102030405", "01", "", "240102|240304|"},
        SituationCase{"06", "14", "90", "", ""}, SituationCase{"15", "", "90", "", ""},
        SituationCase{"17", "", "90", "", ""}, SituationCase{"99", "12", "10", "", ""}));

// A blank occurrence ends in the same situation as a code without a rule, such as "99", but is
// also reported.
TEST_F(SicrediTest, BlankOccurrence) {
    ReadDetail(SicrediDetail().at(109, "  "));
    EXPECT_EQ(S(Ret::IDSITUCNABR), "10");
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    EXPECT_EQ(Errors(), std::vector<std::string>{"2|" + Text("IDOCOR_NINF") + "|N"});
}

TEST_F(SicrediTest, BlankPaymentDateOfASettledBoleto) {
    ReadDetail(SicrediDetail().at(329, std::string(8, ' ')));
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{Text("DTPG_NINF")});
}

TEST_F(SicrediTest, HeaderHoldsBank748) {
    // The fixed code, whatever bank the form has chosen.
    ChooseBank("237");
    ReadFile(Cli_rec00221::Description(),
             File({SicrediHeader("237"), SicrediDetail(), SicrediHeader().at(2, "1")}));
    // A later header is no accepted record type, and is checked again.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"1|" + Text("BANCO_INV") + "|S",
                                                  "3|" + Text("LINHA_INV") + "|S",
                                                  "3|" + Text("ARQRET_INV") + "|S"}));
    // ReadFile sets the flag to true before reading, so false here is the reader's doing.
    EXPECT_FALSE(form.boConfirma);
    EXPECT_EQ(BoletoCount(), 1);
}

TEST_F(SicrediTest, EntryWorksOnTheImportForm) {
    // The entry takes no arguments: it relies on the form SetUp published in frmImportaCNAB and on
    // the path WriteReturnFile stores in form.Arquivo.
    WriteReturnFile(
        File({SicrediHeader(), SicrediDetail(), SicrediDetail().at(14, "B"), SicrediTrailer()}));
    Cli_rec00221::Retorno_SICREDI();
    EXPECT_EQ(BoletoCount(), 1);
    // The type "B" line has a record too, only without BOLETO, hence four records and one boleto.
    EXPECT_EQ(form.cdsRetorno.RecordCount(), 4);
    EXPECT_EQ(SelectReader("748").entry->proc, &Cli_rec00221::Retorno_SICREDI);
}

}  // namespace
}  // namespace readers::testing
