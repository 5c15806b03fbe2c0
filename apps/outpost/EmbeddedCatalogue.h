// The catalogue `outpost play` serves itself by default: the promo-server's
// code in this process, on a free loopback port, over HTTPS with a
// certificate made for the run, so a plain `outpost play` goes through the
// whole catalogue path with nothing set up.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace promo {
class PromoServer;
}

namespace outpost {

struct SignalLeftovers;

class EmbeddedCatalogue {
public:
    /// The fixed address the game names the catalogue by; the run maps it to the real port
    /// (connectTo), so what the game stores and traces is the same from run to run.
    static constexpr const char* BASE_URL = "https://127.0.0.1/";

    /// Serves `folder` (database.json, rules.json, pictures/); the certificate goes to a
    /// temporary folder of its own. CommandFailure when the folder is not a catalogue (no
    /// database.json, or files the server could only answer with errors) or the server cannot start.
    explicit EmbeddedCatalogue(const std::filesystem::path& folder);
    /// Stops serving and removes the certificate's folder (which an immediate ending by a
    /// signal also removes, see EndingSignals).
    ~EmbeddedCatalogue();
    EmbeddedCatalogue(const EmbeddedCatalogue&) = delete;
    EmbeddedCatalogue& operator=(const EmbeddedCatalogue&) = delete;

    /// The certificate the game trusts (and only it).
    std::string caFile() const;
    /// The web setting that sends connections for BASE_URL to the port the server got.
    std::string connectTo() const;

private:
    void Disarm();

    std::filesystem::path certDir_;
    std::unique_ptr<SignalLeftovers> leftovers_;
    std::unique_ptr<promo::PromoServer> server_;
};

}  // namespace outpost
