#pragma once

#include "tests/host/demo_server.h"

namespace hosttest {

// The demo server of the test executable, started on first use.
DemoServer& SharedServer();

}  // namespace hosttest
