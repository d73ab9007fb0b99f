// The 3D view's shader bodies, without their version line: shader_header.h's kShaderHeader
// (GLSL 3.30 core on the desktop, GLSL ES 3.00 in the browser) goes before each. The bodies use
// only what both languages share (no geometry shaders, no border clamping: samples outside the
// shadow map are masked in the shader).
#pragma once

namespace render::shaders {

// ---- the scene -----------------------------------------------------------------------------
// Lighting is worked out per vertex (the primitives are flat-faced, so this looks as lighting
// per pixel does and costs a software renderer far less), and so is the broad patchiness of a
// textured surface; per pixel come the surface's texture, the road's markings (in a program of
// their own, built with ROAD_MARKINGS, so that the rest does not pay for them) and the sun's
// shadow: two texture reads a pixel.
constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in mat4 model;
layout(location = 6) in mat3 normalMatrix;
layout(location = 9) in vec4 color;
layout(location = 10) in vec4 extra;  // x: surface layer, y: glow, z: road markings (0 or 1)
uniform mat4 viewProjection;
uniform mat4 lightViewProjection;  // to the shadow map's texture coordinates and depth
uniform vec3 eye;
uniform vec3 sun;
uniform vec3 haze;
uniform float tileSize[9];
out vec4 vColor;
out vec3 vLight;  // x: sky and bounce light, y: sunlight before the shadow, z: haze
out vec2 vUv;
out vec3 vRoad;   // along the road, across it, its half width (metres)
out vec3 vShadow;  // the sun's view is orthographic: no division
flat out vec3 vSurface;  // layer, glow, markings
float Hash(vec2 c) { return fract(sin(dot(c, vec2(12.9898, 78.233))) * 43758.5453); }
// Value noise over the ground: patches some metres across.
float Patches(vec2 p) {
  vec2 c = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(c), Hash(c + vec2(1.0, 0.0)), f.x), mix(Hash(c + vec2(0.0, 1.0)), Hash(c + vec2(1.0, 1.0)), f.x), f.y);
}
void main() {
  vec3 n = normalize(normalMatrix * normal);
  vec4 world = model * vec4(position, 1.0);
  float glow = extra.y;
  float sky = 0.5 + 0.5 * n.y;
  float ambient = mix(0.3 + 0.22 * sky, 1.0, glow);
  float diffuse = max(dot(n, sun), 0.0) * 0.68 * (1.0 - glow);
  float fog = clamp((distance(eye, world.xyz) - 70.0) / 330.0, 0.0, 0.8);
  float patchy = extra.x > 0.5 ? 0.84 + 0.32 * Patches(world.xz / 9.0) : 1.0;
  vColor = vec4(color.rgb * patchy, color.a);
  vLight = vec3(ambient, diffuse, fog);

  // Texture coordinates in metres of the object's own frame, projected along the axis the face
  // looks down.
  vec3 scale = vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
  vec3 local = position * scale;
  vec3 a = abs(normal);
  vec2 uv = a.y >= a.x && a.y >= a.z ? local.xz : (a.x >= a.z ? local.zy : local.xy);
  int layer = int(extra.x + 0.5);
  vUv = uv / tileSize[layer];
  vRoad = scale.z >= scale.x ? vec3(local.z, local.x, scale.x * 0.5) : vec3(local.x, local.z, scale.z * 0.5);
  vSurface = extra.xyz;
  vShadow = (lightViewProjection * world).xyz;
  gl_Position = viewProjection * world;
}
)";

constexpr const char* kSceneFragment = R"(
in vec4 vColor;
in vec3 vLight;
in vec2 vUv;
in vec3 vRoad;
in vec3 vShadow;
flat in vec3 vSurface;
uniform sampler2DArray surfaces;
uniform sampler2DShadow shadowMap;
uniform vec3 haze;
uniform float shadowOn;
out vec4 outColor;
void main() {
  // The texture is grey around one half: twice it keeps the colour's mean.
  vec3 albedo = vColor.rgb * (2.0 * texture(surfaces, vec3(vUv, vSurface.x)).r);

#ifdef ROAD_MARKINGS
  // Lane markings: a dashed centre line and a line along each edge.
  float across = abs(vRoad.y);
  float dash = step(fract(vRoad.x / 6.0), 0.5) * step(across, 0.09);
  float edge = step(abs(across - (vRoad.z - 0.35)), 0.08);
  albedo = mix(albedo, vec3(0.92, 0.9, 0.82), clamp(dash + edge, 0.0, 1.0));
#endif

  // The sun's shadow, filtered over the four nearest texels. The map's outermost texels hold the
  // far depth and the edges clamp, so beside the map and beyond its depth is lit.
  float lit = mix(1.0, texture(shadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0) - 0.0015)), shadowOn);

  vec3 color = albedo * (vLight.x + vLight.y * lit);
  outColor = vec4(mix(color, haze, vLight.z), vColor.a);
}
)";

// ---- the sun's shadow map: depth only ------------------------------------------------------
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 2) in mat4 model;
uniform mat4 lightViewProjection;
void main() { gl_Position = lightViewProjection * (model * vec4(position, 1.0)); }
)";

constexpr const char* kShadowFragment = R"(
out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

// ---- the sky: a dome around the eye, coloured per vertex when the window opens, at the far
// plane behind everything ---------------------------------------------------------------------
constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 direction;
layout(location = 1) in vec3 color;
uniform mat4 viewProjection;
out vec3 vColor;
void main() {
  vColor = color;
  gl_Position = (viewProjection * vec4(direction, 0.0)).xyww;
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor, 1.0); }
)";

}  // namespace render::shaders
