/*
 * Turns a label's text into a texture of the size it covers on screen and draws that as one quad.
 * Draw finds the pixels per canvas unit, Layout breaks the text into lines at that scale,
 * Rasterize paints them, and the quad is placed by alignment. A Settings value is the key for the
 * cached layouts and for the texture, so each is rebuilt when its key differs. The measuring
 * methods and GetLinkAt share the layout cache laid_ with Draw, and GetLinkAt repeats Draw's
 * placement arithmetic, so the two have to change together.
 */
#include "platform/ui/TextLabel.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Texture.h"
#include "platform/services/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextScript.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/ScreenView.h"

namespace engine {

namespace {

// Larger text textures are cut off: beyond what any screen shows at once.
constexpr int kMaxTexture = 4096;

// Copies src into dst at (x, y) where it is more opaque than what is there, with its alpha
// scaled: glyph boxes of neighbouring pieces overlap a little, and neither may erase the other.
void Composite(SDL_Surface* dst, SDL_Surface* src, int x, int y, float alphaScale) {
    auto* d = static_cast<Uint32*>(dst->pixels);
    auto* s = static_cast<const Uint32*>(src->pixels);
    // The pitch is in bytes and pixels are read as 32-bit words, so both surfaces must have four
    // bytes per pixel with alpha in the top byte.
    const int dp = dst->pitch / 4, sp = src->pitch / 4;
    for (int row = 0; row < src->h; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= dst->h) continue;
        for (int col = 0; col < src->w; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= dst->w) continue;
            Uint32 p = s[row * sp + col];
            // The added 0.5 rounds to nearest: 255 at scale 0.5 becomes 128.
            Uint32 a = static_cast<Uint32>(static_cast<float>(p >> 24) * alphaScale + 0.5f);
            Uint32& q = d[ty * dp + tx];
            // The more opaque pixel replaces the other whole, colour included; nothing is blended.
            if (a > (q >> 24)) q = (a << 24) | (p & 0x00FFFFFFu);
        }
    }
}

}  // namespace

TextLabel::TextLabel() { color_ = Color::black(); }

std::string TextLabel::EffectiveLanguage() const {
    return language_.empty() ? Localization::currentLanguage() : language_;
}

bool TextLabel::rightToLeft() const { return TextScript::IsRightToLeft(EffectiveLanguage()); }

float TextLabel::AlignX() const {
    const float x = AlignmentX(alignment_);
    // Mirrors the fraction for right-to-left text: 0 becomes 1, and a centred 0.5 stays.
    return rightToLeft() ? 1 - x : x;
}

std::vector<_TTF_Font*> TextLabel::OpenFaces(const Settings& st) {
    std::vector<_TTF_Font*> faces;
    for (const std::string& path : st.faces) {
        TTF_Font* font = Font::Get(path, st.pixelSize, st.bold);
        // One failure empties the list, because pieces refer to faces by index and a gap would
        // shift the later ones.
        if (!font) return {};
        faces.push_back(font);
    }
    return faces;
}

float TextLabel::PixelsPerUnit(float screenPixelsPerWorldUnit) const {
    // With 100 pixels per world unit and a scale of 0.02 this is 2 pixels per canvas unit. The
    // absolute value lets a flipped label measure like an upright one.
    float s = screenPixelsPerWorldUnit * std::abs(transform()->lossyScale().y);
    // Scaled to nothing (a pop-in starting at 0): measure as at one pixel per unit.
    return s < 1e-3f ? 1.0f : s;
}

TextLabel::Settings TextLabel::CurrentSettings(float s, bool wrapped) const {
    // This is the cache key: anything that changes the layout or the painted pixels has to be in
    // it, or a stale result would be reused.
    Settings st;
    st.text = text_;
    const std::string language = EffectiveLanguage();
    // The order is the priority: layout tries the label's own font before the language's faces,
    // and a path already listed is not added twice.
    if (!font_.empty()) st.faces.push_back(font_);
    for (std::string& face : Font::FacesFor(language))
        if (std::find(st.faces.begin(), st.faces.end(), face) == st.faces.end()) st.faces.push_back(std::move(face));
    st.rightToLeft = TextScript::IsRightToLeft(language);
    st.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * s)));
    const RectTransform* rect = rectTransform();
    Rect r = rect ? rect->rect() : Rect{};
    st.wrap = wrapped;
    // The small allowance keeps rounding noise from costing a pixel: a product of 199.995 still
    // gives 200. The width is left at 0 without wrapping, so resizing the rectangle across does
    // not invalidate such a layout.
    if (wrapped) st.wrapWidth = std::max(1, static_cast<int>(std::floor(r.width * s + 0.01f)));
    st.truncate = truncate_;
    if (truncate_) st.rectHeight = static_cast<int>(std::floor(r.height * s + 0.01f));
    st.alignment = alignment_;
    st.rich = richText_;
    st.bold = bold_;
    st.lineSpacing = lineSpacing_;
    // Alpha is fixed at 1 here, so fading the label changes neither layout nor texture.
    st.rgb = {color_.r, color_.g, color_.b, 1};
    return st;
}

const TextLabel::Laid& TextLabel::Layout(float s) const {
    Settings st = CurrentSettings(s, wrap_);
    // The returned reference points at the shared cache; a later call with other settings
    // overwrites what it refers to.
    if (laid_.valid && laid_.settings == st) return laid_;
    laid_ = {};
    laid_.settings = st;
    // Marked valid before the fonts are opened, so a failure is remembered as an empty layout
    // until the settings change.
    laid_.valid = true;
    std::vector<TTF_Font*> faces = OpenFaces(st);
    if (faces.empty()) return laid_;
    laid_.layout = TextLayout::Build(RichText::Parse(text_, st.rgb, richText_), {faces, st.rightToLeft},
                                     st.wrap ? static_cast<float>(st.wrapWidth) : 0.0f, lineSpacing_);
    const TextLayout& l = laid_.layout;
    size_t visible = l.lines.size();
    // Lines are dropped from the bottom until the rest fits, with half a pixel of tolerance. With
    // line height 20 and font height 24, three lines need 64 pixels; a rectangle of 50 keeps two,
    // which need 44. Even the first line can go.
    if (truncate_)
        while (visible > 0 && l.HeightOf(visible) > static_cast<float>(st.rectHeight) + 0.5f) --visible;
    laid_.visibleLines = visible;
    laid_.visibleHeight = l.HeightOf(visible);
    for (size_t i = 0; i < visible; ++i) laid_.visibleWidth = std::max(laid_.visibleWidth, l.lines[i].width);
    return laid_;
}

float TextLabel::preferredWidth() const {
    float s = PixelsPerUnit(ScreenView::Of(Camera::main()).pixelsPerUnit());
    Settings st = CurrentSettings(s, false);
    // Kept in a cache of its own, so asking for the unwrapped width does not throw out the wrapped
    // layout Draw uses.
    if (!unwrapped_.valid || !(unwrapped_.settings == st)) {
        unwrapped_ = {};
        unwrapped_.settings = st;
        unwrapped_.valid = true;
        std::vector<TTF_Font*> faces = OpenFaces(st);
        if (!faces.empty())
            unwrapped_.layout =
                TextLayout::Build(RichText::Parse(text_, st.rgb, richText_), {faces, st.rightToLeft}, 0, lineSpacing_);
    }
    return unwrapped_.layout.width / s;
}

float TextLabel::preferredHeight() const {
    float s = PixelsPerUnit(ScreenView::Of(Camera::main()).pixelsPerUnit());
    return Layout(s).layout.height() / s;
}

std::vector<char32_t> TextLabel::MissingGlyphs() const {
    float s = PixelsPerUnit(ScreenView::Of(Camera::main()).pixelsPerUnit());
    return Layout(s).layout.missingGlyphs;
}

float TextLabel::laidOutWidth() const {
    float s = PixelsPerUnit(ScreenView::Of(Camera::main()).pixelsPerUnit());
    return Layout(s).layout.width / s;
}

void TextLabel::Rasterize(const Laid& laid) {
    const TextLayout& l = laid.layout;
    int w = std::clamp(static_cast<int>(std::ceil(laid.visibleWidth)), 1, kMaxTexture);
    int h = std::clamp(static_cast<int>(std::ceil(laid.visibleHeight)), 1, kMaxTexture);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    const std::vector<TTF_Font*> faces = OpenFaces(laid.settings);
    texture_.reset();
    textureSettings_ = laid.settings;
    if (!target || faces.empty()) {
        if (target) SDL_FreeSurface(target);
        return;
    }
    // Starts fully transparent, which Composite needs, as it writes a pixel where the new alpha is
    // higher.
    SDL_FillRect(target, nullptr, 0);
    const float align = AlignX();
    for (size_t i = 0; i < laid.visibleLines; ++i) {
        const TextLayout::Line& line = l.lines[i];
        // A line of 120 pixels in a block of 200 starts at 40 when centred.
        float lineX = align * (laid.visibleWidth - line.width);
        int y = static_cast<int>(std::lround(static_cast<float>(i) * l.lineHeight));
        for (const TextLayout::Piece& piece : line.pieces) {
            if (piece.text.find_first_not_of(' ') == std::string::npos) continue;
            auto byte = [](float v) { return static_cast<Uint8>(math::Clamp01(v) * 255.0f + 0.5f); };
            // Painted opaque; the piece's own alpha is applied in Composite.
            SDL_Color c{byte(piece.color.r), byte(piece.color.g), byte(piece.color.b), 255};
            TTF_Font* font = faces[static_cast<size_t>(piece.face)];
            // Pieces share font objects, so direction and script are set again before each
            // rendering.
            TextLayout::Prepare(font, piece);
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, piece.text.c_str(), c);
            if (!glyphs) continue;
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(glyphs);
            if (!argb) continue;
            Composite(target, argb, static_cast<int>(std::lround(lineX + piece.x)),
                      y + static_cast<int>(std::lround(piece.top)), math::Clamp01(piece.color.a));
            SDL_FreeSurface(argb);
        }
    }
    texture_ = Texture::FromSurface(target);
    SDL_FreeSurface(target);
}

void TextLabel::Draw(RenderContext& context, float groupAlpha) {
    RectTransform* rect = rectTransform();
    if (!rect || text_.empty()) return;
    float raw = context.pixelsPerUnit() * std::abs(transform()->lossyScale().y);
    // Tested on the raw scale, because PixelsPerUnit turns a vanishing one into 1 and the text
    // would be rasterised for nothing.
    if (raw < 1e-3f) return;
    float s = PixelsPerUnit(context.pixelsPerUnit());
    const Laid& laid = Layout(s);
    if (laid.visibleLines == 0) return;
    if (!texture_ || !(textureSettings_ == laid.settings)) Rasterize(laid);
    float a = color_.a * alpha() * groupAlpha;
    if (!texture_ || a <= 0) return;

    Rect r = rect->rect();
    // The free space in pixels, shared out by alignment: a width of 100 units at scale 2 with 120
    // pixels of text leaves 80, so centred text starts 40 pixels in. Text wider than the rectangle
    // gives a negative value and spills out.
    float left = AlignX() * (r.width * s - laid.visibleWidth);
    float top = AlignmentFromTop(alignment_) * (r.height * s - laid.visibleHeight);
    float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    float x0 = r.x + left / s, x1 = x0 + tw / s;
    // Canvas y runs upwards, so the quad hangs down from the rectangle's top edge.
    float y1 = r.y + r.height - top / s, y0 = y1 - th / s;
    const Matrix4x4& m = rect->localToWorldMatrix();
    Vector3 local[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    Vector2 corners[4];
    for (int i = 0; i < 4; ++i) {
        Vector3 p = context.WorldToScreen(m.MultiplyPoint(local[i]));
        corners[i] = {p.x, p.y};
    }
    // Upright and drawn at its own size: land on whole pixels so the letters stay crisp.
    bool upright = std::abs(corners[1].y - corners[0].y) < 0.01f && std::abs(corners[3].x - corners[0].x) < 0.01f;
    // Moving the corners must not visibly stretch the text, so the quad has to be within a pixel
    // of the texture's size. A mirrored label has a negative span and keeps its corners.
    if (upright && std::abs(corners[1].x - corners[0].x - tw) < 1 && std::abs(corners[3].y - corners[0].y - th) < 1) {
        Vector2 bl{std::round(corners[0].x), std::round(corners[0].y)};
        corners[0] = bl;
        corners[1] = {bl.x + tw, bl.y};
        corners[2] = {bl.x + tw, bl.y + th};
        corners[3] = {bl.x, bl.y + th};
    }
    // The tint is white because the colours are already in the texture; alpha is what is left to
    // apply.
    context.DrawQuad(texture_.get(), corners, {0, 0, 1, 1}, {1, 1, 1, a});
}

std::string TextLabel::GetLinkAt(Vector2 screen, const Camera* camera) const {
    const RectTransform* rect = rectTransform();
    if (!rect || text_.empty()) return {};
    if (!camera) camera = Camera::main();
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screen, camera, local)) return {};
    float s = PixelsPerUnit(ScreenView::Of(camera).pixelsPerUnit());
    const Laid& laid = Layout(s);
    const TextLayout& l = laid.layout;
    // A line spacing of 0 gives a line height of 0, which the division below could not take.
    if (laid.visibleLines == 0 || l.lineHeight <= 0) return {};
    Rect r = rect->rect();
    // Pixels from the top-left corner of the text block as drawn.
    float left = AlignX() * (r.width * s - laid.visibleWidth);
    float top = AlignmentFromTop(alignment_) * (r.height * s - laid.visibleHeight);
    float px = (local.x - r.x) * s - left, py = (r.y + r.height - local.y) * s - top;
    if (py < 0 || py >= laid.visibleHeight) return {};
    // The last line is as tall as the font, which can be more than the line height: with 20 and
    // 24, two lines cover 44 pixels, and py 42 would give index 2 without the limit.
    size_t index = std::min(laid.visibleLines - 1, static_cast<size_t>(py / l.lineHeight));
    const TextLayout::Line& line = l.lines[index];
    float x = px - AlignX() * (laid.visibleWidth - line.width);
    // The right end is excluded, so a point where two pieces meet belongs to the second.
    for (const TextLayout::Piece& piece : line.pieces)
        if (piece.link >= 0 && x >= piece.x && x < piece.x + piece.width) return l.links[static_cast<size_t>(piece.link)];
    return {};
}

void TextLabel::DumpState(nlohmann::json& out) const {
    out["text"] = text_;
    if (!language_.empty()) out["language"] = language_;
    Graphic::DumpState(out);
}

}  // namespace engine
