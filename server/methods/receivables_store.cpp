/*
 * Answers the validation's and the import's questions by preparing one statement per question,
 * binding its values and copying the rows into plain structs. The two boleto reads share one
 * column table: BoletoColumns builds the select list from it and ReadBoletos walks it in the same
 * order, so a column and the member it fills cannot drift apart. Lists of keys travel as JSON
 * arrays in a single parameter, which keeps the statement the same size however long the list.
 * Nothing is cached here, and a missing row shows as an absent or empty result rather than an
 * exception.
 */
#include "server/methods/receivables_store.h"

#include <unordered_set>

#include "server/methods/json_sets.h"

namespace retorno_server::methods {

using svc::db::Dialect;

namespace {

// What a boleto read takes, each column beside the member it fills.
struct BoletoColumn {
    const char* select;
    // column is the zero-based place of the expression in the select list, which is also the
    // entry's place in kBoletoColumns.
    void (*read)(Boleto& b, const svc::db::Statement& row, int column);
};

// Cuts at each comma: "12,07" gives "12" up to position 2, then "07" from position 3 to the end.
// Because the loop also runs at start == size, an empty text yields one empty entry and a trailing
// comma a last empty one, so the caller must rule out "no types" beforehand.
std::vector<std::string> SplitTypes(const std::string& types) {
    std::vector<std::string> out;
    for (std::size_t start = 0; start <= types.size();) {
        std::size_t end = types.find(',', start);
        if (end == std::string::npos) end = types.size();
        out.push_back(types.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

using Row = const svc::db::Statement;
// A new column needs only a new entry here. The expressions rely on the aliases b (BOLETOREC) and
// c (CLIENTE), so a query that uses this list must declare both.
const BoletoColumn kBoletoColumns[] = {
    {"b.CDFILIAL", [](Boleto& b, Row& r, int i) { b.branch = r.Text(i); }},
    {"b.NRLANBOLREC", [](Boleto& b, Row& r, int i) { b.number = r.Text(i); }},
    {"b.CDEMPRESA", [](Boleto& b, Row& r, int i) { b.company = r.Text(i); }},
    {"b.CDCLIENTE", [](Boleto& b, Row& r, int i) { b.customer = r.Text(i); }},
    {"c.NMRAZSOCCLIE", [](Boleto& b, Row& r, int i) { b.customerName = r.Text(i); }},
    {"b.CDNOSNUMREC", [](Boleto& b, Row& r, int i) { b.ourNumber = r.Text(i); }},
    {"b.VRFINALBREC", [](Boleto& b, Row& r, int i) { b.value = r.Int(i); }},
    {"b.CDREDUCONT", [](Boleto& b, Row& r, int i) { b.account = r.Text(i); }},
    {"b.CDTPBAIXAREC", [](Boleto& b, Row& r, int i) { b.settlementType = r.Text(i); }},
    {"b.IDSITUCNABR", [](Boleto& b, Row& r, int i) { b.situation = r.Text(i); }},
    {"b.NRCNABREC", [](Boleto& b, Row& r, int i) { b.returnNumber = r.Text(i); }},
    {"b.NRREMCNABREC", [](Boleto& b, Row& r, int i) { b.sentWithRemittance = !r.IsNull(i); }},
    {"b.IDBOLETODESC", [](Boleto& b, Row& r, int i) { b.discounted = r.Text(i) == "S"; }},
    {"b.CDCARTCOBBOL", [](Boleto& b, Row& r, int i) { b.portfolio = r.Text(i); }},
    {"b.IDCARTCOBREC", [](Boleto& b, Row& r, int i) { b.portfolioKind = r.Text(i); }},
    {"b.CDDIAPROTBOL", [](Boleto& b, Row& r, int i) { b.protestDays = r.Text(i); }},
    {"CASE WHEN EXISTS (SELECT 1 FROM BAIXAREC x WHERE x.CDFILIAL = b.CDFILIAL AND "
     "x.NRLANBOLREC = b.NRLANBOLREC) THEN 1 ELSE 0 END",
     [](Boleto& b, Row& r, int i) { b.settled = r.Int(i) != 0; }},
    // The types of its adjustments, one text separated by commas ("{AGG}": the dialect's).
    {"(SELECT {AGG} FROM AJUSBOLREC a WHERE a.CDFILIAL = b.CDFILIAL AND a.NRLANBOLREC = "
     "b.NRLANBOLREC)",
     [](Boleto& b, Row& r, int i) {
         // The aggregate over no rows is NULL. Splitting it anyway could leave one empty type in
         // the list, where a boleto without adjustments must have none.
         if (!r.IsNull(i)) b.adjustmentTypes = SplitTypes(r.Text(i));
     }},
};

// Joins the expressions with commas, then puts the dialect's aggregate in place of the marker.
// Exactly one entry may hold "{AGG}": a second would stay in the SQL, and with none the replace
// would throw out_of_range.
std::string BoletoColumns(Dialect dialect) {
    std::string out;
    for (const BoletoColumn& c : kBoletoColumns) {
        if (!out.empty()) out += ", ";
        out += c.select;
    }
    const std::string agg = dialect == Dialect::PostgreSQL ? "string_agg(a.CDTPAJUSREC, ',')"
                                                           : "group_concat(a.CDTPAJUSREC, ',')";
    out.replace(out.find("{AGG}"), 5, agg);
    return out;
}

// "OF b" confines the lock to the boleto rows; without it the joined customer rows would be locked
// too. The text must come last in the statement, after ORDER BY.
std::string Lock(Dialect dialect, bool lock) {
    return lock && dialect == Dialect::PostgreSQL ? " FOR UPDATE OF b" : "";
}

}  // namespace

// Expects a statement that is already bound and whose select list is exactly BoletoColumns, since
// columns are read by position alone.
std::vector<Boleto> ReceivablesStore::ReadBoletos(svc::db::Statement& statement) {
    std::vector<Boleto> boletos;
    while (statement.Step()) {
        Boleto& b = boletos.emplace_back();
        int column = 0;
        for (const BoletoColumn& c : kBoletoColumns) c.read(b, statement, column++);
    }
    return boletos;
}

// Boletos come back in key order, not in the order of keys, and a key that matches nothing is
// simply absent, so callers must look results up by key. A key given twice does not repeat its
// boleto. The inner join also leaves out a boleto whose customer has no CLIENTE row.
std::vector<Boleto> ReceivablesStore::BoletosByKey(const std::vector<BoletoKey>& keys, bool lock) {
    if (keys.empty()) return {};
    // Branches and numbers go as two lists; with more than one branch, the few pairs not
    // asked for are dropped here.
    std::vector<std::string> branches, numbers;
    numbers.reserve(keys.size());
    std::unordered_set<std::string> seenBranches;
    for (const BoletoKey& key : keys) {
        if (seenBranches.insert(key.branch).second) branches.push_back(key.branch);
        numbers.push_back(key.number);
    }
    std::unordered_set<std::string> wanted;
    // Two IN lists match every combination: for 01/100 and 02/200 the query also finds 01/200 and
    // 02/100 if they exist, and only the pairs in wanted survive. The '|' keeps branch "1" with
    // number "23" apart from "12" with "3". With a single branch no stray pair can arise, so the
    // set stays empty and the filter is skipped.
    if (branches.size() > 1)
        for (const BoletoKey& key : keys) wanted.insert(key.branch + '|' + key.number);
    // With lock, the ORDER BY matters beyond presentation: imports that share boletos take the row
    // locks in the same sequence instead of waiting on each other crosswise.
    auto statement =
        db_.Prepare("SELECT " + BoletoColumns(Dialect()) +
                    " FROM BOLETOREC b JOIN CLIENTE c ON c.CDCLIENTE = b.CDCLIENTE"
                    " WHERE b.CDFILIAL IN " +
                    JsonTexts(Dialect(), 1) + " AND b.NRLANBOLREC IN " + JsonTexts(Dialect(), 2) +
                    " ORDER BY b.CDFILIAL, b.NRLANBOLREC" + Lock(Dialect(), lock));
    statement->BindAll({JsonArray(branches), JsonArray(numbers)});
    std::vector<Boleto> boletos = ReadBoletos(*statement);
    if (branches.size() > 1)
        std::erase_if(boletos,
                      [&](const Boleto& b) { return !wanted.count(b.branch + '|' + b.number); });
    return boletos;
}

// Only the column is stripped here, so ourNumbers must arrive without leading zeros: a stored
// "000123" is found by "123" but not by "0123". Numbers that differ only in those zeros count as
// equal, so one entry can bring back several boletos.
std::vector<Boleto> ReceivablesStore::BoletosByOurNumber(const std::string& company,
                                                         const std::vector<std::string>& ourNumbers,
                                                         bool lock) {
    if (ourNumbers.empty()) return {};
    auto statement = db_.Prepare("SELECT " + BoletoColumns(Dialect()) +
                                 " FROM BOLETOREC b JOIN CLIENTE c ON c.CDCLIENTE = b.CDCLIENTE"
                                 " WHERE b.CDEMPRESA = $1 AND LTRIM(b.CDNOSNUMREC, '0') IN " +
                                 JsonTexts(Dialect(), 2) + " ORDER BY b.CDFILIAL, b.NRLANBOLREC" +
                                 Lock(Dialect(), lock));
    statement->BindAll({company, JsonArray(ourNumbers)});
    return ReadBoletos(*statement);
}

// A company without a PARAMREC row gets the same all-empty Parameters as one with nothing filled
// in; ReturnCheck then refuses its boletos for want of adjustment types.
Parameters ReceivablesStore::ParametersOf(const std::string& company) {
    auto statement = db_.Prepare(
        "SELECT CDAJACREREC, CDAJDESCREC, CDTPBXRBDES, CDAJDESCBDES, CDTPDEBIBDES, "
        "CDAJTXCARTCNAB FROM PARAMREC WHERE CDEMPRESA = $1");
    statement->Bind(1, company);
    Parameters p;
    if (statement->Step()) {
        p.surchargeType = statement->Text(0);
        p.discountType = statement->Text(1);
        p.discountedSettlement = statement->Text(2);
        p.discountedDiscountType = statement->Text(3);
        p.discountedDebitType = statement->Text(4);
        p.notaryFeeType = statement->Text(5);
    }
    return p;
}

std::vector<Account> ReceivablesStore::AccountsAt(const std::string& company,
                                                  const std::string& bank) {
    auto statement = db_.Prepare(
        "SELECT CDREDUCONT, CDBANCO, CDAGENCIA, CDCONTCORR, IDTIPOCONT FROM CONTCORR "
        "WHERE CDBANCO = $1 AND (CDEMPRESA = $2 OR CDEMPRESA IS NULL) ORDER BY CDREDUCONT");
    // The bank is $1 and the company $2, the reverse of the function's own arguments. Below, the
    // values fill Account in the order its members are declared, so the select list must follow
    // that order.
    statement->BindAll({bank, company});
    std::vector<Account> accounts;
    while (statement->Step())
        accounts.push_back({statement->Text(0), statement->Text(1), statement->Text(2),
                            statement->Text(3), statement->Text(4)});
    return accounts;
}

// An unknown code is not an error at this level; ReturnCheck turns the nullopt into a BadArgument.
std::optional<BankRow> ReceivablesStore::Bank(const std::string& code) {
    auto statement = db_.Prepare(
        "SELECT CDBANCO, NMBANCO, CDBANCCNAB, CDBANCOCONV FROM BANCO WHERE CDBANCO = $1");
    statement->Bind(1, code);
    if (!statement->Step()) return std::nullopt;
    return BankRow{statement->Text(0), statement->Text(1), statement->Text(2), statement->Text(3)};
}

std::optional<BranchRow> ReceivablesStore::Branch(const std::string& code) {
    auto statement =
        db_.Prepare("SELECT CDFILIAL, CDEMPRESA, DTPROCFILI FROM FILIAL WHERE CDFILIAL = $1");
    statement->Bind(1, code);
    if (!statement->Step()) return std::nullopt;
    // Keeps the date of a timestamp: "2024-03-05 00:00:00" becomes "2024-03-05". A shorter or
    // empty text passes through unchanged.
    return BranchRow{statement->Text(0), statement->Text(1), statement->Text(2).substr(0, 10)};
}

bool ReceivablesStore::CompanyExists(const std::string& code) {
    return db_.QueryInt("SELECT COUNT(*) FROM EMPRESA WHERE CDEMPRESA = $1", {code}).value_or(0) >
           0;
}

OccurrenceBook ReceivablesStore::OccurrencesOf(const std::string& layoutCode) {
    auto statement = db_.Prepare(
        "SELECT IDTIPOOCOR, CDMOVIMENTO, CDOCORCNAB, DSOCORCNAB FROM OCORCNABBANC "
        "WHERE CDBANCCNAB = $1");
    statement->Bind(1, layoutCode);
    OccurrenceBook book;
    while (statement->Step()) {
        // Type "O" rows are filed by their code alone. Rows of every other type are reasons, filed
        // under the movement as well, because the same reason code can have another text for
        // another movement. A layout code without rows gives an empty book.
        if (statement->Text(0) == "O")
            book.AddOccurrence(statement->Text(2), statement->Text(3));
        else
            book.AddReason(statement->Text(1), statement->Text(2), statement->Text(3));
    }
    return book;
}

// MIN settles on one return when several of the company carry the same hash. The same content
// imported for another company does not count.
std::optional<std::string> ReceivablesStore::ReturnWithContent(const std::string& company,
                                                               const std::string& contentHash) {
    return db_.QueryText(
        "SELECT MIN(NRCNABREC) FROM CNABREC WHERE CDEMPRESA = $1 AND HSARQCNABREC = $2",
        {company, contentHash});
}

}  // namespace retorno_server::methods
