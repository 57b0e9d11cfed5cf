/*
 * Checks the display rules that the "Retorno" dataset definitions give their fields, with neither
 * server nor form. Rows come from a JSON packet or from Append and Post, and the tests read back
 * what an operator would see. Calculated fields need OnCalcFields set before the rows are loaded.
 */
#include "browser/retorno_tables.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using namespace Cli_rec00200;
using svc::TClientDataSet;

TEST(RetornoTables, ReturnsKeepTheirDisplayThroughAPacketFromTheServer) {
    TClientDataSet cds("cdsCnabRec");
    // Defined before the load: the packet carries only names, types and sizes, so the label and
    // the date format must survive it.
    DefineCnabRec(cds);
    cds.OnCalcFields = CalcDataNome;
    cds.LoadFromPacket(nlohmann::json::parse(R"({
        "fields":[{"name":"DTCNABREC","type":"datetime"},
                  {"name":"NMOPERADOR","type":"string","size":40},
                  {"name":"NRCNABREC","type":"string","size":10}],
        "rows":[["2024-03-15T09:05:41","Operador Demo","0000000001"],
                [null,"Sem Data","0000000002"]]})"));

    EXPECT_EQ(cds.FieldByName("DTCNABREC").DisplayText(), "sex 15/03/2024 09:05");
    EXPECT_EQ(cds.FieldByName("DTCNABREC").DisplayLabel, "Data/Hora");
    EXPECT_EQ(cds.FieldByName("DATANOME").AsString(), "15/03/2024 09:05:41 - Operador Demo");
    cds.Next();
    EXPECT_EQ(cds.FieldByName("DTCNABREC").DisplayText(), "");
    // A null date gives an empty text, but the separator stays.
    EXPECT_EQ(cds.FieldByName("DATANOME").AsString(), " - Sem Data");
}

TEST(RetornoTables, WeekdaysAreTheShortBrazilianNames) {
    TClientDataSet cds;
    DefineCnabRec(cds);
    cds.CreateDataSet();
    // In March 2024 the 10th was a Sunday, the 13th a Wednesday and the 16th a Saturday.
    const std::pair<int, const char*> days[] = {{10, "dom"}, {13, "qua"}, {16, "sáb"}};
    for (auto [day, name] : days) {
        cds.Append();
        cds.FieldByName("DTCNABREC").SetDateTime(svc::SysUtils::EncodeDate(2024, 3, day));
        cds.Post();
        std::string text = cds.FieldByName("DTCNABREC").DisplayText();
        // Cut at the space, not after three bytes, because "sáb" takes four in UTF-8.
        EXPECT_EQ(text.substr(0, text.find(' ')), name);
    }
}

TEST(RetornoTables, BoletoShowsItsAmountWithSeparatorsAndItsDueDateWithoutMidnight) {
    TClientDataSet cds;
    DefineBoletReceber(cds);
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName("VRFINALBREC").SetFloat(1234.5);
    cds.FieldByName("DTVENBOLREC").SetDateTime(svc::SysUtils::EncodeDate(2025, 2, 13));
    cds.Post();
    EXPECT_EQ(cds.FieldByName("VRFINALBREC").DisplayText(), "1.234,50");
    EXPECT_EQ(cds.FieldByName("DTVENBOLREC").DisplayText(), "13/02/2025");
    cds.Edit();
    // Any time other than midnight is shown.
    cds.FieldByName("DTVENBOLREC").SetString("13/02/2025 10:30");
    cds.Post();
    EXPECT_EQ(cds.FieldByName("DTVENBOLREC").DisplayText(), "13/02/2025 10:30:00");
}

TEST(RetornoTables, SituationColours) {
    EXPECT_EQ(SituacaoCor("90"), 32768);
    EXPECT_EQ(SituacaoCor("01"), 255);
    EXPECT_EQ(SituacaoCor("20"), 8421376);
    EXPECT_EQ(SituacaoCor("00"), svc::clDefault);
    EXPECT_EQ(SituacaoCor("10"), svc::clDefault);
    // An empty situation takes the default colour, like "00" and "10".
    EXPECT_EQ(SituacaoCor(""), svc::clDefault);
}

}  // namespace
