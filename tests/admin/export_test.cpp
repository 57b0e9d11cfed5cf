// `retorno-server exportar baixas` after an import through a real server, on both
// databases: every settlement, adjustment and notary fee the import stored, and no other.
#include "server/admin/settlement_export.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/server/client_tables.h"
#include "tests/server/server_fixture.h"

namespace retorno_server::admin {
namespace {

using servertest::Line;
using servertest::Settles;
using svc::TRpcArg;
using testsupport::Backend;

// The amount in cents expected for boleto n: 50 gives 10000 + 6850 = 16850, that is 168.50.
std::int64_t Cents(int n) {
    return 10000 + 137 * n;
}

// Runs each test against its own server and a connection logged in to it, then reads the results
// straight from that server's database.
class ExportTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        server = std::make_unique<servertest::ServerOnDemo>(GetParam());
        demo = server->LoggedIn("DEMO");
    }
    // Validates the lines and imports what the server accepted.
    void Import(const std::vector<Line>& lines) {
        const nlohmann::json validated = servertest::Ok(demo->Call(
            "ValidaArqCNAB", {TRpcArg::Text("341"), TRpcArg::Text("01"), TRpcArg::Text("0001"),
                              TRpcArg::Packet(servertest::RetornoPacket(lines)),
                              TRpcArg::Packet(servertest::EmptyOcorrencia()),
                              TRpcArg::Packet(servertest::MsgPacket())}));
        // The reply must hold two packets before the first is indexed below. ASSERT macros return
        // from the enclosing function, which is why this helper returns void.
        ASSERT_TRUE(validated.is_array() && validated.size() == 2) << validated.dump();
        // The import receives the packet the validation returned, not the one built from the
        // lines, so the two calls must run in this order.
        servertest::Ok(
            demo->Call("ImportaCNAB",
                       {TRpcArg::Text("01"), TRpcArg::Text("0001"), TRpcArg::Packet(validated[0]),
                        TRpcArg::Packet(servertest::EmptyOcorrencia()),
                        TRpcArg::Packet(servertest::DadosPacket("01", "341")),
                        TRpcArg::Packet(servertest::MsgPacket()),
                        TRpcArg::Packet(servertest::CartorioPacket())}));
    }
    // An empty end date leaves the range open.
    std::vector<SettlementEntry> Export(const std::string& company, const std::string& from,
                                        const std::string& to = "") {
        return ExportSettlements(server->Db(), {company, from, to});
    }

    // Members are destroyed in reverse order, so the connection goes before the server it talks
    // to.
    std::unique_ptr<servertest::ServerOnDemo> server;
    std::unique_ptr<svc::TNetConnection> demo;
};

TEST_P(ExportTest, TheExportHoldsWhatTheImportSettled) {
    Line surcharged = Settles(3, 51);
    surcharged.surcharge = 2.5;
    surcharged.discount = 1;
    // The paid amount takes in both changes: 2.50 surcharge less 1.00 discount is 1.50 more.
    surcharged.paid += 1.5;
    Line fee = Settles(4, 52);
    fee.notaryFee = 3.5;
    Line entry = Settles(5, 53);
    // This line pays nothing and has another situation code, so boleto 53 must be absent from the
    // export.
    entry.situation = "20";
    entry.paid = 0;
    Import({Settles(2, 50), surcharged, fee, entry});

    // The company is given as "1" here and as "01" further down; both must find the same company.
    // Equal start and end dates select that one day, both ends included.
    const std::vector<SettlementEntry> entries = Export("1", "2025-03-10", "2025-03-10");
    struct Expected {
        std::string kind;
        int boleto;
        std::string type;
        std::int64_t cents;
    };
    // The type joins settlement type, adjustment type and nature, so "0001A" is adjustment type
    // 0001 of nature A. Boleto 51 yields a settlement of 16987 + 150 = 17137 cents plus separate
    // adjustments of 250 and 100; the fee of boleto 52 stays out of its settlement amount.
    const std::vector<Expected> expected = {
        {"BAIXA", 50, "01", Cents(50)}, {"BAIXA", 51, "01", Cents(51) + 150},
        {"AJUSTE", 51, "0001A", 250},   {"AJUSTE", 51, "0002D", 100},
        {"BAIXA", 52, "01", Cents(52)}, {"CARTORIO", 52, "0004A", 350}};
    // The loop indexes both lists by position, so a difference in length has to end the test here.
    ASSERT_EQ(entries.size(), expected.size());
    const std::string number = server->Db().QueryText("SELECT NRCNABREC FROM CNABREC").value_or("");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SettlementEntry& e = entries[i];
        EXPECT_EQ(e.kind, expected[i].kind) << i;
        EXPECT_EQ(e.boleto, servertest::DemoNumber(expected[i].boleto)) << i;
        EXPECT_EQ(e.settlementType + e.adjustmentType + e.adjustmentNature, expected[i].type) << i;
        EXPECT_EQ(e.amount, expected[i].cents) << i;
        EXPECT_EQ(e.returnNumber, number);
        EXPECT_EQ(e.returnStamp.substr(0, 10), servertest::kProcessingDate);
        // The payment date lies outside the day asked for, which shows that the range does not
        // select by payment date.
        EXPECT_EQ(e.date, "2025-02-20");  // the payment date
        // Accounts repeat every 30 boletos: for 51 it is 1 + 50 % 30 = 21, giving "021".
        EXPECT_EQ(e.account, "0" + std::to_string(1 + (expected[i].boleto - 1) % 30));
        // An adjustment names the settlement it came with.
        EXPECT_EQ(
            e.settlementNumber,
            server->Db()
                .QueryText("SELECT NRBAIXAREC FROM BAIXAREC WHERE NRLANBOLREC = $1", {e.boleto})
                .value_or("?"));
    }

    std::ostringstream csv;
    // Entry 3 is the discount of boleto 51. It checks the CSV form: CRLF line ends, a decimal
    // point in 1.00 for 100 cents, and an empty settlement type column on an adjustment.
    WriteSettlementsCsv(csv, {entries[3]});
    EXPECT_EQ(csv.str(),
              "LANCAMENTO;CDEMPRESA;NRCNABREC;DTCNABREC;CDFILIAL;NRLANBOLREC;NRDOCUREC;"
              "CDNOSNUMREC;CDCLIENTE;CDFILIBAIREC;NRBAIXAREC;CDTPBAIXAREC;CDTPAJUSREC;"
              "IDTPAJUSREC;DATA;VALOR;CDREDUCONT\r\n"
              "AJUSTE;01;" +
                  number + ";" + entries[3].returnStamp +
                  ";0001;0000000051;0000051;00000051;C0011;" + "0001;" +
                  entries[3].settlementNumber + ";;0002;D;2025-02-20;1.00;021\r\n");
    EXPECT_EQ(SettlementsJson(entries)[1]["VALOR"], (Cents(51) + 150) / 100.0);

    // Other days and the other company hold nothing; an unknown company is refused.
    EXPECT_TRUE(Export("01", "2025-03-11").empty());
    // The range ends the day before the one that matched above, so an end date that let in the
    // following day would fail here.
    EXPECT_TRUE(Export("01", "2025-03-01", "2025-03-09").empty());
    EXPECT_TRUE(Export("02", "2025-03-01").empty());
    EXPECT_EQ(Export("01", "2025-03-01").size(), entries.size());
    EXPECT_THROW(Export("09", "2025-03-01"), std::runtime_error);
}

// The generator lambda puts the backend's name in the test name, so a failure tells which database
// it came from.
INSTANTIATE_TEST_SUITE_P(Backends, ExportTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace retorno_server::admin
