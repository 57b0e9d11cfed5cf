// What a file is, from its first line that is not blank: the return of a bank in one of
// the two layouts, a remittance (the file sent to the bank), or none of them. The layout
// is told by the line's length and where its header keeps the record type; the bank by
// the header's bank code (CNAB 400 at 77-79, CNAB 240 at 1-3).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace readers {

struct FileIdentity {
    enum class Kind { Return, Remittance, Empty, Unknown };
    Kind kind = Kind::Unknown;
    std::string bank;  // the header's bank code, for a return or a remittance
    int layout = 0;    // 400 or 240, for a return or a remittance

    bool IsReturn() const { return kind == Kind::Return; }
    // "arquivo do banco 237, CNAB 400"; for a file that is no return, why it is none.
    std::string Describe() const;
};

FileIdentity IdentifyLine(std::string_view firstLine);
// Reads the file up to its first line that is not blank. Throws std::runtime_error with
// the reason when it cannot be read.
FileIdentity IdentifyFile(const std::filesystem::path& path);

}  // namespace readers
