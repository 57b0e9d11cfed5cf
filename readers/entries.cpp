// The reader entries' table the import form dispatches to.
#include "import/reader_entries.h"

#include <stdexcept>

#include "readers/bradesco_family.h"
#include "readers/brasil_family.h"
#include "readers/caixa_family.h"
#include "readers/cli_rec00221_sicredi.h"
#include "readers/daycoval_family.h"
#include "readers/hsbc_family.h"
#include "readers/itau_family.h"
#include "readers/nossacaixa_family.h"
#include "readers/portugues_family.h"
#include "readers/reader_entry.h"
#include "readers/safra_family.h"

namespace readers {
namespace {

// Readers still to be built carry no function: they answer as not available.
const ReaderEntry kEntries[] = {
    {"Retorno_Itau", "Cli_rec00203", &Cli_rec00203::Retorno_Itau, &Cli_rec00203::Description},
    {"Retorno_Bradesco", "Cli_rec00204", &Cli_rec00204::Retorno_Bradesco,
     &Cli_rec00204::Description},
    {"Retorno_NossaCaixa", "Cli_rec00205", &Cli_rec00205::Retorno_NossaCaixa,
     &Cli_rec00205::Description},
    {"Retorno_HSBC", "Cli_rec00206", &Cli_rec00206::Retorno_HSBC, &Cli_rec00206::Description},
    {"Retorno_Safra", "Cli_rec00207", &Cli_rec00207::Retorno_Safra, &Cli_rec00207::Description},
    {"Retorno_Portugues", "Cli_rec00208", &Cli_rec00208::Retorno_Portugues,
     &Cli_rec00208::Description},
    {"Retorno_Boston", "Cli_rec00209", &Cli_rec00209::Retorno_Boston, &Cli_rec00209::Description},
    {"Retorno_Brasil", "Cli_rec00210", &Cli_rec00210::Retorno_Brasil, &Cli_rec00210::Description},
    {"Retorno_Mercantil", "Cli_rec00211", &Cli_rec00211::Retorno_Mercantil,
     &Cli_rec00211::Description},
    {"Retorno_Banestes", "Cli_rec00212", &Cli_rec00212::Retorno_Banestes,
     &Cli_rec00212::Description},
    {"Retorno_Rural", "Cli_rec00213", &Cli_rec00213::Retorno_Rural, &Cli_rec00213::Description},
    {"Retorno_Santander", "Cli_rec00214", &Cli_rec00214::Retorno_Santander,
     &Cli_rec00214::Description},
    {"Retorno_Sudameris", "Cli_rec00215", &Cli_rec00215::Retorno_Sudameris,
     &Cli_rec00215::Description},
    {"Retorno_CaixaEconomica", "Cli_rec00216", &Cli_rec00216::Retorno_CaixaEconomica,
     &Cli_rec00216::Description},
    {"Retorno_Sofisa", "Cli_rec00217", &Cli_rec00217::Retorno_Sofisa, &Cli_rec00217::Description},
    {"Retorno_SICOOB", "Cli_rec00218", &Cli_rec00218::Retorno_SICOOB, &Cli_rec00218::Description},
    {"Retorno_SICOOB_CONV", "Cli_rec00219", &Cli_rec00219::Retorno_SICOOB_CONV,
     &Cli_rec00219::Description},
    {"Retorno_Banrisul", "Cli_rec00220", &Cli_rec00220::Retorno_Banrisul,
     &Cli_rec00220::Description},
    {"Retorno_SICREDI", "Cli_rec00221", &Cli_rec00221::Retorno_SICREDI, &Cli_rec00221::Description},
    {"Retorno_Daycoval", "Cli_rec00222", &Cli_rec00222::Retorno_Daycoval,
     &Cli_rec00222::Description},
    {"Retorno_Alfa", "Cli_rec00223", &Cli_rec00223::Retorno_Alfa, &Cli_rec00223::Description},
    {"Retorno_bcoBRR", "Cli_rec00230", &Cli_rec00230::Retorno_bcoBRR, &Cli_rec00230::Description},
    {"Retorno_bcoBRR", "Cli_rec00225", &Cli_rec00225::Retorno_bcoBRR, &Cli_rec00225::Description},
    {"Retorno_Brickel", "Cli_rec00226", &Cli_rec00226::Retorno_Brickel, &Cli_rec00226::Description},
    {"Retorno_Guanabara", "Cli_rec00227", &Cli_rec00227::Retorno_Guanabara,
     &Cli_rec00227::Description},
    {"Retorno_Industrial", "Cli_rec00228", &Cli_rec00228::Retorno_Industrial,
     &Cli_rec00228::Description},
    {"Retorno_Factoring", "Cli_rec00229", &Cli_rec00229::Retorno_Factoring,
     &Cli_rec00229::Description},
    {"Retorno_CaixaEconomica_SIGCB", "Cli_rec00231", &Cli_rec00231::Retorno_CaixaEconomica_SIGCB,
     &Cli_rec00231::Description},
    {"Retorno_Fomento", "Cli_rec00232", &Cli_rec00232::Retorno_Fomento, &Cli_rec00232::Description},
    {"Retorno_Nordeste", "Cli_rec00233", &Cli_rec00233::Retorno_Nordeste,
     &Cli_rec00233::Description},
};

}  // namespace

// Gives the staging of the import form as a reference, so callers need no null test. The form is
// looked up on each call and not remembered here, so a reader gets the one current at that moment;
// running without a form is a programming error and throws.
Cli_rec00202::ImportStaging& ImportForm() {
    Cli_rec00202::ImportStaging* staging = Cli_rec00202::ImportFormStaging();
    if (staging == nullptr) throw std::logic_error("a reader ran without the import form");
    return *staging;
}

// The function taking cobranca is preferred; when an entry has only the plain one, the argument is
// dropped and the reader runs in its own mode. An entry with neither throws with its name, so a
// caller that wants to avoid the exception must test both pointers first.
void ReaderEntry::Run(bool cobranca) const {
    if (procCobranca)
        procCobranca(cobranca);
    else if (proc)
        proc();
    else
        throw std::logic_error(std::string(name) + " is not built");
}

// The span looks straight into the static table, so it and pointers to its entries stay valid
// while the program runs.
std::span<const ReaderEntry> ReaderEntries() {
    return kEntries;
}

// Accepts a bare name or "unit.name", split at the first dot. "Cli_rec00225.Retorno_bcoBRR" gives
// unit "Cli_rec00225" and name "Retorno_bcoBRR", and both must match. Returns null when nothing
// matches.
const ReaderEntry* FindEntry(std::string_view name) {
    std::string_view unit;
    if (const auto dot = name.find('.'); dot != std::string_view::npos) {
        unit = name.substr(0, dot);
        name = name.substr(dot + 1);
    }
    // A bare name takes the first match, so table order matters for a repeated name:
    // "Retorno_bcoBRR" alone finds unit Cli_rec00230, and the Cli_rec00225 reader is reached only
    // with its unit in front.
    for (const auto& e : kEntries)
        if (e.name == name && (unit.empty() || e.unit == unit)) return &e;
    return nullptr;
}

// Goes from the bank code to a dispatch row, and from the row to the reader. The two can fail
// apart: with no row the result comes back with a null row, while a row naming a reader that is
// not in the table keeps its row but gets no entry assigned. Callers should look at both.
SelectedReader SelectReader(std::string_view stCdBancCnab) {
    SelectedReader s;
    s.row = Cli_rec00202::FindDispatchRow(stCdBancCnab);
    if (s.row == nullptr) return s;
    // Name and unit are compared together because the name alone is not unique; each unit appears
    // once in the table, so at most one entry matches.
    for (const auto& e : kEntries)
        if (e.name == s.row->entry && e.unit == s.row->unit) s.entry = &e;
    return s;
}

}  // namespace readers
