// The files `retorno-server carregar TIPO` takes: the columns of each kind, named as the
// database names them (server/storage/README.md documents them).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace retorno_server::admin {

enum class LoadKind {
    Companies,        // empresas: EMPRESA and the company's PARAMREC
    Branches,         // filiais: FILIAL
    Banks,            // bancos: BANCO
    BankTexts,        // ocorrencias-banco: OCORCNABBANC, the bank's texts for its codes
    Accounts,         // contas: CONTCORR and EMPRBANC
    Customers,        // clientes: CLIENTE
    SettlementTypes,  // tipos-baixa: TIPOBAIXAREC
    AdjustmentTypes,  // tipos-ajuste: TIPOAJUSREC
    Boletos,          // boletos: BOLETOREC and REMCNABREC
};

enum class CellKind {
    Code,         // digits get leading zeros to the width; other codes are kept trimmed
    Text,         // at most width characters
    Inscription,  // CNPJ or CPF: digits kept, ". / -" dropped
    Amount,       // cents
    Date,         // "YYYY-MM-DD"
    Flag,         // one of the letters of flags, in capitals
};

struct FileColumn {
    const char* name;
    CellKind kind;
    int width = 0;
    bool required = false;       // in the header, and filled on every line
    const char* flags = "";      // the letters a Flag takes
    const char* whenEmpty = "";  // the value of an empty cell ("" for none: null)
};

struct FileLayout {
    LoadKind kind;
    const char* name;  // as the command line names it: "boletos"
    std::vector<FileColumn> columns;
    int keyColumns;  // the first ones: a line's key, once per file
};

const std::vector<FileLayout>& FileLayouts();
const FileLayout* LayoutByName(std::string_view name);
// "empresas, filiais, ..." for messages.
std::string LayoutNames();

}  // namespace retorno_server::admin
