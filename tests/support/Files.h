// Reading back what a test or a child process wrote.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

/// The file's bytes as they are; empty when it is missing or cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace testing_support
