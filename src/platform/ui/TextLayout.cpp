/*
 * Turns coloured runs of text into measured lines of pieces, ready to be drawn from left to right.
 * Builder decodes the runs into one list of characters, and the later steps record their decisions
 * there and pass stretches of it around as half-open index ranges. Faces are chosen first, then
 * each paragraph gets scripts and direction levels, and after that it is broken into lines. That
 * order matters, because a width is measured on pieces, and pieces are cut wherever run, face,
 * level or script changes.
 */
#include "platform/ui/TextLayout.h"

#include <SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>
#include <cstring>

#include "platform/ui/TextScript.h"

namespace engine {

namespace {

// One character of the text with what layout decided for it.
struct Char {
    char32_t c = 0;
    int run = 0;
    // Index into the faces given to Build; Piece::face carries it on to the drawing code.
    int face = 0;
    int level = 0;  // bidirectional embedding level: odd is right to left
    // A four-letter script code, of which Pieces copies exactly four bytes.
    const char* script = "Zyyy";
};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: the upper bits give 3 and the lower six give 0x29. No check is
        // needed here, as DecodeUtf8 has already replaced surrogates and values past U+10FFFF.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-8 to code points; a byte that starts no valid sequence becomes U+FFFD.
void DecodeUtf8(const std::string& s, int run, std::vector<Char>& out) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length; 0 marks a byte that cannot start a character, such as a
        // stray continuation byte.
        size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = n != 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            ok = (t & 0xC0) == 0x80;
            // Six bits are added per byte: for E2 82 AC, c goes from 2 to 0x82 to 0x20AC.
            c = (c << 6) | (t & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back({0xFFFD, run});
            // Moves on by a single byte, so a broken sequence does not swallow what follows: E2 82
            // 41 gives two U+FFFD and then the letter A.
            i += 1;
            continue;
        }
        out.push_back({c, run});
        i += n;
    }
}

// Serves one layout: the constructor collects links, characters and face metrics, and Run appends
// lines to out_. It keeps references to the runs and faces, which must outlive it.
class Builder {
public:
    Builder(TextLayout& out, const std::vector<TextRun>& runs, const TextLayout::Faces& faces, float maxWidth)
        : out_(out), runs_(runs), faces_(faces), maxWidth_(maxWidth) {
        // One link index per run inside a link, so neighbouring links with equal ids stay apart.
        for (const TextRun& run : runs) {
            linkOf_.push_back(run.link.empty() ? -1 : static_cast<int>(out_.links.size()));
            if (!run.link.empty()) out_.links.push_back(run.link);
        }
        for (int r = 0; r < static_cast<int>(runs.size()); ++r) DecodeUtf8(runs[static_cast<size_t>(r)].text, r, chars_);
        float ascent = 0;
        for (TTF_Font* f : faces_.faces) ascent = std::max(ascent, static_cast<float>(TTF_FontAscent(f)));
        for (TTF_Font* f : faces_.faces) {
            // Puts the faces on a common baseline: with ascents of 30 and 24 the tops are 0 and 6.
            // With heights of 38 and 36 the font height is then 42, enough for both.
            faceTop_.push_back(ascent - static_cast<float>(TTF_FontAscent(f)));
            out_.fontHeight = std::max(out_.fontHeight, faceTop_.back() + static_cast<float>(TTF_FontHeight(f)));
        }
    }

    void Run() {
        ChooseFaces();
        size_t start = 0;
        // Runs one past the end so that the last paragraph is laid out too. A text ending in a
        // newline therefore gets an empty last line, and an empty text gets one empty line, which
        // Build removes.
        for (size_t i = 0; i <= chars_.size(); ++i)
            if (i == chars_.size() || chars_[i].c == U'\n') {
                Paragraph(start, i);
                start = i + 1;
            }
        for (const auto& l : out_.lines) out_.width = std::max(out_.width, l.width);
    }

private:
    bool Provides(int face, char32_t c) const {
        return TTF_GlyphIsProvided32(faces_.faces[static_cast<size_t>(face)], static_cast<Uint32>(c)) != 0;
    }

    // Each character takes the first face that has it; spaces, digits, punctuation and marks stay
    // in the face of the character before them where it has them, so a word or a phrase is
    // shaped in one piece.
    void ChooseFaces() {
        const int count = static_cast<int>(faces_.faces.size());
        for (size_t i = 0; i < chars_.size(); ++i) {
            Char& ch = chars_[i];
            ch.script = TextScript::ScriptOf(ch.c);
            if (ch.c == U'\n') continue;
            // The face before counts within the same paragraph; -1 means there is none to follow.
            const int before = i > 0 && chars_[i - 1].c != U'\n' ? chars_[i - 1].face : -1;
            const bool follows = i > 0 && (TextScript::IsCommon(ch.c) || TextScript::ContinuesCluster(chars_[i - 1].c, ch.c));
            if (before >= 0 && follows && Provides(before, ch.c)) {
                ch.face = before;
                continue;
            }
            ch.face = -1;
            for (int f = 0; f < count && ch.face < 0; ++f)
                if (Provides(f, ch.c)) ch.face = f;
            if (ch.face >= 0) continue;
            // No face has the character, but it still needs a valid index, so it joins its
            // neighbour's face or the first one.
            ch.face = std::max(0, before);
            // Control characters and ignorable ones draw nothing, so they are not reported as
            // missing.
            const bool needsGlyph = ch.c >= 0x20 && !TextScript::IsDefaultIgnorable(ch.c);
            auto& missing = out_.missingGlyphs;
            if (needsGlyph && std::find(missing.begin(), missing.end(), ch.c) == missing.end()) missing.push_back(ch.c);
        }
    }

    void Paragraph(size_t from, size_t to) {
        Scripts(from, to);
        Levels(from, to);
        // Lines are filled greedily. The current line starts at lineStart, and segmentStart is the
        // last place where it may break. With characters 10 wide, a limit of 65 and breaks after
        // spaces, "aaa bb cc" fits up to "aaa bb" (60), but the whole needs 90, so the line ends
        // before "cc".
        size_t lineStart = from, segmentStart = from;
        for (size_t i = from + 1; i <= to; ++i) {
            if (i < to && !TextScript::BreakAllowed(chars_[i - 1].c, chars_[i].c)) continue;
            if (maxWidth_ > 0) {
                // The stretch up to here does not fit behind what the line holds: the line ends before it.
                if (segmentStart > lineStart && Width(lineStart, TrimEnd(lineStart, i)) > maxWidth_ + 0.01f) {
                    EmitLine(lineStart, segmentStart);
                    lineStart = segmentStart;
                    while (lineStart < i && chars_[lineStart].c == U' ') ++lineStart;
                }
                // Longer than a whole line: as many clusters per line as fit (at least one).
                while (Width(lineStart, TrimEnd(lineStart, i)) > maxWidth_ + 0.01f) {
                    const size_t cut = LongestFit(lineStart, TrimEnd(lineStart, i));
                    // What is left is a single cluster wider than the line. It stays for the next
                    // EmitLine; cutting here would leave an empty line after it.
                    if (cut >= TrimEnd(lineStart, i)) break;
                    EmitLine(lineStart, cut);
                    lineStart = cut;
                }
            }
            segmentStart = i;
        }
        // Also runs for an empty paragraph, so a blank line keeps its place in the height.
        EmitLine(lineStart, to);
    }

    // Common characters take the script of the text around them (the one before, else after).
    void Scripts(size_t from, size_t to) {
        const char* last = nullptr;
        for (size_t i = from; i < to; ++i) {
            if (TextScript::IsCommon(chars_[i].c)) {
                // Before the first character with a script of its own, last is null, and the loop
                // below fills those earlier characters in once one is found. A paragraph of common
                // characters alone keeps what ScriptOf gave.
                if (last) chars_[i].script = last;
            } else {
                if (!last)
                    for (size_t k = from; k < i; ++k) chars_[k].script = chars_[i].script;
                last = chars_[i].script;
            }
        }
    }

    void Levels(size_t from, size_t to) {
        // Levels are worked out for the paragraph before it is broken, because the direction of a
        // character can depend on text that ends up on another line.
        const bool anyRightToLeft = std::any_of(chars_.begin() + static_cast<long>(from), chars_.begin() + static_cast<long>(to),
                                                [](const Char& ch) {
                                                    const FriBidiCharType t = fribidi_get_bidi_type(ch.c);
                                                    return FRIBIDI_IS_RTL(t) != 0;
                                                });
        if (!faces_.rightToLeft && !anyRightToLeft) return;  // all left to right, level 0
        const auto n = static_cast<FriBidiStrIndex>(to - from);
        std::vector<FriBidiChar> text(static_cast<size_t>(n));
        for (size_t i = from; i < to; ++i) text[i - from] = chars_[i].c;
        std::vector<FriBidiCharType> types(text.size());
        std::vector<FriBidiBracketType> brackets(text.size());
        std::vector<FriBidiLevel> levels(text.size());
        fribidi_get_bidi_types(text.data(), n, types.data());
        fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
        // The base direction comes from the caller's faces and not from the first letter of the
        // text, so a Latin word opening an Arabic label does not turn the paragraph round.
        FriBidiParType base = faces_.rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
        const int baseLevel = faces_.rightToLeft ? 1 : 0;
        // Zero means failure; the paragraph is then laid out in the base direction alone.
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0) {
            for (size_t i = from; i < to; ++i) chars_[i].level = baseLevel;
            return;
        }
        for (size_t i = from; i < to; ++i) chars_[i].level = levels[i - from];
    }

    size_t TrimEnd(size_t from, size_t to) const {
        while (to > from && chars_[to - 1].c == U' ') --to;
        return to;
    }

    // The longest stretch from `from` that fits a line, ending between clusters; at least one.
    size_t LongestFit(size_t from, size_t to) {
        size_t best = from;
        for (size_t k = from + 1; k <= to; ++k) {
            if (k < to && TextScript::ContinuesCluster(chars_[k - 1].c, chars_[k].c)) continue;
            // The test on best lets the first cluster through however wide it is, so Paragraph
            // makes progress. With clusters 10 wide and a limit of 35, three are taken.
            if (best > from && Width(from, k) > maxWidth_ + 0.01f) break;
            best = k;
        }
        return best;
    }

    bool SameItem(const Char& a, const Char& b) const {
        return a.run == b.run && a.face == b.face && a.level == b.level && std::strcmp(a.script, b.script) == 0;
    }

    // Pieces of [from, to) in reading order: characters of one run, face, level and script.
    std::vector<TextLayout::Piece> Pieces(size_t from, size_t to) {
        std::vector<TextLayout::Piece> pieces;
        std::vector<int> levels;
        for (size_t i = from; i < to; ++i) {
            const Char& ch = chars_[i];
            // The character before from belongs to another line, so a line's first character opens
            // a piece without being compared.
            if (i == from || !SameItem(chars_[i - 1], ch)) {
                TextLayout::Piece p;
                const TextRun& run = runs_[static_cast<size_t>(ch.run)];
                p.color = run.color;
                p.link = linkOf_[static_cast<size_t>(ch.run)];
                p.face = ch.face;
                p.rightToLeft = (ch.level & 1) != 0;
                std::memcpy(p.script, ch.script, 4);
                p.top = faceTop_.empty() ? 0 : faceTop_[static_cast<size_t>(ch.face)];
                pieces.push_back(std::move(p));
                levels.push_back(ch.level);
            }
            AppendUtf8(pieces.back().text, ch.c);
        }
        // Measured as whole pieces, since joining and kerning make a width differ from the sum of
        // its characters.
        for (auto& p : pieces) p.width = Measure(p);
        // Reading order to drawing order: from the highest level down to the lowest odd one,
        // every stretch at that level or above turns round.
        int highest = 0, lowestOdd = 1000;
        // lowestOdd stays at 1000 when no level is odd, and the reordering loop then does not run.
        for (int l : levels) {
            highest = std::max(highest, l);
            if (l & 1) lowestOdd = std::min(lowestOdd, l);
        }
        // Pieces B, C, D, E with levels 1, 2, 2, 1 become B, D, C, E at level 2 and then E, C, D,
        // B at level 1, so the inner left-to-right stretch reads correctly. The text inside a
        // piece stays in reading order; the font direction set by Prepare turns its letters.
        for (int level = highest; level >= lowestOdd && level > 0; --level)
            for (size_t i = 0; i < pieces.size();) {
                if (levels[i] < level) {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < pieces.size() && levels[j] >= level) ++j;
                std::reverse(pieces.begin() + static_cast<long>(i), pieces.begin() + static_cast<long>(j));
                // The levels turn with the pieces, so that both lists still match in the next
                // round.
                std::reverse(levels.begin() + static_cast<long>(i), levels.begin() + static_cast<long>(j));
                i = j;
            }
        return pieces;
    }

    float Measure(const TextLayout::Piece& piece) const {
        TTF_Font* font = faces_.faces[static_cast<size_t>(piece.face)];
        // The width depends on direction and script, and the font may still hold those of another
        // piece.
        TextLayout::Prepare(font, piece);
        int w = 0, h = 0;
        if (piece.text.empty() || TTF_SizeUTF8(font, piece.text.c_str(), &w, &h) != 0) return 0;
        return static_cast<float>(w);
    }

    float Width(size_t from, size_t to) {
        float w = 0;
        // Builds the pieces anew for each stretch measured, so this is the costly step when a long
        // paragraph is wrapped.
        for (const auto& p : Pieces(from, to)) w += p.width;
        return w;
    }

    void EmitLine(size_t from, size_t to) {
        TextLayout::Line line;
        line.pieces = Pieces(from, TrimEnd(from, to));
        float x = 0;
        for (auto& p : line.pieces) {
            // The pieces are in drawing order by now, so x grows from the left for right-to-left
            // lines too.
            p.x = x;
            x += p.width;
        }
        line.width = x;
        out_.lines.push_back(std::move(line));
    }

    TextLayout& out_;
    const std::vector<TextRun>& runs_;
    const TextLayout::Faces& faces_;
    float maxWidth_;
    std::vector<int> linkOf_;
    std::vector<Char> chars_;
    std::vector<float> faceTop_;
};

}  // namespace

float TextLayout::HeightOf(size_t count) const {
    count = std::min(count, lines.size());
    // The last line takes the full font height and those before it one line height each: three
    // lines at 20 with a font height of 24 make 64.
    return count == 0 ? 0 : static_cast<float>(count - 1) * lineHeight + fontHeight;
}

void TextLayout::Prepare(TTF_Font* font, const Piece& piece) {
    // Measuring and drawing both have to go through here with the same piece, or the drawn glyphs
    // would not match the measured width.
    TTF_SetFontDirection(font, piece.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    // A piece made of common characters alone, such as digits, has no script to shape by, so it is
    // shaped as Latin.
    TTF_SetFontScriptName(font, std::strcmp(piece.script, "Zyyy") == 0 ? "Latn" : piece.script);
}

TextLayout TextLayout::Build(const std::vector<TextRun>& runs, const Faces& faces, float maxWidth, float lineSpacing) {
    TextLayout out;
    out.rightToLeft = faces.rightToLeft;
    // Builder uses the faces without checking them, so an empty list or a null face ends here with
    // a layout that has no lines.
    if (faces.faces.empty() || std::find(faces.faces.begin(), faces.faces.end(), nullptr) != faces.faces.end()) return out;
    int skip = 0;
    // The largest line skip of the faces sets the spacing, so lines stay evenly apart whichever
    // faces they use: skips of 40 and 46 at spacing 1.5 give 69.
    for (TTF_Font* f : faces.faces) skip = std::max(skip, TTF_FontLineSkip(f));
    out.lineHeight = static_cast<float>(skip) * std::max(0.0f, lineSpacing);
    Builder builder(out, runs, faces, maxWidth);
    builder.Run();
    // A text that is empty (or all spaces and tags) has no lines.
    if (out.lines.size() == 1 && out.lines[0].pieces.empty()) out.lines.clear();
    return out;
}

TextLayout TextLayout::Build(const std::vector<TextRun>& runs, _TTF_Font* font, float maxWidth, float lineSpacing) {
    if (!font) return {};
    // The temporary Faces lives until this call returns, which covers the time the Builder inside
    // refers to it.
    return Build(runs, Faces{{font}, false}, maxWidth, lineSpacing);
}

}  // namespace engine
