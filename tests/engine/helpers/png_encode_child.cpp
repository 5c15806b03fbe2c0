// Child program for the encoder determinism test: encodes the seeded picture
// named on its command line (width height seed) and writes the PNG to stdout.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../image/TestPictures.h"
#include "engine/image/Png.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: png_encode_child WIDTH HEIGHT SEED\n");
        return 2;
    }
    const auto picture = test_pictures::SeededPicture(std::stoi(argv[1]), std::stoi(argv[2]),
                                                      static_cast<uint32_t>(std::stoul(argv[3])));
    const auto bytes = engine::Png::Encode(picture);
    if (bytes.empty()) return 1;
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
