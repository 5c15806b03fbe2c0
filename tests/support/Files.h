// Reading back what a test or a child process wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

/// The file's bytes as they are; empty when it is missing or cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
/// A trace file as its lines of JSON, in order.
std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& path);

}  // namespace testing_support
