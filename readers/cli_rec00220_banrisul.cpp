// Banrisul (bank "041"): our number 38-47, the paid amount at 93-107, 108-122 always a
// discount, the movement and its first reason code on the staging record, and the notary
// lines (movement "28") in cdsBolCartorio.
#include <cstdint>
#include <string_view>

#include "import/text_view.h"
#include "readers/brasil_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00220 {
namespace {

using Cli_rec00202::Cart;
using Cli_rec00202::Ret;
using readers::CodeSet;
using readers::Context;
using readers::Range;
using readers::Work;

// Settlements whose paid amount is not checked: movements "06" and "17", and first reason
// codes "08" and "03".
constexpr CodeSet kUncheckedMovements{"06", "17"};
constexpr CodeSet kUncheckedReasons{"08", "03"};

bool PaidAmountChecked(const Context& c) {
    return !kUncheckedMovements.Contains(c.st.Field(Ret::IDMOVIMENTO).AsStringView()) &&
           !kUncheckedReasons.Contains(c.st.Field(Ret::MTOCORRENCIA).AsStringView());
}

// Digits with two implied decimals, blanks around them.
bool ReadCents(std::string_view text, std::int64_t& cents) {
    text = Cli_rec00202::Trimmed(text);
    if (text.empty() || text.size() > 18) return false;
    cents = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return false;
        cents = cents * 10 + (ch - '0');
    }
    return true;
}

// A notary amount. One that is no number is reported as an invalid discount and leaves the
// field empty, as the conversions do: it must not end the reading of the file.
void NotaryAmount(Context& c, Range pos, Cart field) {
    std::int64_t cents = 0;
    if (ReadCents(c.Cut(pos), cents))
        c.st.Field(field).SetFloat(static_cast<double>(cents) / 100.0);
    else
        c.Error("VRDESC_INV", "N");
}

// A detail line of movement "28" gives the notary record in progress and nothing else.
void NotaryLine(Context& c) {
    c.Put(Work::Branch, {});
    c.Put(Work::Document, {});
    c.Put(Work::OurNumber, {});
    Cli_rec00202::ImportStaging& st = c.st;
    svc::TField& reason = st.Field(Cart::MTOCORRENCIA);
    const std::string_view segment = c.Cut({14, 14});
    if (segment == "T") {
        const std::string_view movement = c.Cut({16, 17});
        st.Field(Cart::IDMOVIMENTO).SetString(movement);
        st.Field(Cart::IDSITUCNABR).SetString(readers::EvaluateSituation(c, movement, {}));
        reason.SetString(c.Cut({214, 223}));  // the field keeps the first reason code
        st.Field(Cart::CDFILIAL).SetString(c.Cut({106, 109}));
        st.Field(Cart::NRLANBOLREC).SetString(c.Cut({110, 119}));
        st.Field(Cart::CDNOSSONUM).SetString(c.Cut({38, 47}));
        if (reason.AsStringView() == "06") NotaryAmount(c, {199, 213}, Cart::VRDESCONTOT);
    } else if (segment == "U") {
        if (reason.AsStringView() == "04") NotaryAmount(c, {108, 122}, Cart::VRDESCONTOU);
    }
}

}  // namespace

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::BrasilFamilyDescription({
        .entry = "Retorno_Banrisul",
        .bank = "041",
        .headerBanks = {"041"},
        .ourNumber = {38, 47},
        .ourNumberCheck = {38, 47},
        .movementFields = true,
        .paid = {93, 107},
        .notaryFeeCodes = {},
        .paidCheckAlso = readers::Check(PaidAmountChecked),
        .movement28 = readers::Movement28::Hook,
        .notaryLine = NotaryLine,
    });
    return d;
}

void Retorno_Banrisul() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00220
