// The two shader pairs: tinted textured quads and solid quads. Positions arrive in
// target pixels and colours premultiplied; `u_scale`/`u_offset` map pixels to clip space.
#pragma once

#include <GLES2/gl2.h>

namespace engine::gles2 {

// Attribute slots, the same in both programs.
enum Attribute : GLuint { POSITION = 0, TEXCOORD = 1, COLOR = 2 };

struct Program {
    GLuint id = 0;
    GLint scale = -1;
    GLint offset = -1;
    GLint sampler = -1; // textured only
};

struct Programs {
    Program textured;
    Program solid;
    // False (and a log line) when a shader does not compile or link.
    bool build();
    void release();
};

} // namespace engine::gles2
