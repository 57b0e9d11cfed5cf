// Arbitrary bytes as return files through every reader. The first byte chooses the
// reader, the second the chosen bank and the return type; the rest is the file. Besides
// the sanitizers, the CNAB 400 readers must leave one staging record per line.
// With RETORNO_FUZZ_SEED_DIR set, the seeds are written there first: every reader with a
// generated file of its own layout.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "import/dispatch.h"
#include "import/import_form.h"
#include "import/reader_entries.h"
#include "readers/engine.h"
#include "tools/layout_files.h"

namespace {

// Lines as the reader splits them: CR LF, LF or CR, the last one without an end.
int CountLines(std::string_view bytes) {
    const std::size_t n = bytes.size();
    int lines = 0;
    std::size_t i = 0;
    while (i < n) {
        while (i < n && bytes[i] != '\r' && bytes[i] != '\n') ++i;
        ++lines;
        if (i < n) i += (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
    }
    return lines;
}

// The readers under test: every reader entry.
const std::vector<const readers::ReaderDescription*>& Descriptions() {
    static const std::vector<const readers::ReaderDescription*> all = [] {
        std::vector<const readers::ReaderDescription*> v;
        for (const auto& e : readers::ReaderEntries())
            if (e.description) v.push_back(&e.description());
        return v;
    }();
    return all;
}

// Every CNAB code of the dispatch table, the banks a reading may have chosen.
const std::vector<std::string_view>& Banks() {
    static const std::vector<std::string_view> all = [] {
        std::vector<std::string_view> v;
        for (const auto& row : Cli_rec00202::DispatchTable())
            for (auto code : row.codes)
                if (!code.empty()) v.push_back(code);
        return v;
    }();
    return all;
}

void WriteSeeds(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    const auto& descriptions = Descriptions();
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        for (const auto& layout : cnabgen::LayoutFiles()) {
            bool reads = false;
            for (auto e : layout.entries) reads = reads || e == descriptions[i]->entry;
            if (!reads) continue;
            std::string seed(2, '\0');
            seed[0] = static_cast<char>(i);
            seed[1] = static_cast<char>(0x80);  // Cobrança, the first bank
            seed += layout.file(3);
            cnabgen::WriteFile((dir / ("seed-" + std::string(descriptions[i]->entry))).string(),
                               seed);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("RETORNO_FUZZ_SEED_DIR")) WriteSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const auto& descriptions = Descriptions();
    const readers::ReaderDescription& d = *descriptions[data[0] % descriptions.size()];
    const std::string_view bank = Banks()[(data[1] & 0x7f) % Banks().size()];
    const bool cobranca = (data[1] & 0x80) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    Cli_rec00202::TfrmImportaCNAB form;
    form.CdEmpresa = "01";
    form.CdBanco = form.stCdBancCnab = form.CdBancCnab = std::string(bank);
    std::FILE* in = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (in == nullptr) return 0;
    readers::ReadReturn(form, d, cobranca, in);
    std::fclose(in);

    // CNAB 400: one staging record per line; CNAB 240: at most one per line, and no notary
    // record without its data.
    const int lines = CountLines(bytes);
    const int staged = form.cdsRetorno.RecordCount();
    if (d.family == readers::Family::Cnab400 ? staged != lines : staged > lines) std::abort();
    auto& notary = form.cdsBolCartorio;
    if (notary.RecordCount() > lines) std::abort();
    for (notary.First(); !notary.Eof(); notary.Next()) {
        bool data = false;
        for (int f = 0; f < static_cast<int>(Cli_rec00202::Cart::Count); ++f)
            data = data || !notary.Fields(f).IsNull();
        if (!data) std::abort();
    }
    return 0;
}
