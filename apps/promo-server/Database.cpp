// Ordering follows the hosted database: members without the child come
// first (as null), then false, true, numbers, strings, objects; ties by key.
// Keys that read as 32-bit integers sort numerically before the others.
#include "Database.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/BoundedRead.h"
#include "engine/core/JsonText.h"

namespace promo {
namespace {

// The document keeps its members in file order; a query answer in sort order.
using Json = nlohmann::ordered_json;

// A reason may quote the client's path or parameter, which need not be UTF-8: its bytes are
// written as U+FFFD, where the JSON writer threw and the client got an empty 500.
RestAnswer Error(int status, const std::string& reason) {
    return {status, nlohmann::json{{"error", reason}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

std::optional<Json> ReadJson(const std::filesystem::path& path, std::string& problem) {
    // Reading and parsing happen under the lock every request takes, and parsing an object
    // costs more than its size (each member is looked for among the ones before it): a file
    // of a hundred megabytes held every request for minutes. The limit keeps that short.
    // A FIFO by the name is not opened for reading: its open waited for a writer under the
    // lock, holding every request, and the pool's end, so the server no longer stopped.
    const std::string name = path.filename().string();
    engine::BoundedText read = engine::ReadRegularFile(path, Database::MAX_FILE_BYTES);
    if (read.problem == engine::BoundedText::Problem::CannotOpen) {
        problem = "cannot read " + name;
        return std::nullopt;
    }
    if (read.problem == engine::BoundedText::Problem::TooLarge) {
        problem = name + " is larger than " + std::to_string(Database::MAX_FILE_BYTES) +
                  " bytes, the most the game takes in one answer";
        return std::nullopt;
    }
    if (!read.ok()) {
        problem = name + " " + read.Describe(Database::MAX_FILE_BYTES);
        return std::nullopt;
    }
    const std::string& text = read.text;
    // Counted before parsing: copying a subtree into an answer and writing it out recurse once a
    // level, and a million nested brackets (2 MB) ended the server, or play serving it, on its stack.
    std::string why;
    std::optional<Json> parsed = engine::ParseJsonLimited(text, Database::MAX_DEPTH, why);
    if (!parsed) problem = name + " " + why;
    return parsed;
}

int TypeRank(const Json& value) {
    if (value.is_null()) return 0;
    if (value.is_boolean()) return value.get<bool>() ? 2 : 1;
    if (value.is_number()) return 3;
    if (value.is_string()) return 4;
    return 5;
}

/// <0, 0, >0 as a sorts before, with or after b.
int CompareValues(const Json& a, const Json& b) {
    const int ra = TypeRank(a), rb = TypeRank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 3) {
        const double x = a.get<double>(), y = b.get<double>();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ra == 4) return a.get<std::string>().compare(b.get<std::string>());
    return 0;
}

std::optional<long long> IntegerKey(const std::string& key) {
    long long value = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (error != std::errc() || end != key.data() + key.size() || value < INT_MIN || value > INT_MAX) return std::nullopt;
    if (key != std::to_string(value)) return std::nullopt;  // "007" is a text key
    return value;
}

int CompareKeys(const std::string& a, const std::string& b) {
    const auto ia = IntegerKey(a), ib = IntegerKey(b);
    if (ia && ib) return *ia < *ib ? -1 : *ia > *ib ? 1 : 0;
    if (ia || ib) return ia ? -1 : 1;
    return a.compare(b);
}

struct Query {
    enum class Order { None, Key, Value, Child } order = Order::None;
    std::string child;
    std::optional<Json> equalTo, startAt, endAt;
    std::optional<long long> limitToFirst, limitToLast;
    bool pretty = false, silent = false;
};

// The error texts are the hosted interface's own, so a client written against one reads the other alike.
std::optional<RestAnswer> ParseQuery(const std::multimap<std::string, std::string>& params, Query& query) {
    static const std::set<std::string> KNOWN = {"orderBy", "equalTo", "startAt", "endAt", "limitToFirst", "limitToLast", "print"};
    bool filtered = false;
    for (const auto& [name, value] : params) {
        if (!KNOWN.contains(name)) return Error(400, "Invalid parameter: " + name);
        if (params.count(name) > 1) return Error(400, "Parameter " + name + " given more than once");
        if (name == "print") {
            if (value == "pretty") query.pretty = true;
            else if (value == "silent") query.silent = true;
            else return Error(400, "print must be either 'pretty' or 'silent'");
            continue;
        }
        const Json parsed = Json::parse(value, nullptr, false);
        if (name == "orderBy") {
            if (parsed.is_discarded() || !parsed.is_string() || parsed.get<std::string>().empty())
                return Error(400, "orderBy must be a valid JSON encoded path");
            const std::string by = parsed.get<std::string>();
            if (by == "$key") query.order = Query::Order::Key;
            else if (by == "$value") query.order = Query::Order::Value;
            else if (by == "$priority") return Error(400, "orderBy $priority is not supported");
            else if (by.find_first_of(".#$[]") != std::string::npos)
                return Error(400, "orderBy must be a valid JSON encoded path");
            else {
                query.order = Query::Order::Child;
                query.child = by;
            }
            continue;
        }
        filtered = true;
        if (name == "limitToFirst" || name == "limitToLast") {
            if (parsed.is_discarded() || !parsed.is_number_integer() || parsed.get<long long>() < 1)
                return Error(400, name + " must be a positive integer");
            (name == "limitToFirst" ? query.limitToFirst : query.limitToLast) = parsed.get<long long>();
            continue;
        }
        if (parsed.is_discarded() || parsed.is_object() || parsed.is_array())
            return Error(400, "Constraint index field must be a JSON primitive");
        (name == "equalTo" ? query.equalTo : name == "startAt" ? query.startAt : query.endAt) = parsed;
    }
    if (filtered && query.order == Query::Order::None)
        return Error(400, "orderBy must be defined when other query parameters are defined");
    if (query.limitToFirst && query.limitToLast) return Error(400, "Only one of limitToFirst and limitToLast may be given");
    if (query.equalTo && (query.startAt || query.endAt)) return Error(400, "equalTo cannot be used with startAt or endAt");
    return std::nullopt;
}

std::vector<std::string> Segments(std::string_view path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) segments.emplace_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return segments;
}

bool Indexed(const Json& rules, const std::vector<std::string>& segments, const std::string& child) {
    const Json* node = rules.is_object() && rules.contains("rules") ? &rules["rules"] : nullptr;
    for (const std::string& segment : segments) {
        if (!node || !node->is_object()) return false;
        const auto next = node->find(segment);
        if (next == node->end()) return false;
        node = &*next;
    }
    if (!node || !node->is_object()) return false;
    const auto index = node->find(".indexOn");
    if (index == node->end()) return false;
    if (index->is_string()) return index->get<std::string>() == child;
    if (index->is_array())
        for (const Json& entry : *index)
            if (entry.is_string() && entry.get<std::string>() == child) return true;
    return false;
}

// An array is what the hosted database answers for members keyed 0, 1, 2 ...: a query takes
// it as those members, so its filters hold for a catalogue written as a list too.
Json Select(const Json& node, const Query& query) {
    if (!node.is_object() && !node.is_array()) return node;
    struct Member {
        std::string key;
        Json sortValue;
        const Json* value;
    };
    std::vector<Member> members;
    for (const auto& [key, value] : node.items()) {
        Json sortValue;
        if (query.order == Query::Order::Key) sortValue = key;
        else if (query.order == Query::Order::Value) sortValue = value;
        else if (value.is_object() && value.contains(query.child)) sortValue = value[query.child];
        members.push_back({key, sortValue, &value});
    }
    auto compare = [&](const Json& a, const Json& b) {
        if (query.order == Query::Order::Key) return CompareKeys(a.get<std::string>(), b.get<std::string>());
        return CompareValues(a, b);
    };
    std::stable_sort(members.begin(), members.end(), [&](const Member& a, const Member& b) {
        const int byValue = compare(a.sortValue, b.sortValue);
        return byValue != 0 ? byValue < 0 : CompareKeys(a.key, b.key) < 0;
    });
    auto matches = [&](const Member& member) {
        const auto comparable = [&](const Json& bound) {
            // A $key bound is a key text; any other kind of bound never matches a key.
            return query.order != Query::Order::Key || bound.is_string();
        };
        if (query.equalTo && !(comparable(*query.equalTo) && compare(member.sortValue, *query.equalTo) == 0)) return false;
        if (query.startAt && !(comparable(*query.startAt) && compare(member.sortValue, *query.startAt) >= 0)) return false;
        if (query.endAt && !(comparable(*query.endAt) && compare(member.sortValue, *query.endAt) <= 0)) return false;
        return true;
    };
    std::vector<const Member*> kept;
    for (const Member& member : members)
        if (matches(member)) kept.push_back(&member);
    std::size_t first = 0, last = kept.size();
    if (query.limitToFirst) last = std::min<std::size_t>(last, static_cast<std::size_t>(*query.limitToFirst));
    if (query.limitToLast && static_cast<std::size_t>(*query.limitToLast) < kept.size())
        first = kept.size() - static_cast<std::size_t>(*query.limitToLast);
    Json ordered = Json::object();
    for (std::size_t i = first; i < last; ++i) ordered[kept[i]->key] = *kept[i]->value;
    return ordered;
}

}  // namespace

Database::Database(std::filesystem::path dataDir) : dir_(std::move(dataDir)) {}

Database::FileStamp Database::Stamp(const std::filesystem::path& path) const {
    std::error_code error;
    FileStamp stamp;
    stamp.exists = std::filesystem::is_regular_file(path, error);
    if (!stamp.exists) return stamp;
    stamp.time = std::filesystem::last_write_time(path, error);
    stamp.size = std::filesystem::file_size(path, error);
    return stamp;
}

void Database::ReloadIfChanged() {
    const FileStamp tree = Stamp(dir_ / "database.json");
    const FileStamp rules = Stamp(dir_ / "rules.json");
    if (loaded_ && tree == treeStamp_ && rules == rulesStamp_) return;
    Snapshot next;
    if (auto read = ReadJson(dir_ / "database.json", next.problem)) next.tree = std::move(*read);
    // The whole tree is an object of paths; anything else would be answered as null at every
    // path, which a client cannot tell from an empty catalogue.
    if (next.problem.empty() && !next.tree.is_object()) next.problem = "database.json is not a JSON object";
    if (next.problem.empty() && rules.exists) {
        if (auto read = ReadJson(dir_ / "rules.json", next.problem)) next.rules = std::move(*read);
    }
    snapshot_ = std::move(next);
    treeStamp_ = tree;
    rulesStamp_ = rules;
    loaded_ = true;
}

std::string Database::Problem() {
    std::lock_guard lock(mutex_);
    ReloadIfChanged();
    return snapshot_.problem;
}

RestAnswer Database::Get(std::string_view path, const std::multimap<std::string, std::string>& params) {
    Query query;
    if (auto error = ParseQuery(params, query)) return *error;
    const std::vector<std::string> segments = Segments(path);
    for (const std::string& segment : segments)
        if (segment.find_first_of(".#$[]") != std::string::npos) return Error(400, "Invalid path: " + std::string(path));

    std::lock_guard lock(mutex_);
    ReloadIfChanged();
    if (!snapshot_.problem.empty()) return Error(500, "database unavailable: " + snapshot_.problem);
    const Json* node = &snapshot_.tree;
    for (const std::string& segment : segments) {
        if (!node->is_object() || !node->contains(segment)) {
            node = nullptr;
            break;
        }
        node = &(*node)[segment];
    }
    if (query.order == Query::Order::Child && !Indexed(snapshot_.rules, segments, query.child)) {
        std::string where = "/";
        for (std::size_t i = 0; i < segments.size(); ++i) where += (i ? "/" : "") + segments[i];
        return Error(400, "Index not defined, add \".indexOn\": \"" + query.child + "\", for path \"" + where +
                              "\", to the rules");
    }
    Json answer = node ? (query.order == Query::Order::None ? *node : Select(*node, query)) : Json(nullptr);
    if (query.silent) return {204, ""};
    std::string text = query.pretty ? answer.dump(2) : answer.dump();
    constexpr std::string_view PLACEHOLDER = "{{server}}";
    for (std::size_t at = text.find(PLACEHOLDER); at != std::string::npos; at = text.find(PLACEHOLDER, at))
        text.replace(at, PLACEHOLDER.size(), serverAddress_), at += serverAddress_.size();
    return {200, std::move(text)};
}

}  // namespace promo
