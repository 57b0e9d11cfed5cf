// The writes of an import, inside the caller's transaction: the return, its lines and
// occurrences, the boletos' new situation, settlements, adjustments and notary records.
// Each kind of row is one statement over a JSON array bound as one parameter, so a
// return of any size costs a handful of statements.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "services/db/database.h"

namespace retorno_server::methods {

// The next count numbers of a counter of NUMERADOR ("CNABREC", "BAIXAREC:<branch>"),
// taken under the counter's row lock: the first of them.
std::int64_t TakeNumbers(svc::db::Connection& db, const std::string& counter, std::int64_t count);
// A number as the tables keep it: 10 digits.
std::string NumberText(std::int64_t number);

struct ReturnRow {
    std::string number, company, branch;
    std::string stamp;  // "YYYY-MM-DD HH:MM:SS"
    std::string operatorCode, file, bank;
    std::string kind;     // IDTIPCNABREC
    std::string account;  // CDREDUCONT, empty: none
    std::string contentHash;
};

// The rows of each table as JSON objects with the keys the writer names in its
// statements (see return_writer.cpp); values already cut to their columns.
struct ImportRows {
    nlohmann::json lines = nlohmann::json::array();        // CNABRECBOL
    nlohmann::json occurrences = nlohmann::json::array();  // ERRCNABBOLR
    nlohmann::json boletos = nlohmann::json::array();      // BOLETOREC: situation
    nlohmann::json settlements = nlohmann::json::array();  // BAIXAREC
    nlohmann::json adjustments = nlohmann::json::array();  // AJUSBOLREC
    nlohmann::json notary = nlohmann::json::array();       // BOLCARTORIO
};

void WriteImport(svc::db::Connection& db, const ReturnRow& header, const ImportRows& rows);

}  // namespace retorno_server::methods
