// `retorno-server exportar baixas`: what the imported returns of a company settled, for
// the rest of the receivables system to take: the settlements, the adjustments and the
// notary fees (the adjustments of the company's notary fee type), of the returns imported
// from one day to another (the return's date, the branch's processing date).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/db/database.h"

namespace retorno_server::admin {

struct ExportRange {
    std::string company;
    std::string from;  // "YYYY-MM-DD"
    std::string to;    // "YYYY-MM-DD"; empty: no end
};

struct SettlementEntry {
    std::string kind;  // "BAIXA", "AJUSTE", "CARTORIO"
    std::string company, returnNumber, returnStamp;
    std::string branch, boleto, document, ourNumber, customer;
    std::string settlementBranch, settlementNumber;  // the settlement's (also an adjustment's)
    std::string settlementType;                      // a settlement's CDTPBAIXAREC
    std::string adjustmentType, adjustmentNature;    // an adjustment's CDTPAJUSREC, "A"/"D"
    std::string date;                                // DTBAIXAREC or DTAJUSREC
    std::int64_t amount = 0;                         // cents
    std::string account;
};

// In the order of the returns, then of the boletos; a boleto's settlement before its
// adjustments. Throws std::runtime_error (in Portuguese) for an unknown company.
std::vector<SettlementEntry> ExportSettlements(svc::db::Connection& db, const ExportRange& range);

// ";" between cells, a header line, amounts "1234.56", dates "YYYY-MM-DD".
void WriteSettlementsCsv(std::ostream& out, const std::vector<SettlementEntry>& entries);
// An array of objects with the CSV's column names; amounts as numbers.
nlohmann::json SettlementsJson(const std::vector<SettlementEntry>& entries);

}  // namespace retorno_server::admin
