// CheckResultServ next to the other Consiste routines, so form code in the library's
// namespace reaches it as Consiste::CheckResultServ.
#pragma once

#include "services/net/net_connection.h"

namespace svc::Consiste {
using ::Consiste::CheckResultServ;
}  // namespace svc::Consiste
