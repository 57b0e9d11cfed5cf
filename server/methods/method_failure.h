// How a method refuses: the message is what the operator reads. The registration turns
// these into JSON-RPC errors (a refusal, or wrong arguments).
#pragma once

#include <stdexcept>
#include <string>

namespace retorno_server::methods {

// The method refuses or cannot do what was asked; nothing was changed.
class MethodFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An argument has the right kind but not the right content (a packet without a field
// the method needs, a field of the wrong type, a value that cannot be).
class BadArgument : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace retorno_server::methods
