/*
 * Makes a self-signed certificate and its key with OpenSSL and keeps both as PEM files, returning
 * their paths. A pair already on disk is returned as it stands; otherwise the certificate is built
 * in memory, signed, and only then written, so a failed OpenSSL step that is checked leaves the
 * folder untouched. Failures surface as exceptions, and the key and certificate objects are freed
 * on every way out.
 */
#include "Certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace promo {
namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("promo-server: cannot make the certificate: ") + what);
}

// The certificate serves as both subject and issuer in the context, as it signs itself. "hash" is
// computed from its public key, so the key must be set before this is called. X509_add_ext stores
// a copy, which is why the extension is freed here.
void AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "extension");
    Check(X509_add_ext(certificate, extension, -1) == 1, "add extension");
    X509_EXTENSION_free(extension);
}

void WritePem(const std::filesystem::path& path, bool secret, const std::function<bool(FILE*)>& write) {
    // Written beside and renamed, so a half-written file never stands in for a certificate.
    const std::filesystem::path partial = path.string() + ".partial";
    // The mask applies to the whole process, so it is put back right after the open. A new file
    // asks for 0666: 077 leaves 0600 for the key, 022 leaves 0644 for the certificate.
    const mode_t old = umask(secret ? 077 : 022);
    FILE* file = std::fopen(partial.c_str(), "wb");
    umask(old);
    Check(file != nullptr, "cannot create the file");
    const bool wrote = write(file);
    // fclose comes first in the condition so the file is closed even when the write failed; it
    // also reports errors from flushing the buffer.
    Check(std::fclose(file) == 0 && wrote, "cannot write the file");
    std::filesystem::rename(partial, path);
}

}  // namespace

CertificateFiles EnsureSelfSignedCertificate(const std::filesystem::path& dir) {
    CertificateFiles files{dir / "promo-server.crt", dir / "promo-server.key"};
    if (std::filesystem::is_regular_file(files.certificate) && std::filesystem::is_regular_file(files.key)) return files;

    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key");
    Certificate certificate(X509_new());
    Check(certificate != nullptr, "certificate");
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Starts an hour in the past, so a client whose clock is slightly behind does not see a
    // certificate that is not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60 * 60);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 10L * 365 * 24 * 60 * 60);
    Check(X509_set_pubkey(certificate.get(), key.get()) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("promo-server loopback"), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    // Its own CA: a client trusts this one file and nothing else.
    AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(certificate.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(certificate.get(), NID_subject_key_identifier, "hash");
    AddExtension(certificate.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    // The signature covers every field and extension, so nothing may be changed after it.
    Check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signature");

    std::filesystem::create_directories(dir);
    WritePem(files.key, true, [&](FILE* file) {
        return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
    WritePem(files.certificate, false, [&](FILE* file) { return PEM_write_X509(file, certificate.get()) == 1; });
    return files;
}

}  // namespace promo
