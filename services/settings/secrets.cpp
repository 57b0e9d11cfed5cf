// Finding and masking the password a database URL may carry.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "services/settings/settings.h"

namespace svc {
namespace {

// Byte ranges [begin, end) of every password in the value.
std::vector<std::pair<size_t, size_t>> Passwords(std::string_view v) {
    std::vector<std::pair<size_t, size_t>> found;
    // scheme://user:PASSWORD@host/...
    if (auto scheme = v.find("://"); scheme != std::string_view::npos) {
        size_t start = scheme + 3;
        size_t end = v.find_first_of("/?#", start);
        if (end == std::string_view::npos) end = v.size();
        std::string_view authority = v.substr(start, end - start);
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            if (auto colon = authority.substr(0, at).find(':'); colon != std::string_view::npos)
                found.emplace_back(start + colon + 1, start + at);
        }
    }
    // ...?password=PASSWORD&... and libpq's "password=PASSWORD" or "password='a b'"
    std::string lower(v);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t pos = lower.find("password"); pos != std::string::npos;
         pos = lower.find("password", pos + 1)) {
        size_t p = pos + 8;
        while (p < v.size() && v[p] == ' ') ++p;
        if (p >= v.size() || v[p] != '=') continue;
        ++p;
        while (p < v.size() && v[p] == ' ') ++p;
        size_t end = p;
        if (p < v.size() && v[p] == '\'') {
            end = p + 1;
            while (end < v.size() && v[end] != '\'') end += v[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, v.size());
        } else {
            while (end < v.size() && v[end] != '&' && v[end] != ' ' && v[end] != '#') ++end;
        }
        if (end > p) found.emplace_back(p, end);
    }
    return found;
}

}  // namespace

bool HoldsSecret(std::string_view value) {
    return !Passwords(value).empty();
}

std::string MaskSecrets(std::string_view value) {
    auto ranges = Passwords(value);
    std::sort(ranges.begin(), ranges.end());
    std::string out;
    size_t at = 0;
    for (auto [b, e] : ranges) {
        if (b < at) continue;
        out.append(value.substr(at, b - at));
        out += "***";
        at = e;
    }
    out.append(value.substr(at));
    return out;
}

}  // namespace svc
