#pragma once
// TextLayout: rich text runs broken into lines with one font, in pixels of that font. Lines
// break at explicit newlines and, when wrapping, at spaces before a word that would pass the
// width (a word longer than a whole line breaks between its letters). Spaces at the end of a
// line do not count towards its width; a line that starts because of wrapping drops its
// leading spaces.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RichText.h"

struct _TTF_Font;

namespace engine {

struct TextLayout {
    struct Piece {
        std::string text;
        Color color;
        int link = -1;  // index into links, -1 outside links
        float x = 0, width = 0;  // from the line's start
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0;
    };
    std::vector<Line> lines;
    std::vector<std::string> links;  // link ids, one per run in a link
    float lineHeight = 0;  // from one line's top to the next
    float fontHeight = 0;  // height of one line's glyphs
    float width = 0;       // the widest line

    // Height of the first count lines (all lines by default).
    float HeightOf(size_t count) const;
    float height() const { return HeightOf(lines.size()); }

    // maxWidth <= 0: no wrapping. lineSpacing scales the font's line height.
    static TextLayout Build(const std::vector<TextRun>& runs, _TTF_Font* font, float maxWidth, float lineSpacing);
};

}  // namespace engine
