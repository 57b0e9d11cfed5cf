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
    StagingTable staging(retorno);

    svc::TClientDataSet occurrences("cdsOcorrencia");
    DefineOcorrencia(occurrences);
    svc::TField& line = occurrences.FieldByName("CDLINHA");
    svc::TField& code = occurrences.FieldByName("CDERRCNABR");
    svc::TField& text = occurrences.FieldByName("DSERRCNABR");
    svc::TField& origin = occurrences.FieldByName("ORIGEM");
    auto add = [&](const std::string& at, const std::string& c, const std::string& t,
                   const char* o) {
        occurrences.Append();
        line.SetString(at);
        code.SetString(c);
        text.SetString(t);
        origin.SetString(o);
        occurrences.Post();
    };

    // The checks' own values go before the answer is written: a large return is not held
    // in them and in the answer's text at once.
    std::string answer;
    {
        ReceivablesStore store(db);
        const std::vector<StagedBoleto>& staged = staging.Boletos();
        ReturnCheck check(store, company, bank, branch, staged, ContentHash(bank, staged),
                          catalogue, false,
                          [&caller](const std::string& c) { return caller.MayUse(c); });
        std::vector<StagingTable::Verdict> verdicts(staged.size());
        for (std::size_t i = 0; i < staged.size(); ++i) {
            const CheckedBoleto& c = check.Boletos()[i];
            // Another company's boleto stays unnamed: the operator may not see its data.
            if (c.boleto && c.boleto->company == company) {
                verdicts[i].boleto = c.boleto;
                verdicts[i].settlementType = SettlementTypeOf(*c.boleto, check.CompanyParameters());
            }
            verdicts[i].accepted = c.Accepted();
            for (const BankOccurrence& o : c.occurrences) add(staged[i].line, o.code, o.text, "B");
            for (const Finding& f : c.findings) add(staged[i].line, f.key, check.Text(f), "S");
        }
        // Room for the whole answer first: a large one is written without copies.
        answer.reserve(staging.AnswerSizeHint() + occurrences.PacketTextSizeHint() + 3);
        answer += '[';
        staging.Complete(verdicts, answer);
    }
    answer += ',';
    occurrences.AppendPacketText(answer);
    answer += ']';
    return answer;
}

}  // namespace retorno_server::methods
