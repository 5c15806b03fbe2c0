/*
 * Reads a file back whole, as raw bytes, or line by line as JSON values.
 */
#include "support/Files.h"

#include <fstream>
#include <iterator>

namespace testing_support {

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    // A blank or malformed line makes parse throw instead of being skipped.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

}  // namespace testing_support
