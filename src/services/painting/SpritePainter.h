#pragma once
// SpritePainter: paints into a private copy of its sprite's texture by stamping a brush image
// along a stroke. Each Paint call uploads the texture once, however many stamps it makes.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

class SpritePainter : public engine::Component {
public:
    struct Size2 {
        int x = 0, y = 0;
        bool operator==(const Size2&) const = default;
    };

    // One brush image with its stroke settings and its table of recoloured pixels.
    class Brush {
    public:
        std::shared_ptr<engine::Texture> brushTexture;
        // True: stamps along the stroke; false: one stamp per call (a stamp tool).
        bool isDraggable = true;
        // Distance between stamps in the painter's local units; must be above 0.
        float step = 0.1f;
        engine::Ref<engine::AudioSource> audio;

        void Setup();
        // Rebuilds the table: the paint colour's red, green and blue with the image's alpha.
        void SetColor(engine::Color color);
        void ResetColors() { hasColors_ = false; brushColors_.clear(); }
        bool GetIsDraggable() const { return isDraggable; }
        float GetStep() const { return step; }
        engine::AudioSource* GetAudio() const { return audio.get(); }

        // The image's name, else its file name without extension.
        std::string name() const;
        // Null until a colour was first prepared; width x height entries from the bottom-left.
        const std::vector<engine::Color>* brushColors() const { return hasColors_ ? &brushColors_ : nullptr; }
        Size2 brushSize() const { return size_; }
        Size2 brushHalfSize() const { return halfSize_; }
        engine::Color lastColor() const { return lastColor_; }

    private:
        std::vector<engine::Color> brushColors_;
        bool hasColors_ = false;
        Size2 size_, halfSize_;
        engine::Color lastColor_{0, 0, 0, 0};
    };

    // Tuned values.
    std::shared_ptr<engine::Texture> brushTexture;  // used when brushes is empty
    bool activateFirstBrush = false;
    std::vector<Brush> brushes;
    engine::Color ignoreColor{0, 0, 0, 1};  // outline colour (by luminance) that is never painted
    float ignoreMaxDiff = 0;

    void Awake() override;

    void SetBrush(int index);
    void SetBrush(const std::string& brushName);
    void ResetSprite();
    std::shared_ptr<engine::Sprite> GetSprite() const;
    bool GetIsBrushDraggable() const;
    float GetBrushStepSize() const;
    // Both forms answer whether the stroke changed at least one pixel of the picture (a stroke
    // beside the sprite or over its transparent parts paints nothing).
    bool Paint(engine::Vector3 position, engine::Color color, bool isPositionInWorld);
    bool Paint(engine::Vector3 from, engine::Vector3 to, engine::Color color, bool isPositionsInWorld);
    void StopAudio(bool pause);
    static engine::Vector2 GetSpritePivot(const engine::Sprite& sprite);

    engine::SpriteRenderer* renderer() const { return renderer_.get(); }
    const std::shared_ptr<engine::Texture>& srcTexture() const { return srcTexture_; }
    const std::shared_ptr<engine::Texture>& texture() const { return texture_; }
    engine::Rect spriteRect() const { return spriteRect_; }
    // Null when no brush is active.
    Brush* activeBrush() { return active_ >= 0 ? &brushes[static_cast<size_t>(active_)] : nullptr; }
    const Brush* activeBrush() const { return active_ >= 0 ? &brushes[static_cast<size_t>(active_)] : nullptr; }
    bool isClearColor() const { return isClearColor_; }

private:
    void PrepareColors(Brush& brush, engine::Color color);
    // Stamps at local point p; grows the written region [x0, x1) x [y0, y1) (rows from the bottom).
    void Stamp(const Brush& brush, engine::Vector3 p, engine::Vector2 boundsSize, int& x0, int& y0, int& x1, int& y1);

    engine::Ref<engine::SpriteRenderer> renderer_;
    std::shared_ptr<engine::Texture> srcTexture_;
    std::shared_ptr<engine::Texture> texture_;
    engine::Rect spriteRect_;
    int active_ = -1;
    bool isClearColor_ = false;
};
