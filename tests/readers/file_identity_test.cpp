// What a file is, told by its first line's length and header: the layout, the bank, a
// return or a remittance.
#include "readers/file_identity.h"

#include <gtest/gtest.h>

#include "tools/brasil_lines.h"
#include "tools/itau_lines.h"

namespace readers {
namespace {

using Kind = FileIdentity::Kind;

TEST(FileIdentityTest, LengthAndHeaderTellTheLayoutAndTheBank) {
    const struct {
        const char* what;
        std::string line;
        Kind kind;
        std::string bank;
        int layout;
    } cases[] = {
        {"CNAB 400 return", cnabgen::ItauHeader(), Kind::Return, "341", 400},
        {"CNAB 400 remittance", cnabgen::ItauHeader().at(2, "1"), Kind::Remittance, "341", 400},
        {"CNAB 240 return", cnabgen::BrasilFileHeader("104"), Kind::Return, "104", 240},
        // A bank code that starts "02" is no CNAB 400 record type and operation.
        {"CNAB 240 of bank 021", cnabgen::BrasilFileHeader("021"), Kind::Return, "021", 240},
        {"CNAB 240 without its trailing blanks", cnabgen::BrasilFileHeader().cut(143), Kind::Return,
         "001", 240},
        {"CNAB 240 cut before its operation", cnabgen::BrasilFileHeader().cut(142), Kind::Unknown,
         "", 0},
        {"a detail first", cnabgen::ItauDetail(), Kind::Unknown, "", 0},
        {"a bank that is no number", cnabgen::ItauHeader("34A"), Kind::Unknown, "", 0},
        {"blanks", "    ", Kind::Empty, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FileIdentity id = IdentifyLine(c.line);
        EXPECT_EQ(id.kind, c.kind);
        EXPECT_EQ(id.bank, c.bank);
        EXPECT_EQ(id.layout, c.layout);
    }
}

}  // namespace
}  // namespace readers
