// The prefs database opened from arbitrary bytes: the store opens (moving a
// bad file aside) or runs in memory, never crashes; and whatever a flush
// reported as written is read back by the next open of the same folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/prefs/PrefsStore.h"

namespace {

std::filesystem::path folder;

void RemoveFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// A memory file system when there is one: the runs then measure SQLite and
// the store rather than the disk, and the durability check is the same.
const std::filesystem::path& Folder() {
    if (folder.empty()) {
        engine::Debug::SetStderrEnabled(false);
        const std::filesystem::path base =
            access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        std::string pattern = (base / "prefs-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        std::atexit(RemoveFolder);
    }
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = Folder();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
    {
        std::ofstream file(folder / engine::PrefsStore::FILE_NAME, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file) std::abort();
    }

    // The listing tool's way in first: it must not write, so the bytes are
    // still exactly the input afterwards.
    (void)engine::PrefsStore::OpenReadOnly(folder);
    {
        std::ifstream file(folder / engine::PrefsStore::FILE_NAME, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (after != std::string_view(reinterpret_cast<const char*>(data), size)) std::abort();
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename() != engine::PrefsStore::FILE_NAME) std::abort();
    }

    bool flushed = false;
    {
        engine::PrefsStore store(folder);
        (void)store.Entries();
        store.SetInt("fuzz.int", 1234567);
        store.SetString("fuzz.text", "written");
        store.DeleteKey("fuzz.gone");
        flushed = store.Flush();
        if (flushed && store.IsDirty()) std::abort();
    }
    if (flushed) {
        engine::PrefsStore again(folder);
        if (again.GetInt("fuzz.int") != 1234567 || again.GetString("fuzz.text") != "written" ||
            again.HasKey("fuzz.gone"))
            std::abort();
    }
    return 0;
}
