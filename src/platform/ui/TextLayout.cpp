/*
 * Cuts coloured runs into word, space and newline tokens, then sets them left to right on lines,
 * measuring each stretch with SDL_ttf. Tokens reach across run borders, so a word that changes
 * colour midway still wraps as one word. The builder keeps a pen position on the last line and
 * opens a new line when a word would pass the width. Its Finish must come after the last token: it
 * closes the open line and takes the widest line as the layout's width.
 */
#include "platform/ui/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace engine {

namespace {

// Empty text, and text SDL_ttf cannot measure, count as 0 wide.
float Measure(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

// Bytes of the UTF-8 character starting with c.
size_t CharLength(unsigned char c) {
    // Tested from the highest lead byte down: 0xE2 gives 3. A stray continuation byte (0x80 to
    // 0xBF) falls through to 1, so the loops that step by this length still move on.
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// A word, a stretch of spaces or a newline, cut into pieces where the run changes.
struct Token {
    enum class Kind { Word, Space, Newline } kind;
    std::vector<std::pair<std::string, int>> parts;  // text, run index
};

std::vector<Token> Tokenize(const std::vector<TextRun>& runs) {
    std::vector<Token> tokens;
    for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
        const std::string& s = runs[static_cast<size_t>(r)].text;
        for (size_t i = 0; i < s.size();) {
            Token::Kind kind = s[i] == '\n' ? Token::Kind::Newline : s[i] == ' ' ? Token::Kind::Space : Token::Kind::Word;
            size_t n = kind == Token::Kind::Word ? CharLength(static_cast<unsigned char>(s[i])) : 1;
            // A character cut short by the end of its run is limited to the bytes left.
            n = std::min(n, s.size() - i);
            // Words and spaces go on across runs: "ab" in run 0 and "cd" in run 1 become one word
            // with two parts. Newlines do not join, so two in a row leave an empty line between
            // them.
            bool joins = kind != Token::Kind::Newline && !tokens.empty() && tokens.back().kind == kind;
            if (!joins) tokens.push_back({kind, {}});
            auto& parts = tokens.back().parts;
            if (kind != Token::Kind::Newline) {
                if (parts.empty() || parts.back().second != r) parts.push_back({"", r});
                parts.back().first.append(s, i, n);
            }
            i += n;
        }
    }
    return tokens;
}

class Builder {
public:
    Builder(TextLayout& out, const std::vector<TextRun>& runs, TTF_Font* font, float maxWidth)
        : out_(out), runs_(runs), font_(font), maxWidth_(maxWidth) {
        // One link index per run inside a link, so neighbouring links with equal ids stay apart.
        for (const TextRun& run : runs) {
            linkOf_.push_back(run.link.empty() ? -1 : static_cast<int>(out_.links.size()));
            if (!run.link.empty()) out_.links.push_back(run.link);
        }
        out_.lines.emplace_back();
    }

    void Add(const Token& token) {
        switch (token.kind) {
            case Token::Kind::Newline: NewLine(false); break;
            case Token::Kind::Space:
                if (!wrappedStart_ || !line().pieces.empty())
                    for (const auto& [text, run] : token.parts) Place(text, run);
                break;
            case Token::Kind::Word: AddWord(token); break;
        }
    }

    void Finish() {
        EndLine();
        for (const auto& l : out_.lines) out_.width = std::max(out_.width, l.width);
    }

private:
    TextLayout::Line& line() { return out_.lines.back(); }
    bool wraps() const { return maxWidth_ > 0; }

    void Place(const std::string& text, int run) {
        float w = Measure(font_, text);
        line().pieces.push_back({text, runs_[static_cast<size_t>(run)].color, linkOf_[static_cast<size_t>(run)], x_, w});
        x_ += w;
    }

    void EndLine() {
        // Trailing spaces hang past the end: they neither count nor stay.
        auto& pieces = line().pieces;
        while (!pieces.empty() && pieces.back().text.find_first_not_of(' ') == std::string::npos) pieces.pop_back();
        // The last piece left gives the width: a 20 pixel word followed by a 5 pixel space makes a
        // line of 20, not 25. The pen is not moved back, as NewLine resets it.
        line().width = pieces.empty() ? 0 : pieces.back().x + pieces.back().width;
    }

    void NewLine(bool wrapped) {
        EndLine();
        out_.lines.emplace_back();
        x_ = 0;
        wrappedStart_ = wrapped;
    }

    // Spaces alone do not count as a word, so a word after an indentation is not sent to a new
    // line, which would leave an empty one behind.
    bool HasWord() {
        for (const auto& p : line().pieces)
            if (p.text.find_first_not_of(' ') != std::string::npos) return true;
        return false;
    }

    void AddWord(const Token& word) {
        float w = 0;
        for (const auto& part : word.parts) w += Measure(font_, part.first);
        // The 0.01 absorbs rounding in the summed widths. With a width of 100 and the pen at 60, a
        // word of 40 stays and one of 41 moves to the next line.
        if (wraps() && HasWord() && x_ + w > maxWidth_ + 0.01f) NewLine(true);
        // Tested again because the pen may have just gone back to 0; only a word that still does
        // not fit is broken up.
        if (!wraps() || x_ + w <= maxWidth_ + 0.01f) {
            for (const auto& [text, run] : word.parts) Place(text, run);
            return;
        }
        // Longer than a line: as many letters per line as fit (at least one).
        for (const auto& [text, run] : word.parts) {
            std::string chunk;
            for (size_t i = 0; i < text.size();) {
                size_t n = std::min(CharLength(static_cast<unsigned char>(text[i])), text.size() - i);
                std::string next = chunk + text.substr(i, n);
                // A line without a word takes its first letter even when that is too wide;
                // otherwise a very narrow width would give lines with no letters.
                bool lineHasText = !chunk.empty() || HasWord();
                // The whole chunk is measured each time, since kerning can make it differ from the
                // sum of its letters. With letters 10 wide and a width of 25, "abcde" becomes
                // "ab", "cd" and "e".
                if (lineHasText && x_ + Measure(font_, next) > maxWidth_ + 0.01f) {
                    // The chunk is empty when a new part begins on a line that is already full;
                    // then only the line breaks.
                    if (!chunk.empty()) Place(chunk, run);
                    NewLine(true);
                    next = text.substr(i, n);
                }
                chunk = std::move(next);
                i += n;
            }
            if (!chunk.empty()) Place(chunk, run);
        }
    }

    TextLayout& out_;
    const std::vector<TextRun>& runs_;
    TTF_Font* font_;
    float maxWidth_;
    std::vector<int> linkOf_;
    float x_ = 0;
    bool wrappedStart_ = false;
};

}  // namespace

float TextLayout::HeightOf(size_t count) const {
    count = std::min(count, lines.size());
    // The last line counts with its glyph height, not a full line step: three lines at lineHeight
    // 40 and fontHeight 36 are 2 * 40 + 36 = 116 high.
    return count == 0 ? 0 : static_cast<float>(count - 1) * lineHeight + fontHeight;
}

TextLayout TextLayout::Build(const std::vector<TextRun>& runs, TTF_Font* font, float maxWidth, float lineSpacing) {
    TextLayout out;
    if (!font) return out;
    out.fontHeight = static_cast<float>(TTF_FontHeight(font));
    out.lineHeight = static_cast<float>(TTF_FontLineSkip(font)) * std::max(0.0f, lineSpacing);
    Builder builder(out, runs, font, maxWidth);
    for (const Token& t : Tokenize(runs)) builder.Add(t);
    builder.Finish();
    // A text that is empty (or all spaces and tags) has no lines.
    if (out.lines.size() == 1 && out.lines[0].pieces.empty()) out.lines.clear();
    return out;
}

}  // namespace engine
