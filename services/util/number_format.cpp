/*
 * Converts between doubles and text with a decimal comma. Picture formatting takes its digits from
 * the decimal rounding helper and then applies padding, grouping and sign; plain conversion and
 * reading rely on the standard character conversions, which use a point, and swap the separators
 * around them. The conversions do not consult the process locale.
 */
#include "services/util/number_format.h"

#include <charconv>
#include <cmath>
#include <string>

#include "services/util/decimal.h"

namespace svc::SysUtils {
namespace {

// Builds the text from the last digit backwards, putting a point before each further group of
// three: 1234567 becomes 1.234.567, and 123 gets none.
std::string GroupThousands(const std::string& integer) {
    std::string out;
    int count = 0;
    for (auto it = integer.rbegin(); it != integer.rend(); ++it) {
        if (count > 0 && count % 3 == 0) out.insert(out.begin(), '.');
        out.insert(out.begin(), *it);
        ++count;
    }
    return out;
}

}  // namespace

std::string FormatFloat(std::string_view format, double value) {
    auto point = format.find('.');
    std::string_view intPart = format.substr(0, point);
    int decimals = 0;
    if (point != std::string_view::npos)
        for (char c : format.substr(point + 1))
            if (c == '0' || c == '#') ++decimals;
    bool thousands = intPart.find(',') != std::string_view::npos;
    int minDigits = 0;
    for (char c : intPart)
        if (c == '0') ++minDigits;

    auto r = detail::RoundHalfAway(value, decimals);
    std::string integer = r.integer;
    // Without a '0' before the point a zero integer part vanishes: "#.00" shows 0.5 as ",50". With
    // "000" the padding below turns 7 into 007.
    if (integer == "0" && minDigits == 0) integer.clear();
    if (static_cast<int>(integer.size()) < minDigits)
        integer.insert(0, minDigits - integer.size(), '0');
    std::string out = r.negative ? "-" : "";
    out += thousands ? GroupThousands(integer) : integer;
    if (decimals > 0) out += "," + r.fraction;
    return out;
}

std::string FloatToStr(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    char buf[64];
    double a = std::fabs(value);
    // Magnitudes from 1e15 up or below 1e-4 use an exponent, which also keeps the text well within
    // the buffer; zero is excluded so that it stays "0".
    auto fmt = (a != 0 && (a >= 1e15 || a < 1e-4)) ? std::chars_format::scientific
                                                   : std::chars_format::fixed;
    auto res = std::to_chars(buf, buf + sizeof buf, value, fmt);
    std::string out(buf, res.ptr);
    for (auto& c : out) {
        if (c == '.') c = ',';
        if (c == 'e') c = 'E';
    }
    // "1E+20" -> "1E20", as the platform writes exponents.
    if (auto e = out.find("E+"); e != std::string::npos) out.erase(e + 1, 1);
    return out;
}

bool TryStrToFloat(std::string_view text, double& out) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    // The length limit guards the 65-byte buffer filled below.
    if (text.empty() || text.size() > 64) return false;
    char buf[65];
    std::size_t n = 0;
    std::size_t start = 0;
    if (text[0] == '+') start = 1;
    for (std::size_t i = start; i < text.size(); ++i) buf[n++] = text[i] == ',' ? '.' : text[i];
    if (n == 0) return false;
    double v;
    auto res = std::from_chars(buf, buf + n, v);
    // The whole text must be consumed: "1.234,50" becomes "1.234.50", parsing stops at the second
    // point, and the call fails. from_chars also reads "inf" and "nan", hence the finite check. On
    // failure out keeps its old value.
    if (res.ec != std::errc() || res.ptr != buf + n || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace svc::SysUtils
