// A form's message catalogue: one line per message, "key|text"; the key is what precedes
// the first '|'.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace svc {

class TMessages {
  public:
    TMessages() = default;
    TMessages(std::initializer_list<std::string_view> lines);

    void Add(std::string_view line);
    void Clear();

    // The text of the first line with this key (keys are case-sensitive). For a key the
    // catalogue lacks it gives the key itself, so a missing text is never silently an
    // empty message: it shows, and can be searched for, by its key.
    std::string Msg(std::string_view key) const;
    bool Contains(std::string_view key) const;

    int GetMsgCount() const { return static_cast<int>(lines_.size()); }
    const std::vector<std::string>& Lines() const { return lines_; }

    // Key and text of a line: "a|b|c" -> "a", "b|c"; a line without '|' is all key.
    static std::string_view KeyOf(std::string_view line);
    static std::string_view TextOf(std::string_view line);

  private:
    std::vector<std::string> lines_;
    std::unordered_map<std::string, std::size_t> index_;  // key -> first line
};

// Replaces each "%s" by the next argument and "%%" by "%": FormatMsg(Msg("Gera_Log"),
// {name1, name2}). Missing arguments leave "%s" in place.
std::string FormatMsg(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace svc
