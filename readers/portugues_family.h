// The Portugues layout family (CNAB 400): Portugues and the CNAB 400 reader of SICOOB share
// one reader shape; a member differs only in the parameters below.
#pragma once

#include <string_view>

#include "readers/description.h"

namespace readers {

struct PortuguesFamilyMember {
    std::string_view entry{};
    std::string_view bank{};  // CDBANCO
    // The reader takes the return type: Desconto mode reads no amount but the nominal and
    // the paid ones, and ends after the paid amount. Without it every step runs.
    bool returnType = true;
    Range inscriptionType{2, 3};       // "INSCEMPR_NINF" when blank
    Range branch{38, 41};              // as read
    std::string_view branchLiteral{};  // in place of `branch`: a fixed branch
    Range document{42, 51};            // NRLANBOLREC completed with zeros to 10 characters
    Range ourNumber{71, 82};
    int ourNumberLast = 0;  // the our number is the last n characters of its positions; 0: all
    // "NOSNUM_INV" on the our number read, before the filling test, in place of the test of
    // its positions after CDCONTA.
    bool ourNumberCheckFirst = false;
    Identification identification = Identification::BranchAndDocumentOrOurNumber;
    Range agency{25, 29};           // CDAGENCIA trimmed
    HookFn agencyRule = nullptr;    // then applied to CDAGENCIA
    Range account{30, 37};          // CDCONTA trimmed
    int accountLast = 0;            // CDCONTA is the last n characters of the trimmed text; 0: all
    Range firstDiscount{176, 188};  // the discount before 189-201
    Range paymentDate{296, 301};    // read for situation "90"
    Range reason{319, 328};         // none: no reason text, nothing recorded
    SituationTable situations;
};

ReaderDescription PortuguesFamilyDescription(const PortuguesFamilyMember& member);

}  // namespace readers

namespace Cli_rec00208 {
const readers::ReaderDescription& Description();
void Retorno_Portugues(bool boCobranca);
}  // namespace Cli_rec00208

namespace Cli_rec00218 {
const readers::ReaderDescription& Description();
void Retorno_SICOOB();
}  // namespace Cli_rec00218
