// Small OpenGL helpers: programs from source, uniform look-ups.
#pragma once

#include "app/render/gl.h"

#include <string>

namespace render {

// Compiles and links a program; throws std::runtime_error with the driver's log on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const std::string& name);
// The same from a version header and the two shader bodies.
GLuint BuildProgram(const char* header, const char* vertexBody, const char* fragmentBody, const std::string& name);

}  // namespace render
