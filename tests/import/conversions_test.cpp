// Dates and amounts of a return file into the staging record in progress.
#include <gtest/gtest.h>

#include "import/staging.h"
#include "services/util/datetime.h"

namespace Cli_rec00202 {
namespace {

using svc::SysUtils::EncodeDate;

// Each row is a text, a format and the date expected. Length picks the layout first, and the
// format then only says whether the day leads: six characters are day first for "ddmmyy", eight
// for "ddmmyyyy", and otherwise the year leads. Two-digit years turn between 79 and 80: "311279"
// is 2079, "311280" is 1980.
TEST(StringToDate, LayoutsByLengthAndFormat) {
    const struct {
        const char* text;
        const char* format;
        svc::TDateTime expected;
    } cases[] = {
        {"150399", "ddmmyy", EncodeDate(1999, 3, 15)},
        {"990315", "yymmdd", EncodeDate(1999, 3, 15)},
        {"990315", "ddmmyyyy", EncodeDate(1999, 3, 15)},  // six characters: year first
        {"15031999", "ddmmyyyy", EncodeDate(1999, 3, 15)},
        {"19990315", "yyyymmdd", EncodeDate(1999, 3, 15)},
        {"19990315", "ddmmyy", EncodeDate(1999, 3, 15)},  // eight: not "ddmmyyyy"
        {"311279", "ddmmyy", EncodeDate(2079, 12, 31)},
        {"311280", "ddmmyy", EncodeDate(1980, 12, 31)},
        {"290224", "ddmmyy", EncodeDate(2024, 2, 29)},
        // Not a date: the zero date.
        {"000000", "ddmmyy", 0},
        {"011324", "ddmmyy", 0},
        {"310424", "ddmmyy", 0},
        {"290223", "ddmmyy", 0},
        {"15A399", "ddmmyy", 0},
        {"1503", "ddmmyy", 0},
        {"", "ddmmyy", 0},
        {"15030000", "ddmmyyyy", 0},
    };
    // The trace names the text and format of a failing row, and the loop goes on to the remaining
    // rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.format);
        EXPECT_EQ(ImportStaging::StringToDate(c.text, c.format), c.expected);
    }
}

// Runs the CNAB_ conversions against one staging record. Each call gets the file's line number and
// raw text, writes a field of the current record and may add an error row. Errors pile up within a
// test, so a later check sees those of earlier calls too.
class Conversions : public ::testing::Test {
  protected:
    void SetUp() override {
        st.stCdBancCnab = "341";
        // The conversions write to the current record and F() reads from it, so one has to exist
        // before the first call.
        st.cdsRetorno.Append();
    }
    svc::TField& F(Ret f) { return st.Field(f); }
    std::vector<std::string> Errors() {
        std::vector<std::string> out;
        st.cdsErro.SetFiltered(false);  // the staging's scroll handler filters it
        for (st.cdsErro.First(); !st.cdsErro.Eof(); st.cdsErro.Next())
            out.push_back(st.cdsErro.FieldByName("CDLINHA").AsString() + "|" +
                          st.cdsErro.FieldByName("DESCRICAO").AsString() + "|" +
                          st.cdsErro.FieldByName("CDGERAL").AsString());
        return out;
    }
    ImportStaging st;
};

// Blank and zero dates are two different errors here, and both leave the field null.
TEST_F(Conversions, PaymentDate) {
    st.CNAB_DtPagamento(7, "      ", "ddmmyy");
    st.CNAB_DtPagamento(7, "000000", "ddmmyy");
    EXPECT_TRUE(F(Ret::DTPAGAMENTO).IsNull());
    // "DTPG_NINF" has no text in the catalogue: the error shows its key.
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"0000000007|DTPG_NINF|N",
                                        "0000000007|Data de crédito não é uma data válida|N"}));
    st.CNAB_DtPagamento(7, "01022024", "ddmmyyyy");
    EXPECT_EQ(F(Ret::DTPAGAMENTO).AsDateTime(), EncodeDate(2024, 2, 1));
}

TEST_F(Conversions, OccurrenceAndDueDatesRecordNoErrors) {
    st.CNAB_DtOcorrencia(1, "      ", "ddmmyy");
    st.CNAB_DtVencimento(1, "      ", "ddmmyy");
    EXPECT_TRUE(F(Ret::DTOCORRENCIA).IsNull());
    EXPECT_TRUE(F(Ret::DTVENCIMENTO).IsNull());

    // Zeros are stored as the zero date for the occurrence, so the field is no longer null, while
    // blanks left it null.
    st.CNAB_DtOcorrencia(1, "000000", "ddmmyy");
    EXPECT_FALSE(F(Ret::DTOCORRENCIA).IsNull());
    EXPECT_EQ(F(Ret::DTOCORRENCIA).AsDateTime(), svc::kZeroDate);

    // A good date goes in first, so the null after the zeros shows that they clear the field.
    st.CNAB_DtVencimento(1, "100324", "ddmmyy");
    EXPECT_EQ(F(Ret::DTVENCIMENTO).AsDateTime(), EncodeDate(2024, 3, 10));
    st.CNAB_DtVencimento(1, "000000", "ddmmyy");
    EXPECT_TRUE(F(Ret::DTVENCIMENTO).IsNull());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Conversions, AmountsThatSet) {
    // Amounts are whole cents without a separator: 150 is 1.50.
    st.CNAB_VrNominal(3, "0000000000150");
    EXPECT_EQ(F(Ret::VRNOMINAL).AsFloat(), 1.50);
    // Blank leaves the field as it was; unreadable sets 0.
    st.CNAB_VrNominal(3, "             ");
    EXPECT_EQ(F(Ret::VRNOMINAL).AsFloat(), 1.50);
    // With 12.34 stored first, the 0 below shows that the unreadable text overwrote it.
    st.CNAB_VrPagamento(3, "0000000001234");
    st.CNAB_VrPagamento(3, "00000000A1234");
    EXPECT_FALSE(F(Ret::VRPAGO).IsNull());
    EXPECT_EQ(F(Ret::VRPAGO).AsFloat(), 0.0);
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "0000000003|Valor nominal do título não é um valor válido|N",
                            "0000000003|VRPG_INV|N"}));
    // Fifteen digits stay exact.
    st.CNAB_VrPagamento(3, "999999999999999");
    EXPECT_EQ(F(Ret::VRPAGO).AsFloat(), 9999999999999.99);
    // Digits are read eight at a time: the bytes beside '0' and '9' in any of the eight,
    // blanks around them, and more than 18 digits.
    st.CNAB_VrPagamento(4, "  000000001234  ");
    EXPECT_EQ(F(Ret::VRPAGO).AsFloat(), 12.34);
    // '/' and ':' are the neighbours of '0' and '9' in ASCII. Only the first text finds 12.34 to
    // overwrite; for the other four the error count below shows the refusal.
    for (const char* text : {"0000/00001234", "0000:00001234", "0000 00001234",
                             "0000000000000000001234", "1234567890123456789"}) {
        st.CNAB_VrPagamento(5, text);
        EXPECT_EQ(F(Ret::VRPAGO).AsFloat(), 0.0) << text;
    }
    // Eighteen digits are the longest accepted. Doubles of this size lie 0.25 apart, so both sides
    // are the nearest one, ending in .75.
    st.CNAB_VrPagamento(4, "123456789012345678");
    EXPECT_EQ(F(Ret::VRPAGO).AsFloat(), 1234567890123456.78);
    EXPECT_EQ(Errors().size(), 7u);
}

TEST_F(Conversions, AmountsThatAdd) {
    // A second call adds to the first: 1.50 + 0.25 = 1.75.
    st.CNAB_VrDesconto(1, "0000000000150");
    st.CNAB_VrDesconto(1, "0000000000025");
    EXPECT_EQ(F(Ret::VRDESCONTO).AsFloat(), 1.75);
    // Sums stay whole cents: 0.10 + 0.20 is 0.30, not 0.30000000000000004.
    st.CNAB_VrTaxaCart(1, "0000000000010");
    st.CNAB_VrTaxaCart(1, "0000000000020");
    EXPECT_EQ(F(Ret::VRTXCART).AsFloat(), 0.30);
    EXPECT_TRUE(Errors().empty());

    // Empty text still gives the surcharge a value, 0 instead of null, besides its error.
    st.CNAB_VrAcrescimo(2, "");
    EXPECT_FALSE(F(Ret::VRACRESCIMO).IsNull());
    EXPECT_EQ(F(Ret::VRACRESCIMO).AsFloat(), 0.0);
    // A comma makes the text unreadable. Unlike the amounts that set, the sum so far is kept: 1.75
    // stays.
    st.CNAB_VrDesconto(2, "12,5");
    st.CNAB_VrTaxaCart(2, "    ");
    EXPECT_EQ(F(Ret::VRDESCONTO).AsFloat(), 1.75);
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"0000000002|VRACRE_NINF|N",
                                        "0000000002|Desconto concedido não é um valor válido|N",
                                        "0000000002|Taxa de cartório não informada. |N"}));
}

}  // namespace
}  // namespace Cli_rec00202
