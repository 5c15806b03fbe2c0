#include "EmbeddedCatalogue.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <system_error>

#include "Commands.h"
#include "Database.h"
#include "PromoServer.h"

namespace outpost {

// A run ended by a signal (Ctrl-C, a kill) must not leave the run's private key
// behind. The handler may only make async-signal-safe calls, so every path it
// removes is written out before it is installed.
struct Leftovers {
    std::string files[4];
    std::string folder;
};

namespace {

std::atomic<const Leftovers*> armed{nullptr};
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[std::size(ENDING_SIGNALS)];

extern "C" void RemoveLeftoversAndEnd(int signal) {
    if (const Leftovers* leftovers = armed.load()) {
        for (const std::string& file : leftovers->files) unlink(file.c_str());
        rmdir(leftovers->folder.c_str());
    }
    // Then the signal's own ending, as without this handler.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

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
    leftovers_ = std::make_unique<Leftovers>();
    const std::string files[] = {"promo-server.crt", "promo-server.key", "promo-server.crt.partial", "promo-server.key.partial"};
    for (std::size_t i = 0; i < std::size(files); ++i) leftovers_->files[i] = (certDir_ / files[i]).string();
    leftovers_->folder = certDir_.string();
    armed = leftovers_.get();
    struct sigaction action {};
    action.sa_handler = RemoveLeftoversAndEnd;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) sigaction(ENDING_SIGNALS[i], &action, &previous[i]);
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

void EmbeddedCatalogue::Disarm() {
    for (std::size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) sigaction(ENDING_SIGNALS[i], &previous[i], nullptr);
    armed = nullptr;
}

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
