// Line ends and buffer refills of the sequential line reader.
#include "readers/line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace readers {
namespace {

std::vector<std::string> Lines(const std::string& bytes, std::size_t bufferSize) {
    std::vector<std::string> out;
    if (bytes.empty()) return out;  // fmemopen refuses an empty buffer
    std::FILE* in = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    LineReader reader(in, bufferSize);
    std::string_view line;
    while (reader.Next(line)) out.emplace_back(line);
    std::fclose(in);
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(LineReader, SplitsAtEveryKindOfLineEnd) {
    const std::string longLine(1000, 'x');
    const Case cases[] = {
        {"crlf", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"lf", "ab\ncd\n", {"ab", "cd"}},
        {"cr", "ab\rcd\r", {"ab", "cd"}},
        {"mixed", "ab\r\ncd\nef\rgh", {"ab", "cd", "ef", "gh"}},
        {"last line without end", "ab\r\ncd", {"ab", "cd"}},
        {"blank lines count", "ab\r\n\r\n\ncd\r\n", {"ab", "", "", "cd"}},
        {"lf cr is two ends", "ab\n\rcd", {"ab", "", "cd"}},
        {"only an end", "\r\n", {""}},
        {"long line", longLine + "\r\n" + longLine, {longLine, longLine}},
    };
    for (std::size_t size : {1u, 2u, 3u, 7u, 1u << 16}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(size));
            EXPECT_EQ(Lines(c.bytes, size), c.lines);
        }
    }
    EXPECT_TRUE(Lines("", 16).empty());
}

TEST(LineReader, KeepsEveryByte) {
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        if (c != '\r' && c != '\n') bytes.push_back(static_cast<char>(c));
    EXPECT_EQ(Lines(bytes + "\r\n", 5), std::vector<std::string>{bytes});
}

}  // namespace
}  // namespace readers
