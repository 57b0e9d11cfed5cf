// Banestes (bank "021"): the account at 18-28, the payment date at 111-116 right after the
// occurrence code, a 10-character nominal amount, and "99" written after the reason codes
// of the occurrence "99".
#include "readers/engine.h"
#include "readers/reader_entry.h"
#include "readers/safra_family.h"

namespace Cli_rec00212 {

using namespace readers;

namespace {

// 2-character reason codes up to the first blank one.
constexpr ReasonRule kPieces{
    .groupLength = 2, .width = 2, .padTo = 2, .occurrenceInFront = false, .stopAtBlank = true};
// The same codes of the occurrence "99", each followed by "99".
constexpr ReasonRule kPiecesOf99{.groupLength = 2,
                                 .width = 4,
                                 .padTo = 2,
                                 .occurrenceInFront = false,
                                 .stopAtBlank = true,
                                 .suffix = "99"};

}  // namespace

const ReaderDescription& Description() {
    static const ReaderDescription d = SafraFamilyDescription({
        .entry = "Retorno_Banestes",
        .bank = "021",
        .ourNumber = {63, 72},
        .ourNumberCheck = {63, 72},
        .account = {18, 28},
        .afterOccurrence = {Routine::DtPagamento, {111, 116}},
        .nominal = {156, 165},
        .discounts = {{215, 227}, {228, 240}, {241, 253}},
        .surcharges = {{176, 188}, {189, 201}, {267, 279}, {280, 292}},
        .reason = {319, 328},
        .situations =
            {
                {{"09"}, "00"},
                {{"02"}, "20"},
                {{"03", "26", "30", "99"}, "01"},
                {{"06", "17"}, "90"},
            },
        .reasons = kPieces,
        .reasonsOf99 = kPiecesOf99,
    });
    return d;
}

void Retorno_Banestes() {
    ReadReturn(ImportForm(), Description());
}

}  // namespace Cli_rec00212
