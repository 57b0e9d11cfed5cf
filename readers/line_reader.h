// One buffered sequential pass over a return file, line by line, as bytes. Lines end at
// CR LF, LF or CR; the last line may lack an end. A UTF-8 byte-order mark at the start of
// the file is not part of its first line. A line is handed out as a view that stays valid
// until the next call; nothing is allocated per line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace readers {

class LineReader {
  public:
    // Reads from an open stream; the reader does not close it.
    explicit LineReader(std::FILE* in, std::size_t bufferSize = 1 << 16);

    // The next line without its end; false at the end of the file. Throws
    // std::runtime_error when the stream reports a read error.
    bool Next(std::string_view& line);

  private:
    bool Fill();  // more bytes into buffer_; false at the end of the stream
    bool NextLine(std::string_view& line);

    std::FILE* in_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;  // next unread byte in buffer_
    std::size_t end_ = 0;  // bytes held in buffer_
    bool eof_ = false;
    bool skipLf_ = false;  // the last line ended with CR: a LF right after it belongs to it
    bool first_ = true;    // no line handed out yet
    std::string carry_;    // a line that runs across a refill (capacity is reused)
};

}  // namespace readers
