// The server's own certificate for loopback: made once with the OpenSSL API
// and kept in the data folder, so a test trusts it as its CA file.
#pragma once

#include <filesystem>
#include <string>

namespace promo {

struct CertificateFiles {
    std::filesystem::path certificate;  ///< PEM; also the CA file a client trusts
    std::filesystem::path key;          ///< PEM, readable by the owner only
};

/// The files in `dir` (promo-server.crt, promo-server.key), made first when absent:
/// a self-signed P-256 certificate for 127.0.0.1, ::1 and localhost, valid ten years.
/// std::runtime_error when they can be neither read nor made.
CertificateFiles EnsureSelfSignedCertificate(const std::filesystem::path& dir);

}  // namespace promo
