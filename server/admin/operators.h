// `retorno-server operador`: the operators who may log in, their password (an argon2id
// hash), whether they are active, and the companies and branches they may use. A company
// of an operator with none of its branches listed lets the operator use all of them.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/db/database.h"

namespace retorno_server::admin {

// A refusal the administrator reads (in Portuguese); nothing was changed.
class OperatorError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What to set; what is not given stays as it is (a new operator needs name and companies).
struct OperatorChange {
    std::optional<std::string> name;
    std::optional<std::vector<std::string>> companies;
    std::optional<std::vector<std::string>> branches;  // empty: every branch of the companies
    // The operator's own branch, the one it works as unless it picks another; none: the
    // first branch it may use.
    std::optional<std::string> branch;
};

struct OperatorRow {
    std::string code, name, branch;
    bool active = true;
    bool hasPassword = false;
    std::vector<std::string> companies;
    std::vector<std::string> branches;         // listed ones; none: every branch of the companies
    std::vector<std::string> branchCompanies;  // the company of each listed branch
};

// The password's argon2id hash; refuses a password shorter than 8 characters.
std::string HashNewPassword(const std::string& password);

void AddOperator(svc::db::Connection& db, const std::string& code, const OperatorChange& change,
                 const std::string& passwordHash);
void ChangeOperator(svc::db::Connection& db, const std::string& code, const OperatorChange& change);
// The operator's open sessions end at once, on every server.
void SetOperatorPassword(svc::db::Connection& db, const std::string& code,
                         const std::string& passwordHash);
// A deactivated operator cannot log in, and its open sessions end at once.
void SetOperatorActive(svc::db::Connection& db, const std::string& code, bool active);
std::vector<OperatorRow> ListOperators(svc::db::Connection& db);

}  // namespace retorno_server::admin
