// CNAB 240 returns from reading to the database: what the Brasil, Banrisul and Caixa readers
// stage beyond a payment (a discounted boleto, a portfolio transfer, notary records, a notary
// fee, reason codes) goes through the server's validation and import on the demo data.
#include <gtest/gtest.h>

#include "services/db/database.h"
#include "tests/importflow/import_fixture.h"
#include "tools/brasil_lines.h"
#include "tools/caixa_lines.h"
#include "tools/itau_demo.h"

namespace importflow {
namespace {

using cnabgen::amount;
using cnabgen::ddmmyyyy;
using cnabgen::DemoBoletoValue;
using cnabgen::Line;
using cnabgen::Zeros;
using Strings = std::vector<std::string>;

std::string Number(int n) {
    return Zeros(n, 10);
}

// The demo boletos' dates in these files: occurred on 13/03/2025, paid on 14/03/2025.
const std::string kOccurred = ddmmyyyy(13, 3, 2025);
const std::string kPaid = ddmmyyyy(14, 3, 2025);

// The paid amount of a line: the boleto's value when it is settled.
double Paid(int n, const std::string& movement) {
    return movement == "06" ? DemoBoletoValue(n) : 0;
}

// Demo boleto n at Brasil (001) or Banrisul (041): its branch, number, our number and value,
// the agency and account of the bank's demo account ("1" + bank + "0", "000" + bank + "0001").
Line BrasilFamilyT(const std::string& bank, int n, const std::string& movement,
                   const std::string& portfolio) {
    Line t = bank == "041" ? cnabgen::BanrisulSegmentT() : cnabgen::BrasilSegmentT();
    t.at(16, movement)
        .at(18, "01" + bank + "0")
        .at(24, "000000" + bank + "0001")
        .at(38, bank == "041" ? Zeros(n, 10) : Zeros(n, 8) + std::string(12, ' '))
        .at(58, portfolio)
        .at(82, amount(DemoBoletoValue(n), 15))
        .at(106, "0001")
        .at(110, Number(n))
        .at(235, portfolio);
    return t;
}

// Its segment U, with no surcharge or discount; the paid amount at the positions of both banks.
Line BrasilFamilyU(const std::string& bank, int n, const std::string& movement) {
    return cnabgen::BrasilSegmentU(bank)
        .at(16, movement)
        .at(78, amount(Paid(n, movement), 15))
        .at(93, amount(Paid(n, movement), 15))
        .at(138, kOccurred)
        .at(146, kPaid);
}

// Demo boleto n at Caixa (104).
Line CaixaT(int n, const std::string& movement) {
    return cnabgen::CaixaSegmentT()
        .at(16, movement)
        .at(40, Zeros(n, 17))
        .at(82, amount(DemoBoletoValue(n), 15))
        .at(110, Number(n));
}
Line CaixaU(int n, const std::string& movement) {
    return cnabgen::CaixaSegmentU()
        .at(16, movement)
        .at(78, amount(Paid(n, movement), 15))
        .at(93, amount(Paid(n, movement), 15))
        .at(138, kOccurred)
        .at(146, kPaid);
}

class Cnab240Import : public ImportFlowTest {
  protected:
    // Every row of a query, its columns joined by "|".
    Strings Rows(const std::string& sql, const std::vector<std::string>& args = {}) {
        auto db = svc::db::Open(server->Url());
        auto statement = db->Prepare(sql);
        for (std::size_t i = 0; i < args.size(); ++i)
            statement->Bind(static_cast<int>(i) + 1, args[i]);
        Strings rows;
        while (statement->Step()) {
            std::string row;
            for (int c = 0; c < statement->ColumnCount(); ++c)
                row += (c ? "|" : "") + statement->Text(c);
            rows.push_back(row);
        }
        return rows;
    }

    // Reads and validates the file; the server answered without a failure.
    void ReadValidated(const std::string& bank, const std::string& bytes) {
        OpenForm();
        ReadFile(bank, WriteFile(bytes));
        ASSERT_TRUE(View().Errors().empty()) << View().Errors().front();
        ASSERT_TRUE(View().Exceptions().empty()) << View().Exceptions().front();
        ASSERT_TRUE(form->sbtConfirma.Enabled());
    }

    // Confirms; the form reports success and closes. Returns the return's number.
    std::string Confirm() {
        const std::string success = Msg("sucesso");
        form->OperatorClick(form->sbtConfirma);
        EXPECT_FALSE(Cli_rec00202::boIdCriado);
        form = nullptr;
        EXPECT_TRUE(Released("exception: ").empty()) << Released("exception: ").front();
        EXPECT_EQ(Released("message: "), Strings{success});
        return DbText("SELECT NRCNABREC FROM CNABREC");
    }

    std::string Settlement(int n) {
        return DbText(
            "SELECT VRBAIXAREC || '|' || VRACRESCIMO || '|' || VRDESCONTO || '|' || VRTXCART || "
            "'|' || CDTPBAIXAREC || '|' || DTBAIXAREC || '|' || CDREDUCONT || '|' || NRCNABREC "
            "FROM BAIXAREC WHERE NRLANBOLREC = $1",
            {Number(n)});
    }
    Strings Adjustments(int n) {
        return Rows(
            "SELECT CDTPAJUSREC, VRAJUSREC, DTAJUSREC, NRCNABREC FROM AJUSBOLREC WHERE "
            "NRLANBOLREC = $1 ORDER BY CDTPAJUSREC",
            {Number(n)});
    }
    // The boleto's situation and return ("-": none).
    std::string Boleto(int n) {
        return DbText(
            "SELECT IDSITUCNABR || '|' || COALESCE(NRCNABREC, '-') FROM BOLETOREC WHERE "
            "NRLANBOLREC = $1",
            {Number(n)});
    }
};

TEST_F(Cnab240Import, BrasilDiscountedBoletoSettlesItsDebitAndTheTransferIsKept) {
    // The discounted demo boleto 261, paid into the Brasil account for this return.
    {
        auto db = svc::db::Open(server->Url());
        db->Execute(
            "UPDATE BOLETOREC SET CDREDUCONT = '001', NRREMCNABREC = '0100100001' WHERE "
            "NRLANBOLREC = '0000000261'");
    }
    ReadValidated(
        "001", cnabgen::File({cnabgen::BrasilFileHeader(), cnabgen::BrasilBatchHeader(),
                              // Discounted: settled with interest and a discount.
                              BrasilFamilyT("001", 261, "06", "4"),
                              BrasilFamilyU("001", 261, "06")
                                  .at(18, amount(2.50, 15))
                                  .at(48, amount(1.00, 15))
                                  .at(78, amount(DemoBoletoValue(261) + 1.50, 15)),
                              // An ordinary boleto the file says is discounted.
                              BrasilFamilyT("001", 1, "06", "4"), BrasilFamilyU("001", 1, "06"),
                              // Transferred out of the discounted portfolio.
                              BrasilFamilyT("001", 31, "04", "4"), BrasilFamilyU("001", 31, "04"),
                              cnabgen::BrasilBatchTrailer(), cnabgen::BrasilFileTrailer()}));

    EXPECT_EQ(Boletos(), (Strings{"0003|90|S", "0005|90|", "0007|10|S"}));
    EXPECT_EQ(Errors(), Strings{"0005|" + Msg("Bol_sem_Desc") + "|N"});
    // The discounted boleto is shown with the settlement type it gets.
    form->cdsRetorno.First();
    EXPECT_EQ(form->cdsRetorno.FieldByName("IDBOLETODESC").AsString(), "S");
    EXPECT_EQ(form->cdsRetorno.FieldByName("CDTPBAIXAREC").AsString(), "02");

    const std::string number = Confirm();
    // Its debit amount is the settlement, of the discounted boletos' type; the adjustments
    // are the surcharge, the discount and the two discounted-portfolio amounts.
    EXPECT_EQ(Settlement(261), "45907|250|100|0|02|2025-03-14|001|" + number);
    EXPECT_EQ(Adjustments(261),
              (Strings{"0001|250|2025-03-14|" + number, "0002|100|2025-03-14|" + number,
                       "0003|45907|2025-03-14|" + number, "0005|45907|2025-03-14|" + number}));
    EXPECT_EQ(DbText("SELECT COUNT(*) FROM BAIXAREC"), "2");  // one of the demo
    EXPECT_EQ(DbText("SELECT COUNT(*) FROM AJUSBOLREC"), "4");

    EXPECT_EQ(Rows("SELECT CDLINHA, NRLANBOLREC, IDSITUCNABR, VRPAGO, VRDBDUPLICATA, "
                   "VRAJDESCDUPL, CDCARTEIRA, IDCREDBANC, IDNOVACART, IDPROTESTREC FROM "
                   "CNABRECBOL ORDER BY CDLINHA"),
              (Strings{"0000000003|0000000261|90|0|45907|45907|17|00|4|N",
                       "0000000007|0000000031|10|0|0|0|17|10|4|N"}));
    EXPECT_EQ(Boleto(261), "90|" + number);
    EXPECT_EQ(Boleto(31), "10|" + number);
    EXPECT_EQ(Boleto(1), "10|-");
}

TEST_F(Cnab240Import, BanrisulNotaryRecordsOfTheCompanysBoletosAreKeptWithTheReturn) {
    // Notary lines (movement "28") are no boletos of their own: 7 has its settlement in the
    // file, 37 its entry at the notary's, 67 nothing else; 271 is company "02"'s and 9999
    // no boleto at all.
    auto notaryT = [](int n, const std::string& reason) {
        return BrasilFamilyT("041", n, "28", "1").at(199, amount(3.50, 15)).at(214, reason);
    };
    auto notaryU = [](int n) { return BrasilFamilyU("041", n, "28").at(108, amount(1.25, 15)); };
    ReadValidated(
        "041",
        cnabgen::File({cnabgen::BrasilFileHeader("041"), cnabgen::BrasilBatchHeader("041"),
                       BrasilFamilyT("041", 7, "06", "1"), BrasilFamilyU("041", 7, "06"),
                       notaryT(7, "06"), notaryU(7), BrasilFamilyT("041", 37, "23", "1"),
                       BrasilFamilyU("041", 37, "23"), notaryT(37, "04"), notaryU(37),
                       notaryT(67, "08"), notaryU(67), notaryT(271, "06").at(106, "0002"),
                       notaryU(271), notaryT(9999, "06"), notaryU(9999),
                       cnabgen::BrasilBatchTrailer("041"), cnabgen::BrasilFileTrailer("041")}));

    EXPECT_EQ(Boletos(), (Strings{"0003|90|S", "0007|20|S"}));
    EXPECT_EQ(Errors(), Strings{});
    ASSERT_EQ(form->cdsBolCartorio.RecordCount(), 5);

    const std::string number = Confirm();
    EXPECT_EQ(Settlement(7), "10959|0|0|0|01|2025-03-14|007|" + number);
    EXPECT_EQ(Boleto(7), "90|" + number);
    EXPECT_EQ(Boleto(37), "20|" + number);
    EXPECT_EQ(Boleto(67), "10|-");  // a notary record does not put its boleto in the return
    EXPECT_EQ(Rows("SELECT CDLINHA, NRLANBOLREC, IDSITUCNABR, IDMOVIMENTO, IDPROTESTREC FROM "
                   "CNABRECBOL ORDER BY CDLINHA"),
              (Strings{"0000000003|0000000007|90|06|N", "0000000007|0000000037|20|23|S"}));
    EXPECT_EQ(Rows("SELECT NRSEQCART, CDFILIAL, NRLANBOLREC, MTOCORRENCIA, IDMOVIMENTO, "
                   "IDSITUCNABR, CDNOSSONUM, VRACRESCIMO, VRDESCONTOT, VRDESCONTOU, NRCNABREC "
                   "FROM BOLCARTORIO ORDER BY NRSEQCART"),
              (Strings{"1|0001|0000000007|06|28|00|0000000007|0|350|0|" + number,
                       "2|0001|0000000037|04|28|00|0000000037|0|0|125|" + number,
                       "3|0001|0000000067|08|28|00|0000000067|0|0|0|" + number}));
}

TEST_F(Cnab240Import, CaixaReturnReadsAfterTheCompanysBankSettings) {
    ReadValidated("104",
                  cnabgen::File({cnabgen::CaixaFileHeader(), cnabgen::CaixaBatchHeader(),
                                 // Settled with a surcharge and a discount; the fee stays out.
                                 CaixaT(10, "06").at(199, amount(2.00, 15)),
                                 CaixaU(10, "06")
                                     .at(33, amount(0.50, 15))
                                     .at(78, amount(DemoBoletoValue(10) + 0.70, 15))
                                     .at(123, amount(1.20, 15)),
                                 // Sent to the notary's, with its fee.
                                 CaixaT(40, "23"), CaixaU(40, "23").at(108, amount(4.30, 15)),
                                 // Rejected for two reasons.
                                 CaixaT(70, "03").at(214, "0816"), CaixaU(70, "03"),
                                 // A debit of fees is not read.
                                 CaixaT(100, "28"), CaixaU(100, "28"), cnabgen::CaixaBatchTrailer(),
                                 cnabgen::CaixaFileTrailer()}));

    EXPECT_EQ(server->Calls("GetEmprBanc"), 1);
    ASSERT_EQ(form->cdsEmprBanc.RecordCount(), 1);
    form->cdsEmprBanc.First();
    EXPECT_EQ(form->cdsEmprBanc.FieldByName("IDPADRCNABREC").AsString(), "SIGCB");
    EXPECT_EQ(Boletos(), (Strings{"0003|90|S", "0005|20|S", "0007|01|S"}));
    // The bank's reasons, described from its occurrence texts.
    EXPECT_EQ(Errors(),
              (Strings{"0007|Nosso número inválido|N", "0007|Data de vencimento inválida|N"}));

    const std::string number = Confirm();
    EXPECT_EQ(Settlement(10), "11440|120|50|0|01|2025-03-14|010|" + number);
    EXPECT_EQ(Adjustments(10),
              (Strings{"0001|120|2025-03-14|" + number, "0002|50|2025-03-14|" + number}));
    EXPECT_EQ(DbText("SELECT COUNT(*) FROM BAIXAREC"), "2");
    EXPECT_EQ(DbText("SELECT COUNT(*) FROM AJUSBOLREC"), "2");
    EXPECT_EQ(Rows("SELECT CDLINHA, NRLANBOLREC, IDSITUCNABR, VRPAGO, VRTXCART, IDPROTESTREC, "
                   "IDNOVACART FROM CNABRECBOL ORDER BY CDLINHA"),
              (Strings{"0000000003|0000000010|90|11440|0|N|1", "0000000005|0000000040|20|0|430|S|1",
                       "0000000007|0000000070|01|0|0|N|1"}));
    EXPECT_EQ(DbText("SELECT OCORRENCIA || PSOCORR FROM CNABRECBOL WHERE CDLINHA = '0000000007'"),
              "08|16|2");
    EXPECT_EQ(Rows("SELECT NRLANBOLREC, NRSEQERRO, CDERCNABBOLR, DSERRCNABR, ORIGEM FROM "
                   "ERRCNABBOLR ORDER BY NRSEQERRO"),
              (Strings{"0000000070|1|08|Nosso número inválido|B",
                       "0000000070|2|16|Data de vencimento inválida|B"}));
    EXPECT_EQ(Boleto(10), "90|" + number);
    EXPECT_EQ(Boleto(40), "20|" + number);
    EXPECT_EQ(Boleto(70), "01|" + number);
    EXPECT_EQ(Boleto(100), "10|-");
    EXPECT_EQ(DbText("SELECT CDBANCO || '|' || CDREDUCONT FROM CNABREC"), "104|010");
}

}  // namespace
}  // namespace importflow
