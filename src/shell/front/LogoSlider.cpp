#include "shell/front/LogoSlider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void LogoSlider::Start() {
    // Always the full show time, whatever the scene tuned.
    initialDelay = kShowTime;
}

void LogoSlider::Update() {
    initialDelay -= engine::Time::deltaTime();
    if (initialDelay > 0) return;
    if (logo) DoSlide(logo.get(), false, EDirection::Up, hideDuration);
    // Twice the screen's height: the hills strip is tall and must leave it whole.
    if (hills) DoSlide(hills.get(), false, EDirection::Down, hideDuration, {}, engine::Vector2{1, 2});
    engine::Destroy(this);
}
