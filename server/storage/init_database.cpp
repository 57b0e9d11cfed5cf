/*
 * Opens the database, brings its schema up to date and then, as asked, sets the lookup role's
 * password and loads the demo data. The second overload only fills the options from the
 * environment.
 */
#include "server/storage/init_database.h"

#include <cstdlib>

#include "server/storage/schema.h"

namespace retorno_server::storage {
namespace {
std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so it never becomes an empty password.
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}
}  // namespace

InitReport InitDatabase(const std::string& url, const InitOptions& options) {
    auto db = svc::db::Open(url);
    InitReport report;
    report.fromVersion = SchemaVersion(*db);
    report.migrationsApplied = Migrate(*db);
    report.toVersion = SchemaVersion(*db);
    // Only after Migrate, which creates the role and the tables the demo data needs.
    if (options.lookupPassword) SetLookupPassword(*db, *options.lookupPassword);
    if (options.demo) report.demoLoaded = LoadDemoData(*db, options.demoOptions);
    return report;
}

InitReport InitDatabase(const std::string& url, bool demo) {
    InitOptions options;
    options.demo = demo;
    options.demoOptions.operatorPassword = Environment("RETORNO_DEMO_PASSWORD");
    options.lookupPassword = Environment("RETORNO_LOOKUP_PASSWORD");
    return InitDatabase(url, options);
}

}  // namespace retorno_server::storage
