// Which reader the import form runs for the chosen bank's CNAB code, in the order in
// which the codes are compared. Readers are named by their exported entry; the reader
// units resolve the names (import/reader_entries.h).
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace Cli_rec00202 {

// What the reader entry receives.
enum class ReaderArg {
    None,     // no argument
    Cobranca  // true when the "Tipo de Retorno" list has its first item ("Cobrança") selected
};

struct DispatchRow {
    std::array<std::string_view, 3> codes;  // CNAB codes; unused places empty
    std::string_view entry;                 // reader entry, e.g. "Retorno_Itau"
    std::string_view unit;                  // its unit, e.g. "Cli_rec00203"
    ReaderArg arg = ReaderArg::None;
    bool getEmprBancBefore = false;  // load the company's bank settings before reading

    bool Matches(std::string_view cnab) const {
        for (auto c : codes)
            if (!c.empty() && c == cnab) return true;
        return false;
    }
};

std::span<const DispatchRow> DispatchTable();

// The row of a CNAB code; nullptr for a code no row names.
const DispatchRow* FindDispatchRow(std::string_view stCdBancCnab);

}  // namespace Cli_rec00202

namespace Cli_rec00202 {

// The "Tipo de Retorno" item a reading uses (0 "Cobrança", 1 "Desconto", -1 none): bank
// "237" always reads as Cobrança, and "069" with nothing chosen reads as Cobrança.
inline int TipoRetornoForReading(std::string_view stCdBancCnab, int itemIndex) {
    if (stCdBancCnab == "237") return 0;
    if (stCdBancCnab == "069" && itemIndex < 0) return 0;
    return itemIndex;
}

}  // namespace Cli_rec00202
