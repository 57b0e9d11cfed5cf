#include "readers/line_reader.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace readers {

LineReader::LineReader(std::FILE* in, std::size_t bufferSize) : in_(in), buffer_(bufferSize) {}

bool LineReader::Fill() {
    if (eof_) return false;
    pos_ = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), in_);
    if (end_ == 0) {
        if (std::ferror(in_))
            throw std::runtime_error(std::string("Erro de leitura do arquivo de retorno: ") +
                                     std::strerror(errno));
        eof_ = true;
        return false;
    }
    return true;
}

bool LineReader::Next(std::string_view& line) {
    if (!NextLine(line)) return false;
    // Editors that save as UTF-8 may put a byte-order mark first; it would hide the
    // header's record type and bank.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (first_ && line.starts_with(kBom)) line.remove_prefix(kBom.size());
    first_ = false;
    return true;
}

bool LineReader::NextLine(std::string_view& line) {
    if (pos_ == end_ && !Fill()) return false;
    if (skipLf_) {
        skipLf_ = false;
        if (buffer_[pos_] == '\n') {
            ++pos_;
            if (pos_ == end_ && !Fill()) return false;
        }
    }
    carry_.clear();
    bool carrying = false;
    for (;;) {
        const char* base = buffer_.data() + pos_;
        const std::size_t avail = end_ - pos_;
        // The first CR or LF: memchr for each, the CR only before the LF.
        const void* lf = std::memchr(base, '\n', avail);
        std::size_t i = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) : avail;
        if (const void* cr = std::memchr(base, '\r', i))
            i = static_cast<std::size_t>(static_cast<const char*>(cr) - base);
        if (i < avail) {
            const char endChar = base[i];
            if (carrying) {
                carry_.append(base, i);
                line = carry_;
            } else {
                line = std::string_view(base, i);
            }
            pos_ += i + 1;
            if (endChar == '\r') {
                if (pos_ < end_) {
                    if (buffer_[pos_] == '\n') ++pos_;
                } else {
                    skipLf_ = true;  // decided when the next bytes arrive
                }
            }
            return true;
        }
        // No line end in what is left: keep it and read on.
        carry_.append(base, avail);
        carrying = true;
        pos_ = end_;
        if (!Fill()) {
            line = carry_;
            return true;  // the last line, without an end
        }
    }
}

}  // namespace readers
