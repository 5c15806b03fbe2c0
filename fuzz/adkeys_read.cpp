// The "AdKeys" reader: any document ends in values or an error naming where
// it stopped, never a crash; what a parse read is the same on a second parse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ads/AdKeysReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const AdsSDK::AdKeysParseResult first = AdsSDK::AdKeysReader::Parse(text);
    if (first.error && first.error->empty()) std::abort();
    const AdsSDK::AdKeysParseResult second = AdsSDK::AdKeysReader::Parse(text);
    if (!(first.values == second.values) || first.error != second.error) std::abort();
    return 0;
}
