// Dates and amounts cut from a return file, into the staging record in progress.
#include <cstdint>
#include <cstring>

#include "import/staging.h"
#include "import/text_view.h"
#include "services/util/cents.h"
#include "services/util/datetime.h"

namespace Cli_rec00202 {

using svc::TDateTime;
using svc::TField;

namespace {

// A decimal integer as the platform reads one: leading blanks, then digits only.
bool ReadInt(std::string_view text, int& out) {
    size_t i = 0;
    while (i < text.size() && IsBlankChar(text[i])) ++i;
    // A part with no digits is not read as 0, so a date with a blank day, month or year fails as a
    // whole. Trailing blanks are refused as well: " 5" reads as 5, "5 " does not.
    if (i == text.size()) return false;
    long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Stopping here, before the next multiplication, keeps a long run of digits from
        // overflowing and makes the cast to int exact.
        if (value > 1000000) return false;
    }
    out = static_cast<int>(value);
    return true;
}

// Blank and Invalid are kept apart because the callers log a different message key for each and
// may treat the field differently.
enum class Amount { Blank, Invalid, Read };

// Eight digits at p as their number; false when one of them is not a digit. A return has
// several amounts of 13 digits a line: they are read eight digits at a time.
bool EightDigits(const char* p, std::uint64_t& value) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u, kZeros = 0x3030303030303030u;
    if ((v & kHigh) != kZeros || ((v + 0x0606060606060606u) & kHigh) != kZeros) return false;
    v -= kZeros;
    v = v * 10 + (v >> 8);  // pairs of digits
    v = (((v & 0x000000FF000000FFu) * 0x000F424000000064u) +
         (((v >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >>
        32;
    value = v;
    return true;
}

// An amount with two implied decimals: digits, blanks allowed around them; one pass.
Amount ReadCents(std::string_view text, std::int64_t& cents) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && IsBlankChar(*p)) ++p;
    if (p == end) return Amount::Blank;
    std::int64_t value = 0;
    int digits = 0;
    // At most 16 digits this way: the rest, one by one, finds a 19th.
    for (std::uint64_t eight; end - p >= 8 && digits <= 8 && EightDigits(p, eight); p += 8) {
        value = value * 100000000 + static_cast<std::int64_t>(eight);
        digits += 8;
    }
    for (; p < end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - '0';
        if (digit > 9) break;
        value = value * 10 + digit;
        if (++digits > 18) return Amount::Invalid;
    }
    while (p < end && IsBlankChar(*p)) ++p;
    if (p != end) return Amount::Invalid;
    cents = value;
    return Amount::Read;
}

// Positions are counted from 1 and include both ends, so (5, 8) takes four characters. first must
// be at least 1; a text that is too short gives a shorter or empty part, which ReadInt then
// judges.
std::string_view Part(std::string_view text, size_t first, size_t last) {
    if (first > text.size()) return {};
    return text.substr(first - 1, last - first + 1);
}

}  // namespace

// The length of Texto, not Formato, decides between a two-digit and a four-digit year. Formato is
// then compared with the one day-first name for that length, and any other value reads the year
// first. Every failure comes back as kZeroDate, which callers must test for.
TDateTime ImportStaging::StringToDate(std::string_view Texto, std::string_view Formato) {
    std::string_view day, month, year;
    const bool shortText = Texto.size() <= 6;
    if (shortText) {
        if (Formato == "ddmmyy") {
            day = Part(Texto, 1, 2), month = Part(Texto, 3, 4), year = Part(Texto, 5, 6);
        } else {
            day = Part(Texto, 5, 6), month = Part(Texto, 3, 4), year = Part(Texto, 1, 2);
        }
    } else if (Formato == "ddmmyyyy") {
        day = Part(Texto, 1, 2), month = Part(Texto, 3, 4), year = Part(Texto, 5, 8);
    } else {
        day = Part(Texto, 7, 8), month = Part(Texto, 5, 6), year = Part(Texto, 1, 4);
    }
    int d = 0, m = 0, y = 0;
    if (!ReadInt(day, d) || !ReadInt(month, m) || !ReadInt(year, y)) return svc::kZeroDate;
    // The two-digit year turns at 80: 79 becomes 2079 and 80 becomes 1980.
    if (shortText) y += y < 80 ? 2000 : 1900;
    TDateTime date = svc::kZeroDate;
    // A date the calendar lacks, such as 31/02, ends like unreadable text.
    if (!svc::SysUtils::TryEncodeDate(y, m, d, date)) return svc::kZeroDate;
    return date;
}

// A blank and an unreadable payment date each add an error line and leave the field as it was.
void ImportStaging::CNAB_DtPagamento(int Linha, std::string_view Texto, std::string_view Formato) {
    if (IsBlank(Texto)) {
        Grava_Erro(Linha, Msg("DTPG_NINF"), "N");
        return;
    }
    const TDateTime date = StringToDate(Texto, Formato);
    if (date == svc::kZeroDate) {
        Grava_Erro(Linha, Msg("DTCRED_INV"), "N");
        return;
    }
    Field(Ret::DTPAGAMENTO).SetDateTime(date);
}

void ImportStaging::CNAB_DtOcorrencia(int /*Linha*/, std::string_view Texto,
                                      std::string_view Formato) {
    if (IsBlank(Texto)) return;
    // No error line is written for this date, and an unreadable text is stored as kZeroDate rather
    // than as null.
    Field(Ret::DTOCORRENCIA).SetDateTime(StringToDate(Texto, Formato));
}

void ImportStaging::CNAB_DtVencimento(int /*Linha*/, std::string_view Texto,
                                      std::string_view Formato) {
    if (IsBlank(Texto)) return;
    TField& field = Field(Ret::DTVENCIMENTO);
    const TDateTime date = StringToDate(Texto, Formato);
    // An unreadable due date becomes null, so a value set earlier does not survive it; a blank
    // text does leave it.
    if (date == svc::kZeroDate)
        field.Clear();
    else
        field.SetDateTime(date);
}

namespace {

// Sets the field from the text; a blank text leaves it untouched, an unreadable one sets 0.
void SetAmount(ImportStaging& st, TField& field, int Linha, std::string_view Texto,
               std::string_view keyEmpty, std::string_view keyInvalid) {
    std::int64_t cents = 0;
    switch (ReadCents(Texto, cents)) {
        case Amount::Blank:
            st.Grava_Erro(Linha, st.Msg(keyEmpty), "N");
            return;
        case Amount::Invalid:
            st.Grava_Erro(Linha, st.Msg(keyInvalid), "N");
            field.SetFloat(0.0);
            return;
        case Amount::Read:
            field.SetFloat(static_cast<double>(cents) / 100.0);
            return;
    }
}

}  // namespace

void ImportStaging::CNAB_VrPagamento(int Linha, std::string_view Texto) {
    SetAmount(*this, Field(Ret::VRPAGO), Linha, Texto, "VRPG_NINF", "VRPG_INV");
}

// One key serves both cases, so the error line does not tell a blank nominal value from an
// unreadable one.
void ImportStaging::CNAB_VrNominal(int Linha, std::string_view Texto) {
    SetAmount(*this, Field(Ret::VRNOMINAL), Linha, Texto, "VRTITU_INV", "VRTITU_INV");
}

// Adds the text's value to the field (0 for a blank or unreadable text, after its error
// line), so that several positions can feed one amount; the field always ends with a number.
void ImportStaging::AddAmount(TField& field, int Linha, std::string_view Texto,
                              std::string_view keyEmpty, std::string_view keyInvalid) {
    std::int64_t cents = 0;
    switch (ReadCents(Texto, cents)) {
        case Amount::Blank:
            Grava_Erro(Linha, Msg(keyEmpty), "N");
            break;
        case Amount::Invalid:
            cents = 0;
            Grava_Erro(Linha, Msg(keyInvalid), "N");
            break;
        case Amount::Read:
            break;
    }
    // RoundDec(current + value, 2); a null field reads as 0.
    const double current = field.AsFloat();
    std::int64_t currentCents = 0;
    if (svc::WholeCents(current, currentCents))
        field.SetFloat(svc::FromCents(currentCents + cents));
    else
        field.SetFloat(svc::RoundCents(current + svc::FromCents(cents)));
}

// This and the next two methods accumulate, so reading the same position twice for one record
// counts it twice.
void ImportStaging::CNAB_VrAcrescimo(int Linha, std::string_view Texto) {
    AddAmount(Field(Ret::VRACRESCIMO), Linha, Texto, "VRACRE_NINF", "VRACRE_INV");
}

void ImportStaging::CNAB_VrDesconto(int Linha, std::string_view Texto) {
    AddAmount(Field(Ret::VRDESCONTO), Linha, Texto, "VRDESC_NINF", "VRDESC_INV");
}

void ImportStaging::CNAB_VrTaxaCart(int Linha, std::string_view Texto) {
    AddAmount(Field(Ret::VRTXCART), Linha, Texto, "VRTXCART_NINF", "VRTXCART_INV");
}

}  // namespace Cli_rec00202
