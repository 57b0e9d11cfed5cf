// The forms' lookups answered by the application server: the query goes by its lookup
// name and parameters (lookup_queries.h), never by its SQL, and the server answers only
// what the logged-in operator may see.
#pragma once

#include <memory>

#include "services/db/lookup_source.h"
#include "services/net/net_connection.h"

namespace svc {

class TServerLookups : public db::LookupSource {
  public:
    // Through a connection that is logged in and outlives this source.
    explicit TServerLookups(TNetConnection& connection);
    // Through a connection of its own that follows the login globals: the server's
    // address and the session of the login (a renewed login included).
    static std::shared_ptr<TServerLookups> FollowingLogin();

    // EServerError with the server's or the transport's message when the call fails.
    void Open(TADOIBQuery& query) override;

  private:
    TServerLookups() = default;
    std::unique_ptr<TNetConnection> own_;
    TNetConnection* connection_ = nullptr;
};

}  // namespace svc
