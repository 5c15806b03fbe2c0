#include "CatalogueOptions.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <memory>

#include "Commands.h"
#include "crosspromo/Constants.h"

namespace outpost {
namespace {

// The transport hands the file to OpenSSL, which reads the PEM certificates in it. One it finds
// none in would fail every request on trust, which the run would only trace: so it is read
// here the same way, and a file without a certificate is a wrong command line.
std::string CaFileProblem(const std::string& path) {
    std::string text;
    try {
        text = ReadFileText(path);
    } catch (const CommandFailure& failure) {
        return failure.what();
    }
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free);
    STACK_OF(X509_INFO)* blocks = bio ? PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr) : nullptr;
    int certificates = 0;
    for (int i = 0; blocks && i < sk_X509_INFO_num(blocks); ++i) certificates += sk_X509_INFO_value(blocks, i)->x509 != nullptr;
    const bool readable = blocks != nullptr;
    sk_X509_INFO_pop_free(blocks, X509_INFO_free);
    ERR_clear_error();
    if (!readable) return path + " holds a PEM block that is not a readable certificate";
    if (certificates == 0) return path + " holds no PEM certificate to trust";
    return {};
}

}  // namespace

CLI::Option* AddCatalogueOptions(CLI::App& command, CatalogueChoice& choice) {
    auto* catalogueOption = command.add_option(
        "--catalogue", choice.url,
        "Fetch the catalogue from this running backend's base URL (https://.../, or http on loopback) "
        "instead of serving the sample catalogue in this process")
        ->check(CLI::Validator(
            [](std::string& text) {
                return text.empty() ? std::string("must be a base URL") : CrossPromoSDK::Constants::BaseURLProblem(text);
            },
            "URL"));
    command.add_option("--ca-file", choice.caFile,
                       "PEM file of the certificate authorities to trust for --catalogue instead of the system's")
        ->check(CLI::ExistingFile)
        ->needs(catalogueOption);
    return command.add_flag("--offline", choice.offline, "No catalogue: every web request fails at once, as on a phone without network")
        ->excludes(catalogueOption);
}

void CheckCatalogueChoice(const CatalogueChoice& choice) {
    // Here rather than as the option's check: CLI11 runs those before "--ca-file requires
    // --catalogue", which is the first thing wrong with a --ca-file given alone.
    if (!choice.caFile.empty())
        if (const std::string problem = CaFileProblem(choice.caFile); !problem.empty())
            throw CLI::ValidationError("--ca-file", problem);
}

CatalogueChoice ChooseCatalogue(const CatalogueChoice& asked, const std::filesystem::path& assetsDir,
                                std::optional<EmbeddedCatalogue>& embedded) {
    CatalogueChoice chosen = asked;
    if (!asked.url.empty() || asked.offline) return chosen;
    embedded.emplace(assetsDir / "catalogue");
    chosen.url = EmbeddedCatalogue::BASE_URL;
    chosen.caFile = embedded->caFile();
    chosen.connectTo = {embedded->connectTo()};
    chosen.source = "embedded sample";
    return chosen;
}

}  // namespace outpost
