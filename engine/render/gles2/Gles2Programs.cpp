// GLSL ES 1.00 sources, compiled and linked once per context.
#include "engine/render/gles2/Gles2Programs.h"

#include "engine/platform/Log.h"

namespace engine::gles2 {
namespace {

// Compiles the two shader pairs and links each into a Program that carries its uniform locations.
// build() needs a current GL context and runs link() for each pair, which gets both stages from
// compile(). Attribute slots are fixed before linking, so both programs take position and colour
// from the same slots. Zero stands for a failed or released object throughout.
const char* TEXTURED_VERTEX = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec2 u_scale;
uniform vec2 u_offset;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_scale + u_offset, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// Texture coordinates of a large picture need more than half floats.
const char* TEXTURED_FRAGMENT = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

const char* SOLID_VERTEX = R"(
attribute vec2 a_position;
attribute vec4 a_color;
uniform vec2 u_scale;
uniform vec2 u_offset;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_scale + u_offset, 0.0, 1.0);
    v_color = a_color;
}
)";

const char* SOLID_FRAGMENT = R"(
precision mediump float;
varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // Compile errors show up only through this status query; zero is never a valid shader name, so
    // it can signal failure.
    if (!ok) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log("GLES2: shader does not compile: %s", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool link(Program& p, const char* vertex, const char* fragment, bool textured) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        // One of the two may have compiled; GL ignores deletion of name 0.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    // Bindings take effect only at the next link, so they must come before glLinkProgram.
    glBindAttribLocation(p.id, POSITION, "a_position");
    if (textured) {
        glBindAttribLocation(p.id, TEXCOORD, "a_texCoord");
    }
    glBindAttribLocation(p.id, COLOR, "a_color");
    glLinkProgram(p.id);
    // Attached shaders are only marked for deletion here and go away with the program, on success
    // or failure.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[512] = {};
        glGetProgramInfoLog(p.id, sizeof text, nullptr, text);
        log("GLES2: program does not link: %s", text);
        glDeleteProgram(p.id);
        p.id = 0;
        return false;
    }
    p.scale = glGetUniformLocation(p.id, "u_scale");
    p.offset = glGetUniformLocation(p.id, "u_offset");
    p.sampler = textured ? glGetUniformLocation(p.id, "u_texture") : -1;
    return true;
}

} // namespace

bool Programs::build() {
    // The solid pair is not tried when the textured one fails. If only the solid pair fails, the
    // textured program lives until release().
    return link(textured, TEXTURED_VERTEX, TEXTURED_FRAGMENT, true) &&
           link(solid, SOLID_VERTEX, SOLID_FRAGMENT, false);
}

void Programs::release() {
    glDeleteProgram(textured.id);
    glDeleteProgram(solid.id);
    // Zeroed ids make a repeated release() harmless, as GL ignores program 0.
    textured = solid = Program();
}

} // namespace engine::gles2
