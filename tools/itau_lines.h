// Lines of the Itaú layout family (CNAB 400) with every field a reader looks at filled,
// for tests and benchmarks to start from and override position by position.
#pragma once

#include <string>
#include <string_view>

#include "tools/cnab_line.h"

namespace cnabgen {

inline Line ItauHeader(std::string_view bank = "341") {
    return Cnab400Header(bank);
}

// A settled boleto ("06"): nominal 100.00 paid 100.00 on 15/03/2024, branch 0001,
// document 0000012345, our number 123456789.
inline Line ItauDetail() {
    return Cnab400Detail()
        .at(18, "1234")
        .at(24, "567890")
        .at(38, "0001")
        .at(42, "0000012345")
        .at(86, "123456789")
        .at(109, "06")
        .at(111, ddmmyy(14, 3, 24))
        .at(153, amount(100.00))
        .zero({176, 215, 228, 241, 267})
        .at(254, amount(100.00))
        .at(296, ddmmyy(15, 3, 24));
}

inline Line ItauTrailer() {
    return Cnab400Trailer("341");
}

}  // namespace cnabgen
