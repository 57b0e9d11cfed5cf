/*
 * Stores catalogue lines whole and finds them by key through an index of positions in the line
 * list. The text is cut out of the line at lookup, and placeholders are filled in separately,
 * after the lookup.
 */
#include "services/util/messages.h"

namespace svc {

TMessages::TMessages(std::initializer_list<std::string_view> lines) {
    for (auto l : lines) Add(l);
}

std::string_view TMessages::KeyOf(std::string_view line) {
    return line.substr(0, line.find('|'));
}

std::string_view TMessages::TextOf(std::string_view line) {
    auto bar = line.find('|');
    return bar == std::string_view::npos ? std::string_view{} : line.substr(bar + 1);
}

void TMessages::Add(std::string_view line) {
    lines_.emplace_back(line);
    // try_emplace leaves an existing key alone, so a repeated key keeps pointing at its first
    // line, while the later line still counts in the list.
    index_.try_emplace(std::string(KeyOf(line)), lines_.size() - 1);
}

void TMessages::Clear() {
    lines_.clear();
    index_.clear();
}

std::string TMessages::Msg(std::string_view key) const {
    auto it = index_.find(std::string(key));
    if (it == index_.end()) return std::string(key);
    return std::string(TextOf(lines_[it->second]));
}

bool TMessages::Contains(std::string_view key) const {
    return index_.count(std::string(key)) > 0;
}

// One pass from left to right: inserted arguments are not scanned again, so a "%s" inside an
// argument stays as text. Surplus arguments are ignored.
std::string FormatMsg(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (text[i + 1] == 's' && arg != args.end()) {
                out.append(*arg++);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace svc
