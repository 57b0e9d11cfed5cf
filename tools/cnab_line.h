// Builds CNAB return-file lines from field positions, so a test or a benchmark says
// which position holds what: Cnab400Line().at(1, "1").at(109, "06").at(153, amount(100.00)).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cnabgen {

class Line {
  public:
    explicit Line(int width) : text_(static_cast<size_t>(width), ' ') {}

    // Writes text at 1-based position pos; the line grows when the text runs past its end.
    Line& at(int pos, std::string_view text) {
        if (pos < 1) throw std::invalid_argument("positions start at 1");
        const size_t start = static_cast<size_t>(pos - 1);
        if (text_.size() < start + text.size()) text_.resize(start + text.size(), ' ');
        text_.replace(start, text.size(), text);
        return *this;
    }
    // Writes the amount 0, width digits, at each of the positions.
    Line& zero(std::initializer_list<int> positions, int width = 13) {
        for (const int pos : positions) at(pos, std::string(static_cast<size_t>(width), '0'));
        return *this;
    }
    // Cuts the line to its first n characters (a short line).
    Line& cut(int n) {
        text_.resize(static_cast<size_t>(n));
        return *this;
    }
    const std::string& str() const { return text_; }
    operator std::string() const { return text_; }

  private:
    std::string text_;
};

inline Line Cnab400Line() {
    return Line(400);
}
inline Line Cnab240Line() {
    return Line(240);
}

// A CNAB 400 detail record ("1") of the company of inscription type "02" and number
// 12345678000199 (at 2-3 and 4-17).
inline Line Cnab400Detail() {
    return Cnab400Line().at(1, "1").at(2, "02").at(4, "12345678000199");
}

// The header of a CNAB 400 return file ("2" RETORNO) from the bank at 77-79, its name at
// 80; and the trailer of the bank's file.
inline Line Cnab400Header(std::string_view bank, std::string_view bankName = "BANCO") {
    return Cnab400Line().at(1, "0").at(2, "2").at(3, "RETORNO").at(77, bank).at(80, bankName);
}
inline Line Cnab400Trailer(std::string_view bank) {
    return Cnab400Line().at(1, "9").at(2, "2").at(3, "01").at(5, bank);
}

// An amount with two implied decimals, completed with zeros to width digits.
inline std::string amount(double value, int width = 13) {
    const long long cents = std::llround(value * 100.0);
    std::string digits = std::to_string(cents < 0 ? -cents : cents);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width - static_cast<int>(digits.size())), '0');
    return digits;
}

// The amounts of the i-th detail line of a varied file: a nominal amount that varies with
// i, and a fee (or deduction, or surcharge) of 0, 1.25 or 2.50.
inline double VariedNominal(int i) {
    return 10.0 + (i % 5000) * 0.37;
}
inline double VariedFee(int i) {
    return (i % 3) * 1.25;
}

// The amounts of the i-th detail line of a varied CNAB 400 file: its nominal amount at
// nominalAt, a deduction of VariedFee(i) at deductionAt and the nominal amount less that
// deduction paid at paidAt.
inline Line& VariedDeduction(Line& line, int i, int deductionAt, int nominalAt = 153,
                             int paidAt = 254) {
    const double nominal = VariedNominal(i);
    const double deduction = VariedFee(i);
    return line.at(nominalAt, amount(nominal))
        .at(deductionAt, amount(deduction))
        .at(paidAt, amount(nominal - deduction));
}

inline std::string two(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n % 100);
    return buf;
}
inline std::string ddmmyy(int d, int m, int y) {
    return two(d) + two(m) + two(y % 100);
}
inline std::string ddmmyyyy(int d, int m, int y) {
    return two(d) + two(m) + std::to_string(y);
}
inline std::string yyyymmdd(int d, int m, int y) {
    return std::to_string(y) + two(m) + two(d);
}

// Joins lines with CR LF after every line (as banks send them).
inline std::string File(std::initializer_list<std::string> lines, std::string_view end = "\r\n") {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += end;
    }
    return out;
}
inline std::string File(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += end;
    }
    return out;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace cnabgen
