/*
 * Maps a bank's CNAB code to the description of its reader, as constant data searched from top to
 * bottom. No reader is run here: a row only gives the entry's name and what has to be passed or
 * loaded for it.
 */
#include "import/dispatch.h"

namespace Cli_rec00202 {
namespace {

using A = ReaderArg;

// Codes left out of a row are empty and Matches skips them, so an empty code finds no row. Rows
// that stop at the unit take no argument and need no bank settings loaded first.
constexpr DispatchRow kTable[] = {
    {{"237"}, "Retorno_Bradesco", "Cli_rec00204", A::Cobranca},
    {{"394"}, "Retorno_bcoBRR", "Cli_rec00230", A::Cobranca},
    {{"341"}, "Retorno_Itau", "Cli_rec00203"},
    {{"422"}, "Retorno_Safra", "Cli_rec00207"},
    {{"151"}, "Retorno_NossaCaixa", "Cli_rec00205"},
    {{"399"}, "Retorno_HSBC", "Cli_rec00206"},
    {{"479"}, "Retorno_Boston", "Cli_rec00209"},
    {{"001"}, "Retorno_Brasil", "Cli_rec00210"},
    {{"389"}, "Retorno_Mercantil", "Cli_rec00211"},
    {{"021"}, "Retorno_Banestes", "Cli_rec00212"},
    {{"104"}, "Retorno_CaixaEconomica", "Cli_rec00216", A::None, true},
    {{"453", "749"}, "Retorno_Rural", "Cli_rec00213"},
    {{"353", "008", "033"}, "Retorno_Santander", "Cli_rec00214"},
    {{"347"}, "Retorno_Sudameris", "Cli_rec00215"},
    {{"041"}, "Retorno_Banrisul", "Cli_rec00220"},
    {{"637"}, "Retorno_Sofisa", "Cli_rec00217"},
    {{"748"}, "Retorno_SICREDI", "Cli_rec00221"},
    {{"707"}, "Retorno_Daycoval", "Cli_rec00222"},
    {{"025"}, "Retorno_Alfa", "Cli_rec00223"},
    {{"604"}, "Retorno_Industrial", "Cli_rec00228"},
    {{"888"}, "Retorno_Factoring", "Cli_rec00229"},
    {{"092"}, "Retorno_Brickel", "Cli_rec00226"},
    {{"612"}, "Retorno_Guanabara", "Cli_rec00227"},
    {{"999"}, "Retorno_Fomento", "Cli_rec00232"},
    {{"756"}, "Retorno_SICOOB_CONV", "Cli_rec00219"},
    {{"069"}, "Retorno_Portugues", "Cli_rec00208", A::Cobranca},
    {{"004"}, "Retorno_Nordeste", "Cli_rec00233"},
};

}  // namespace

std::span<const DispatchRow> DispatchTable() {
    return kTable;
}

// Codes are compared as text: "008" finds the row that lists it second, "8" finds none. The
// pointer refers to the static table and must not be freed.
const DispatchRow* FindDispatchRow(std::string_view stCdBancCnab) {
    for (const auto& row : kTable)
        if (row.Matches(stCdBancCnab)) return &row;
    return nullptr;
}

}  // namespace Cli_rec00202
