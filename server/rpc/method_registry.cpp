/*
 * Keeps the methods by name, checks a call's arguments against their declared kinds and gives the
 * running handler typed access to them. CheckParams answers the caller's mistakes with a readable
 * reason; the getters of CallContext check index and kind again, and a mismatch there means the
 * handler disagrees with its own declaration, so it throws std::logic_error. Dates and
 * by-reference texts are taken out when the context is built, while a packet that came as text is
 * parsed only if asked for as a document.
 */
#include "server/rpc/method_registry.h"

#include "server/rpc/caller_text.h"
#include "server/rpc/operator_directory.h"
#include "services/net/rpc_protocol.h"
#include "services/net/wire_dates.h"

namespace retorno_server::rpc {

const char* KindName(ParamKind kind) {
    switch (kind) {
        case ParamKind::Text:
            return "text";
        case ParamKind::Date:
            return "date";
        case ParamKind::DateTime:
            return "date-time";
        case ParamKind::Float:
            return "number";
        case ParamKind::Packet:
            return "data packet";
        case ParamKind::TextRef:
            return "text (by reference)";
    }
    return "?";
}

namespace {

bool Fits(ParamKind kind, const nlohmann::json& v) {
    switch (kind) {
        case ParamKind::Text:
        case ParamKind::TextRef:
            return v.is_string();
        case ParamKind::Date:
            // Null passes as no date, and CallContext then leaves the slot in dates_ empty.
            return v.is_null() ||
                   (v.is_string() && svc::wire::ParseDate(v.get_ref<const std::string&>(), true));
        case ParamKind::DateTime:
            return v.is_null() ||
                   (v.is_string() && svc::wire::ParseDate(v.get_ref<const std::string&>()));
        case ParamKind::Float:
            return v.is_number();
        case ParamKind::Packet:
            return v.is_object();
    }
    return false;
}

}  // namespace

void MethodRegistry::Add(std::string name, std::vector<ParamKind> params, MethodHandler handler) {
    if (methods_.contains(name)) throw std::logic_error("method registered twice: " + name);
    MethodSpec spec{name, std::move(params), std::move(handler)};
    methods_.emplace(std::move(name), std::move(spec));
}

void MethodRegistry::WrapAll(
    const std::function<MethodHandler(const std::string&, MethodHandler)>& wrap) {
    // The old handler is moved into wrap, so what wrap returns must hold it to be able to call it.
    // A second WrapAll goes around the first: the last wrapper runs outermost.
    for (auto& [name, spec] : methods_) spec.handler = wrap(name, std::move(spec.handler));
}

// The pointer stays good while other methods are added, since std::map does not move its nodes.
const MethodSpec* MethodRegistry::Find(const std::string& name) const {
    auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : &it->second;
}

std::vector<std::string> MethodRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, spec] : methods_) names.push_back(name);
    return names;
}

std::optional<std::string> MethodRegistry::CheckParams(const MethodSpec& spec,
                                                       const nlohmann::json& params) {
    // Null params count as no arguments: they fit a method that declares none, and one with two
    // kinds answers "takes 2 argument(s), not 0".
    size_t count = params.is_array() ? params.size() : 0;
    if (!params.is_null() && !params.is_array())
        return spec.name + " takes its arguments by position (params must be an array)";
    if (count != spec.params.size())
        return spec.name + " takes " + std::to_string(spec.params.size()) + " argument(s), not " +
               std::to_string(count);
    for (size_t i = 0; i < count; ++i) {
        if (!Fits(spec.params[i], params[i]))
            return "argument " + std::to_string(i + 1) + " of " + spec.name + " must be " +
                   KindName(spec.params[i]);
    }
    return std::nullopt;
}

// kinds is held by reference and must outlive the context. Params that are no array become an
// empty one, so a later read of an argument throws in At instead of reaching past the end.
CallContext::CallContext(std::string method, std::string operatorCode,
                         const std::vector<ParamKind>& kinds, nlohmann::json params,
                         OperatorDirectory* directory, SessionMemo* memo)
    : method_(std::move(method)),
      operator_(std::move(operatorCode)),
      kinds_(kinds),
      params_(params.is_array() ? std::move(params) : nlohmann::json::array()),
      refs_(kinds.size()),
      dates_(kinds.size()),
      directory_(directory),
      memo_(memo) {
    for (size_t i = 0; i < kinds_.size() && i < params_.size(); ++i) {
        const auto& v = params_[i];
        if (kinds_[i] == ParamKind::TextRef && v.is_string()) refs_[i] = v.get<std::string>();
        if ((kinds_[i] == ParamKind::Date || kinds_[i] == ParamKind::DateTime) && v.is_string())
            dates_[i] = svc::wire::ParseDate(v.get_ref<const std::string&>());
    }
}

const nlohmann::json& CallContext::At(size_t index, ParamKind expected) const {
    if (index >= kinds_.size() || index >= params_.size())
        throw std::logic_error(method_ + ": no argument " + std::to_string(index));
    // Date() asks for Date whichever of the two date kinds was declared. No other kinds stand in
    // for each other: Text() on a TextRef argument throws.
    bool dateKinds = expected == ParamKind::Date &&
                     (kinds_[index] == ParamKind::Date || kinds_[index] == ParamKind::DateTime);
    if (kinds_[index] != expected && !dateKinds)
        throw std::logic_error(method_ + ": argument " + std::to_string(index) + " is " +
                               KindName(kinds_[index]) + ", read as " + KindName(expected));
    return params_[index];
}

const std::string& CallContext::Text(size_t index) const {
    return At(index, ParamKind::Text).get_ref<const std::string&>();
}

std::optional<svc::TDateTime> CallContext::Date(size_t index) const {
    At(index, ParamKind::Date);
    return dates_[index];
}

double CallContext::Float(size_t index) const {
    return At(index, ParamKind::Float).get<double>();
}

// The text is parsed at the first request, stored in params_ and then cleared, so later calls
// return the same document and PacketArgument hands out that document too. Broken JSON surfaces
// only here, as InvalidParams, because CheckParams looks at params and not at the packet texts.
const nlohmann::json& CallContext::Packet(size_t index) const {
    At(index, ParamKind::Packet);
    if (index < packetTexts_.size() && !packetTexts_[index].empty()) {
        nlohmann::json packet = nlohmann::json::parse(packetTexts_[index], nullptr, false);
        if (packet.is_discarded())
            throw MethodError(
                svc::RpcError::InvalidParams,
                "argument " + std::to_string(index + 1) + " of " + method_ + " is not valid JSON");
        params_[index] = std::move(packet);
        packetTexts_[index] = {};
    }
    return params_[index];
}

// At runs first for its index and kind checks, even when the text is what goes out. The result
// refers to this context's document or to the request's text and must not outlive them.
PacketArg CallContext::PacketArgument(size_t index) const {
    const nlohmann::json& document = At(index, ParamKind::Packet);
    if (index < packetTexts_.size() && !packetTexts_[index].empty())
        return PacketArg(packetTexts_[index]);
    return PacketArg(document);
}

// Starts as the text the caller sent, so a handler that leaves it alone sends it back unchanged.
std::string& CallContext::Ref(size_t index) {
    At(index, ParamKind::TextRef);
    return refs_[index];
}

// Without a directory every company is refused, not let through.
void CallContext::RequireCompany(const std::string& company) const {
    if (!directory_ || !directory_->MayAccessCompany(operator_, company))
        throw MethodError(svc::RpcError::AccessDenied,
                          "Operador " + operator_ + " sem acesso à empresa " + Echo(company) + ".");
}

void CallContext::RequireBranch(const std::string& branch) const {
    if (!directory_ || !directory_->MayUseBranch(operator_, branch))
        throw MethodError(svc::RpcError::AccessDenied,
                          "Operador " + operator_ + " sem acesso à filial " + branch + ".");
}

bool CallContext::HasByRef() const {
    for (ParamKind k : kinds_)
        if (k == ParamKind::TextRef) return true;
    return false;
}

// Keys are zero-based argument positions: the kinds Text, TextRef, Float give one entry, under
// "1".
nlohmann::json CallContext::ByRefResult() const {
    nlohmann::json out = nlohmann::json::object();
    for (size_t i = 0; i < kinds_.size(); ++i)
        if (kinds_[i] == ParamKind::TextRef) out[std::to_string(i)] = refs_[i];
    return out;
}

}  // namespace retorno_server::rpc
