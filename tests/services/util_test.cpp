#include <gtest/gtest.h>

#include <string>

#include "services/util/consiste.h"
#include "services/util/datetime.h"
#include "services/util/messages.h"
#include "services/util/morvala.h"
#include "services/util/number_format.h"

namespace svc {
namespace {

using namespace Consiste;
using SysUtils::EncodeDate;
using SysUtils::EncodeTime;

TEST(Consiste, TextHelpers) {
    struct Pad {
        const char* text;
        int width;
        const char* ajusta;
        const char* padr;
    };
    const Pad pads[] = {
        {"1", 3, "001", "1  "},         {"", 3, "", "   "},
        {"   ", 3, "", "   "},          {" 12 ", 4, "0012", " 12 "},
        {"12345", 3, "12345", "12345"}, {"7", 10, "0000000007", "7         "},
        {"ç", 3, "00ç", "ç  "},
    };
    for (const Pad& p : pads) {
        EXPECT_EQ(Ajusta(p.text, p.width), p.ajusta) << p.text;
        EXPECT_EQ(PadR(p.text, p.width), p.padr) << p.text;
    }
    struct Cut {
        const char* text;
        int n;
        const char* right;
        const char* left;
    };
    const Cut cuts[] = {
        {"0000012345", 4, "2345", "0000"},
        {"0000000012", 4, "0012", "0000"},
        {"12", 4, "12", "12"},
        {"abc", 0, "", ""},
        {"Sábado", 3, "ado", "Sáb"},
        {"ação", 2, "ão", "aç"},
    };
    for (const Cut& c : cuts) {
        EXPECT_EQ(Right(c.text, c.n), c.right) << c.text;
        EXPECT_EQ(LeftChars(c.text, c.n), c.left) << c.text;
    }
    EXPECT_EQ(AllTrim("  a b \t\r\n"), "a b");
    EXPECT_EQ(AllTrim("   "), "");
    EXPECT_TRUE(EmptyString(""));
    EXPECT_TRUE(EmptyString(" \t "));
    EXPECT_FALSE(EmptyString(" 0 "));
}

TEST(Consiste, RoundDecRoundsTheDecimalTextHalfAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {1.005, 2, 1.01},
        {0.1 + 0.2, 2, 0.3},
        {2.675, 2, 2.68},
        {-1.005, 2, -1.01},
        {1.115, 2, 1.12},
        {0.125, 2, 0.13},
        {0.5, 0, 1},
        {-0.5, 0, -1},
        {99.995, 2, 100},
        {0.004, 2, 0},
        {1e-20, 2, 0},
        {1234567890123.45, 2, 1234567890123.45},
        {123456789012.345, 2, 123456789012.35},
        {999999999999999, 2, 999999999999999},
        {12.3456, 3, 12.346},
        {1.45, 1, 1.5},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundDec(c.value, c.decimals), c.expected) << c.value;
    EXPECT_EQ(RoundDec(0.1 + 0.2, 2), RoundDec(0.3, 2));
    // Every amount with a third decimal rounds as its decimal text says.
    for (long long milli = -200000; milli <= 200000; ++milli) {
        double value = static_cast<double>(milli) / 1000.0;
        long long mag = milli < 0 ? -milli : milli;
        long long cents = mag / 10 + (mag % 10 >= 5 ? 1 : 0);
        double expected = static_cast<double>(milli < 0 ? -cents : cents) / 100.0;
        ASSERT_EQ(RoundDec(value, 2), expected) << value;
    }
}

TEST(Consiste, NomeSemana) {
    const char* names[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};
    for (int i = 0; i < 7; ++i)  // 17/03/2024 was a Sunday
        EXPECT_EQ(NomeSemana(EncodeDate(2024, 3, 17 + i) + 0.75), names[i]);
    EXPECT_EQ(LeftChars(NomeSemana(EncodeDate(2024, 3, 23)), 3), "Sáb");
    EXPECT_EQ(NomeSemana(kZeroDate), "Sábado");
}

TEST(Consiste, MaxNumberLimitsIntegerAndDecimalDigits) {
    struct Case {
        const char* text;
        char key;
        int selStart, selLength;
        bool accepted;
    };
    const Case cases[] = {
        {"1234567890", '1', 10, 0, false},  // an 11th integer digit
        {"1234567890", '1', 0, 1, true},    // replaces a selected digit
        {"1.234.567.890", '1', 13, 0, false},
        {"123.456.789", '1', 11, 0, true},  // separators do not count
        {"12,34", '5', 5, 0, false},        // a 3rd decimal
        {"12,3", '4', 4, 0, true},
        {"12,34", '9', 0, 0, true},
        {"12,34", '9', 3, 2, true},
        {"123", ',', 3, 0, true},
        {"12,3", ',', 2, 0, false},   // a second separator
        {"12,3", ',', 2, 1, true},    // replaces the selected one
        {"12345", ',', 1, 0, false},  // would leave 4 decimals
        {"", '5', 0, 0, true},
        {"12", 'a', 2, 0, false},
        {"12", '-', 2, 0, false},
        {"12", '.', 2, 0, false},
        {"1234567890", '\b', 10, 0, true},
        {"1234567890", '\x03', 10, 0, true},  // Ctrl+C
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaxNumber(c.text, 10, 2, c.key, c.selStart, c.selLength), c.accepted)
            << c.text << " key " << int(c.key) << " at " << c.selStart;
    EXPECT_FALSE(MaxNumber("12", 10, 0, ',', 2, 0)) << "no decimals allowed";
}

TEST(DateTime, CalendarAndNumbering) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2024, 3, 15), 45366);
    EXPECT_EQ(EncodeDate(1, 1, 1), SysUtils::kMinDateTime);
    TDateTime d;
    struct Bad {
        int y, m, d;
    };
    for (Bad b :
         {Bad{2023, 2, 29}, Bad{1900, 2, 29}, Bad{2024, 2, 30}, Bad{2024, 4, 31}, Bad{2024, 13, 1},
          Bad{2024, 0, 1}, Bad{2024, 1, 0}, Bad{0, 1, 1}, Bad{10000, 1, 1}})
        EXPECT_FALSE(SysUtils::TryEncodeDate(b.y, b.m, b.d, d)) << b.y << "-" << b.m << "-" << b.d;
    EXPECT_TRUE(SysUtils::TryEncodeDate(2000, 2, 29, d));
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0), EConvertError);
    for (long day = -693593; day <= 2958465; day += 97) {
        int y, m, dd;
        SysUtils::DecodeDate(day, y, m, dd);
        ASSERT_EQ(EncodeDate(y, m, dd), day);
    }
    EXPECT_EQ(SysUtils::DayOfWeek(0), 7);
    EXPECT_EQ(SysUtils::DayOfWeek(EncodeDate(2024, 3, 17)), 1);
    EXPECT_EQ(SysUtils::DayOfWeek(-1), 6);
    TDateTime now = SysUtils::Now();
    EXPECT_EQ(SysUtils::Date(), static_cast<double>(static_cast<long>(now)));
    EXPECT_GT(now, EncodeDate(2024, 1, 1));
}

TEST(DateTime, FormatsOfTheSystem) {
    TDateTime sat = EncodeDate(2024, 3, 23) + EncodeTime(9, 5, 7, 45);
    struct Case {
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {"dd/mm/yyyy", "23/03/2024"},
        {"ddd ddddd hh:nn", "sáb 23/03/2024 09:05"},
        {"yymmddhhnnss", "240323090507"},
        {"YYMMDDHHNNSS", "240323090507"},
        {"hh:nn:ss", "09:05:07"},
        {"hh:mm", "09:05"},
        {"d/m/yy", "23/3/24"},
        {"dddd", "sábado"},
        {"mmm mmmm", "mar março"},
        {"hh:nn:ss.zzz", "09:05:07.045"},
        {"c", "23/03/2024 09:05:07"},
        {"'dia' dd", "dia 23"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SysUtils::FormatDateTime(c.pattern, sat), c.text) << c.pattern;
    EXPECT_EQ(SysUtils::FormatDateTime("ddd", EncodeDate(2024, 3, 18)), "seg");
    EXPECT_EQ(SysUtils::FormatDateTime("hh:nn:ss", EncodeTime(23, 59, 59, 999)), "23:59:59");
}

TEST(DateTime, IsoTextsBothWays) {
    TDateTime t = EncodeDate(2024, 2, 29) + EncodeTime(13, 4, 5, 6);
    EXPECT_EQ(SysUtils::DateToIso(t), "2024-02-29");
    EXPECT_EQ(SysUtils::DateTimeToIso(t), "2024-02-29T13:04:05.006");
    EXPECT_EQ(SysUtils::DateTimeToIso(EncodeDate(2024, 2, 29)), "2024-02-29T00:00:00");
    EXPECT_EQ(SysUtils::DateToIso(kZeroDate), "1899-12-30");
    TDateTime back;
    ASSERT_TRUE(SysUtils::TryIsoToDateTime("2024-02-29T13:04:05.006", back));
    EXPECT_EQ(SysUtils::DateTimeToIso(back), "2024-02-29T13:04:05.006");
    ASSERT_TRUE(SysUtils::TryIsoToDateTime("2024-02-29", back));
    EXPECT_EQ(back, EncodeDate(2024, 2, 29));
    for (const char* bad : {"2023-02-29", "2024-2-29", "2024-02-29T24:00:00", "2024-02-29T10:00",
                            "2024-02-29 10:00:00", "2024-02-29T10:00:00.5", "x"})
        EXPECT_FALSE(SysUtils::TryIsoToDateTime(bad, back)) << bad;
    ASSERT_TRUE(SysUtils::TryStrToDateTime("15/03/2024 10:20", back));
    EXPECT_EQ(SysUtils::DateTimeToStr(back), "15/03/2024 10:20:00");
    // A date-time without a time of day shows as its date.
    EXPECT_EQ(SysUtils::DateTimeToStr(EncodeDate(2025, 3, 14)), "14/03/2025");
}

TEST(NumberFormat, BrazilianSeparators) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"#,##0.00", 1234.56, "1.234,56"},
        {"#,##0.00", -1234.56, "-1.234,56"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", 0.005, "0,01"},
        {"#,##0.00", -0.001, "0,00"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", 999.995, "1.000,00"},
        {"#,##0.00", 12, "12,00"},
        {"0.00", 1234.5, "1234,50"},
        {"#,##0", 1234.5, "1.235"},
        {"000", 7, "007"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SysUtils::FormatFloat(c.format, c.value), c.text) << c.value;
    EXPECT_EQ(SysUtils::FloatToStr(1234.5), "1234,5");
    EXPECT_EQ(SysUtils::FloatToStr(0.1 + 0.2), "0,30000000000000004");
    EXPECT_EQ(SysUtils::FloatToStr(100), "100");
    EXPECT_EQ(SysUtils::FloatToStr(-0.5), "-0,5");
    EXPECT_EQ(SysUtils::FloatToStr(1e20), "1E20");
    double v;
    EXPECT_TRUE(SysUtils::TryStrToFloat(" 1234,56 ", v));
    EXPECT_EQ(v, 1234.56);
    EXPECT_TRUE(SysUtils::TryStrToFloat("-0.5", v));
    EXPECT_EQ(v, -0.5);
    for (const char* bad : {"", "1.234,56", "12a", "inf", "nan", ","})
        EXPECT_FALSE(SysUtils::TryStrToFloat(bad, v)) << bad;
}

TEST(Messages, CatalogueLookups) {
    TMessages msg{"ARQU_DEVE_SER|Arquivo deve ser informado.",
                  "VRTXCART_NINF|Taxa de cartório não informada. ",
                  "Gera_Log|Atenção! Serão gerados os arquivos de log (%s) e (%s). Confirma?",
                  "PIPE|a|b",
                  "ARQU_DEVE_SER|segunda",
                  "SEMTEXTO"};
    EXPECT_EQ(msg.GetMsgCount(), 6);
    EXPECT_EQ(msg.Msg("ARQU_DEVE_SER"), "Arquivo deve ser informado.") << "the first line wins";
    EXPECT_EQ(msg.Msg("VRTXCART_NINF"), "Taxa de cartório não informada. ") << "blanks kept";
    EXPECT_EQ(msg.Msg("PIPE"), "a|b");
    EXPECT_EQ(msg.Msg("SEMTEXTO"), "");
    EXPECT_EQ(msg.Msg("DTPG_NINF"), "DTPG_NINF") << "a missing key gives the key";
    EXPECT_EQ(msg.Msg("arqu_deve_ser"), "arqu_deve_ser") << "keys are case-sensitive";
    EXPECT_EQ(msg.Lines()[3], "PIPE|a|b");
    EXPECT_EQ(TMessages::KeyOf(msg.Lines()[3]), "PIPE");
    EXPECT_EQ(FormatMsg(msg.Msg("Gera_Log"), {"a.cds", "b.cds"}),
              "Atenção! Serão gerados os arquivos de log (a.cds) e (b.cds). Confirma?");
    EXPECT_EQ(FormatMsg("100%% %s %s", {"x"}), "100% x %s");
}

TEST(Morvala, LoginGlobals) {
    Morvala::ClearLogin();
    EXPECT_FALSE(Morvala::AcessoOperEmpresa("DEMO", "01"));
    Morvala::SetServer("127.0.0.1", 8211);
    Morvala::SetLogin({"DEMO",
                       "Operador Demo",
                       {"01", "03"},
                       {{"0001", EncodeDate(2024, 3, 15)}, {"0002", EncodeDate(2024, 3, 14)}},
                       "01",
                       "0001",
                       "token"});
    EXPECT_EQ(Morvala::Operador(), "DEMO");
    EXPECT_EQ(Morvala::EmprProc(), "01");
    EXPECT_EQ(Morvala::FiliProc(), "0001");
    EXPECT_EQ(Morvala::DataProc(Morvala::FiliProc()), EncodeDate(2024, 3, 15));
    EXPECT_EQ(Morvala::DataProc("0002"), EncodeDate(2024, 3, 14));
    EXPECT_EQ(Morvala::DataProc("0009"), kZeroDate);
    EXPECT_EQ(Morvala::WebURL(), "127.0.0.1");
    EXPECT_EQ(Morvala::WebPort(), 8211);
    EXPECT_TRUE(Morvala::AcessoOperEmpresa("DEMO", "03"));
    EXPECT_FALSE(Morvala::AcessoOperEmpresa("DEMO", "02"));
    EXPECT_FALSE(Morvala::AcessoOperEmpresa("GERENTE", "01"));
    Morvala::ClearLogin();
    EXPECT_FALSE(Morvala::AcessoOperEmpresa("DEMO", "01"));
    EXPECT_EQ(Morvala::WebPort(), 8211) << "the server address outlives a logout";
}

}  // namespace
}  // namespace svc
