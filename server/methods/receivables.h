// What the validation and the import of a return work with: a staged boleto line as the
// client read it from the file, the boleto as the receivables database holds it, the
// company's parameters and accounts, and the findings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/methods/short_text.h"

namespace retorno_server::methods {

// Money as the database keeps it: integer cents.
using Cents = std::int64_t;

// One staged record that identifies a boleto (BOLETO = "BOLETO").
struct StagedBoleto {
    int record = 0;                       // position of the record in the staging packet
    ShortText line;                       // CDLINHA
    ShortText branch, number, ourNumber;  // CDFILIAL, NRLANBOLREC, NOSSONUMERO, trimmed
    ShortText situation;                  // IDSITUCNABR
    ShortText movement;                   // IDMOVIMENTO
    ShortText reason;                     // MTOCORRENCIA
    ShortText bank, agency, account;      // CDBANCO, CDAGENCIA, CDCONTA, trimmed
    ShortText portfolio;                  // CDCARTEIRA
    ShortText credit, newPortfolio;       // IDCREDBANC, IDNOVACART
    ShortText protest;                    // IDPROTESTREC
    ShortText occurrences, width;         // OCORRENCIA, PSOCORR
    Cents nominal = 0, paid = 0, discount = 0, surcharge = 0, notaryFee = 0;
    Cents discountedAdjustment = 0;  // VRAJDESCDUPL
    Cents discountedDebit = 0;       // VRDBDUPLICATA
    // "YYYY-MM-DD", empty when the record has none.
    ShortText occurrenceDate, dueDate, paymentDate;
    bool acceptedByClient = false;  // SITUACAO = "S" as the record came

    bool Settles() const { return situation == "90"; }
    // The discounted-portfolio amounts the readers fill instead of a paid amount.
    bool CarriesDiscounted() const { return discountedAdjustment > 0 || discountedDebit > 0; }
};

// What ties a staged record to a boleto: all a return's records keep of themselves while
// they are checked one at a time.
struct StagedKey {
    ShortText branch, number, ourNumber;
    static StagedKey Of(const StagedBoleto& s) { return {s.branch, s.number, s.ourNumber}; }
};

// A boleto of the receivables database, with what the checks need to know about it.
struct Boleto {
    std::string branch, number;                         // CDFILIAL, NRLANBOLREC
    std::string company;                                // CDEMPRESA
    std::string customer, customerName;                 // CDCLIENTE, NMRAZSOCCLIE
    std::string ourNumber;                              // CDNOSNUMREC
    Cents value = 0;                                    // VRFINALBREC
    std::string account;                                // CDREDUCONT, empty: none
    std::string settlementType;                         // CDTPBAIXAREC, empty: none
    std::string situation;                              // IDSITUCNABR
    std::string returnNumber;                           // NRCNABREC, empty: in no return
    bool sentWithRemittance = false;                    // NRREMCNABREC filled
    bool discounted = false;                            // IDBOLETODESC = "S"
    std::string portfolio, portfolioKind, protestDays;  // CDCARTCOBBOL, IDCARTCOBREC, CDDIAPROTBOL
    bool settled = false;                               // has a settlement (BAIXAREC)
    std::vector<std::string> adjustmentTypes;           // types of the adjustments it already has

    bool HasAdjustment(const std::string& type) const;
};

// The receivables parameters of a company (PARAMREC); empty: not parameterised.
struct Parameters {
    std::string surchargeType;           // CDAJACREREC
    std::string discountType;            // CDAJDESCREC
    std::string discountedSettlement;    // CDTPBXRBDES
    std::string discountedDiscountType;  // CDAJDESCBDES
    std::string discountedDebitType;     // CDTPDEBIBDES
    std::string notaryFeeType;           // CDAJTXCARTCNAB
};

// A bank account the company's boletos can be paid into (CONTCORR).
struct Account {
    std::string code;  // CDREDUCONT
    std::string bank, agency, number;
    std::string kind;  // IDTIPOCONT
};

// One problem the server found with a staged boleto: a key of the client's catalogue and
// the values of its "%s".
struct Finding {
    std::string key;
    std::vector<std::string> args;
    bool operator==(const Finding&) const = default;
};

}  // namespace retorno_server::methods
