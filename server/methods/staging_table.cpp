/*
 * Reads a staged return packet into boleto records and writes the judged results back into the
 * same table as the answer. The constructor loads the packet and hands its boleto rows to a sink;
 * Complete then makes a second pass, asks a judge about each boleto and appends the packet text.
 * For a packet held as slices, Complete loads them again one by one into table_; otherwise it
 * works on the rows the constructor left there. Record numbers and judge indexes run on across
 * slices, so both passes must walk the rows in the same order.
 */
#include "server/methods/staging_table.h"

#include <nlohmann/json.hpp>

#include "server/methods/method_failure.h"
#include "server/methods/money.h"
#include "server/methods/packet_tables.h"
#include "services/util/datetime.h"

namespace retorno_server::methods {
namespace {

// Strips spaces only, not tabs or other whitespace; a text of nothing but spaces becomes empty.
std::string Trimmed(const svc::TField& field) {
    std::string_view text = field.AsStringView();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

// A null amount counts as zero cents, so the staged record cannot tell it from a stored 0.
Cents Amount(const svc::TField& field) {
    return field.IsNull() ? 0 : ToCents(field.AsFloat());
}

std::string Day(const svc::TField& field) {
    return field.IsNull() ? std::string() : svc::SysUtils::DateToIso(field.AsDateTime());
}

// The fields the server fills; it clears them on records it cannot tie to a boleto of the
// company.
const char* const kServerFields[] = {"CDTPBAIXAREC", "CDREDUCONT",   "VRFINALBREC",  "NMRAZSOCCLIE",
                                     "CDCLIENTE",    "IDBOLETODESC", "CDCARTCOBBOL", "IDCARTCOBREC",
                                     "CDDIAPROTBOL", "SITUACAO"};

// Every field of cdsRetorno, of its kind.
void RequireStagingFields(svc::TClientDataSet& table) {
    using K = FieldKind;
    // ReadBoletos and CompleteRows look fields up by name, so a field they start to use belongs in
    // this list too.
    RequireFields(
        table,
        {{"CDLINHA", K::Text},       {"DTPAGAMENTO", K::Date},     {"DTVENCIMENTO", K::Date},
         {"VRPAGO", K::Number},      {"VRACRESCIMO", K::Number},   {"VRDESCONTO", K::Number},
         {"VRNOMINAL", K::Number},   {"CDFILIAL", K::Text},        {"NRLANBOLREC", K::Text},
         {"CDTPBAIXAREC", K::Text},  {"NOSSONUMERO", K::Text},     {"IDSITUCNABR", K::Text},
         {"OCORRENCIA", K::Text},    {"TPREGISTRO", K::Text},      {"IDMOVIMENTO", K::Text},
         {"IDHEADERLOTE", K::Text},  {"PSOCORR", K::Text},         {"BOLETO", K::Text},
         {"SITUACAO", K::Text},      {"CDBANCO", K::Text},         {"CDAGENCIA", K::Text},
         {"CDCONTA", K::Text},       {"DTOCORRENCIA", K::Date},    {"CDREDUCONT", K::Text},
         {"VRFINALBREC", K::Number}, {"CDCARTEIRA", K::Text},      {"IDCARTEIRA", K::Text},
         {"IDCREDBANC", K::Text},    {"VRDBDUPLICATA", K::Number}, {"VRAJDESCDUPL", K::Number},
         {"IDNOVACART", K::Text},    {"IDBOLETODESC", K::Text},    {"CDCARTCOBBOL", K::Text},
         {"IDCARTCOBREC", K::Text},  {"NMRAZSOCCLIE", K::Text},    {"CDCLIENTE", K::Text},
         {"IDPROTESTREC", K::Text},  {"MTOCORRENCIA", K::Text},    {"CDEMPRESATELA", K::Text},
         {"CDBANCOTELA", K::Text},   {"FILIPROC", K::Text},        {"VRTXCART", K::Number},
         {"CDDIAPROTBOL", K::Text}});
}

}  // namespace

// Without a packet text slices_ stays empty, and Complete chooses its path by that. The callback
// receives the record number of the first row then in table_, which keeps records numbered over
// the whole packet.
StagingTable::StagingTable(const rpc::PacketArg& packet, const Sink& each) : packet_(packet) {
    if (const auto text = packet.Text()) slices_ = PacketSlices::Of(*text);
    LoadPacketSlices(table_, packet_, slices_, RequireStagingFields,
                     [&](std::size_t first) { ReadBoletos(static_cast<int>(first), each); });
}

// The constructor does the reading, so the object can be dropped as soon as it is built.
void StagingTable::ReadEach(const rpc::PacketArg& packet, const Sink& each) {
    const StagingTable reading(packet, each);
}

void StagingTable::Load(std::size_t slice) {
    LoadPacket(table_, rpc::PacketArg(slices_->Text(slice)));
}

void StagingTable::ReadBoletos(int firstRecord, const Sink& sink) {
    // Fields are looked up once here instead of once per row; the references follow the table's
    // cursor as Next moves it.
    auto f = [this](const char* name) -> const svc::TField& { return table_.FieldByName(name); };
    const svc::TField &boleto = f("BOLETO"), &line = f("CDLINHA"), &branch = f("CDFILIAL"),
                      &number = f("NRLANBOLREC"), &ourNumber = f("NOSSONUMERO"),
                      &situation = f("IDSITUCNABR"), &movement = f("IDMOVIMENTO"),
                      &reason = f("MTOCORRENCIA"), &bank = f("CDBANCO"), &agency = f("CDAGENCIA"),
                      &account = f("CDCONTA"), &portfolio = f("CDCARTEIRA"),
                      &credit = f("IDCREDBANC"), &newPortfolio = f("IDNOVACART"),
                      &protest = f("IDPROTESTREC"), &occurrences = f("OCORRENCIA"),
                      &width = f("PSOCORR"), &nominal = f("VRNOMINAL"), &paid = f("VRPAGO"),
                      &discount = f("VRDESCONTO"), &surcharge = f("VRACRESCIMO"),
                      &fee = f("VRTXCART"), &adjustment = f("VRAJDESCDUPL"),
                      &debit = f("VRDBDUPLICATA"), &occurred = f("DTOCORRENCIA"),
                      &due = f("DTVENCIMENTO"), &payment = f("DTPAGAMENTO"),
                      &accepted = f("SITUACAO");
    int record = firstRecord;
    // The count advances on skipped rows too, so record is a position among all rows, not among
    // the boletos: with firstRecord 100 and boletos in the second and fourth rows, they get 101
    // and 103.
    for (table_.First(); !table_.Eof(); table_.Next(), ++record) {
        if (Trimmed(boleto) != "BOLETO") continue;
        StagedBoleto s;
        s.record = record;
        s.line = Trimmed(line);
        s.branch = Trimmed(branch);
        s.number = Trimmed(number);
        s.ourNumber = Trimmed(ourNumber);
        s.situation = Trimmed(situation);
        s.movement = Trimmed(movement);
        s.reason = Trimmed(reason);
        s.bank = Trimmed(bank);
        s.agency = Trimmed(agency);
        s.account = Trimmed(account);
        s.portfolio = Trimmed(portfolio);
        s.credit = Trimmed(credit);
        s.newPortfolio = Trimmed(newPortfolio);
        s.protest = Trimmed(protest);
        // Copied untrimmed, unlike the other texts: its leading and trailing spaces are kept.
        s.occurrences = std::string(occurrences.AsStringView());
        s.width = Trimmed(width);
        s.nominal = Amount(nominal);
        s.paid = Amount(paid);
        s.discount = Amount(discount);
        s.surcharge = Amount(surcharge);
        s.notaryFee = Amount(fee);
        s.discountedAdjustment = Amount(adjustment);
        s.discountedDebit = Amount(debit);
        s.occurrenceDate = Day(occurred);
        s.dueDate = Day(due);
        s.paymentDate = Day(payment);
        s.acceptedByClient = Trimmed(accepted) == "S";
        sink(std::move(s));
    }
}

// Allows about an eighth more than the incoming text: 8000 bytes give 9000. Slices exist only if
// the packet had a text, so Text() can be dereferenced in that case.
std::size_t StagingTable::AnswerSizeHint() const {
    // The answer is the table it came as, with some fields filled.
    return slices_ ? packet_.Text()->size() / 8 * 9 : table_.PacketTextSizeHint();
}

void StagingTable::Complete(const Judge& judge, std::string& answer) {
    // Shared by the CompleteRows calls so that the judge sees one running count: after a first
    // slice with 3 boletos, the next slice starts at index 3.
    std::size_t index = 0;
    if (!slices_) {
        CompleteRows(judge, index, 0);
        table_.AppendPacketText(answer);
        return;
    }
    PacketJoin join(answer);
    for (std::size_t i = 0; i < slices_->Count(); ++i) {
        Load(i);
        CompleteRows(judge, index, static_cast<int>(slices_->FirstRow(i)));
        // Must come before the next Load, which puts another slice into table_.
        join.Add(table_);
    }
    join.Finish(table_);
    table_.Close();
}

void StagingTable::CompleteRows(const Judge& judge, std::size_t& index, int firstRecord) {
    std::vector<StagedBoleto> boletos;
    // Collected before any edit: reading moves the table's cursor, and the clearing below wipes
    // SITUACAO, whose incoming value survives only in acceptedByClient.
    ReadBoletos(firstRecord, [&](StagedBoleto&& s) { boletos.push_back(std::move(s)); });
    auto f = [this](const char* name) -> svc::TField& { return table_.FieldByName(name); };
    svc::TField &branch = f("CDFILIAL"), &number = f("NRLANBOLREC"),
                &settlementType = f("CDTPBAIXAREC"), &account = f("CDREDUCONT"),
                &value = f("VRFINALBREC"), &customerName = f("NMRAZSOCCLIE"),
                &customer = f("CDCLIENTE"), &discounted = f("IDBOLETODESC"),
                &portfolio = f("CDCARTCOBBOL"), &portfolioKind = f("IDCARTCOBREC"),
                &protestDays = f("CDDIAPROTBOL"), &accepted = f("SITUACAO");
    std::vector<svc::TField*> cleared;
    for (const char* name : kServerFields) cleared.push_back(&f(name));
    int record = firstRecord;
    std::size_t next = 0;
    for (table_.First(); !table_.Eof() && next < boletos.size(); table_.Next(), ++record) {
        // The list is in record order, so one position is enough to pair it with the rows. With a
        // first boleto at record 101, record 100 is passed over unchanged, as are the rows after
        // the last boleto.
        if (boletos[next].record != record) continue;
        const Verdict verdict = judge(index++, boletos[next++]);
        table_.Edit();
        // Done whether or not a boleto was found, so what the client sent in these fields does not
        // reach the answer.
        for (svc::TField* field : cleared) field->Clear();
        if (const Boleto* b = verdict.boleto) {
            // A boleto found by its our number gets its own keys.
            branch.SetString(b->branch);
            number.SetString(b->number);
            settlementType.SetString(verdict.settlementType);
            account.SetString(b->account);
            value.SetFloat(FromCents(b->value));
            customerName.SetString(b->customerName);
            customer.SetString(b->customer);
            discounted.SetString(b->discounted ? "S" : "N");
            portfolio.SetString(b->portfolio);
            portfolioKind.SetString(b->portfolioKind);
            protestDays.SetString(b->protestDays);
        }
        // Stands outside the block above, so it depends on the verdict alone; when not accepted,
        // SITUACAO stays null from the clearing even if the client sent S.
        if (verdict.accepted) accepted.SetString("S");
        table_.Post();
    }
}

}  // namespace retorno_server::methods
