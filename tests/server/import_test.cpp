// ImportaCNAB, GetBoletos, GetErrCNAB and SetCancBolRetorno on a demo database: what an
// import settles and adjusts, what a second import and a race do, taking a boleto out.
#include <algorithm>
#include <thread>

#include "services/util/datetime.h"
#include "tests/server/methods_fixture.h"

namespace servertest {
namespace {

using svc::TRpcArg;
using testsupport::Backend;

// The demo database already holds one settlement, so counts of BAIXAREC start at 1. Boleto 267
// serves as the one that is refused because it is settled.
class ImportTest : public MethodsTest {
  protected:
    // A return that settles 50, 51 (surcharge and discount), 52 (notary fee) and the
    // discounted 261, confirms the entry of 53, has 54 rejected and names a boleto that
    // does not exist.
    std::vector<Line> Return() {
        Line surcharged = Settles(3, 51);
        surcharged.surcharge = 2.5;
        surcharged.discount = 1;
        // Pays 171.37: the value 169.87 plus 2.50 surcharge less 1.00 discount. Without the extra
        // 1.50 the paid amount would not match and the line would be refused.
        surcharged.paid += 1.5;
        Line fee = Settles(4, 52);
        // The fee stands beside the paid amount and is not added to it: 171.24 is paid and 3.50
        // goes to VRTXCART.
        fee.notaryFee = 3.5;
        Line discounted = Settles(5, 261);
        // For the discounted boleto the money is in the adjustment and the debit, 457.57 each, and
        // the paid amount is zero. The settlement takes its value from the debit, so the order
        // matters here: paid is copied before it is cleared.
        discounted.discountedAdjustment = discounted.discountedDebit = discounted.paid;
        discounted.paid = 0;
        Line entry = Settles(6, 53);
        // The nominal value stays but nothing is paid; with situation 20 the import stores the
        // line and makes no settlement.
        entry.situation = "20";
        entry.paid = 0;
        Line rejected = Settles(7, 54);
        rejected.situation = "01";
        rejected.paid = 0;
        // The code fills six characters before the bar, 0308 and two blanks, which is the width
        // given on the next line. GetErrCNAB later returns it as 0308, without the blanks.
        rejected.occurrences = "0308  |";
        rejected.width = "6";
        // The 0 is a filler that the next line replaces; 8888888 matches no boleto. The return
        // thus has seven lines, of which six are accepted.
        Line unknown = Settles(8, 0);
        unknown.number = "8888888";
        return {Settles(2, 50), surcharged, fee, discounted, entry, rejected, unknown};
    }

    // The first record belongs to boleto 52, which the return settles; the second names a number
    // that no line of the return carries. The 3.5 and the 1 land in discountT, the eighth member,
    // which travels as VRDESCONTOT.
    nlohmann::json Cartorio() {
        return CartorioPacket({{"0001", DemoNumber(52), "06", "28", "00", "00000052", 0, 3.5, 0},
                               {"0001", "7777777777", "06", "28", "00", "", 0, 1, 0}});
    }

    // Includes the demo's own settlement, so it gives 1 before a test imports something.
    std::int64_t Settlements() { return Count("SELECT COUNT(*) FROM BAIXAREC"); }
};

// Follows one return through the tables an import writes: its header, six lines, four settlements,
// the adjustments, the boletos' new state and the notary records. Amounts are read back in cents,
// so 168.50 shows as 16850.
TEST_P(ImportTest, AnImportSettlesExactlyTheAcceptedBoletosWithTheirAmountsAndAdjustments) {
    const Validated v = Validate(*demo, Return());
    Ok(Import(*demo, v.retornoPacket, "341", "01", Cartorio()));

    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABREC"), 1);
    EXPECT_EQ(Text("SELECT CDOPERADOR || '|' || CDBANCO || '|' || CDFILIAL || '|' || "
                   "IDTIPCNABREC || '|' || DSARQCNABREC FROM CNABREC"),
              "DEMO|341|0001|1|/retornos/ITAU0310.RET");
    // The first ten characters are the date; the time is left out of the comparison.
    EXPECT_EQ(Text("SELECT DTCNABREC FROM CNABREC").substr(0, 10), kProcessingDate);
    const std::string number = Text("SELECT NRCNABREC FROM CNABREC");
    EXPECT_EQ(number.size(), 10u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABRECBOL WHERE NRCNABREC = $1", {number}), 6);

    // The settlements: value paid (the discounted one's debit amount), the boleto's type
    // (the discounted one's parameter), the history with the return's number.
    auto settlement = [&](int n) {
        // In SQL a NULL joined with || makes the whole text NULL, so these checks also show that
        // absent amounts are stored as 0 in a settlement.
        return Text(
            "SELECT VRBAIXAREC || '|' || VRACRESCIMO || '|' || VRDESCONTO || '|' || VRTXCART "
            "|| '|' || CDTPBAIXAREC || '|' || DTBAIXAREC || '|' || NRCNABREC || '|' || "
            "CDFILIBAIREC FROM BAIXAREC WHERE NRLANBOLREC = $1",
            {DemoNumber(n)});
    };
    EXPECT_EQ(settlement(50), "16850|0|0|0|01|2025-02-20|" + number + "|0001");
    EXPECT_EQ(settlement(51), "17137|250|100|0|01|2025-02-20|" + number + "|0001");
    EXPECT_EQ(settlement(52), "17124|0|0|350|01|2025-02-20|" + number + "|0001");
    EXPECT_EQ(settlement(261), "45757|0|0|0|02|2025-02-20|" + number + "|0001");
    // One settlement from the demo plus those of 50, 51, 52 and 261; the lines with situation 20
    // and 01 add none.
    EXPECT_EQ(Settlements(), 1 + 4);
    EXPECT_EQ(Text("SELECT DSOBSBAIXA FROM BAIXAREC WHERE NRLANBOLREC = $1", {DemoNumber(50)}),
              "Baixa realizada via importação CNAB. Retorno nº " + number);
    // Five settlements with five different numbers: none of the new ones reuses a number, not even
    // that of the demo's settlement.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT NRBAIXAREC) FROM BAIXAREC"), 5);

    auto adjustments = [&](int n) {
        std::string all;
        // ORDER BY 1 sorts by adjustment type, so the joined text can be compared as a whole on
        // both engines.
        auto rows = server->Db().Prepare(
            "SELECT CDTPAJUSREC, VRAJUSREC FROM AJUSBOLREC WHERE NRLANBOLREC = $1 ORDER BY 1");
        rows->Bind(1, DemoNumber(n));
        while (rows->Step()) all += rows->Text(0) + "=" + rows->Text(1) + ";";
        return all;
    };
    EXPECT_EQ(adjustments(50), "");
    // Surcharge and discount go under types of their own, both as positive amounts.
    EXPECT_EQ(adjustments(51), "0001=250;0002=100;");
    EXPECT_EQ(adjustments(52), "0004=350;");
    // The discounted boleto gets two adjustments, 0003 for VRAJDESCDUPL and 0005 for
    // VRDBDUPLICATA. The amounts are equal here; the next test uses different ones to tell the two
    // apart.
    EXPECT_EQ(adjustments(261), "0003=45757;0005=45757;");

    auto situation = [&](int n) {
        // COALESCE turns a missing return number into a dash; without it the NULL would swallow
        // the situation too.
        return Text(
            "SELECT IDSITUCNABR || '|' || COALESCE(NRCNABREC, '-') FROM BOLETOREC WHERE "
            "NRLANBOLREC = $1",
            {DemoNumber(n)});
    };
    EXPECT_EQ(situation(50), "90|" + number);
    EXPECT_EQ(situation(53), "20|" + number);
    EXPECT_EQ(situation(54), "01|" + number);
    // Boleto 55 is in no line of the return and keeps the state of an open boleto: situation 10
    // and no return.
    EXPECT_EQ(situation(55), "10|-");

    // The notary record of the return's own boleto is kept, the other one is not.
    EXPECT_EQ(Text("SELECT NRLANBOLREC || '|' || VRDESCONTOT FROM BOLCARTORIO"),
              DemoNumber(52) + "|350");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM BOLCARTORIO"), 1);
}

// Every column of a stored line, settlement and adjustment holds its own value: each amount
// differs from every other, so a value stored in another's column shows.
TEST_P(ImportTest, EveryColumnOfALineASettlementAndAnAdjustmentHoldsItsOwnValue) {
    Line l = Settles(2, 261);  // a discounted boleto: it carries the discounted amounts too
    l.ourNumber = "2610";
    // The boleto's own account, as the bank tells it.
    const std::string account =
        "FROM CONTCORR a JOIN BOLETOREC b ON b.CDREDUCONT = a.CDREDUCONT WHERE b.NRLANBOLREC = $1";
    // The catalogue has a finding, CONTA_DIF, for an account that differs from the boleto's, so
    // the line takes bank, agency and account from the database. The same bank then goes to
    // Validate and Import.
    l.bank = Text("SELECT a.CDBANCO " + account, {DemoNumber(261)});
    l.agency = Text("SELECT a.CDAGENCIA " + account, {DemoNumber(261)});
    l.account = Text("SELECT a.CDCONTCORR " + account, {DemoNumber(261)});
    l.movement = "06";
    l.reason = "A1";
    l.occurrences = "06|";
    l.width = "2";
    l.portfolio = "109";
    l.credit = "C1";
    l.newPortfolio = "N12";
    l.protest = "P";
    // Three different dates, so a swap would show: the settlement and its adjustments must carry
    // the payment date, the 20th.
    l.occurrenceDate = "2025-02-19";
    l.dueDate = "2025-02-22";
    l.paymentDate = "2025-02-20";
    l.nominal = 457.57;
    // Far from the boleto's value, yet the line is accepted and the settlement below holds 458.11:
    // for this discounted boleto the debit amount counts, not the paid one.
    l.paid = 12.34;
    l.surcharge = 2.50;
    l.discount = 1.00;
    l.notaryFee = 3.50;
    // The sum is 457.57 + 2.50 - 1.00; the debit on the next line differs from it, so the two
    // cannot be confused.
    l.discountedAdjustment = 459.07;  // the boleto's value with surcharge and discount
    l.discountedDebit = 458.11;
    const Validated v = Validate(*demo, {l}, l.bank);
    // ASSERT, with the findings printed, because a refused line would leave nothing to compare
    // below.
    ASSERT_EQ(v.accepted.at(LineNo(2)), "S") << testing::PrintToString(v.texts);
    Ok(Import(*demo, v.retornoPacket, l.bank));

    // Every column of the one row the query selects, by name.
    auto columns = [&](const std::string& sql, const std::string& type = "") {
        // The queries select * and whole maps are compared, so a column added to one of these
        // tables fails the test until its expected value is written down.
        std::map<std::string, std::string> out;
        auto row = server->Db().Prepare(sql);
        row->Bind(1, DemoNumber(261));
        // Just the adjustment query has a second parameter, so it is bound only when a type is
        // given.
        if (!type.empty()) row->Bind(2, type);
        EXPECT_TRUE(row->Step()) << sql;
        for (int i = 0; i < row->ColumnCount(); ++i) {
            std::string name = row->ColumnName(i);
            // PostgreSQL reports unquoted column names in lower case, so the names are raised to
            // one form for both engines. The cast is needed because toupper is undefined for
            // negative char values.
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            out[name] = row->IsNull(i) ? "(null)" : row->Text(i);
        }
        // The second Step must find nothing; otherwise the map would describe just the first of
        // several rows.
        EXPECT_FALSE(row->Step()) << "one row: " << sql;
        return out;
    };
    using Columns = std::map<std::string, std::string>;
    const std::string number = Text("SELECT NRCNABREC FROM CNABREC");
    // Read from the return itself, as the test does not fix the time; the settlement's
    // DTLANCAMENTO must be this same stamp.
    const std::string stamp = Text("SELECT DTCNABREC FROM CNABREC");
    const std::string history = "Baixa realizada via importação CNAB. Retorno nº " + number;
    // The amounts are seven different numbers of cents, from 100 to 45907, so two swapped columns
    // cannot pass.
    EXPECT_EQ(columns("SELECT * FROM CNABRECBOL WHERE NRLANBOLREC = $1"),
              (Columns{{"CDEMPRESA", "01"},
                       {"NRCNABREC", number},
                       {"CDLINHA", LineNo(2)},
                       {"CDFILIAL", "0001"},
                       {"NRLANBOLREC", DemoNumber(261)},
                       {"NOSSONUMERO", "2610"},
                       {"CDBANCO", l.bank},
                       {"CDAGENCIA", l.agency},
                       {"CDCONTA", l.account},
                       {"IDMOVIMENTO", "06"},
                       {"MTOCORRENCIA", "A1"},
                       {"OCORRENCIA", "06|"},
                       {"PSOCORR", "2"},
                       {"IDSITUCNABR", "90"},
                       {"SITUACAO", "S"},
                       {"DTOCORRENCIA", "2025-02-19"},
                       {"DTVENCIMENTO", "2025-02-22"},
                       {"DTPAGAMENTO", "2025-02-20"},
                       {"VRNOMINAL", "45757"},
                       {"VRPAGO", "1234"},
                       {"VRACRESCIMO", "250"},
                       {"VRDESCONTO", "100"},
                       {"VRTXCART", "350"},
                       {"VRDBDUPLICATA", "45811"},
                       {"VRAJDESCDUPL", "45907"},
                       {"CDCARTEIRA", "109"},
                       {"IDCREDBANC", "C1"},
                       {"IDNOVACART", "N12"},
                       {"IDPROTESTREC", "P"}}));
    // The settlement number is checked against the branch's counter in NUMERADOR: with one
    // settlement made in this test, the counter's last value is this row's number. LineNo serves
    // here to pad it to ten places.
    EXPECT_EQ(
        columns("SELECT * FROM BAIXAREC WHERE NRLANBOLREC = $1"),
        (Columns{{"CDFILIBAIREC", "0001"},
                 {"NRBAIXAREC",
                  LineNo(std::stoi(Text("SELECT NRULTIMO FROM NUMERADOR WHERE NMNUMERADOR = "
                                        "'BAIXAREC:0001'")))},
                 {"CDFILIAL", "0001"},
                 {"NRLANBOLREC", DemoNumber(261)},
                 {"CDEMPRESA", "01"},
                 {"CDTPBAIXAREC", "02"},  // the discounted boletos' settlement type
                 {"DTBAIXAREC", "2025-02-20"},
                 {"DTLANCAMENTO", stamp},
                 {"VRBAIXAREC", "45811"},  // the debit amount
                 {"VRACRESCIMO", "250"},
                 {"VRDESCONTO", "100"},
                 {"VRTXCART", "350"},
                 {"CDREDUCONT", Text("SELECT CDREDUCONT FROM BOLETOREC WHERE NRLANBOLREC = $1",
                                     {DemoNumber(261)})},
                 {"NRCNABREC", number},
                 {"CDOPERADOR", "DEMO"},
                 {"DSOBSBAIXA", history}}));
    // One adjustment per parameterised type, each with its own amount.
    for (const auto& [type, amount] : std::map<std::string, std::string>{{"0001", "250"},
                                                                         {"0002", "100"},
                                                                         {"0003", "45907"},
                                                                         {"0004", "350"},
                                                                         {"0005", "45811"}})
        EXPECT_EQ(
            columns("SELECT * FROM AJUSBOLREC WHERE NRLANBOLREC = $1 AND CDTPAJUSREC = $2", type),
            (Columns{{"CDFILIAL", "0001"},
                     {"NRLANBOLREC", DemoNumber(261)},
                     {"CDTPAJUSREC", type},
                     {"VRAJUSREC", amount},
                     {"DTAJUSREC", "2025-02-20"},
                     {"CDEMPRESA", "01"},
                     {"NRCNABREC", number},
                     {"DSOBSAJUS", history}}))
            << type;
    // The loop above finds the five expected rows; this count rules out a sixth.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AJUSBOLREC WHERE NRLANBOLREC = $1", {DemoNumber(261)}),
              5);
}

TEST_P(ImportTest, TheBrowserSeesTheReturnsBoletosAndTheirOccurrences) {
    Ok(Import(*demo, Validate(*demo, Return()).retornoPacket));
    const std::string number = Text("SELECT NRCNABREC FROM CNABREC");

    svc::TClientDataSet boletos("cdsBoletReceber");
    DefineBoletReceber(boletos);
    LoadInto(boletos, Ok(demo->Call("GetBoletos", {TRpcArg::Text("01"), TRpcArg::Text(number)})));
    // Seven lines were sent and the unknown boleto was not stored, so six come back. ASSERT, since
    // the rows are looked up by boleto below.
    ASSERT_EQ(boletos.RecordCount(), 6);
    std::map<std::string, std::string> rows;
    for (boletos.First(); !boletos.Eof(); boletos.Next()) {
        auto f = [&](const char* name) { return boletos.FieldByName(name).AsString(); };
        // Joins the fields of interest per boleto, so the checks do not depend on the order of the
        // answer. AsString gives amounts with a decimal comma and no trailing zero: 168.50 reads
        // 168,5.
        rows[f("NRLANBOLREC")] = f("IDSITUCNABR") + "|" + f("NMTPBAIXAREC") + "|" +
                                 f("NRBAIXAREC") + "|" + f("NRCNABRECRET") + "|" + f("VRFINALBREC");
        if (f("NRLANBOLREC") == DemoNumber(50)) {
            EXPECT_EQ(svc::SysUtils::DateToIso(boletos.FieldByName("DTVENBOLREC").AsDateTime()),
                      "2025-02-22");
        }
    }
    // Boleto 50 is on the first line of the return, so it gets the number right after the demo's
    // own settlement.
    EXPECT_EQ(rows[DemoNumber(50)], "90|Liquidação via CNAB|0000000002|" + number + "|168,5");
    // The 30 characters end at the second bar, which leaves the settlement number out of the
    // comparison.
    EXPECT_EQ(rows[DemoNumber(261)].substr(0, 30), "90|Baixa de boleto descontado|");
    // The settlement type is listed although 53 is not settled; it is the settlement number that
    // stays empty.
    EXPECT_EQ(rows[DemoNumber(53)], "20|Liquidação via CNAB||" + number + "|172,61");

    svc::TClientDataSet occurrences("cdsErrCNABBolR");
    DefineErrCNABBolR(occurrences);
    // The boleto number 54 is given without its leading zeros and still finds the boleto.
    LoadInto(occurrences,
             Ok(demo->Call("GetErrCNAB", {TRpcArg::Text("0001"), TRpcArg::Text("54")})));
    ASSERT_EQ(occurrences.RecordCount(), 1);
    EXPECT_EQ(occurrences.FieldByName("CDERCNABBOLR").AsString(), "0308");
    EXPECT_EQ(occurrences.FieldByName("DSERRCNABR").AsString(),
              "Entrada rejeitada - Nosso número inválido");
    EXPECT_EQ(occurrences.FieldByName("CDBANCO").AsString(), "341");
    EXPECT_EQ(occurrences.FieldByName("NRLANBOLREC").AsString(), DemoNumber(54));
    // A boleto of no return has none; one that does not exist neither.
    LoadInto(occurrences,
             Ok(demo->Call("GetErrCNAB", {TRpcArg::Text("0001"), TRpcArg::Text("55")})));
    EXPECT_EQ(occurrences.RecordCount(), 0);
    LoadInto(occurrences,
             Ok(demo->Call("GetErrCNAB", {TRpcArg::Text("0001"), TRpcArg::Text("999999")})));
    EXPECT_EQ(occurrences.RecordCount(), 0);
}

// A repeat is caught at both steps: validation accepts none of the lines, and the import refuses
// the first answer when it is sent again.
TEST_P(ImportTest, TheSameContentImportedAgainSettlesNothingAndSaysSo) {
    // Lines without a branch, named by an unpadded number or only by their our number: the
    // validation's answer names their boletos by the boletos' own keys.
    std::vector<Line> lines = Return();
    Line byOurNumber = Settles(9, 56);
    byOurNumber.branch.clear();
    byOurNumber.number.clear();
    byOurNumber.ourNumber = "56";
    Line unpadded = Settles(10, 57);
    unpadded.branch.clear();
    unpadded.number = "57";
    unpadded.situation = "20";
    unpadded.paid = 0;
    lines.push_back(byOurNumber);
    lines.push_back(unpadded);
    const Validated first = Validate(*demo, lines);
    Ok(Import(*demo, first.retornoPacket));
    // Taken after the first import, so the check at the end compares with what that import left.
    const std::int64_t settled = Settlements();
    const std::string number = Text("SELECT NRCNABREC FROM CNABREC");

    // Validating it again accepts nothing and tells why on every line.
    const Validated again = Validate(*demo, lines);
    // Runs over the nine lines, the unknown and the rejected one included. The repeat message is
    // looked for as the last text, because a line can have findings of its own before it.
    for (const auto& [line, accepted] : again.accepted) {
        EXPECT_EQ(accepted, "") << line;
        // ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(again.texts.at(line).empty()) << line;
        EXPECT_EQ(again.texts.at(line).back(),
                  "Este conteúdo de arquivo já foi importado para a empresa no retorno nº " +
                      number + ".")
            << line;
    }
    // Confirming the first validation's answer once more is refused.
    const Failure f = Fails(Import(*demo, first.retornoPacket));
    EXPECT_EQ(f.code, svc::RpcError::MethodFailed);
    EXPECT_NE(f.message.find("já foi importado"), std::string::npos) << f.message;
    EXPECT_NE(f.message.find(number), std::string::npos) << f.message;
    EXPECT_EQ(Settlements(), settled);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABREC"), 1);
}

// Neither line can be accepted: 8888888 does not exist and 267 is already settled. The import
// still succeeds, with a null answer, and writes no header and no lines.
TEST_P(ImportTest, AConfirmationThatAcceptedNoBoletoStoresNoReturn) {
    Line unknown = Settles(2, 0);
    unknown.number = "8888888";
    const Validated v = Validate(*demo, {unknown, Settles(3, 267)});
    EXPECT_TRUE(Ok(Import(*demo, v.retornoPacket)).is_null());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABREC"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABRECBOL"), 0);
}

TEST_P(ImportTest, WhatTheClientMarksIsCheckedAgainBeforeAnythingIsWritten) {
    // A client that marks a settled and a wrong boleto as accepted gets nothing imported.
    std::vector<Line> lines = {Settles(2, 60), Settles(3, 267), Settles(4, 61)};
    // The packet is built straight from these lines, without Validate, so the S marks are nothing
    // but the client's claim.
    for (Line& l : lines) l.accepted = "S";
    lines[2].paid += 10;
    const Failure f = Fails(Import(*demo, RetornoPacket(lines)));
    EXPECT_NE(f.message.find("Linha 0003: " + CatalogueText("BOL_BAIXADO")), std::string::npos)
        << f.message;
    EXPECT_NE(f.message.find("Linha 0004: " + CatalogueText("VrBolDifVrBx")), std::string::npos)
        << f.message;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABREC"), 0);
    // Just the demo's settlement is there. Boleto 60 was in order, yet the check below finds it
    // still open: one refused line stops the whole import.
    EXPECT_EQ(Settlements(), 1);
    EXPECT_EQ(Text("SELECT IDSITUCNABR FROM BOLETOREC WHERE NRLANBOLREC = $1", {DemoNumber(60)}),
              "10");
}

// A holds boletos 100 to 159 and B holds 130 to 189, so 30 of them are in both. The packets are
// validated before either import starts, which means that validation sees no conflict and the
// import itself must find it. The loser fails as a whole, which leaves 60 settlements and not 90.
TEST_P(ImportTest, TwoOverlappingImportsAtOnceSettleEachBoletoOnce) {
    std::vector<Line> a, b;
    for (int n = 100; n < 160; ++n) a.push_back(Settles(n - 98, n));
    for (int n = 130; n < 190; ++n) b.push_back(Settles(n - 128, n));
    // The second thread gets a logged-in client of its own and does not share demo with the first.
    auto other = server->LoggedIn("GERENTE");
    const nlohmann::json packetA = Validate(*demo, a).retornoPacket;
    const nlohmann::json packetB = Validate(*other, b, "341").retornoPacket;

    // Each thread writes its own answer and both are read after the joins, so no lock is needed.
    svc::TServerAnswer answerA, answerB;
    std::thread first([&] { answerA = Import(*demo, packetA); });
    std::thread second([&] { answerB = Import(*other, packetB); });
    first.join();
    second.join();

    EXPECT_NE(answerA.Failed(), answerB.Failed()) << "exactly one of the two imports succeeds";
    const svc::TServerAnswer& refused = answerA.Failed() ? answerA : answerB;
    // Had both imports succeeded, refused would be answerB without an error, so this ASSERT guards
    // the dereference that follows.
    ASSERT_TRUE(refused.Error);
    EXPECT_NE(std::string(refused.Error->what()).find(CatalogueText("BOL_BAIXADO")),
              std::string::npos)
        << refused.Error->what();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABREC"), 1);
    // The demo's settlement has no return number and is left out of this count.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM BAIXAREC WHERE NRCNABREC IS NOT NULL"), 60);
    // Groups the settlements by boleto; a maximum of 1 means that none was settled twice.
    EXPECT_EQ(Count("SELECT MAX(c) FROM (SELECT COUNT(*) AS c FROM BAIXAREC GROUP BY CDFILIAL, "
                    "NRLANBOLREC) AS x"),
              1);
}

// Covers three outcomes: a settled boleto is refused, one that was in a single return goes back to
// situation 10 with no return, and one that an earlier return also holds goes back to the state
// that return gave it.
TEST_P(ImportTest, ABoletoTakenOutOfItsReturnGoesBackToWhatItWas) {
    Ok(Import(*demo, Validate(*demo, Return()).retornoPacket));
    const std::string number = Text("SELECT NRCNABREC FROM CNABREC");

    // A settled boleto stays.
    const Failure f = Fails(
        demo->Call("SetCancBolRetorno", {TRpcArg::Text(DemoNumber(50)), TRpcArg::Text("0001")}));
    EXPECT_EQ(f.code, svc::RpcError::MethodFailed);
    EXPECT_NE(f.message.find("baixado via CNAB"), std::string::npos) << f.message;

    // The rejected one goes, with its occurrences.
    EXPECT_TRUE(
        Ok(demo->Call("SetCancBolRetorno", {TRpcArg::Text(DemoNumber(54)), TRpcArg::Text("0001")}))
            .is_null());
    EXPECT_EQ(Text("SELECT IDSITUCNABR || '|' || COALESCE(NRCNABREC, '-') FROM BOLETOREC WHERE "
                   "NRLANBOLREC = $1",
                   {DemoNumber(54)}),
              "10|-");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABRECBOL WHERE NRLANBOLREC = $1", {DemoNumber(54)}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ERRCNABBOLR WHERE NRLANBOLREC = $1", {DemoNumber(54)}),
              0);
    // Six lines were stored, so the other five must still be there.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABRECBOL WHERE NRCNABREC = $1", {number}), 5);

    // Taken out once, it is in no return any more.
    EXPECT_NE(Fails(demo->Call("SetCancBolRetorno",
                               {TRpcArg::Text(DemoNumber(54)), TRpcArg::Text("0001")}))
                  .message.find("não está em nenhum retorno"),
              std::string::npos);

    // A boleto of a later return goes back to its earlier one.
    Line again = Settles(2, 53);
    // The second return takes 53 from situation 20 to 01. Leaving it must bring back both the 20
    // and the first return's number.
    again.situation = "01";
    again.paid = 0;
    Ok(Import(*demo, Validate(*demo, {again}).retornoPacket));
    Ok(demo->Call("SetCancBolRetorno", {TRpcArg::Text(DemoNumber(53)), TRpcArg::Text("0001")}));
    EXPECT_EQ(Text("SELECT IDSITUCNABR || '|' || NRCNABREC FROM BOLETOREC WHERE NRLANBOLREC = $1",
                   {DemoNumber(53)}),
              "20|" + number);
}

// SetCancBolRetorno gets a boleto number and a branch but no return number. The GetBoletos call
// made before it by the same client says which return is on screen, and the boleto leaves only if
// it is still in that one.
TEST_P(ImportTest, ABoletoIsTakenOutOfTheReturnOnScreenOnlyWhileItIsInThatOne) {
    Line entry = Settles(2, 53);
    entry.situation = "20";
    entry.paid = 0;
    Ok(Import(*demo, Validate(*demo, {entry}).retornoPacket));
    const std::string first = Text("SELECT MAX(NRCNABREC) FROM CNABREC");
    // This call matters for its effect and not for its answer. In the test before this one no
    // return had been listed, and the cancellation worked on the boleto's current return.
    Ok(demo->Call("GetBoletos", {TRpcArg::Text("01"), TRpcArg::Text(first)}));

    // While the operator looks at the first return, another one takes the boleto.
    auto other = server->LoggedIn("GERENTE");
    Line rejected = Settles(3, 53);
    rejected.situation = "01";
    rejected.paid = 0;
    Ok(Import(*other, Validate(*other, {rejected}).retornoPacket));
    const std::string later = Text("SELECT MAX(NRCNABREC) FROM CNABREC");
    // Makes sure the second import created a return of its own; without that the refusal below
    // would prove nothing.
    ASSERT_NE(later, first);

    // The same call is made twice with the same arguments; between the two, just the listed return
    // changes.
    auto cancel = [&] {
        return demo->Call("SetCancBolRetorno",
                          {TRpcArg::Text(DemoNumber(53)), TRpcArg::Text("0001")});
    };
    const Failure f = Fails(cancel());
    EXPECT_EQ(f.code, svc::RpcError::MethodFailed);
    EXPECT_NE(f.message.find("retorno nº " + later), std::string::npos) << f.message;
    // A refusal must change nothing: the line stays in the later return and the boleto keeps
    // situation 01.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABRECBOL WHERE NRCNABREC = $1", {later}), 1);
    EXPECT_EQ(Text("SELECT IDSITUCNABR || '|' || NRCNABREC FROM BOLETOREC WHERE NRLANBOLREC = $1",
                   {DemoNumber(53)}),
              "01|" + later);

    // On screen with the later return, it leaves that one.
    Ok(demo->Call("GetBoletos", {TRpcArg::Text("01"), TRpcArg::Text(later)}));
    EXPECT_TRUE(Ok(cancel()).is_null());
    EXPECT_EQ(Text("SELECT IDSITUCNABR || '|' || NRCNABREC FROM BOLETOREC WHERE NRLANBOLREC = $1",
                   {DemoNumber(53)}),
              "20|" + first);
}

// Both companies get a return 0000000001, so the number alone does not identify a return and
// lookups must go by company as well.
TEST_P(ImportTest, EachCompanyNumbersItsOwnReturns) {
    auto manager = server->LoggedIn("GERENTE");
    Line first = Settles(2, 271);  // company "02", branch "0002"
    first.branch = "0002";
    Line second = Settles(2, 272);
    second.branch = "0002";
    for (const Line& line : {first, second})
        Ok(Import(*manager, Validate(*manager, {line}, "341", "02", "0002").retornoPacket, "341",
                  "02", CartorioPacket(), "0002"));
    Ok(Import(*demo, Validate(*demo, {Settles(2, 50)}).retornoPacket));

    EXPECT_EQ(Text("SELECT NRCNABREC FROM CNABREC WHERE CDEMPRESA = '01'"), "0000000001");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABREC WHERE CDEMPRESA = '02'"), 2);
    EXPECT_EQ(Text("SELECT MAX(NRCNABREC) FROM CNABREC WHERE CDEMPRESA = '02'"), "0000000002");

    // Return 0000000001 of each company holds only that company's boleto.
    svc::TClientDataSet boletos("cdsBoletReceber");
    DefineBoletReceber(boletos);
    // One client reads the return of both companies under the same number, so the company argument
    // alone decides which boleto comes back.
    for (const auto& [company, boleto] :
         {std::pair{"01", DemoNumber(50)}, std::pair{"02", DemoNumber(271)}}) {
        LoadInto(boletos, Ok(manager->Call("GetBoletos",
                                           {TRpcArg::Text(company), TRpcArg::Text("0000000001")})));
        ASSERT_EQ(boletos.RecordCount(), 1) << company;
        EXPECT_EQ(boletos.FieldByName("NRLANBOLREC").AsString(), boleto);
        EXPECT_EQ(boletos.FieldByName("NRCNABRECRET").AsString(), "0000000001");
        EXPECT_EQ(boletos.FieldByName("IDSITUCNABR").AsString(), "90");
    }
    // Each settlement names its own company's return.
    EXPECT_EQ(Text("SELECT CDEMPRESA || '|' || NRCNABREC FROM BAIXAREC WHERE NRLANBOLREC = $1",
                   {DemoNumber(272)}),
              "02|0000000002");
}

// No amount below zero is settled: the validation refuses the line and names each amount,
// and a client that marks such lines accepted gets nothing imported.
TEST_P(ImportTest, ALineWithANegativeAmountIsRefusedAndNeverSettled) {
    // Ties the field name in the server's message to the member of Line that fills it, so one loop
    // can spoil the seven amounts in turn.
    struct AmountCase {
        const char* field;
        // A pointer to member: l.*c.amount is read as l.*(c.amount) and gives that amount of l.
        double Line::*amount;
    };
    const AmountCase cases[] = {{"VRNOMINAL", &Line::nominal},
                                {"VRPAGO", &Line::paid},
                                {"VRDESCONTO", &Line::discount},
                                {"VRACRESCIMO", &Line::surcharge},
                                {"VRTXCART", &Line::notaryFee},
                                {"VRAJDESCDUPL", &Line::discountedAdjustment},
                                {"VRDBDUPLICATA", &Line::discountedDebit}};
    // The amounts that cancel each other out, each below zero.
    Line balanced = Settles(2, 56);
    // The two -10 amounts cancel out, so a check of the balance alone would not notice them.
    balanced.surcharge = balanced.discount = -10;
    balanced.notaryFee = -3;
    balanced.nominal = -5;
    std::vector<Line> lines = {balanced};
    for (const AmountCase& c : cases) {
        Line l = Settles(static_cast<int>(lines.size()) + 2, 57 + static_cast<int>(lines.size()));
        l.*c.amount = -1;
        lines.push_back(l);
    }

    const Validated v = Validate(*demo, lines);
    // The list is compared whole: four texts in this order and no others. The nominal of -5.00
    // thus does not also bring up its mismatch with the boleto's 176.72, and VRPAGO is missing
    // because it is positive.
    EXPECT_EQ(v.texts.at(LineNo(2)), (std::vector<std::string>{
                                         "Valor negativo (-5,00) no campo VRNOMINAL.",
                                         "Valor negativo (-10,00) no campo VRDESCONTO.",
                                         "Valor negativo (-10,00) no campo VRACRESCIMO.",
                                         "Valor negativo (-3,00) no campo VRTXCART.",
                                     }));
    // A named vector, so the reference in the loop has something to bind to when a line has no
    // texts.
    const std::vector<std::string> kNone;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string line = LineNo(static_cast<int>(i) + 3);
        // The count comes first because at() throws for a missing line; this way the EXPECT below
        // fails with the field's name instead.
        const std::vector<std::string>& texts = v.texts.count(line) ? v.texts.at(line) : kNone;
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            std::string("Valor negativo (-1,00) no campo ") + cases[i].field + "."),
                  texts.end())
            << cases[i].field;
    }
    for (const auto& [line, accepted] : v.accepted) EXPECT_EQ(accepted, "") << line;

    // The import checks again what the client marks.
    for (Line& l : lines) l.accepted = "S";
    const std::int64_t settled = Settlements();
    const Failure f = Fails(Import(*demo, RetornoPacket(lines)));
    EXPECT_EQ(f.code, svc::RpcError::MethodFailed);
    // Goes over eight lines, the balanced one and the seven cases. LineNo gives ten digits and
    // substr(6) keeps the last four: 0000000009 is looked for as Linha 0009.
    for (std::size_t i = 0; i <= std::size(cases); ++i)
        EXPECT_NE(f.message.find("Linha " + LineNo(static_cast<int>(i) + 2).substr(6) +
                                 ": Valor negativo"),
                  std::string::npos)
            << f.message;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABREC"), 0);
    // Adjustments are counted as well, because a surcharge, a discount or a fee would leave its
    // trace there.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM AJUSBOLREC"), 0);
    EXPECT_EQ(Settlements(), settled);
}

// Both engines run the whole suite, the race between two imports included.
INSTANTIATE_TEST_SUITE_P(Backends, ImportTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace servertest
