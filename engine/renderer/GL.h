#pragma once
// OpenGL ES 2.0 with error checks that are compiled into debug builds only.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace engine {
// Logs every pending GL error with the call site; returns true when there was one.
bool logGLErrors(const char* file, int line);
// Whether the current context runs GLSL ES 3.00 shaders: Mesa gives an ES 3
// context even where ES 2 was asked for. Asked once, with a context current.
bool hasGlslEs3();
}  // namespace engine

#if defined(FROST_GL_CHECKS) && FROST_GL_CHECKS
#define CHECK_GL_ERROR() ::engine::logGLErrors(__FILE__, __LINE__)
#else
#define CHECK_GL_ERROR() ((void)0)
#endif
