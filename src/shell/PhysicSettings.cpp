/*
 * Copies the tuned solver values into the engine's physics settings through the reference that
 * Physics2D hands out; without the physics header, Apply does nothing.
 */
#include "shell/PhysicSettings.h"

#if __has_include("platform/physics/Physics2D.h")
#include "platform/physics/Physics2D.h"
#define HAYLOFT_HAS_PHYSICS 1
#endif

void PhysicSettings::Apply() const {
#ifdef HAYLOFT_HAS_PHYSICS
    engine::PhysicsSettings& s = engine::Physics2D::settings();
    s.positionIterations = positionIterations;
    s.defaultContactOffset = defaultContactOffset;
    s.baumgarteScale = baumgarteScale;
    s.baumgarteTOIScale = baumgarteToIScale;
    s.linearSleepTolerance = sleepToleranceLinear;
    s.angularSleepTolerance = sleepToleranceAngular;
#endif
}
