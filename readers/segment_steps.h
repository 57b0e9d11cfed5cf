// Steps the CNAB 240 families read alike: the checks of the file header and of the batch
// header, the reason codes on their own, and the end of a segment U in the layouts whose
// portfolio "4" is the discounted collection.
#pragma once

#include <vector>

#include "readers/description.h"

namespace readers {

// A return file ("2" at 143, else "ARQRET_INV") of one of the banks at 1-3 (else
// "BANCO_INV").
std::vector<Step> FileHeaderChecks(CodeSet banks);

// The company's inscription type at 18 and its number: "INSCEMPR_NINF" and "INSC_NINF"
// when blank.
std::vector<Step> BatchHeaderChecks(Range inscription);

// 2-character reason codes on their own, up to the first blank pair; "00" is no reason.
inline constexpr ReasonRule kBareReasonCodes{.groupLength = 2,
                                             .width = 2,
                                             .padTo = 2,
                                             .occurrenceInFront = false,
                                             .stopAtBlank = true,
                                             .skip00 = true};

struct PortfolioRules {
    Cond paidCheckAlso{};  // a further condition of the paid-amount check
    // A transfer out of portfolio "4" keeps IDCREDBANC "10" only when the second portfolio
    // mark (Work::SecondMark) is "4" too.
    bool secondMark = false;
};

// The end of a segment U, the portfolio at Work::Portfolio: the situation; for a
// settlement the payment date at 146-153 and the paid-amount check, or the bank's debit of
// a discounted boleto; IDCREDBANC and IDNOVACART of a portfolio transfer ("04") and the
// new portfolio; the reason codes of a rejection.
void AppendPortfolioSettlement(std::vector<Step>& u, const PortfolioRules& rules);

}  // namespace readers
