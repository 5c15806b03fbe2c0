/*
 * Serves picture files from a memory store keyed by resolved path. A request's relative name is
 * resolved to a path below the folder, and one stat then tells whether the kept copy still
 * matches. On a match the shared picture is handed out; otherwise the file is read without the
 * lock, hashed for its ETag and stored under the lock. The store and its byte count change
 * together, under the same mutex.
 */
#include "Pictures.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "Database.h"
#include "engine/core/BoundedRead.h"
#include "engine/core/Hash.h"

namespace promo {
namespace {

// Inside the folder only: no ".." segment, and the resolved path (links followed) still below it.
std::optional<std::filesystem::path> Resolve(const std::filesystem::path& folder, std::string_view relative) {
    // An embedded NUL would cut the path short once it reaches stat as a C string.
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
    for (const auto& part : std::filesystem::path(relative))
        if (part == "..") return std::nullopt;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, error);
    if (error) return std::nullopt;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder / relative, error);
    if (error) return std::nullopt;
    // Compared segment by segment, so /data/pictures2 is not taken as below /data/pictures. An
    // absolute name replaces the folder in folder / relative and is refused here too.
    const auto [baseEnd, resolvedAt] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    if (baseEnd != base.end()) return std::nullopt;
    return resolved;
}

}  // namespace

bool Pictures::Stamp::operator==(const Stamp& other) const {
    return size == other.size && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
}

std::string PictureType(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".png") return "image/png";
    if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

Pictures::Found Pictures::Get(std::string_view relative) {
    Found found;
    const auto file = Resolve(folder_, relative);
    struct stat status {};
    if (!file || ::stat(file->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        found.problem = Problem::NotFound;
        return found;
    }
    found.file = *file;
    // Taken before the read: if the file changes meanwhile, the kept stamp is already stale and
    // the next request reads again.
    const Stamp stamp{status.st_mtim, status.st_ctim, status.st_size, status.st_ino};
    const std::string key = file->string();
    {
        std::lock_guard lock(mutex_);
        if (const auto kept = kept_.find(key); kept != kept_.end() && kept->second.stamp == stamp) {
            found.picture = kept->second.picture;
            return found;
        }
    }
    // Read outside the lock: a large picture read from a slow disk holds only its own request.
    // Up to what the game takes in one answer: a larger one is no picture it could load.
    engine::BoundedText read = engine::ReadRegularFile(*file, Database::MAX_FILE_BYTES);
    if (read.problem == engine::BoundedText::Problem::TooLarge) {
        found.problem = Problem::TooLarge;
        return found;
    }
    if (!read.ok()) {
        found.problem = Problem::NotFound;
        return found;
    }
    auto picture = std::make_shared<Picture>();
    picture->etag = "\"" + engine::Sha1Hex(read.text) + "\"";
    picture->bytes = std::move(read.text);
    picture->type = PictureType(*file);
    found.picture = picture;
    std::lock_guard lock(mutex_);
    // Another request may have stored the same file during the read; its size comes off first, so
    // keptBytes_ stays the sum of the entries.
    if (const auto old = kept_.find(key); old != kept_.end()) {
        keptBytes_ -= old->second.picture->bytes.size();
        kept_.erase(old);
    }
    // With 60 MiB kept, a 6 MiB picture empties the store. Replies still sending hold their own
    // share of the bytes.
    if (keptBytes_ + picture->bytes.size() > MAX_KEPT_BYTES) {
        kept_.clear();
        keptBytes_ = 0;
    }
    kept_[key] = Kept{stamp, picture};
    keptBytes_ += picture->bytes.size();
    return found;
}

}  // namespace promo
