// Arbitrary bytes as return files through the readers. The first byte chooses the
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
#include "readers/engine.h"
#include "readers/entries.h"
#include "tools/layout_files.h"

namespace {

// A segment-layout reader in the shape of the banks' CNAB 240 tables.
const readers::ReaderDescription& Segments() {
    using namespace readers;
    static const ReaderDescription d = [] {
        ReaderDescription r;
        r.entry = "Fuzz240";
        r.family = Family::Cnab240;
        r.acceptedTypes = "1359";
        r.movement28 = Movement28::Skip;
        r.header = {ReturnFileCheck({143, 143}, "2"), BankCheck({1, 3}, {"399"})};
        r.batchHeader = {Convert(Routine::DtPagamento, {200, 207}, "ddmmyyyy"),
                         BlankCheck({18, 18}, "INSCEMPR_NINF")};
        r.detail = {Read(Work::Document, {110, 119}),
                    Read(Work::OurNumber, {38, 48}, Treat::Trim),
                    SetLiteral(Ret::BOLETO, "BOLETO"),
                    SetLineNumber(),
                    Set(Ret::NRLANBOLREC, Work::Document, Treat::Ajusta, 10),
                    Set(Ret::NOSSONUMERO, Work::OurNumber),
                    ZeroAmounts(true),
                    ReadOccurrence({16, 17}),
                    Convert(Routine::VrNominal, {82, 96}),
                    Convert(Routine::VrDesconto, {199, 213}),
                    FeeCarryFirst(true),
                    Read(Work::Reason, {214, 223}, Treat::Trim)};
        r.segmentU = {Convert(Routine::VrPagamento, {93, 107}),
                      FeeCarrySecond(),
                      Convert(Routine::DtOcorrencia, {138, 145}, "ddmmyyyy"),
                      SetSituation(),
                      PaidCheck().If(Situation({"90"})),
                      RecordReasons({.groupLength = 2,
                                     .width = 2,
                                     .padTo = 2,
                                     .occurrenceInFront = false,
                                     .stopAtBlank = true,
                                     .skip00 = true})
                          .If(Situation({"01"}))};
        r.situation.rows = {{{"06", "17"}, "90"}, {{"03"}, "01"}, {{"02"}, "20", Protest::Yes}};
        return r;
    }();
    return d;
}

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

// The readers under test: every built CNAB 400 entry, then the segment layout.
const std::vector<const readers::ReaderDescription*>& Descriptions() {
    static const std::vector<const readers::ReaderDescription*> all = [] {
        std::vector<const readers::ReaderDescription*> v;
        for (const auto& e : readers::ReaderEntries())
            if (e.description && e.description().family == readers::Family::Cnab400)
                v.push_back(&e.description());
        v.push_back(&Segments());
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

    if (d.family == readers::Family::Cnab400 && form.cdsRetorno.RecordCount() != CountLines(bytes))
        std::abort();
    return 0;
}
