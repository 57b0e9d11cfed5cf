// The reader entries and the import form's dispatch table agree: every row names an entry
// that exists, takes the argument the row gives it, and reads its own description.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "import/dispatch.h"
#include "import/reader_entries.h"
#include "readers/itau_family.h"
#include "tests/readers/reader_fixture.h"
#include "tools/layout_files.h"

namespace readers::testing {
namespace {

using Cli_rec00202::DispatchTable;
using Cli_rec00202::ReaderArg;

// Joins unit and entry as "unit.entry", because an entry name alone can be ambiguous:
// Retorno_bcoBRR exists in both Cli_rec00225 and Cli_rec00230.
const ReaderEntry* EntryOfRow(const Cli_rec00202::DispatchRow& row) {
    return FindEntry(std::string(row.unit) + "." + std::string(row.entry));
}

TEST(ReaderEntries, EveryDispatchRowTakesItsEntrysArgument) {
    for (const auto& row : DispatchTable()) {
        SCOPED_TRACE(std::string(row.entry) + " " + std::string(row.unit));
        const ReaderEntry* entry = EntryOfRow(row);
        ASSERT_NE(entry, nullptr);
        // An entry that is not built only has to exist; its argument is not compared.
        if (!entry->Built()) continue;
        EXPECT_EQ(entry->TakesCobranca(), row.arg == ReaderArg::Cobranca);
    }
}

TEST(ReaderEntries, BuiltEntriesReadTheirOwnDescription) {
    std::set<std::string> units;
    for (const auto& e : ReaderEntries()) {
        SCOPED_TRACE(std::string(e.unit));
        // insert().second is false for a unit already in the set, which is how a duplicate is
        // noticed.
        EXPECT_TRUE(units.insert(std::string(e.unit)).second) << "unit listed twice";
        EXPECT_EQ(e.Built(), e.description != nullptr);
        if (e.description) {
            EXPECT_EQ(e.description().entry, e.name);
        }
    }
    // The exact count has to be changed together with the table whenever an entry is added or
    // removed.
    EXPECT_EQ(ReaderEntries().size(), 30u);
}

TEST(ReaderEntries, EveryCnab400BankHasItsReader) {
    const char* const codes[] = {"237", "394", "341", "422", "479", "389", "021", "637", "748",
                                 "707", "025", "604", "888", "092", "612", "999", "069", "004"};
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        const auto selected = SelectReader(code);
        ASSERT_TRUE(selected.Available());
        EXPECT_EQ(selected.entry->name, selected.row->entry);
        EXPECT_EQ(selected.entry->description().family, Family::Cnab400);
    }
    // Safe to dereference, since 341 is among the codes asserted in the loop, and a failed ASSERT
    // there ends the test.
    EXPECT_EQ(SelectReader("341").entry->proc, &Cli_rec00203::Retorno_Itau);
    // Compares row addresses, so both codes must lead to the very same row and not to two equal
    // ones.
    EXPECT_EQ(SelectReader("749").row, SelectReader("453").row);
    EXPECT_EQ(SelectReader("123").row, nullptr);
    EXPECT_FALSE(SelectReader("123").Available());
    EXPECT_TRUE(SelectReader("104").row->getEmprBancBefore);
}

TEST(ReaderEntries, ByNameAndByUnit) {
    EXPECT_EQ(FindEntry("Retorno_Nordeste")->proc, &Cli_rec00233::Retorno_Nordeste);
    // The bare name resolves to Cli_rec00230; the entry of the same name in Cli_rec00225 is
    // reached only with its unit in front.
    EXPECT_EQ(FindEntry("Retorno_bcoBRR")->unit, "Cli_rec00230");
    const ReaderEntry* exportedOnly = FindEntry("Cli_rec00225.Retorno_bcoBRR");
    ASSERT_NE(exportedOnly, nullptr);
    EXPECT_EQ(exportedOnly->unit, "Cli_rec00225");
    EXPECT_NE(exportedOnly->procCobranca, FindEntry("Retorno_bcoBRR")->procCobranca);
    ASSERT_NE(FindEntry("Retorno_SICOOB"), nullptr);
    EXPECT_TRUE(FindEntry("Retorno_SICOOB")->Built());
    EXPECT_EQ(FindEntry("Retorno_Nada"), nullptr);
    // Unit and name both exist, but not together, so the lookup must not fall back to the bare
    // name.
    EXPECT_EQ(FindEntry("Cli_rec00203.Retorno_bcoBRR"), nullptr);
}

// The generator's files are what benchmarks and fuzz seeds start from: each reads cleanly
// with every reader of its layout.
using LayoutFiles = ReaderTest;

TEST_F(LayoutFiles, ReadWithoutErrorsByTheirReaders) {
    constexpr int kBoletos = 24;
    for (const auto& layout : cnabgen::LayoutFiles()) {
        for (const std::string_view name : layout.entries) {
            SCOPED_TRACE(std::string(layout.layout) + " " + std::string(name));
            const ReaderEntry* entry = FindEntry(name);
            ASSERT_NE(entry, nullptr);
            ASSERT_TRUE(entry->Built());
            form.cdsRetorno.EmptyDataSet();
            form.cdsErro.EmptyDataSet();
            // The notary records must be emptied too, because they count towards the total below.
            form.cdsBolCartorio.EmptyDataSet();
            const std::string bytes = layout.file(kBoletos);
            // Takes the bank from the file's own header so that the readers' bank check agrees.
            // The offset counts from 0, so 76 means positions 77-79 of a CNAB 400 header; other
            // layouts have the code at the very start.
            const std::string bank =
                bytes.substr(entry->description().family == Family::Cnab400 ? 76 : 0, 3);
            ChooseBank(bank);
            ReadFile(entry->description(), bytes);
            // Banrisul's notary lines stage a notary record in place of a boleto.
            EXPECT_EQ(BoletoCount() + form.cdsBolCartorio.RecordCount(), kBoletos);
            EXPECT_TRUE(form.boConfirma);
            EXPECT_EQ(Errors(), std::vector<std::string>{});
        }
    }
}

}  // namespace
}  // namespace readers::testing
