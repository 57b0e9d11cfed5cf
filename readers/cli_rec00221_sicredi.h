// SICREDI (bank "748"), CNAB 400.
#pragma once

#include "readers/description.h"

namespace Cli_rec00221 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_SICREDI();
}  // namespace Cli_rec00221
