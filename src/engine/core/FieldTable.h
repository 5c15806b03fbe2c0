// A record's members as a table of fields (name, member, rule), so that one
// line per member drives reading it from a JSON block, checking it, and the
// words of both messages: a member is spelt once, not in a struct, a reader
// and a check apiece.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace engine {

/// What a member's value must be: from `min` to `max` (the low end left out when `aboveMin`), and
/// finite. `unit` follows the range in the message ("metres a second").
struct FieldRule {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool aboveMin = false;
    std::string_view unit = {};

    static constexpr FieldRule Any() { return {}; }
    static constexpr FieldRule Positive() { return {0, std::numeric_limits<double>::infinity(), true}; }
    static constexpr FieldRule NotNegative() { return {0, std::numeric_limits<double>::infinity(), false}; }
    static constexpr FieldRule Fraction() { return {0, 1, false}; }
    static constexpr FieldRule AtLeast(double low) { return {low, std::numeric_limits<double>::infinity(), false}; }
    static constexpr FieldRule Between(double low, double high, std::string_view unit = {}) {
        return {low, high, false, unit};
    }

    bool Holds(double value) const {
        return std::isfinite(value) && (aboveMin ? value > min : value >= min) && value <= max;
    }
    /// What a value that fails it must be instead: "must be a positive number", "must not be
    /// negative", "must be from 0 to 1", "must be at least 1".
    std::string Words() const {
        const bool open = std::isinf(max);
        if (open && min == 0) return aboveMin ? "must be a positive number" : "must not be negative";
        if (open) return "must be at least " + Number(min);
        return "must be from " + Number(min) + " to " + Number(max) + (unit.empty() ? "" : " " + std::string(unit));
    }

private:
    static std::string Number(double value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }
};

template <class Record>
struct Field {
    using Member = std::variant<float Record::*, double Record::*, int Record::*, std::int64_t Record::*, bool Record::*,
                                std::string Record::*>;
    std::string_view name;
    Member member;
    FieldRule rule = FieldRule::Any();
    /// What the value must be, as a read-time message says it; empty: the kind's words (KindWords).
    std::string_view expected = {};
};

enum class FieldRead { Absent, Read, Wrong };

/// "a number", "a whole number", "true or false", "a text", or the field's own words.
template <class Record>
std::string KindWords(const Field<Record>& field) {
    if (!field.expected.empty()) return std::string(field.expected);
    return std::visit(
        [](auto member) -> std::string {
            using T = std::remove_cvref_t<decltype(std::declval<Record&>().*member)>;
            if constexpr (std::is_same_v<T, bool>) return "true or false";
            else if constexpr (std::is_integral_v<T>) return "a whole number";
            else if constexpr (std::is_same_v<T, std::string>) return "a text";
            else return "a number";
        },
        field.member);
}

/// Reads block[field.name] into the record. Wrong when it is there but of another kind (a number
/// beyond a float's range for a float), or, with `checkRule`, outside the field's rule: the record
/// then keeps its value.
template <class Record>
FieldRead ReadField(const nlohmann::json& block, const Field<Record>& field, Record& record, bool checkRule = false) {
    const auto it = block.find(field.name);
    if (it == block.end()) return FieldRead::Absent;
    const nlohmann::json& value = *it;
    return std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(record.*member)>;
            T read{};
            if constexpr (std::is_same_v<T, bool>) {
                if (!value.is_boolean()) return FieldRead::Wrong;
                read = value.template get<bool>();
            } else if constexpr (std::is_integral_v<T>) {
                const auto whole = JsonWhole<T>(value);
                if (!whole) return FieldRead::Wrong;
                read = *whole;
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (!value.is_string()) return FieldRead::Wrong;
                read = value.template get<std::string>();
            } else {
                // Within the type's range: a larger number has no float and would be read as infinity.
                if (!value.is_number() || !(std::abs(value.template get<double>()) <= std::numeric_limits<T>::max()))
                    return FieldRead::Wrong;
                read = value.template get<T>();
            }
            if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
                if (checkRule && !field.rule.Holds(static_cast<double>(read))) return FieldRead::Wrong;
            record.*member = std::move(read);
            return FieldRead::Read;
        },
        field.member);
}

/// Whether the record's value of the field keeps its rule (a flag or a text always does).
template <class Record>
bool KeepsRule(const Field<Record>& field, const Record& record) {
    return std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
                return field.rule.Holds(static_cast<double>(record.*member));
            else return true;
        },
        field.member);
}

/// Reads every field the block names; `wrong(field)` for each one of the wrong kind (or, with
/// `checkRule`, outside its rule), which keeps its value.
template <class Record, class Wrong>
void ReadFields(const nlohmann::json& block, std::span<const Field<Record>> table, Record& record, Wrong&& wrong,
                bool checkRule = false) {
    for (const Field<Record>& field : table)
        if (ReadField(block, field, record, checkRule) == FieldRead::Wrong) wrong(field);
}

/// One text per field whose value breaks its rule: "<what> <name> must ...".
template <class Record>
void CheckFields(std::span<const Field<Record>> table, const Record& record, const std::string& what,
                 std::vector<std::string>& problems) {
    for (const Field<Record>& field : table)
        if (!KeepsRule(field, record)) problems.push_back(what + " " + std::string(field.name) + " " + field.rule.Words());
}

/// Whether `key` names a field of the table.
template <class Record>
bool IsField(std::span<const Field<Record>> table, std::string_view key) {
    for (const Field<Record>& field : table)
        if (field.name == key) return true;
    return false;
}

}  // namespace engine
