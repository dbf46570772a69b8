// The tabrio program: the window host, or a headless scripted session.
#include "desktop/Tabrio.h"

int main(int argc, char** argv) {
    return desktop::runTabrio(argc, argv);
}
