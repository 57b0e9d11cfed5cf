// Deterministic demonstration data (documented in server/storage/README.md, so that
// generated return files can name its boletos).
#pragma once

#include <optional>
#include <string>

#include "services/db/database.h"

namespace retorno_server::storage {

struct DemoOptions {
    // The demo operators' password; none: they get no password and cannot log in.
    std::optional<std::string> operatorPassword;
    // Processing date of the demo branches, "YYYY-MM-DD"; empty: today.
    std::string processingDate;
};

// Loads the demo data into a migrated database in one transaction. A database that
// already holds it (company "01") is left as it is; returns whether anything was added.
bool LoadDemoData(svc::db::Connection& db, const DemoOptions& options);

// Facts of the demo data that tests and generators rely on.
namespace demo {
inline constexpr int kBoletoCount = 300;
// The bank codes of the import form's dispatch table.
inline constexpr const char* kDispatchBanks[] = {
    "237", "394", "341", "422", "151", "399", "479", "001", "389", "021",
    "104", "453", "749", "353", "008", "033", "347", "041", "637", "748",
    "707", "025", "604", "888", "092", "612", "999", "756", "069", "004"};
}  // namespace demo

}  // namespace retorno_server::storage
