/*
 * Fills the boleto table with generated rows for tests that need volume. The rows are built as one
 * JSON array, bound as a single parameter and turned into records by one INSERT ... SELECT inside
 * a transaction. Numbers, customers and values follow from n, so a test can work out what a row
 * holds.
 */
#include "tests/server/bulk_boletos.h"

#include <nlohmann/json.hpp>

#include "server/methods/json_sets.h"

namespace servertest {

// Runs from 100.00 to 149.99 and repeats after 5000 numbers: 5001 gives 100.01. AddBoletos stores
// the same sum in cents, so the two formulas must change together.
double BulkValue(int n) {
    return (10000 + n % 5000) / 100.0;
}

void AddBoletos(svc::db::Connection& db, int first, int count) {
    auto zeros = [](long value, std::size_t width) {
        std::string text = std::to_string(value);
        return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
    };
    nlohmann::json rows = nlohmann::json::array();
    // Customers cycle through C0001 to C0020: n = 25 gives C0006.
    for (int n = first; n < first + count; ++n)
        rows.push_back({{"n", zeros(n, 10)},
                        {"o", zeros(n, 11)},
                        {"v", 10000 + n % 5000},
                        {"c", "C" + zeros(1 + n % 20, 4)},
                        {"e", "2025-01-15"},
                        {"d", "2025-02-15"}});
    using retorno_server::methods::JsonRows;
    svc::db::Transaction tx(db);
    auto insert = db.Prepare(
        "INSERT INTO BOLETOREC (CDFILIAL, NRLANBOLREC, CDEMPRESA, CDCLIENTE, NRDOCUREC, "
        "CDNOSNUMREC, DTEMISBOLREC, DTVENBOLREC, VRFINALBREC, CDREDUCONT, CDTPBAIXAREC, "
        "IDSITUCNABR, NRREMCNABREC, IDBOLETODESC, CDCARTCOBBOL, IDCARTCOBREC, CDDIAPROTBOL) "
        "SELECT '0001', j.n, '01', j.c, NULL, j.o, j.e, j.d, j.v, '013', '01', "
        "'10', '0134100001', 'N', '001', 'S', '0' FROM " +
        JsonRows(db.GetDialect(), 1, "j",
                 {{"n", "text"},
                  {"o", "text"},
                  {"v", "bigint"},
                  {"c", "text"},
                  {"e", "date"},
                  {"d", "date"}}));
    insert->Bind(1, rows.dump());
    insert->Run();
    tx.Commit();
}

}  // namespace servertest
