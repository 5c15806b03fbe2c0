// Labels through SDL_ttf: the game's markup (<b>, <color=#rrggbb>, <size=..>
// read as markup and not drawn), word wrap inside the label's rectangle and
// its alignment. Words are rendered once and kept, so a steady screen costs
// only the blits. Needs no display.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Text.h"
#include "desktop/Canvas2D.h"

struct _TTF_Font;
struct SDL_Surface;

namespace desktop {

/// One run of a label: the words between markup changes.
struct TextRun {
    std::string text;
    bool bold = false;
    /// Set by <color=...>; otherwise the label's colour.
    bool hasColor = false;
    glm::vec4 color{1.0f};
};

/// Splits a label into runs by its markup; unknown tags stay as text.
std::vector<TextRun> ParseMarkup(const std::string& text, bool richText);

class TextPainter {
public:
    /// Rendered words kept for the frames to come; past this many the cache starts again.
    static constexpr std::size_t MAX_WORDS = 4000;

    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    /// Empty when the fonts opened.
    const std::string& error() const { return error_; }

    /// Draws the label into the box (screen pixels: x0, y0, x1, y1) at that pixel size.
    void Draw(Canvas2D& canvas, const engine::Text& label, glm::vec4 box, float pixelSize, glm::vec4 color);
    /// The same for a text of the backend's own (ad covers, banners).
    void Draw(Canvas2D& canvas, const std::string& text, glm::vec4 box, float pixelSize, glm::vec4 color,
              engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool bold = false);

private:
    struct Word;
    _TTF_Font* Font(int pixelSize, bool bold);
    const Word* Render(const std::string& text, int pixelSize, bool bold);
    void Layout(Canvas2D& canvas, const std::vector<TextRun>& runs, glm::vec4 box, float pixelSize, glm::vec4 color,
                engine::TextAnchor alignment, bool bold, float lineSpacing);

    std::string error_;
    bool initialised_ = false;
    std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
    std::unordered_map<std::string, std::unique_ptr<Word>> words_;
};

}  // namespace desktop
