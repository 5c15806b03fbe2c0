#include "EmbeddedCatalogue.h"

#include <stdlib.h>

#include <csignal>
#include <system_error>

#include "Commands.h"
#include "PromoServer.h"

namespace outpost {

EmbeddedCatalogue::EmbeddedCatalogue(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(folder / "database.json", error))
        throw CommandFailure("no catalogue to serve at " + folder.string() +
                             " (no database.json); give --catalogue URL or --offline");
    std::string pattern = (std::filesystem::temp_directory_path(error) / "outpost-catalogue-XXXXXX").string();
    if (error || !mkdtemp(pattern.data())) throw CommandFailure("cannot make a temporary folder for the catalogue's certificate");
    certDir_ = pattern;
    // TLS writes to a client that has gone away must end that answer, not this process.
    std::signal(SIGPIPE, SIG_IGN);
    promo::ServerOptions options;
    options.dataDir = folder;
    options.bind = "127.0.0.1";
    options.port = 0;
    options.certDir = certDir_;
    std::string address = BASE_URL;
    address.pop_back();
    options.publicAddress = address;
    server_ = std::make_unique<promo::PromoServer>(std::move(options));
    try {
        server_->Start();
    } catch (const std::exception& failure) {
        server_.reset();
        std::filesystem::remove_all(certDir_, error);
        throw CommandFailure(std::string("the embedded catalogue cannot start: ") + failure.what());
    }
}

EmbeddedCatalogue::~EmbeddedCatalogue() {
    if (server_) server_->Stop();
    server_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(certDir_, ignored);
}

std::string EmbeddedCatalogue::caFile() const { return server_->caFile().string(); }

std::string EmbeddedCatalogue::connectTo() const { return "127.0.0.1:443:127.0.0.1:" + std::to_string(server_->port()); }

}  // namespace outpost
