/*
 * Emits JSON piece by piece into a fixed buffer that goes to the file when it is full or on Flush.
 * Separate runs before each key and value and settles the comma from two flags, so no stack of
 * open levels is kept. The caller must balance Begin and End calls and give each key one value,
 * since nothing checks this.
 */
#include "cli/json_out.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace cli {

JsonOut::JsonOut(std::FILE* out, std::size_t bufferSize) : out_(out), buffer_(bufferSize) {}

// An exception must not leave a destructor, so a write error is lost here; a caller that has to
// know of it calls Flush first.
JsonOut::~JsonOut() {
    try {
        Flush();
    } catch (...) {
    }
}

void JsonOut::Flush() {
    if (used_ == 0) return;
    if (std::fwrite(buffer_.data(), 1, used_, out_) != used_)
        throw std::runtime_error("falha ao escrever a saída");
    used_ = 0;
}

void JsonOut::Put(std::string_view text) {
    while (!text.empty()) {
        if (used_ == buffer_.size()) Flush();
        // Long text is split over several fills: with 2 bytes free, a 5-byte text puts in 2,
        // flushes, then puts in the other 3.
        const std::size_t n = std::min(text.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
    }
}

void JsonOut::Separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_) Put(',');
    first_ = false;
}

void JsonOut::Open(char c) {
    Separate();
    Put(c);
    first_ = true;
}

void JsonOut::Close(char c) {
    Put(c);
    // The container just closed is itself a value of the outer level, so what follows it there
    // needs a comma, even after an empty one.
    first_ = false;
}

void JsonOut::Key(std::string_view key) {
    Separate();
    Put('"');
    Escaped(key);
    Put("\":");
    afterKey_ = true;
}

void JsonOut::RawKey(std::string_view quotedKeyAndColon) {
    Separate();
    Put(quotedKeyAndColon);
    afterKey_ = true;
}

std::string JsonOut::QuotedKey(std::string_view key) {
    std::string out = "\"";
    for (char c : key) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\":";
}

void JsonOut::String(std::string_view text) {
    Separate();
    Put('"');
    Escaped(text);
    Put('"');
}

void JsonOut::Escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Plain bytes are passed over and copied later as one run from start. The unsigned cast
        // keeps UTF-8 bytes from 0x80 up out of the control range.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        Put(text.substr(start, i - start));
        switch (c) {
            case '"':
                Put("\\\"");
                break;
            case '\\':
                Put("\\\\");
                break;
            case '\n':
                Put("\\n");
                break;
            case '\r':
                Put("\\r");
                break;
            case '\t':
                Put("\\t");
                break;
            default: {
                const char esc[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                Put(std::string_view(esc, sizeof esc));
            }
        }
        start = i + 1;
    }
    Put(text.substr(start));
}

void JsonOut::Number(double value) {
    Separate();
    if (!std::isfinite(value)) {
        Put("null");
        return;
    }
    char buf[32];
    // Gives the shortest text that reads back as the same double, whatever the locale: 0.1 stays
    // 0.1.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    Put(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

void JsonOut::Bool(bool value) {
    Separate();
    Put(value ? "true" : "false");
}

void JsonOut::Null() {
    Separate();
    Put("null");
}

}  // namespace cli
