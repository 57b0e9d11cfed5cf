/*
 * Answers who an operator is and what he may use, from the receivables database. The constructor
 * prepares each query once on a single connection, and the methods share those statements. Each
 * method holds the mutex from binding to Reset, because a second thread binding the same statement
 * in between would mix up the results.
 */
#include "server/storage/operator_directory_db.h"

#include "services/net/wire_dates.h"

namespace retorno_server::storage {

DbOperatorDirectory::DbOperatorDirectory(const std::string& url) : db_(svc::db::Open(url)) {
    // A deactivated operator has no password to log in with.
    hash_ = db_->Prepare(
        "SELECT DSSENHAOPER FROM OPERADOR WHERE CDOPERADOR = $1 AND IDATIVOOPER = 'S'");
    name_ = db_->Prepare("SELECT NMOPERADOR FROM OPERADOR WHERE CDOPERADOR = $1");
    companies_ =
        db_->Prepare("SELECT CDEMPRESA FROM OPEREMPR WHERE CDOPERADOR = $1 ORDER BY CDEMPRESA");
    // A branch of the operator's companies that OPERFILI lists, or any branch of a company
    // none of whose branches it lists.
    const std::string usable =
        "EXISTS (SELECT 1 FROM OPEREMPR O WHERE O.CDOPERADOR = $1 AND O.CDEMPRESA = "
        "F.CDEMPRESA) AND (EXISTS (SELECT 1 FROM OPERFILI P WHERE P.CDOPERADOR = $1 AND "
        "P.CDFILIAL = F.CDFILIAL) OR NOT EXISTS (SELECT 1 FROM OPERFILI P JOIN FILIAL G ON "
        "G.CDFILIAL = P.CDFILIAL WHERE P.CDOPERADOR = $1 AND G.CDEMPRESA = F.CDEMPRESA))";
    // With one branch of company 01 in OPERFILI and none of 02, an operator of both gets that
    // single branch of 01 and all of 02. His own branch sorts first, but only if it passes this
    // test; otherwise the order is by code alone.
    branches_ = db_->Prepare(
        "SELECT F.CDFILIAL, F.CDEMPRESA, F.DTPROCFILI FROM FILIAL F WHERE " + usable +
        " ORDER BY CASE WHEN F.CDFILIAL = (SELECT CDFILIAL FROM OPERADOR WHERE CDOPERADOR = $1) "
        "THEN 0 ELSE 1 END, F.CDFILIAL");
    // The same condition as the list above, so a branch is allowed exactly when the list would
    // show it. $1 stays the operator and $2 is the branch.
    branch_ = db_->Prepare("SELECT COUNT(*) FROM FILIAL F WHERE F.CDFILIAL = $2 AND " + usable);
    active_ =
        db_->Prepare("SELECT COUNT(*) FROM OPERADOR WHERE CDOPERADOR = $1 AND IDATIVOOPER = 'S'");
    access_ =
        db_->Prepare("SELECT COUNT(*) FROM OPEREMPR WHERE CDOPERADOR = $1 AND CDEMPRESA = $2");
}

std::optional<std::string> DbOperatorDirectory::PasswordHash(const std::string& operatorCode) {
    std::lock_guard lock(mutex_);
    hash_->BindAll({operatorCode});
    std::optional<std::string> hash;
    if (hash_->Step()) hash = hash_->OptText(0);
    hash_->Reset();
    // An empty stored hash counts as no password, just like a missing row.
    if (hash && hash->empty()) hash.reset();
    return hash;
}

// The operator's own branch comes first among the branches.
svc::TLoginContext DbOperatorDirectory::Context(const std::string& operatorCode) {
    std::lock_guard lock(mutex_);
    // An unknown operator is no error: the context then holds the code, no name and empty lists.
    svc::TLoginContext context;
    context.OperatorCode = operatorCode;
    name_->BindAll({operatorCode});
    if (name_->Step()) context.OperatorName = name_->Text(0);
    name_->Reset();
    companies_->BindAll({operatorCode});
    while (companies_->Step()) context.Companies.push_back(companies_->Text(0));
    companies_->Reset();
    branches_->BindAll({operatorCode});
    while (branches_->Step()) {
        svc::TBranch branch;
        branch.Code = branches_->Text(0);
        branch.Company = branches_->Text(1);
        // A date that cannot be parsed becomes kZeroDate, and the branch stays in the list.
        branch.ProcessingDate =
            svc::wire::ParseDate(branches_->Text(2), true).value_or(svc::kZeroDate);
        context.Branches.push_back(std::move(branch));
    }
    branches_->Reset();
    return context;
}

bool DbOperatorDirectory::MayAccessCompany(const std::string& operatorCode,
                                           const std::string& company) {
    std::lock_guard lock(mutex_);
    access_->BindAll({operatorCode, company});
    const bool allowed = access_->Step() && access_->Int(0) > 0;
    access_->Reset();
    return allowed;
}

bool DbOperatorDirectory::IsActive(const std::string& operatorCode) {
    std::lock_guard lock(mutex_);
    active_->BindAll({operatorCode});
    const bool active = active_->Step() && active_->Int(0) > 0;
    active_->Reset();
    return active;
}

bool DbOperatorDirectory::MayUseBranch(const std::string& operatorCode, const std::string& branch) {
    std::lock_guard lock(mutex_);
    branch_->BindAll({operatorCode, branch});
    const bool allowed = branch_->Step() && branch_->Int(0) > 0;
    branch_->Reset();
    return allowed;
}

}  // namespace retorno_server::storage
