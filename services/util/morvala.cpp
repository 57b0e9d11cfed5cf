/*
 * Keeps the login and the server address in one process-wide object guarded by a single mutex. The
 * setters replace values under the lock and the getters return copies, so no caller holds a
 * reference into the shared state. Two getter calls in a row may straddle a new login;
 * CurrentLogin gives one consistent picture.
 */
#include "services/util/morvala.h"

#include <algorithm>
#include <mutex>

namespace svc::Morvala {
namespace {

struct Globals {
    std::mutex mutex;
    bool loggedIn = false;
    LoginContext login;
    std::string url;
    int port = 0;
};

// A function-local static is built on first use, and the language makes that initialisation
// thread-safe.
Globals& G() {
    static Globals g;
    return g;
}

}  // namespace

// The login data and the flag change under one lock, so no reader sees one without the other. The
// mutex is not recursive: code holding it must not call another function of this namespace that
// locks.
void SetLogin(LoginContext context) {
    std::lock_guard lock(G().mutex);
    G().login = std::move(context);
    G().loggedIn = true;
}

void ClearLogin() {
    std::lock_guard lock(G().mutex);
    G().login = {};
    G().loggedIn = false;
}

bool LoggedIn() {
    std::lock_guard lock(G().mutex);
    return G().loggedIn;
}

LoginContext CurrentLogin() {
    std::lock_guard lock(G().mutex);
    return G().login;
}

void SetServer(std::string url, int port) {
    std::lock_guard lock(G().mutex);
    G().url = std::move(url);
    G().port = port;
}

std::string WebURL() {
    std::lock_guard lock(G().mutex);
    return G().url;
}

int WebPort() {
    std::lock_guard lock(G().mutex);
    return G().port;
}

std::string EmprProc() {
    std::lock_guard lock(G().mutex);
    return G().login.company;
}

std::string FiliProc() {
    std::lock_guard lock(G().mutex);
    return G().login.branch;
}

std::string Operador() {
    std::lock_guard lock(G().mutex);
    return G().login.operatorCode;
}

std::string NomeOperador() {
    std::lock_guard lock(G().mutex);
    return G().login.operatorName;
}

std::string SessionToken() {
    std::lock_guard lock(G().mutex);
    return G().login.sessionToken;
}

TDateTime DataProc(std::string_view branch) {
    std::lock_guard lock(G().mutex);
    for (const Branch& b : G().login.branches)
        if (b.code == branch) return b.processingDate;
    return 0;
}

bool AcessoOperEmpresa(std::string_view op, std::string_view company) {
    std::lock_guard lock(G().mutex);
    const Globals& g = G();
    // The empty check keeps a blank operator from matching a login whose operator code is blank.
    if (!g.loggedIn || op.empty() || op != g.login.operatorCode) return false;
    return std::find(g.login.companies.begin(), g.login.companies.end(), company) !=
           g.login.companies.end();
}

}  // namespace svc::Morvala
