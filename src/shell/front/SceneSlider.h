#pragma once
// SceneSlider: full-screen slides of the main scene (logo, main, loading). It opens on the first
// slide of its list and slides over to the main one; it can also raise the foreground picture
// from below the screen and drop it away again.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Routine.h"
#include "shell/flow/ContentSlider.h"

class SceneSlider : public ContentSlider {
public:
    enum class ESlide { Logo = 0, Main = 1, Loading = 2 };
    static constexpr std::array<std::string_view, 3> kSlideNames = {"Logo", "Main", "Loading"};
    static std::string_view SlideName(ESlide slide);

    struct Slide {
        ESlide type = ESlide::Logo;
        EDirection inDirection = EDirection::Left;   // it comes in moving this way
        EDirection outDirection = EDirection::Left;  // it leaves towards this edge
        engine::Ref<engine::Transform> transform;    // the slide's root
    };

    // A transition begins / its new slide is in place, with the new slide's type.
    static inline engine::Event<ESlide> OnSlideStart;
    static inline engine::Event<ESlide> OnSlideDone;

    float duration = 1;       // one slide movement, seconds
    float dropDuration = 1;   // movement of the foreground picture, seconds
    float dropFrontWait = 2;  // pause before the foreground drops, seconds
    std::vector<Slide> slides;  // the first one is shown first
    // Optional: a full-screen picture behind the slides, shown from the start of a transition
    // until the new slide is in place, so what lies beneath never shows between two slides.
    engine::Ref<engine::GameObject> curtain;
    engine::Ref<engine::Transform> frontVisuals;  // the foreground picture; may be none
    engine::Vector3 frontStartPosition;          // where it rests, taken at the first frame
    std::optional<Slide> currentSlide;           // the slide on screen

    // Slides from the current slide to the first slide of slideType. A type the list lacks logs
    // "Failed to find slide of type: " with its name and changes nothing.
    void TransitionTo(ESlide slideType);
    // Optionally slides to andSlide, then raises the foreground picture into place. Returns the
    // seconds that takes: dropDuration with a picture (else 0), plus duration with a slide.
    float ShowFront(std::optional<ESlide> andSlide = std::nullopt);
    // Slides the current slide away, then drops the picture out of view (on the shared runner, so
    // it survives this object going inactive). Returns duration; 0 and nothing happens without
    // a picture.
    float DropFront();

    void Awake() override;
    void Start() override;
    void DumpState(nlohmann::json& out) const override;

private:
    engine::Routine FirstFrame();
    engine::Routine TransitionRoutine(ESlide slideType);
    engine::Routine ShowFrontRoutine(std::optional<ESlide> andSlide);
    static engine::Routine DropFrontRoutine(engine::Ref<SceneSlider> self);
};
