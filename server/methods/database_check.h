// Whether the receivables database answers now, for GET /health.
#pragma once

#include "server/methods/connection_pool.h"

namespace retorno_server::methods {

// Reads the schema's version table on a pooled connection: a database that cannot be
// opened or read does not answer.
bool DatabaseAnswers(ConnectionPool& pool);

}  // namespace retorno_server::methods
