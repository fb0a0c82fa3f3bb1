// hayloft: the game in a window, or headless (see `hayloft --help`).
#include "platform/app/App.h"

int main(int argc, char** argv) {
    engine::App::SetVersion(HAYLOFT_VERSION);
    return engine::App::Main(argc, argv);
}
