// Where the forms' lookups read their rows: the lookup database straight, or the
// application server. Whoever logs in chooses the process's source (lookup_database.h);
// the forms only open their queries.
#pragma once

namespace svc {
class TADOIBQuery;
}  // namespace svc

namespace svc::db {

class LookupSource {
  public:
    virtual ~LookupSource() = default;
    // Opens the query with its rows, on the first one; throws with the reason otherwise.
    virtual void Open(TADOIBQuery& query) = 0;
};

}  // namespace svc::db
