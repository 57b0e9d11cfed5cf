// The Bradesco family readers (Bradesco, bcoBRR, Alfa) on files built position by position.
#include <gtest/gtest.h>

#include "import/reader_entries.h"
#include "readers/bradesco_family.h"
#include "services/util/datetime.h"
#include "tests/readers/reader_fixture.h"
#include "tools/bradesco_lines.h"

namespace readers::testing {
namespace {

using cnabgen::amount;
using cnabgen::BradescoDetail;
using cnabgen::BradescoHeader;
using cnabgen::BradescoTrailer;
using cnabgen::File;
using svc::SysUtils::EncodeDate;

// BcoBrr and BcoBrrExported are two separate readers for the same bank, 394, so the tests tell
// them apart by this value and not by the bank code.
enum class Reader { Bradesco, BcoBrr, BcoBrrExported, Alfa };

const ReaderDescription& DescriptionOf(Reader r) {
    switch (r) {
        case Reader::Bradesco:
            return Cli_rec00204::Description();
        case Reader::BcoBrr:
            return Cli_rec00230::Description();
        case Reader::BcoBrrExported:
            return Cli_rec00225::Description();
        // Leaves the switch for the return below it, so that every path returns a description;
        // with no default label, the compiler can still warn about a new reader left out here.
        case Reader::Alfa:
            break;
    }
    return Cli_rec00223::Description();
}

const char* BankOf(Reader r) {
    return r == Reader::Bradesco ? "237" : r == Reader::Alfa ? "025" : "394";
}

// Gives the tests a way to read one detail line through a chosen reader and leave its record
// current for the checks. The header carries the code of the chosen bank, so the header check adds
// no errors of its own.
class BradescoTest : public ReaderTest {
  protected:
    // Header of the chosen bank, one detail line, trailer; the detail is line 2.
    void ReadDetail(Reader r, const cnabgen::Line& detail, bool cobranca = true) {
        // The bank must be chosen before the file is read, because the header is compared with it.
        ChooseBank(BankOf(r));
        ReadFile(DescriptionOf(r), File({BradescoHeader(BankOf(r)), detail, BradescoTrailer()}),
                 cobranca);
        Record(2);
    }
    // Empties the errors and the records first, so that what a test sees comes from this read
    // alone. It also works as the first read of a test.
    void Reread(Reader r, const cnabgen::Line& detail, bool cobranca = true) {
        form.cdsErro.EmptyDataSet();
        form.cdsRetorno.EmptyDataSet();
        ReadDetail(r, detail, cobranca);
    }
};

TEST_F(BradescoTest, SettledBoletoCarriesTheFeeIntoThePaidAmount) {
    ReadDetail(Reader::Bradesco, BradescoDetail().at(176, amount(2.50)).at(254, amount(97.50)));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(S(Ret::CDLINHA), "0000000002");
    EXPECT_EQ(S(Ret::CDFILIAL), "0001");
    EXPECT_EQ(S(Ret::NRLANBOLREC), "0000012345");  // completed with zeros
    EXPECT_EQ(S(Ret::NOSSONUMERO), "000123456789");
    EXPECT_EQ(S(Ret::CDBANCO), "237");
    EXPECT_EQ(S(Ret::CDAGENCIA), "01234");
    EXPECT_EQ(S(Ret::CDCONTA), "0056789");
    EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), EncodeDate(2024, 3, 14));
    EXPECT_EQ(F(Ret::DTVENCIMENTO).AsDateTime(), EncodeDate(2024, 3, 10));
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), EncodeDate(2024, 3, 15));
    EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
    // The file says 97.50 paid at 254 and 2.50 at 176; the carry adds them to 100.00, which
    // matches the nominal amount, so no error is reported. The amount at 176 must not show up as a
    // discount as well.
    EXPECT_EQ(V(Ret::VRPAGO), 100.00);
    EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
    EXPECT_EQ(V(Ret::VRACRESCIMO), 0.0);
    EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
    EXPECT_TRUE(F(Ret::IDPROTESTREC).IsNull());
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(form.boConfirma);
    EXPECT_EQ(Cli_rec00204::doVrDesconto, 2.50);
}

// One row of amounts: what the line holds, then what the record and the unit's doVrDesconto must
// hold after reading. The notary amount uses -1 for a field left null, since 0 would be a written
// value.
struct AmountCase {
    const char* name;
    const char* occurrence;
    const char* reason;  // 319-328
    double at176, at189, paid;
    double notary;  // VRTXCART; < 0: not written
    double discount, surcharge, paidAfter, holder;
};

class BradescoAmounts : public BradescoTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(BradescoAmounts, NotaryFeesDiscountsAndTheFeeCarry) {
    const auto& c = GetParam();
    const auto detail = BradescoDetail()
                            .at(109, c.occurrence)
                            .at(319, c.reason)
                            .at(176, amount(c.at176))
                            .at(189, amount(c.at189))
                            .at(254, amount(c.paid));
    // A leftover from an earlier line must be replaced, not added to: the rows expect exactly
    // their own amount or 0 here.
    Cli_rec00204::doVrDesconto = 9.99;  // reset by the carry
    ReadDetail(Reader::Bradesco, detail);
    if (c.notary < 0)
        EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
    else
        EXPECT_EQ(V(Ret::VRTXCART), c.notary);
    EXPECT_EQ(V(Ret::VRDESCONTO), c.discount);
    EXPECT_EQ(V(Ret::VRACRESCIMO), c.surcharge);
    EXPECT_EQ(V(Ret::VRPAGO), c.paidAfter);
    // Rows with occurrence 02, 23 or 28 end far below the nominal 100.00 and still must report
    // nothing, so the balance check must not be applied to them.
    EXPECT_EQ(Cli_rec00204::doVrDesconto, c.holder);
    // The settled ones balance after the carry.
    EXPECT_TRUE(Errors().empty());
}

// With "28", reason "04" moves the 1.50 at 176 to the notary field, and "08" moves the 0.75 at
// 189. "0408" equals neither text, so no notary fee is written: 0.75 stays a discount and 1.50 is
// carried, 10.00 + 1.50 = 11.50. With "23" both amounts are summed, 1.50 + 0.75 = 2.25. In the
// "08" and "NothingPaid" rows doVrDesconto keeps the fee although the zero paid amount does not
// take it.
INSTANTIATE_TEST_SUITE_P(
    Table, BradescoAmounts,
    ::testing::Values(
        // 176-188 is carried into the paid amount; 189-201 stays a discount.
        AmountCase{"FeeCarried", "06", "", 2.50, 0, 97.50, -1, 0, 0, 100.00, 2.50},
        AmountCase{"SecondFeeStaysDiscount", "06", "", 0, 1.00, 99.00, -1, 1.00, 0, 99.00, 0},
        // "23": both are notary fees and nothing is carried.
        AmountCase{"Occurrence23", "23", "", 1.50, 0.75, 0, 2.25, 0, 0, 0, 0},
        // "28": the whole reason text decides, per position.
        AmountCase{"Occurrence28Reason04", "28", "04", 1.50, 0.75, 0, 1.50, 0.75, 0, 0, 0},
        AmountCase{"Occurrence28Reason08", "28", "08", 1.50, 0.75, 0, 0.75, 0, 0, 0, 1.50},
        AmountCase{"Occurrence28Reason0408", "28", "0408", 1.50, 0.75, 10.00, -1, 0.75, 0, 11.50,
                   1.50},
        // A zero paid amount takes no fee.
        AmountCase{"NothingPaid", "02", "", 2.50, 0, 0, -1, 0, 0, 0, 2.50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BradescoTest, SurchargeAndDiscountAreSums) {
    ReadDetail(Reader::Bradesco, BradescoDetail()
                                     .at(202, amount(0.10))
                                     .at(267, amount(0.20))
                                     .at(280, amount(0.30))
                                     .at(215, amount(0.01))
                                     .at(228, amount(0.02))
                                     .at(241, amount(0.03))
                                     .at(254, amount(100.54)));
    // The check wants paid = nominal + surcharge - discount, here 100.00 + 0.60 - 0.06 = 100.54.
    // The comparisons are exact, and a plain left-to-right sum of the doubles 0.10, 0.20 and 0.30
    // comes out slightly above 0.60, so the amounts have to be rounded before they get here.
    EXPECT_EQ(V(Ret::VRACRESCIMO), 0.60);
    EXPECT_EQ(V(Ret::VRDESCONTO), 0.06);
    EXPECT_TRUE(Errors().empty());
    // One cent off.
    Reread(Reader::Bradesco, BradescoDetail().at(280, amount(0.01)).at(254, amount(100.00)));
    // A surcharge of 0.01 asks for 100.01 and the line says 100.00, so there is no tolerance, not
    // even of one cent.
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{Text("VRTITUPG_INV")});
}

// One row of occurrence and reason codes with the situation, protest indicator and recorded codes
// they must lead to. The reader is part of the row because the same pair can be accepted by one
// reader and rejected by another.
struct SituationCase {
    Reader reader;
    const char* occurrence;
    const char* reason;  // 319-328
    const char* situation;
    const char* protest;     // "" = untouched
    const char* ocorrencia;  // the recorded reason codes
};

class BradescoSituations : public BradescoTest,
                           public ::testing::WithParamInterface<SituationCase> {};

TEST_P(BradescoSituations, OccurrenceAndReasonPairs) {
    const auto& c = GetParam();
    ReadDetail(c.reader, BradescoDetail().at(109, c.occurrence).at(319, c.reason));
    EXPECT_EQ(S(Ret::IDSITUCNABR), c.situation);
    EXPECT_EQ(S(Ret::IDPROTESTREC), c.protest);
    EXPECT_EQ(S(Ret::OCORRENCIA), c.ocorrencia);
    // PSOCORR is written together with the recorded codes and stays empty when there are none.
    EXPECT_EQ(S(Ret::PSOCORR), *c.ocorrencia ? "4" : "");
    // The payment date belongs to settled records only: it must be filled for situation "90" and
    // null for the rest.
    EXPECT_EQ(F(Ret::DTPAGAMENTO).IsNull(), std::string(c.situation) != "90");
}

// The reason text is cut into pairs from its start, and each recorded pair is written as
// occurrence, pair and a bar. For "02" with "0012", 00 is skipped and 12 gives "0212|". For "09"
// with "141", the pair 14 is followed by a single 1, which is recorded as "091|". Ten characters
// give at most five pairs, as in the "03" row. A rejection needs no reason: "24" with an empty
// text gives "01" and records nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, BradescoSituations,
    ::testing::Values(SituationCase{Reader::Bradesco, "02", "0067", "20", "N", ""},
                      // Any other pair rejects; "00" is never recorded.
                      SituationCase{Reader::Bradesco, "02", "0012", "01", "N", "0212|"},
                      // 76 keeps Bradesco's scheduled code scheduled, not bcoBRR's or Alfa's.
                      SituationCase{Reader::Bradesco, "14", "76", "20", "N", ""},
                      SituationCase{Reader::BcoBrr, "02", "76", "01", "N", "0276|"},
                      SituationCase{Reader::BcoBrrExported, "02", "0076", "01", "N", "0276|"},
                      SituationCase{Reader::Alfa, "14", "6776", "01", "N", "1467|1476|"},
                      SituationCase{Reader::Alfa, "02", "0067", "20", "N", ""},
                      // Protest codes leave the indicator unset: no reader fills CDDIAPROTBOL.
                      SituationCase{Reader::Bradesco, "19", "", "20", "", ""},
                      SituationCase{Reader::Bradesco, "23", "0067", "20", "", ""},
                      SituationCase{Reader::Bradesco, "23", "12", "01", "", "2312|"},
                      SituationCase{Reader::Bradesco, "09", "", "00", "", ""},
                      SituationCase{Reader::Bradesco, "10", "12", "00", "", ""},
                      SituationCase{Reader::Bradesco, "09", "001412", "01", "", "0914|0912|"},
                      // Only whole pairs count.
                      SituationCase{Reader::Bradesco, "09", "141", "01", "", "0914|091|"},
                      SituationCase{Reader::Bradesco, "10", "0114", "01", "", "1001|1014|"},
                      SituationCase{Reader::Bradesco, "03", "0102030405", "01", "",
                                    "0301|0302|0303|0304|0305|"},
                      SituationCase{Reader::Bradesco, "24", "", "01", "", ""},
                      SituationCase{Reader::Alfa, "27", "09", "01", "", "2709|"},
                      SituationCase{Reader::BcoBrr, "32", "  10", "01", "", "3210|"},
                      // Reasons change no settlement.
                      SituationCase{Reader::Bradesco, "06", "14", "90", "", ""},
                      SituationCase{Reader::Bradesco, "15", "12", "90", "", ""},
                      SituationCase{Reader::Alfa, "17", "", "90", "", ""},
                      SituationCase{Reader::Bradesco, "99", "12", "10", "", ""}));

TEST_F(BradescoTest, BlankReasonTextHasNoPairs) {
    Context c(form, Cli_rec00204::Description(), true);
    // EvaluateSituation is called here without a file, so the test opens the record it works on by
    // itself and cancels it at the end, leaving nothing in the dataset.
    form.cdsRetorno.Append();
    // The payment date's two blanks: no pair rejects a scheduled code.
    EXPECT_EQ(EvaluateSituation(c, "02", "  "), "20");
    EXPECT_EQ(EvaluateSituation(c, "09", "  "), "00");
    // The blank pair is skipped, not taken as the end of the text, so the 12 after it still
    // rejects.
    EXPECT_EQ(EvaluateSituation(c, "02", "  12"), "01");
    form.cdsRetorno.Cancel();
}

TEST_F(BradescoTest, BlankOccurrence) {
    ReadDetail(Reader::Bradesco, BradescoDetail().at(109, "  ").at(319, "12"));
    EXPECT_EQ(S(Ret::IDSITUCNABR), "10");
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    // An error reads as line, text and flag. The situation is the "10" that the unlisted code 99
    // gets too, but a blank occurrence is also reported; the reason 12 plays no part.
    EXPECT_EQ(Errors(), std::vector<std::string>{"2|" + Text("IDOCOR_NINF") + "|N"});
}

// Fills nearly every amount field to show which ones are ignored when cobranca is false:
// identification, due date, nominal and paid amounts are read, the later fields stay null or zero.
// Alfa is left out of the loop because its entry takes no mode and works as Cobrança.
TEST_F(BradescoTest, DescontoModeEndsAfterThePaidAmount) {
    const auto detail = BradescoDetail()
                            .at(109, "02")
                            .at(319, "12")
                            .at(176, amount(2.50))
                            .at(189, amount(1.00))
                            .at(202, amount(0.50))
                            .at(215, amount(0.40))
                            .at(267, amount(0.30))
                            .at(254, amount(90.00));
    for (Reader r : {Reader::BcoBrr, Reader::BcoBrrExported, Reader::Bradesco}) {
        SCOPED_TRACE(BankOf(r));
        for (const char* occurrence : {"02", "06"}) {
            SCOPED_TRACE(occurrence);
            // Changes a copy, so the shared line keeps its own occurrence for the next turn.
            Reread(r, cnabgen::Line(detail).at(109, occurrence), /*cobranca=*/false);
            EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
            EXPECT_EQ(V(Ret::VRNOMINAL), 100.00);
            EXPECT_EQ(V(Ret::VRPAGO), 90.00);  // no fee carried
            EXPECT_EQ(F(Ret::DTVENCIMENTO).AsDateTime(), EncodeDate(2024, 3, 10));
            EXPECT_EQ(V(Ret::VRDESCONTO), 0.0);
            EXPECT_EQ(V(Ret::VRACRESCIMO), 0.0);
            EXPECT_TRUE(F(Ret::VRTXCART).IsNull());
            EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
            EXPECT_TRUE(F(Ret::IDSITUCNABR).IsNull());
            EXPECT_TRUE(F(Ret::IDPROTESTREC).IsNull());
            EXPECT_TRUE(F(Ret::OCORRENCIA).IsNull());
            // No paid-amount check.
            EXPECT_TRUE(Errors().empty());
        }
    }
    // The same line in Cobrança mode.
    Reread(Reader::BcoBrr, cnabgen::Line(detail).at(109, "06"));
    // The fee gives 90.00 + 2.50 = 92.50, the discount 1.00 + 0.40 = 1.40 and the surcharge 0.50 +
    // 0.30 = 0.80. The balance would need 100.00 + 0.80 - 1.40 = 99.40, hence the error.
    EXPECT_EQ(V(Ret::VRPAGO), 92.50);
    EXPECT_EQ(V(Ret::VRDESCONTO), 1.40);
    EXPECT_EQ(V(Ret::VRACRESCIMO), 0.80);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{Text("VRTITUPG_INV")});
}

TEST_F(BradescoTest, InscriptionChecksExceptAlfa) {
    // Sixteen blanks from position 2 cover both inscription fields, which is why one change gives
    // two errors.
    const auto detail = BradescoDetail().at(2, std::string(16, ' '));
    ReadDetail(Reader::Bradesco, detail);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"2|" + Text("INSCEMPR_NINF") + "|N",
                                                  "2|" + Text("INSC_NINF") + "|N"}));
    Reread(Reader::BcoBrr, detail);
    EXPECT_EQ(Errors().size(), 2u);
    Reread(Reader::Alfa, detail);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(S(Ret::CDBANCO), "025");
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");
}

TEST_F(BradescoTest, IdentificationAndOurNumberCheck) {
    // Branch and document identify without our number, which is then reported.
    ReadDetail(Reader::Bradesco, BradescoDetail().at(71, std::string(12, ' ')));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_EQ(Errors(), std::vector<std::string>{"2|" + Text("NOSNUM_INV") + "|N"});
    // Our number alone identifies.
    Reread(Reader::Bradesco, BradescoDetail().at(38, "    "));
    EXPECT_EQ(S(Ret::BOLETO), "BOLETO");
    EXPECT_TRUE(Errors().empty());
    // Neither: only the inscription errors, no boleto.
    Reread(Reader::Bradesco, BradescoDetail()
                                 .at(2, std::string(16, ' '))
                                 .at(42, std::string(10, ' '))
                                 .at(71, std::string(12, ' ')));
    // The branch is still in the line, but without the document it does not identify a boleto.
    EXPECT_TRUE(F(Ret::BOLETO).IsNull());
    // Two and not three: without a boleto the check of our number must not report anything.
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(BradescoTest, BlankPaymentDateGoesToTheConversion) {
    ReadDetail(Reader::Bradesco, BradescoDetail().at(296, "      "));
    // A settled record with a blank date must not pass quietly: the field stays null and the
    // failed conversion is reported.
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{Text("DTPG_NINF")});
}

TEST_F(BradescoTest, HeaderIsCheckedAgainstTheChosenBank) {
    // The chosen bank's CNAB code, whatever the reader writes to CDBANCO.
    ChooseBank("999");
    ReadFile(Cli_rec00204::Description(),
             File({BradescoHeader("999"), BradescoDetail(), BradescoTrailer()}));
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(form.boConfirma);
    Record(2);
    // Bank 999 was chosen and matched by the header, yet the record gets the reader's own code.
    EXPECT_EQ(S(Ret::CDBANCO), "237");

    form.cdsErro.EmptyDataSet();
    form.cdsRetorno.EmptyDataSet();
    ChooseBank("394");
    ReadFile(Cli_rec00230::Description(),
             File({BradescoHeader("394"), BradescoDetail(), BradescoHeader("237").at(2, "1")}));
    // A later header is an accepted record, and is checked again.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"3|" + Text("ARQRET_INV") + "|S",
                                                  "3|" + Text("BANCO_INV") + "|S"}));
    // The third line fails twice, by its position 2 and by bank 237 where 394 was chosen. Both
    // errors carry the flag S, and the import can no longer be confirmed, though the detail read
    // before them stays in the dataset.
    EXPECT_FALSE(form.boConfirma);
    Record(2);
    EXPECT_EQ(S(Ret::CDBANCO), "394");
}

// Runs the public entry functions on one return file, read three times by different readers. The
// records are emptied between the runs, so the first boleto belongs to the latest reader.
TEST_F(BradescoTest, EntriesWorkOnTheImportForm) {
    ChooseBank("394");
    WriteReturnFile(
        File({BradescoHeader("394"), BradescoDetail().at(176, amount(1.00)).at(254, amount(99.00)),
              BradescoTrailer()}));
    // A marker value in the unit that is not running: if the two bcoBRR readers shared one
    // variable, the next call would overwrite it with 1.00.
    Cli_rec00225::doVrDesconto = 7.0;
    Cli_rec00230::Retorno_bcoBRR(true);
    EXPECT_EQ(BoletoCount(), 1);
    EXPECT_EQ(Cli_rec00230::doVrDesconto, 1.00);
    // Each unit has its own fee holder.
    EXPECT_EQ(Cli_rec00225::doVrDesconto, 7.0);

    form.cdsRetorno.EmptyDataSet();
    Cli_rec00225::Retorno_bcoBRR(false);
    FirstBoleto();
    EXPECT_TRUE(F(Ret::IDSITUCNABR).IsNull());
    EXPECT_EQ(Cli_rec00225::doVrDesconto, 7.0);  // Desconto mode carries no fee

    form.cdsRetorno.EmptyDataSet();
    // Reads the file of bank 394 without trouble, since the header is compared with the chosen
    // bank and not with the reader's own.
    Cli_rec00223::Retorno_Alfa();  // always Cobrança
    FirstBoleto();
    EXPECT_EQ(S(Ret::IDSITUCNABR), "90");

    EXPECT_EQ(SelectReader("237").entry->procCobranca, &Cli_rec00204::Retorno_Bradesco);
    // Both bcoBRR readers could serve 394, and the selection must give the one from Cli_rec00230.
    // Entries with a mode are held in procCobranca, the one without in proc.
    EXPECT_EQ(SelectReader("394").entry->procCobranca, &Cli_rec00230::Retorno_bcoBRR);
    EXPECT_EQ(SelectReader("025").entry->proc, &Cli_rec00223::Retorno_Alfa);
}

}  // namespace
}  // namespace readers::testing
