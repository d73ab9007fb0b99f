// The first lines of every shader: the language version, and in GLSL ES the default precisions
// (its fragment shaders have none for floats, nor for array and shadow samplers). The shader
// bodies after it are the same in both languages.
#pragma once

namespace render::shaders {

#ifdef __EMSCRIPTEN__
constexpr const char* kShaderHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DArray;\n"
    "precision highp sampler2DShadow;\n";
#else
constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

}  // namespace render::shaders
