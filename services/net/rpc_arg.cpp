/*
 * Builds the arguments of a remote call and writes them as JSON, either as values (ToWire, ToJson)
 * or as text appended to a request body (AppendWire). An argument has one of three sources: a
 * stored JSON value, ready packet text, or a pointer to the caller's variable. Both writers must
 * choose the source in a way that agrees.
 */
#include "services/net/net_connection.h"
#include "services/net/wire_dates.h"

namespace svc {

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
    // Also null on the wire, but the kind stays DateTime, whereas NoDate gives Date.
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
    // Leaves wire_ without an object, so code must test text_ before it dereferences wire_.
    arg.wire_.reset();
    // Text fields hold UTF-8 only, so the text needs no replacement on the way out.
    arg.text_ = std::make_shared<const std::string>(table.ToPacketText());
    return arg;
}

TRpcArg TRpcArg::TextRef(std::string& variable) {
    // The stored copy is the value at construction; the writers read through the pointer instead,
    // and ReadResponse assigns to it.
    return TRpcArg(Kind::TextRef, variable, &variable);
}

nlohmann::json TRpcArg::ToWire() const {
    // A by-reference text goes with the value it has when the call is made.
    if (ref_) return *ref_;
    if (text_) return nlohmann::json::parse(*text_);
    return *wire_;
}

void TRpcArg::AppendWire(std::string& out) const {
    constexpr auto replace = nlohmann::json::error_handler_t::replace;
    if (text_) {
        out += *text_;
        return;
    }
    // An indent of -1 gives compact text on one line.
    out += ref_ ? nlohmann::json(*ref_).dump(-1, ' ', false, replace)
                : wire_->dump(-1, ' ', false, replace);
}

nlohmann::json TRpcRequest::ToJson() const {
    nlohmann::json params = nlohmann::json::array();
    for (const TRpcArg& a : Args) params.push_back(a.ToWire());
    nlohmann::json request = nlohmann::json::object();
    request["jsonrpc"] = "2.0";
    request["id"] = Id;
    request["method"] = Method;
    request["params"] = std::move(params);
    return request;
}

namespace Consiste {

nlohmann::json CheckResultServ(const svc::TServerAnswer& answer, bool raise, int) {
    // With raise false, a null can mean a failure or a method that answers nothing; the caller
    // must look at the answer to tell them apart.
    if (!answer.Failed()) return answer.Value;
    if (raise) throw *answer.Error;
    return nullptr;
}

}  // namespace Consiste
}  // namespace svc
