/*
 * Splits marked-up text into styled runs in one pass from left to right. Plain characters gather
 * in a buffer, and a recognised tag flushes the buffer under the current style, then pushes or
 * pops a colour or link stack whose top is the style in force. Stripping reuses the same pass and
 * joins the runs' text, so both agree on what counts as a tag.
 */
#include "platform/ui/RichText.h"

#include <optional>

namespace engine {

namespace {

struct Tag {
    enum class Kind { Color, EndColor, Link, EndLink } kind;
    Color color;
    std::string link;
    size_t length = 0;  // characters of the whole tag
};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The value after "name=", with optional matching quotes; s starts just after '='.
std::optional<std::string_view> TagValue(std::string_view s, size_t& used) {
    // The first '>' ends the tag, even between quotes.
    size_t close = s.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view v = s.substr(0, close);
    used = close + 1;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return v;
}

// A tag at the start of s (which starts with '<'), or nothing when s starts with plain text.
std::optional<Tag> ReadTag(std::string_view s) {
    if (StartsWith(s, "</color>")) return Tag{Tag::Kind::EndColor, {}, {}, 8};
    if (StartsWith(s, "</link>")) return Tag{Tag::Kind::EndLink, {}, {}, 7};
    size_t used = 0;
    if (StartsWith(s, "<color=")) {
        auto v = TagValue(s.substr(7), used);
        Color c;
        // The sizes count the '#' with six or eight digits. A value that fails leaves the whole
        // tag as visible text. For "<color=#FF0000>" used is 8, so the tag's length is 15.
        if (!v || !(v->size() == 7 || v->size() == 9) || !Color::FromHex(std::string(*v).c_str(), c)) return std::nullopt;
        return Tag{Tag::Kind::Color, c, {}, 7 + used};
    }
    if (StartsWith(s, "<link=")) {
        auto v = TagValue(s.substr(6), used);
        // Refusing '<' keeps an unfinished link tag from swallowing the tag after it.
        if (!v || v->empty() || v->find('<') != std::string_view::npos) return std::nullopt;
        return Tag{Tag::Kind::Link, {}, std::string(*v), 6 + used};
    }
    return std::nullopt;
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, Color base, bool rich) {
    std::vector<TextRun> runs;
    if (!rich) {
        if (!text.empty()) runs.push_back({std::string(text), base, {}});
        return runs;
    }
    // The bottom entries are the style outside all tags; the size checks below keep them, so
    // back() is valid throughout.
    std::vector<Color> colors{base};
    std::vector<std::string> links{""};
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        if (!runs.empty() && runs.back().color == colors.back() && runs.back().link == links.back())
            runs.back().text += pending;
        else
            runs.push_back({pending, colors.back(), links.back()});
        pending.clear();
    };
    for (size_t i = 0; i < text.size();) {
        std::optional<Tag> tag;
        if (text[i] == '<') tag = ReadTag(text.substr(i));
        if (!tag) {
            pending += text[i++];
            continue;
        }
        // Must come before the stacks change, since the gathered text belongs to the old style.
        flush();
        i += tag->length;
        switch (tag->kind) {
            case Tag::Kind::Color: {
                Color c = tag->color;
                // Scaled by the label's alpha and not by an enclosing tag's: base 0.5 and tag 0.5
                // give 0.25 at any depth.
                c.a *= base.a;
                colors.push_back(c);
                break;
            }
            case Tag::Kind::EndColor:
                if (colors.size() > 1) colors.pop_back();
                break;
            case Tag::Kind::Link: links.push_back(tag->link); break;
            case Tag::Kind::EndLink:
                if (links.size() > 1) links.pop_back();
                break;
        }
    }
    flush();
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    for (const TextRun& run : Parse(text, Color::white())) out += run.text;
    return out;
}

}  // namespace engine
