// The reader entries the import form chooses from and runs: declared here, where the form
// dispatches a bank's CNAB code to its reader; the reader units define the table
// (readers/entries.cpp), every exported entry of the module, built or not.
#pragma once

#include <span>
#include <string_view>

#include "import/dispatch.h"

namespace readers {

// The layout an entry reads (readers/description.h).
struct ReaderDescription;

struct ReaderEntry {
    using DescriptionFn = const ReaderDescription& (*)();

    // An entry still to be built.
    constexpr ReaderEntry(std::string_view entryName, std::string_view unitName)
        : name(entryName), unit(unitName) {}
    constexpr ReaderEntry(std::string_view entryName, std::string_view unitName, void (*fn)(),
                          DescriptionFn describe)
        : name(entryName), unit(unitName), proc(fn), description(describe) {}
    constexpr ReaderEntry(std::string_view entryName, std::string_view unitName, void (*fn)(bool),
                          DescriptionFn describe)
        : name(entryName), unit(unitName), procCobranca(fn), description(describe) {}

    std::string_view name;                 // e.g. "Retorno_Itau"
    std::string_view unit;                 // e.g. "Cli_rec00203"
    void (*proc)() = nullptr;              // entries without argument
    void (*procCobranca)(bool) = nullptr;  // entries with the Cobrança flag
    DescriptionFn description = nullptr;   // the layout the entry reads

    bool Built() const { return proc != nullptr || procCobranca != nullptr; }
    bool TakesCobranca() const { return procCobranca != nullptr; }
    // Runs the entry on the import form (frmImportaCNAB).
    void Run(bool cobranca) const;
};

std::span<const ReaderEntry> ReaderEntries();

// By entry name, or "Unit.Entry" where two units export the same name
// ("Cli_rec00225.Retorno_bcoBRR"); the first unit when unqualified. nullptr when unknown.
const ReaderEntry* FindEntry(std::string_view name);

// The reader the dispatch table assigns to the code; nullptr when no row names the code
// or its reader is not built ("RETORNO_INV").
struct SelectedReader {
    const Cli_rec00202::DispatchRow* row = nullptr;
    const ReaderEntry* entry = nullptr;
    bool Available() const { return row != nullptr && entry != nullptr && entry->Built(); }
};
SelectedReader SelectReader(std::string_view stCdBancCnab);

}  // namespace readers
