// ValidaArqCNAB on a prepared demo database: every finding worded with the client's
// texts, the fields the server fills, bank occurrences described.
#include "tests/server/methods_fixture.h"
#include "tools/itau_demo.h"

namespace servertest {
namespace {

using svc::TRpcArg;
using testsupport::Backend;

// Takes the line number first and the demo boleto's number second. Callers that pass 0 as the
// boleto replace the number afterwards.
Line Numbered(int line, int n) {
    Line l = Settles(line, n);
    return l;
}

class ValidationTest : public MethodsTest {
  protected:
    void SetUp() override {
        // Has to run first: it creates the server and its new database, which the statements below
        // add to.
        MethodsTest::SetUp();
        auto& db = server->Db();
        // Boleto 20 already has a surcharge adjustment; two circulating accounts share one
        // agency and number at bank 341.
        db.Execute(
            "INSERT INTO AJUSBOLREC (CDFILIAL, NRLANBOLREC, CDEMPRESA, CDTPAJUSREC, VRAJUSREC, "
            "DTAJUSREC) VALUES ('0001', $1, '01', '0001', 100, '2025-02-01')",
            {DemoNumber(20)});
        for (const char* code : {"900", "901"})
            db.Execute(
                "INSERT INTO CONTCORR (CDREDUCONT, CDEMPRESA, CDBANCO, CDAGENCIA, CDCONTCORR, "
                "IDTIPOCONT) VALUES ($1, '01', '341', '9999', '55555', 'Circulante')",
                {std::string(code)});
    }
};

// Each refused line has one problem and is otherwise correct, so a wrong result points to a single
// check. The two maps are compared whole: a text on a line that is not listed fails the test as
// well.
TEST_P(ValidationTest, EachFindingIsReportedOnItsLineWithTheClientsTexts) {
    std::vector<Line> lines;
    Line header;
    header.line = 1;
    header.boleto = false;
    lines.push_back(header);

    Line ok = Numbered(2, 13);  // paid into account 013 at agency 1341
    ok.bank = "341";
    ok.agency = "1341";
    ok.account = "000341000";
    lines.push_back(ok);
    Line missing = Numbered(3, 0);
    missing.number = "9999999";
    lines.push_back(missing);
    Line other = Numbered(4, 0);
    other.branch = "0002";
    other.number = DemoNumber(280);
    lines.push_back(other);
    lines.push_back(Numbered(5, 267));  // already settled
    lines.push_back(Numbered(6, 265));  // no account
    // Copied for the bank, agency and account; number and amounts are then those of boleto 14,
    // which leaves the account as the sole difference.
    Line wrongAccount = ok;
    wrongAccount.line = 7;
    wrongAccount.number = DemoNumber(14);
    wrongAccount.nominal = wrongAccount.paid = DemoValue(14);
    lines.push_back(wrongAccount);
    Line twoAccounts = Numbered(8, 15);
    twoAccounts.bank = "341";
    twoAccounts.agency = "9999";
    twoAccounts.account = "55555";
    lines.push_back(twoAccounts);
    Line nominal = Numbered(9, 16);
    // Paid keeps the boleto's 121.92, so this line gets the nominal text without the one about the
    // paid amount.
    nominal.nominal = 1234.56;
    lines.push_back(nominal);
    Line paid = Numbered(10, 17);
    // A single cent is enough for a difference.
    paid.paid -= 0.01;
    lines.push_back(paid);
    lines.push_back(Numbered(11, 266));  // no settlement type
    Line surcharge = Numbered(12, 20);
    // Paid rises by the same 5, which keeps the amounts in agreement. What remains is the
    // surcharge adjustment that SetUp stored on boleto 20.
    surcharge.surcharge = 5;
    surcharge.paid += 5;
    lines.push_back(surcharge);
    Line discounted = Numbered(13, 21);
    // Boleto 21 is not a discounted one, so moving its payment into the discounted amounts is
    // refused.
    discounted.discountedAdjustment = discounted.discountedDebit = discounted.paid;
    discounted.paid = 0;
    lines.push_back(discounted);
    Line undated = Numbered(14, 22);
    undated.paymentDate.clear();
    lines.push_back(undated);
    // In the database boleto 13 is still open. The validation therefore has to remember what
    // earlier lines of the same return settle; the first line keeps the boleto and the later one
    // is refused.
    lines.push_back(Numbered(15, 13));  // settled by line 2 already
    Line byOurNumber = Numbered(16, 30);
    // With branch and number empty, the boleto can be found by our number alone.
    byOurNumber.branch.clear();
    byOurNumber.number.clear();
    byOurNumber.ourNumber = "0000000030";
    lines.push_back(byOurNumber);
    Line rejected = Numbered(17, 31);
    rejected.situation = "01";
    rejected.paid = 0;
    // Two entries padded to the width of 6: the first has a known occurrence and reason, the
    // second a reason that is not registered.
    rejected.occurrences = "0308  |0399  |";
    rejected.width = "6";
    lines.push_back(rejected);
    lines.push_back(Numbered(18, 268));  // in no remittance
    // The nineteenth line sent, but numbered 1234: findings must be filed under the line's own
    // number and not under its position.
    Line far = Numbered(1234, 32);
    far.paid += 1;
    lines.push_back(far);

    const Validated v = Validate(*demo, lines);
    const std::map<std::string, std::vector<std::string>> expected = {
        {LineNo(3), {CatalogueText("BOLETO_EMPTY")}},
        {LineNo(4), {CatalogueText("BOLETO_EMPTY")}},  // of "02", which DEMO may not use
        {LineNo(5), {CatalogueText("BOL_BAIXADO")}},
        {LineNo(6), {CatalogueText("BOLETO_CC")}},
        {LineNo(7),
         {"Conta corrente de débito (341) / (1341) / (000341000) é diferente da conta corrente "
          "do boleto."}},
        {LineNo(8),
         {"Existem mais de uma conta corrente do tipo \"Circulante\"  para o mesmo Banco (341), "
          "Ag. (9999) e Conta Corr. (55555)"}},
        {LineNo(9), {"Valor nominal do título (1.234,56) difere do valor do boleto (121,92)."}},
        {LineNo(10), {CatalogueText("VrBolDifVrBx")}},
        {LineNo(11), {CatalogueText("Tp_Bx_Cad")}},
        {LineNo(12), {CatalogueText("AJUSTE_CAD")}},
        {LineNo(13), {CatalogueText("Bol_sem_Desc")}},
        {LineNo(14), {CatalogueText("DT_INV")}},
        {LineNo(15), {CatalogueText("BOL_BAIXADO")}},
        {LineNo(17),
         {"Entrada rejeitada - Nosso número inválido",
          "Ocorrência 0399 não cadastrada para o banco 341."}},
        {LineNo(18), {CatalogueText("Bol_sem_Rem")}},
        {LineNo(1234), {CatalogueText("VrBolDifVrBx")}},
    };
    EXPECT_EQ(v.texts, expected);
    const std::map<std::string, std::string> accepted = {
        {LineNo(1), ""},   {LineNo(2), "S"},  {LineNo(3), ""},  {LineNo(4), ""},   {LineNo(5), ""},
        {LineNo(6), ""},   {LineNo(7), ""},   {LineNo(8), ""},  {LineNo(9), ""},   {LineNo(10), ""},
        {LineNo(11), ""},  {LineNo(12), ""},  {LineNo(13), ""}, {LineNo(14), ""},  {LineNo(15), ""},
        {LineNo(16), "S"}, {LineNo(17), "S"}, {LineNo(18), ""}, {LineNo(1234), ""}};
    EXPECT_EQ(v.accepted, accepted);
}

TEST_P(ValidationTest, TheBoletosFieldsComeBackOnlyForTheCompanysBoletos) {
    Line byOurNumber = Numbered(2, 30);
    byOurNumber.branch.clear();
    byOurNumber.number.clear();
    // Written short here and with ten digits in the test above; both forms must find boleto 30.
    byOurNumber.ourNumber = "30";
    Line other = Numbered(3, 0);
    other.branch = "0002";
    other.number = DemoNumber(280);
    Line discounted = Numbered(4, 261);
    discounted.discountedAdjustment = discounted.discountedDebit = discounted.paid;
    discounted.paid = 0;
    Line header;
    header.line = 1;
    header.boleto = false;
    const Validated v = Validate(*demo, {header, byOurNumber, other, discounted});

    svc::TClientDataSet t("cdsRetorno");
    DefineRetorno(t);
    t.LoadFromPacket(v.retornoPacket);
    // The walk with First and Next below relies on four records in the order they were sent.
    ASSERT_EQ(t.RecordCount(), 4);
    t.First();  // the header line comes back as it went
    EXPECT_TRUE(t.FieldByName("BOLETO").IsNull());
    EXPECT_EQ(t.FieldByName("CDEMPRESATELA").AsString(), "01");
    EXPECT_TRUE(t.FieldByName("SITUACAO").IsNull());
    t.Next();
    // Branch and number went out empty and come back filled from the boleto that was found.
    EXPECT_EQ(t.FieldByName("CDFILIAL").AsString(), "0001");
    EXPECT_EQ(t.FieldByName("NRLANBOLREC").AsString(), DemoNumber(30));
    EXPECT_EQ(t.FieldByName("NMRAZSOCCLIE").AsString(), "Fernanda Costa Ribeiro");
    EXPECT_EQ(t.FieldByName("CDCLIENTE").AsString(), "C0010");
    EXPECT_DOUBLE_EQ(t.FieldByName("VRFINALBREC").AsFloat(), DemoValue(30));
    EXPECT_EQ(t.FieldByName("CDREDUCONT").AsString(), "030");
    EXPECT_EQ(t.FieldByName("CDTPBAIXAREC").AsString(), "01");
    EXPECT_EQ(t.FieldByName("IDBOLETODESC").AsString(), "N");
    EXPECT_EQ(t.FieldByName("CDCARTCOBBOL").AsString(), "001");
    EXPECT_EQ(t.FieldByName("IDCARTCOBREC").AsString(), "S");
    EXPECT_EQ(t.FieldByName("CDDIAPROTBOL").AsString(), "0");
    EXPECT_EQ(t.FieldByName("SITUACAO").AsString(), "S");
    t.Next();  // another company's boleto: nothing of it is shown
    EXPECT_TRUE(t.FieldByName("NMRAZSOCCLIE").IsNull());
    EXPECT_TRUE(t.FieldByName("VRFINALBREC").IsNull());
    EXPECT_TRUE(t.FieldByName("SITUACAO").IsNull());
    t.Next();  // a discounted boleto shows the type its settlement gets, not its own
    EXPECT_EQ(t.FieldByName("IDBOLETODESC").AsString(), "S");
    EXPECT_EQ(t.FieldByName("CDTPBAIXAREC").AsString(), "02");
    EXPECT_EQ(t.FieldByName("SITUACAO").AsString(), "S");
}

TEST_P(ValidationTest, MissingParametersAreReportedForTheAmountsThatNeedThem) {
    // Removes four parameters of company 01: the settlement, discount and debit types of
    // discounted boletos and the adjustment type of the notary fee.
    server->Db().Execute(
        "UPDATE PARAMREC SET CDTPBXRBDES = NULL, CDAJDESCBDES = NULL, CDTPDEBIBDES = NULL, "
        "CDAJTXCARTCNAB = NULL WHERE CDEMPRESA = '01'");
    Line fee = Numbered(3, 41);
    // The fee is not added to paid, and the expected texts contain no difference for it.
    fee.notaryFee = 3.5;
    Line discounted = Numbered(4, 261);
    discounted.discountedAdjustment = discounted.discountedDebit = discounted.paid;
    discounted.paid = 0;
    const Validated v = Validate(*demo, {fee, discounted, Numbered(5, 42)});
    const std::map<std::string, std::vector<std::string>> expected = {
        {LineNo(3), {CatalogueText("TpAjTxCart_Inf")}},
        {LineNo(4),
         {CatalogueText("TpBx_Inf"), CatalogueText("AjDescDup_Inf"), CatalogueText("TpDb_Inf")}},
    };
    EXPECT_EQ(v.texts, expected);
    EXPECT_EQ(v.accepted.at(LineNo(5)), "S");
}

// GetParametros names no company: it answers for the one the operator's calls work on, and
// the return's own company's adjustment types decide at validation whatever the client
// checked before reading.
TEST_P(ValidationTest, TheReturnsOwnCompanysAdjustmentTypesDecide) {
    auto manager = server->LoggedIn("GERENTE");  // branch 0001 of company 01; also company 02
    // Asks the server again at each use, because the answer depends on the company that the
    // session's calls named last.
    auto discountType = [&] {
        svc::TClientDataSet parameters("cdsGeralRec");
        parameters.LoadFromPacket(Ok(manager->Call("GetParametros")));
        return parameters.FieldByName("CDAJDESCREC").AsString();
    };
    Line other = Numbered(2, 271);  // a boleto of company 02
    other.branch = "0002";

    server->Db().Execute("UPDATE PARAMREC SET CDAJDESCREC = NULL WHERE CDEMPRESA = '02'");
    EXPECT_EQ(discountType(), "0002") << "the company of the operator's branch";
    Validated v = Validate(*manager, {other}, "341", "02", "0002");
    EXPECT_EQ(v.accepted.at(LineNo(2)), "");
    // The test sets no discount on this line, and the missing discount type is expected to refuse
    // it all the same.
    EXPECT_EQ(v.texts.at(LineNo(2)), std::vector<std::string>{CatalogueText("TpAj_Inf")});
    EXPECT_EQ(discountType(), "") << "the company the validation named";

    // The other way round: a good import of company 02 is not stopped by company 01's.
    server->Db().Execute("UPDATE PARAMREC SET CDAJDESCREC = '0002' WHERE CDEMPRESA = '02'");
    // Now the two companies change places: 02 has its discount type back and 01 has lost it.
    server->Db().Execute("UPDATE PARAMREC SET CDAJDESCREC = NULL WHERE CDEMPRESA = '01'");
    // Names company 02 through another method, so GetParametros must answer for it and not for 01,
    // the company of the operator's branch.
    Ok(manager->Call("GetEmprBanc", {TRpcArg::Text("02"), TRpcArg::Text("341")}));
    EXPECT_EQ(discountType(), "0002") << "the company the last call named";
    v = Validate(*manager, {other}, "341", "02", "0002");
    EXPECT_EQ(v.accepted.at(LineNo(2)), "S");
    // The same session then validates for company 01 and is refused by that company's missing
    // type, whatever the call before it was about.
    v = Validate(*manager, {Numbered(2, 40)}, "341", "01");
    EXPECT_EQ(v.texts.at(LineNo(2)), std::vector<std::string>{CatalogueText("TpAj_Inf")});
}

TEST_P(ValidationTest, TheDemoReturnsBoletosWereSentWithARemittance) {
    std::vector<Line> lines;
    // Demo lines with boleto 0 refer to none and are skipped. Numbers follow the kept lines: the
    // first gets 0 + 2 = 2, the next one 3.
    for (const cnabgen::DemoLine& demoLine : cnabgen::ItauDemoLines())
        if (demoLine.boleto != 0)
            lines.push_back(Numbered(static_cast<int>(lines.size()) + 2, demoLine.boleto));
    // With an empty list the checks below would pass without having tested a boleto.
    ASSERT_FALSE(lines.empty());
    const Validated v = Validate(*demo, lines);
    EXPECT_TRUE(v.texts.empty());
    // at() throws for a line that is absent from the answer, so a lost line cannot pass unnoticed.
    for (const Line& l : lines) EXPECT_EQ(v.accepted.at(LineNo(l.line)), "S") << l.number;
}

TEST_P(ValidationTest, AValidationChangesNothingInTheDatabase) {
    // Puts two figures into one text, the number of boletos and how many of them have situation
    // '10', so a single comparison notices a change in either.
    const std::string before = Text(
        "SELECT COUNT(*) || '/' || SUM(CASE WHEN IDSITUCNABR = '10' THEN 1 ELSE 0 END) FROM "
        "BOLETOREC");
    Validate(*demo, {Numbered(2, 50), Numbered(3, 51)});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABREC"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM BAIXAREC"), 1);  // the demo's manual settlement
    EXPECT_EQ(Text("SELECT COUNT(*) || '/' || SUM(CASE WHEN IDSITUCNABR = '10' THEN 1 ELSE 0 "
                   "END) FROM BOLETOREC"),
              before);
}

// Runs each test above once per backend, each time with a new server and database from SetUp. The
// last argument makes the backend's name part of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, ValidationTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace servertest
