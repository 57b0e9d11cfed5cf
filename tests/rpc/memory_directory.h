// An operator directory held in memory: the real lookup logic over a map, for tests.
#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/rpc/operator_directory.h"

namespace retorno_server::rpc::testing {

// One mutex guards the map, and the lookups return copies made under it, so a result stays valid
// after a later Put.
class MemoryDirectory : public OperatorDirectory {
  public:
    struct Operator {
        std::string name;
        std::optional<std::string> hash;
        std::vector<std::string> companies;
        std::vector<svc::TBranch> branches;
    };
    // Replaces the whole entry when the code is already there; nothing of the old operator is
    // merged in.
    void Put(const std::string& code, Operator op) {
        std::lock_guard lock(mutex_);
        operators_[code] = std::move(op);
    }
    std::optional<std::string> PasswordHash(const std::string& code) override {
        std::lock_guard lock(mutex_);
        auto it = operators_.find(code);
        // An unknown code and a known operator without a hash both give nullopt, so a caller
        // cannot tell them apart here.
        return it == operators_.end() ? std::nullopt : it->second.hash;
    }
    svc::TLoginContext Context(const std::string& code) override {
        std::lock_guard lock(mutex_);
        // at() throws std::out_of_range for an unknown code, where the other lookups answer
        // nullopt or false; the operator has to be put in beforehand.
        const Operator& op = operators_.at(code);
        svc::TLoginContext c;
        c.OperatorCode = code;
        c.OperatorName = op.name;
        c.Companies = op.companies;
        c.Branches = op.branches;
        return c;
    }
    bool MayAccessCompany(const std::string& code, const std::string& company) override {
        std::lock_guard lock(mutex_);
        auto it = operators_.find(code);
        if (it == operators_.end()) return false;
        const auto& cs = it->second.companies;
        // Companies match by exact text, so "1" does not open "01".
        return std::find(cs.begin(), cs.end(), company) != cs.end();
    }

  private:
    std::mutex mutex_;
    std::map<std::string, Operator> operators_;
};

}  // namespace retorno_server::rpc::testing
