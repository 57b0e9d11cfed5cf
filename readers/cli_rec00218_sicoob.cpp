// SICOOB (bank "756", CNAB 400; exported, never chosen by the dispatcher): no return type,
// a fixed branch, the document at 117-126, the our number in the last 8 characters of
// 63-74, the payment date at 176-181 and no reason codes.
#include <algorithm>

#include "import/text_view.h"
#include "readers/engine.h"
#include "readers/portugues_family.h"
#include "readers/reader_entry.h"

namespace Cli_rec00218 {

using namespace readers;

namespace {

// An agency longer than 4 characters that ends in "0" is its first 4 characters.
void CutAgency(Context& c) {
    svc::TField& field = c.st.Field(Ret::CDAGENCIA);
    const std::string_view agency = field.AsStringView();
    if (Cli_rec00202::IsBlank(agency) || agency.size() <= 4 || agency.back() != '0') return;
    char first[4];
    std::copy_n(agency.begin(), 4, first);
    field.SetString(std::string_view(first, 4));
}

// Any code no row names settles.
SituationTable Situations() {
    SituationTable t;
    t.rows = {
        {{"09", "10"}, "00"},
        {{"02", "14"}, "20", Protest::No},
        {{"19", "23"}, "20", Protest::Yes},
        {{"03", "26"}, "01"},
    };
    t.otherwise = "90";
    return t;
}

}  // namespace

const ReaderDescription& Description() {
    static const ReaderDescription d = PortuguesFamilyDescription({
        .entry = "Retorno_SICOOB",
        .bank = "756",
        .returnType = false,
        .inscriptionType = {2, 4},
        .branchLiteral = "9999",
        .document = {117, 126},
        .ourNumber = {63, 74},
        .ourNumberLast = 8,
        .ourNumberCheckFirst = true,
        .identification = Identification::DocumentOrOurNumber,
        .agency = {18, 22},
        .agencyRule = &CutAgency,
        .account = {23, 31},
        .accountLast = 7,
        .firstDiscount = {182, 194},
        .paymentDate = {176, 181},
        .reason = {},
        .situations = Situations(),
    });
    return d;
}

void Retorno_SICOOB() {
    ReadReturn(ImportForm(), Description());
}

}  // namespace Cli_rec00218
