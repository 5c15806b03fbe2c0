// PNG codec over libpng's low-level API. libpng's errors arrive by longjmp, so each call sits in a
// small function that owns the setjmp and holds nothing with a destructor; buffers live outside.
#include "engine/image/Png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/Debug.h"

namespace engine {
namespace {

constexpr size_t SIGNATURE_BYTES = 8;
constexpr size_t IHDR_SIZE_END = 24;  // signature, chunk length and type, width, height

// THE ENCODER'S SETTINGS ARE A FILE FORMAT. The picture cache keeps the PNG
// bytes written here and decides validity by comparing their SHA-1 with the
// catalogue's hash. Changing any value below, the chunk list (IHDR, IDAT,
// IEND only: no time, text, gamma or colour chunks), or moving to a libpng or
// zlib whose output differs, changes the bytes and invalidates every cached
// picture and every published hash. Never change them without a migration;
// the golden hash test in tests/engine/image fails when the bytes move.
constexpr int ENCODE_BIT_DEPTH = 8;
constexpr int ENCODE_COLOR_TYPE = PNG_COLOR_TYPE_RGB_ALPHA;
constexpr int ENCODE_INTERLACE = PNG_INTERLACE_NONE;
// One filter for every row, not libpng's adaptive choice, whose heuristic has
// changed between libpng releases. Average, with run-length deflate: on
// photo-like banners that gave the smallest files of the fixed filters, an
// encode several times faster than the default strategy at level 6 (encoding
// runs on the main thread when a picture arrives), and about half Paeth's
// decode time (every cache hit decodes on the main thread). zlib ignores the
// level under RLE (it only has to be non-zero); it is pinned all the same.
constexpr int ENCODE_ROW_FILTER = PNG_FILTER_AVG;
constexpr int ENCODE_ZLIB_STRATEGY = Z_RLE;
constexpr int ENCODE_ZLIB_LEVEL = 6;
constexpr int ENCODE_ZLIB_MEM_LEVEL = 8;  // also sets deflate's block size
constexpr int ENCODE_ZLIB_WINDOW_BITS = 15;  // libpng narrows it for small pictures, by size alone
constexpr size_t ENCODE_IDAT_BYTES = 8192;    // largest IDAT chunk

// Lives across the setjmp regions, so it must stay trivially destructible.
struct Session {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const uint8_t* input = nullptr;
    size_t inputSize = 0;
    size_t inputOffset = 0;
    std::vector<uint8_t>* output = nullptr;  // encoding only
    char error[256] = {};
};

void OnError(png_structp png, png_const_charp message) {
    auto* session = static_cast<Session*>(png_get_error_ptr(png));
    std::snprintf(session->error, sizeof session->error, "%s", message ? message : "unknown libpng error");
    png_longjmp(png, 1);
}

// Hostile files can raise thousands of warnings; none of them changes the outcome.
void OnWarning(png_structp, png_const_charp) {}

void ReadInput(png_structp png, png_bytep out, size_t count) {
    auto* session = static_cast<Session*>(png_get_io_ptr(png));
    if (count > session->inputSize - session->inputOffset) png_error(png, "the data ends early (truncated file)");
    std::memcpy(out, session->input + session->inputOffset, count);
    session->inputOffset += count;
}

void WriteOutput(png_structp png, png_bytep data, size_t count) {
    auto* session = static_cast<Session*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        session->output->insert(session->output->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    // Outside the try block: nothing with a destructor is alive here.
    if (!stored) png_error(png, "out of memory for the encoded bytes");
}

void FlushOutput(png_structp) {}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
};

bool ReadHeader(Session& session, Header& header) {
    if (setjmp(png_jmpbuf(session.png))) return false;
    png_set_read_fn(session.png, &session, ReadInput);
    // The pixels depend on IHDR, PLTE, tRNS and IDAT alone; every other known
    // ancillary chunk is skipped unparsed, compressed text and profiles included.
    static const png_byte KEPT_CHUNKS[] = {'t', 'R', 'N', 'S', '\0'};
    png_set_keep_unknown_chunks(session.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(session.png, PNG_HANDLE_CHUNK_AS_DEFAULT, KEPT_CHUNKS, 1);
    png_read_info(session.png, session.info);
    int interlace = 0;
    png_get_IHDR(session.png, session.info, &header.width, &header.height, &header.bitDepth, &header.colorType,
                 &interlace, nullptr, nullptr);
    return true;
}

// Every colour type and depth becomes 8-bit RGBA, alpha not premultiplied.
bool RequestRgba8(Session& session, const Header& header, size_t& rowBytes) {
    if (setjmp(png_jmpbuf(session.png))) return false;
    png_structp png = session.png;
    if (header.bitDepth == 16) png_set_scale_16(png);
    if (header.colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (header.colorType == PNG_COLOR_TYPE_GRAY && header.bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool hasTransparency = png_get_valid(png, session.info, PNG_INFO_tRNS) != 0;
    if (hasTransparency) png_set_tRNS_to_alpha(png);
    if ((header.colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((header.colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, session.info);
    rowBytes = png_get_rowbytes(png, session.info);
    return true;
}

// Rows `next` up to `end` of the whole decode, counted over every interlace pass.
bool ReadRows(Session& session, png_bytepp rows, png_uint_32 height, uint64_t next, uint64_t end) {
    if (setjmp(png_jmpbuf(session.png))) return false;
    for (uint64_t call = next; call < end; ++call) png_read_row(session.png, rows[call % height], nullptr);
    return true;
}

// Reads up to IEND, so a file cut after its last row still fails.
bool ReadEnd(Session& session) {
    if (setjmp(png_jmpbuf(session.png))) return false;
    png_read_end(session.png, nullptr);
    return true;
}

bool WritePixels(Session& session, const Texture2D& texture) {
    if (setjmp(png_jmpbuf(session.png))) return false;
    png_structp png = session.png;
    png_set_write_fn(png, &session, WriteOutput, FlushOutput);
    png_set_IHDR(png, session.info, static_cast<png_uint_32>(texture.Width()),
                 static_cast<png_uint_32>(texture.Height()), ENCODE_BIT_DEPTH, ENCODE_COLOR_TYPE, ENCODE_INTERLACE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, ENCODE_ROW_FILTER);
    png_set_compression_level(png, ENCODE_ZLIB_LEVEL);
    png_set_compression_mem_level(png, ENCODE_ZLIB_MEM_LEVEL);
    png_set_compression_strategy(png, ENCODE_ZLIB_STRATEGY);
    png_set_compression_window_bits(png, ENCODE_ZLIB_WINDOW_BITS);
    png_set_compression_method(png, Z_DEFLATED);
    png_set_compression_buffer_size(png, ENCODE_IDAT_BYTES);
    png_write_info(png, session.info);
    const size_t rowBytes = static_cast<size_t>(texture.Width()) * Texture2D::BYTES_PER_PIXEL;
    const uint8_t* pixels = texture.Pixels().data();
    for (int y = 0; y < texture.Height(); ++y) png_write_row(png, pixels + static_cast<size_t>(y) * rowBytes);
    png_write_end(png, nullptr);
    return true;
}

// Frees libpng's structures on every way out of Encode.
struct WriteGuard {
    Session& session;
    ~WriteGuard() {
        if (session.png) png_destroy_write_struct(&session.png, &session.info);
    }
};

PngDecodeResult Failure(std::string text) {
    PngDecodeResult result;
    result.error = std::move(text);
    return result;
}

std::string SizeText(uint64_t width, uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Empty when a picture of this size may be decoded under the limits.
std::string CheckSize(uint64_t width, uint64_t height, const PngLimits& limits) {
    if (width > limits.maxWidth || height > limits.maxHeight || width > INT32_MAX || height > INT32_MAX)
        return "PNG of " + SizeText(width, height) + " pixels exceeds the limit of " +
               SizeText(limits.maxWidth, limits.maxHeight);
    // Both factors are below 2^31, so the product cannot wrap.
    const uint64_t pixelBytes = width * height * Texture2D::BYTES_PER_PIXEL;
    if (pixelBytes > limits.maxDecodedBytes)
        return "PNG of " + SizeText(width, height) + " pixels needs " + std::to_string(pixelBytes) +
               " bytes, more than the limit of " + std::to_string(limits.maxDecodedBytes);
    return {};
}

}  // namespace

// Lives at one address while libpng holds pointers to its session.
struct PngDecoder::State {
    Session session;
    Header header;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    uint64_t nextRow = 0;   // over every pass
    uint64_t totalRows = 0;
    size_t stride = 0;
    PngDecodeResult result;
    bool done = false;

    ~State() {
        if (session.png) png_destroy_read_struct(&session.png, &session.info, nullptr);
    }
    void Fail(std::string text) {
        result = Failure(std::move(text));
        done = true;
    }
    void Begin(std::span<const uint8_t> bytes, const PngLimits& limits);
};

void PngDecoder::State::Begin(std::span<const uint8_t> bytes, const PngLimits& limits) {
    if (bytes.empty()) return Fail("not a PNG: no data");
    if (bytes.size() > limits.maxInputBytes)
        return Fail("PNG of " + std::to_string(bytes.size()) + " bytes exceeds the limit of " +
                    std::to_string(limits.maxInputBytes) + " bytes");
    if (bytes.size() < SIGNATURE_BYTES || png_sig_cmp(bytes.data(), 0, SIGNATURE_BYTES) != 0)
        return Fail("not a PNG: the signature is missing");
    // IHDR must come first; its size is judged before libpng reads any further chunk.
    if (bytes.size() >= IHDR_SIZE_END && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        const std::string tooLarge =
            CheckSize(png_get_uint_32(bytes.data() + 16), png_get_uint_32(bytes.data() + 20), limits);
        if (!tooLarge.empty()) return Fail(tooLarge);
    }

    session.input = bytes.data();
    session.inputSize = bytes.size();
    session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
    if (!session.png) return Fail("PNG decode: libpng could not start");
    session.info = png_create_info_struct(session.png);
    if (!session.info) return Fail("PNG decode: libpng could not start");
    png_set_user_limits(session.png, limits.maxWidth, limits.maxHeight);

    if (!ReadHeader(session, header)) return Fail(std::string("PNG decode: ") + session.error);
    if (header.width == 0 || header.height == 0) return Fail("PNG decode: the picture has no pixels");
    const std::string tooLarge = CheckSize(header.width, header.height, limits);
    if (!tooLarge.empty()) return Fail(tooLarge);
    const size_t pixelBytes = static_cast<size_t>(header.width) * header.height * Texture2D::BYTES_PER_PIXEL;

    size_t rowBytes = 0;
    if (!RequestRgba8(session, header, rowBytes)) return Fail(std::string("PNG decode: ") + session.error);
    stride = static_cast<size_t>(header.width) * Texture2D::BYTES_PER_PIXEL;
    if (rowBytes != stride)
        return Fail("PNG decode: rows of " + std::to_string(rowBytes) + " bytes where " + std::to_string(stride) +
                    " were expected");
    const int passes = png_get_interlace_type(session.png, session.info) == PNG_INTERLACE_ADAM7 ? PNG_INTERLACE_ADAM7_PASSES : 1;
    totalRows = static_cast<uint64_t>(passes) * header.height;

    pixels.resize(pixelBytes);
    rows.resize(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * stride;
}

PngDecoder::PngDecoder(std::span<const uint8_t> bytes, const PngLimits& limits) : state_(std::make_unique<State>()) {
    try {
        state_->Begin(bytes, limits);
    } catch (const std::bad_alloc&) {
        state_->Fail("PNG decode: out of memory");
    }
}

PngDecoder::~PngDecoder() = default;

bool PngDecoder::Step(size_t& budgetBytes) {
    State& state = *state_;
    if (state.done) return true;
    // At least one row, so that a budget smaller than a row still moves on.
    const uint64_t rowsNow = std::max<uint64_t>(1, budgetBytes / state.stride);
    const uint64_t end = std::min(state.totalRows, state.nextRow + rowsNow);
    const uint64_t used = (end - state.nextRow) * state.stride;
    budgetBytes = used < budgetBytes ? budgetBytes - static_cast<size_t>(used) : 0;
    if (!ReadRows(state.session, state.rows.data(), state.header.height, state.nextRow, end)) {
        state.Fail(std::string("PNG decode: ") + state.session.error);
        return true;
    }
    state.nextRow = end;
    if (state.nextRow < state.totalRows) return false;
    if (!ReadEnd(state.session)) {
        state.Fail(std::string("PNG decode: ") + state.session.error);
        return true;
    }
    state.result.texture.emplace(static_cast<int>(state.header.width), static_cast<int>(state.header.height),
                                 std::move(state.pixels));
    state.done = true;
    return true;
}

PngDecodeResult PngDecoder::TakeResult() { return std::move(state_->result); }

PngDecodeResult Png::Decode(std::span<const uint8_t> bytes, const PngLimits& limits) {
    PngDecoder decoder(bytes, limits);
    for (size_t budget = SIZE_MAX; !decoder.Step(budget); budget = SIZE_MAX) {
    }
    return decoder.TakeResult();
}

std::vector<uint8_t> Png::Encode(const Texture2D& texture) {
    if (texture.Empty()) return {};
    std::vector<uint8_t> bytes;
    Session session;
    session.output = &bytes;
    session.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
    if (!session.png) {
        Debug::LogError("PNG encode: libpng could not start");
        return {};
    }
    WriteGuard guard{session};
    session.info = png_create_info_struct(session.png);
    if (!session.info || !WritePixels(session, texture)) {
        Debug::LogError(std::string("PNG encode failed: ") + (session.info ? session.error : "libpng could not start"));
        return {};
    }
    return bytes;
}

}  // namespace engine
