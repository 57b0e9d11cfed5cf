#include "readers/file_identity.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "readers/line_reader.h"
#include "services/util/consiste.h"

namespace readers {
namespace {

bool Digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// The header of one layout: its record type "0" and the "1" (remittance) or "2" (return)
// of its operation, each at its position (1-based), and the bank code's first position.
struct HeaderShape {
    int layout;
    int recordType, operation, bankAt;
};
constexpr HeaderShape kCnab400{400, 1, 2, 77};
constexpr HeaderShape kCnab240{240, 8, 143, 1};

// A line longer than 240 can only be of the 400 layout; a shorter one may have lost its
// trailing blanks, so it needs only to reach the positions the header is told by.
const HeaderShape& ShapeOf(std::string_view line) {
    return line.size() > 240 ? kCnab400 : kCnab240;
}

}  // namespace

std::string FileIdentity::Describe() const {
    const std::string what = "CNAB " + std::to_string(layout) + " do banco " + bank;
    switch (kind) {
        case Kind::Return:
            return "arquivo do banco " + bank + ", CNAB " + std::to_string(layout);
        case Kind::Remittance:
            return "é uma remessa " + what + ", não um arquivo de retorno";
        case Kind::Empty:
            return "o arquivo está vazio: não é um arquivo de retorno";
        case Kind::Unknown:
            break;
    }
    return "não é um arquivo de retorno CNAB: a primeira linha não é o cabeçalho de um "
           "retorno CNAB 400 nem CNAB 240";
}

FileIdentity IdentifyLine(std::string_view line) {
    FileIdentity id;
    if (svc::Consiste::EmptyString(line)) {
        id.kind = FileIdentity::Kind::Empty;
        return id;
    }
    const HeaderShape& shape = ShapeOf(line);
    if (line.size() < static_cast<std::size_t>(shape.operation)) return id;
    const std::string_view bank = line.substr(shape.bankAt - 1, 3);
    const char operation = line[shape.operation - 1];
    if (line[shape.recordType - 1] != '0' || !Digits(bank) ||
        (operation != '1' && operation != '2'))
        return id;
    id.kind = operation == '2' ? FileIdentity::Kind::Return : FileIdentity::Kind::Remittance;
    id.bank = bank;
    id.layout = shape.layout;
    return id;
}

FileIdentity IdentifyFile(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file)
        throw std::runtime_error(std::string("não foi possível ler o arquivo: ") +
                                 std::strerror(errno));
    LineReader lines(file.get());
    std::string_view line;
    while (lines.Next(line))
        if (!svc::Consiste::EmptyString(line)) return IdentifyLine(line);
    return IdentifyLine({});
}

}  // namespace readers
