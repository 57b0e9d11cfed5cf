// Line ends, a byte-order mark and buffer refills of the sequential line reader, and the
// readers' folder for their test files.
#include "readers/line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "readers/itau_family.h"
#include "tests/readers/reader_fixture.h"
#include "tools/itau_lines.h"

namespace readers {
namespace {

// Reads the bytes through an in-memory stream, so a test can hold any byte and choose how often
// the buffer is refilled. Returns the lines without their ends. Each view is copied into a string
// at once, so the result does not depend on the reader's buffer or the stream.
std::vector<std::string> Lines(const std::string& bytes, std::size_t bufferSize) {
    std::vector<std::string> out;
    if (bytes.empty()) return out;  // fmemopen refuses an empty buffer
    // The const_cast is needed because fmemopen takes a non-const pointer; mode "rb" does not
    // write through it.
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

// CR LF is one end, while LF CR is two: "ab\n\rcd" has an empty line in the middle. A last line
// counts without an end, but an end at the close of the file starts no further line.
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
    // Small sizes move the refill through the data. With three bytes a fill, "ab\r\ncd" is parted
    // between CR and LF, and the LF must not count as a second, empty line. The largest size holds
    // each case whole.
    for (std::size_t size : {1u, 2u, 3u, 7u, 1u << 16}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(size));
            EXPECT_EQ(Lines(c.bytes, size), c.lines);
        }
    }
    EXPECT_TRUE(Lines("", 16).empty());
}

// Just one complete mark at the very start is dropped; a second one, or one on a later line,
// belongs to the text. A file that holds nothing but the mark still gives one empty line.
TEST(LineReader, SkipsAByteOrderMarkOnlyAtTheStartOfTheFile) {
    const std::string bom = "\xEF\xBB\xBF";
    // The two-byte case splits its literal before "ab" because a hex escape takes every hex digit
    // that follows, and a and b are such digits.
    const Case cases[] = {
        {"before the header", bom + "02RETORNO\r\n1det", {"02RETORNO", "1det"}},
        {"before an empty line", bom + "\r\nab", {"", "ab"}},
        {"alone", bom, {""}},
        {"on a later line", "ab\r\n" + bom + "cd", {"ab", bom + "cd"}},
        {"twice", bom + bom + "ab", {bom + "ab"}},
        {"a part of one",
         "\xEF\xBB"
         "ab",
         {"\xEF\xBB"
          "ab"}},
    };
    // Sizes 1 and 2 are smaller than the three-byte mark, so it has to be recognised across
    // refills.
    for (std::size_t size : {1u, 2u, 3u, 1u << 16}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(size));
            EXPECT_EQ(Lines(c.bytes, size), c.lines);
        }
    }
}

// Covers 254 values, among them the zero byte, which would cut the line short if it were handled
// as a C string.
TEST(LineReader, KeepsEveryByte) {
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        if (c != '\r' && c != '\n') bytes.push_back(static_cast<char>(c));
    EXPECT_EQ(Lines(bytes + "\r\n", 5), std::vector<std::string>{bytes});
}

// A file saved with a byte-order mark is read as the bank wrote it: its header is found,
// and a header of another bank still stops the confirmation.
struct BomCase {
    std::string bank;
    std::vector<std::string> errors;
    bool confirma;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BomCase.
void PrintTo(const BomCase& c, std::ostream* out) {
    *out << "bank " << c.bank;
}

// Inside namespace readers, testing means readers::testing; gtest's own names need the leading
// "::".
class ByteOrderMark : public testing::ReaderTest, public ::testing::WithParamInterface<BomCase> {};

TEST_P(ByteOrderMark, BeforeTheHeaderIsNotPartOfIt) {
    const BomCase& c = GetParam();
    // If the mark stayed in the line, each header position would move by three bytes, and the bank
    // code would be read from the wrong place.
    ReadFile(Cli_rec00203::Description(),
             "\xEF\xBB\xBF" + cnabgen::File({cnabgen::ItauHeader(c.bank), cnabgen::ItauDetail(),
                                             cnabgen::ItauTrailer()}));
    std::vector<std::string> expected;
    for (const std::string& key : c.errors) expected.push_back("1|" + Text(key) + "|S");
    EXPECT_EQ(Errors(), expected);
    EXPECT_EQ(form.boConfirma, c.confirma);
    EXPECT_EQ(BoletoCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Banks, ByteOrderMark,
                         ::testing::Values(BomCase{"341", {}, true},
                                           BomCase{"237", {"BANCO_INV"}, false}));

// A case of a parameterised test is named "Test/0": its folder must still be one folder,
// which the fixture removes whole.
class ReaderFolder : public testing::ReaderTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReaderFolder, OfAParameterisedCaseIsOneFolderInTheTemporaryDirectory) {
    // A "/" kept from the test name would add a level, and the parent would no longer be the
    // temporary directory.
    EXPECT_EQ(dir_.parent_path(), std::filesystem::temp_directory_path());
    EXPECT_TRUE(std::filesystem::is_directory(dir_));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderFolder, ::testing::Values(0));

}  // namespace
}  // namespace readers
