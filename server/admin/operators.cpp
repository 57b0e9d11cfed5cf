/*
 * Keeps the operator records the login works from: creates, changes, activates and lists them.
 * AddOperator and ChangeOperator pass their fields to Apply, which writes and checks inside the
 * transaction its caller opened. A refusal is thrown as OperatorError before Commit is reached, so
 * a half-applied change is never committed. The password functions take a finished hash;
 * HashNewPassword makes it beforehand and applies the length rule.
 */
#include "server/admin/operators.h"

#include <algorithm>
#include <map>

#include "server/admin/load_values.h"
#include "server/methods/boleto_match.h"
#include "server/rpc/password.h"
#include "server/storage/session_store_db.h"

namespace retorno_server::admin {
namespace {

constexpr std::size_t kMinimumPassword = 8;

// Applied only when an operator is created. The other entry points look the code up instead, and
// refuse one that is not registered.
void CheckCode(const std::string& code) {
    if (code.empty() || code.size() > 12 || code.find_first_of(" \t") != std::string::npos)
        throw OperatorError("código de operador inválido \"" + code +
                            "\": de 1 a 12 caracteres, sem espaços");
}

bool Exists(svc::db::Connection& db, const std::string& code) {
    return db.QueryInt("SELECT COUNT(*) FROM OPERADOR WHERE CDOPERADOR = $1", {code}).value_or(0) >
           0;
}

void RequireOperator(svc::db::Connection& db, const std::string& code) {
    if (!Exists(db, code)) throw OperatorError("operador " + code + " não cadastrado");
}

// The first column of each row, in the order of the query. Apply relies on that order when it
// takes the first usable branch.
std::vector<std::string> Texts(svc::db::Connection& db, const std::string& sql,
                               std::initializer_list<svc::db::Param> params) {
    auto statement = db.Prepare(sql);
    statement->BindAll(params);
    std::vector<std::string> texts;
    while (statement->Step()) texts.push_back(statement->Text(0));
    return texts;
}

// Writes the name, companies, branches and own branch, checked against the database.
void Apply(svc::db::Connection& db, const std::string& code, const OperatorChange& change) {
    // Some checks below come after writes (the DELETE of the old companies, for example), so this
    // must run in the caller's open transaction: a throw half way is harmless only because Commit
    // is then skipped.
    if (change.name) {
        if (change.name->empty()) throw OperatorError("o nome do operador não pode ficar vazio");
        if (CharacterCount(*change.name) > 40)
            throw OperatorError("o nome do operador tem mais de 40 caracteres");
        db.Execute("UPDATE OPERADOR SET NMOPERADOR = $2 WHERE CDOPERADOR = $1",
                   {code, *change.name});
    }
    // The companies are written before the branches because the check further down reads both
    // tables. That check also runs when only the companies change: dropping company 02 while one
    // of its branches is still listed is refused.
    if (change.companies) {
        if (change.companies->empty())
            throw OperatorError("o operador precisa de pelo menos uma empresa");
        // The given list replaces the stored one. Two entries that normalize to the same code
        // store one row, through ON CONFLICT.
        db.Execute("DELETE FROM OPEREMPR WHERE CDOPERADOR = $1", {code});
        for (const std::string& given : *change.companies) {
            const std::string company = methods::NormalizeCode(given, 2);
            if (db.QueryInt("SELECT COUNT(*) FROM EMPRESA WHERE CDEMPRESA = $1", {company})
                    .value_or(0) == 0)
                throw OperatorError("empresa " + company + " não cadastrada");
            db.Execute(
                "INSERT INTO OPEREMPR (CDOPERADOR, CDEMPRESA) VALUES ($1, $2) ON CONFLICT DO "
                "NOTHING",
                {code, company});
        }
    }
    // Unlike the companies, an empty list is accepted here: it clears OPERFILI, which opens every
    // branch of the operator's companies.
    if (change.branches) {
        db.Execute("DELETE FROM OPERFILI WHERE CDOPERADOR = $1", {code});
        for (const std::string& given : *change.branches) {
            const std::string branch = methods::NormalizeCode(given, 4);
            const auto company =
                db.QueryText("SELECT CDEMPRESA FROM FILIAL WHERE CDFILIAL = $1", {branch});
            // Only the presence of a row counts here. Whether the branch's company is one of the
            // operator's is tested once both lists are in place.
            if (!company) throw OperatorError("filial " + branch + " não cadastrada");
            db.Execute(
                "INSERT INTO OPERFILI (CDOPERADOR, CDFILIAL) VALUES ($1, $2) ON CONFLICT DO "
                "NOTHING",
                {code, branch});
        }
    }
    // Every listed branch must belong to one of the operator's companies.
    for (const std::string& branch : Texts(db,
                                           "SELECT P.CDFILIAL FROM OPERFILI P JOIN FILIAL F ON "
                                           "F.CDFILIAL = P.CDFILIAL WHERE P.CDOPERADOR = $1 AND "
                                           "NOT EXISTS (SELECT 1 FROM OPEREMPR O WHERE "
                                           "O.CDOPERADOR = $1 AND O.CDEMPRESA = F.CDEMPRESA)",
                                           {code}))
        throw OperatorError("a filial " + branch + " é de uma empresa que o operador não usa");

    // The branches the operator may use, as the login offers them.
    const std::vector<std::string> usable = Texts(
        db,
        "SELECT F.CDFILIAL FROM FILIAL F JOIN OPEREMPR O ON O.CDEMPRESA = F.CDEMPRESA AND "
        "O.CDOPERADOR = $1 WHERE EXISTS (SELECT 1 FROM OPERFILI P WHERE P.CDOPERADOR = $1 AND "
        "P.CDFILIAL = F.CDFILIAL) OR NOT EXISTS (SELECT 1 FROM OPERFILI P JOIN FILIAL G ON "
        "G.CDFILIAL = P.CDFILIAL WHERE P.CDOPERADOR = $1 AND G.CDEMPRESA = F.CDEMPRESA) ORDER "
        "BY O.CDEMPRESA, F.CDFILIAL",
        {code});
    // Example: company 01 has branches 0001 and 0002, company 02 has 0003, and only 0002 is
    // listed. The usable ones are 0002 and 0003, since company 02 has no listed branch and so
    // gives all of its own. A stored own branch of 0001 would then be replaced by 0002, the first.
    std::string own =
        db.QueryText("SELECT CDFILIAL FROM OPERADOR WHERE CDOPERADOR = $1", {code}).value_or("");
    // A branch asked for by name must be usable or the change is refused; a stored one that is no
    // longer usable is replaced without an error.
    if (change.branch) {
        own = methods::NormalizeCode(*change.branch, 4);
        if (std::find(usable.begin(), usable.end(), own) == usable.end())
            throw OperatorError("a filial " + own + " não está entre as que o operador pode usar");
    } else if (std::find(usable.begin(), usable.end(), own) == usable.end()) {
        own = usable.empty() ? std::string() : usable.front();
    }
    // With no usable branch, own is empty and NULL is stored rather than an empty text.
    db.Execute("UPDATE OPERADOR SET CDFILIAL = $2 WHERE CDOPERADOR = $1",
               {code, own.empty() ? svc::db::Param(nullptr) : svc::db::Param(own)});
}

}  // namespace

std::string HashNewPassword(const std::string& password) {
    // Counted in characters, not bytes: "açaí123" takes 9 bytes in UTF-8 but has 7 characters, so
    // it is refused.
    if (CharacterCount(password) < kMinimumPassword)
        throw OperatorError("a senha precisa de pelo menos " + std::to_string(kMinimumPassword) +
                            " caracteres");
    return rpc::HashPassword(password);
}

void AddOperator(svc::db::Connection& db, const std::string& code, const OperatorChange& change,
                 const std::string& passwordHash) {
    CheckCode(code);
    if (!change.name || !change.companies)
        throw OperatorError("um operador novo precisa de nome e empresas");
    svc::db::Transaction tx(db);
    if (Exists(db, code)) throw OperatorError("operador " + code + " já cadastrado");
    // The row goes in first because Apply sets the name and the own branch with UPDATEs, which
    // need a row to match. Apply also checks the name's length, so a name that is too long is
    // refused after this INSERT and before the Commit.
    db.Execute(
        "INSERT INTO OPERADOR (CDOPERADOR, NMOPERADOR, DSSENHAOPER, IDATIVOOPER) VALUES ($1, "
        "$2, $3, 'S')",
        {code, *change.name, passwordHash});
    Apply(db, code, change);
    tx.Commit();
}

void ChangeOperator(svc::db::Connection& db, const std::string& code,
                    const OperatorChange& change) {
    svc::db::Transaction tx(db);
    // Without this an unknown code would pass unnoticed: an UPDATE that matches no row is not an
    // error.
    RequireOperator(db, code);
    Apply(db, code, change);
    tx.Commit();
}

void SetOperatorPassword(svc::db::Connection& db, const std::string& code,
                         const std::string& passwordHash) {
    svc::db::Transaction tx(db);
    RequireOperator(db, code);
    db.Execute("UPDATE OPERADOR SET DSSENHAOPER = $2 WHERE CDOPERADOR = $1", {code, passwordHash});
    // Whoever logged in with the old password logs in again.
    storage::EndOperatorSessions(db, code);
    tx.Commit();
}

void SetOperatorActive(svc::db::Connection& db, const std::string& code, bool active) {
    svc::db::Transaction tx(db);
    RequireOperator(db, code);
    db.Execute("UPDATE OPERADOR SET IDATIVOOPER = $2 WHERE CDOPERADOR = $1",
               {code, std::string(active ? "S" : "N")});
    // Done in the same transaction as the flag, so both take effect together. Activating an
    // operator leaves the sessions alone.
    if (!active) storage::EndOperatorSessions(db, code);
    tx.Commit();
}

// Reads operators, companies and branches in three queries and joins them in memory; one SQL join
// would repeat each company for each branch. byCode holds positions in rows, not pointers, because
// rows may move its elements as it grows.
std::vector<OperatorRow> ListOperators(svc::db::Connection& db) {
    std::vector<OperatorRow> rows;
    std::map<std::string, std::size_t> byCode;
    auto operators = db.Prepare(
        "SELECT CDOPERADOR, NMOPERADOR, CDFILIAL, IDATIVOOPER, DSSENHAOPER FROM OPERADOR ORDER "
        "BY CDOPERADOR");
    while (operators->Step()) {
        OperatorRow row;
        row.code = operators->Text(0);
        row.name = operators->Text(1);
        row.branch = operators->Text(2);
        row.active = operators->Text(3) == "S";
        row.hasPassword = !operators->Text(4).empty();
        // Must come before the push_back: the current size is the position the row is about to get
        // (0 for the first), and the move takes the code out of row.
        byCode[row.code] = rows.size();
        rows.push_back(std::move(row));
    }
    auto companies =
        db.Prepare("SELECT CDOPERADOR, CDEMPRESA FROM OPEREMPR ORDER BY CDOPERADOR, CDEMPRESA");
    while (companies->Step())
        if (auto it = byCode.find(companies->Text(0)); it != byCode.end())
            rows[it->second].companies.push_back(companies->Text(1));
    auto branches = db.Prepare(
        "SELECT P.CDOPERADOR, P.CDFILIAL, F.CDEMPRESA FROM OPERFILI P JOIN FILIAL F ON "
        "F.CDFILIAL = P.CDFILIAL ORDER BY P.CDOPERADOR, P.CDFILIAL");
    while (branches->Step()) {
        if (auto it = byCode.find(branches->Text(0)); it != byCode.end()) {
            // Both lists grow together, so branchCompanies[i] is the company of branches[i].
            rows[it->second].branches.push_back(branches->Text(1));
            rows[it->second].branchCompanies.push_back(branches->Text(2));
        }
    }
    return rows;
}

}  // namespace retorno_server::admin
