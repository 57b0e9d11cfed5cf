#include <nlohmann/json.hpp>

#include "server/methods/packet_tables.h"
#include "server/methods/return_check.h"
#include "server/methods/server_methods.h"
#include "server/methods/staging_table.h"

namespace retorno_server::methods {

std::string ValidaArqCNAB(svc::db::Connection& db, const Caller& caller,
                          const std::string& bankCode, const std::string& companyCode,
                          const std::string& branchCode, const rpc::PacketArg& retorno,
                          const rpc::PacketArg& ocorrencia, const rpc::PacketArg& messages) {
    const std::string company = NormalizeCode(companyCode, 2);
    const std::string bank = NormalizeCode(bankCode, 3);
    const std::string branch = NormalizeCode(branchCode, 4);
    caller.requireCompany(company);
    caller.WorksFor(company);
    const Catalogue catalogue = Catalogue::FromPacket(messages);
    CheckOccurrencePacket(ocorrencia);
    // A first reading keeps only what ties each boleto record to a boleto, and the
    // content's fingerprint; the second checks each record and answers it.
    std::vector<StagedKey> keys;
    ContentHasher hasher(bank);
    StagingTable staging(retorno, [&](StagedBoleto&& s) {
        hasher.Add(s);
        keys.push_back(StagedKey::Of(s));
    });

    svc::TClientDataSet occurrences("cdsOcorrencia");
    DefineOcorrencia(occurrences);
    svc::TField& line = occurrences.FieldByName("CDLINHA");
    svc::TField& code = occurrences.FieldByName("CDERRCNABR");
    svc::TField& text = occurrences.FieldByName("DSERRCNABR");
    svc::TField& origin = occurrences.FieldByName("ORIGEM");
    auto add = [&](std::string_view at, const std::string& c, const std::string& t, const char* o) {
        occurrences.Append();
        line.SetString(at);
        code.SetString(c);
        text.SetString(t);
        origin.SetString(o);
        occurrences.Post();
    };

    std::string answer;
    ReceivablesStore store(db);
    ReturnCheck check(store, company, bank, branch, keys, hasher.Finish(), catalogue, false,
                      [&caller](const std::string& c) { return caller.MayUse(c); });
    // Room for the whole answer first, so that a large one is not copied as it grows: the
    // table as it came, and its occurrences (room that goes unused costs no memory).
    constexpr std::size_t kOccurrenceRoom = 256;
    answer.reserve(staging.AnswerSizeHint() + keys.size() * kOccurrenceRoom + 64);
    std::vector<StagedKey>().swap(keys);
    answer += '[';
    staging.Complete(
        [&](std::size_t i, const StagedBoleto& s) {
            const CheckedBoleto c = check.Check(i, s);
            StagingTable::Verdict verdict;
            // Another company's boleto stays unnamed: the operator may not see its data.
            if (c.boleto && c.boleto->company == company) {
                verdict.boleto = c.boleto;
                verdict.settlementType = SettlementTypeOf(*c.boleto, check.CompanyParameters());
            }
            verdict.accepted = c.Accepted();
            for (const BankOccurrence& o : c.occurrences) add(s.line, o.code, o.text, "B");
            for (const Finding& f : c.findings) add(s.line, f.key, check.Text(f), "S");
            return verdict;
        },
        answer);
    answer += ',';
    occurrences.AppendPacketText(answer);
    answer += ']';
    return answer;
}

}  // namespace retorno_server::methods
