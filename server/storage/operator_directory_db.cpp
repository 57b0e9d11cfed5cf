#include "server/storage/operator_directory_db.h"

#include "services/net/wire_dates.h"

namespace retorno_server::storage {

DbOperatorDirectory::DbOperatorDirectory(const std::string& url) : db_(svc::db::Open(url)) {
    hash_ = db_->Prepare("SELECT DSSENHAOPER FROM OPERADOR WHERE CDOPERADOR = $1");
    name_ = db_->Prepare("SELECT NMOPERADOR FROM OPERADOR WHERE CDOPERADOR = $1");
    companies_ =
        db_->Prepare("SELECT CDEMPRESA FROM OPEREMPR WHERE CDOPERADOR = $1 ORDER BY CDEMPRESA");
    branches_ = db_->Prepare(
        "SELECT F.CDFILIAL, F.CDEMPRESA, F.DTPROCFILI FROM FILIAL F JOIN OPEREMPR O ON "
        "O.CDEMPRESA = F.CDEMPRESA WHERE O.CDOPERADOR = $1 ORDER BY CASE WHEN F.CDFILIAL = "
        "(SELECT CDFILIAL FROM OPERADOR WHERE CDOPERADOR = $1) THEN 0 ELSE 1 END, F.CDFILIAL");
    access_ =
        db_->Prepare("SELECT COUNT(*) FROM OPEREMPR WHERE CDOPERADOR = $1 AND CDEMPRESA = $2");
}

std::optional<std::string> DbOperatorDirectory::PasswordHash(const std::string& operatorCode) {
    std::lock_guard lock(mutex_);
    hash_->BindAll({operatorCode});
    std::optional<std::string> hash;
    if (hash_->Step()) hash = hash_->OptText(0);
    hash_->Reset();
    if (hash && hash->empty()) hash.reset();
    return hash;
}

// The operator's own branch comes first among the branches.
svc::TLoginContext DbOperatorDirectory::Context(const std::string& operatorCode) {
    std::lock_guard lock(mutex_);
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

}  // namespace retorno_server::storage
