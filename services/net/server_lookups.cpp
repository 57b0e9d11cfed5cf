/*
 * Answers a query by calling the application server instead of a local database. Open turns the
 * query's parameters into a one-row packet, sends it with the lookup name, checks the answer and
 * loads the returned packet into a dataset that the query is opened with. The connection is either
 * lent by the caller or owned, and both kinds are used through the same pointer.
 */
#include "services/net/server_lookups.h"

#include <algorithm>

#include "services/db/adoib_query.h"
#include "services/db/lookup_queries.h"
#include "services/util/morvala.h"

namespace svc {
namespace {

// One row of the parameters' values as texts, by name; no fields when there are none.
nlohmann::json ParamsPacket(const TADOIBQuery& query) {
    if (query.Params().empty())
        return {{"fields", nlohmann::json::array()}, {"rows", nlohmann::json::array()}};
    TClientDataSet params("Parametros");
    for (const TParam& p : query.Params())
        params.AddField(p.Name(), FieldType::String,
                        std::max<int>(1, static_cast<int>(p.AsString().size())));
    params.CreateDataSet();
    params.Append();
    // A null parameter is skipped: its field still goes out, but no text is set for it, so it
    // differs from an empty text.
    for (const TParam& p : query.Params())
        if (!p.IsNull()) params.FieldByName(p.Name()).SetString(p.AsString());
    params.Post();
    return params.ToPacket();
}

}  // namespace

TServerLookups::TServerLookups(TNetConnection& connection) : connection_(&connection) {}

std::shared_ptr<TServerLookups> TServerLookups::FollowingLogin() {
    // The default constructor is private, which rules out std::make_shared here.
    std::shared_ptr<TServerLookups> source(new TServerLookups());
    source->own_ = std::make_unique<TNetConnection>("netConsultas");
    // Reads the login globals at connect time, so a reconnect after Open's Disconnect picks up the
    // renewed session.
    source->own_->OnBeforeConnect = [](TNetConnection& c) {
        c.Host = Morvala::WebURL();
        c.Port = Morvala::WebPort();
        c.SetSessionToken(Morvala::SessionToken());
    };
    source->connection_ = source->own_.get();
    return source;
}

void TServerLookups::Open(TADOIBQuery& query) {
    if (query.Lookup().empty())
        throw EDatabaseError(query.Name() + ": consulta que o servidor de aplicação não conhece");
    // A renewed login: connect again, with the new session.
    if (own_ && own_->SessionToken() != Morvala::SessionToken()) own_->Disconnect();

    const nlohmann::json packet = Consiste::CheckResultServ(
        connection_->Call(lookups::kLookupMethod,
                          {TRpcArg::Text(query.Lookup()), TRpcArg::Packet(ParamsPacket(query))}),
        true, 0);
    TClientDataSet rows(query.Name());
    rows.LoadFromPacket(packet);
    query.OpenWith(rows);
}

}  // namespace svc
