// A bank reader as data: its record family, the steps of its header, batch-header and
// detail records in the order of its layout table, its situation table and its reason
// recording. The common reader (engine.h) interprets a description line by line; what
// no row expresses is a named hook of the reader's unit.
#pragma once

#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "import/staging.h"

namespace readers {

using Cli_rec00202::Ret;

struct Context;  // one reading in progress (engine.h)

// Positions 1-based and inclusive; {0, 0} is no position.
struct Range {
    int first = 0;
    int last = 0;
    constexpr bool None() const { return first == 0; }
};

// A small set of short codes ("02", "14", "341", ...), held in place and compared
// without a library call: the readers test them for every line.
class CodeSet {
  public:
    static constexpr int kCapacity = 12;
    static constexpr int kCodeLength = 4;

    constexpr CodeSet() = default;
    constexpr CodeSet(std::initializer_list<std::string_view> codes) {
        for (auto c : codes) {
            if (n_ == kCapacity || c.size() > kCodeLength) throw "code set too large";
            for (std::size_t k = 0; k < c.size(); ++k) codes_[n_][k] = c[k];
            len_[n_++] = static_cast<unsigned char>(c.size());
        }
    }
    constexpr bool Contains(std::string_view code) const {
        for (int i = 0; i < n_; ++i) {
            if (len_[i] != code.size()) continue;
            bool same = true;
            for (std::size_t k = 0; k < code.size() && same; ++k) same = codes_[i][k] == code[k];
            if (same) return true;
        }
        return false;
    }
    constexpr bool Empty() const { return n_ == 0; }

  private:
    char codes_[kCapacity][kCodeLength] = {};
    unsigned char len_[kCapacity] = {};
    int n_ = 0;
};

// Working values of one detail record (a segment T and its segment U in CNAB 240).
enum class Work : unsigned char {
    Branch,
    Document,
    OurNumber,
    Occurrence,
    Reason,
    Portfolio,
    PortfolioText,
    SecondMark,
    LineBank,
    // CNAB 240: a value of the batch header, kept for the detail records of its batch; a
    // segment T leaves it, the next file header, batch header or batch trailer clears it.
    Batch,
    Count
};

// How a text cut from the line (or a working value) is stored.
enum class Treat : unsigned char {
    AsRead,
    Trim,    // AllTrim
    Ajusta,  // trimmed and completed with leading zeros to n characters (empty stays)
    Right,   // the last n characters
    // trimmed, then its last n characters
    LastOfTrimmed
};

using HookFn = void (*)(Context&);
using TestFn = bool (*)(const Context&);

// A step's condition. Situation conditions evaluate the situation routine afresh.
struct Cond {
    enum Kind : unsigned char {
        Always,
        WorkIn,       // working value in codes
        PosBlank,     // line positions blank
        PosIn,        // line positions in codes
        Cobranca,     // the reader runs in Cobrança mode
        SituationIn,  // the situation routine gives one of codes
        Custom
    };
    Kind kind = Always;
    bool negate = false;
    Work work = Work::Occurrence;
    Range pos{};
    CodeSet codes{};
    TestFn test = nullptr;

    constexpr Cond operator!() const {
        Cond c = *this;
        c.negate = !c.negate;
        return c;
    }
};

constexpr Cond OccIn(CodeSet codes) {
    return {.kind = Cond::WorkIn, .work = Work::Occurrence, .codes = codes};
}
constexpr Cond WorkIs(Work w, CodeSet codes) {
    return {.kind = Cond::WorkIn, .work = w, .codes = codes};
}
constexpr Cond ReasonIs(std::string_view text) {
    return WorkIs(Work::Reason, {text});
}
constexpr Cond PosBlank(Range r) {
    return {.kind = Cond::PosBlank, .pos = r};
}
constexpr Cond PosIs(Range r, CodeSet codes) {
    return {.kind = Cond::PosIn, .pos = r, .codes = codes};
}
constexpr Cond CobrancaMode() {
    return {.kind = Cond::Cobranca};
}
constexpr Cond Situation(CodeSet codes) {
    return {.kind = Cond::SituationIn, .codes = codes};
}
constexpr Cond Check(TestFn fn) {
    return {.kind = Cond::Custom, .test = fn};
}

// The CNAB field conversions of the import form.
enum class Routine : unsigned char {
    DtOcorrencia,
    DtVencimento,
    DtPagamento,
    VrPagamento,
    VrNominal,
    VrAcrescimo,
    VrDesconto,
    VrTaxaCart
};

// Which groups of the reason text become occurrences, and how each is written.
struct ReasonRule {
    int groupLength = 2;
    int groupCount = 0;  // 0: as many as the reason text holds
    int width = 0;       // the width given to Grava_Ocorrencia
    int padTo = 0;       // the recorded text padded with blanks to this length (PadR)
    bool occurrenceInFront = true;
    int testChars = 2;          // leading characters of a group that must not be blank; 0: all
    bool stopAtBlank = false;   // a blank group ends the walk
    bool skip00 = false;        // the group "00" is not recorded
    std::string_view suffix{};  // written after the padded text
};

// Where a header finds the bank and what it must hold.
enum class BankMatch : unsigned char {
    Codes,      // one of the step's codes
    ChosenBank  // CDBANCCNAB of the bank chosen in the import form
};

enum class Identification : unsigned char {
    BranchAndDocumentOrOurNumber,  // (branch and document) or our number non-blank
    DocumentOrOurNumber
};

enum class Op : unsigned char {
    BlankCheck,       // pos blank: error text (key), flag "N"
    Read,             // work := pos, treated
    ReadOccurrence,   // occurrence := pos; blank: "IDOCOR_NINF" and an empty code
    Identify,         // the identification rule: the record ends unless identified
    Stop,             // the record ends here
    SetWork,          // field := working value, treated
    SetText,          // field := pos, treated
    SetLiteral,       // field := text
    SetLineNumber,    // CDLINHA := the line number completed to 10 characters
    Clear,            // field := no value
    ZeroAmounts,      // VRNOMINAL, VRPAGO, VRDESCONTO, VRACRESCIMO := 0 (and the fee holder)
    Convert,          // a CNAB_ routine on pos (format for dates)
    FeeFirst,         // fee carry, first half: a positive discount goes to the fee holder
    FeeSecond,        // fee carry, second half: the fee holder goes into a non-zero paid amount
    PaymentDate,      // situation "90": CNAB_DtPagamento on pos, or "DT_INV" when blank
    Situation,        // IDSITUCNABR := the situation routine
    PaidCheck,        // paid amount against nominal + surcharge - discount: "VRTITUPG_INV"
    Reasons,          // reason recording through Grava_Ocorrencia
    ReturnFileCheck,  // pos must hold text: else "ARQRET_INV", flag "S"
    BankCheck,        // pos must hold the bank: else "BANCO_INV", flag "S", no confirmation
    Discounted,       // a discounted boleto: VRAJDESCDUPL, VRDBDUPLICATA for VRPAGO
    Hook              // a function of the reader's unit
};

struct Step {
    Op op = Op::Stop;
    Range pos{};
    Work work = Work::Branch;
    Ret field = Ret::CDLINHA;
    Treat treat = Treat::AsRead;
    int n = 0;                // Treat::Ajusta / Right
    std::string_view text;    // literal, message key, expected text
    std::string_view format;  // date format
    Routine routine = Routine::VrNominal;
    Identification identification = Identification::BranchAndDocumentOrOurNumber;
    BankMatch bank = BankMatch::Codes;
    CodeSet codes{};
    bool withFee = false;    // ZeroAmounts: the fee holder too; Fee*: RoundDec the amount
    bool resetFee = false;   // FeeFirst: the fee holder := 0 first
    bool dtInvTest = false;  // PaymentDate: blank gives "DT_INV" instead of the conversion
    bool ofWork = false;     // BlankCheck, Convert: the working value in place of positions
    ReasonRule rule{};
    HookFn hook = nullptr;
    std::array<Cond, 3> when{};  // all must hold
    unsigned char conditions = 0;

    // Adds a condition (at most three).
    constexpr Step If(Cond c) const {
        Step s = *this;
        if (s.conditions == s.when.size()) throw "too many conditions";
        s.when[s.conditions++] = c;
        return s;
    }
};

// Rows of a layout table.
constexpr Step BlankCheck(Range r, std::string_view key) {
    return {.op = Op::BlankCheck, .pos = r, .text = key};
}
// The same on a working value (as it was read and treated).
constexpr Step BlankCheck(Work w, std::string_view key) {
    return {.op = Op::BlankCheck, .work = w, .text = key, .ofWork = true};
}
constexpr Step Read(Work w, Range r, Treat t = Treat::AsRead, int n = 0) {
    return {.op = Op::Read, .pos = r, .work = w, .treat = t, .n = n};
}
constexpr Step ReadOccurrence(Range r) {
    return {.op = Op::ReadOccurrence, .pos = r};
}
constexpr Step Identify(Identification rule = Identification::BranchAndDocumentOrOurNumber) {
    return {.op = Op::Identify, .identification = rule};
}
constexpr Step StopRecord() {
    return Step{};
}
constexpr Step Set(Ret f, Work w, Treat t = Treat::AsRead, int n = 0) {
    return {.op = Op::SetWork, .work = w, .field = f, .treat = t, .n = n};
}
constexpr Step SetFromLine(Ret f, Range r, Treat t = Treat::AsRead, int n = 0) {
    return {.op = Op::SetText, .pos = r, .field = f, .treat = t, .n = n};
}
constexpr Step SetLiteral(Ret f, std::string_view text) {
    return {.op = Op::SetLiteral, .field = f, .text = text};
}
constexpr Step SetLineNumber() {
    return {.op = Op::SetLineNumber};
}
constexpr Step Clear(Ret f) {
    return {.op = Op::Clear, .field = f};
}
constexpr Step ZeroAmounts(bool andFeeHolder = false) {
    return {.op = Op::ZeroAmounts, .withFee = andFeeHolder};
}
constexpr Step Convert(Routine routine, Range r, std::string_view format = {}) {
    return {.op = Op::Convert, .pos = r, .format = format, .routine = routine};
}
// The same on a working value (a value read from an earlier line).
constexpr Step ConvertWork(Routine routine, Work w, std::string_view format = {}) {
    return {.op = Op::Convert, .work = w, .format = format, .routine = routine, .ofWork = true};
}
// roundAmount: the fee holder takes RoundDec(VRDESCONTO, 2) (else VRDESCONTO as it is).
constexpr Step FeeCarryFirst(bool resetHolder, bool roundAmount = true) {
    return {.op = Op::FeeFirst, .withFee = roundAmount, .resetFee = resetHolder};
}
// roundAmount: VRPAGO := RoundDec(VRPAGO, 2) + holder (else VRPAGO + holder).
constexpr Step FeeCarrySecond(bool roundAmount = true) {
    return {.op = Op::FeeSecond, .withFee = roundAmount};
}
constexpr Step PaymentDate(Range r, std::string_view format, bool dtInvTest) {
    return {.op = Op::PaymentDate, .pos = r, .format = format, .dtInvTest = dtInvTest};
}
constexpr Step SetSituation() {
    return {.op = Op::Situation};
}
constexpr Step PaidCheck() {
    return {.op = Op::PaidCheck};
}
constexpr Step RecordReasons(ReasonRule rule) {
    return {.op = Op::Reasons, .rule = rule};
}
constexpr Step ReturnFileCheck(Range r, std::string_view expected) {
    return {.op = Op::ReturnFileCheck, .pos = r, .text = expected};
}
constexpr Step BankCheck(Range r, CodeSet codes) {
    return {.op = Op::BankCheck, .pos = r, .codes = codes};
}
constexpr Step BankCheckChosen(Range r) {
    return {.op = Op::BankCheck, .pos = r, .bank = BankMatch::ChosenBank};
}
// A discounted boleto (the CNAB 240 discounted portfolio): with a positive nominal amount,
// VRAJDESCDUPL := RoundDec(VRNOMINAL + VRACRESCIMO - VRDESCONTO, 2), and a paid amount
// that is not 0 moves to VRDBDUPLICATA, leaving VRPAGO 0.
constexpr Step DiscountedBoleto() {
    return {.op = Op::Discounted};
}
constexpr Step Hook(HookFn fn) {
    return {.op = Op::Hook, .hook = fn};
}

// The protest indicator a situation row writes.
enum class Protest : unsigned char {
    Untouched,
    No,          // IDPROTESTREC := "N"
    Yes,         // IDPROTESTREC := "S"
    Conditional  // "S" only when CDDIAPROTBOL holds "1" or "2"; else untouched
};

// A reason-pair rule of a two-input situation routine: the 2-character pieces of the
// reason text starting at characters 1, 3, 5, ... (whole pairs only).
struct PairRule {
    enum Mode : unsigned char { None, AnyPairIn, AnyPairNotIn };
    Mode mode = None;
    CodeSet codes{};
    std::string_view situation;  // the situation when the rule applies
};

struct SituationRow {
    CodeSet codes;
    std::string_view situation;
    Protest protest = Protest::Untouched;
    PairRule pairs{};
};

struct SituationTable {
    std::vector<SituationRow> rows;  // the first row naming the code decides
    std::string_view otherwise = "10";
    // Routines that write IDPROTESTREC on every call: "S" for these codes, "N" for any other.
    bool protestEveryCall = false;
    CodeSet protestYes{};
};

enum class Family : unsigned char {
    Cnab400,  // record type at 1: "0" header, "1" detail, "9" trailer
    Cnab240   // record type at 8; segment T/U at 14; movement code at 16-17
};

// What a CNAB 240 reader does with a detail line whose movement code is "28".
enum class Movement28 : unsigned char { Read, Skip, Hook };

struct ReaderDescription {
    std::string_view entry;  // e.g. "Retorno_Itau"
    Family family = Family::Cnab400;
    std::string_view acceptedTypes;  // record types accepted after line 1, e.g. "19"
    std::vector<Step> header;        // "0" records (CNAB 240: file header)
    std::vector<Step> batchHeader;   // CNAB 240 "1" records
    std::vector<Step> detail;        // CNAB 400 "1" records; CNAB 240 segment T
    std::vector<Step> segmentU;      // CNAB 240: the segment after a segment T
    Movement28 movement28 = Movement28::Read;
    HookFn movement28Hook = nullptr;
    bool notaryRecords = false;  // cdsBolCartorio follows the staging records line by line
    SituationTable situation;
    double* feeHolder = nullptr;  // the unit's doVrDesconto
};

}  // namespace readers
