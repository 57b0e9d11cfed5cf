// Names compared as the platform compares field, column and keyword names: letter case
// aside, byte for byte.
#pragma once

#include <cctype>
#include <cstddef>
#include <string_view>

namespace svc {

inline bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace svc
