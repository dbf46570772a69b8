// An OpenGL ES 2 context made current for the backend: off screen through EGL, or a
// window's, made by its host. Destroying it destroys the context and every GL object in
// it, which is what a lost context is.
#pragma once

#include <functional>
#include <memory>

namespace engine::gles2 {

class GlContext {
public:
    virtual ~GlContext() = default;
    // Current on the calling thread again (another backend's context may have been).
    virtual void makeCurrent() = 0;
};

// Makes and makes current a new context; null (with a log line) when it cannot.
using GlContextFactory = std::function<std::unique_ptr<GlContext>()>;

} // namespace engine::gles2
