// Where a run's cross-promotion catalogue comes from, the same for `play` and
// `window`: a running backend (--catalogue URL [--ca-file]), none at all
// (--offline), or by default the sample catalogue served from this process.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "EmbeddedCatalogue.h"

namespace outpost {

struct CatalogueChoice {
    /// The backend's base URL; empty: none (offline, or the embedded sample when not offline).
    std::string url;
    std::string caFile;
    bool offline = false;
    /// Filled in by ChooseCatalogue for the embedded sample.
    std::vector<std::string> connectTo;
    /// What the run's summary calls the source: empty for a URL or offline.
    std::string source;
};

/// Adds --catalogue, --ca-file and --offline, bound to `choice`; returns --offline (for options it excludes).
CLI::Option* AddCatalogueOptions(CLI::App& command, CatalogueChoice& choice);
/// The checks CLI11 cannot run in the right order (--ca-file's contents); a CLI::ValidationError.
void CheckCatalogueChoice(const CatalogueChoice& choice);
/// The catalogue the run uses: as asked, else the sample from `assetsDir`/catalogue served by
/// `embedded` (which must outlive the run). CommandFailure when the sample cannot be served.
CatalogueChoice ChooseCatalogue(const CatalogueChoice& asked, const std::filesystem::path& assetsDir,
                                std::optional<EmbeddedCatalogue>& embedded);

}  // namespace outpost
