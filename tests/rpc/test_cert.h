// A self-signed certificate for 127.0.0.1 and localhost, made with OpenSSL at test time.
#pragma once

#include <filesystem>

namespace retorno_server::rpc::testing {

struct CertFiles {
    std::filesystem::path cert;
    std::filesystem::path key;
};
// Writes cert.pem and key.pem into dir.
CertFiles MakeSelfSignedCert(const std::filesystem::path& dir);

}  // namespace retorno_server::rpc::testing
