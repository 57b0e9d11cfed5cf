// Arbitrary bytes as return files through the readers. The first byte chooses the
// reader and the chosen bank; the rest is the file. Besides the sanitizers, the
// CNAB 400 readers must leave one staging record per line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "import/import_form.h"
#include "readers/engine.h"
#include "readers/itau_family.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t choice = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const readers::ReaderDescription* descriptions[] = {
        &Cli_rec00203::Description(), &Cli_rec00227::Description(), &Cli_rec00228::Description(),
        &Cli_rec00233::Description(), &Segments()};
    const readers::ReaderDescription& d = *descriptions[choice % 5];
    static const char* const banks[] = {"341", "612", "604", "004"};

    Cli_rec00202::TfrmImportaCNAB form;
    form.CdEmpresa = "01";
    form.CdBanco = form.stCdBancCnab = form.CdBancCnab = banks[(choice >> 3) % 4];
    std::FILE* in = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (in == nullptr) return 0;
    readers::ReadReturn(form, d, (choice & 0x80) != 0, in);
    std::fclose(in);

    if (d.family == readers::Family::Cnab400 && form.cdsRetorno.RecordCount() != CountLines(bytes))
        std::abort();
    return 0;
}
