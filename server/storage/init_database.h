// `retorno-server init`: creates or migrates the receivables database and, on request,
// adds the demo data.
#pragma once

#include <optional>
#include <string>

#include "server/storage/demo_data.h"

namespace retorno_server::storage {

struct InitOptions {
    bool demo = false;
    DemoOptions demoOptions;
    // PostgreSQL: the password that lets the lookup role log in; none leaves the role as
    // it is (created without login by the migrations).
    std::optional<std::string> lookupPassword;
};

struct InitReport {
    int fromVersion = 0;
    int toVersion = 0;
    int migrationsApplied = 0;
    bool demoLoaded = false;
};

InitReport InitDatabase(const std::string& url, const InitOptions& options);

// Takes the passwords from the environment: RETORNO_DEMO_PASSWORD for the demo operators
// (without it they get no password and cannot log in) and RETORNO_LOOKUP_PASSWORD for
// the lookup role.
InitReport InitDatabase(const std::string& url, bool demo);

}  // namespace retorno_server::storage
