/*
 * Turns a method and target into a reply. The decoded path chooses between a picture, a database
 * answer and a 404, and the first fault rule matching that path may then alter the result. Bodies
 * are shared pointers, so kept pictures and answers go out without a copy. Faults that concern how
 * bytes are sent are only attached to the reply here.
 */
#include "Routes.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "Database.h"
#include "Pictures.h"
#include "RequestTarget.h"
#include "engine/core/BoundedRead.h"

namespace promo {
namespace {

constexpr std::string_view PICTURES = "/pictures/";

// A valid 1x1 PNG, for a wrong picture when the folder has no other one.
const std::string& TinyPng() {
    // The length is given because the bytes contain NULs, where a C string would end. The literal
    // is split where a following letter would be read as part of a hexadecimal escape.
    static const std::string png = std::string(
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\rIDATx\x9c"
        "c\xf8\xcf\xc0\xf0\x1f\0\x05\0\x01\xff\x89\x99=\x1d\0\0\0\0IEND\xae" "B`\x82",
        67);
    return png;
}

std::shared_ptr<const std::string> Text(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

// The next picture of the folder, so the bytes are a real picture with another hash.
std::string OtherPicture(const std::filesystem::path& folder, const std::filesystem::path& asked) {
    std::vector<std::filesystem::path> all;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path() != asked) all.push_back(entry.path());
    // Directory order is unspecified; sorting makes the same folder give the same choice each
    // time.
    std::sort(all.begin(), all.end());
    if (all.empty()) return TinyPng();
    engine::BoundedText other = engine::ReadRegularFile(all.front(), Database::MAX_FILE_BYTES);
    return other.ok() ? std::move(other.text) : TinyPng();
}

}  // namespace

std::string ErrorBody(const std::string& reason) {
    // A reason may quote what the client sent, which need not be UTF-8.
    return "{\"error\": " + nlohmann::json(reason).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "}";
}

Reply ErrorReply(int status, const std::string& reason) {
    Reply reply;
    reply.status = status;
    reply.body = Text(ErrorBody(reason));
    return reply;
}

Reply Routes::Picture(std::string_view relative, std::string_view ifNoneMatch, const FaultRule* fault) const {
    const Pictures::Found found = pictures_.Get(relative);
    if (found.problem == Pictures::Problem::TooLarge)
        return ErrorReply(500, "picture larger than " + std::to_string(Database::MAX_FILE_BYTES) +
                                   " bytes, the most the game takes in one answer");
    if (found.problem != Pictures::Problem::None) return ErrorReply(404, "Not found");
    Reply reply;
    reply.type = found.picture->type;
    // Returns before the ETag and the 304 check, so the wrong bytes are sent even to a client that
    // already holds the right picture.
    if (fault && fault->kind == FaultKind::WrongPicture) {
        reply.body = Text(OtherPicture(dataDir_ / "pictures", found.file));
        return reply;
    }
    reply.headers = "ETag: " + found.picture->etag + "\r\nCache-Control: public, max-age=3600\r\n";
    if (!ifNoneMatch.empty() && (ifNoneMatch == found.picture->etag || ifNoneMatch == "*")) {
        reply.status = 304;
        reply.body = Text("");
        return reply;
    }
    // Shares the kept bytes: the reply holds the picture alive, not a copy of it.
    reply.body = std::shared_ptr<const std::string>(found.picture, &found.picture->bytes);
    return reply;
}

// Refused methods and malformed targets return before the fault lookup, so no rule affects them.
// Rules see the path without its query: one for "/version.json" also applies to
// "/version.json?x=1".
Reply Routes::Answer(std::string_view method, std::string_view target, std::string_view ifNoneMatch) const {
    if (method != "GET" && method != "HEAD") {
        Reply refused = ErrorReply(405, "Only GET and HEAD are served");
        refused.headers = "Allow: GET, HEAD\r\n";
        return refused;
    }
    if (target.empty() || target.front() != '/') return ErrorReply(400, "Invalid request target");
    const RequestTarget split = SplitTarget(target);
    const std::string& path = split.path;
    const FaultRule* fault = FindFault(faults_, path);

    Reply reply;
    if (path.starts_with(PICTURES)) {
        reply = Picture(std::string_view(path).substr(PICTURES.size()), ifNoneMatch, fault);
    } else if (path.ends_with(".json")) {
        // Drops the five characters of ".json": "/crossPromos.json" asks for "/crossPromos", and
        // "/.json" for the root "/".
        const auto answer = database_.Answer(std::string_view(path).substr(0, path.size() - 5), split.params);
        reply.status = answer->status;
        // Points at the body but shares ownership of the whole answer, which stays alive even if
        // the database drops it.
        reply.body = std::shared_ptr<const std::string>(answer, &answer->body);
        // As the hosted interface answers: a client asks again rather than keeping an answer.
        reply.headers = "Cache-Control: no-cache\r\n";
    } else {
        reply = ErrorReply(404, "Not found");
    }

    // WrongPicture was already dealt with in Picture(); on any other path it changes nothing.
    if (!fault || fault->kind == FaultKind::WrongPicture) return reply;
    switch (fault->kind) {
        case FaultKind::Status: return ErrorReply(fault->status, "fault injected");
        case FaultKind::Garbage:
            // Set even when the real answer was a 404 or 304, so the client meets the bad bytes
            // under a success status.
            reply.status = 200;
            reply.body = Text(std::string("<<not json \x01\x02\xff>>", 17));
            reply.headers.clear();
            return reply;
        default:
            // The right answer goes along with the rule, as a pointer into faults_ rather than a
            // copy, so the rules must outlive the reply.
            reply.fault = fault;
            return reply;
    }
}

}  // namespace promo
