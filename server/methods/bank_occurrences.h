// The bank occurrences of a staged boleto: the entries the readers recorded in
// OCORRENCIA (each followed by "|", PSOCORR characters wide) described with the bank's
// texts (table OCORCNABBANC). An entry is a reason code alone (up to 3 characters) or the
// occurrence code followed by a reason code.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/methods/catalogue.h"

namespace retorno_server::methods {

class OccurrenceBook {
  public:
    void AddOccurrence(const std::string& code, std::string text);
    // movement: the occurrence the reason belongs to, "" when it means the same under all.
    void AddReason(const std::string& movement, const std::string& code, std::string text);

    std::optional<std::string> Occurrence(const std::string& code) const;
    std::optional<std::string> Reason(const std::string& movement, const std::string& code) const;

  private:
    std::map<std::string, std::string> occurrences_;
    std::map<std::pair<std::string, std::string>, std::string> reasons_;
};

// The entries of an OCORRENCIA list, blanks around each removed, empty ones dropped.
std::vector<std::string> SplitOccurrences(const std::string& list, const std::string& width);

struct BankOccurrence {
    std::string code;  // the entry, at most 10 characters
    std::string text;
};
// movement: the record's own occurrence code when the reader kept it (IDMOVIMENTO).
BankOccurrence DescribeOccurrence(const std::string& entry, const std::string& movement,
                                  const std::string& bank, const OccurrenceBook& book,
                                  const Catalogue& catalogue);

}  // namespace retorno_server::methods
