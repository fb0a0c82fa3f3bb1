// The main of every test program: the whole game is installed before any test runs, as
// hayloft's own main does.
#include <gtest/gtest.h>

#include "support/Game.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    hayloft::test::InstallGame();
    return RUN_ALL_TESTS();
}
