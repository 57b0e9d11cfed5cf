// GetCNABRec with each of its criteria, list texts that try SQL, the lists coming back;
// GetParametros and GetEmprBanc.
#include "services/util/datetime.h"
#include "tests/server/methods_fixture.h"

namespace servertest {
namespace {

using svc::TRpcArg;
using testsupport::Backend;

// What a search asks for; a member left at its default sets no condition, be it an empty text, a
// missing date or an amount of 0. The tests use designated initialisers, which C++ accepts in
// declaration order only, so moving a member here can break those lists.
struct Criteria {
    std::string returnFrom, returnTo;
    std::string operators, customers;
    std::string documentFrom, documentTo;
    std::string issueFrom, issueTo, dueFrom, dueTo;
    std::string types, accounts;
    double amountFrom = 0, amountTo = 0;
    std::string number;
};

// An empty text becomes NoDate, which leaves that end of a range open, as the case "from a day on"
// shows.
TRpcArg Day(const std::string& iso) {
    if (iso.empty()) return TRpcArg::NoDate();
    svc::TDateTime day = 0;
    svc::SysUtils::TryIsoToDate(iso, day);
    return TRpcArg::Date(day);
}

class FilterTest : public MethodsTest {
  protected:
    // The base fixture comes first, because demo and server are set up there. MAX(NRCNABREC) is
    // read right after the import it belongs to, so the order of these steps decides which return
    // is r1 and which r2.
    void SetUp() override {
        MethodsTest::SetUp();
        // R1: DEMO imports 60, 61 and 62 today; R2: GERENTE imported 63 and 64 on the 5th.
        Ok(Import(*demo,
                  Validate(*demo, {Settles(2, 60), Settles(3, 61), Settles(4, 62)}).retornoPacket));
        r1 = Text("SELECT MAX(NRCNABREC) FROM CNABREC");
        auto manager = server->LoggedIn("GERENTE");
        Ok(Import(*manager,
                  Validate(*manager, {Settles(2, 63), Settles(3, 64)}, "237").retornoPacket,
                  "237"));
        r2 = Text("SELECT MAX(NRCNABREC) FROM CNABREC");
        // Both returns are imported during the test, so the date of R2 is set back by hand to let
        // the date criteria tell them apart.
        server->Db().Execute("UPDATE CNABREC SET DTCNABREC = $1 WHERE NRCNABREC = $2",
                             {std::string("2025-03-05 09:00:00"), r2});
    }

    // The numbers of the returns GetCNABRec lists, in order ("R1", "R2").
    std::string Returns(Criteria c, const std::string& company = "01") {
        // The four lists go by reference and a call could change them, so copies are passed and c
        // keeps the texts to compare with afterwards.
        std::string operators = c.operators, customers = c.customers, types = c.types,
                    accounts = c.accounts;
        const nlohmann::json packet =
            Ok(demo->Call("GetCNABRec", {TRpcArg::Text(company), Day(c.returnFrom), Day(c.returnTo),
                                         TRpcArg::TextRef(operators), TRpcArg::TextRef(customers),
                                         TRpcArg::Text(c.documentFrom), TRpcArg::Text(c.documentTo),
                                         Day(c.issueFrom), Day(c.issueTo), Day(c.dueFrom),
                                         Day(c.dueTo), TRpcArg::TextRef(types),
                                         TRpcArg::TextRef(accounts), TRpcArg::Float(c.amountFrom),
                                         TRpcArg::Float(c.amountTo), TRpcArg::Text(c.number)}));
        // The lists come back as they went.
        EXPECT_EQ(operators, c.operators);
        EXPECT_EQ(customers, c.customers);
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(accounts, c.accounts);
        svc::TClientDataSet table("cdsCnabRec");
        DefineCnabRec(table);
        LoadInto(table, packet);
        std::string names;
        for (table.First(); !table.Eof(); table.Next()) {
            const std::string n = table.FieldByName("NRCNABREC").AsString();
            names += names.empty() ? "" : ",";
            // A return other than the two appears under its own number, so a failed comparison
            // says what else was listed.
            names += n == r1 ? "R1" : n == r2 ? "R2" : n;
        }
        return names;
    }

    std::string r1, r2;
};

// Boletos 60 to 64 are worth 182.20, 183.57, 184.94, 186.31 and 187.68. The range 186 to 190 thus
// catches the last two, held by R2, and 182.2 at both ends catches boleto 60, so the ends belong
// to the range. One fitting boleto is enough for its return to be listed.
TEST_P(FilterTest, EachCriterionSelectsTheReturnsItNames) {
    struct Case {
        const char* name;
        Criteria criteria;
        const char* expected;
    };
    // Number 0000000000 means no number, while 1 finds the return without its leading zeros. Lists
    // are separated by semicolons. Different criteria must hold together: operator DEMO with
    // customer C0003 gives nothing, because that customer is found in R2.
    const std::vector<Case> cases = {
        {"everything", {}, "R1,R2"},
        {"return day", {.returnFrom = kProcessingDate, .returnTo = kProcessingDate}, "R1"},
        {"return days", {.returnFrom = "2025-03-01", .returnTo = "2025-03-06"}, "R2"},
        {"from a day on", {.returnFrom = "2025-03-06"}, "R1"},
        {"operator", {.operators = "GERENTE"}, "R2"},
        {"operators", {.operators = "DEMO;GERENTE"}, "R1,R2"},
        {"zero number", {.number = "0000000000"}, "R1,R2"},
        {"number", {.number = "1"}, "R1"},
        {"customer", {.customers = "C0003"}, "R2"},
        {"customers", {.customers = "C0001;C0004"}, "R1,R2"},
        {"documents", {.documentFrom = "63", .documentTo = "63"}, "R2"},
        {"documents up to", {.documentTo = "0000062"}, "R1"},
        {"issue dates", {.issueFrom = "2025-01-07", .issueTo = "2025-01-08"}, "R2"},
        {"due dates", {.dueFrom = "2025-02-04", .dueTo = "2025-02-04"}, "R1"},
        {"settlement type", {.types = "01"}, "R1,R2"},
        {"other settlement type", {.types = "03"}, ""},
        {"account", {.accounts = "003"}, "R2"},
        {"amounts", {.amountFrom = 186, .amountTo = 190}, "R2"},
        {"one amount", {.amountFrom = 182.2, .amountTo = 182.2}, "R1"},
        {"criteria together", {.operators = "DEMO", .customers = "C0003"}, ""},
    };
    // EXPECT with the case's name lets the loop go on after a failure and says which case it was.
    for (const Case& c : cases) EXPECT_EQ(Returns(c.criteria), c.expected) << c.name;
}

// An empty answer shows that the text was compared as a plain value: taken as SQL, the OR
// conditions would have listed returns. The count before and after shows that the DELETE text
// removed nothing.
TEST_P(FilterTest, ListTextsThatTrySqlAreOnlyValues) {
    const std::int64_t returns = Count("SELECT COUNT(*) FROM CNABREC");
    EXPECT_EQ(Returns({.operators = "DEMO') OR ('1'='1"}), "");
    EXPECT_EQ(Returns({.customers = "' OR 1=1 --"}), "");
    EXPECT_EQ(Returns({.accounts = "x'); DELETE FROM CNABREC; --"}), "");
    EXPECT_EQ(Returns({.types = "01' UNION SELECT NRCNABREC FROM CNABREC --"}), "");
    EXPECT_EQ(Returns({.number = "1' OR '1'='1"}), "");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CNABREC"), returns);
}

// Company 1 is given without its leading zero and the record says 01. The number r2 is the one
// criterion set, so the date expected is the one SetUp wrote.
TEST_P(FilterTest, TheReturnsCarryTheirOperatorAndBank) {
    svc::TClientDataSet table("cdsCnabRec");
    DefineCnabRec(table);
    std::string empty;
    LoadInto(table, Ok(demo->Call("GetCNABRec",
                                  {TRpcArg::Text("1"), Day(""), Day(""), TRpcArg::TextRef(empty),
                                   TRpcArg::TextRef(empty), TRpcArg::Text(""), TRpcArg::Text(""),
                                   Day(""), Day(""), Day(""), Day(""), TRpcArg::TextRef(empty),
                                   TRpcArg::TextRef(empty), TRpcArg::Float(0), TRpcArg::Float(0),
                                   TRpcArg::Text(r2)})));
    // ASSERT stops here when the record is missing, since the field reads below need one.
    ASSERT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName("NMOPERADOR").AsString(), "Gerente Financeiro");
    EXPECT_EQ(table.FieldByName("CDOPERADOR").AsString(), "GERENTE");
    EXPECT_EQ(table.FieldByName("NMBANCO").AsString(), "Bradesco");
    EXPECT_EQ(table.FieldByName("CDBANCCNAB").AsString(), "237");
    EXPECT_EQ(table.FieldByName("CDEMPRESA").AsString(), "01");
    EXPECT_EQ(table.FieldByName("IDTIPCNABREC").AsString(), "1");
    EXPECT_EQ(svc::SysUtils::DateTimeToIso(table.FieldByName("DTCNABREC").AsDateTime()),
              "2025-03-05T09:00:00");
}

// The import tests show these codes at work: 0001 for a surcharge, 0002 for a discount, 0004 for a
// notary fee, and settlement type 02 for a discounted boleto.
TEST_P(FilterTest, ParametersAndBankSettingsOfTheCompany) {
    svc::TClientDataSet parameters("cdsGeralRec");
    parameters.AddField("CDAJACREREC", svc::FieldType::String, 4);
    parameters.AddField("CDAJDESCREC", svc::FieldType::String, 4);
    parameters.AddField("CDTPBXRBDES", svc::FieldType::String, 2);
    parameters.AddField("CDAJDESCBDES", svc::FieldType::String, 4);
    parameters.AddField("CDTPDEBIBDES", svc::FieldType::String, 4);
    parameters.AddField("CDAJTXCARTCNAB", svc::FieldType::String, 4);
    parameters.CreateDataSet();
    LoadInto(parameters, Ok(demo->Call("GetParametros")));
    ASSERT_EQ(parameters.RecordCount(), 1);
    EXPECT_EQ(parameters.FieldByName("CDAJACREREC").AsString(), "0001");
    EXPECT_EQ(parameters.FieldByName("CDAJDESCREC").AsString(), "0002");
    EXPECT_EQ(parameters.FieldByName("CDTPBXRBDES").AsString(), "02");
    EXPECT_EQ(parameters.FieldByName("CDAJTXCARTCNAB").AsString(), "0004");

    svc::TClientDataSet settings("cdsEmprBanc");
    settings.AddField("IDPADRCNABREC", svc::FieldType::String, 20);
    settings.CreateDataSet();
    LoadInto(settings, Ok(demo->Call("GetEmprBanc", {TRpcArg::Text("01"), TRpcArg::Text("104")})));
    EXPECT_EQ(settings.FieldByName("IDPADRCNABREC").AsString(), "SIGCB");
    LoadInto(settings, Ok(demo->Call("GetEmprBanc", {TRpcArg::Text("1"), TRpcArg::Text("341")})));
    EXPECT_EQ(settings.FieldByName("IDPADRCNABREC").AsString(), "PADRAO");
    // Loading replaces what the table held: the count of 0 would fail if the record of bank 341
    // were still there. A bank without settings gives an empty answer, not an error.
    LoadInto(settings, Ok(demo->Call("GetEmprBanc", {TRpcArg::Text("01"), TRpcArg::Text("077")})));
    EXPECT_EQ(settings.RecordCount(), 0);
}

// Runs the tests once per database engine, with the engine's name as suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Backends, FilterTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace servertest
