// What the tests of the CNAB 240 readers share: a family member under test, a file of one
// batch around a test's lines, lines that lost their trailing blanks, error lines written
// with message keys, and the reader the dispatcher selects.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import/reader_entries.h"
#include "tests/readers/reader_fixture.h"
#include "tools/cnab240_lines.h"

namespace readers::testing {

// A member of a CNAB 240 family: its reader, the bank its files carry, and the segment T
// and U lines of its settled boleto.
struct SegmentMember {
    const char* name;
    const ReaderDescription& (*description)();
    const char* bank;
    cnabgen::Line (*segmentT)();
    cnabgen::Line (*segmentU)();
};

// A file of one batch: the file header (line 1), the batch header (line 2), the lines from
// line 3, the batch and file trailers. The headers are the shared ones unless given.
inline std::vector<std::string> OneBatch(std::string_view bank,
                                         const std::vector<std::string>& lines,
                                         const std::string& fileHeader = {},
                                         const std::string& batchHeader = {}) {
    std::vector<std::string> all{
        fileHeader.empty() ? std::string(cnabgen::Cnab240FileHeader(bank)) : fileHeader,
        batchHeader.empty() ? std::string(cnabgen::Cnab240BatchHeader(bank)) : batchHeader};
    all.insert(all.end(), lines.begin(), lines.end());
    all.push_back(cnabgen::Cnab240BatchTrailer(bank));
    all.push_back(cnabgen::Cnab240FileTrailer(bank));
    return all;
}

// A line, or every line, without its trailing blanks.
inline std::string RightTrimmed(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}
inline std::vector<std::string> RightTrimmed(std::vector<std::string> lines) {
    for (auto& l : lines) l = RightTrimmed(std::move(l));
    return lines;
}

class SegmentReaderTest : public ReaderTest {
  protected:
    // Reads the bytes into emptied staging tables, the bank chosen on the form.
    void ReadAfresh(const ReaderDescription& d, std::string_view bank, const std::string& bytes) {
        form.EmptyStaging();
        ChooseBank(std::string(bank));
        ReadFile(d, bytes);
    }

    // "line|text|flag" as Errors() lists the error of key.
    std::string Err(int line, const std::string& key, const char* flag = "N") {
        return std::to_string(line) + "|" + Text(key) + "|" + flag;
    }
    // The errors of keys against one line, flag "N".
    template <class Keys>
    std::vector<std::string> ErrorsOf(int line, const Keys& keys) {
        std::vector<std::string> out;
        for (const auto& key : keys) out.push_back(Err(line, key));
        return out;
    }
    std::vector<std::string> ErrorsOf(int line, std::initializer_list<const char*> keys) {
        return ErrorsOf<std::initializer_list<const char*>>(line, keys);
    }
    // Errors written "line|KEY|flag", each key replaced by its text.
    std::vector<std::string> Keyed(const std::vector<std::string>& errors) {
        std::vector<std::string> out;
        for (const auto& e : errors) {
            const auto a = e.find('|');
            const auto b = e.rfind('|');
            out.push_back(e.substr(0, a + 1) + Text(e.substr(a + 1, b - a - 1)) + e.substr(b));
        }
        return out;
    }

    // Files that each stage one boleto, and the errors ("line|text|flag") and confirmation
    // each gives.
    struct FileCheck {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> errors;
        bool confirma;
    };
    void ExpectFileChecks(const ReaderDescription& d, std::string_view bank,
                          const std::vector<FileCheck>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ReadAfresh(d, bank, cnabgen::File(c.lines));
            EXPECT_EQ(Errors(), c.errors);
            EXPECT_EQ(form.boConfirma, c.confirma);
            // The boleto is staged all the same.
            EXPECT_EQ(BoletoCount(), 1);
        }
    }

    // Runs on the file, as the import form does, the entry the dispatcher selects for the
    // bank code: a CNAB 240 reader whose entry is proc.
    void RunSelected(std::string_view code, void (*proc)(), const std::string& bytes) {
        const auto selected = SelectReader(code);
        ASSERT_TRUE(selected.Available());
        EXPECT_EQ(selected.entry->proc, proc);
        EXPECT_EQ(selected.entry->description().family, Family::Cnab240);
        form.EmptyStaging();
        ChooseBank(std::string(code));
        WriteReturnFile(bytes);
        form.boConfirma = true;
        selected.entry->Run(false);
    }
};

}  // namespace readers::testing
