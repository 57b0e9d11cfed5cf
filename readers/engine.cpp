/*
 * Reads a bank return file line by line, running on each line the steps its reader description
 * lists for that kind of record, which fill staging fields and record errors. ReadReturn opens or
 * continues the dataset record, ReadLine picks the step list from the record type, and RunSteps
 * tests a step's conditions before RunStep carries it out. Steps hand values on through the
 * Context (work texts, fee, remembered situation) and the staged fields, so their order in a
 * description matters. Code that changes an input of the situation must call ForgetSituation, or
 * later steps get a stale answer.
 */
#include "readers/engine.h"

#include <cerrno>
#include <charconv>
#include <memory>
#include <stdexcept>
#include <string>

#include "import/text_view.h"
#include "readers/line_reader.h"
#include "services/util/cents.h"

namespace readers {

using Cli_rec00202::ImportStaging;
using Cli_rec00202::IsBlank;
using Cli_rec00202::Trimmed;
using svc::RoundCents;
using svc::ToCents;

void Context::Error(std::string_view key, std::string_view flag) {
    st.Grava_Erro(errLine, st.Msg(key), flag);
}

namespace {

// A text treated as a step says (trimmed, completed with zeros, its last n characters);
// the result may live in scratch.
std::string_view Treated(std::string_view text, Treat treat, int n, std::array<char, 64>& scratch) {
    switch (treat) {
        case Treat::AsRead:
            return text;
        case Treat::Trim:
            return Trimmed(text);
        case Treat::Ajusta: {
            text = Trimmed(text);
            // Padding needs a text shorter than n and a scratch that can hold n characters;
            // otherwise the trimmed text goes back as it is. An empty text stays empty, so a
            // missing number does not turn into a row of zeros. With n = 5, " 123 " is trimmed to
            // "123", gets 5 - 3 = 2 zeros and becomes "00123".
            if (text.empty() || static_cast<int>(text.size()) >= n ||
                n > static_cast<int>(scratch.size()))
                return text;
            const std::size_t zeros = static_cast<std::size_t>(n) - text.size();
            std::memset(scratch.data(), '0', zeros);
            std::memcpy(scratch.data() + zeros, text.data(), text.size());
            return {scratch.data(), static_cast<std::size_t>(n)};
        }
        case Treat::Right:
            // With n = 3, "12345" gives "345"; a text of n characters or fewer is returned whole,
            // without padding.
            return text.size() > static_cast<std::size_t>(n) ? text.substr(text.size() - n) : text;
        case Treat::LastOfTrimmed:
            return Treated(Trimmed(text), Treat::Right, n, scratch);
    }
    return text;
}

}  // namespace

// The first row whose codes contain the occurrence decides both the situation and the protest
// action; later rows are not looked at, so row order counts. With no matching row the table's
// otherwise value is returned and the protest action stays Untouched. Besides returning the
// situation, the call may write IDPROTESTREC.
std::string_view EvaluateSituation(Context& c, std::string_view occurrence,
                                   std::string_view reason) {
    const SituationTable& table = c.d.situation;
    std::string_view situation = table.otherwise;
    Protest protest = Protest::Untouched;
    for (const SituationRow& row : table.rows) {
        if (!row.codes.Contains(occurrence)) continue;
        situation = row.situation;
        protest = row.protest;
        // A blank reason text (the two blanks of the payment date) has no pairs.
        if (row.pairs.mode != PairRule::None && !IsBlank(reason)) {
            // The reason is read as two-character codes, and an odd last character is ignored.
            // Under AnyPairIn the first listed pair switches to the pairs' situation; under the
            // other mode the first pair that is not listed does. With reason "0102" and only "02"
            // listed, AnyPairIn switches at the second pair, the other mode already at the first.
            for (std::size_t s = 0; s + 1 < reason.size(); s += 2) {
                const bool listed = row.pairs.codes.Contains(reason.substr(s, 2));
                if (listed == (row.pairs.mode == PairRule::AnyPairIn)) {
                    situation = row.pairs.situation;
                    break;
                }
            }
        }
        break;
    }

    svc::TField& protestField = c.st.Field(Ret::IDPROTESTREC);
    switch (protest) {
        case Protest::Untouched:
            break;
        case Protest::No:
            protestField.SetString("N");
            break;
        case Protest::Yes:
            protestField.SetString("S");
            break;
        case Protest::Conditional: {
            // For any other value the field keeps what it had: a conditional protest can set "S"
            // but does not write "N".
            const std::string_view days = c.st.Field(Ret::CDDIAPROTBOL).AsStringView();
            if (days == "1" || days == "2") protestField.SetString("S");
            break;
        }
    }
    // This comes after the switch on purpose of effect: a table with protestEveryCall overwrites
    // whatever the row wrote, even when no row matched.
    if (table.protestEveryCall)
        protestField.SetString(table.protestYes.Contains(occurrence) ? "S" : "N");
    return situation;
}

namespace {

// Works the situation out once per kind of reason text and then answers from the memo. A
// remembered answer does not write IDPROTESTREC again, which is why a step that sets that field
// itself must drop the memo.
std::string_view SituationOf(Context& c, bool blankReason) {
    Context::SituationMemo& memo = c.situation[blankReason ? 1 : 0];
    if (!memo.valid) {
        memo.result =
            EvaluateSituation(c, c.Get(Work::Occurrence), blankReason ? "  " : c.Get(Work::Reason));
        memo.valid = true;
    }
    return memo.result;
}

// Fields the situation routine reads or writes.
bool TouchesSituation(Ret f) {
    return f == Ret::IDPROTESTREC || f == Ret::CDDIAPROTBOL;
}

// Testing a condition can have an effect: SituationIn may run the situation routine, which writes
// IDPROTESTREC.
bool Holds(Context& c, const Cond& cond) {
    bool result = true;
    switch (cond.kind) {
        case Cond::Always:
            result = true;
            break;
        case Cond::WorkIn:
            result = cond.codes.Contains(c.Get(cond.work));
            break;
        case Cond::PosBlank:
            result = IsBlank(c.Cut(cond.pos));
            break;
        case Cond::PosIn:
            result = cond.codes.Contains(c.Cut(cond.pos));
            break;
        case Cond::Cobranca:
            result = c.cobranca;
            break;
        case Cond::SituationIn:
            result = cond.codes.Contains(SituationOf(c, /*blankReason=*/false));
            break;
        case Cond::Custom:
            result = cond.test(c);
            break;
    }
    // Comparing with negate flips the answer only when negate is set: true with negate gives
    // false, false with negate gives true.
    return result != cond.negate;
}

void LineNumber(int n, std::array<char, 64>& buf, std::string_view& out) {
    static_assert(sizeof buf >= Cli_rec00202::kLineNumberRoom);
    // The text is written into buf, so out is valid only until the buffer is used again; the
    // caller must store it first.
    out = Cli_rec00202::LineNumberText(n, buf.data());
}

// Every routine gets errLine, so a conversion done on a segment U is reported against the record's
// T line. Only the three date routines use the format; for amounts it is ignored.
void Convert(Context& c, Routine routine, std::string_view text, std::string_view format) {
    ImportStaging& st = c.st;
    const int line = c.errLine;
    switch (routine) {
        case Routine::DtOcorrencia:
            st.CNAB_DtOcorrencia(line, text, format);
            break;
        case Routine::DtVencimento:
            st.CNAB_DtVencimento(line, text, format);
            break;
        case Routine::DtPagamento:
            st.CNAB_DtPagamento(line, text, format);
            break;
        case Routine::VrPagamento:
            st.CNAB_VrPagamento(line, text);
            break;
        case Routine::VrNominal:
            st.CNAB_VrNominal(line, text);
            break;
        case Routine::VrAcrescimo:
            st.CNAB_VrAcrescimo(line, text);
            break;
        case Routine::VrDesconto:
            st.CNAB_VrDesconto(line, text);
            break;
        case Routine::VrTaxaCart:
            st.CNAB_VrTaxaCart(line, text);
            break;
    }
}

// The occurrence text of one reason group: occurrence code in front (where the bank
// puts it), padded with blanks, a suffix after.
void RecordReasons(Context& c, const ReasonRule& rule) {
    const std::string_view reason = c.Get(Work::Reason);
    const std::string_view occurrence = rule.occurrenceInFront ? c.Get(Work::Occurrence) : "";
    const std::size_t len = static_cast<std::size_t>(rule.groupLength);
    // A groupCount of 0 means reading on until the reason text runs out, which needs a groupLength
    // above zero for start to advance. With a fixed count, groups past the end of the text are
    // taken as empty.
    for (int i = 0; rule.groupCount == 0 || i < rule.groupCount; ++i) {
        const std::size_t start = static_cast<std::size_t>(i) * len;
        if (rule.groupCount == 0 && start >= reason.size()) break;
        const std::string_view group = start < reason.size() ? reason.substr(start, len) : "";
        // Only the first testChars characters decide whether a group is blank, but the whole group
        // is recorded.
        const std::string_view tested =
            rule.testChars > 0 ? group.substr(0, static_cast<std::size_t>(rule.testChars)) : group;
        if (IsBlank(tested)) {
            if (rule.stopAtBlank) break;
            continue;
        }
        if (rule.skip00 && group == "00") continue;

        char text[128];
        std::size_t n = 0;
        auto append = [&](std::string_view part) {
            // Each part is cut to the room left in text, so an overlong group or suffix is
            // shortened instead of running past the 128 characters.
            const std::size_t k = std::min(part.size(), sizeof text - n);
            if (k > 0) std::memcpy(text + n, part.data(), k);
            n += k;
        };
        // The padding counts the occurrence and the group together, and the suffix comes after it.
        // With occurrence "02", group "05" and padTo 6, the text is "0205" plus two blanks, then
        // the suffix.
        append(occurrence);
        append(group);
        while (n < static_cast<std::size_t>(rule.padTo) && n < sizeof text) text[n++] = ' ';
        append(rule.suffix);
        c.st.Grava_Ocorrencia(c.errLine, std::string_view(text, n), rule.width);
    }
}

// Tells whether the record can be tied to a title. Our number alone is enough under both rules;
// the document alone is enough only under DocumentOrOurNumber, and otherwise needs the branch as
// well. A false answer makes RunStep end the record's steps.
bool Identified(const Context& c, Identification rule) {
    const bool our = !IsBlank(c.Get(Work::OurNumber));
    const bool document = !IsBlank(c.Get(Work::Document));
    if (rule == Identification::DocumentOrOurNumber) return document || our;
    return (!IsBlank(c.Get(Work::Branch)) && document) || our;
}

void ReadOccurrence(Context& c, const Step& s) {
    c.ForgetSituation();
    const std::string_view code = c.Cut(s.pos);
    if (IsBlank(code)) {
        c.Error("IDOCOR_NINF", "N");
        // A blank code is stored as an empty text, not as blanks, and the steps go on after the
        // error.
        c.Put(Work::Occurrence, {});
    } else {
        c.Put(Work::Occurrence, code);
    }
}

// A staged field set (or cleared) by a step; a field the situation is made of makes the
// situation be worked out again.
void SetField(Context& c, const Step& s, std::array<char, 64>& scratch) {
    // RunStep sends only four operations here, so the default case below stands for Clear.
    svc::TField& field = c.st.Field(s.field);
    switch (s.op) {
        case Op::SetWork:
            field.SetString(Treated(c.Get(s.work), s.treat, s.n, scratch));
            break;
        case Op::SetText:
            field.SetString(Treated(c.Cut(s.pos), s.treat, s.n, scratch));
            break;
        case Op::SetLiteral:
            field.SetString(s.text);
            break;
        default:
            field.Clear();
            break;
    }
    if (TouchesSituation(s.field)) c.ForgetSituation();
}

void ZeroAmounts(Context& c, const Step& s) {
    for (Ret amount : {Ret::VRNOMINAL, Ret::VRPAGO, Ret::VRDESCONTO, Ret::VRACRESCIMO})
        c.st.Field(amount).SetFloat(0.0);
    if (s.withFee) c.Fee() = 0.0;
}

// The notary fee taken out of the discount, where the bank reports it.
void FeeFirst(Context& c, const Step& s) {
    // Without resetFee, a fee left by an earlier record stays in the holder when this record has
    // no discount, because the holder outlives the record.
    if (s.resetFee) c.Fee() = 0.0;
    svc::TField& discount = c.st.Field(Ret::VRDESCONTO);
    const double value = discount.AsFloat();
    if (value > 0) {
        // The whole discount is taken as the fee: a discount of 1.50 leaves the fee at 1.50 and
        // the discount at 0.
        c.Fee() = s.withFee ? RoundCents(value) : value;
        discount.SetFloat(0.0);
    }
}

// ...and added to the amount paid.
void FeeSecond(Context& c, const Step& s) {
    // Relies on FeeFirst having filled the fee and on the amount paid being staged already. A paid
    // amount of 98.50 and a fee of 1.50 give 100.00; a paid amount of zero stays zero whatever the
    // fee.
    svc::TField& paid = c.st.Field(Ret::VRPAGO);
    const double value = paid.AsFloat();
    // The sum is kept in whole cents like every other amount.
    if (value != 0 && c.Fee() > 0)
        paid.SetFloat(RoundCents((s.withFee ? RoundCents(value) : value) + c.Fee()));
}

void PaymentDate(Context& c, const Step& s) {
    // The situation is asked for with a blank reason, so the reason pairs cannot change it; for
    // any result but "90" the payment date is left alone.
    if (SituationOf(c, /*blankReason=*/true) != "90") return;
    const std::string_view date = c.Cut(s.pos);
    if (s.dtInvTest && IsBlank(date))
        c.Error("DT_INV", "N");
    else
        c.st.CNAB_DtPagamento(c.errLine, date, s.format);
}

void PaidCheck(Context& c) {
    ImportStaging& st = c.st;
    const double nominal = st.Field(Ret::VRNOMINAL).AsFloat();
    const double surcharge = st.Field(Ret::VRACRESCIMO).AsFloat();
    const double discount = st.Field(Ret::VRDESCONTO).AsFloat();
    // Comparing whole cents keeps binary fractions from causing false differences: 100.00 + 2.50 -
    // 0.50 must equal a paid 102.00. Moving a fee with FeeFirst and FeeSecond keeps the balance,
    // since the discount falls and the amount paid rises by the same value, but a check placed
    // between the two would see only one side.
    if (ToCents(st.Field(Ret::VRPAGO).AsFloat()) != ToCents(nominal + surcharge - discount))
        c.Error("VRTITUPG_INV", "N");
}

void BankCheck(Context& c, const Step& s) {
    const std::string_view bank = c.Cut(s.pos);
    const bool same =
        s.bank == BankMatch::ChosenBank ? bank == c.st.CdBancCnab : s.codes.Contains(bank);
    if (!same) {
        c.Error("BANCO_INV", "S");
        // Clears the confirmation for the whole form; nothing here sets it back to true, so a
        // later matching bank does not undo it. The remaining steps still run.
        c.st.boConfirma = false;
    }
}

// A discounted boleto: its adjusted amount, and the amount paid moved to the discount's.
void Discounted(Context& c) {
    ImportStaging& st = c.st;
    const double nominal = st.Field(Ret::VRNOMINAL).AsFloat();
    // Without a nominal amount there is nothing to adjust, and the amount paid stays where it is.
    if (ToCents(nominal) <= 0) return;
    st.Field(Ret::VRAJDESCDUPL)
        .SetFloat(RoundCents(nominal + st.Field(Ret::VRACRESCIMO).AsFloat() -
                             st.Field(Ret::VRDESCONTO).AsFloat()));
    svc::TField& paid = st.Field(Ret::VRPAGO);
    // With nominal 100, surcharge 2 and discount 5 the adjusted amount is 97; a paid 97 then moves
    // to VRDBDUPLICATA and VRPAGO becomes 0. A PaidCheck therefore has to come before this step,
    // as it would compare against that zero. When nothing was paid, VRDBDUPLICATA is not written.
    const double paidAmount = RoundCents(paid.AsFloat());
    if (paidAmount != 0) {
        st.Field(Ret::VRDBDUPLICATA).SetFloat(paidAmount);
        paid.SetFloat(0.0);
    }
}

// Runs one step; false when it ended the record.
bool RunStep(Context& c, const Step& s, std::array<char, 64>& scratch) {
    switch (s.op) {
        case Op::BlankCheck:
            if (IsBlank(s.ofWork ? c.Get(s.work) : c.Cut(s.pos))) c.Error(s.text, "N");
            break;
        case Op::Read:
            c.Put(s.work, Treated(c.Cut(s.pos), s.treat, s.n, scratch));
            // The value read may be the occurrence or the reason, so the situation is dropped
            // whichever work text was filled.
            c.ForgetSituation();
            break;
        case Op::ReadOccurrence:
            ReadOccurrence(c, s);
            break;
        case Op::Identify:
            return Identified(c, s.identification);
        case Op::Stop:
            return false;
        case Op::SetWork:
        case Op::SetText:
        case Op::SetLiteral:
        case Op::Clear:
            SetField(c, s, scratch);
            break;
        case Op::SetLineNumber: {
            std::string_view text;
            LineNumber(c.lineNo, scratch, text);
            c.st.Field(Ret::CDLINHA).SetString(text);
            break;
        }
        case Op::ZeroAmounts:
            ZeroAmounts(c, s);
            break;
        case Op::Convert:
            Convert(c, s.routine, s.ofWork ? c.Get(s.work) : c.Cut(s.pos), s.format);
            break;
        case Op::FeeFirst:
            FeeFirst(c, s);
            break;
        case Op::FeeSecond:
            FeeSecond(c, s);
            break;
        case Op::PaymentDate:
            PaymentDate(c, s);
            break;
        case Op::Situation:
            c.st.Field(Ret::IDSITUCNABR).SetString(SituationOf(c, /*blankReason=*/false));
            break;
        case Op::PaidCheck:
            PaidCheck(c);
            break;
        case Op::Reasons:
            RecordReasons(c, s.rule);
            break;
        case Op::ReturnFileCheck:
            if (c.Cut(s.pos) != s.text) c.Error("ARQRET_INV", "S");
            break;
        case Op::BankCheck:
            BankCheck(c, s);
            break;
        case Op::Discounted:
            Discounted(c);
            break;
        case Op::Hook:
            s.hook(c);
            // A hook gets the whole Context and may change any input, so the remembered situation
            // cannot be kept.
            c.ForgetSituation();
            break;
    }
    return true;
}

// Runs the steps of one record; false when a step ended it.
bool RunSteps(Context& c, const std::vector<Step>& steps) {
    // One buffer serves all the steps, and each may overwrite it; a treated text must be stored
    // before the next step runs.
    std::array<char, 64> scratch;
    for (const Step& s : steps) {
        // Once a step has any condition, all three slots must hold, so a slot it does not use has
        // to test true. They are tested in order and stop at the first that fails.
        if (s.conditions > 0 &&
            !(Holds(c, s.when[0]) && Holds(c, s.when[1]) && Holds(c, s.when[2])))
            continue;
        if (!RunStep(c, s, scratch)) return false;
    }
    return true;
}

char CharAt(std::string_view line, std::size_t pos) {
    // Positions count from 1, so pos must be at least 1. A line too short to reach it gives '\0',
    // which matches no record type or segment.
    return pos <= line.size() ? line[pos - 1] : '\0';
}

// The values of one detail record; the batch's value outlives them.
void ClearWork(Context& c) {
    for (int w = 0; w < static_cast<int>(Work::Count); ++w)
        if (w != static_cast<int>(Work::Batch)) c.work[w].Clear();
}

// Starts the staging record of a line: CNAB 400 every line; CNAB 240 a segment T, while
// every other line continues the record before it.
void StartRecord(Context& c, svc::TClientDataSet& ds, std::string_view line) {
    if (c.d.family == Family::Cnab400 || CharAt(line, 14) == 'T')
        ds.Append();
    else
        ds.Edit();
}

// Checks the record type and runs the matching steps. A wrong type is recorded as an error but
// does not stop the line, and a type without steps, such as a trailer, does nothing more.
void ReadLine(Context& c) {
    c.ForgetSituation();
    const std::string_view line = c.line;
    if (IsBlank(line)) {
        c.Error("LINHA_VAZIA", "S");
        return;
    }
    const bool cnab240 = c.d.family == Family::Cnab240;
    const char type = CharAt(line, cnab240 ? 8 : 1);
    if (c.lineNo == 1 && type != '0') c.Error("HEADER_INV", "S");
    if (c.lineNo > 1 && (type == '\0' || c.d.acceptedTypes.find(type) == std::string_view::npos))
        c.Error("LINHA_INV", "S");

    // A batch's value belongs to the records between its header and its trailer.
    if (cnab240 && (type == '0' || type == '1' || type == '5')) c.Put(Work::Batch, {});
    if (type == '0') {
        RunSteps(c, c.d.header);
    } else if (!cnab240) {
        if (type == '1') {
            ClearWork(c);
            RunSteps(c, c.d.detail);
        }
    } else if (type == '1') {
        RunSteps(c, c.d.batchHeader);
    } else if (type == '3') {
        // A segment U completes the record of the segment T before it; so do its errors.
        if (CharAt(line, 14) != 'T') c.errLine = c.lineNo - 1;
        // Movement 28 (positions 16 and 17) runs the normal steps only when the description says
        // Read; otherwise it goes to the hook, if there is one, or is skipped. Returning here also
        // leaves the work texts of the previous record uncleared.
        if (Trimmed(c.Cut({16, 17})) == "28" && c.d.movement28 != Movement28::Read) {
            if (c.d.movement28 == Movement28::Hook && c.d.movement28Hook) c.d.movement28Hook(c);
            return;
        }
        // A segment T starts with empty work texts; any other segment keeps them, so its steps can
        // use what the T before it read.
        if (CharAt(line, 14) == 'T') {
            ClearWork(c);
            RunSteps(c, c.d.detail);
        } else {
            RunSteps(c, c.d.segmentU);
        }
    }
}

}  // namespace

void ReadReturn(ImportStaging& st, const ReaderDescription& d, bool cobranca, std::FILE* in) {
    Context c(st, d, cobranca);
    LineReader reader(in);
    svc::TClientDataSet& ds = st.cdsRetorno;
    svc::TClientDataSet& notary = st.cdsBolCartorio;
    std::string_view line;
    try {
        while (reader.Next(line)) {
            c.line = line;
            // A record may still be open from the line before, so it is settled before StartRecord
            // opens the next one; the same test after ReadLine covers the last line of the file.
            if (ds.Editing()) st.Existe_Registro();
            StartRecord(c, ds, line);
            if (d.notaryRecords) StartRecord(c, notary, line);
            ++c.lineNo;
            c.errLine = c.lineNo;
            ReadLine(c);
            // The two extra bytes stand for the line end, which LineReader leaves out of line.
            st.gauStatusPosition += static_cast<std::int64_t>(line.size()) + 2;
            if (st.ProcessMessages) st.ProcessMessages();
            if (ds.Editing()) st.Existe_Registro();
        }
    } catch (...) {
        // A failure halfway settles the notary record just as a normal end does, and then the same
        // exception goes on to the caller.
        if (d.notaryRecords) notary.CheckBrowseMode();
        throw;
    }
    // The import form posts whatever notary record is left in progress: keep it only when
    // a line wrote to it, so no empty notary record reaches the server.
    if (d.notaryRecords) notary.CheckBrowseMode();
}

void ReadReturn(ImportStaging& st, const ReaderDescription& d, bool cobranca) {
    // Copied into a string of its own because fopen needs a terminated text. The pointer below
    // closes the file on return and on an exception alike.
    const std::string path(Trimmed(st.Arquivo));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
    if (!in)
        throw std::runtime_error("Não foi possível abrir o arquivo de retorno \"" + path +
                                 "\": " + std::strerror(errno));
    ReadReturn(st, d, cobranca, in.get());
}

}  // namespace readers
