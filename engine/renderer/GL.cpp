#include "renderer/GL.h"

#include "base/Log.h"

namespace engine {

bool logGLErrors(const char* file, int line) {
    bool any = false;
    for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError()) {
        logWithTag(LogLevel::Error, "gl", "GL error 0x%04x at %s:%d", err, file, line);
        any = true;
    }
    return any;
}

}  // namespace engine
