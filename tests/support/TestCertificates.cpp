// Builds X509 v3 certificates with the OpenSSL C API. EC P-256 keys rather
// than RSA because they are made in milliseconds even under the sanitizers.
#include "support/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <stdexcept>

namespace testing_support {
namespace {

// Takes the oldest entry from OpenSSL's error queue of this thread and puts its text into the
// exception.
[[noreturn]] void Fail(const std::string& what) {
    char reason[256] = {};
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    throw std::runtime_error("test certificates: " + what + " failed: " + reason);
}

// OpenSSL reports failure through return values; this turns them into exceptions so that no later
// step works on a half-made object.
void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

struct BioFree { void operator()(BIO* bio) const { BIO_free(bio); } };
struct BignumFree { void operator()(BIGNUM* number) const { BN_free(number); } };

// The caller owns the key and must free it with EVP_PKEY_free.
EVP_PKEY* NewKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    Check(key != nullptr, "EC key generation");
    return key;
}

std::string CertificateToPem(X509* certificate) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    Check(bio && PEM_write_bio_X509(bio.get(), certificate) == 1, "PEM encoding");
    char* data = nullptr;
    // The data belongs to the BIO and has no terminating zero, so it is copied by length before
    // the BIO is freed.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

std::string KeyToPem(EVP_PKEY* key) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // The null cipher and null passphrase leave the key unencrypted, so a server can load it
    // without a prompt.
    Check(bio && PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "private key encoding");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

// The value is in OpenSSL's configuration syntax, where a leading "critical," marks an extension
// that a verifier must not ignore. The context supplies the issuer and subject certificates for
// values computed from them, such as key identifiers.
void AddExtension(X509* certificate, X509V3_CTX& context, int nid, const std::string& value) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    Check(extension != nullptr, "certificate extension");
    const int added = X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so ours is freed either way, and before the check that may
    // throw.
    X509_EXTENSION_free(extension);
    Check(added == 1, "adding a certificate extension");
}

// A certificate for key under commonName, issued by issuer (itself when null),
// without extensions and unsigned.
X509* NewCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer) {
    X509* certificate = X509_new();
    Check(certificate != nullptr, "X509_new");
    Check(X509_set_version(certificate, X509_VERSION_3) == 1, "X509_set_version");
    // Random serials: two CAs made in one run must never issue look-alikes.
    std::unique_ptr<BIGNUM, BignumFree> serial(BN_new());
    // 63 random bits keep the serial positive and within eight bytes.
    Check(serial && BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "serial number");
    Check(BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)) != nullptr, "serial number");
    // Starting an hour back keeps the certificate valid for a peer whose clock runs slightly
    // behind.
    Check(X509_gmtime_adj(X509_getm_notBefore(certificate), -3600) != nullptr, "validity");
    Check(X509_gmtime_adj(X509_getm_notAfter(certificate), 7L * 24 * 3600) != nullptr, "validity");
    Check(X509_set_pubkey(certificate, key) == 1, "X509_set_pubkey");
    X509_NAME* subject = X509_get_subject_name(certificate);
    // The first -1 lets OpenSSL measure the string; the second, with the 0, appends the entry as a
    // new part of the name. The order here is therefore O, then CN.
    Check(X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("Outpost Strike tests"), -1, -1, 0) == 1 &&
              X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                         reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0) == 1,
          "subject name");
    // The issuer name must equal the CA's subject name for a verifier to link the two. With no
    // issuer, the certificate names itself, as a root does.
    Check(X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : subject) == 1, "issuer name");
    return certificate;
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer first, so the check also catches an error that shows up only at
    // the last write, such as a full disk.
    out.close();
    if (!out) throw std::runtime_error("test certificates: cannot write " + file.string());
}

}  // namespace

void IssuedCertificate::Write(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile) const {
    WriteFile(certificateFile, certificatePem);
    WriteFile(keyFile, privateKeyPem);
}

void TestCertificateAuthority::KeyFree::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
void TestCertificateAuthority::CertificateFree::operator()(X509* certificate) const { X509_free(certificate); }

// The order matters: the certificate needs the key, the key identifier is a hash of the public key
// already set, and the signature covers all that was added before it.
TestCertificateAuthority::TestCertificateAuthority(const std::string& commonName) {
    key_.reset(NewKey());
    certificate_.reset(NewCertificate(key_.get(), commonName, nullptr));
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate because the CA signs itself.
    X509V3_set_ctx(&context, certificate_.get(), certificate_.get(), nullptr, nullptr, 0);
    AddExtension(certificate_.get(), context, NID_basic_constraints, "critical,CA:TRUE");
    // The key may sign certificates and revocation lists, nothing else.
    AddExtension(certificate_.get(), context, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(certificate_.get(), context, NID_subject_key_identifier, "hash");
    Check(X509_sign(certificate_.get(), key_.get(), EVP_sha256()) > 0, "signing the CA certificate");
}

TestCertificateAuthority::~TestCertificateAuthority() = default;
TestCertificateAuthority::TestCertificateAuthority(TestCertificateAuthority&&) noexcept = default;
TestCertificateAuthority& TestCertificateAuthority::operator=(TestCertificateAuthority&&) noexcept = default;

std::string TestCertificateAuthority::CertificatePem() const { return CertificateToPem(certificate_.get()); }

void TestCertificateAuthority::WriteCertificate(const std::filesystem::path& file) const {
    WriteFile(file, CertificatePem());
}

IssuedCertificate TestCertificateAuthority::IssueServerCertificate(const std::vector<std::string>& dnsNames,
                                                                   const std::vector<std::string>& ipAddresses) const {
    std::string alternativeNames;
    for (const auto& name : dnsNames) alternativeNames += (alternativeNames.empty() ? "DNS:" : ",DNS:") + name;
    for (const auto& address : ipAddresses) alternativeNames += (alternativeNames.empty() ? "IP:" : ",IP:") + address;
    // Checked before any key is made; it also guarantees that one of the two front() calls below
    // has an element.
    if (alternativeNames.empty()) throw std::invalid_argument("test certificates: a server certificate needs a name");

    std::unique_ptr<EVP_PKEY, KeyFree> key(NewKey());
    const std::string commonName = dnsNames.empty() ? ipAddresses.front() : dnsNames.front();
    std::unique_ptr<X509, CertificateFree> certificate(NewCertificate(key.get(), commonName, certificate_.get()));
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Here the issuer is the CA and the subject the new certificate, so the authority key
    // identifier comes from the CA and the subject key identifier from the new key.
    X509V3_set_ctx(&context, certificate_.get(), certificate.get(), nullptr, nullptr, 0);
    AddExtension(certificate.get(), context, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate.get(), context, NID_key_usage, "critical,digitalSignature");
    AddExtension(certificate.get(), context, NID_ext_key_usage, "serverAuth");
    AddExtension(certificate.get(), context, NID_subject_key_identifier, "hash");
    // "always" makes this fail if the CA has no subject key identifier, which the constructor
    // adds.
    AddExtension(certificate.get(), context, NID_authority_key_identifier, "keyid:always");
    AddExtension(certificate.get(), context, NID_subject_alt_name, alternativeNames);
    // Signed with the CA's key_, not with the server's own key, and only after the last extension.
    Check(X509_sign(certificate.get(), key_.get(), EVP_sha256()) > 0, "signing the server certificate");
    return IssuedCertificate{CertificateToPem(certificate.get()), KeyToPem(key.get())};
}

// The directory must already exist. Both CAs are gone when this returns and their private keys are
// not written, so nothing more can be issued under them.
TestCertificateFiles WriteTestCertificates(const std::filesystem::path& directory) {
    TestCertificateFiles files{directory / "ca.pem", directory / "server.pem", directory / "server-key.pem",
                               directory / "other-ca.pem"};
    const TestCertificateAuthority ca("Outpost Strike Test CA");
    ca.WriteCertificate(files.caPem);
    ca.IssueServerCertificate({"localhost"}, {"127.0.0.1"}).Write(files.serverPem, files.serverKeyPem);
    // Its name and key differ from the first CA's, so a client that trusts only this one must
    // refuse the server certificate.
    TestCertificateAuthority("Unrelated Test CA").WriteCertificate(files.otherCaPem);
    return files;
}

}  // namespace testing_support
