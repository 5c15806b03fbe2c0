// The catalogue reader, on a stored catalogue and on a genre answer turned
// into one: models or a CatalogueError, nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "crosspromo/CatalogueError.h"
#include "crosspromo/CatalogueText.h"

using CrossPromoSDK::CatalogueError;
using CrossPromoSDK::CatalogueText;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        CatalogueText::ParseData(text);
    } catch (const CatalogueError&) {
    }
    try {
        CatalogueText::ParseData(CatalogueText::ConvertToArrayJson(text));
    } catch (const CatalogueError&) {
    }
    return 0;
}
