// The stored catalogue's text: the array form of a genre answer, the insertion
// of further records, and the reader of both. This text lives in installed
// games' stores, so its odd corners ("[a,b,]", spaces removed) are kept as is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/CrossPromoModel.h"

namespace CrossPromoSDK {

class CatalogueText {
public:
    CatalogueText() = delete;

    /// Array form of a genre answer: every `"digits":` removed, then the first character made "[" and the
    /// last "]" ({"12":{...}} -> [{...}], {} -> []). CatalogueError for an empty answer.
    static std::string ConvertToArrayJson(std::string_view answer);

    /// The enabled models of a stored catalogue (either form), in text order. CatalogueError, and no
    /// model at all, when the text is no array, a record is no object, "_isEnabled" is not a truth
    /// value, "androidID" or "_isEnabled" is missing or null, or an enabled record is rejected.
    static std::vector<CrossPromoModel> ParseData(std::string_view storedText);

    /// Whether ParseData takes a record as enabled: "_isEnabled" reads "true" or "false" in any
    /// case. CatalogueError when it is missing, null or neither.
    static bool IsEnabled(const Json& record);

    /// Appends each record of a genre answer, as JSON text followed by a comma, in member order.
    /// False (nothing appended) when the answer is empty or not a JSON object.
    static bool AppendGenreRecords(std::string_view answer, std::string& collected);

    /// The stored text with the collected records, white space removed, inserted after its first
    /// character ([x] + "a,b," -> [a,b,x]). CatalogueError for an empty stored text.
    static std::string InsertRecords(std::string_view storedText, std::string_view records);

    /// The text without any white-space character (Unicode White_Space, as the regex class \s has it).
    static std::string RemoveWhiteSpace(std::string_view text);
};

}  // namespace CrossPromoSDK
