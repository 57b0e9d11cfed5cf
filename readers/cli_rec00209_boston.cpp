// Boston (bank "479"): our number 63-73 but tested on 63-71, the payment date at 286-291
// right after the occurrence code, and a reason text joined from five 3-character codes.
#include <iterator>

#include "import/text_view.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"
#include "readers/safra_family.h"

namespace Cli_rec00209 {

using namespace readers;

namespace {

// Each code trimmed before it is joined, so a blank code moves the later ones forward.
void JoinReasonCodes(Context& c) {
    static constexpr Range kCodes[] = {{369, 371}, {372, 374}, {375, 377}, {378, 380}, {381, 383}};
    char joined[std::size(kCodes) * 3];
    std::size_t n = 0;
    for (const Range& r : kCodes) {
        const std::string_view code = Cli_rec00202::Trimmed(c.Cut(r));
        code.copy(joined + n, code.size());
        n += code.size();
    }
    c.Put(Work::Reason, std::string_view(joined, n));
}

}  // namespace

const ReaderDescription& Description() {
    static const ReaderDescription d = SafraFamilyDescription({
        .entry = "Retorno_Boston",
        .bank = "479",
        .ourNumber = {63, 73},
        .ourNumberCheck = {63, 71},
        .afterOccurrence = {Routine::DtPagamento, {286, 291}},
        .nominal = {153, 165},
        .discounts = {{176, 188}, {215, 227}, {228, 240}},
        .surcharges = {{267, 279}},
        .readReason = &JoinReasonCodes,
        .situations =
            {
                {{"09", "10"}, "00"},
                {{"02"}, "20"},
                {{"03", "77"}, "01"},
                {{"06", "24"}, "90"},
            },
        // The 3-character pieces of the joined text, unpadded.
        .reasons = {.groupLength = 3,
                    .groupCount = 5,
                    .width = 3,
                    .occurrenceInFront = false,
                    .testChars = 0},
    });
    return d;
}

void Retorno_Boston() {
    ReadReturn(ImportForm(), Description());
}

}  // namespace Cli_rec00209
