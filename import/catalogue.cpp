/*
 * Holds the Portuguese message texts as constant lines and hands them out as one read-only view.
 * The import form's constructor adds each line to its msgPadrao, and from then on code asks for a
 * text by its key, for a dialog, the progress animation or an error line of a staged record.
 * Nothing here splits a line or looks for repeated keys, so a badly formed entry passes through
 * unnoticed.
 */
#include "import/catalogue.h"

namespace Cli_rec00202 {
namespace {

// A key is matched by code elsewhere, so renaming one means changing its callers too, while the
// text after the bar can be reworded freely. The exception is a text with %s: its values are
// filled in by position, as in "Gera_Log", where sbtGeraLogClick passes the name of the return log
// first and that of the occurrence log second. Some long texts are written as two adjacent
// literals with no comma between them, which the compiler joins into one entry; a comma lost
// between two messages would join them in the same way.
constexpr std::string_view kLines[] = {
    // Looked up by the import form and the readers.
    "ARQU_DEVE_SER|Arquivo deve ser informado.",
    "DIR_INVALIDO|Diretório não existe.",
    "ARQU_INVALIDO|Arquivo não existe.",
    "RETORNO_INV|Retorno não está disponível para o banco informado.",
    "Valida_Arquivo|Validando arquivo CNAB...",
    "Import_CNAB|Importando arquivo CNAB...",
    "20|Agendado",
    "90|Liquidado",
    "00|Não Agendado",
    "01|Rejeitado",
    "10|Sem Retorno",
    "LINHA_VAZIA|Linha em branco",
    "HEADER_INV|Erro de identificação do registro header",
    "LINHA_INV|Identificação do registro não é válida",
    "ARQRET_INV|Arquivo informado não é um arquivo de retorno",
    "BANCO_NINF|Banco deve ser informado.",
    "BANCO_EMPTY|Banco não cadastrado.",
    "BANCO_INV|Número do banco no arquivo é diferente do número do banco informado no retorno",
    "DTCRED_INV|Data de crédito não é uma data válida",
    "INSCEMPR_NINF|Tipo da inscrição da empresa não foi informado",
    "INSC_NINF|Inscrição da empresa não informada",
    "NOSNUM_INV|Identificação do título no banco não foi informada",
    "IDOCOR_NINF|Identificação de ocorrência não informada",
    "VRDESP_INV|Despesa de cobrança não é um valor válido",
    "VRDESC_INV|Desconto concedido não é um valor válido",
    "VRTITU_INV|Valor nominal do título não é um valor válido",
    "VRTITUPG_INV|Valor pago é diferente do somatório do valor do título, acréscimos e descontos",
    "TpAj_Inf|Tipo de ajuste no CNAB não está parametrizado.",
    "Gera_Log|Atenção! Serão gerados os arquivos de log (%s) e (%s) dentro do diretório onde se "
    "encontra o arquivo de retorno. Confirma geração?",
    "sucesso|O arquivo CNAB foi importado com sucesso",
    "Nao_ha_dados|Não há dados a serem importados",
    "VRTXCART_NINF|Taxa de cartório não informada. ",
    "VRTXCART_INV|Taxa de cartório inválida.",
    "DT_INV|Data de Liquidação Inválida",
    // Used only by the server, through cdsMsg.
    "VRTITU_DIF_BOLET|Valor nominal do título (%s) difere do valor do boleto (%s).",
    "TpBx_Inf|Tipo de baixa a receber para boleto descontado não está parametrizado.",
    "AjDescDup_Inf|Tipo de ajuste de desconto do boleto descontado não está parametrizado.",
    "TpDb_Inf|Tipo de débito do boleto descontado não está parametrizado.",
    "BOLETO_EMPTY|Boleto não encontrado no sistema",
    "BOL_BAIXADO|Boleto está ligado a uma baixa",
    "AJUSTE_NINF|Tipo de ajuste não está parametrizado",
    "AJUSTE_CAD|Boleto já possui ajuste cadastrado para o tipo de ajuste parametrizado",
    "EMPRESA_DIF|Empresa do boleto é diferente da empresa informada",
    "CONTA_DIF|Conta corrente de débito (%s) / (%s) / (%s) é diferente da conta corrente do "
    "boleto.",
    "BOLETO_CC|Boleto não possui conta corrente cadastrada.",
    "Desp_Dupl|Despesa com Desc. de Duplicata",
    "VrBoleto_Inv|Valor do boleto no sistema difere do valor nominal do boleto no arquivo",
    "VrBolDifVrBx|Valor nominal do boleto mais acréscimos e descontos difere do valor pago",
    "Msg_Baixa|Baixa realizada via importação CNAB. Retorno nº %s",
    "Tp_Bx_Cad|Boleto não possui tipo de baixa a receber cadastrado.",
    "ERRO_CONT|Não é possível baixar a conta com erros de contabilização.",
    "Bol_sem_Rem|Boleto não está ligado a uma remessa.",
    "Bol_sem_Desc|Boleto não foi recebido na tela Boleto Descontados",
    "TpAjTxCart_Inf|Tipo de Ajuste para Taxa de Cartório deve ser cadastrado na tela "
    "\"Parâmetros de Contas a Receber\".",
    "CONTA_DUPL|Existem mais de uma conta corrente do tipo \"Circulante\"  para o mesmo Banco "
    "(%s), Ag. (%s) e Conta Corr. (%s)",
};

}  // namespace

// The views point at string literals and the array is static, so the span stays valid for the
// whole run and the caller owns nothing.
std::span<const std::string_view> MsgPadraoLines() {
    return kLines;
}

}  // namespace Cli_rec00202
