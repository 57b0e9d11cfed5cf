/*
 * Turns a list of occurrence entries into codes with readable texts. An OccurrenceBook is filled
 * with the bank's texts first; SplitOccurrences then cuts the list into entries, and
 * DescribeOccurrence looks each one up in the book, falling back to a catalogue message.
 */
#include "server/methods/bank_occurrences.h"

#include <charconv>

namespace retorno_server::methods {
namespace {

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void OccurrenceBook::AddOccurrence(const std::string& code, std::string text) {
    occurrences_[code] = std::move(text);
}

void OccurrenceBook::AddReason(const std::string& movement, const std::string& code,
                               std::string text) {
    // Adding the same pair again replaces the earlier text.
    reasons_[{movement, code}] = std::move(text);
}

std::optional<std::string> OccurrenceBook::Occurrence(const std::string& code) const {
    auto it = occurrences_.find(code);
    if (it == occurrences_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> OccurrenceBook::Reason(const std::string& movement,
                                                  const std::string& code) const {
    auto it = reasons_.find({movement, code});
    // A reason given for the movement wins over one stored under the empty movement.
    if (it == reasons_.end() && !movement.empty()) it = reasons_.find({std::string(), code});
    if (it == reasons_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> SplitOccurrences(const std::string& list, const std::string& width) {
    std::size_t cut = std::string::npos;
    const std::string w = Trim(width);
    if (!w.empty()) {
        std::size_t value = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        // Only a whole positive number limits the entries; "", "0" or "2x" leave them uncut.
        if (ec == std::errc() && end == w.data() + w.size() && value > 0) cut = value;
    }
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('|', start);
        if (end == std::string::npos) end = list.size();
        // The cut counts from the bar, before blanks are removed: with width 4, "  A1B2" keeps "
        // A1" and yields "A1".
        std::string entry = Trim(list.substr(start, std::min(end - start, cut)));
        if (!entry.empty()) entries.push_back(std::move(entry));
        start = end + 1;
    }
    return entries;
}

BankOccurrence DescribeOccurrence(const std::string& entry, const std::string& movement,
                                  const std::string& bank, const OccurrenceBook& book,
                                  const Catalogue& catalogue) {
    BankOccurrence out{entry.substr(0, 10), {}};
    std::optional<std::string> text;
    // Up to three characters are a reason, looked up as an occurrence if none is found. Longer
    // entries split after two: "03A1" is occurrence "03", reason "A1".
    if (entry.size() <= 3) {
        text = book.Reason(Trim(movement), entry);
        if (!text) text = book.Occurrence(entry);
    } else {
        const std::string occurrence = entry.substr(0, 2);
        const std::optional<std::string> reason = book.Reason(occurrence, Trim(entry.substr(2)));
        if (reason) {
            // Without a known reason the occurrence's text alone is not used; the catalogue
            // message shows the whole entry.
            const std::optional<std::string> head = book.Occurrence(occurrence);
            text = head ? *head + " - " + *reason : *reason;
        }
    }
    out.text = text ? *text : catalogue.Format(kUnknownOccurrenceKey, {entry, bank});
    return out;
}

}  // namespace retorno_server::methods
