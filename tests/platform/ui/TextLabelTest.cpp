// Rich text, line breaking, preferred sizes, links under a point and when text is rasterised.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiFixture.h"

namespace hayloft::test {
namespace {

using engine::Color;
using engine::RichText;
using engine::TextLayout;
using engine::TextRun;
using engine::Vector2;

// Each component differs from the tag colours below, so a run that kept the base colour cannot
// pass for a tagged one. The half alpha shows that tags multiply it: #FF000080 gives 0.5 * 128 /
// 255, about 0.25.
const Color kBase{0.1f, 0.2f, 0.3f, 0.5f};
const Color kRed{1, 0, 0, 0.5f};  // tag colours take the base alpha
const Color kGreen{0, 1, 0, 0.5f};
const Color kBlue{0, 0, 1, 0.5f};

TEST(FontTest, CloseAllClosesTheFacesAndTheLibraryAndLaterUseOpensThemAgain) {
    const std::string path = engine::Font::DefaultPath();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no font at " << path;
    // Earlier tests may have left faces open; closing them first makes the counts that follow
    // depend on this test alone.
    engine::Font::CloseAll();
    ASSERT_NE(engine::Font::Get(path, 21), nullptr);
    ASSERT_NE(engine::Font::Get(path, 22, true), nullptr);
    EXPECT_NE(TTF_WasInit(), 0);
    engine::Font::CloseAll();
    EXPECT_EQ(TTF_WasInit(), 0) << "nothing of SDL_ttf is left open at shutdown";
    // Pointers from before CloseAll are dead, so the face has to be asked for again; reading its
    // height shows the new handle works.
    TTF_Font* again = engine::Font::Get(path, 21);
    ASSERT_NE(again, nullptr);
    EXPECT_GT(TTF_FontHeight(again), 0);
}

TEST(RichTextTest, TagsBecomeRuns) {
    struct Case {
        const char* text;
        // Text, colour and link id of each run in order; a run outside a link carries an empty id.
        std::vector<TextRun> runs;
    };
    // Colours nest, so closing the inner one returns to the outer red. A closing tag with no
    // opener vanishes and the text around it joins into one run. A malformed opening tag stays as
    // text, yet its closing tag is still dropped, as in "<color=red>no".
    const Case cases[] = {
        {"plain words", {{"plain words", kBase, ""}}},
        {"a<color=#FF0000>b</color>c", {{"a", kBase, ""}, {"b", kRed, ""}, {"c", kBase, ""}}},
        {"<color=#00FF00>x<link=\"l1\">y</link></color>z", {{"x", kGreen, ""}, {"y", kGreen, "l1"}, {"z", kBase, ""}}},
        {"<link=id>p<color=#0000FF>q</color>r</link>", {{"p", kBase, "id"}, {"q", kBlue, "id"}, {"r", kBase, "id"}}},
        {"read our <color=#0000FF><link=\"privacy\">policy</link></color>.",
         {{"read our ", kBase, ""}, {"policy", kBlue, "privacy"}, {".", kBase, ""}}},
        {"<link='a'>1</link><link=b>2</link>", {{"1", kBase, "a"}, {"2", kBase, "b"}}},
        {"<color=#FF000080>h</color>", {{"h", {1, 0, 0, 0.5f * 128 / 255.0f}, ""}}},
        {"<color=#FF0000>a<color=#00FF00>b</color>c</color>", {{"a", kRed, ""}, {"b", kGreen, ""}, {"c", kRed, ""}}},
        {"<color=#FF0000>left open", {{"left open", kRed, ""}}},
        {"x</color>y</link>z", {{"xyz", kBase, ""}}},
        {"<b>bold</b> <color=red>no</color> <color=#12>", {{"<b>bold</b> <color=red>no <color=#12>", kBase, ""}}},
        {"<link=>empty</link> a < b", {{"<link=>empty a < b", kBase, ""}}},
        {"<color=#FF0000></color>", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::Parse(c.text, kBase), c.runs) << c.text;

    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(RichText::Parse("<color=#FF0000>a</color>", kBase, false), (std::vector<TextRun>{{"<color=#FF0000>a</color>", kBase, ""}}))
        << "without rich text tags are text";
    EXPECT_EQ(RichText::Strip("Write <link=\"contact\">to us</link>, <color=#0000FF>now</color>"), "Write to us, now");
}

// Lines of a layout as plain strings.
std::vector<std::string> Lines(const TextLayout& layout) {
    // Joining the pieces hides where runs meet, so a word in two colours compares as one string
    // and only the line breaks are tested.
    std::vector<std::string> out;
    for (const auto& line : layout.lines) {
        std::string s;
        for (const auto& p : line.pieces) s += p.text;
        out.push_back(s);
    }
    return out;
}

class TextLayoutTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test measures with a null
    // font.
    void SetUp() override { ASSERT_NE(font, nullptr); }
    float Width(const char* text) const {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, text, &w, &h);
        return static_cast<float>(w);
    }
    // A maxWidth of 0 turns wrapping off. The base colour is opaque black, so a red tag comes out
    // as {1, 0, 0, 1} here, not at half alpha.
    TextLayout Build(const char* rich, float maxWidth) const {
        return TextLayout::Build(RichText::Parse(rich, Color::black()), font, maxWidth, 1);
    }
    // Fetched anew for each test, since gtest constructs a fixture object per test; a handle kept
    // across tests would dangle after Font::CloseAll.
    _TTF_Font* font = engine::Font::Get(engine::Font::DefaultPath(), 20);
};

TEST_F(TextLayoutTest, BreaksAtSpacesNewlinesAndInsideOverlongWords) {
    struct Case {
        const char* what;
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    // One pixel of slack lets "aaa bbb" fit while leaving no room for another letter, so each wrap
    // falls at a known place.
    const float fits = Width("aaa bbb") + 1;
    // With room for "abcd" and half a pixel more, ten letters split 4, 4 and 2. In the colour case
    // "aaa bbbbb" is too wide, and the break goes to the space before the word, not to the colour
    // change inside it.
    const Case cases[] = {
        {"no wrapping", "aaa bbb ccc", 0, {"aaa bbb ccc"}},
        {"wraps before the word that passes", "aaa bbb ccc", fits, {"aaa bbb", "ccc"}},
        {"spaces at a wrap are dropped", "aaa bbb    ccc", fits, {"aaa bbb", "ccc"}},
        {"newlines break and keep leading spaces", "aaa\n  bbb\n\nccc", 0, {"aaa", "  bbb", "", "ccc"}},
        {"an overlong word breaks between letters", "abcdefghij", Width("abcd") + 0.5f, {"abcd", "efgh", "ij"}},
        {"a word across colour runs stays whole", "aaa bb<color=#FF0000>bb</color>b", fits, {"aaa", "bbbbb"}},
        {"the only word on a line may be any length when not wrapping", "abcdefghij", 0, {"abcdefghij"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(Build(c.text, c.maxWidth)), c.lines) << c.what;

    // Widths leave out trailing spaces; metrics come from the font.
    TextLayout l = Build("aaa bbb   \nc", 0);
    EXPECT_FLOAT_EQ(l.lines[0].width, Width("aaa bbb"));
    EXPECT_FLOAT_EQ(l.width, Width("aaa bbb"));
    EXPECT_FLOAT_EQ(l.fontHeight, static_cast<float>(TTF_FontHeight(font)));
    // The last line counts its full font height and each line before it one line skip: n lines
    // take (n - 1) * skip + height, here with n = 2.
    EXPECT_FLOAT_EQ(l.height(), static_cast<float>(TTF_FontLineSkip(font) + TTF_FontHeight(font)));
    // Text with nothing to show has no lines at all, unlike the blank line between two newlines
    // above, which is kept as an empty one.
    EXPECT_TRUE(Build("", 100).lines.empty());
    EXPECT_TRUE(Build("   <color=#FF0000></color>", 100).lines.empty());
    // Pieces keep their run: the red part of a word starts where the black part ends.
    TextLayout split = Build("ab<color=#FF0000>cd</color>", 0);
    // Fatal on a wrong count, because the next checks index the second piece.
    ASSERT_EQ(split.lines[0].pieces.size(), 2u);
    EXPECT_FLOAT_EQ(split.lines[0].pieces[1].x, Width("ab"));
    EXPECT_EQ(split.lines[0].pieces[1].color, (Color{1, 0, 0, 1}));
}

// Lays out one label of 800 x 600 canvas units centred on the canvas. Expected sizes are measured
// with SDL_ttf in pixels and doubled, since a pixel is two units on this target.
class TextLabelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        h.BuildScene("Text", [this](engine::Scene&) {
            MakeCamera();
            canvas = MakeCanvas();
            // With its pivot at the top-left corner and placed at (-400, 300), the label spans
            // -400 to 400 across and -300 to 300 up; FromTopLeft relies on these numbers.
            label = MakeRect("Label", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {-400, 300}, {800, 600})
                        ->gameObject()->AddComponent<engine::TextLabel>();
            label->SetFontSize(40);  // 20 pixels on this 1024 x 768 target
        });
        h.Step();
    }
    // Font pixels at 20 px, in canvas units (2 per pixel here).
    float LineSkip() const { return static_cast<float>(TTF_FontLineSkip(font)) * 2; }
    float FontHeight() const { return static_cast<float>(TTF_FontHeight(font)) * 2; }
    float Width(const char* text) const {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, text, &w, &h);
        return static_cast<float>(w) * 2;
    }
    // Screen point of a label-local point measured from its top-left corner in canvas units.
    Vector2 FromTopLeft(float x, float y) const { return CanvasToScreen({-400 + x, 300 - y}); }

    engine::Canvas* canvas = nullptr;
    engine::TextLabel* label = nullptr;
    // Has to stay at half the label's font size of 40, or every expected width and height is off.
    _TTF_Font* font = engine::Font::Get(engine::Font::DefaultPath(), 20);
};

TEST_F(TextLabelTest, PreferredSizesFollowWrappingNewlinesAndSpacing) {
    label->SetText("one");
    EXPECT_NEAR(label->preferredHeight(), FontHeight(), 0.01f);
    EXPECT_NEAR(label->preferredWidth(), Width("one"), 0.01f);

    // Words that need three lines of 800 units.
    std::string words;
    while (Width((words + " word").c_str()) < 800 * 2.5f) words += words.empty() ? "word" : " word";
    label->SetText(words);
    EXPECT_NEAR(label->preferredHeight(), 2 * LineSkip() + FontHeight(), 0.01f);
    EXPECT_NEAR(label->preferredWidth(), Width(words.c_str()), 0.01f) << "preferred width is unwrapped";
    label->SetWrap(false);
    EXPECT_NEAR(label->preferredHeight(), FontHeight(), 0.01f);
    label->SetWrap(true);
    // Spacing stretches the distance between lines but not the last line's own height, so only the
    // two skips double.
    label->SetLineSpacing(2);
    EXPECT_NEAR(label->preferredHeight(), 2 * (2 * LineSkip()) + FontHeight(), 0.01f);
    label->SetLineSpacing(1);
    // The blank line counts: four lines make three skips and one font height.
    label->SetText("a\nb\n\nc");
    EXPECT_NEAR(label->preferredHeight(), 3 * LineSkip() + FontHeight(), 0.01f);
    label->SetText("");
    EXPECT_EQ(label->preferredHeight(), 0);
}

TEST_F(TextLabelTest, LinkUnderAPointFollowsLinesAndAlignment) {
    label->SetText("first line\nsee <link=\"next\">second</link> line");
    // One line skip down to the top of the second line, then half a line's height to its middle.
    const float secondLineMiddle = LineSkip() + FontHeight() * 0.5f;
    const float linkStart = Width("see "), linkEnd = Width("see second");
    struct Probe {
        const char* what;
        float x, y;  // from the label's top-left, canvas units
        const char* link;
    };
    // Offsets of 2 and 4 units are one and two pixels, close enough to the link's ends to catch a
    // small shift and wide enough to survive rounding.
    const Probe left[] = {
        {"inside the link", (linkStart + linkEnd) * 0.5f, secondLineMiddle, "next"},
        {"just inside its start", linkStart + 2, secondLineMiddle, "next"},
        {"just before it", linkStart - 4, secondLineMiddle, ""},
        {"just after it", linkEnd + 4, secondLineMiddle, ""},
        {"the line above", (linkStart + linkEnd) * 0.5f, FontHeight() * 0.5f, ""},
        {"below the text", (linkStart + linkEnd) * 0.5f, LineSkip() + FontHeight() + 20, ""},
        {"outside the label", -50, secondLineMiddle, ""},
    };
    for (const Probe& p : left) EXPECT_EQ(label->GetLinkAt(FromTopLeft(p.x, p.y)), p.link) << "left aligned: " << p.what;

    // Right aligned at the bottom: the second line ends at the right edge, the block sits low.
    label->SetAlignment(engine::EAlignment::LowerRight);
    const float lineWidth = Width("see second line");
    // The block is two lines high and rests on the label's bottom edge at 600, so its top is 600
    // minus that height.
    const float blockTop = 600 - (LineSkip() + FontHeight());
    // The line now ends at 800 and starts at 800 - lineWidth; the link keeps its offset within the
    // line.
    const float x = 800 - lineWidth + (linkStart + linkEnd) * 0.5f;
    EXPECT_EQ(label->GetLinkAt(FromTopLeft(x, blockTop + secondLineMiddle)), "next");
    EXPECT_EQ(label->GetLinkAt(FromTopLeft((linkStart + linkEnd) * 0.5f, secondLineMiddle)), "") << "no longer up left";

    // Truncated to the first line: the link is not drawn, so it is not found.
    label->SetAlignment(engine::EAlignment::UpperLeft);
    label->SetTruncate(true);
    // Room for one line and 4 units more, not for two. The pivot holds the top-left corner in
    // place while the height shrinks, so FromTopLeft stays valid.
    static_cast<engine::RectTransform*>(label->transform())->SetSizeDelta({800, FontHeight() + 4});
    EXPECT_EQ(label->GetLinkAt(FromTopLeft((linkStart + linkEnd) * 0.5f, secondLineMiddle)), "");
    EXPECT_NEAR(label->preferredHeight(), LineSkip() + FontHeight(), 0.01f) << "preferred height is untruncated";
}

TEST_F(TextLabelTest, RasterisedAtScreenSizeAndOnlyAgainWhenSomethingShownChanged) {
    // Set before the first picture, so the first texture is already made at this size.
    label->SetFontSize(100);
    label->SetText("Hello");
    render->Capture();
    ASSERT_NE(label->texture(), nullptr);
    // 100 canvas units are 50 pixels here: the texture holds the letters at that size.
    EXPECT_EQ(label->texture()->height(), TTF_FontHeight(engine::Font::Get(engine::Font::DefaultPath(), 50)));
    // Later checks compare the pointer, not the pixels: the same texture object means nothing was
    // rasterised in between.
    auto first = label->texture();

    // Not shown differently: alpha, position and frames pass.
    label->SetColor({0, 0, 0, 0.5f});
    // Together with the colour call above this changes only opacity and leaves red, green and blue
    // alone; a change of those is tested below and does need a new texture.
    label->SetAlpha(0.5f);
    static_cast<engine::RectTransform*>(label->transform())->SetAnchoredPosition({-300, 200});
    h.Step(3);
    render->Capture();
    EXPECT_EQ(label->texture(), first);

    // Shown differently: each of these rasterises again.
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"text", [&] { label->SetText("Hello!"); }},
        {"colour", [&] { label->SetColor({1, 0, 0, 0.5f}); }},
        {"font size", [&] { label->SetFontSize(90); }},
        {"wrap width", [&] { static_cast<engine::RectTransform*>(label->transform())->SetSizeDelta({700, 600}); }},
        {"bold", [&] { label->SetBold(true); }},
    };
    // The changes pile up: after the loop the label is bold, 90 units in size and 700 wide, which
    // the resize check below builds on.
    for (const Change& c : changes) {
        auto before = label->texture();
        c.apply();
        render->Capture();
        EXPECT_NE(label->texture(), before) << c.what;
    }

    // A bigger window: more pixels per unit, a sharper texture.
    auto before = label->texture();
    // The canvas stays 2048 x 1536 units, now at one pixel per unit, so the 90 unit font is
    // rasterised at 90 pixels.
    render->Resize(2048, 1536);
    render->Capture();
    EXPECT_NE(label->texture(), before);
    EXPECT_EQ(label->texture()->height(),
              TTF_FontHeight(engine::Font::Get(engine::Font::BoldPath(engine::Font::DefaultPath()), 90)));
    render->Resize(1024, 768);
}

TEST_F(TextLabelTest, AMissingFontDrawsNothingAndSaysSoOnce) {
    label->SetFont("/nonexistent/font.ttf");
    label->SetText("quiet");
    // Two pictures, because a single one could not show that the message is held back the second
    // time.
    render->Capture();
    render->Capture();
    EXPECT_EQ(label->texture(), nullptr);
    EXPECT_EQ(label->preferredHeight(), 0);
    EXPECT_EQ(h.CountLogs("Cannot open font /nonexistent/font.ttf"), 1);
}

// The path given to the setter wins over HAYLOFT_FONT, which wins over the built-in DejaVu Sans.
TEST(FontTest, DefaultPathComesFromTheSetterThenTheEnvironment) {
    const char* outer = std::getenv("HAYLOFT_FONT");
    // Copied because the pointer from getenv may go stale once the environment is changed; outer
    // then serves only to tell whether the variable was set.
    const std::string kept = outer ? outer : "";
    unsetenv("HAYLOFT_FONT");
    EXPECT_EQ(engine::Font::DefaultPath(), engine::Font::kDejaVuSans);
    setenv("HAYLOFT_FONT", "/tmp/env.ttf", 1);
    EXPECT_EQ(engine::Font::DefaultPath(), "/tmp/env.ttf");
    // HAYLOFT_FONT still holds /tmp/env.ttf here, so this proves the order of the two and not just
    // that the setter works.
    engine::Font::SetDefaultPath("/tmp/set.ttf");
    EXPECT_EQ(engine::Font::DefaultPath(), "/tmp/set.ttf");
    engine::Font::SetDefaultPath("");
    unsetenv("HAYLOFT_FONT");
    EXPECT_EQ(engine::Font::DefaultPath(), engine::Font::kDejaVuSans);
    EXPECT_EQ(engine::Font::BoldPath(engine::Font::kDejaVuSans), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    EXPECT_EQ(engine::Font::BoldPath("/nonexistent/Face.ttf"), "");
    // The checks above are EXPECTs, so a failed one still lets the test get here and put the
    // variable back for later tests.
    if (outer) setenv("HAYLOFT_FONT", kept.c_str(), 1);
}

}  // namespace
}  // namespace hayloft::test
