// A return file's own header against the bank a command was given: what to tell the
// operator when the command takes the bank from the file, or when the two disagree.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "import/reader_entries.h"
#include "readers/file_identity.h"

namespace cli {

// Why the path is no file to read, worded as the import form words it ("DIR_INVALIDO",
// "ARQU_INVALIDO"); nullopt for a file.
std::optional<std::string> PathProblem(const std::string& path);

// "banco 341 (Itaú), CNAB 400, tirado do cabeçalho do arquivo".
std::string TakenFromFile(const readers::FileIdentity& file);

// When the entry reads the other layout: "arquivo do banco 001, CNAB 240; o leitor
// Retorno_Itau lê CNAB 400".
std::optional<std::string> LayoutMismatch(const readers::FileIdentity& file,
                                          const readers::ReaderEntry& entry);

// When the header names another bank than the CNAB code chosen: "arquivo do banco 237,
// CNAB 400, não do banco 341".
std::optional<std::string> BankMismatch(const readers::FileIdentity& file, std::string_view cnab);

}  // namespace cli
