// A folder that a test can make read-only or full for real: a small tmpfs
// mounted on a fresh temporary folder when the test may mount (root), else a
// plain folder whose write permission is taken away (which binds everyone
// but root). A case that needs what neither gives skips with the reason.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace testing_support {

class SmallFileSystem {
public:
    /// A folder of about `bytes` capacity when a tmpfs can be mounted.
    explicit SmallFileSystem(std::size_t bytes = 256 * 1024);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    const std::filesystem::path& Path() const { return dir_.Path(); }
    /// True when Fill can run the folder out of space.
    bool CanFill() const { return mounted_; }
    /// Why a read-only folder or a full one cannot be made here; empty when both can.
    std::string Limitation() const;

    /// Makes the folder (read-only) or (writable) again; false if that cannot be done here.
    bool SetReadOnly(bool readOnly);
    /// Writes a filler file until no byte is left; false without a mounted file system.
    bool Fill();
    /// Removes the filler file.
    void Unfill();

private:
    TempDir dir_;
    bool mounted_ = false;
};

}  // namespace testing_support
