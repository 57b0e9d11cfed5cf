/*
 * Wraps the server's validate and import calls, and single-value database queries, for tests that
 * share one fixture. Validate sends the lines of a return and unpacks the two packets of the
 * answer into maps keyed by line number. The return packet it keeps can be handed to Import, and
 * Count and Text then read what the server's database holds.
 */
#include "tests/server/methods_fixture.h"

namespace servertest {

using svc::TRpcArg;

// Pads with zeros to ten digits, so 2 becomes "0000000002". The largest int has ten digits, so the
// padding length cannot go below zero for a line number of zero or more.
std::string LineNo(int line) {
    std::string text = std::to_string(line);
    return std::string(10 - text.size(), '0') + text;
}

Validated MethodsTest::Validate(svc::TNetConnection& client, const std::vector<Line>& lines,
                                const std::string& bank, const std::string& company,
                                const std::string& branch) {
    const nlohmann::json answer = Ok(client.Call(
        "ValidaArqCNAB", {TRpcArg::Text(bank), TRpcArg::Text(company), TRpcArg::Text(branch),
                          TRpcArg::Packet(RetornoPacket(lines, company, bank)),
                          TRpcArg::Packet(EmptyOcorrencia()), TRpcArg::Packet(MsgPacket())}));
    Validated v;
    // An answer of another shape fails the test without stopping it, and the caller gets an empty
    // Validated. The dump is cut to 300 characters to keep the message readable.
    if (!answer.is_array() || answer.size() != 2) {
        ADD_FAILURE() << "ValidaArqCNAB answered " << answer.dump().substr(0, 300);
        return v;
    }
    v.retornoPacket = answer[0];
    v.ocorrenciaPacket = answer[1];

    svc::TClientDataSet retorno("cdsRetorno");
    DefineRetorno(retorno);
    LoadInto(retorno, answer[0]);
    // One status is kept for each line; a repeated CDLINHA would overwrite the earlier one.
    for (retorno.First(); !retorno.Eof(); retorno.Next())
        v.accepted[retorno.FieldByName("CDLINHA").AsString()] =
            retorno.FieldByName("SITUACAO").AsString();
    svc::TClientDataSet occurrences("cdsOcorrencia");
    DefineOcorrencia(occurrences);
    LoadInto(occurrences, answer[1]);
    // A line can have several occurrences, so their texts are collected in the order of the
    // packet.
    for (occurrences.First(); !occurrences.Eof(); occurrences.Next())
        v.texts[occurrences.FieldByName("CDLINHA").AsString()].push_back(
            occurrences.FieldByName("DSERRCNABR").AsString());
    return v;
}

// Returns the answer unchecked, so a test can also examine an import that fails. The occurrence
// packet sent is an empty one, not the one Validate received.
svc::TServerAnswer MethodsTest::Import(svc::TNetConnection& client, const nlohmann::json& retorno,
                                       const std::string& bank, const std::string& company,
                                       const nlohmann::json& cartorio, const std::string& branch) {
    return client.Call("ImportaCNAB", {TRpcArg::Text(company), TRpcArg::Text(branch),
                                       TRpcArg::Packet(retorno), TRpcArg::Packet(EmptyOcorrencia()),
                                       TRpcArg::Packet(DadosPacket(company, bank)),
                                       TRpcArg::Packet(MsgPacket()), TRpcArg::Packet(cartorio)});
}

// Reads the first column of the first row; -1 means that the query gave no row, which a COUNT
// cannot return.
std::int64_t MethodsTest::Count(const std::string& sql,
                                std::initializer_list<svc::db::Param> params) {
    auto statement = server->Db().Prepare(sql);
    statement->BindAll(params);
    return statement->Step() ? statement->Int(0) : -1;
}

std::string MethodsTest::Text(const std::string& sql,
                              std::initializer_list<svc::db::Param> params) {
    auto statement = server->Db().Prepare(sql);
    statement->BindAll(params);
    return statement->Step() ? statement->Text(0) : "<no row>";
}

}  // namespace servertest
