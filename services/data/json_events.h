// A quick reader of JSON text into the events of an nlohmann-style SAX handler, for the
// packets' plain shape: texts of UTF-8 with the short escapes, numbers, null, true, false.
// What it is not sure of (a \u escape, a number out of range, any malformed text) it leaves
// to the full parser: it then says Unsure, and the handler's events so far are to be
// thrown away. Several times faster than the full parser on a large packet.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace svc::detail {

enum class JsonRead {
    Done,     // the whole text was one valid value and every event went out
    Stopped,  // the handler asked to stop
    Unsure,   // the full parser must read the text
};

namespace json_events {

inline bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at p (end bounds it), 0 when it is none.
inline std::size_t Utf8Length(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = p[0];
    auto fits = [&](std::size_t n, unsigned char lo, unsigned char hi) -> std::size_t {
        if (static_cast<std::size_t>(end - p) < n || p[1] < lo || p[1] > hi) return 0;
        for (std::size_t i = 2; i < n; ++i)
            if (!Continuation(p[i])) return 0;
        return n;
    };
    if (c >= 0xC2 && c <= 0xDF) return fits(2, 0x80, 0xBF);
    if (c == 0xE0) return fits(3, 0xA0, 0xBF);
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return fits(3, 0x80, 0xBF);
    if (c == 0xED) return fits(3, 0x80, 0x9F);
    if (c == 0xF0) return fits(4, 0x90, 0xBF);
    if (c >= 0xF1 && c <= 0xF3) return fits(4, 0x80, 0xBF);
    if (c == 0xF4) return fits(4, 0x80, 0x8F);
    return 0;
}

// The JSON number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
inline std::size_t NumberLength(std::string_view s, std::size_t at, bool& integer) {
    const std::size_t begin = at;
    auto digits = [&] {
        const std::size_t from = at;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
        return at - from;
    };
    integer = true;
    if (at < s.size() && s[at] == '-') ++at;
    if (at < s.size() && s[at] == '0')
        ++at;
    else if (digits() == 0)
        return 0;
    if (at < s.size() && s[at] == '.') {
        ++at;
        integer = false;
        if (digits() == 0) return 0;
    }
    if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
        ++at;
        integer = false;
        if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
        if (digits() == 0) return 0;
    }
    return at - begin;
}

// The reader behind ReadJsonEvents: the text, where it stands, and the containers open.
template <class Sax>
class EventReader {
  public:
    EventReader(std::string_view text, Sax& events) : s(text), sax(events) {}

    JsonRead Run() {
        bool stop = false;
        Skip();
        if (!ReadValue(stop)) return JsonRead::Unsure;
        if (stop) return JsonRead::Stopped;
        // After an opening: a key (objects) or a value, or the closing. After a member or an
        // element: a comma or the closing.
        bool justOpened = !open.empty();
        while (!open.empty()) {
            Skip();
            if (at >= s.size()) return JsonRead::Unsure;
            const bool object = open.back();
            const char c = s[at];
            if (c == (object ? '}' : ']')) {
                ++at;
                open.pop_back();
                if (!(object ? sax.end_object() : sax.end_array())) return JsonRead::Stopped;
                justOpened = false;
                continue;
            }
            if (!justOpened) {
                if (c != ',') return JsonRead::Unsure;
                ++at;
                Skip();
            }
            if (object) {
                if (at >= s.size() || s[at] != '"' || !ReadString()) return JsonRead::Unsure;
                if (!sax.key(text)) return JsonRead::Stopped;
                Skip();
                if (at >= s.size() || s[at] != ':') return JsonRead::Unsure;
                ++at;
                Skip();
            }
            const std::size_t depth = open.size();
            if (!ReadValue(stop)) return JsonRead::Unsure;
            if (stop) return JsonRead::Stopped;
            justOpened = open.size() > depth;
        }
        Skip();
        return at == s.size() ? JsonRead::Done : JsonRead::Unsure;
    }

  private:
    void Skip() {
        while (at < s.size() && Blank(s[at])) ++at;
    }

    // A string from the opening quote at `at`, into text.
    bool ReadString() {
        text.clear();
        ++at;
        for (;;) {
            const std::size_t from = at;
            while (at < s.size()) {
                const unsigned char c = static_cast<unsigned char>(s[at]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++at;
            }
            text.append(s.data() + from, at - from);
            if (at >= s.size()) return false;
            const unsigned char c = static_cast<unsigned char>(s[at]);
            if (c == '"') {
                ++at;
                return true;
            }
            if (c >= 0x80) {
                const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
                const std::size_t n =
                    Utf8Length(p, reinterpret_cast<const unsigned char*>(s.data()) + s.size());
                if (n == 0) return false;
                text.append(s.data() + at, n);
                at += n;
                continue;
            }
            if (c != '\\' || at + 1 >= s.size()) return false;
            static constexpr std::string_view escapes = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
            const std::size_t which = escapes.find(s[at + 1]);
            if (which == std::string_view::npos) return false;  // \u and the malformed
            text += to[which];
            at += 2;
        }
    }

    // One scalar or the opening of a container; false when unsure.
    bool ReadValue(bool& stop) {
        if (at >= s.size()) return false;
        const char c = s[at];
        bool go = true;
        if (c == '"') {
            if (!ReadString()) return false;
            go = sax.string(text);
        } else if (c == '{' || c == '[') {
            ++at;
            open.push_back(c == '{');
            go = c == '{' ? sax.start_object(std::size_t(-1)) : sax.start_array(std::size_t(-1));
        } else if (s.compare(at, 4, "null") == 0) {
            at += 4;
            go = sax.null();
        } else if (s.compare(at, 4, "true") == 0 || s.compare(at, 5, "false") == 0) {
            const bool value = c == 't';
            at += value ? 4 : 5;
            go = sax.boolean(value);
        } else if (!ReadNumber(go)) {
            return false;
        }
        stop = !go;
        return true;
    }

    // A number at `at`, given to sax (go: whether it goes on); false when unsure.
    bool ReadNumber(bool& go) {
        bool integer = false;
        const std::size_t n = NumberLength(s, at, integer);
        if (n == 0) return false;
        const char* first = s.data() + at;
        at += n;
        if (integer && *first == '-') {
            std::int64_t v = 0;
            if (std::from_chars(first, first + n, v).ec != std::errc{}) return false;
            go = sax.number_integer(v);
        } else if (integer) {
            std::uint64_t v = 0;
            if (std::from_chars(first, first + n, v).ec != std::errc{}) return false;
            go = sax.number_unsigned(v);
        } else {
            double v = 0;
            if (std::from_chars(first, first + n, v).ec != std::errc{}) return false;
            text.assign(first, n);
            go = sax.number_float(v, text);
        }
        return true;
    }

    std::string_view s;
    Sax& sax;
    // Per open container: whether it is an object.
    std::vector<bool> open;
    std::string text;
    std::size_t at = 0;
};

}  // namespace json_events

// Reads text into sax's events (null, boolean, number_integer, number_unsigned,
// number_float, string, key, start_object, end_object, start_array, end_array).
template <class Sax>
JsonRead ReadJsonEvents(std::string_view s, Sax& sax) {
    return json_events::EventReader<Sax>(s, sax).Run();
}

}  // namespace svc::detail
