// One generated return file per bank layout, keyed by the reader entries that read it:
// the generator, the benchmarks and the fuzz seeds take their files from here.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "tools/bradesco_lines.h"
#include "tools/brasil_lines.h"
#include "tools/caixa_lines.h"
#include "tools/cnab240_lines.h"
#include "tools/daycoval_lines.h"
#include "tools/hsbc_lines.h"
#include "tools/itau_file.h"
#include "tools/nossacaixa_lines.h"
#include "tools/portugues_lines.h"
#include "tools/return_file.h"
#include "tools/safra_lines.h"
#include "tools/sicoob240_lines.h"
#include "tools/sicredi_lines.h"
#include "tools/sofisa_lines.h"

namespace cnabgen {

// Maps each layout name to a function that generates a whole return file in memory, and to the
// reader entries that can parse that file. A caller walks the table through LayoutFiles or picks
// one row with FindLayoutFile, then calls the row's file with a count. CNAB 400 rows go through
// ReturnFile, one line per detail; CNAB 240 rows go through SegmentFile, two lines per boleto. The
// templates in layouts bind a family's line builders once, so banks sharing a layout differ only
// in the code passed.
struct LayoutFile {
    std::string_view layout;                          // the name cnab-gen knows it by
    // A plain function pointer, so a lambda stored here can't capture: each row writes its bank
    // code or member inside the body.
    std::string (*file)(int details);                 // varied details (boletos in CNAB 240)
    // The list doesn't own its names; they stay valid because the table holding the rows is
    // static.
    std::initializer_list<std::string_view> entries;  // the reader entries that read it
};

namespace layouts {

// A CNAB 400 file of a layout whose lines take the bank.
template <Line (*Header)(std::string_view), Line (*Varied)(int, std::string_view),
          Line (*Trailer)(std::string_view)>
std::string BankFile(std::string_view bank, int details) {
    // The detail callback receives only the index, so the lambda carries the bank to every line.
    return ReturnFile(
        Header(bank), details, [bank](int i) { return Varied(i, bank); }, Trailer(bank));
}

// The member picks the positions and occurrence codes of the details, while bank goes into the
// header, so callers pass a matching pair, such as Fomento with "999".
inline std::string Daycoval(DaycovalMember m, std::string_view bank, int details) {
    return ReturnFile(
        DaycovalHeader(bank), details, [m](int i) { return DaycovalVariedDetail(i, m); },
        DaycovalTrailer());
}

// A CNAB 240 file of one batch on the shared header and trailer lines of the bank.
template <std::array<Line, 2> (*Boleto)(int)>
std::string BatchFile(std::string_view bank, int boletos) {
    // Boleto takes only an index, so bank must be the code its segments already carry. Three
    // boletos give 2 x 3 + 4 = 10 lines.
    return SegmentFile(Cnab240FileHeader(bank), Cnab240BatchHeader(bank), boletos, Boleto,
                       Cnab240BatchTrailer(bank), Cnab240FileTrailer(bank));
}

// Default arguments are lost through these pointers, so the bank is always explicit. A code
// outside the Safra family throws std::invalid_argument once a detail is built.
constexpr auto Safra = BankFile<SafraHeader, SafraVariedDetail, SafraTrailer>;
// "756" selects the SICOOB positions; any other code gets the Portugues ones.
constexpr auto Portugues = BankFile<PortuguesHeader, PortuguesVariedDetail, PortuguesTrailer>;

}  // namespace layouts

inline std::span<const LayoutFile> LayoutFiles() {
    using namespace layouts;
    using M = DaycovalMember;
    // Built on the first call and kept until the program ends, which keeps returned spans and row
    // pointers valid.
    static const LayoutFile files[] = {
        {"itau", ItauFile, {"Retorno_Itau"}},
        {"bradesco",
         [](int n) {
             return ReturnFile(BradescoHeader(), n, BradescoVariedDetail, BradescoTrailer());
         },
         {"Retorno_Bradesco", "Retorno_bcoBRR", "Retorno_Alfa"}},
        {"sicredi",
         [](int n) {
             return ReturnFile(SicrediHeader(), n, SicrediVariedDetail, SicrediTrailer());
         },
         {"Retorno_SICREDI"}},
        {"daycoval", [](int n) { return Daycoval(M::Daycoval, "707", n); }, {"Retorno_Daycoval"}},
        {"brickel", [](int n) { return Daycoval(M::Brickel, "092", n); }, {"Retorno_Brickel"}},
        {"factoring",
         [](int n) { return Daycoval(M::Factoring, "888", n); },
         {"Retorno_Factoring"}},
        {"fomento", [](int n) { return Daycoval(M::Fomento, "999", n); }, {"Retorno_Fomento"}},
        {"sofisa",
         [](int n) { return ReturnFile(SofisaHeader(), n, SofisaVariedDetail, SofisaTrailer()); },
         {"Retorno_Sofisa"}},
        {"safra", [](int n) { return Safra("422", n); }, {"Retorno_Safra"}},
        {"boston", [](int n) { return Safra("479", n); }, {"Retorno_Boston"}},
        {"mercantil", [](int n) { return Safra("389", n); }, {"Retorno_Mercantil"}},
        {"banestes", [](int n) { return Safra("021", n); }, {"Retorno_Banestes"}},
        {"portugues", [](int n) { return Portugues("069", n); }, {"Retorno_Portugues"}},
        {"sicoob400", [](int n) { return Portugues("756", n); }, {"Retorno_SICOOB"}},
        {"hsbc",
         [](int n) {
             // Not BatchFile: these headers also hold the bank name and the credit date at
             // 200-207.
             return SegmentFile(HsbcFileHeader(), HsbcBatchHeader(), n, HsbcVariedBoleto,
                                HsbcBatchTrailer(), HsbcFileTrailer());
         },
         {"Retorno_HSBC"}},
        {"sicoob240",
         [](int n) {
             // The file header carries the agency and account, which BatchFile's shared header
             // call wouldn't set.
             return SegmentFile(Sicoob240FileHeader(), Sicoob240BatchHeader(), n,
                                Sicoob240VariedBoleto, Sicoob240BatchTrailer(),
                                Sicoob240FileTrailer());
         },
         {"Retorno_SICOOB_CONV"}},
        {"brasil",
         [](int n) { return BatchFile<BrasilVariedBoleto>("001", n); },
         {"Retorno_Brasil"}},
        {"santander",
         [](int n) { return BatchFile<SantanderVariedBoleto>("033", n); },
         {"Retorno_Santander"}},
        {"banrisul",
         [](int n) { return BatchFile<BanrisulVariedBoleto>("041", n); },
         {"Retorno_Banrisul"}},
        {"caixa",
         [](int n) { return BatchFile<CaixaVariedBoleto>("104", n); },
         {"Retorno_CaixaEconomica", "Retorno_CaixaEconomica_SIGCB"}},
        {"sudameris",
         [](int n) { return BatchFile<SudamerisVariedBoleto>("347", n); },
         {"Retorno_Sudameris"}},
        {"nossacaixa",
         [](int n) { return BatchFile<NossaCaixaVariedBoleto>("151", n); },
         {"Retorno_NossaCaixa"}},
        {"rural", [](int n) { return BatchFile<RuralVariedBoleto>("453", n); }, {"Retorno_Rural"}},
    };
    return files;
}

// The match is exact and case-sensitive: "itau" finds its row, "Itau" gives null, so check the
// result before use.
inline const LayoutFile* FindLayoutFile(std::string_view layout) {
    // Iterating by reference makes the returned address that of the static row, not of a loop
    // copy.
    for (const auto& f : LayoutFiles())
        if (f.layout == layout) return &f;
    return nullptr;
}

}  // namespace cnabgen
