#pragma once
// TextLayout: rich text runs broken into lines, in pixels, with a chain of faces. Each character
// takes the first face of the chain that has a glyph for it; the bidirectional algorithm
// (FriBidi) orders right-to-left and left-to-right stretches within a line; each piece is then
// shaped by HarfBuzz through SDL_ttf with its script and direction.
//
// Lines break at explicit newlines and, when wrapping, where the script allows (after spaces,
// between CJK characters except before closing and after opening punctuation) before the piece
// that would pass the width; a stretch longer than a whole line breaks between its clusters.
// Spaces at the end of a line do not count towards its width; a line that starts because of
// wrapping drops its leading spaces.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RichText.h"

struct _TTF_Font;

namespace engine {

struct TextLayout {
    // The faces to write with, in the order glyphs are looked for (all at one pixel size), and
    // the direction of the paragraphs (right to left for Arabic).
    struct Faces {
        std::vector<_TTF_Font*> faces;
        bool rightToLeft = false;
    };
    struct Piece {
        std::string text;
        Color color;
        int link = -1;  // index into links, -1 outside links
        float x = 0, width = 0;  // from the line's left end, in visual order
        int face = 0;            // index into the faces
        bool rightToLeft = false;
        char script[5] = "Zyyy";  // ISO 15924, for shaping
        float top = 0;            // from the line's top to the top of this face's box
    };
    struct Line {
        std::vector<Piece> pieces;  // left to right as drawn
        float width = 0;
    };
    std::vector<Line> lines;
    std::vector<std::string> links;  // link ids, one per run in a link
    std::vector<char32_t> missingGlyphs;  // characters no face of the chain has, once each
    float lineHeight = 0;  // from one line's top to the next
    float fontHeight = 0;  // height of one line's glyphs
    float width = 0;       // the widest line
    bool rightToLeft = false;

    // Height of the first count lines (all lines by default).
    float HeightOf(size_t count) const;
    float height() const { return HeightOf(lines.size()); }

    // maxWidth <= 0: no wrapping. lineSpacing scales the faces' line height.
    static TextLayout Build(const std::vector<TextRun>& runs, const Faces& faces, float maxWidth, float lineSpacing);
    // One face, left to right.
    static TextLayout Build(const std::vector<TextRun>& runs, _TTF_Font* font, float maxWidth, float lineSpacing);

    // Sets font's direction and script for the next measure or render of piece's text.
    static void Prepare(_TTF_Font* font, const Piece& piece);
};

}  // namespace engine
