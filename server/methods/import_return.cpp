/*
 * Imports a validated return: it reads the client's packets, checks the accepted boletos again and
 * writes the return with its lines, occurrences, settlements and notary records. The packets are
 * read before the transaction opens, so a malformed one is refused before any lock is taken.
 * Inside the transaction the order is fixed: return number, branch, check, settlement numbers,
 * rows. The row writers share one ImportRun, which carries the writer, the return's header and the
 * next settlement number. Refusals are exceptions thrown ahead of the commit, so a return is
 * stored whole or not at all.
 */
#include <algorithm>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "server/methods/method_failure.h"
#include "server/methods/money.h"
#include "server/methods/packet_tables.h"
#include "server/methods/return_check.h"
#include "server/methods/return_writer.h"
#include "server/methods/server_methods.h"
#include "server/methods/staging_table.h"

namespace retorno_server::methods {
namespace {

// Returns of the boleto-collection kind ("Cobrança Bancária").
constexpr const char* kCollectionReturn = "1";
// How many refused lines a refusal names before it says "and more".
constexpr std::size_t kLinesNamed = 10;

// ReadHeader lets neither field through empty.
struct ImportHeader {
    std::string file, bank;
};

// cdsDados: the one record the client builds at confirmation.
ImportHeader ReadHeader(const rpc::PacketArg& packet, const std::string& company) {
    svc::TClientDataSet table("cdsDados");
    LoadPacket(table, packet);
    RequireFields(table, svc::packets::kDados);
    if (table.RecordCount() != 1)
        throw BadArgument("O pacote cdsDados deve trazer um registro, não " +
                          std::to_string(table.RecordCount()) + ".");
    table.First();
    // Both sides are normalized, so "1" in the packet agrees with company "01".
    if (NormalizeCode(table.FieldByName("CDEMPRESA").AsString(), 2) != company)
        throw BadArgument("A empresa do pacote cdsDados difere da empresa da importação.");
    // The bank takes its three-digit form here, "1" becoming "001". The fingerprint, the check and
    // the rows all use this form.
    ImportHeader header{table.FieldByName("DSARQCNABREC").AsString(),
                        NormalizeCode(table.FieldByName("CDBANCO").AsString(), 3)};
    if (header.file.empty()) throw BadArgument("O pacote cdsDados não traz o arquivo.");
    if (header.bank.empty()) throw BadArgument("O pacote cdsDados não traz o banco.");
    return header;
}

// Amounts are kept in cents.
struct NotaryRecord {
    std::string branch, number, reason, movement, situation, ourNumber;
    Cents surcharge = 0, discountT = 0, discountU = 0;
};

std::vector<NotaryRecord> ReadNotary(const rpc::PacketArg& packet) {
    svc::TClientDataSet table("cdsBolCartorio");
    LoadPacket(table, packet);
    RequireFields(table, {{"CDFILIAL", FieldKind::Text},
                          {"NRLANBOLREC", FieldKind::Text},
                          {"MTOCORRENCIA", FieldKind::Text},
                          {"IDMOVIMENTO", FieldKind::Text},
                          {"VRACRESCIMO", FieldKind::Number},
                          {"IDSITUCNABR", FieldKind::Text},
                          {"CDNOSSONUM", FieldKind::Text},
                          {"VRDESCONTOT", FieldKind::Number},
                          {"VRDESCONTOU", FieldKind::Number}});
    // Looks a field up by name once; the references taken below then read whichever row the cursor
    // is on.
    auto f = [&](const char* name) -> const svc::TField& { return table.FieldByName(name); };
    const svc::TField &branch = f("CDFILIAL"), &number = f("NRLANBOLREC"),
                      &reason = f("MTOCORRENCIA"), &movement = f("IDMOVIMENTO"),
                      &surcharge = f("VRACRESCIMO"), &situation = f("IDSITUCNABR"),
                      &ourNumber = f("CDNOSSONUM"), &discountT = f("VRDESCONTOT"),
                      &discountU = f("VRDESCONTOU");
    // A null amount counts as zero.
    auto cents = [](const svc::TField& field) {
        return field.IsNull() ? Cents{0} : ToCents(field.AsFloat());
    };
    std::vector<NotaryRecord> records;
    for (table.First(); !table.Eof(); table.Next()) {
        // The values go in by position and must follow the order of the members in NotaryRecord.
        // Two texts swapped here would still compile.
        NotaryRecord r{NormalizeCode(branch.AsString(), 4),
                       NormalizeCode(number.AsString(), 10),
                       reason.AsString(),
                       movement.AsString(),
                       situation.AsString(),
                       ourNumber.AsString(),
                       cents(surcharge),
                       cents(discountT),
                       cents(discountU)};
        // A record without a boleto number is dropped. Only a blank number is empty at this point,
        // since "0" has become ten zeros.
        if (!r.number.empty()) records.push_back(std::move(r));
    }
    return records;
}

// The moment a return is imported: the branch's processing date at the server's time of day.
std::string ReturnStamp(const std::string& processingDate) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a local buffer; localtime would share one among the server's threads.
    localtime_r(&now, &local);
    char time[16];
    // The format starts with a blank and gives nine characters, such as " 14:07:09", which follow
    // the date directly.
    std::strftime(time, sizeof time, " %H:%M:%S", &local);
    return processingDate + time;
}

// A line as the operator sees it: its last 4 digits.
std::string LineShown(const std::string& line) {
    // "000123456" is shown as "3456", and "12" stays whole.
    return line.size() > 4 ? line.substr(line.size() - 4) : line;
}

// The boleto records the validation accepted, and the fingerprint of them all, read without
// holding the others. Every boleto record needs a line of its own; a packet that is no
// staging table is refused before that is looked at.
struct StagedReturn {
    // In packet order; the check's results are matched to these by index.
    std::vector<StagedBoleto> accepted;
    std::string hash;
};
// The fingerprint takes in the bank and every boleto record, also those the client did not accept,
// so it stands for the file's content and not for the operator's choice of lines.
StagedReturn ReadStaged(const rpc::PacketArg& retorno, const std::string& bank) {
    StagedReturn out;
    ContentHasher hasher(bank);
    std::unordered_set<std::string> lines;
    std::optional<std::string> refusal;
    StagingTable::ReadEach(retorno, [&](StagedBoleto&& s) {
        // Must come before the branch that moves the record into the accepted list, as a
        // moved-from record no longer has its texts.
        hasher.Add(s);
        // The first problem is the one reported; the records after it are only hashed.
        if (refusal) return;
        if (s.line.empty())
            refusal = "Um registro de boleto do pacote não traz a linha.";
        else if (!lines.insert(s.line).second)
            refusal = "A linha " + s.line + " aparece mais de uma vez no pacote.";
        else if (s.acceptedByClient)
            out.accepted.push_back(std::move(s));
    });
    // Thrown once the whole packet has been read, so an error raised by the reading itself takes
    // precedence.
    if (refusal) throw BadArgument(*refusal);
    out.hash = hasher.Finish();
    return out;
}

// The whole return is refused when its content was imported before, or when a boleto the
// validation accepted no longer passes.
void RefuseChangedReturn(const ReturnCheck& check, const std::vector<StagedBoleto>& accepted,
                         const std::string& company) {
    // Tested before the boletos, so a repeated import is reported as such and not as a list of
    // changed lines.
    if (check.ImportedAs())
        throw MethodFailure("Este conteúdo de arquivo já foi importado para a empresa " + company +
                            " no retorno nº " + *check.ImportedAs() +
                            ". Nenhum boleto foi baixado.");
    std::string refused;
    std::size_t refusedCount = 0;
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        // Relies on the check holding its results in the order of the accepted records, one for
        // each.
        const CheckedBoleto& c = check.Boletos()[i];
        if (c.Accepted()) continue;
        // The count goes on past the limit although the text stops growing, because the closing
        // phrase needs the total.
        if (++refusedCount <= kLinesNamed)
            refused +=
                "\nLinha " + LineShown(accepted[i].line) + ": " + check.Text(c.findings.front());
    }
    if (refusedCount == 0) return;
    // With 13 refused lines, ten are named and the message ends in "... e mais 3."
    if (refusedCount > kLinesNamed)
        refused += "\n... e mais " + std::to_string(refusedCount - kLinesNamed) + ".";
    throw MethodFailure(
        "O retorno não foi importado: estes boletos mudaram desde a validação. Valide o "
        "arquivo novamente." +
        refused);
}

// The return's own account: the one all its boletos are paid into, if there is one.
std::string ReturnAccount(const ReturnCheck& check, std::size_t boletos) {
    // The set folds equal accounts together: three boletos on one account give that account, while
    // two different accounts give "". Each boleto pointer is dereferenced, so this may run only
    // after RefuseChangedReturn has let the return through.
    std::set<std::string> accounts;
    for (std::size_t i = 0; i < boletos; ++i) accounts.insert(check.Boletos()[i].boleto->account);
    return accounts.size() == 1 ? *accounts.begin() : std::string();
}

// What every row of one import shares.
struct ImportRun {
    // The first three members are references, so the writer, the header and the parameters must
    // outlive the run.
    ImportWriter& writer;
    const ReturnRow& header;
    const Parameters& parameters;
    std::string history;          // of the settlements and adjustments
    // Advances with each settlement, within the block of numbers reserved before the first line is
    // written.
    std::int64_t nextSettlement;  // the next settlement number of the branch
};

// A settling line's settlement and its adjustments.
void WriteSettlement(ImportRun& run, const StagedBoleto& s, const Boleto& b) {
    // Call it only for a line that settles, since each call uses up one reserved number.
    const ReturnRow& h = run.header;
    // The settlement is numbered under the importing branch, while .branch and .boleto name the
    // boleto itself, whose branch may be another one.
    run.writer.Settlement({.settlementBranch = h.branch,
                           .settlementNumber = NumberText(run.nextSettlement++),
                           .branch = b.branch,
                           .boleto = b.number,
                           .company = h.company,
                           .settlementType = SettlementTypeOf(b, run.parameters),
                           .settlementDate = s.paymentDate,
                           .entryStamp = h.stamp,
                           .amount = SettledAmount(s),
                           .surcharge = s.surcharge,
                           .discount = s.discount,
                           .notaryFee = s.notaryFee,
                           .account = b.account,
                           .returnNumber = h.number,
                           .operatorCode = h.operatorCode,
                           .history = run.history});
    // Adjustments carry the line's payment date, like the settlement, and the same history text.
    for (const Adjustment& a : AdjustmentsOf(s, run.parameters))
        run.writer.Adjustment({.branch = b.branch,
                               .boleto = b.number,
                               .adjustmentType = a.type,
                               .amount = a.amount,
                               .date = s.paymentDate,
                               .company = h.company,
                               .returnNumber = h.number,
                               .history = run.history});
}

// One accepted line: its row, its bank occurrences, its boleto's new situation and, when it
// settles the boleto, the settlement.
void WriteLine(ImportRun& run, const StagedBoleto& s, const CheckedBoleto& checked) {
    const ReturnRow& h = run.header;
    // Holds because the check was passed before any writing began. Branch and number are taken
    // from the database's boleto, not from the staged record, which may lack a branch or have been
    // matched by our number alone.
    const Boleto& b = *checked.boleto;
    // "S" is fixed because only accepted lines get this far. The bank here is the record's own,
    // whereas the occurrences below take the header's.
    run.writer.Line({.company = h.company,
                     .returnNumber = h.number,
                     .line = s.line,
                     .branch = b.branch,
                     .boleto = b.number,
                     .ourNumber = s.ourNumber,
                     .bank = s.bank,
                     .agency = s.agency,
                     .account = s.account,
                     .movement = s.movement,
                     .reason = s.reason,
                     .occurrences = s.occurrences,
                     .width = s.width,
                     .situation = s.situation,
                     .accepted = "S",
                     .occurrenceDate = s.occurrenceDate,
                     .dueDate = s.dueDate,
                     .paymentDate = s.paymentDate,
                     .nominal = s.nominal,
                     .paid = s.paid,
                     .surcharge = s.surcharge,
                     .discount = s.discount,
                     .notaryFee = s.notaryFee,
                     .discountedDebit = s.discountedDebit,
                     .discountedAdjustment = s.discountedAdjustment,
                     .portfolio = s.portfolio,
                     .credit = s.credit,
                     .newPortfolio = s.newPortfolio,
                     .protest = s.protest});
    // Starts again at 1 for each line, so an occurrence is told apart by its line and sequence
    // together.
    std::int64_t sequence = 0;
    for (const BankOccurrence& o : checked.occurrences)
        run.writer.Occurrence({.company = h.company,
                               .returnNumber = h.number,
                               .line = s.line,
                               .sequence = ++sequence,
                               .branch = b.branch,
                               .boleto = b.number,
                               .bank = h.bank,
                               .code = o.code,
                               .text = o.text,
                               .origin = "B"});
    // An empty situation is written as null, not as an empty text.
    run.writer.BoletoSituation(
        b.branch, b.number,
        s.situation.empty() ? svc::db::Param(nullptr) : svc::db::Param(s.situation));
    if (s.Settles()) WriteSettlement(run, s, b);
}

// The return keeps the notary records of the company's boletos. A notary line is no boleto
// line of its own, so its boleto is often in no other line of the file.
void WriteNotary(ImportRun& run, ReceivablesStore& store, const std::vector<NotaryRecord>& notary) {
    // Works in two steps: first it learns which boletos named only by notary records belong to the
    // company, then it writes the records in their packet order.
    const ReturnRow& h = run.header;
    // Collects each boleto the import has not written, once, so that a single store call answers
    // for all of them.
    std::vector<BoletoKey> notaryOnly;
    std::set<std::string> asked, companyBoletos;
    for (const NotaryRecord& r : notary)
        if (!run.writer.HasBoleto(r.branch, r.number) &&
            asked.insert(r.branch + '|' + r.number).second)
            notaryOnly.push_back({r.branch, r.number});
    // The false asks for no row locks, as these boletos are only looked up and not changed.
    for (const Boleto& b : store.BoletosByKey(notaryOnly, false))
        if (b.company == h.company) companyBoletos.insert(b.branch + '|' + b.number);
    // Counts the records written, not those read: of three records with the second skipped, the
    // others get 1 and 2.
    std::int64_t sequence = 0;
    for (const NotaryRecord& r : notary) {
        // A record whose boleto is unknown or belongs to another company is passed over without an
        // error.
        if (!run.writer.HasBoleto(r.branch, r.number) &&
            !companyBoletos.count(r.branch + '|' + r.number))
            continue;
        // Two records of one boleto are both kept, each with its own sequence.
        run.writer.Notary({.company = h.company,
                           .returnNumber = h.number,
                           .sequence = ++sequence,
                           .branch = r.branch,
                           .boleto = r.number,
                           .reason = r.reason,
                           .movement = r.movement,
                           .situation = r.situation,
                           .ourNumber = r.ourNumber,
                           .surcharge = r.surcharge,
                           .discountT = r.discountT,
                           .discountU = r.discountU});
    }
}

}  // namespace

// Checks the caller's rights, reads the five packets and then does everything else in one
// transaction. It answers null both after an import and when there was nothing to import; each
// refusal is an exception.
nlohmann::json ImportaCNAB(svc::db::Connection& db, const Caller& caller,
                           const std::string& companyCode, const std::string& branchCode,
                           const rpc::PacketArg& retorno, const rpc::PacketArg& ocorrencia,
                           const rpc::PacketArg& dados, const rpc::PacketArg& messages,
                           const rpc::PacketArg& cartorio) {
    // Normalized once here, because the counter names, the rights and the comparisons below all
    // work on these forms.
    const std::string company = NormalizeCode(companyCode, 2);
    const std::string branch = NormalizeCode(branchCode, 4);
    caller.requireCompany(company);
    caller.WorksFor(company);
    const Catalogue catalogue = Catalogue::FromPacket(messages);
    CheckOccurrencePacket(ocorrencia);
    const ImportHeader header = ReadHeader(dados, company);
    const std::vector<NotaryRecord> notary = ReadNotary(cartorio);
    // The accepted flags come from the client and only choose which lines to try; the check inside
    // the transaction decides whether they still hold.
    const auto [accepted, hash] = ReadStaged(retorno, header.bank);
    // Nothing the validation accepted: no return is stored.
    if (accepted.empty()) return nullptr;

    ReceivablesStore store(db);
    svc::db::Transaction tx(db);
    // The company's counter row lock comes first: concurrent imports for one company run
    // one after the other from here, so each sees what the one before it settled.
    const std::string number = NumberText(TakeNumbers(db, "CNABREC:" + company, 1));
    const std::optional<BranchRow> branchRow = store.Branch(branch);
    if (!branchRow) throw BadArgument("Filial " + branch + " não cadastrada.");
    // The branch may belong to a company other than the one being imported for, so the operator
    // needs the right to both. The branch rule itself applies only when the caller has one set.
    caller.requireCompany(branchRow->company);
    if (caller.requireBranch) caller.requireBranch(branch);

    ReturnCheck check(store, company, header.bank, branch, accepted, hash, catalogue, true,
                      [&caller](const std::string& c) { return caller.MayUse(c); });
    // Nothing of the return is written before this passes; the steps after it rely on each
    // accepted line having its boleto.
    RefuseChangedReturn(check, accepted, company);

    // Built after the check, because the account comes from the boletos it matched.
    const ReturnRow h{.company = company,
                      .number = number,
                      .branch = branch,
                      .stamp = ReturnStamp(branchRow->processingDate),
                      .operatorCode = caller.operatorCode,
                      .file = header.file,
                      .bank = header.bank,
                      .kind = kCollectionReturn,
                      .account = ReturnAccount(check, accepted.size()),
                      .contentHash = hash};
    // WriteLine applies the same Settles() test, so the count equals the numbers that will be
    // used. Three settling lines with a first number of 120 take 120, 121 and 122.
    const auto settling = static_cast<std::int64_t>(
        std::count_if(accepted.begin(), accepted.end(), [](const auto& s) { return s.Settles(); }));
    // Without settling lines the branch's counter is left alone, and the 0 is never written
    // because no settlement is.
    const std::int64_t firstSettlement =
        settling ? TakeNumbers(db, "BAIXAREC:" + branch, settling) : 0;
    ImportWriter writer(db, h);
    // The settlement history is worded once, from the client's text for its key and the new return
    // number.
    ImportRun run{writer, h, check.CompanyParameters(), catalogue.Format("Msg_Baixa", {number}),
                  firstSettlement};
    for (std::size_t i = 0; i < accepted.size(); ++i)
        WriteLine(run, accepted[i], check.Boletos()[i]);
    // Comes after the lines, because it asks the writer which boletos the import already has.
    WriteNotary(run, store, notary);
    // Finish() stays ahead of the commit, so that what it does falls within the same transaction
    // as the rows.
    writer.Finish();
    tx.Commit();
    return nullptr;
}

}  // namespace retorno_server::methods
