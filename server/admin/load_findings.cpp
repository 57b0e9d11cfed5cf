/*
 * Turns a LoadFinding into the one line of Portuguese the administrator reads. Describe writes the
 * place and Text adds the sentence for the problem, filling it from the finding's arguments by
 * position. Whoever creates a finding must therefore give the arguments in the order its case
 * reads them.
 */
#include "server/admin/load_findings.h"

namespace retorno_server::admin {
namespace {

// The marks let the reader see an empty value or stray blanks at its ends.
std::string Quoted(const std::string& value) {
    return "\"" + value + "\"";
}

// A missing argument leaves a gap in the sentence instead of reading past the end of the list.
std::string Arg(const LoadFinding& f, std::size_t i) {
    return i < f.args.size() ? f.args[i] : std::string();
}

std::string Text(const LoadFinding& f) {
    switch (f.problem) {
        case Problem::EmptyFile:
            return "o arquivo está vazio: falta a linha de cabeçalho com os nomes das colunas";
        case Problem::NoRows:
            return "o arquivo só tem o cabeçalho, nenhuma linha de dados";
        case Problem::OpenQuote:
            return "aspas abertas que não se fecham até o fim do arquivo";
        case Problem::UnknownColumn:
            return "coluna desconhecida " + Quoted(Arg(f, 0)) +
                   " (as colunas deste tipo: " + Arg(f, 1) + ")";
        case Problem::RepeatedColumn:
            return "a coluna " + Arg(f, 0) + " aparece mais de uma vez no cabeçalho";
        case Problem::MissingColumn:
            return "falta a coluna obrigatória " + Arg(f, 0) + " no cabeçalho";
        // The line's own count comes first: "7" and "9" give "a linha tem 7 campos e o cabeçalho
        // tem 9".
        case Problem::CellCount:
            return "a linha tem " + Arg(f, 0) + " campos e o cabeçalho tem " + Arg(f, 1);
        case Problem::Blank:
            return "valor obrigatório em branco";
        case Problem::TooLong:
            return Quoted(Arg(f, 0)) + " tem mais de " + Arg(f, 1) + " caracteres";
        case Problem::BadAmount:
            return "valor inválido " + Quoted(Arg(f, 0)) +
                   " (escreva, por exemplo, 1234,56 ou 1.234,56 ou 1234.56)";
        case Problem::TooManyDecimals:
            return "valor " + Quoted(Arg(f, 0)) + " com mais de duas casas decimais";
        case Problem::NotPositive:
            return "o valor " + Quoted(Arg(f, 0)) + " deve ser maior que zero";
        case Problem::BadDate:
            return "data inválida " + Quoted(Arg(f, 0)) + " (use DD/MM/AAAA ou AAAA-MM-DD)";
        case Problem::DueBeforeIssue:
            return "o vencimento " + Arg(f, 0) + " é anterior à emissão " + Arg(f, 1);
        case Problem::BadFlag:
            return "valor " + Quoted(Arg(f, 0)) + " inválido: use " + Arg(f, 1);
        case Problem::DuplicateKey:
            return "chave repetida: já aparece na linha " + Arg(f, 0);
        // The third argument is the ending that agrees in gender with the first: "empresa", "99"
        // and "a" give: empresa "99" não cadastrada.
        case Problem::UnknownReference:
            return Arg(f, 0) + " " + Quoted(Arg(f, 1)) + " não cadastrad" + Arg(f, 2);
        case Problem::OtherCompany:
            return Arg(f, 0) + " " + Quoted(Arg(f, 1)) + " é da empresa " + Arg(f, 2) +
                   ", não da empresa " + Arg(f, 3);
        case Problem::Conflict:
            return Arg(f, 0) + ": a linha " + Arg(f, 1) + " diz outra coisa";
        // Takes the key, the column and the value held, the order of the fields in Refusal after
        // its line.
        case Problem::ChangedRegistered:
            return Arg(f, 0) + " já está cadastrada com " + Arg(f, 1) + " " + Quoted(Arg(f, 2)) +
                   ", que não pode mudar";
        case Problem::LockedBoleto:
            return "o boleto já foi tratado por um retorno ou tem baixa ou ajuste: seus dados "
                   "não podem mudar";
        case Problem::NoAccountForRemittance:
            return "um boleto de remessa precisa da conta (CDREDUCONT), que diz o banco";
        case Problem::OccurrenceOfOccurrence:
            return "só um motivo (IDTIPOOCOR \"M\") pertence a uma ocorrência: deixe "
                   "CDMOVIMENTO vazio numa ocorrência (\"O\")";
    }
    // Reached only by a value outside the cases above; the switch has no default, so a new Problem
    // needs its own case to get a real message.
    return "erro";
}

}  // namespace

std::string Describe(const LoadFinding& f) {
    std::string where = "linha " + std::to_string(f.line);
    if (f.column > 0) where += ", coluna " + std::to_string(f.column) + " (" + f.columnName + ")";
    return where + ": " + Text(f);
}

}  // namespace retorno_server::admin
