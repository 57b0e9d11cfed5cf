/*
 * Turns what a return file's path and header say into Portuguese text for the operator.
 * PathProblem asks the file system about the path alone, while the other functions word or compare
 * a header already read into a FileIdentity. The checks answer nullopt when there is nothing to
 * report.
 */
#include "cli/file_check.h"

#include <filesystem>
#include <system_error>

#include "import/import_form.h"
#include "readers/bank_list.h"

namespace cli {

std::optional<std::string> PathProblem(const std::string& path) {
    std::filesystem::path directory = std::filesystem::path(path).parent_path();
    // A bare name such as "x.ret" has no parent path; testing the empty path would fail and give
    // DIR_INVALIDO even though the current directory exists.
    if (directory.empty()) directory = ".";
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    if (std::filesystem::is_directory(path, ec)) return "é uma pasta, não um arquivo de retorno";
    const Cli_rec00202::TfrmImportaCNAB form;
    return form.Msg(std::filesystem::is_directory(directory, ec) ? "ARQU_INVALIDO"
                                                                 : "DIR_INVALIDO");
}

// A bank without a reader entry, or whose entry has no name, is given by its code alone, as in
// "banco 341, CNAB 400, ...".
std::string TakenFromFile(const readers::FileIdentity& file) {
    std::string text = "banco " + file.bank;
    if (const readers::ReaderEntry* entry = readers::SelectReader(file.bank).entry)
        if (std::string_view name = readers::BankName(*entry); !name.empty())
            text += " (" + std::string(name) + ")";
    return text + ", CNAB " + std::to_string(file.layout) + ", tirado do cabeçalho do arquivo";
}

std::optional<std::string> LayoutMismatch(const readers::FileIdentity& file,
                                          const readers::ReaderEntry& entry) {
    const int layout = readers::LayoutOf(entry);
    if (layout == file.layout) return std::nullopt;
    return file.Describe() + "; o leitor " + std::string(entry.name) + " lê CNAB " +
           std::to_string(layout);
}

std::optional<std::string> BankMismatch(const readers::FileIdentity& file, std::string_view cnab) {
    if (file.bank == cnab) return std::nullopt;
    return file.Describe() + ", não do banco " + std::string(cnab);
}

}  // namespace cli
