/*
 * Writes one set of solver values straight into the shared physics settings, where they stay until
 * something else overwrites them.
 */
#include "shell/flow/PhysicSettings.h"

#include "platform/physics/Physics2D.h"

void PhysicSettings::Apply() const {
    engine::PhysicsSettings& s = engine::Physics2D::settings();
    s.positionIterations = positionIterations;
    s.defaultContactOffset = defaultContactOffset;
    s.baumgarteScale = baumgarteScale;
    s.baumgarteTOIScale = baumgarteToIScale;
    s.linearSleepTolerance = sleepToleranceLinear;
    s.angularSleepTolerance = sleepToleranceAngular;
}
