/*
 * Drains GL's error queue into the log and derives from the version string, once it can be read,
 * which shader language the context accepts.
 */
#include "renderer/GL.h"

#include <cstring>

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

bool hasGlslEs3() {
    // -1 means not asked yet, 0 no, 1 yes.
    static int known = -1;
    if (known < 0) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!version) return false;  // no context yet: ask again later
        known = std::strncmp(version, "OpenGL ES 3", 11) == 0;
    }
    return known == 1;
}

}  // namespace engine
