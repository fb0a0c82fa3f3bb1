// hayloft: the game in a window, or headless (see `hayloft --help`). The game itself is
// described in HayloftGame.cpp.
#include "app/HayloftGame.h"
#include "platform/app/App.h"

int main(int argc, char** argv) { return engine::App::Main(argc, argv, hayloft::HayloftGame(HAYLOFT_VERSION)); }
