// CheckResultServ lives with the other Consiste routines; form code includes this header
// for it without pulling in the whole connection component by name.
#pragma once

#include "services/net/net_connection.h"
