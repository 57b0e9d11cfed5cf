// The banks the readers serve, one row per exported reader entry: the CNAB codes that
// select it through the import form's dispatch table, the bank's name and the layout as
// the entry reads it. `retorno bancos` prints it, and the README's table is its output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/reader_entries.h"

namespace readers {

struct BankRow {
    std::vector<std::string_view> codes;  // ascending; empty when no code selects the entry
    std::string_view bank;                // "Itaú"
    int cnab = 400;                       // 400 or 240
    std::string layout;                   // "CNAB 400, Cobrança/Desconto"
    const ReaderEntry* entry = nullptr;
};

// By their first code; then the entries no code selects, in the order of their units.
std::vector<BankRow> BankRows();

// The bank an entry reads the files of ("" for an entry the list does not know).
std::string_view BankName(const ReaderEntry& entry);
// 400 or 240: the layout the entry reads.
int LayoutOf(const ReaderEntry& entry);

}  // namespace readers
