#include "EmbeddedCatalogue.h"

#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <system_error>

#include "Commands.h"
#include "Database.h"
#include "EndingSignals.h"
#include "PromoServer.h"

namespace outpost {

EmbeddedCatalogue::EmbeddedCatalogue(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(folder / "database.json", error))
        throw CommandFailure("no catalogue to serve at " + folder.string() +
                             " (no database.json); give --catalogue URL or --offline");
    // Read as the server reads it: one it could only answer with errors is no catalogue either.
    if (const std::string problem = promo::Database(folder).Problem(); !problem.empty())
        throw CommandFailure("no catalogue to serve at " + folder.string() + " (" + problem +
                             "); give --catalogue URL or --offline");
    std::string pattern = (std::filesystem::temp_directory_path(error) / "outpost-catalogue-XXXXXX").string();
    if (error || !mkdtemp(pattern.data())) throw CommandFailure("cannot make a temporary folder for the catalogue's certificate");
    certDir_ = pattern;
    // A run ended at once by a second signal must not leave the run's private key behind either.
    leftovers_ = std::make_unique<SignalLeftovers>();
    for (const char* file : {"promo-server.crt", "promo-server.key", "promo-server.crt.partial", "promo-server.key.partial"})
        leftovers_->files.push_back((certDir_ / file).string());
    leftovers_->folder = certDir_.string();
    EndingSignals::Arm(leftovers_.get());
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
        Disarm();
        std::filesystem::remove_all(certDir_, error);
        throw CommandFailure(std::string("the embedded catalogue cannot start: ") + failure.what());
    }
}

void EmbeddedCatalogue::Disarm() { EndingSignals::Arm(nullptr); }

EmbeddedCatalogue::~EmbeddedCatalogue() {
    if (server_) server_->Stop();
    server_.reset();
    Disarm();
    std::error_code ignored;
    std::filesystem::remove_all(certDir_, ignored);
}

std::string EmbeddedCatalogue::caFile() const { return server_->caFile().string(); }

std::string EmbeddedCatalogue::connectTo() const { return "127.0.0.1:443:127.0.0.1:" + std::to_string(server_->port()); }

}  // namespace outpost
