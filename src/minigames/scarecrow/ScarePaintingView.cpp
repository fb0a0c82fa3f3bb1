/*
 * Switches between the dressing and painting views and brings the painting button in and out;
 * FindActiveHead supplies the head for Open, and Close reports whether it was painted.
 */
#include "minigames/scarecrow/ScarePaintingView.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

using namespace engine;

SpritePainter* ScarePaintingView::FindActiveHead() const {
    for (const auto& painter : headPainters)
        if (painter && painter->gameObject()->activeInHierarchy()) return painter.get();
    Log::Error("Failed to find active head painter!");
    return nullptr;
}

void ScarePaintingView::Open(SpritePainter* head) {
    if (normalMode) normalMode->SetActive(false);
    if (painterOpenObject) painterOpenObject->Hide();
    if (painterMode) painterMode->Show(head);
    if (painterOpenObject) painterOpenObject->gameObject()->SetActive(false);
}

bool ScarePaintingView::Close() {
    if (painterOpenObject) painterOpenObject->Show(true);
    if (normalMode) normalMode->SetActive(true);
    return painterMode && painterMode->Hide();
}

void ScarePaintingView::ShowButton() {
    // Only the first call passes false, which lets the button travel; HideButton does not reset
    // this.
    if (painterOpenObject) painterOpenObject->Show(!isFirstPainterOpen_);
    isFirstPainterOpen_ = false;
}

void ScarePaintingView::HideButton() {
    if (painterOpenObject) painterOpenObject->Hide();
}

void ScarePaintingView::DumpState(nlohmann::json& out) const { out["isFirstPainterOpen"] = isFirstPainterOpen_; }
