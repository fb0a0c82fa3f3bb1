#include "platform/core/Engine.h"

int main() {
    engine::Engine engine;
    engine.Run(false, 1.0);
    return 0;
}
