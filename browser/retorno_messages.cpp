/*
 * Loads a message catalogue with the Portuguese texts that the form's code asks for by key. Each
 * table line carries a key, a bar and the text, and the lines go to the catalogue one by one in
 * table order. Nothing is looked up or checked here.
 */
#include "browser/retorno_messages.h"

namespace Cli_rec00200 {

void AddRetornoMessages(svc::TMessages& messages) {
    // Callers such as Vd_CdBanco name a key as a plain string, so the compiler does not notice
    // when a key renamed here no longer matches theirs.
    static constexpr const char* kLines[] = {
        "EMPRE_NCAD|Empresa não cadastrada.",
        "EMPRE_EMPTY|Empresa deve ser informada.",
        "ARQU_DEVE_SER|Arquivo deve ser informado.",
        "DIR_INVALIDO|Diretório não existe.",
        "ARQU_INVALIDO|Arquivo não existe.",
        "BANCO_NINF|Banco deve ser informado.",
        "BANCO_INV|Banco não cadastrado.",
        "RETORNO_INV|Retorno não está disponível para o banco informado.",
        "IMP|Importando ...",
        "1|Cobrança Bancária",
        "2|Crédito em Conta",
        "3|Cartão de Crédito",
        "00|Não Agendado",
        "01|Retorno com Erro",
        "10|Sem Retorno",
        "20|Retorno OK",
        "90|Baixado via CNAB",
        "CAD|Importar Pagamento Bancário",
        "TPAJACRE_NINF|Tipo de ajuste de multa não cadastrado",
        "TPAJDESC_NINF|Tipo de ajuste de desconto não cadastrado",
        "ERRO_CONT|Lançamento de Débito não pode ser lançado com erros de contabilização.",
        "Desp_Dupl|Despesa com Desc. de Duplicata",
        "Emp_Nr|Empresa não relacionada ao operador logado.",
        "CancRetBol|Confirma o cancelamento do boleto do retorno?",
        "Bol_Canc|Boleto foi cancelado do retorno com sucesso.",
        "Cancel_Ret|Cancelando retorno",
    };
    for (const char* line : kLines) messages.Add(line);
}

}  // namespace Cli_rec00200
