/*
 * Reads a whole file in binary mode through stream iterators; a stream that failed to open yields
 * an empty string.
 */
#include "support/Files.h"

#include <fstream>
#include <iterator>

namespace testing_support {

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testing_support
