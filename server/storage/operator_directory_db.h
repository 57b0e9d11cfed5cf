// The server's operators, their passwords and their companies, read from the
// receivables database (OPERADOR, OPEREMPR, FILIAL).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/rpc/operator_directory.h"
#include "services/db/database.h"

namespace retorno_server::storage {

class DbOperatorDirectory : public rpc::OperatorDirectory {
  public:
    // Opens its own connection to the database.
    explicit DbOperatorDirectory(const std::string& url);

    std::optional<std::string> PasswordHash(const std::string& operatorCode) override;
    svc::TLoginContext Context(const std::string& operatorCode) override;
    bool MayAccessCompany(const std::string& operatorCode, const std::string& company) override;
    bool IsActive(const std::string& operatorCode) override;
    bool MayUseBranch(const std::string& operatorCode, const std::string& branch) override;

  private:
    std::mutex mutex_;  // the server's threads share the one connection
    std::unique_ptr<svc::db::Connection> db_;
    std::unique_ptr<svc::db::Statement> hash_, name_, companies_, branches_, access_;
    std::unique_ptr<svc::db::Statement> active_, branch_;
};

}  // namespace retorno_server::storage
