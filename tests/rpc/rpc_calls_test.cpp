// Calls through TNetConnection to a real server: answers, by-reference texts, failures.
#include "server/rpc/local_transport.h"
#include "services/net/rpc_protocol.h"
#include "tests/rpc/rpc_fixture.h"

namespace retorno_server::rpc::testing {
namespace {

using svc::EServerError;
using svc::TRpcArg;
using svc::Consiste::CheckResultServ;

// Echo returns its arguments as the server decoded them, so the comparisons cover both the
// client's writing and the server's reading.
TEST_F(RpcTest, AnswerCarriesEveryArgumentKindAsTheServerDecodedIt) {
    Start();
    auto net = LoggedIn();
    nlohmann::json packet = {{"fields", nlohmann::json::array()}, {"rows", {{1}, {2}, {3}}}};
    auto answer = net->Call(
        "Echo", {TRpcArg::Text("Ação 01"), TRpcArg::Date(45000.75), TRpcArg::DateTime(45000.75),
                 TRpcArg::Float(1234.56), TRpcArg::Packet(packet)});
    nlohmann::json v = CheckResultServ(answer, true, 0);
    EXPECT_EQ(v["text"], "Ação 01");
    EXPECT_EQ(v["date"], 45000.0);  // a date travels as its day
    EXPECT_EQ(v["datetime"], 45000.75);
    EXPECT_EQ(v["float"], 1234.56);
    EXPECT_EQ(v["rows"], 3);

    // The zero date is the forms' "no date".
    v = CheckResultServ(
        net->Call("Echo", {TRpcArg::Text(""), TRpcArg::Date(svc::kZeroDate), TRpcArg::NoDate(),
                           TRpcArg::Float(0), TRpcArg::Packet(nlohmann::json::object())}),
        true, 0);
    // The zero date and NoDate both reach the method without a value, which Echo writes as null.
    EXPECT_TRUE(v["date"].is_null());
    EXPECT_TRUE(v["datetime"].is_null());
}

// Validate sets SITUACAO in the sent table and answers with an array: that table first, the
// occurrences second.
TEST_F(RpcTest, TablesTravelAsPacketsBothWays) {
    Start();
    auto net = LoggedIn();
    svc::TClientDataSet cdsRetorno("cdsRetorno");
    cdsRetorno.AddField("CDLINHA", svc::FieldType::FixedString, 10, "Linha");
    cdsRetorno.AddField("DTPAGAMENTO", svc::FieldType::DateTime, 0, "Dt. Pagamento");
    cdsRetorno.AddField("VRPAGO", svc::FieldType::Float, 0, "Valor Pago");
    cdsRetorno.AddField("SITUACAO", svc::FieldType::String, 2);
    cdsRetorno.CreateDataSet();
    // 0.1 + 0.2 is 0.30000000000000004 as a double, so a writer that rounds to fewer digits would
    // fail the exact comparison below.
    const double paid[] = {1234.56, 0.1 + 0.2, -5};
    for (int i = 0; i < 3; ++i) {
        cdsRetorno.Append();
        // Nine zeros and one digit fill the field's 10 characters: the rows are "0000000002" to
        // "0000000004".
        cdsRetorno.FieldByName("CDLINHA").SetString("000000000" + std::to_string(i + 2));
        // Row 1 keeps a null date, while rows 0 and 2 get 45000.5 and 45002.5, so both null and
        // noon have to survive the trip.
        if (i != 1) cdsRetorno.FieldByName("DTPAGAMENTO").SetDateTime(45000.0 + i + 0.5);
        cdsRetorno.FieldByName("VRPAGO").SetFloat(paid[i]);
        cdsRetorno.Post();
    }

    nlohmann::json answer =
        CheckResultServ(net->Call("Validate", {TRpcArg::Packet(cdsRetorno)}), true, 0);
    ASSERT_TRUE(answer.is_array());
    cdsRetorno.LoadFromPacket(answer[0]);
    svc::TClientDataSet cdsOcorrencia;
    cdsOcorrencia.LoadFromPacket(answer[1]);

    // The table still held its three rows when the answer was loaded; a count of 3 shows that
    // loading replaces rows instead of adding to them.
    ASSERT_EQ(cdsRetorno.RecordCount(), 3);
    EXPECT_EQ(cdsRetorno.FieldByName("CDLINHA").DisplayLabel, "Linha");  // kept on loading
    EXPECT_EQ(cdsRetorno.FieldByName("CDLINHA").DataType(), svc::FieldType::FixedString);
    int i = 0;
    for (cdsRetorno.First(); !cdsRetorno.Eof(); cdsRetorno.Next(), ++i) {
        EXPECT_EQ(cdsRetorno.FieldByName("SITUACAO").AsString(), "S");
        EXPECT_EQ(cdsRetorno.FieldByName("VRPAGO").AsFloat(), paid[i]);  // exactly
        EXPECT_EQ(cdsRetorno.FieldByName("DTPAGAMENTO").IsNull(), i == 1);
        if (i != 1) {
            EXPECT_EQ(cdsRetorno.FieldByName("DTPAGAMENTO").AsDateTime(), 45000.5 + i);
        }
    }
    ASSERT_EQ(cdsOcorrencia.RecordCount(), 3);
    cdsOcorrencia.Last();
    // The occurrences follow the order of the staged rows, so the last one carries the third
    // line's number.
    EXPECT_EQ(cdsOcorrencia.FieldByName("CDLINHA").AsString(), "0000000004");
    EXPECT_EQ(cdsOcorrencia.FieldByName("DSERRCNABR").AsString(), "Título liquidado");
}

// Values that only survive when the packet text is written and read correctly.
void FillLargeTable(svc::TClientDataSet& t, int records) {
    t.AddField("CDLINHA", svc::FieldType::FixedString, 10);
    t.AddField("NMSACADO", svc::FieldType::String, 40);
    t.AddField("DTOCORR", svc::FieldType::Date, 0);
    t.AddField("DTPAGAMENTO", svc::FieldType::DateTime, 0);
    t.AddField("VRPAGO", svc::FieldType::Float, 0);
    t.CreateDataSet();
    // Quotes, backslashes, control characters, an empty string and non-ASCII letters: the texts
    // that need escaping or more than one byte per character.
    const char* const names[] = {"JOSÉ \"ZÉ\" D'ÁVILA", "C:\\PASTA\\ARQ", "TAB\tNL\nCR\r\x01", "",
                                 "Ação ñ €"};
    // A sum with no short decimal form, a number large enough for an exponent, the smallest
    // positive double, a negative and a whole number.
    const double amounts[] = {0.1 + 0.2, 1e21, 5e-324, -1234.56, 100};
    for (int i = 0; i < records; ++i) {
        t.Append();
        // Starting at 1000000000 keeps the number at 10 digits, the field's width, for the 20000
        // rows used here.
        t.FieldByName("CDLINHA").SetString(std::to_string(1000000000 + i));
        t.FieldByName("NMSACADO").SetString(names[i % 5]);
        // The three columns are null at different strides, 7, 3 and 11, so rows mix nulls and
        // values in many combinations; row 0 has all three null.
        if (i % 7) t.FieldByName("DTOCORR").SetDateTime(45000 + i % 400);
        // Noon plus one second per row: most of these fractions of a day have no exact binary
        // form, so they test the digits written.
        if (i % 3) t.FieldByName("DTPAGAMENTO").SetDateTime(45000.5 + i / 86400.0);
        // The factor makes the amounts differ between rows that share a base: row 1 holds 2e21 and
        // row 6 holds 7e21.
        if (i % 11) t.FieldByName("VRPAGO").SetFloat(amounts[i % 5] * (i + 1));
        t.Post();
    }
}

TEST_F(RpcTest, LargeTableMakesTheRoundTripExactly) {
    Start();
    svc::TClientDataSet sent("cdsRetorno");
    FillLargeTable(sent, 20000);
    // Taken before any call, so both transports are measured against the table as it was built.
    const std::string expected = sent.ToPacketText();
    auto http = LoggedIn();
    auto local = std::make_unique<svc::TNetConnection>();
    local->SetTransport(std::make_shared<LocalTransport>(dispatcher, "DEMO"));
    // The same call goes once over HTTP and once straight into the dispatcher; both must give back
    // the same text.
    for (svc::TNetConnection* net : {http.get(), local.get()}) {
        svc::TClientDataSet back;
        back.LoadFromPacket(
            CheckResultServ(net->Call("EchoPacket", {TRpcArg::Packet(sent)}), true, 0));
        ASSERT_EQ(back.RecordCount(), 20000);
        EXPECT_EQ(back.ToPacketText(), expected);
    }
}

// Lists appends to its first reference and empties its second, so a swapped or skipped write-back
// would show in one of the two strings.
TEST_F(RpcTest, ByReferenceTextsComeBackUpdated) {
    Start();
    auto net = LoggedIn();
    std::string operators = "DEMO", customers = "C1;C2";
    auto answer = net->Call("Lists", {TRpcArg::Text("01"), TRpcArg::TextRef(operators),
                                      TRpcArg::Text("x"), TRpcArg::TextRef(customers)});
    EXPECT_EQ(CheckResultServ(answer, true, 0), "01x");
    EXPECT_EQ(operators, "DEMO;A");
    EXPECT_EQ(customers, "");
}

// The filter's query: 16 arguments, the four lists by reference.
TEST_F(RpcTest, SixteenArgumentsWithFourListsByReference) {
    using K = ParamKind;
    // The handler fills this through a reference. Call returns once the answer is there, so it is
    // read below after the handler has run.
    nlohmann::json seen;
    registry.Add("GetCNABRec",
                 {K::Text, K::Date, K::Date, K::TextRef, K::TextRef, K::Text, K::Text, K::Date,
                  K::Date, K::Date, K::Date, K::TextRef, K::TextRef, K::Float, K::Float, K::Text},
                 [&](CallContext& c) {
                     // A sample of positions across the list, enough to show a shifted argument.
                     // Position 7 was sent as the zero date, so its has_value() is false.
                     seen = {c.Text(0),
                             *c.Date(1),
                             *c.Date(2),
                             c.Ref(3),
                             c.Ref(4),
                             c.Text(6),
                             c.Date(7).has_value(),
                             c.Ref(11),
                             c.Float(14),
                             c.Text(15)};
                     c.Ref(3) = "DEMO";  // the server may normalise a list
                     return nlohmann::json::object({{"fields", {}}, {"rows", {}}});
                 });
    Start();
    auto net = LoggedIn();
    std::string stListOperador = " DEMO ", stListCliente, stListTpBx = "01;02", stListCCorr;
    auto answer = net->Call(
        "GetCNABRec",
        {TRpcArg::Text("01"), TRpcArg::Date(45000), TRpcArg::Date(45001),
         TRpcArg::TextRef(stListOperador), TRpcArg::TextRef(stListCliente),
         TRpcArg::Text("0000012"), TRpcArg::Text("0000019"), TRpcArg::Date(svc::kZeroDate),
         TRpcArg::Date(svc::kZeroDate), TRpcArg::Date(svc::kZeroDate),
         TRpcArg::Date(svc::kZeroDate), TRpcArg::TextRef(stListTpBx), TRpcArg::TextRef(stListCCorr),
         TRpcArg::Float(0), TRpcArg::Float(1500.5), TRpcArg::Text("0000000001")});
    ASSERT_FALSE(answer.Failed()) << answer.Error->what();
    EXPECT_EQ(seen, nlohmann::json::parse(
                        R"(["01",45000.0,45001.0," DEMO ","","0000019",false,"01;02",1500.5,
                            "0000000001"])"));
    // The reference the handler rewrote comes back changed, and one it left alone comes back as
    // sent.
    EXPECT_EQ(stListOperador, "DEMO");
    EXPECT_EQ(stListTpBx, "01;02");
}

// Call hands the failure back inside the answer; it becomes an exception when CheckResultServ is
// told to raise.
TEST_F(RpcTest, MethodFailureIsReportedByCheckResultServOnly) {
    Start();
    auto net = LoggedIn();
    std::string ref = "kept";
    svc::TServerAnswer answer = net->Call("Fail", {TRpcArg::TextRef(ref)});  // does not throw
    ASSERT_TRUE(answer.Failed());
    // Fail does assign "changed" before it throws, so this shows the assignment being dropped with
    // the failure.
    EXPECT_EQ(ref, "kept");  // a failed call writes nothing back

    try {
        CheckResultServ(answer, true, 0);
        FAIL() << "CheckResultServ let a failure through";
    } catch (const EServerError& e) {
        EXPECT_STREQ(e.what(), "Retorno já importado.");
        EXPECT_EQ(e.Code, svc::RpcError::MethodFailed);
    }
    // With false as the second argument the same failure gives a null value instead of an
    // exception.
    EXPECT_TRUE(CheckResultServ(answer, false, 0).is_null());
    // The connection stays usable.
    EXPECT_EQ(CheckResultServ(net->Call("Whoami"), true, 0), "DEMO");
}

// The method answers with the operator the server holds for the session; the client passes just
// the company. DEMO has only "01", GERENTE has both.
TEST_F(RpcTest, OperatorComesFromTheSessionAndCompanyAccessIsChecked) {
    directory.Put("GERENTE", {"Gerente", HashPassword("outra"), {"01", "02"}, {}});
    Start();
    auto net = LoggedIn();
    EXPECT_EQ(CheckResultServ(net->Call("Company", {TRpcArg::Text("01")}), true, 0), "DEMO");
    auto denied = net->Call("Company", {TRpcArg::Text("02")});
    ASSERT_TRUE(denied.Failed());
    EXPECT_EQ(denied.Error->Code, svc::RpcError::AccessDenied);

    auto manager = Client();
    manager->Login("GERENTE", "outra");
    EXPECT_EQ(CheckResultServ(manager->Call("Company", {TRpcArg::Text("02")}), true, 0), "GERENTE");
}

// Start is not called: the transport goes to the dispatcher directly, with its operator named at
// construction.
TEST_F(RpcTest, LocalModeNeedsNoLoginButKeepsTheAccessCheck) {
    auto net = std::make_unique<svc::TNetConnection>();
    net->SetTransport(std::make_shared<LocalTransport>(dispatcher, "DEMO"));
    EXPECT_EQ(CheckResultServ(net->Call("Whoami"), true, 0), "DEMO");
    EXPECT_TRUE(net->Call("Company", {TRpcArg::Text("02")}).Failed());
    std::string ref = "x";
    net->Call("Lists", {TRpcArg::Text("a"), TRpcArg::TextRef(ref), TRpcArg::Text("b"),
                        TRpcArg::TextRef(ref)});
    // One string stands behind both references. Lists gives "x;A" for the first and an empty text
    // for the second, and the later one wins.
    EXPECT_EQ(ref, "");
}

// Six threads, odd ones as GERENTE and even ones as DEMO, make 30 calls each, so an operator
// leaking between sessions would turn up as a wrong name.
TEST_F(RpcTest, ConcurrentSessionsEachKeepTheirOperator) {
    directory.Put("GERENTE", {"Gerente", HashPassword("outra"), {"01", "02"}, {}});
    Start();
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            try {
                auto net = Client();
                bool manager = t % 2 == 1;
                net->Login(manager ? "GERENTE" : "DEMO", manager ? "outra" : kPassword);
                for (int i = 0; i < 30; ++i) {
                    auto who = CheckResultServ(net->Call("Whoami"), true, 0);
                    if (who != (manager ? "GERENTE" : "DEMO")) ++failures;
                }
            } catch (const std::exception&) {
                // An exception leaving a thread's function would end the whole process, so it is
                // counted instead.
                ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    // One session per login. The connections are gone by now but their sessions remain, since the
    // fixture's clock stands still and none can expire.
    EXPECT_EQ(sessions.Size(), 6u);
}

}  // namespace
}  // namespace retorno_server::rpc::testing
