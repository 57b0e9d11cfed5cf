/*
 * Builds the bank table by joining the reader entries, the dispatch table and a local list of bank
 * names. BankRows walks the entries, finds the dispatch row that holds an entry's codes, and has
 * LayoutText word the layout from the entry's description and that row. Bank names are matched on
 * the unit alone, dispatch rows on unit and entry name.
 */
#include "readers/bank_list.h"

#include <algorithm>

#include "readers/description.h"

namespace readers {
namespace {

struct BankOfUnit {
    std::string_view unit;
    std::string_view bank;
    std::string_view variant = "";  // a variant of the layout the bank offers
};

// A bank read by two units, such as SICOOB, is listed twice. An entry whose unit is absent here
// still gets a BankRow, with an empty bank name.
const BankOfUnit kBanks[] = {
    {"Cli_rec00203", "Itaú"},
    {"Cli_rec00204", "Bradesco"},
    {"Cli_rec00205", "Nossa Caixa"},
    {"Cli_rec00206", "HSBC"},
    {"Cli_rec00207", "Safra"},
    {"Cli_rec00208", "Banco Português"},
    {"Cli_rec00209", "BankBoston"},
    {"Cli_rec00210", "Banco do Brasil"},
    {"Cli_rec00211", "Mercantil do Brasil"},
    {"Cli_rec00212", "Banestes"},
    {"Cli_rec00213", "Banco Rural"},
    {"Cli_rec00214", "Santander"},
    {"Cli_rec00215", "Sudameris"},
    {"Cli_rec00216", "Caixa Econômica Federal"},
    {"Cli_rec00217", "Sofisa"},
    {"Cli_rec00218", "SICOOB"},
    {"Cli_rec00219", "SICOOB"},
    {"Cli_rec00220", "Banrisul"},
    {"Cli_rec00221", "SICREDI"},
    {"Cli_rec00222", "Daycoval"},
    {"Cli_rec00223", "Banco Alfa"},
    {"Cli_rec00225", "Banco BRR"},
    {"Cli_rec00226", "Brickell"},
    {"Cli_rec00227", "Banco Guanabara"},
    {"Cli_rec00228", "Banco Industrial"},
    {"Cli_rec00229", "Factoring"},
    {"Cli_rec00230", "Banco BRR"},
    {"Cli_rec00231", "Caixa Econômica Federal", "SIGCB"},
    {"Cli_rec00232", "Fomento"},
    {"Cli_rec00233", "Banco do Nordeste"},
};

const BankOfUnit* Find(const ReaderEntry& entry) {
    for (const BankOfUnit& b : kBanks)
        if (b.unit == entry.unit) return &b;
    return nullptr;
}

// "CNAB 240, com registros de cartório": what the entry's description and its dispatch
// row say about the way it reads.
std::string LayoutText(const ReaderEntry& entry, const Cli_rec00202::DispatchRow* row) {
    std::string text = "CNAB " + std::to_string(LayoutOf(entry));
    if (const BankOfUnit* b = Find(entry); b && !b->variant.empty())
        text += " (" + std::string(b->variant) + ")";
    if (entry.description && entry.description().notaryRecords)
        text += ", com registros de cartório";
    if (row && row->getEmprBancBefore) text += ", após os dados da empresa no banco";
    if (entry.TakesCobranca()) {
        // A code that reads every file as Cobrança, whatever the "Tipo de Retorno".
        const bool always = row && std::all_of(row->codes.begin(), row->codes.end(), [](auto c) {
                                // Empty code slots pass, so a row with no codes at all also counts
                                // as always; an entry without a dispatch row does not, and gets
                                // the Cobrança/Desconto text.
                                return c.empty() || Cli_rec00202::TipoRetornoForReading(c, 1) == 0;
                            });
        text += always ? ", Cobrança" : ", Cobrança/Desconto";
    }
    return text;
}

}  // namespace

std::string_view BankName(const ReaderEntry& entry) {
    const BankOfUnit* b = Find(entry);
    return b ? b->bank : std::string_view();
}

// An entry without a description, or of any other family, counts as 400.
int LayoutOf(const ReaderEntry& entry) {
    return entry.description && entry.description().family == Family::Cnab240 ? 240 : 400;
}

std::vector<BankRow> BankRows() {
    std::vector<BankRow> rows, unselected;
    for (const ReaderEntry& entry : ReaderEntries()) {
        const Cli_rec00202::DispatchRow* row = nullptr;
        // Unit and name must both match, since two units can export the same name, as with
        // Retorno_bcoBRR. The loop does not stop at a match, so the last matching row wins.
        for (const auto& r : Cli_rec00202::DispatchTable())
            if (r.entry == entry.name && r.unit == entry.unit) row = &r;
        BankRow bank{{}, BankName(entry), LayoutOf(entry), LayoutText(entry, row), &entry};
        if (row)
            for (std::string_view code : row->codes)
                if (!code.empty()) bank.codes.push_back(code);
        // Codes compare as text, so "104" sorts before "33". The row sort below relies on front()
        // being the lowest code.
        std::sort(bank.codes.begin(), bank.codes.end());
        (bank.codes.empty() ? unselected : rows).push_back(std::move(bank));
    }
    std::sort(rows.begin(), rows.end(),
              [](const BankRow& a, const BankRow& b) { return a.codes.front() < b.codes.front(); });
    // Stable, so entries of one unit keep the order of ReaderEntries.
    std::stable_sort(unselected.begin(), unselected.end(), [](const BankRow& a, const BankRow& b) {
        return a.entry->unit < b.entry->unit;
    });
    rows.insert(rows.end(), unselected.begin(), unselected.end());
    return rows;
}

}  // namespace readers
