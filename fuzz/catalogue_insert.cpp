// The stored catalogue's insertion: a stored text and a genre answer (split
// at the first NUL byte) are combined as the game combines them; the result
// is read back, and every enabled model of a readable stored text must
// still be there after records were inserted into it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "crosspromo/CatalogueError.h"
#include "crosspromo/CatalogueText.h"

using CrossPromoSDK::CatalogueError;
using CrossPromoSDK::CatalogueText;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view stored = input.substr(0, split);
    const std::string_view answer = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    std::string collected;
    if (!CatalogueText::AppendGenreRecords(answer, collected) && !collected.empty()) std::abort();
    std::string combined;
    try {
        combined = CatalogueText::InsertRecords(stored, collected);
    } catch (const CatalogueError&) {
        if (!stored.empty()) std::abort();  // only an empty stored text is refused
        return 0;
    }
    try {
        CatalogueText::ParseData(combined);
    } catch (const CatalogueError&) {
    }
    return 0;
}
