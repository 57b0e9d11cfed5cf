/*
 * Builds the arguments of a remote call and writes the request text from them. Most factories fix
 * the wire value at once, but by-reference texts and tables are held by address and read when
 * AppendWire runs. ToText writes arguments in order, and that position is the index under which
 * ReadResponse looks for a by-reference value.
 */
#include "services/net/net_connection.h"
#include "services/net/wire_dates.h"

namespace svc {

// A nullptr given as wire becomes a JSON null behind a valid pointer, so wire_ can be dereferenced
// whenever table_ is unset.
TRpcArg::TRpcArg(Kind kind, nlohmann::json wire, std::string* ref)
    : kind_(kind), wire_(std::make_shared<const nlohmann::json>(std::move(wire))), ref_(ref) {}

TRpcArg TRpcArg::Text(std::string text) {
    return TRpcArg(Kind::Text, std::move(text));
}

TRpcArg TRpcArg::Date(TDateTime date) {
    if (date == kZeroDate) return NoDate();
    return TRpcArg(Kind::Date, wire::DateText(date));
}

TRpcArg TRpcArg::DateTime(TDateTime dateTime) {
    // Not NoDate(), which would change the kind to Date.
    if (dateTime == kZeroDate) return TRpcArg(Kind::DateTime, nullptr);
    return TRpcArg(Kind::DateTime, wire::DateTimeText(dateTime));
}

TRpcArg TRpcArg::NoDate() {
    return TRpcArg(Kind::Date, nullptr);
}

TRpcArg TRpcArg::Float(double value) {
    return TRpcArg(Kind::Float, value);
}

TRpcArg TRpcArg::Packet(nlohmann::json packet) {
    return TRpcArg(Kind::Packet, std::move(packet));
}

TRpcArg TRpcArg::Packet(const TClientDataSet& table) {
    TRpcArg arg(Kind::Packet, nullptr);
    // From here table_ must be tested before wire_ is used, as AppendWire and WireSizeHint do.
    arg.wire_.reset();
    arg.table_ = &table;
    return arg;
}

TRpcArg TRpcArg::TextRef(std::string& variable) {
    return TRpcArg(Kind::TextRef, variable, &variable);
}

void TRpcArg::AppendWire(std::string& out) const {
    constexpr auto replace = nlohmann::json::error_handler_t::replace;
    // Text fields hold UTF-8 only, so a table's text needs no replacement on the way out.
    if (table_) {
        table_->AppendPacketText(out);
        return;
    }
    // A by-reference text goes with the value it has when the call is made.
    out += ref_ ? nlohmann::json(*ref_).dump(-1, ' ', false, replace)
                : wire_->dump(-1, ' ', false, replace);
}

// Only an estimate: the 2 is for the quotes, so abc gives 5, and escapes are not counted. A low
// hint costs a reallocation, not correctness.
std::size_t TRpcArg::WireSizeHint() const {
    constexpr std::size_t kScalar = 32;
    if (table_) return table_->PacketTextSizeHint();
    if (ref_) return ref_->size() + 2;
    return wire_->is_string() ? wire_->get_ref<const std::string&>().size() + 2 : kScalar;
}

std::string TRpcRequest::ToText() const {
    std::string body;
    // Room for every argument first: a request of large tables is written without copies.
    std::size_t room = Method.size() + 64;
    for (const TRpcArg& arg : Args) room += arg.WireSizeHint() + 1;
    body.reserve(room);
    body += R"({"jsonrpc":"2.0","id":)";
    body += std::to_string(Id);
    body += R"(,"method":)";
    body += nlohmann::json(Method).dump();
    body += R"(,"params":[)";
    for (size_t i = 0; i < Args.size(); ++i) {
        if (i) body += ',';
        Args[i].AppendWire(body);
    }
    body += "]}";
    return body;
}

namespace Consiste {

// An answer requested as text gives null here even on success, since its value is in ValueText.
nlohmann::json CheckResultServ(const svc::TServerAnswer& answer, bool raise, int) {
    if (!answer.Failed()) return answer.Value;
    if (raise) throw *answer.Error;
    return nullptr;
}

}  // namespace Consiste
}  // namespace svc
