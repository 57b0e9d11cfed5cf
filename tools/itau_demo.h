// The demo return file of Itaú (bank 341) for company "01" of the demo database
// (server/storage/README.md): boletos of the company's Itaú account settled, settled with
// interest, settled with the bank's fee taken from the amount, scheduled, rejected with
// two reason codes, and one line that names no boleto of the database.
#pragma once

#include <string>
#include <vector>

#include "tools/itau_lines.h"

namespace cnabgen {

struct DemoLine {
    int boleto;              // demo boleto n; 0: a document the database does not have
    const char* occurrence;  // positions 109-110
    double surcharge;        // interest and fine, 267-279
    double fee;              // the bank's fee, 176-188 (the reader adds it back to the paid amount)
    const char* reasons;     // reason codes, 378-385
};

// Boletos 13, 43, 73, ... are those of company "01" paid into its Itaú account.
inline const std::vector<DemoLine>& ItauDemoLines() {
    static const std::vector<DemoLine> lines = {
        {13, "06", 0, 0, ""},       // settled
        {43, "06", 2.50, 0, ""},    // settled with interest
        {73, "06", 0, 1.50, ""},    // settled, the bank kept its fee
        {103, "02", 0, 0, ""},      // scheduled: entry confirmed
        {133, "03", 0, 0, "0810"},  // rejected: our number and portfolio invalid
        {163, "02", 0, 0, ""},      // scheduled
        {193, "06", 0, 0, ""},      // settled
        {0, "06", 0, 0, ""},        // no such boleto
    };
    return lines;
}

// The demo boleto's value: 100.00 + n x 1.37.
inline double DemoBoletoValue(int n) {
    return (10000 + 137 * n) / 100.0;
}

inline std::string Zeros(long long n, int width) {
    std::string digits = std::to_string(n);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width - static_cast<int>(digits.size())), '0');
    return digits;
}

// The file, CR LF after every line. Dates: occurrences on 13/03/2025, credits on 14/03/2025.
inline std::string ItauDemoReturn() {
    constexpr int kUnknown = 9999;
    std::vector<std::string> lines;
    auto sequence = [&](Line line) {
        line.at(395, Zeros(static_cast<long long>(lines.size()) + 1, 6));
        lines.push_back(line.str());
    };
    sequence(ItauHeader()
                 .at(10, "01")
                 .at(12, "COBRANCA")
                 .at(27, "1341")
                 .at(33, "34100")
                 .at(38, "0")
                 .at(47, "EMPRESA DEMONSTRACAO LTDA")
                 .at(80, "BANCO ITAU SA")
                 .at(95, ddmmyy(14, 3, 25)));
    for (const DemoLine& d : ItauDemoLines()) {
        const int n = d.boleto == 0 ? kUnknown : d.boleto;
        const double nominal = d.boleto == 0 ? 50.00 : DemoBoletoValue(n);
        const bool settled = std::string(d.occurrence) == "06";
        Line line = ItauDetail();
        line.at(18, "1341")
            .at(22, "00")
            .at(24, "341000")
            .at(38, "0001")
            .at(42, Zeros(n, 10))
            .at(86, Zeros(n, 9))
            .at(109, d.occurrence)
            .at(111, ddmmyy(13, 3, 25))
            .at(117, Zeros(n, 10))
            .at(147, ddmmyy(1 + (n - 1) % 28, 2, 25))
            .at(153, amount(nominal))
            .at(176, amount(d.fee))
            .at(254, amount(settled ? nominal + d.surcharge - d.fee : 0))
            .at(267, amount(d.surcharge))
            .at(296, settled ? ddmmyy(14, 3, 25) : std::string(6, ' '))
            .at(378, std::string(d.reasons) + std::string(8 - std::string(d.reasons).size(), ' '));
        sequence(line);
    }
    sequence(ItauTrailer());
    return File(lines);
}

}  // namespace cnabgen
