#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/data/dataset.h"
#include "services/data/filter.h"
#include "services/util/datetime.h"
#include "tests/services/tables.h"

namespace svc {
namespace {

// Staging lines: number, BOLETO, SITUACAO, amount.
struct Line {
    const char* line;
    const char* boleto;
    const char* situacao;
    double paid;  // < 0: null
};

class FilterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::DefineStaging(ds);
        ds.CreateDataSet();
        const Line lines[] = {
            {"0000000001", "", "", -1},           // header: no boleto
            {"0000000002", "BOLETO", "S", 10.5},  // accepted
            {"0000000003", "BOLETO", "", 20},     // not accepted
            {"0000000004", "BOLETO", "N", 0},     // refused
            {"0000000005", "", "S", -1},          // trailer
        };
        for (const Line& l : lines) {
            ds.Append();
            ds.FieldByName("CDLINHA").SetString(l.line);
            ds.FieldByName("BOLETO").SetString(l.boleto);
            ds.FieldByName("SITUACAO").SetString(l.situacao);
            if (l.paid >= 0) ds.FieldByName("VRPAGO").SetFloat(l.paid);
            ds.Post();
        }
    }
    // Line numbers the filter lets through (last digit only).
    std::string Visible(const std::string& filter) {
        // The text is set while filtering is off, so it takes effect only on the next call.
        // Switching off again at the end keeps that true for the next use and shows all rows
        // again.
        ds.SetFilter(filter);
        ds.SetFiltered(true);
        std::string out;
        for (ds.First(); !ds.Eof(); ds.Next()) out += ds.FieldByName("CDLINHA").AsString().back();
        ds.SetFiltered(false);
        return out;
    }
    TClientDataSet ds{"cdsRetorno"};
};

TEST_F(FilterTest, TheSystemsFilterTexts) {
    EXPECT_EQ(Visible("NOT BOLETO IS NULL"), "234");
    EXPECT_EQ(Visible("NOT BOLETO IS NULL AND SITUACAO = 'S'"), "2");

    TClientDataSet err("cdsErro");
    testing::DefineErrors(err);
    err.CreateDataSet();
    testing::AddError(err, "0000000001", "Linha em branco", "S");
    testing::AddError(err, "0000000007", "Data de crédito não é uma data válida", "N");
    testing::AddError(err, "0000000012", "Valor pago é diferente", "N");
    testing::AddError(err, "0000000012", "Taxa de cartório inválida.", "N");
    err.SetFilter("CDGERAL = 'S'OR CDLINHA = '0000000012'");
    err.SetFiltered(true);
    std::vector<std::string> shown;
    for (err.First(); !err.Eof(); err.Next())
        shown.push_back(err.FieldByName("DESCRICAO").AsString());
    EXPECT_EQ(shown, (std::vector<std::string>{"Linha em branco", "Valor pago é diferente",
                                               "Taxa de cartório inválida."}));
}

TEST_F(FilterTest, OperatorsPrecedenceAndNulls) {
    struct Case {
        const char* filter;
        const char* visible;
    };
    const Case cases[] = {
        {"BOLETO IS NULL", "15"},
        {"boleto is not null", "234"},
        {"SITUACAO <> 'S'", "4"},  // a null field compares false
        {"NOT SITUACAO = 'S'", "134"},
        {"VRPAGO > 10", "23"},
        {"VRPAGO >= 10.5", "23"},
        {"VRPAGO < 10.5", "4"},
        {"VRPAGO <= 0", "4"},
        {"VRPAGO = 20", "3"},
        {"VRPAGO > -1", "234"},
        {"VRPAGO = '10,5'", "2"},
        {"CDLINHA > '0000000003'", "45"},
        {"CDLINHA >= '0000000003' AND CDLINHA <= '0000000004'", "34"},
        {"SITUACAO = 'S' OR SITUACAO = 'N' AND VRPAGO = 0", "245"},  // AND binds first
        {"(SITUACAO = 'S' OR SITUACAO = 'N') AND VRPAGO = 0", "4"},
        {"NOT (BOLETO IS NULL OR SITUACAO = 'N')", "23"},
        {"NOT NOT BOLETO IS NULL", "15"},
        {"'a' = 'a'", "12345"},
        {"SITUACAO = 'S''S'", ""},
        {"CDLINHA = BOLETO", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Visible(c.filter), c.visible) << c.filter;
}

TEST_F(FilterTest, DateFieldsCompareWithDateTexts) {
    ds.First();
    ds.Edit();
    ds.FieldByName("DTOCORRENCIA").SetDateTime(SysUtils::EncodeDate(2024, 3, 15));
    ds.Post();
    EXPECT_EQ(Visible("DTOCORRENCIA = '15/03/2024'"), "1");
    EXPECT_EQ(Visible("DTOCORRENCIA > '2024-03-14'"), "1");
    EXPECT_EQ(Visible("DTOCORRENCIA < '2024-03-15'"), "");
}

TEST_F(FilterTest, MalformedTextsAndUnknownFieldsAreErrors) {
    const char* bad[] = {
        "",
        "   ",
        "NOT",
        "BOLETO IS",
        "BOLETO IS NOT",
        "BOLETO NULL",
        "BOLETO = ",
        "= 'S'",
        "SITUACAO = 'S",
        "(BOLETO IS NULL",
        "BOLETO IS NULL)",
        "SITUACAO == 'S'",
        "SITUACAO = 'S' AND",
        "SITUACAO = 'S' SITUACAO = 'N'",
        "SITUACAO = 1",        // text against a number
        "VRPAGO = 'abc'",      // not a number
        "DTOCORRENCIA = 'x'",  // not a date
        "'S' IS NULL",
        "SITUACAO = 'S' # x",
        "1.2.3 = VRPAGO",
    };
    for (const char* text : bad) {
        // With filtering off the text is merely stored, so the error surfaces in SetFiltered. It
        // must leave filtering off, or the next SetFilter in this loop would throw by itself.
        ds.SetFilter(text);
        EXPECT_THROW(ds.SetFiltered(true), EDatabaseError) << text;
        EXPECT_FALSE(ds.Filtered()) << text;
    }
    ds.SetFilter("NOSUCHFIELD IS NULL");
    try {
        ds.SetFiltered(true);
        FAIL() << "unknown field accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown field 'NOSUCHFIELD'"), std::string::npos)
            << e.what();
    }
}

TEST_F(FilterTest, QuotedValuesMatchExactly) {
    ds.First();
    ds.Edit();
    ds.FieldByName("NMRAZSOCCLIE").SetString("D'Ávila' OR 'a' = 'a");
    ds.Post();
    EXPECT_EQ(QuotedStr("0000000012"), "'0000000012'");
    // Pasted in without escaping, the quotes in the value would end the text early and 'a' = 'a'
    // would let all five lines through.
    EXPECT_EQ(Visible("NMRAZSOCCLIE = " + QuotedStr("D'Ávila' OR 'a' = 'a")), "1");
    EXPECT_EQ(Visible("NMRAZSOCCLIE = " + QuotedStr("x' OR 'a' = 'a")), "");
}

TEST_F(FilterTest, AFailedChangeKeepsTheFilterInForce) {
    ds.SetFilter("NOT BOLETO IS NULL");
    ds.SetFiltered(true);
    // With the filter on, a new text is checked at once; when that throws, the old text and its
    // three rows stay.
    EXPECT_THROW(ds.SetFilter("NOT BOLETO IS"), EDatabaseError);
    EXPECT_EQ(ds.Filter(), "NOT BOLETO IS NULL");
    EXPECT_EQ(ds.RecordCount(), 3);
}

TEST_F(FilterTest, FilterChangesMoveToTheFirstVisibleRecordAndScroll) {
    ds.SetRecNo(4);
    int scrolls = 0;
    ds.AfterScroll = [&](TClientDataSet&) { ++scrolls; };
    ds.SetFilter("NOT BOLETO IS NULL");
    EXPECT_EQ(scrolls, 0) << "the filter is off: only the text changes";
    ds.SetFiltered(true);
    EXPECT_EQ(ds.FieldByName("CDLINHA").AsString(), "0000000002");
    ds.SetFilter("SITUACAO = 'N'");
    EXPECT_EQ(ds.FieldByName("CDLINHA").AsString(), "0000000004");
    ds.SetFiltered(false);
    EXPECT_EQ(scrolls, 3);
    EXPECT_EQ(ds.RecNo(), 1);
}

TEST_F(FilterTest, AnEditThatLeavesTheFilterHidesTheRecord) {
    ds.SetFilter("NOT BOLETO IS NULL");
    ds.SetFiltered(true);
    ds.Edit();
    ds.FieldByName("BOLETO").Clear();
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldByName("CDLINHA").AsString(), "0000000003");
}

}  // namespace
}  // namespace svc
