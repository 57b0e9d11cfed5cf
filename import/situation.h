// Situation codes of a boleto line (IDSITUCNABR) and the font colour the boleto grid
// gives each. Colours are 24-bit values, blue in the high byte and red in the low byte.
#pragma once

#include <optional>
#include <string_view>

namespace Cli_rec00202 {

inline constexpr std::string_view kSitNaoAgendado = "00";
inline constexpr std::string_view kSitRejeitado = "01";
inline constexpr std::string_view kSitSemRetorno = "10";
inline constexpr std::string_view kSitAgendado = "20";
inline constexpr std::string_view kSitLiquidado = "90";

inline constexpr int clRed = 255;
inline constexpr int clGreen = 32768;
inline constexpr int clOlive = 32896;

// The font colour of the code's cell; empty: the grid's own colour.
inline std::optional<int> SituationFontColor(std::string_view code) {
    if (code == kSitLiquidado) return clGreen;
    if (code == kSitRejeitado) return clRed;
    if (code == kSitAgendado) return clOlive;
    return std::nullopt;
}

}  // namespace Cli_rec00202
