// Text surgery rather than JSON rewriting: the stored text is what the
// backend sent, with the exact edits that earlier versions of the game made,
// so that a catalogue stored by any version reads the same.
#include "crosspromo/CatalogueText.h"

#include <array>

#include "crosspromo/AsciiCase.h"
#include "crosspromo/CatalogueError.h"
#include "engine/core/JsonText.h"

namespace CrossPromoSDK {
namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimJsonSpace(std::string_view text) {
    while (!text.empty() && IsJsonSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsJsonSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Length of a `"digits":` at the start of text, or 0.
std::size_t DatabaseKeyLength(std::string_view text) {
    if (text.empty() || text[0] != '"') return 0;
    std::size_t i = 1;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == 1 || i + 1 >= text.size() || text[i] != '"' || text[i + 1] != ':') return 0;
    return i + 2;
}

// Insertion into "[]" leaves "[a,b,]": the comma just before the closing
// bracket is dropped when a record stands before it. It cannot sit inside a
// string, since a string would end with a quote before the bracket.
std::string WithoutTrailingComma(std::string_view text) {
    std::string result(text);
    std::size_t close = result.find_last_not_of(" \t\n\r");
    if (close == std::string::npos || result[close] != ']' || close == 0) return result;
    const std::size_t comma = result.find_last_not_of(" \t\n\r", close - 1);
    if (comma == std::string::npos || result[comma] != ',' || comma == 0) return result;
    const std::size_t before = result.find_last_not_of(" \t\n\r", comma - 1);
    if (before == std::string::npos || result[before] == '[' || result[before] == ',') return result;
    result.erase(comma, 1);
    return result;
}

// UTF-8 encodings of the white-space characters beyond ASCII.
constexpr std::array<std::string_view, 18> WIDE_SPACES = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
};
constexpr std::string_view IDEOGRAPHIC_SPACE = "\xE3\x80\x80";

std::size_t WhiteSpaceLength(std::string_view text) {
    const auto c = static_cast<unsigned char>(text[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (c < 0xC2) return 0;
    if (text.starts_with(IDEOGRAPHIC_SPACE)) return IDEOGRAPHIC_SPACE.size();
    for (std::string_view space : WIDE_SPACES) {
        if (text.starts_with(space)) return space.size();
    }
    return 0;
}

// The text with every token removed that tokenLength finds (its length at the
// start of the rest of the text, 0 for none), scanning left to right.
std::string WithoutTokens(std::string_view text, std::size_t (*tokenLength)(std::string_view)) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t token = tokenLength(text.substr(i));
        if (token > 0) {
            i += token;
        } else {
            result += text[i++];
        }
    }
    return result;
}

}  // namespace

std::string CatalogueText::ConvertToArrayJson(std::string_view answer) {
    // White space around the answer (a final newline) is not part of it:
    // turning it into brackets would break an otherwise good answer.
    // Nor is a byte-order mark: the bracket would replace its first byte.
    const std::string_view body = TrimJsonSpace(engine::WithoutByteOrderMark(answer));
    if (body.empty()) throw CatalogueError("genre answer is empty");
    std::string text = WithoutTokens(body, DatabaseKeyLength);
    if (text.size() < 2) throw CatalogueError("genre answer is not a JSON object");
    text.front() = '[';
    text.back() = ']';
    return text;
}

bool CatalogueText::IsEnabled(const Json& record) {
    const std::string text = MemberText(record, "_isEnabled");
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    throw CatalogueError("member \"_isEnabled\" is not a truth value");
}

std::vector<CrossPromoModel> CatalogueText::ParseData(std::string_view storedText) {
    const std::string text = WithoutTrailingComma(storedText);
    const Json catalogue = ParseCatalogueJson(text, "catalogue");
    if (!catalogue.is_array()) throw CatalogueError("catalogue is not a JSON array");
    std::vector<CrossPromoModel> models;
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        const Json& record = catalogue[index];
        try {
            if (!record.is_object()) throw CatalogueError("record is not a JSON object");
            const std::string androidId = MemberText(record, "androidID");
            if (IsEnabled(record) && !androidId.empty()) models.push_back(CrossPromoModel::CreateObjectFromDictionary(record));
        } catch (const CatalogueError& error) {
            throw CatalogueError("catalogue record " + std::to_string(index) + ": " + error.what());
        }
    }
    return models;
}

bool CatalogueText::AppendGenreRecords(std::string_view answer, std::string& collected) {
    if (answer.empty()) return false;
    Json object;
    try {
        object = ParseCatalogueJson(answer, "genre answer");
    } catch (const CatalogueError&) {
        return false;
    }
    if (!object.is_object()) return false;
    for (const auto& [name, record] : object.items()) {
        collected += record.dump();
        collected += ',';
    }
    return true;
}

std::string CatalogueText::InsertRecords(std::string_view storedText, std::string_view records) {
    if (storedText.empty()) throw CatalogueError("no stored catalogue to insert records into");
    std::string result;
    result.reserve(storedText.size() + records.size());
    result += storedText.front();
    result += RemoveWhiteSpace(records);
    result.append(storedText.substr(1));
    return result;
}

std::string CatalogueText::RemoveWhiteSpace(std::string_view text) { return WithoutTokens(text, WhiteSpaceLength); }

}  // namespace CrossPromoSDK
