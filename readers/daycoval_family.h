// The Daycoval reader shape (CNAB 400): Daycoval, Brickel, Factoring and Fomento read the
// same steps in the same order, with the due date and reason pairs that skip "00"; a
// member differs only in the columns below.
#pragma once

#include <string_view>
#include <vector>

#include "readers/description.h"

namespace readers {

// One amount of the detail record; a member lists them in the order it reads them.
struct DaycovalAmount {
    enum Kind : unsigned char {
        CarriedFee,  // to VRDESCONTO and carried into the paid amount (notary fee: VRTXCART)
        Surcharge,   // added to VRACRESCIMO
        Discount     // added to VRDESCONTO
    };
    Kind kind;
    Range pos;
};

// Every member states its positions; the situation table is the family's unless stated.
struct DaycovalFamilyMember {
    std::string_view entry{};
    std::string_view bank{};        // CDBANCO
    bool bankCheck = true;          // header 77-79 against the chosen bank's CNAB code
    bool inscriptionChecks = true;  // "INSCEMPR_NINF" at 2-3 and "INSC_NINF" at 4-17
    Range branch{};
    Range document{};   // NRLANBOLREC completed with zeros to 10 characters
    Range ourNumber{};  // also the "NOSNUM_INV" test
    Treat ourNumberTreat = Treat::AsRead;
    Range agency{};   // CDAGENCIA, trimmed; none: not written
    Range account{};  // CDCONTA, trimmed; none: not written
    Range dueDate{};
    Range nominal{};
    Range paid{};
    Range reason{};
    std::vector<DaycovalAmount> amounts{};
    CodeSet notaryFee{};   // occurrence codes whose carried fee goes to VRTXCART
    Range paymentDate{};   // read when the situation is "90"
    int reasonGroups = 0;  // 2-character reason codes
    int reasonWidth = 0;   // W: recorded text padded to it, and its width
    // The situation table, by situation; any other code, the empty one included, is "10".
    // The defaults are the family's table, Brickel's and Factoring's.
    CodeSet notScheduled{"09", "10"};    // "00"
    CodeSet scheduled{"02", "14"};       // "20", IDPROTESTREC "N"
    CodeSet protest{"19", "23"};         // "20", the conditional protest rule
    CodeSet rejected{"03", "27", "32"};  // "01"
    CodeSet settled{"06", "15"};         // "90"
    double* feeHolder = nullptr;         // the unit's doVrDesconto
};

ReaderDescription DaycovalFamilyDescription(const DaycovalFamilyMember& member);

}  // namespace readers

namespace Cli_rec00222 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_Daycoval();
}  // namespace Cli_rec00222

namespace Cli_rec00226 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_Brickel();
}  // namespace Cli_rec00226

namespace Cli_rec00229 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_Factoring();
}  // namespace Cli_rec00229

namespace Cli_rec00232 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_Fomento();
}  // namespace Cli_rec00232
