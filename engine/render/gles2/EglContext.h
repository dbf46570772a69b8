// An OpenGL ES 2 context with no window: EGL's surfaceless platform (Mesa), made current
// on the calling thread. Frames and targets are framebuffer objects of their own.
#pragma once

#include "engine/render/gles2/GlContext.h"

#include <memory>

namespace engine::gles2 {

class EglContext : public GlContext {
public:
    // Null (and a log line saying why) when there is no EGL device or no ES 2 context.
    static std::unique_ptr<EglContext> create();
    ~EglContext() override;
    void makeCurrent() override;
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

private:
    EglContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr; // a pbuffer, only where surfaceless contexts are missing
};

} // namespace engine::gles2
