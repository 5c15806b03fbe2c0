// The pictures folder kept in memory: each file read once and served from
// memory until it changes (one stat a request tells), with its ETag. Only
// files inside the folder, links followed, are ever served.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace promo {

struct Picture {
    std::string bytes;
    std::string type;  ///< Content-Type
    std::string etag;  ///< quoted, from the bytes' hash
};

class Pictures {
public:
    explicit Pictures(std::filesystem::path folder) : folder_(std::move(folder)) {}

    enum class Problem { None, NotFound, TooLarge };
    struct Found {
        std::shared_ptr<const Picture> picture;
        std::filesystem::path file;  ///< where it was read from
        Problem problem = Problem::None;
    };

    /// The picture at `relative` below the folder ("a/b.png").
    Found Get(std::string_view relative);

    /// How many bytes of pictures are kept at most; past that the store is emptied and refilled.
    static constexpr std::size_t MAX_KEPT_BYTES = 64u * 1024 * 1024;

private:
    struct Stamp {
        std::timespec modified{}, changed{};
        off_t size = 0;
        ino_t inode = 0;
        bool operator==(const Stamp& other) const;
    };
    struct Kept {
        Stamp stamp;
        std::shared_ptr<const Picture> picture;
    };

    std::filesystem::path folder_;
    std::mutex mutex_;
    std::unordered_map<std::string, Kept> kept_;  ///< by resolved file
    std::size_t keptBytes_ = 0;
};

/// "image/png" for ".png" and so on.
std::string PictureType(const std::filesystem::path& file);

}  // namespace promo
