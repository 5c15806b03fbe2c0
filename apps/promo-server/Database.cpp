// Ordering follows the hosted database: members without the child come
// first (as null), then false, true, numbers, strings, objects; ties by key.
// Keys that read as 32-bit integers sort numerically before the others.
// Answers are kept by path and query until either file changes.
#include "Database.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <set>
#include <vector>

#include <sys/stat.h>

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

std::string JoinedPath(const std::vector<std::string>& segments) {
    std::string joined;
    for (const std::string& segment : segments) joined += (joined.empty() ? "" : "/") + segment;
    return joined;
}

// A member by its key; an array's members are keyed by their index written plainly ("1", not "01").
const Json* Child(const Json& node, const std::string& key) {
    if (node.is_object()) {
        const auto found = node.find(key);
        return found == node.end() ? nullptr : &*found;
    }
    if (node.is_array()) {
        const auto index = IntegerKey(key);
        if (!index || *index < 0 || static_cast<std::size_t>(*index) >= node.size()) return nullptr;
        return &node[static_cast<std::size_t>(*index)];
    }
    return nullptr;
}

const Json* Descend(const Json& node, const std::vector<std::string>& segments) {
    const Json* at = &node;
    for (const std::string& segment : segments)
        if (!(at = Child(*at, segment))) return nullptr;
    return at;
}

struct Query {
    enum class Order { None, Key, Value, Child } order = Order::None;
    std::vector<std::string> child;  ///< the child path ordered by, a segment each
    std::optional<Json> equalTo, startAt, endAt;
    std::optional<long long> limitToFirst, limitToLast;
    bool pretty = false, silent = false, shallow = false;
};

// The error texts are the hosted interface's own, so a client written against one reads the other alike.
std::optional<RestAnswer> ParseQuery(const std::multimap<std::string, std::string>& params, Query& query) {
    static const std::set<std::string> KNOWN = {"orderBy", "equalTo", "startAt", "endAt", "limitToFirst",
                                                "limitToLast", "print", "shallow"};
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
        if (name == "shallow") {
            if (value == "true") query.shallow = true;
            else if (value != "false") return Error(400, "shallow must be either 'true' or 'false'");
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
            else {
                // A child path: "s/t" orders by the member t of each member's s.
                query.child = Segments(by);
                if (query.child.empty()) return Error(400, "orderBy must be a valid JSON encoded path");
                for (const std::string& segment : query.child)
                    if (segment.find_first_of(".#$[]") != std::string::npos)
                        return Error(400, "orderBy must be a valid JSON encoded path");
                query.order = Query::Order::Child;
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
    if (query.shallow && (filtered || query.order != Query::Order::None))
        return Error(400, "Mixing 'shallow' and querying parameters is not supported");
    if (filtered && query.order == Query::Order::None)
        return Error(400, "orderBy must be defined when other query parameters are defined");
    if (query.limitToFirst && query.limitToLast) return Error(400, "Only one of limitToFirst and limitToLast may be given");
    if (query.equalTo && (query.startAt || query.endAt)) return Error(400, "equalTo cannot be used with startAt or endAt");
    // Keys are always text: a number, boolean or null bound can never name one.
    if (query.order == Query::Order::Key)
        for (const auto* bound : {&query.equalTo, &query.startAt, &query.endAt})
            if (*bound && !(*bound)->is_string()) return Error(400, "Provided key index type is invalid, must be string");
    return std::nullopt;
}

// The rules node for a data path: a segment matches its own name, or else the level's one
// "$name" wildcard, as the hosted rules read.
const Json* RulesAt(const Json& rules, const std::vector<std::string>& segments) {
    const Json* node = rules.is_object() && rules.contains("rules") ? &rules["rules"] : nullptr;
    for (const std::string& segment : segments) {
        if (!node || !node->is_object()) return nullptr;
        auto next = node->find(segment);
        if (next == node->end()) {
            for (auto it = node->begin(); it != node->end(); ++it)
                if (it.key().starts_with('$')) {
                    next = it;
                    break;
                }
        }
        if (next == node->end()) return nullptr;
        node = &*next;
    }
    return node;
}

bool Indexed(const Json& rules, const std::vector<std::string>& segments, const std::string& child) {
    const Json* node = RulesAt(rules, segments);
    if (!node || !node->is_object()) return false;
    const auto index = node->find(".indexOn");
    if (index == node->end()) return false;
    // An index is named as its path is; "/s/t/" and "s/t" are one child.
    const auto names = [&](const Json& entry) { return entry.is_string() && JoinedPath(Segments(entry.get<std::string>())) == child; };
    if (index->is_string()) return names(*index);
    if (index->is_array()) return std::any_of(index->begin(), index->end(), names);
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
        else if (const Json* child = Descend(value, query.child)) sortValue = *child;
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
        if (query.equalTo && compare(member.sortValue, *query.equalTo) != 0) return false;
        if (query.startAt && compare(member.sortValue, *query.startAt) < 0) return false;
        if (query.endAt && compare(member.sortValue, *query.endAt) > 0) return false;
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

// Each member stands as true: the keys without what is below them.
Json Shallow(const Json& node) {
    if (!node.is_object() && !node.is_array()) return node;
    Json keys = Json::object();
    for (const auto& [key, value] : node.items()) keys[key] = true;
    return keys;
}

}  // namespace

Database::Database(std::filesystem::path dataDir) : dir_(std::move(dataDir)) {}

bool Database::FileStamp::operator==(const FileStamp& other) const {
    const auto same = [](const std::timespec& a, const std::timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    return exists == other.exists && size == other.size && inode == other.inode && device == other.device &&
           same(modified, other.modified) && same(changed, other.changed);
}

Database::FileStamp Database::Stamp(const std::filesystem::path& path) {
    FileStamp stamp;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return stamp;
    stamp.exists = true;
    stamp.modified = status.st_mtim;
    stamp.changed = status.st_ctim;
    stamp.size = status.st_size;
    stamp.inode = status.st_ino;
    stamp.device = status.st_dev;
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
    answers_.clear();
    keptBytes_ = 0;
}

void Database::SetServerAddress(std::string address) {
    std::lock_guard lock(mutex_);
    serverAddress_ = std::move(address);
    answers_.clear();
    keptBytes_ = 0;
}

std::string Database::Problem() {
    std::lock_guard lock(mutex_);
    ReloadIfChanged();
    return snapshot_.problem;
}

RestAnswer Database::Get(std::string_view path, const std::multimap<std::string, std::string>& params) {
    return *Answer(path, params);
}

std::shared_ptr<const RestAnswer> Database::Answer(std::string_view path, const std::multimap<std::string, std::string>& params) {
    // Names and values separated by bytes a decoded parameter may hold too, so the length of
    // each part goes in front of it: no two requests share a key.
    std::string key;
    const auto add = [&key](std::string_view part) {
        key += std::to_string(part.size());
        key += ':';
        key += part;
    };
    add(path);
    for (const auto& [name, value] : params) add(name), add(value);

    std::lock_guard lock(mutex_);
    ReloadIfChanged();
    if (const auto kept = answers_.find(key); kept != answers_.end()) return kept->second;
    auto answer = std::make_shared<const RestAnswer>(Compute(path, params));
    const std::size_t bytes = key.size() + answer->body.size();
    if (answers_.size() >= MAX_KEPT_ANSWERS || keptBytes_ + bytes > MAX_KEPT_BYTES) {
        answers_.clear();
        keptBytes_ = 0;
    }
    if (bytes <= MAX_KEPT_BYTES) {
        answers_.emplace(std::move(key), answer);
        keptBytes_ += bytes;
    }
    return answer;
}

RestAnswer Database::Compute(std::string_view path, const std::multimap<std::string, std::string>& params) const {
    Query query;
    if (auto error = ParseQuery(params, query)) return *error;
    const std::vector<std::string> segments = Segments(path);
    for (const std::string& segment : segments)
        if (segment.find_first_of(".#$[]") != std::string::npos) return Error(400, "Invalid path: " + std::string(path));

    if (!snapshot_.problem.empty()) return Error(500, "database unavailable: " + snapshot_.problem);
    const Json* node = Descend(snapshot_.tree, segments);
    if (query.order == Query::Order::Child && !Indexed(snapshot_.rules, segments, JoinedPath(query.child))) {
        return Error(400, "Index not defined, add \".indexOn\": \"" + JoinedPath(query.child) + "\", for path \"/" +
                              JoinedPath(segments) + "\", to the rules");
    }
    Json answer = !node                               ? Json(nullptr)
                  : query.shallow                     ? Shallow(*node)
                  : query.order == Query::Order::None ? *node
                                                      : Select(*node, query);
    if (query.silent) return {204, ""};
    std::string text = query.pretty ? answer.dump(2) : answer.dump();
    constexpr std::string_view PLACEHOLDER = "{{server}}";
    for (std::size_t at = text.find(PLACEHOLDER); at != std::string::npos; at = text.find(PLACEHOLDER, at))
        text.replace(at, PLACEHOLDER.size(), serverAddress_), at += serverAddress_.size();
    return {200, std::move(text)};
}

}  // namespace promo
