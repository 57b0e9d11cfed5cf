// The import form's message catalogue (msgPadrao): one line per message, the key, a
// vertical bar and the text. The server words its answers with the same lines (cdsMsg).
#pragma once

#include <span>
#include <string_view>

namespace Cli_rec00202 {

std::span<const std::string_view> MsgPadraoLines();

}  // namespace Cli_rec00202
