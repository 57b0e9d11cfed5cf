// The cells of `carregar` files: amounts, dates, encodings and the CSV's own rules.
#include <gtest/gtest.h>

#include "server/admin/csv_text.h"
#include "server/admin/load_values.h"

namespace retorno_server::admin {
namespace {

// The last mark counts as the decimal mark when one or two digits follow it, and a mark that
// repeats groups thousands: "1.234.567" is 123456700 cents. A lone mark before three digits, as in
// "1.234", could be either, so it is refused and not guessed.
TEST(LoadValues, AmountsWithEitherDecimalMark) {
    const struct {
        const char* text;
        std::int64_t cents;
    } good[] = {{"1234,56", 123456},      {"1.234,56", 123456},
                {"1234.56", 123456},      {"1,234.56", 123456},
                {"1234", 123400},         {"0,5", 50},
                {"1.234.567", 123456700}, {"1.234.567,89", 123456789},
                {"-3,10", -310}};
    for (const auto& c : good) {
        Problem why;
        EXPECT_EQ(ParseCents(c.text, why), c.cents) << c.text;
    }
    const struct {
        const char* text;
        Problem why;
    } bad[] = {{"12,345", Problem::TooManyDecimals},
               {"1.234", Problem::TooManyDecimals},
               {"1.234,567", Problem::TooManyDecimals},
               {"12a", Problem::BadAmount},
               {"1..2", Problem::BadAmount},
               {"1.23,45", Problem::BadAmount},
               {",50", Problem::BadAmount},
               {"R$ 10", Problem::BadAmount}};
    for (const auto& c : bad) {
        // No case expects Blank, so a refusal that left `why` unset would fail the comparison.
        Problem why = Problem::Blank;
        EXPECT_FALSE(ParseCents(c.text, why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

// Slashes mean day first and hyphens year first; "05-03-2025" and "2025/03/05" mix the two and are
// refused. February 29 passes for 2024, a leap year, and fails for 2025.
TEST(LoadValues, DatesInEitherOrderAndOnlyRealDays) {
    EXPECT_EQ(ParseDate("05/03/2025"), "2025-03-05");
    EXPECT_EQ(ParseDate("5/3/2025"), "2025-03-05");
    EXPECT_EQ(ParseDate("2025-03-05"), "2025-03-05");
    EXPECT_EQ(ParseDate("29/02/2024"), "2024-02-29");
    for (const char* bad : {"29/02/2025", "31/04/2025", "2025-13-01", "05-03-2025", "05/03/25",
                            "2025/03/05", "0/3/2025", ""})
        EXPECT_FALSE(ParseDate(bad)) << bad;
}

TEST(LoadValues, Latin1AndWindows1252BecomeUtf8AndUtf8StaysAsItIs) {
    EXPECT_EQ(ToUtf8("Jo\xe3o Concei\xe7\xe3o"), "João Conceição");
    // In Windows-1252 these bytes are curly quotes and the euro sign. The literal is split because
    // a hex escape takes in every hex digit after it, and the "a" of "aspas" is one.
    EXPECT_EQ(ToUtf8("\x93"
                     "aspas"
                     "\x94 \x80"),
              "“aspas” €");
    // The leading byte order mark is dropped, or it would stick to the first column's name.
    EXPECT_EQ(ToUtf8("\xEF\xBB\xBF"
                     "Jo\xc3\xa3o"),
              "João");
    // A byte that only Latin-1 explains turns the whole file to Latin-1.
    EXPECT_EQ(ToUtf8("\xc3\xa3 \xe9"), "Ã£ é");
}

TEST(LoadValues, CsvCellsQuotesAndLines) {
    std::vector<LoadFinding> findings;
    const CsvText csv = SplitCsv(
        "A,B,C\r\n"
        "1, \"x, \"\"y\"\"\" ,3\r\n"
        "\r\n"
        "\"duas\nlinhas\",b,c\n"
        ",,\n"
        "4,5,6",
        findings);
    EXPECT_TRUE(findings.empty());
    EXPECT_EQ(csv.separator, ',');
    EXPECT_EQ(csv.header.cells, (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(csv.records.size(), 3u);
    EXPECT_EQ(csv.records[0].cells, (std::vector<std::string>{"1", "x, \"y\"", "3"}));
    EXPECT_EQ(csv.records[1].line, 4);
    EXPECT_EQ(csv.records[1].cells[0], "duas\nlinhas");
    EXPECT_EQ(csv.records[2].line, 7);  // the line of empty cells is skipped
    // The semicolon wins although the header also holds a comma, so "2,5" stays one cell.
    EXPECT_EQ(SplitCsv("A;B,C\n1;2,5\n", findings).records[0].cells,
              (std::vector<std::string>{"1", "2,5"}));

    SplitCsv("A;B\n1;\"aberta\n2;3\n", findings);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(Describe(findings[0]),
              "linha 2: aspas abertas que não se fecham até o fim do arquivo");
}

}  // namespace
}  // namespace retorno_server::admin
