/*
 * Publishes each server method under its remote name, with the kinds of its arguments and a small
 * lambda that unpacks them. A call goes from the registry to the wrapper made by addOn, then to
 * Run, which leases a connection, builds the Caller and translates exceptions, and at last to the
 * lambda, which calls the method itself. GetConsulta works on a separate read-only pool and the
 * others on the pool passed in. The positions a lambda reads must agree with the kinds listed
 * beside it.
 */
#include "server/methods/register_methods.h"

#include "server/methods/method_failure.h"
#include "server/methods/server_methods.h"
#include "services/net/rpc_protocol.h"

namespace retorno_server::methods {
namespace {

using rpc::ParamKind;
using K = ParamKind;

// Runs a method on a pooled connection as the call's operator; its refusals become the
// JSON-RPC errors the client reports.
template <class Body>
nlohmann::json Run(ConnectionPool& pool, rpc::CallContext& call, Body&& body) {
    // Taken before the try, so an exception from Acquire leaves Run untranslated. The lease lasts
    // until Run ends, which covers all the work of body.
    ConnectionPool::Lease db = pool.Acquire();
    // The two callbacks hold call by reference, so a Caller must not be kept beyond the call it
    // was made for.
    Caller caller{call.Operator(),
                  [&call](const std::string& company) { call.RequireCompany(company); },
                  call.Memo(), [&call](const std::string& branch) { call.RequireBranch(branch); }};
    try {
        return body(*db, caller);
    } catch (const BadArgument& e) {
        // Only the error code tells the two refusals apart: InvalidParams for what the client
        // sent, MethodFailed for what the method would not do. Exceptions of types not caught here
        // pass through unchanged.
        throw rpc::MethodError(svc::RpcError::InvalidParams, e.what());
    } catch (const MethodFailure& e) {
        throw rpc::MethodError(svc::RpcError::MethodFailed, e.what());
    } catch (const svc::db::DbError& e) {
        // A database error can leave the session in an unknown state, so the connection is given
        // up; after the two refusals above it is kept.
        db.Discard();
        throw rpc::MethodError(svc::RpcError::MethodFailed,
                               std::string("Falha no banco de dados: ") + e.what());
    }
}

}  // namespace

void RegisterServerMethods(rpc::MethodRegistry& registry, std::shared_ptr<ConnectionPool> pool) {
    // The lookups read through connections that cannot write.
    svc::db::OpenOptions readOnly;
    readOnly.readOnly = true;
    // Takes its URL from pool, so both pools reach the same database.
    auto readPool = std::make_shared<ConnectionPool>(pool->Url(), 2, readOnly);
    auto addOn = [&](std::shared_ptr<ConnectionPool> on, const char* name,
                     std::vector<ParamKind> kinds, auto body) {
        // on and body are captured by value because the registered handler runs long after this
        // function has returned; its copy of the shared_ptr is also what keeps readPool alive. The
        // inner lambda may capture by reference, since Run calls it before returning.
        registry.Add(name, std::move(kinds), [on, body](rpc::CallContext& call) {
            return Run(*on, call, [&](svc::db::Connection& db, const Caller& caller) {
                return body(db, caller, call);
            });
        });
    };
    auto add = [&](const char* name, std::vector<ParamKind> kinds, auto body) {
        addOn(pool, name, std::move(kinds), body);
    };
    using C = rpc::CallContext;
    using D = svc::db::Connection;
    using Who = const Caller;

    add("GetParametros", {}, [](D& db, Who& who, C&) { return GetParametros(db, who); });
    add("GetEmprBanc", {K::Text, K::Text},
        [](D& db, Who& who, C& c) { return GetEmprBanc(db, who, c.Text(0), c.Text(1)); });
    add("ValidaArqCNAB", {K::Text, K::Text, K::Text, K::Packet, K::Packet, K::Packet},
        [](D& db, Who& who, C& c) {
            // The answer goes out through AnswerText, so the null JSON returned below is a
            // placeholder and not the result.
            c.AnswerText(ValidaArqCNAB(db, who, c.Text(0), c.Text(1), c.Text(2),
                                       c.PacketArgument(3), c.PacketArgument(4),
                                       c.PacketArgument(5)));
            return nlohmann::json();
        });
    add("ImportaCNAB", {K::Text, K::Text, K::Packet, K::Packet, K::Packet, K::Packet, K::Packet},
        [](D& db, Who& who, C& c) {
            // There is one text fewer than in ValidaArqCNAB, so the packets start at 2 instead of
            // 3.
            return ImportaCNAB(db, who, c.Text(0), c.Text(1), c.PacketArgument(2),
                               c.PacketArgument(3), c.PacketArgument(4), c.PacketArgument(5),
                               c.PacketArgument(6));
        });
    add("GetCNABRec",
        {K::Text, K::Date, K::Date, K::TextRef, K::TextRef, K::Text, K::Text, K::Date, K::Date,
         K::Date, K::Date, K::TextRef, K::TextRef, K::Float, K::Float, K::Text},
        [](D& db, Who& who, C& c) {
            // Neighbouring arguments often share a kind, so swapping two positions, such as the
            // dates at 1 and 2, would pass the kind check and quietly change the filter. The
            // TextRef arguments are read with Ref, not Text.
            ReturnFilter f;
            f.company = c.Text(0);
            f.returnFrom = c.Date(1);
            f.returnTo = c.Date(2);
            f.operators = c.Ref(3);
            f.customers = c.Ref(4);
            f.documentFrom = c.Text(5);
            f.documentTo = c.Text(6);
            f.issueFrom = c.Date(7);
            f.issueTo = c.Date(8);
            f.dueFrom = c.Date(9);
            f.dueTo = c.Date(10);
            f.settlementTypes = c.Ref(11);
            f.accounts = c.Ref(12);
            f.amountFrom = c.Float(13);
            f.amountTo = c.Float(14);
            f.returnNumber = c.Text(15);
            return GetCNABRec(db, who, f);
        });
    add("GetBoletos", {K::Text, K::Text},
        [](D& db, Who& who, C& c) { return GetBoletos(db, who, c.Text(0), c.Text(1)); });
    add("GetErrCNAB", {K::Text, K::Text},
        [](D& db, Who& who, C& c) { return GetErrCNAB(db, who, c.Text(0), c.Text(1)); });
    // A write added to GetConsulta would fail on this pool; it would have to be registered with
    // add instead.
    addOn(readPool, "GetConsulta", {K::Text, K::Packet},
          [](D& db, Who& who, C& c) { return GetConsulta(db, who, c.Text(0), c.Packet(1)); });
    add("SetCancBolRetorno", {K::Text, K::Text},
        [](D& db, Who& who, C& c) { return SetCancBolRetorno(db, who, c.Text(0), c.Text(1)); });
}

}  // namespace retorno_server::methods
