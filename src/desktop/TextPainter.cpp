/*
 * Turns label text into coloured word bitmaps and blits them onto a canvas. Draw splits the text
 * into runs with ParseMarkup and passes them to Layout, which measures words through Render,
 * breaks them into lines, shrinks the size if needed and then places them by alignment. Render and
 * Font fill two caches that last between calls, and Layout holds bare pointers into the word cache
 * while it works. A start-up failure is kept in error_, and Layout then draws nothing.
 */
#include "desktop/TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#ifndef OUTPOST_FONT_REGULAR
// Both defaults hang on the regular font's macro, so a build that sets that one must set the bold
// one too.
#define OUTPOST_FONT_REGULAR "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#define OUTPOST_FONT_BOLD "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace desktop {
namespace {

// A screen's worth of words at a few sizes; past this the cache starts over.
constexpr int MIN_PIXEL_SIZE = 4;
// Larger sizes are clamped to this, whereas sizes below the minimum are not drawn at all.
constexpr int MAX_PIXEL_SIZE = 400;

// Takes six or eight hex digits with or without the '#': "#ff8000" gives about (1, 0.5, 0, 1). On
// failure `out` is left as it was.
bool ParseHexColor(const std::string& value, glm::vec4& out) {
    std::string hex = value;
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Alpha starts at 255, so six digits mean opaque.
    unsigned parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        const std::string byte = hex.substr(i * 2, 2);
        // Checked first because stoul throws on non-digits and would accept a sign or leading
        // space.
        if (byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        parts[i] = static_cast<unsigned>(std::stoul(byte, nullptr, 16));
    }
    out = glm::vec4(parts[0], parts[1], parts[2], parts[3]) / 255.0f;
    return true;
}

}  // namespace

// "a<b>c</b>d" gives three runs: a, bold c, d. There is at least one run in the result, even for
// an empty text.
std::vector<TextRun> ParseMarkup(const std::string& text, bool richText) {
    std::vector<TextRun> runs(1);
    if (!richText) {
        runs[0].text = text;
        return runs;
    }
    int boldDepth = 0;
    // A stack, so that closing an inner colour brings back the one around it.
    std::vector<glm::vec4> colors;
    auto startRun = [&] {
        TextRun run;
        run.bold = boldDepth > 0;
        run.hasColor = !colors.empty();
        if (run.hasColor) run.color = colors.back();
        const TextRun& last = runs.back();
        // A tag that changes nothing visible, such as a nested <b>, continues the current run.
        if (last.bold == run.bold && last.hasColor == run.hasColor && (!run.hasColor || last.color == run.color)) return;
        // An empty run is overwritten, so adjacent tags leave no empty runs between them.
        if (last.text.empty()) runs.back() = run;
        else runs.push_back(run);
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const std::size_t end = text.find('>', i);
            if (end != std::string::npos) {
                const std::string tag = text.substr(i + 1, end - i - 1);
                bool known = true;
                glm::vec4 color;
                // A stray </b> is swallowed, but a stray </color> or a colour that does not parse
                // counts as unknown and is drawn as text.
                if (tag == "b") ++boldDepth;
                else if (tag == "/b") boldDepth = std::max(0, boldDepth - 1);
                else if (tag.rfind("color=", 0) == 0 && ParseHexColor(tag.substr(6), color)) colors.push_back(color);
                else if (tag == "/color" && !colors.empty()) colors.pop_back();
                else if (tag == "i" || tag == "/i" || tag.rfind("size=", 0) == 0 || tag == "/size") {
                } else known = false;
                if (known) {
                    startRun();
                    i = end + 1;
                    continue;
                }
            }
        }
        // For an unknown tag only the '<' is taken here and the scan goes on right after it, so in
        // "<<b>" the second '<' still opens a real tag.
        runs.back().text += text[i];
        ++i;
    }
    return runs;
}

// One rendered piece of text, its rows packed without padding at width * 4 bytes. It stays empty
// if rendering failed.
struct TextPainter::Word {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, white glyphs with coverage in alpha
};

TextPainter::TextPainter() {
    // Counted by the library: each painter starts it and ends its own share.
    if (TTF_Init() != 0) {
        error_ = std::string("cannot start the font library: ") + TTF_GetError();
        return;
    }
    initialised_ = true;
    // Opening both faces now reports a missing font at start-up rather than at the first label.
    if (!Font(24, false) || !Font(24, true)) error_ = std::string("cannot open the game's fonts: ") + TTF_GetError();
}

TextPainter::~TextPainter() {
    // Fonts have to be closed before TTF_Quit shuts the library down. Entries can be null, see
    // Font.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (initialised_) TTF_Quit();
}

_TTF_Font* TextPainter::Font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(bold ? OUTPOST_FONT_BOLD : OUTPOST_FONT_REGULAR, pixelSize);
    // A failed open is stored as null too, so the file is not tried again on later calls.
    fonts_[key] = font;
    return font;
}

const TextPainter::Word* TextPainter::Render(const std::string& text, int pixelSize, bool bold) {
    // Size and weight are part of the key: "24b:Hello" and "24:Hello" are separate entries.
    std::string key = std::to_string(pixelSize) + (bold ? "b:" : ":") + text;
    auto it = words_.find(key);
    if (it != words_.end()) return it->second.get();
    auto word = std::make_unique<Word>();
    TTF_Font* font = Font(pixelSize, bold);
    if (font && !text.empty()) {
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (rendered) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(rendered);
            if (rgba) {
                word->width = rgba->w;
                word->height = rgba->h;
                word->pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
                // Copied row by row because SDL may pad its rows, making pitch larger than width *
                // 4.
                for (int row = 0; row < rgba->h; ++row)
                    std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(row) * rgba->pitch,
                                rgba->w * 4, word->pixels.data() + static_cast<std::size_t>(row) * rgba->w * 4);
                SDL_FreeSurface(rgba);
            }
        }
    } else if (font) {
        word->height = TTF_FontHeight(font);
    }
    // Moving the unique_ptr into the map does not move the Word, so this pointer stays good until
    // the cache is cleared.
    const Word* result = word.get();
    words_.emplace(std::move(key), std::move(word));
    return result;
}

void TextPainter::Draw(Canvas2D& canvas, const engine::Text& label, glm::vec4 box, float pixelSize, glm::vec4 color) {
    if (label.text.empty()) return;
    // Italic has no face of its own here: BoldAndItalic is drawn bold, and plain italic as
    // regular.
    const bool bold = label.fontStyle == engine::FontStyle::Bold || label.fontStyle == engine::FontStyle::BoldAndItalic;
    Layout(canvas, ParseMarkup(label.text, label.supportRichText), box, pixelSize, color, label.alignment, bold, label.lineSpacing);
}

void TextPainter::Draw(Canvas2D& canvas, const std::string& text, glm::vec4 box, float pixelSize, glm::vec4 color,
                       engine::TextAnchor alignment, bool bold) {
    if (text.empty()) return;
    // Markup is off, so a '<' in these texts is drawn as it stands.
    Layout(canvas, ParseMarkup(text, false), box, pixelSize, color, alignment, bold, 1.0f);
}

void TextPainter::Layout(Canvas2D& canvas, const std::vector<TextRun>& runs, glm::vec4 box, float pixelSize, glm::vec4 color,
                         engine::TextAnchor alignment, bool labelBold, float lineSpacing) {
    // Rounding an infinite or NaN size would give no usable number.
    if (!error_.empty() || !std::isfinite(pixelSize)) return;
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 0, MAX_PIXEL_SIZE);
    if (size < MIN_PIXEL_SIZE) return;
    // The cache is emptied before a layout, never during one: the lines below hold its words.
    if (words_.size() >= MAX_WORDS) words_.clear();

    // Words placed on lines, wrapped at the box's width; a text that still does not fit (a word
    // wider than the box, more lines than it is tall) is set smaller until it does.
    struct Placed {
        const Word* word;
        int x;
        glm::vec4 color;
    };
    std::vector<std::vector<Placed>> lines;
    std::vector<int> widths;
    const int boxWidth = static_cast<int>(box.z - box.x);
    const int boxHeight = static_cast<int>(box.w - box.y);
    int lineHeight = 0;
    // Each retry drops a tenth, and at least one pixel: 24, 21, 18, 16 and so on down to
    // MIN_PIXEL_SIZE, where the loop ends.
    for (int tried = size;; tried = std::max(MIN_PIXEL_SIZE, std::min(tried - 1, tried * 9 / 10))) {
        TTF_Font* plain = Font(tried, false);
        if (!plain) return;
        int space = 0;
        TTF_SizeUTF8(plain, " ", &space, nullptr);
        // Every attempt starts from one empty line; lines and widths are kept at equal length,
        // index for index.
        lines.assign(1, {});
        widths.assign(1, 0);
        for (const TextRun& run : runs) {
            // A run's own colour still takes the label's alpha, so coloured words fade along with
            // the rest.
            const glm::vec4 runColor = run.hasColor ? run.color * glm::vec4(1, 1, 1, color.a) : color;
            std::size_t start = 0;
            while (start <= run.text.size()) {
                std::size_t end = run.text.find_first_of(" \n", start);
                if (end == std::string::npos) end = run.text.size();
                const std::string piece = run.text.substr(start, end - start);
                if (!piece.empty()) {
                    const Word* word = Render(piece, tried, run.bold || labelBold);
                    // In a box 100 wide, a word of 40 after 70 goes to a new line. A word too wide
                    // for the box stays alone on its line, and the width check below then asks for
                    // a smaller size.
                    if (widths.back() > 0 && widths.back() + word->width > boxWidth) {
                        lines.emplace_back();
                        widths.push_back(0);
                    }
                    lines.back().push_back({word, widths.back(), runColor});
                    widths.back() += word->width;
                }
                if (end >= run.text.size()) break;
                if (run.text[end] == '\n') {
                    lines.emplace_back();
                    widths.push_back(0);
                } else if (widths.back() > 0) {
                    // Spaces at the start of a line are dropped; those after a word widen it by
                    // the regular face's space, for bold text too.
                    widths.back() += space;
                }
                start = end + 1;
            }
        }
        // The floor of 0.1 keeps a zero or negative spacing from piling lines up or running them
        // upwards.
        lineHeight = static_cast<int>(TTF_FontLineSkip(plain) * std::max(0.1f, lineSpacing));
        // A single line passes the height test however low the box is, so only its width can
        // shrink it.
        const bool fits = *std::max_element(widths.begin(), widths.end()) <= boxWidth &&
                          lineHeight * static_cast<int>(lines.size()) <= std::max(boxHeight, lineHeight);
        if (fits || tried <= MIN_PIXEL_SIZE) break;
    }
    const int total = lineHeight * static_cast<int>(lines.size());
    // Relies on the anchors being numbered in rows of three: 5 gives column 2 and row 1, right and
    // middle.
    const int column = static_cast<int>(alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    int y = static_cast<int>(box.y);
    if (row == 1) y = static_cast<int>((box.y + box.w - total) / 2);
    if (row == 2) y = static_cast<int>(box.w) - total;
    for (std::size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        int x = static_cast<int>(box.x);
        if (column == 1) x = static_cast<int>((box.x + box.z - widths[i]) / 2);
        if (column == 2) x = static_cast<int>(box.z) - widths[i];
        // Words that failed to render have no width and no pixels to blit.
        for (const Placed& placed : lines[i])
            if (placed.word->width > 0)
                canvas.Blit(placed.word->pixels.data(), placed.word->width, placed.word->height, placed.word->width * 4,
                            x + placed.x, y, placed.color);
    }
}

}  // namespace desktop
