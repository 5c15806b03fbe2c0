// The PNG codec: lossless round trips, byte-stable encoding across processes,
// decoding of other encoders' files, and refusal of bad or oversize input.
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csetjmp>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "engine/core/Debug.h"
#include "engine/core/Hash.h"
#include "engine/image/Png.h"
#include "support/LogCapture.h"

// PNG bytes come from three sources here: Png::Encode, files assembled chunk by chunk, and
// libpng's own writer, which supplies the colour types, bit depths and interlacing that other
// encoders use. They go through Png::Decode or, slice by slice, through PngDecoder, and the result
// is compared with known pixels or with an expected error. ParseChunks and FixCrc take a finished
// file apart and reseal it after damage. RunEncodeChild runs the encoder in a second process,
// handing it the environment declared here. Pictures and noise come from fixed seeds, so a failure
// can be repeated.
extern char** environ;

using engine::Color32;
using engine::Png;
using engine::PngLimits;
using engine::Texture2D;
using test_pictures::SeededPicture;

namespace {

using Bytes = std::vector<uint8_t>;

// --- Hand-made files: chunks with correct CRCs, so that libpng's CRC check is not what rejects them.

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
    // Bitwise CRC-32, low bit first. The result is the raw register: callers invert it with ~ to
    // get the value a PNG file stores.
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// Big-endian, as PNG stores its integers: 13 becomes 00 00 00 0D. The shift is signed so that the
// loop can end by going below zero.
void PutU32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Each byte is widened before it is shifted; a plain uint8_t would promote to int, and a high
// first byte would reach the sign bit. Four bytes must be readable at p.
uint32_t GetU32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

const Bytes SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The length counts the data alone, while the CRC covers type and data but not the length; hence
// the two are joined in typed first. With no data the chunk is 12 bytes long. The type must have
// four characters.
Bytes Chunk(const std::string& type, const Bytes& data) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(data.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutU32(out, ~Crc32(typed.data(), typed.size()));
    return out;
}

// Values go in unchecked, so that tests can ask for a zero width or RGBA at 4 bits. The three
// trailing zeros are the compression, filter and interlace methods, which bring the data to 13
// bytes.
Bytes Ihdr(uint32_t width, uint32_t height, uint8_t bitDepth = 8, uint8_t colorType = 6) {
    Bytes data;
    PutU32(data, width);
    PutU32(data, height);
    data.insert(data.end(), {bitDepth, colorType, 0, 0, 0});
    return Chunk("IHDR", data);
}

// Puts the signature first and the chunks after it in the order given, without checking that they
// make a complete picture.
Bytes File(std::initializer_list<Bytes> chunks) {
    Bytes out = SIGNATURE;
    for (const Bytes& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

// A valid zlib stream of one stored block: inflates without error to exactly `raw`.
Bytes StoredZlib(const Bytes& raw) {
    // 0x78 0x01 is the zlib header; the third byte opens a deflate block that is both final and
    // stored uncompressed.
    Bytes out = {0x78, 0x01, 0x01};
    // A stored block has a 16-bit length, so raw must not exceed 65535 bytes.
    const auto length = static_cast<uint16_t>(raw.size());
    // The length goes low byte first, followed by its complement: 30 bytes give 1E 00 E1 FF.
    // Inflate rejects the block if the two disagree.
    out.insert(out.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                           static_cast<uint8_t>(~length), static_cast<uint8_t>(~length >> 8)});
    out.insert(out.end(), raw.begin(), raw.end());
    // The Adler-32 checksum that ends a zlib stream. For 30 zero bytes a stays 1 and b reaches 30,
    // which is written as 00 1E 00 01, high byte first unlike the block length.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutU32(out, (b << 16) | a);
    return out;
}

// The data is a copy, so it keeps the old bytes when the file is changed; offset leads back to the
// place in the file.
struct ParsedChunk {
    std::string type;
    Bytes data;
    size_t offset;  // of the length field
};

// Steps over the signature without comparing it and leaves CRCs unchecked, so it also reads files
// damaged on purpose.
std::vector<ParsedChunk> ParseChunks(const Bytes& file) {
    std::vector<ParsedChunk> chunks;
    size_t at = SIGNATURE.size();
    // 12 bytes are the smallest chunk: length, type and CRC at four each.
    while (at + 12 <= file.size()) {
        const uint32_t length = GetU32(&file[at]);
        // A length that runs past the end stops the walk, and the whole chunks found so far are
        // returned.
        if (at + 12 + length > file.size()) break;
        chunks.push_back({std::string(file.begin() + at + 4, file.begin() + at + 8),
                          Bytes(file.begin() + at + 8, file.begin() + at + 8 + length), at});
        at += 12 + length;
    }
    return chunks;
}

// Rewrites a chunk's CRC after its data was changed in place.
void FixCrc(Bytes& file, const ParsedChunk& chunk) {
    // The CRC is taken over the bytes now in the file. From chunk only the offset and the data
    // size are used, as its data still holds the content from before the change.
    const size_t typeAt = chunk.offset + 4;
    const uint32_t crc = ~Crc32(&file[typeAt], 4 + chunk.data.size());
    for (int i = 0; i < 4; ++i) file[typeAt + 4 + chunk.data.size() + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

// --- Files from another encoder: libpng's own writer with its default (adaptive) settings.

struct ForeignPicture {
    const char* label;
    int width;
    int height;
    int colorType;
    int bitDepth;
    // For a palette picture each sample is an index into palette.
    std::vector<uint32_t> samples;  // channel samples in file order, row by row
    std::vector<png_color> palette;
    // May be shorter than palette; the entries it does not reach are opaque.
    std::vector<uint8_t> paletteAlpha;
    // Grey files use only its last field, gray; RGB files use red, green and blue. It is given at
    // the file's own bit depth.
    std::optional<png_color_16> transparentColor;
    // One colour per pixel, row by row. The test indexes it up to width * height, so it must hold
    // that many.
    std::vector<Color32> expected;
};

// Grey and palette pictures fall to the default: one sample a pixel, be it a level or an index.
int Channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;
    }
}

// Rows packed as the file stores them: MSB first below 8 bits, big-endian at 16.
std::vector<Bytes> PackRows(const ForeignPicture& picture) {
    const int perRow = picture.width * Channels(picture.colorType);
    std::vector<Bytes> rows(picture.height);
    for (int y = 0; y < picture.height; ++y) {
        Bytes& row = rows[y];
        // Starting again at zero makes each row begin on a fresh byte, as PNG requires. Three
        // 4-bit samples thus take two bytes, the last four bits staying zero.
        int bitsUsed = 0;
        for (int i = 0; i < perRow; ++i) {
            const uint32_t sample = picture.samples[static_cast<size_t>(y * perRow + i)];
            if (picture.bitDepth == 16) {
                row.push_back(static_cast<uint8_t>(sample >> 8));
                row.push_back(static_cast<uint8_t>(sample));
            } else if (picture.bitDepth == 8) {
                row.push_back(static_cast<uint8_t>(sample));
            } else {
                if (bitsUsed % 8 == 0) row.push_back(0);
                // The first sample lands in the highest bits: at 2 bits, the samples 0, 1, 2, 3
                // are shifted by 6, 4, 2 and 0 and give 0x1B. A sample wider than the bit depth
                // would spill into its neighbour.
                row.back() |= static_cast<uint8_t>(sample << (8 - picture.bitDepth - bitsUsed % 8));
                bitsUsed += picture.bitDepth;
            }
        }
    }
    return rows;
}

// libpng hands over the file in many pieces, so each call appends. The pointer it gives back is
// the one WriteForeign passed to png_set_write_fn.
void AppendOutput(png_structp png, png_bytep data, size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Holds no object with a destructor, so libpng's longjmp skips none.
bool WriteForeign(const ForeignPicture& picture, png_bytepp rows, bool interlaced, bool ancillaryChunks, Bytes& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns zero at first; an error in any libpng call below jumps back here with a
    // nonzero value. Both pointers are set before this line and not changed after it, so they are
    // still valid for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendOutput, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
    if (!picture.paletteAlpha.empty())
        png_set_tRNS(png, info, picture.paletteAlpha.data(), static_cast<int>(picture.paletteAlpha.size()), nullptr);
    // Grey and RGB files name a single transparent colour where a palette has an alpha table, so
    // the table is null and its count zero.
    if (picture.transparentColor) png_set_tRNS(png, info, nullptr, 0, &*picture.transparentColor);
    if (ancillaryChunks) {
        // A linear gamma and a profile-less sRGB tag: a colour-managing decoder would alter the samples.
        png_set_gAMA(png, info, 1.0);
        // png_text takes non-const pointers, hence writable arrays and not string literals.
        char key[] = "Comment";
        char text[] = "made by another encoder";
        png_text entry{};
        entry.compression = PNG_TEXT_COMPRESSION_zTXt;
        entry.key = key;
        entry.text = text;
        png_set_text(png, info, &entry, 1);
        png_time stamp{2024, 5, 6, 7, 8, 9};
        png_set_tIME(png, info, &stamp);
    }
    // Writes the header chunks from info, so whatever belongs ahead of the pixels has to be set by
    // now.
    png_write_info(png, info);
    // Takes the rows of the whole picture at once and, for an interlaced file, goes over them for
    // each pass itself.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// rows owns the bytes that rowPointers point into, so it has to stay alive and unchanged until
// WriteForeign returns. A failed write marks the test as failed but does not end it; the caller
// gets whatever was written before the error.
Bytes EncodeForeign(const ForeignPicture& picture, bool interlaced = false, bool ancillaryChunks = false) {
    std::vector<Bytes> rows = PackRows(picture);
    std::vector<png_bytep> rowPointers;
    for (Bytes& row : rows) rowPointers.push_back(row.data());
    Bytes out;
    if (!WriteForeign(picture, rowPointers.data(), interlaced, ancillaryChunks, out)) ADD_FAILURE() << "libpng write failed";
    return out;
}

// --- The child program that encodes in a process of its own.

std::optional<Bytes> RunEncodeChild(int width, int height, uint32_t seed) {
    // Returns the child's standard output, or nullopt when it could not be started, was killed by
    // a signal or exited with a nonzero code.
    const std::string program = std::string(OUTPOST_BINARY_DIR) + "/tests/png_encode_child";
    std::vector<std::string> args = {program, std::to_string(width), std::to_string(height), std::to_string(seed)};
    std::vector<char*> argv;
    // args is complete before the pointers are taken; adding to it later could move the strings
    // and leave argv dangling.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the pipe's write end becomes standard output. Both original descriptors are
    // then closed there, leaving standard output as its one hold on the pipe.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end before reading: read reports the end only when no
    // write end is open, so the loop below would otherwise wait forever.
    close(fds[1]);
    Bytes out;
    if (spawned == 0) {
        uint8_t buffer[4096];
        // The output is drained before waitpid. A picture larger than the pipe's buffer would
        // block the child in its write, and a parent already waiting for its exit would never
        // empty the pipe.
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0) {
                // A signal that interrupts the read is no failure, so the read is tried again.
                if (errno == EINTR) continue;
                break;
            }
            out.insert(out.end(), buffer, buffer + n);
        }
    }
    close(fds[0]);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// Colours fill the picture row by row: at width 4 the sixth goes to x 1, y 1. More than width *
// height of them would run below the last row.
Texture2D PictureOf(int width, int height, std::initializer_list<Color32> colors) {
    Texture2D texture(width, height);
    int i = 0;
    for (Color32 color : colors) {
        texture.SetPixel(i % width, i / width, color);
        ++i;
    }
    return texture;
}

class PngTest : public ::testing::Test {
protected:
    // gtest makes a new fixture for each test, so the setting also holds when a test is run alone.
    void SetUp() override { engine::Debug::SetStderrEnabled(false); }
};

}  // namespace

TEST_F(PngTest, DecodeOfEncodeGivesThePictureBack) {
    Texture2D gradient(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            gradient.SetPixel(x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5), 128, 255});
    // Colours under zero alpha must survive: nothing may premultiply or clear them.
    Texture2D invisible(5, 3);
    // Red climbs in steps of 17 to 238, so the 15 pixels differ from one another although all have
    // zero alpha.
    for (int i = 0; i < 15; ++i) invisible.SetPixel(i % 5, i / 5, {static_cast<uint8_t>(i * 17), 200, 3, 0});
    const struct {
        const char* label;
        Texture2D picture;
    } cases[] = {
        {"1x1 opaque", PictureOf(1, 1, {{10, 20, 30, 255}})},
        {"1x1 transparent", PictureOf(1, 1, {{0, 0, 0, 0}})},
        {"3x5 odd", SeededPicture(3, 5, 1)},
        {"17x1 row", SeededPicture(17, 1, 2)},
        {"1x17 column", SeededPicture(1, 17, 3)},
        {"31x7 random", SeededPicture(31, 7, 4)},
        {"gradient", gradient},
        {"colours under zero alpha", invisible},
        {"300x200 random, many IDAT chunks", SeededPicture(300, 200, 5)},
        {"4096x1 widest allowed", SeededPicture(4096, 1, 6)},
        {"1x4096 tallest allowed", SeededPicture(1, 4096, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Bytes bytes = Png::Encode(c.picture);
        ASSERT_FALSE(bytes.empty());
        const auto result = Png::Decode(bytes);
        // Fatal, since the lines below dereference the texture.
        ASSERT_TRUE(result.Ok()) << result.error;
        EXPECT_TRUE(result.error.empty());
        EXPECT_EQ(result.texture->Width(), c.picture.Width());
        EXPECT_EQ(result.texture->Height(), c.picture.Height());
        EXPECT_TRUE(*result.texture == c.picture);
    }
}

TEST_F(PngTest, EncodingHoldsOnlyHeaderDataAndEnd) {
    const Bytes bytes = Png::Encode(SeededPicture(300, 200, 9));
    ASSERT_GE(bytes.size(), SIGNATURE.size());
    EXPECT_TRUE(std::equal(SIGNATURE.begin(), SIGNATURE.end(), bytes.begin()));
    const auto chunks = ParseChunks(bytes);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    // IEND has no data, so its 12 bytes must end exactly at the end of the file.
    EXPECT_EQ(chunks.back().offset + 12, bytes.size()) << "bytes after IEND";
    // Even one text or time chunk between header and end would fail here. A time stamp would also
    // make the bytes differ from run to run.
    for (size_t i = 1; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].type, "IDAT") << "chunk " << i;
    const Bytes& ihdr = chunks.front().data;
    ASSERT_EQ(ihdr.size(), 13u);
    // Width is at byte 0 of the header data and height at byte 4; bit depth, colour type,
    // compression, filter and interlacing follow, one byte each.
    EXPECT_EQ(GetU32(&ihdr[0]), 300u);
    EXPECT_EQ(GetU32(&ihdr[4]), 200u);
    EXPECT_EQ(ihdr[8], 8) << "bit depth";
    EXPECT_EQ(ihdr[9], 6) << "colour type RGBA";
    EXPECT_EQ(ihdr[12], 0) << "not interlaced";
}

// A fresh process has its own heap and address layout, so output that depended on either could
// pass the repeat in this process and still differ in the child.
TEST_F(PngTest, SamePictureGivesSameBytesInAnotherProcess) {
    const struct {
        int width, height;
        uint32_t seed;
    } pictures[] = {{1, 1, 11}, {37, 23, 12}, {320, 240, 13}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height));
        const Bytes mine = Png::Encode(SeededPicture(p.width, p.height, p.seed));
        EXPECT_EQ(Png::Encode(SeededPicture(p.width, p.height, p.seed)), mine) << "same process, second time";
        const auto child = RunEncodeChild(p.width, p.height, p.seed);
        ASSERT_TRUE(child.has_value()) << "png_encode_child did not run";
        // Equal hashes are implied by the byte comparison below; they give a failure a short line
        // to read beside the long dump.
        EXPECT_EQ(engine::Sha1Hex(*child), engine::Sha1Hex(mine));
        EXPECT_EQ(*child, mine);
    }
}

// Cached pictures are validated by these hashes. If this fails, the encoder's output
// moved (a setting, libpng or zlib changed): every cache and published hash needs a migration.
// The second picture is random, so its file spans two IDAT chunks.
TEST_F(PngTest, EncodingMatchesTheRecordedFormat) {
    // This picture is spelled out, while the next one also depends on SeededPicture. If only the
    // second hash fails, the generator may be what changed.
    EXPECT_EQ(engine::Sha1Hex(Png::Encode(PictureOf(1, 1, {{255, 0, 0, 255}}))), "F6C5D264926B42AE508AC2039B3FD2B2F41E0686");
    EXPECT_EQ(engine::Sha1Hex(Png::Encode(SeededPicture(64, 48, 2024))), "21EB62F4658C0452EA04CCB352FD0C78B8DA56A2");
}

// A PNG cannot have a zero dimension, so there is no file to write. An empty result is also what
// png_encode_child turns into exit code 1.
TEST_F(PngTest, EmptyTextureEncodesToNothing) {
    EXPECT_TRUE(Png::Encode(Texture2D()).empty());
    EXPECT_TRUE(Png::Encode(Texture2D(0, 5)).empty());
}

TEST_F(PngTest, OtherEncodersFilesBecomeRgba8) {
    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    auto gray = [](uint8_t v, uint8_t a = 255) { return Color32{v, v, v, a}; };
    // Low depths are stretched to the full range: 1 of 3 becomes 85 and 7 of 15 becomes 119.
    // 16-bit samples are rounded, not cut: 0x12FF gives 19, though its high byte is 18. A
    // transparent level is matched before that reduction: 0x1234 and 0x1235 both end as 18, but
    // only the first gets alpha 0.
    const ForeignPicture cases[] = {
        {"gray 1-bit", 4, 2, PNG_COLOR_TYPE_GRAY, 1, {0, 1, 1, 0, 1, 0, 0, 1}, {}, {}, {},
         {gray(0), gray(255), gray(255), gray(0), gray(255), gray(0), gray(0), gray(255)}},
        {"gray 2-bit", 4, 1, PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2, 3}, {}, {}, {},
         {gray(0), gray(85), gray(170), gray(255)}},
        {"gray 4-bit, odd width", 3, 1, PNG_COLOR_TYPE_GRAY, 4, {0, 7, 15}, {}, {}, {},
         {gray(0), gray(119), gray(255)}},
        {"gray 8-bit with a transparent level", 3, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 8, 200}, {}, {},
         png_color_16{0, 0, 0, 0, 7}, {gray(7, 0), gray(8), gray(200)}},
        {"gray 16-bit", 4, 1, PNG_COLOR_TYPE_GRAY, 16, {0x0000, 0x8080, 0xFFFF, 0x1234}, {}, {}, {},
         {gray(0), gray(128), gray(255), gray(18)}},
        {"gray 16-bit with a transparent level", 2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x1234, 0x1235}, {}, {},
         png_color_16{0, 0, 0, 0, 0x1234}, {gray(18, 0), gray(18)}},
        {"gray+alpha 8-bit", 2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 20, 30, 255}, {}, {}, {},
         {gray(10, 20), gray(30, 255)}},
        {"gray+alpha 16-bit", 2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0xFFFF, 0x0000, 0x0101, 0x8080}, {}, {}, {},
         {gray(255, 0), gray(1, 128)}},
        {"RGB 8-bit with a transparent colour", 2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 1, 2, 4}, {}, {},
         png_color_16{0, 1, 2, 3, 0}, {{1, 2, 3, 0}, {1, 2, 4, 255}}},
        {"RGB 16-bit", 2, 1, PNG_COLOR_TYPE_RGB, 16, {0xFFFF, 0x0000, 0x8080, 0x0101, 0x1234, 0x12FF}, {}, {}, {},
         {{255, 0, 128, 255}, {1, 18, 19, 255}}},
        {"RGBA 16-bit", 1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0x1234, 0x5678, 0x9ABC, 0xDEF0}, {}, {}, {},
         {{18, 86, 154, 222}}},
        {"palette 8-bit, shorter alpha table", 4, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 1},
         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {0, 128}, {},
         {{255, 0, 0, 0}, {0, 255, 0, 128}, blue, {0, 255, 0, 128}}},
        {"palette 2-bit", 4, 1, PNG_COLOR_TYPE_PALETTE, 2, {3, 0, 1, 2},
         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}}, {}, {}, {{9, 9, 9, 255}, red, green, blue}},
        {"palette 1-bit, odd size", 3, 3, PNG_COLOR_TYPE_PALETTE, 1, {1, 0, 1, 0, 1, 0, 1, 0, 1},
         {{255, 0, 0}, {0, 0, 255}}, {}, {}, {blue, red, blue, red, blue, red, blue, red, blue}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = Png::Decode(EncodeForeign(c));
        ASSERT_TRUE(result.Ok()) << result.error;
        ASSERT_EQ(result.texture->Width(), c.width);
        ASSERT_EQ(result.texture->Height(), c.height);
        for (int i = 0; i < c.width * c.height; ++i) {
            const Color32 got = result.texture->GetPixel(i % c.width, i / c.width);
            // The row-by-row order of expected matches the x and y worked out from i above.
            const Color32 want = c.expected[static_cast<size_t>(i)];
            EXPECT_EQ(got, want) << "pixel " << i << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                 << "," << int(got.a);
        }
    }
}

TEST_F(PngTest, InterlacingAndAncillaryChunksLeaveTheSamplesAsStored) {
    const Texture2D picture = SeededPicture(13, 11, 21);
    ForeignPicture foreign{"rgba", 13, 11, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}, {}, {}};
    // The pixel bytes are already in RGBA order, so each one serves as a sample: 13 * 11 * 4 = 572
    // of them.
    for (uint8_t byte : picture.Pixels()) foreign.samples.push_back(byte);
    const Bytes file = EncodeForeign(foreign, /*interlaced=*/true, /*ancillaryChunks=*/true);
    bool sawGamma = false;
    // Confirms that the gamma chunk really is in the file; without it the comparison below would
    // say nothing about gamma being ignored.
    for (const auto& chunk : ParseChunks(file)) sawGamma = sawGamma || chunk.type == "gAMA";
    ASSERT_TRUE(sawGamma);
    const auto result = Png::Decode(file);
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_TRUE(*result.texture == picture);
}

// A decode in slices gives what a decode at once gives, a slice never takes more rows than its budget
// holds (one at least), and the slices depend on the picture and the budget alone.
TEST_F(PngTest, ADecodeInSlicesKeepsToItsBudgetAndGivesTheSamePicture) {
    const Texture2D picture = SeededPicture(40, 30, 71);
    ForeignPicture foreign{"rgba", 40, 30, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}, {}, {}};
    for (uint8_t byte : picture.Pixels()) foreign.samples.push_back(byte);
    constexpr size_t ROW = 40 * 4;
    struct Case {
        const char* name;
        Bytes file;
        size_t budget;
        int steps;  // rows over all passes, budget / ROW at a time
    };
    // The picture has 30 rows. Three a step take 10 steps; a budget of one byte or none still
    // moves one row, hence 30. Interlaced, each of the seven passes counts all 30 rows, and 210
    // rows at seven a step are 30 steps again.
    const Case cases[] = {
        {"three rows a step", Png::Encode(picture), 3 * ROW, 10},
        {"a budget below a row still moves a row", Png::Encode(picture), 1, 30},
        {"a budget of no bytes too", Png::Encode(picture), 0, 30},
        {"interlaced: seven passes over the rows", EncodeForeign(foreign, /*interlaced=*/true), 7 * ROW, 30},
        {"all at once", Png::Encode(picture), SIZE_MAX, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PngDecoder decoder(c.file, PngLimits{});
        int steps = 0;
        // The cap makes a decoder that never finishes fail the step count instead of hanging the
        // test.
        for (bool done = false; !done && steps < 1000; ++steps) {
            // Step lowers the budget it is given, so each call gets a fresh copy.
            size_t budget = c.budget;
            done = decoder.Step(budget);
            // Taking whole rows of 160 bytes leaves the remainder unchanged. Budgets below one row
            // are left out, because there a row is moved that the budget does not cover.
            if (c.budget >= ROW) EXPECT_EQ(budget % ROW, c.budget % ROW) << "whole rows taken off the budget";
        }
        EXPECT_EQ(steps, c.steps);
        const auto result = decoder.TakeResult();
        ASSERT_TRUE(result.Ok()) << result.error;
        EXPECT_TRUE(*result.texture == picture);
    }
    // A file cut inside its pixels fails at the slice that reaches the cut, not before.
    Bytes cut = Png::Encode(SeededPicture(200, 200, 72));  // many IDAT chunks
    cut.resize(cut.size() * 2 / 3);
    engine::PngDecoder decoder(cut, PngLimits{});
    // 800 bytes are exactly one row of this picture, so the loop below advances a row at a time.
    size_t budget = 200 * 4;
    EXPECT_FALSE(decoder.Step(budget)) << "the first row is there";
    bool done = false;
    // Starts at 1 for the row already taken above.
    int rows = 1;
    for (; rows < 200 && !done; ++rows) {
        budget = 200 * 4;
        done = decoder.Step(budget);
    }
    ASSERT_TRUE(done);
    // Random pixels hardly compress, so two thirds of the file hold roughly 133 of the 200 rows.
    // Asking for more than 100 leaves slack and still rules out a failure at the start.
    EXPECT_GT(rows, 100) << "failed where the data ends";
    EXPECT_NE(decoder.TakeResult().error.find("PNG decode"), std::string::npos);
}

TEST_F(PngTest, BadInputIsAnErrorAndNeverACrash) {
    const Bytes valid = Png::Encode(SeededPicture(40, 30, 31));
    const auto chunks = ParseChunks(valid);
    ASSERT_GE(chunks.size(), 3u);
    // The second chunk is the first IDAT, and its offset is that of its length field. Cutting
    // there leaves signature and IHDR whole.
    const size_t firstIdat = chunks[1].offset;
    auto truncated = [&](size_t size) { return Bytes(valid.begin(), valid.begin() + static_cast<long>(size)); };
    std::mt19937 random(41);
    Bytes noise(2000);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    Bytes signedNoise = SIGNATURE;
    signedNoise.insert(signedNoise.end(), noise.begin(), noise.end());
    Bytes badIhdrCrc = valid;
    // 8 bytes of signature, 8 of length and type and 13 of header data put this at the first byte
    // of the CRC.
    badIhdrCrc[8 + 8 + 13] ^= 0x01;
    const Bytes end = Chunk("IEND", {});
    // 4x4 RGBA needs 4 * (1 + 16) = 68 bytes after inflating.
    const Bytes shortData = StoredZlib(Bytes(30, 0));

    // The oversize files have no IDAT, so the limit has to be noticed from the header alone. The
    // palette case carries exactly the 4 * (1 + 4) = 20 bytes its rows need, which leaves the
    // absent PLTE as its fault.
    const struct {
        const char* label;
        Bytes input;
        const char* fragment;  // in our own texts; libpng's messages are not pinned
    } cases[] = {
        {"empty", {}, "no data"},
        {"random bytes", noise, "signature"},
        {"signature only", SIGNATURE, "truncated"},
        {"signature then random bytes", signedNoise, ""},
        {"cut inside the signature", truncated(5), "signature"},
        {"cut inside IHDR", truncated(20), "truncated"},
        {"cut after IHDR", truncated(firstIdat), "truncated"},
        {"cut inside the first IDAT", truncated(firstIdat + 40), "truncated"},
        {"cut in the middle", truncated(valid.size() / 2), "truncated"},
        {"cut before IEND", truncated(valid.size() - 12), "truncated"},
        {"cut inside IEND's CRC", truncated(valid.size() - 1), "truncated"},
        {"IHDR with a wrong CRC", badIhdrCrc, ""},
        {"5000 x 10", File({Ihdr(5000, 10), end}), "exceeds the limit"},
        {"10 x 5000", File({Ihdr(10, 5000), end}), "exceeds the limit"},
        {"100000 x 100000", File({Ihdr(100000, 100000), end}), "exceeds the limit"},
        {"width beyond the PNG maximum", File({Ihdr(0x80000000u, 1), end}), ""},
        {"zero width", File({Ihdr(0, 10), end}), ""},
        {"zero height", File({Ihdr(10, 0), end}), ""},
        {"RGBA at 4 bits", File({Ihdr(4, 4, 4, 6), end}), ""},
        {"palette without PLTE", File({Ihdr(4, 4, 8, 3), Chunk("IDAT", StoredZlib(Bytes(20, 0))), end}), ""},
        {"no IDAT", File({Ihdr(4, 4), end}), ""},
        {"IDAT with a bad zlib header", File({Ihdr(4, 4), Chunk("IDAT", {0x00, 0x00, 0x01, 0x02}), end}), ""},
        {"IDAT with an invalid deflate block", File({Ihdr(4, 4), Chunk("IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF}), end}),
         ""},
        {"IDAT too short for the rows", File({Ihdr(4, 4), Chunk("IDAT", shortData), end}), ""},
        {"unknown critical chunk", File({Ihdr(4, 4), Chunk("ABCD", {1, 2, 3}), end}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::PngDecodeResult result;
        EXPECT_NO_THROW(result = Png::Decode(c.input));
        EXPECT_FALSE(result.Ok());
        EXPECT_FALSE(result.error.empty());
        // An empty fragment is found in any text, so for those cases only the checks above count.
        EXPECT_NE(result.error.find(c.fragment), std::string::npos) << result.error;
    }
}

TEST_F(PngTest, EveryLimitIsASettingCheckedAtItsBoundary) {
    const Bytes file = Png::Encode(SeededPicture(40, 30, 51));
    // 4800 bytes of RGBA pixels. The filter byte that each row has in the file is not part of this
    // limit, or the case at exactly this value would be refused.
    const size_t pixelBytes = 40 * 30 * 4;
    // The limits stand in the order width, height, input bytes, pixel bytes. Each pair of cases
    // moves one of them by a single step and leaves the others roomy, so a refusal can only come
    // from that one; a value equal to its limit is accepted.
    const struct {
        const char* label;
        PngLimits limits;
        bool accepted;
    } cases[] = {
        {"defaults", {}, true},
        {"width at the limit", {40, 4096, 1u << 24, 1u << 26}, true},
        {"width over", {39, 4096, 1u << 24, 1u << 26}, false},
        {"height at the limit", {4096, 30, 1u << 24, 1u << 26}, true},
        {"height over", {4096, 29, 1u << 24, 1u << 26}, false},
        {"input bytes at the limit", {4096, 4096, file.size(), 1u << 26}, true},
        {"input bytes over", {4096, 4096, file.size() - 1, 1u << 26}, false},
        {"pixel memory at the limit", {4096, 4096, 1u << 24, pixelBytes}, true},
        {"pixel memory over", {4096, 4096, 1u << 24, pixelBytes - 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = Png::Decode(file, c.limits);
        EXPECT_EQ(result.Ok(), c.accepted) << result.error;
        // The file itself is valid, and the word in the message shows that it was refused for its
        // size and not for some other reason.
        if (!c.accepted) {
            EXPECT_NE(result.error.find("limit"), std::string::npos) << result.error;
        }
    }
}

// Image data that inflates to garbage, or fails part-way, behind correct CRCs.
TEST_F(PngTest, CorruptedImageDataBehindValidCrcsNeverCrashes) {
    const Bytes valid = Png::Encode(SeededPicture(40, 30, 61));
    std::mt19937 random(62);
    int failures = 0;
    for (int round = 0; round < 300; ++round) {
        // Each round damages a new copy of the valid file, so flips do not pile up from round to
        // round.
        Bytes file = valid;
        const auto chunks = ParseChunks(file);
        const ParsedChunk& idat = chunks[1];
        ASSERT_EQ(idat.type, "IDAT");
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i) {
            // Adding 8 skips the length and the type, so only compressed data is hit and the chunk
            // structure stays intact.
            const size_t at = idat.offset + 8 + random() % idat.data.size();
            // Flips one bit. Two flips can meet on the same bit and cancel out, so a round may
            // leave the file as it was.
            file[at] ^= static_cast<uint8_t>(1u << (random() % 8));
        }
        FixCrc(file, idat);
        const auto result = Png::Decode(file);
        // Either outcome is allowed. A decode that succeeds must still have the size from IHDR,
        // which the flips never touch; one that fails must say why.
        if (result.Ok()) {
            EXPECT_EQ(result.texture->Width(), 40);
            EXPECT_EQ(result.texture->Height(), 30);
        } else {
            EXPECT_FALSE(result.error.empty());
            ++failures;
        }
    }
    EXPECT_GT(failures, 0) << "no mutation was detected at all";
}
