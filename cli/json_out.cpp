/*
 * Streams JSON text through one buffer, placing commas with two flags instead of a stack of
 * levels. Every value and key passes through Separate, which either consumes a pending key or adds
 * the comma. Opening a level sets first_, and closing it clears first_, because the closed level
 * is itself a value of its parent.
 */
#include "cli/json_out.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "services/util/json_text.h"

namespace cli {

JsonOut::JsonOut(std::FILE* out, std::size_t flushAt) : out_(out), flushAt_(flushAt) {
    // An append shorter than a quarter of flushAt to a buffer still below flushAt fits without
    // reallocating: by default 1048576 + 262144 bytes.
    buffer_.reserve(flushAt + (flushAt >> 2));
}

void JsonOut::Failed() {
    throw std::runtime_error("falha ao escrever a saída");
}

JsonOut::~JsonOut() {
    // An exception must not leave a destructor, so a caller that needs to know about a failed last
    // write calls Flush itself first.
    try {
        Flush();
    } catch (...) {
    }
}

void JsonOut::Flush() {
    if (buffer_.empty()) return;
    const bool written = std::fwrite(buffer_.data(), 1, buffer_.size(), out_) == buffer_.size();
    // Cleared before the failure is reported, so the destructor does not send the same bytes
    // again.
    buffer_.clear();
    if (!written) Failed();
}

void JsonOut::Separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_) buffer_ += ',';
    first_ = false;
}

void JsonOut::Open(char c) {
    Separate();
    buffer_ += c;
    first_ = true;
    Written();
}

void JsonOut::Close(char c) {
    buffer_ += c;
    first_ = false;
    Written();
}

void JsonOut::Key(std::string_view key) {
    Separate();
    svc::AppendJsonString(buffer_, key);
    buffer_ += ':';
    afterKey_ = true;
    Written();
}

void JsonOut::String(std::string_view text) {
    Separate();
    svc::AppendJsonString(buffer_, text);
    Written();
}

void JsonOut::Number(double value) {
    Separate();
    // JSON has no NaN or infinity.
    if (!std::isfinite(value)) {
        buffer_ += "null";
    } else {
        char buf[32];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        buffer_.append(buf, end);
    }
    Written();
}

void JsonOut::Bool(bool value) {
    Separate();
    buffer_ += value ? "true" : "false";
    Written();
}

void JsonOut::Null() {
    Separate();
    buffer_ += "null";
    Written();
}

void JsonOut::Raw(std::string_view text) {
    // Large pieces go out as they are, not through the buffer.
    if (text.size() < flushAt_ / 4) {
        buffer_ += text;
        Written();
        return;
    }
    // What is already buffered precedes this piece in the document, so it must go out first.
    Flush();
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) Failed();
}

}  // namespace cli
