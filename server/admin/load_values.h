// The cells of a loaded file as the database keeps them: amounts in cents, dates
// "YYYY-MM-DD", texts measured in characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/admin/load_findings.h"

namespace retorno_server::admin {

// "1234,56", "1.234,56", "1234.56", "1,234.56", "1234" (whole reais), with an optional
// "-" in front. The last "," or "." is the decimal mark when one or two digits follow it;
// any earlier mark is the other one, grouping thousands. nullopt with the reason in why.
std::optional<std::int64_t> ParseCents(std::string_view text, Problem& why);

// "DD/MM/YYYY" (day and month may have one digit) or "YYYY-MM-DD", a real calendar day.
std::optional<std::string> ParseDate(std::string_view text);

// The characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view text);

// An inscription (CNPJ or CPF) as written with or without its ". / -": the digits only,
// when the text is digits and those marks; otherwise the text as it is.
std::string InscriptionDigits(const std::string& text);

}  // namespace retorno_server::admin
