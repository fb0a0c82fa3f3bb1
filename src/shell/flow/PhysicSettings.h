#pragma once
// PhysicSettings: the global 2D solver values a mini-game asks for; its controller applies them
// on creation (tuned per scene).
struct PhysicSettings {
    int positionIterations = 3;
    float defaultContactOffset = 0.01f;
    float baumgarteScale = 1;
    float baumgarteToIScale = 0.8f;
    float sleepToleranceLinear = 0.005f;  // units/s
    float sleepToleranceAngular = 5;      // degrees/s

    // Writes the six values into the physics world's settings, in declared order.
    void Apply() const;
};
