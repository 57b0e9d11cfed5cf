// The Itaú layout family (CNAB 400): Itaú, Guanabara, Industrial, Nordeste and Sofisa
// share one reader shape; a member differs only in the parameters below. All but Sofisa
// share one situation table too.
#pragma once

#include <string_view>

#include "readers/description.h"

namespace readers {

// The situation table of Itaú, Guanabara, Industrial and Nordeste.
SituationTable ItauSituationTable();

struct ItauFamilyMember {
    std::string_view entry{};
    std::string_view bank{};     // CDBANCO and the header's bank code at 77-79
    bool branchFallback = true;  // 38-41 blank: branch 49-52 and document 53-62
    Range ourNumber{86, 94};
    Range ourNumberCheck{86, 94};  // "NOSNUM_INV" when blank; none: no test
    // Nordeste checks the our number after the occurrence date and takes the payment date
    // right after it, before the nominal amount.
    bool earlyPaymentDate = false;
    // Occurrence codes for which 176-188 is a notary fee (VRTXCART) and not carried.
    CodeSet notaryFee{"34", "35"};
    // The fee holder is cleared at the fee carry itself rather than with the amounts.
    bool holderResetAtCarry = false;
    Range paymentDate{296, 301};  // read when the situation is "90"
    bool dtInvTest = true;        // a blank payment date gives "DT_INV" instead
    Range reason{378, 385};
    // The reason text of "24"/"25", one 4-character code (Itaú's); none: `reason` holds two
    // for them as well.
    Range reason2425{302, 305};
    SituationTable situations = ItauSituationTable();
    double* feeHolder = nullptr;  // the unit's doVrDesconto
};

ReaderDescription ItauFamilyDescription(const ItauFamilyMember& member);

}  // namespace readers

namespace Cli_rec00203 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_Itau();
}  // namespace Cli_rec00203

namespace Cli_rec00227 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_Guanabara();
}  // namespace Cli_rec00227

namespace Cli_rec00228 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_Industrial();
}  // namespace Cli_rec00228

namespace Cli_rec00233 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_Nordeste();
}  // namespace Cli_rec00233

namespace Cli_rec00217 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_Sofisa();
}  // namespace Cli_rec00217
