// A text label. The text is kept exactly as written, rich-text tags
// ("<b>", "<color=...>") included; drawing them is the renderer's business.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

/// Where the text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text final : public Graphic {
public:
    Text() { color = glm::vec4(0.196f, 0.196f, 0.196f, 1.0f); }

    /// The label, as written: markup is not parsed or removed.
    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Whether the renderer reads tags such as <b> as markup rather than as characters.
    bool supportRichText = true;
    float lineSpacing = 1.0f;
};

}  // namespace engine
