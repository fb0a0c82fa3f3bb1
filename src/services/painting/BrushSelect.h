#pragma once
// BrushSelect: a brush button; a tap shows its highlight and announces its brush image to
// InputSelector<engine::Texture>::OnSelect. Controllers find the brush by the image's name.
#include <memory>

#include "input/InputSelector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"
#include "services/effects/ObjectActivator.h"

class BrushSelect : public InputSelector<engine::Texture> {
public:
    std::shared_ptr<engine::Texture> brushTexture;  // its name must be one of the painter's brushes
    engine::Ref<ObjectActivator> activator;         // switches the buttons' highlights
    engine::Ref<engine::GameObject> selectedVisuals;

protected:
    bool HandleSelect() override {
        if (activator) activator->Trigger();
        if (selectedVisuals) selectedVisuals->SetActive(true);
        return InputSelector<engine::Texture>::HandleSelect();
    }
    engine::Texture* GetObject() override { return brushTexture.get(); }
};
