#pragma once
// TextLabel: text drawn in its RectTransform with SDL_ttf, in color, at fontSize canvas units,
// placed by alignment. With wrap, lines break at the rectangle's width; with truncate, lines that
// do not fit its height are not drawn. Rich text (RichText.h) colours parts of the text and marks
// links; GetLinkAt finds the link under a screen point.
//
// The text is rasterised at the size it has on screen, so it stays sharp on every screen; it is
// rasterised again only when the text, its size on screen, its colour (red, green, blue), its
// rectangle or its settings change. Alpha (the colour's, the label's own, canvas groups) is applied
// when drawing. A font file that cannot be opened draws nothing (logged once, see Font.h).
//
// The label's language (by default the one shown) chooses its faces (Font::FacesFor) and its
// direction: a language written from right to left lays its lines out from the right, and its
// alignment is mirrored (left is the side a line starts on).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Alignment.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ILayoutElement.h"
#include "platform/ui/TextLayout.h"

struct _TTF_Font;

namespace engine {

class Texture;

class TextLabel : public Graphic, public ILayoutElement {
public:
    TextLabel();

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // Height of the font's letters (its em size) in canvas units; raised to at least 1.
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = std::max(1.0f, size); }
    // A font file tried before the language's faces; "" (default): the language's faces only.
    const std::string& font() const { return font_; }
    void SetFont(std::string path) { font_ = std::move(path); }
    // The language of the text ("ja", "ar"); "" (default) follows Localization's current one.
    // "zxx" (no language: digits, signs) is laid out left to right in the default face.
    const std::string& language() const { return language_; }
    void SetLanguage(std::string code) { language_ = std::move(code); }
    // The language the text is laid out in now.
    std::string EffectiveLanguage() const;
    // Whether its lines run from the right.
    bool rightToLeft() const;
    // The bold face beside the font file when there is one (Font::BoldPath), else an emboldened one.
    bool bold() const { return bold_; }
    void SetBold(bool value) { bold_ = value; }
    EAlignment alignment() const { return alignment_; }
    void SetAlignment(EAlignment a) { alignment_ = a; }
    bool wrap() const { return wrap_; }
    void SetWrap(bool value) { wrap_ = value; }
    bool truncate() const { return truncate_; }
    void SetTruncate(bool value) { truncate_ = value; }
    // 1 is the font's own line height.
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = std::max(0.0f, spacing); }
    bool richText() const { return richText_; }
    void SetRichText(bool value) { richText_ = value; }

    // Canvas units: the widest line without wrapping, and the height of all lines when wrapped
    // at the rectangle's current width (no truncation).
    float preferredWidth() const;
    float preferredHeight() const;
    float preferredSize(int axis) const override { return axis == 0 ? preferredWidth() : preferredHeight(); }

    // The id of the link drawn under screen point, seen through camera (null: the main camera);
    // "" when there is none there.
    std::string GetLinkAt(Vector2 screen, const Camera* camera = nullptr) const;

    // Characters of the text that no face of the label has (at its current size and settings).
    std::vector<char32_t> MissingGlyphs() const;
    // The width of the text's widest line as laid out in its rectangle (wrapped when it wraps),
    // canvas units: more than the rectangle's width means the text runs outside it.
    float laidOutWidth() const;

    // The text as last rasterised (null before the first draw): as many pixels as it covers on
    // screen.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    void Draw(RenderContext& context, float groupAlpha) override;
    void DumpState(nlohmann::json& out) const override;

private:
    struct Settings {
        std::string text;
        std::vector<std::string> faces;
        int pixelSize = 0, wrapWidth = 0, rectHeight = 0;
        EAlignment alignment = EAlignment::UpperLeft;
        bool wrap = false, truncate = false, rich = false, bold = false, rightToLeft = false;
        float lineSpacing = 1;
        Color rgb;
        bool operator==(const Settings& o) const = default;
    };
    struct Laid {
        Settings settings;
        TextLayout layout;
        size_t visibleLines = 0;
        float visibleWidth = 0, visibleHeight = 0;  // pixels
        bool valid = false;
    };
    // Pixels on screen per canvas unit for this label.
    float PixelsPerUnit(float screenPixelsPerWorldUnit) const;
    Settings CurrentSettings(float pixelsPerUnit, bool wrapped) const;
    const Laid& Layout(float pixelsPerUnit) const;
    void Rasterize(const Laid& laid);
    // The faces of settings, opened; empty when one cannot be opened.
    static std::vector<_TTF_Font*> OpenFaces(const Settings& settings);
    float AlignX() const;

    std::string text_;
    float fontSize_ = 32;
    std::string font_;
    std::string language_;
    bool bold_ = false;
    EAlignment alignment_ = EAlignment::UpperLeft;
    bool wrap_ = true;
    bool truncate_ = false;
    float lineSpacing_ = 1;
    bool richText_ = true;

    mutable Laid laid_;       // as drawn
    mutable Laid unwrapped_;  // for the preferred width
    std::shared_ptr<Texture> texture_;
    Settings textureSettings_;
};

}  // namespace engine
