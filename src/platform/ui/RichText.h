#pragma once
// Rich text: the tags a label understands, turned into runs of plain text.
//   <color=#RRGGBB>...</color>, <color=#RRGGBBAA>...</color>  colour (the alpha multiplies the
//                                                             label's)
//   <link="id">...</link> (also <link=id> or <link='id'>)      a link, found by TextLabel::GetLinkAt
// Tags nest: a colour inside a link and a link inside a colour. Anything else in angle brackets
// is text; a closing tag with nothing open is dropped; tags left open run to the end.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct TextRun {
    std::string text;
    Color color;
    std::string link;  // empty outside links
    bool operator==(const TextRun& o) const { return text == o.text && color == o.color && link == o.link; }
};

class RichText {
public:
    // Runs in order; neighbours with the same colour and link are merged. Without rich, the whole
    // text is one run of the base colour.
    static std::vector<TextRun> Parse(std::string_view text, Color base, bool rich = true);
    // The text without tags.
    static std::string Strip(std::string_view text);
};

}  // namespace engine
