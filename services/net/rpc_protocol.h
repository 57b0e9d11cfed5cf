// What client and server agree on beyond JSON-RPC 2.0 itself: the path, the error codes
// and the built-in methods of the transport.
#pragma once

#include <string_view>

namespace svc {

inline constexpr std::string_view kRpcPath = "/rpc";

// The session's login method and the check a connection makes when it opens
// (params [server object name]; answers {"object": name}). Neither needs a session.
inline constexpr std::string_view kLoginMethod = "Login";
inline constexpr std::string_view kConnectMethod = "rpc.connect";
// Ends the caller's session on every server (no params; answers null).
inline constexpr std::string_view kLogoutMethod = "Logout";

namespace RpcError {
// JSON-RPC 2.0's own codes.
inline constexpr int ParseError = -32700;      // the body is not JSON
inline constexpr int InvalidRequest = -32600;  // not a JSON-RPC request, or too large
inline constexpr int MethodNotFound = -32601;
inline constexpr int InvalidParams = -32602;  // wrong count or kind of arguments
inline constexpr int InternalError = -32603;
// The server's own codes (the range JSON-RPC leaves to servers).
inline constexpr int MethodFailed = -32000;  // the method refused or failed; readable message
inline constexpr int NoSession = -32001;     // no token, unknown or expired session
inline constexpr int LoginRefused = -32002;  // wrong operator or password
inline constexpr int AccessDenied = -32003;  // the operator may not work for the company
inline constexpr int WrongObject = -32004;   // the server does not host that server object
// Never on the wire: the client could not reach the server or read its answer.
inline constexpr int TransportFailure = -32099;
}  // namespace RpcError

}  // namespace svc
