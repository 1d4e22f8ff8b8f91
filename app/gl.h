#pragma once
// The one place that picks the OpenGL flavour: desktop OpenGL 3.3 core, or OpenGL ES 3.0 on
// phones (DOVRA_GLES). Shaders start with kGlslHeader, so one source serves both.
#include <string>

#ifdef DOVRA_GLES
#include <GLES3/gl3.h>
inline constexpr const char* kGlslHeader = "#version 300 es\nprecision highp float;\n";
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
inline constexpr const char* kGlslHeader = "#version 330 core\n";
#endif

namespace dovra::app {

// Compiles and links a program from vertex and fragment bodies (without the version line).
// Returns 0 and fills `error` on failure.
GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, std::string* error);

}  // namespace dovra::app
