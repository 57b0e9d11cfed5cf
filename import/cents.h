#pragma once
#include "services/util/cents.h"
namespace Cli_rec00202 {
using svc::RoundCents;
using svc::ToCents;
using svc::WholeCents;
}  // namespace Cli_rec00202
