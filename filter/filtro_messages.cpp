/*
 * Fills the catalogue it is given with the texts of the filter form. The form's constructor passes
 * its msgPadrao, and the checks and lookup buttons later ask for each text by its key.
 */
#include "filter/filtro_messages.h"

namespace Cli_rec00201 {

void AddFiltroMessages(svc::TMessages& messages) {
    // The part before "|" must match the literal used in the Msg calls exactly, including odd ones
    // such as "DtIni<DtFin"; the compiler does not notice a mismatch. The two longest entries are
    // split over two literals that the compiler joins, so a comma between the halves would turn
    // one message into two lines, the second without a key.
    static constexpr const char* kLines[] = {
        "OPERADOR|Operador ",
        "Operador_Deve|Operador deve ser informado.",
        "Operador_NCadas|Não há operador cadastrado.",
        "DataInicial_Deve|Data de retorno inicial deve ser informada.",
        "DataFinal_Deve|Data de retorno final deve ser informada.",
        "DtIni<DtFin|Data de retorno inicial deve ser menor ou igual a data de retorno final.",
        "Cliente|Cliente",
        "Clie_inf|Cliente deve ser informado.",
        "Clie_Cad|Não há cliente cadastrado.",
        "FRec|Tipo de Baixa",
        "FormRec_inf|Tipo de baixa deve ser informado.",
        "CCorr|Conta Corrente",
        "CCorr_inf|Conta corrente deve ser informada.",
        "ContCorr_Cad|Não há conta corrente cadastrada.",
        "NumeroIni_inf|Número inicial deve ser informado.",
        "NumeroFin_inf|Número final deve ser informado.",
        "NumeroIni_menor|Número inicial deve ser menor ou igual ao número final.",
        "DtVencIni_inf|Data de vencimento inicial deve ser informada.",
        "DtVencFin_inf|Data de vencimento final deve ser informada.",
        "DtVencIni_menor|Data de vencimento inicial deve ser menor ou igual a data de "
        "vencimento final.",
        "VrLiqu_menor|Valor inicial deve ser menor ou igual ao valor final.",
        "DtEmisIni_inf|Data de emissão inicial deve ser informada.",
        "DtEmisFin_inf|Data de emissão final deve ser informada.",
        "DtEmisIni_menor|Data de emissão inicial deve ser menor ou igual a data de emissão "
        "final.",
    };
    for (const char* line : kLines) messages.Add(line);
}

}  // namespace Cli_rec00201
