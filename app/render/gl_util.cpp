#include "app/render/gl_util.h"

#include <initializer_list>
#include <stdexcept>

namespace render {
namespace {

GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Why a program did not link: a shader's compile log when one did not compile, else the link log.
std::string Fault(GLuint program, std::initializer_list<GLuint> shaders, const std::string& name) {
  char log[2048] = {};
  for (GLuint shader : shaders) {
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
      glGetShaderInfoLog(shader, sizeof log, nullptr, log);
      return name + " shader: " + log;
    }
  }
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  return name + " program: " + log;
}

}  // namespace

// The shaders' compile status is asked only when the link fails: in a browser each question
// waits for the GPU's process, and a program that links has shaders that compiled.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const std::string& name) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  std::string fault = ok ? "" : Fault(program, {vs, fs}, name);
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (!ok) {
    glDeleteProgram(program);
    throw std::runtime_error(fault);
  }
  return program;
}

GLuint BuildProgram(const char* header, const char* vertexBody, const char* fragmentBody, const std::string& name) {
  std::string vertex = std::string(header) + vertexBody, fragment = std::string(header) + fragmentBody;
  return BuildProgram(vertex.c_str(), fragment.c_str(), name);
}

}  // namespace render
