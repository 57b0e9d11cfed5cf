// Where the server learns who may log in and what an operator may work on. Storage
// implements it over the receivables database. Called from the server's worker threads
// at the same time: implementations must be thread-safe.
#pragma once

#include <optional>
#include <string>

#include "services/net/login_context.h"

namespace retorno_server::rpc {

class OperatorDirectory {
  public:
    virtual ~OperatorDirectory() = default;
    // The operator's password as an argon2id hash string (libsodium crypto_pwhash_str);
    // nullopt when the operator is unknown or has no password (and so cannot log in).
    virtual std::optional<std::string> PasswordHash(const std::string& operatorCode) = 0;
    // Name, companies and branches with their processing dates; Token stays empty.
    // Only asked for an operator that exists.
    virtual svc::TLoginContext Context(const std::string& operatorCode) = 0;
    virtual bool MayAccessCompany(const std::string& operatorCode, const std::string& company) = 0;
    // False once the operator is deactivated: the sessions already open end at their next
    // call. A directory that cannot deactivate anyone keeps the default.
    virtual bool IsActive(const std::string& operatorCode) { return true; }
    // Whether the operator may work as the branch (settle under its numbers and date). A
    // directory without branch limits keeps the default; the company is checked apart.
    virtual bool MayUseBranch(const std::string& operatorCode, const std::string& branch) {
        return true;
    }
};

}  // namespace retorno_server::rpc
