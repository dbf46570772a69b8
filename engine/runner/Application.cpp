/*
 * Keeps a process-wide pointer to the most recently constructed application, and surface
 * attributes that exist independently of it.
 */
#include "engine/runner/Application.h"

namespace engine {
namespace {

Application* instance = nullptr;
// Reads as the struct's defaults, such as 24 depth bits, until set.
SurfaceAttributes surface;

} // namespace

Application::Application() {
    instance = this;
}

Application::~Application() {
    // A newer application may have replaced this one; its registration must survive.
    if (instance == this) {
        instance = nullptr;
    }
}

Application* Application::getInstance() {
    return instance;
}

void Application::setSurfaceAttributes(const SurfaceAttributes& attrs) {
    surface = attrs;
}

SurfaceAttributes Application::getSurfaceAttributes() {
    return surface;
}

} // namespace engine
