/*
 * Registers small methods whose results make the framework's work visible from the client's side.
 * A method is added with its name, the kinds of its parameters and a handler, which reads the
 * arguments by position through the CallContext and returns the result as JSON. By-reference texts
 * are changed in place through the same context, and an exception becomes the call's failure. The
 * fixture's SetUp runs this before a test starts a server.
 */
#include "tests/rpc/rpc_fixture.h"

#include "services/net/rpc_protocol.h"

namespace retorno_server::rpc::testing {

void RpcTest::RegisterMethods() {
    using K = ParamKind;
    // Gives back what arrived, as the server decoded it.
    registry.Add(
        "Echo", {K::Text, K::Date, K::DateTime, K::Float, K::Packet},
        [](CallContext& c) -> nlohmann::json {
            // Absent dates come as empty optionals and are turned into JSON null below. A packet
            // without rows counts as 0, because value() supplies an empty array.
            auto date = c.Date(1), dateTime = c.Date(2);
            return {{"text", c.Text(0)},
                    {"date", date ? nlohmann::json(*date) : nlohmann::json(nullptr)},
                    {"datetime", dateTime ? nlohmann::json(*dateTime) : nlohmann::json(nullptr)},
                    {"float", c.Float(3)},
                    {"rows", c.Packet(4).value("rows", nlohmann::json::array()).size()}};
        });
    // Two lists by reference around a value, as the filter's query passes them.
    registry.Add("Lists", {K::Text, K::TextRef, K::Text, K::TextRef}, [](CallContext& c) {
        c.Ref(1) += ";A";
        c.Ref(3) = "";
        return c.Text(0) + c.Text(2);
    });
    registry.Add("Fail", {K::TextRef}, [](CallContext& c) -> nlohmann::json {
        // Assigned before the throw on purpose of the test: the client's string must stay
        // unchanged although the handler wrote to it.
        c.Ref(0) = "changed";
        throw std::runtime_error("Retorno já importado.");
    });
    registry.Add("Company", {K::Text}, [](CallContext& c) {
        // Comes first, so that the operator's name is returned only when the company check has
        // passed.
        c.RequireCompany(c.Text(0));
        return c.Operator();
    });
    // As validation does: the staged table comes in, comes back completed, with a second
    // table beside it.
    registry.Add("Validate", {K::Packet}, [](CallContext& c) {
        svc::TClientDataSet staged;
        staged.LoadFromPacket(c.Packet(0));
        svc::TClientDataSet occurrences;
        occurrences.AddField("CDLINHA", svc::FieldType::String, 10);
        occurrences.AddField("DSERRCNABR", svc::FieldType::String, 200);
        occurrences.CreateDataSet();
        // One occurrence is added per staged row, in the same order, so the two tables can be
        // matched by position or by CDLINHA.
        for (staged.First(); !staged.Eof(); staged.Next()) {
            staged.Edit();
            staged.FieldByName("SITUACAO").SetString("S");
            staged.Post();
            occurrences.Append();
            occurrences.FieldByName("CDLINHA").SetString(staged.FieldByName("CDLINHA").AsString());
            occurrences.FieldByName("DSERRCNABR").SetString("Título liquidado");
            occurrences.Post();
        }
        // The order is part of the contract: callers load element 0 as the staged table and
        // element 1 as the occurrences.
        return nlohmann::json::array({staged.ToPacket(), occurrences.ToPacket()});
    });
    // Returned as received, without passing through a dataset, so a difference after the trip
    // comes from the client or the transport.
    registry.Add("EchoPacket", {K::Packet}, [](CallContext& c) { return c.Packet(0); });
    registry.Add("Whoami", {}, [](CallContext& c) { return c.Operator(); });
}

}  // namespace retorno_server::rpc::testing
