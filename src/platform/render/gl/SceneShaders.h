/*
 * Holds the GLSL for three passes: meshes seen from the sun for a shadow map, lit meshes, and the
 * sky. The lit pass projects each point with the same sun matrix the shadow pass uses, then
 * compares its depth with the map, so both passes need equal model and sun matrices. The sky needs
 * no vertex buffer: vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), one
 * triangle that covers the screen. Its depth is the far plane's, so the depth test must let an
 * equal value pass where the buffer is cleared to 1.
 */
#pragma once

// The 3D scene's shaders, in the language shared by GLSL ES 3.00 and GLSL 3.30 (the version
// line is put in front by ShaderProgram).

namespace rubble::gl::shaders {

// Places a mesh vertex with a model matrix sent as four instance attributes, one per column.
// Normals go through the inverse transpose so they stay at right angles to the surface under
// uneven scaling: with a scale of (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0). Its length
// changes, so the fragment stage normalizes it. The matrix must be invertible; a zero scale on an
// axis breaks this.
inline constexpr const char* kLitVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColour;
in vec4 aInstance0;
in vec4 aInstance1;
in vec4 aInstance2;
in vec4 aInstance3;
uniform mat4 uViewProjection;
uniform mat4 uSunViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
out vec4 vSun;
void main() {
  mat4 model = mat4(aInstance0, aInstance1, aInstance2, aInstance3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(model))) * aNormal;
  vUv = aUv;
  vColour = aColour;
  vSun = uSunViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Lights a mesh pixel, or adds only its emission when unlit, then fogs it in both cases. Points
// outside the shadow map count as sunlit, so ground beyond its reach is not darkened. Inside, nine
// depth comparisons are averaged: three blocked ones leave 6/9 of the sun. The bias grows from
// 0.0015 on faces toward the sun to 0.0045 on edge-on ones. A point light at half its range gives
// 0.5 × 0.5 = a quarter of its strength. Fog at density 0.01 and distance 100 is 1 - exp(-1),
// about 0.63. The loop bound and both point arrays must keep the same size.
inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
in vec4 vSun;
uniform vec4 uColour;
uniform vec3 uEmissive;
uniform int uVertexColours;
uniform float uSmoothness;
uniform int uUnlit;
uniform int uTextured;
uniform sampler2D uTexture;
uniform vec3 uEye;
uniform vec3 uTowardSun;
uniform vec3 uSunColour;
uniform int uSunShadows;
uniform mediump sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec3 uSkyZenith;
uniform vec3 uSkyGround;
uniform vec3 uAmbient;
uniform vec3 uFogColour;
uniform float uFogDensity;
uniform int uPointCount;
uniform vec4 uPointPosition[8];
uniform vec4 uPointColour[8];
out vec4 fragColour;

float SunLight(vec3 normal) {
  if (uSunShadows == 0) return 1.0;
  vec3 at = vSun.xyz / vSun.w * 0.5 + 0.5;
  if (at.x <= 0.0 || at.x >= 1.0 || at.y <= 0.0 || at.y >= 1.0 || at.z >= 1.0) return 1.0;
  // A slope-scaled bias keeps lit faces from shadowing themselves.
  float bias = 0.0015 + 0.003 * (1.0 - clamp(dot(normal, uTowardSun), 0.0, 1.0));
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += texture(uShadowMap, vec3(at.xy + vec2(float(x), float(y)) * uShadowTexel, at.z - bias));
  return lit / 9.0;
}

void main() {
  vec4 base = uColour;
  if (uTextured != 0) base *= texture(uTexture, vUv);
  // A vertex colour tints the material, and its alpha makes the vertex shine with that colour.
  vec3 emissive = uEmissive;
  if (uVertexColours != 0) {
    base.rgb *= vColour.rgb;
    emissive += vColour.rgb * vColour.a;
  }
  vec3 colour;
  if (uUnlit != 0) {
    colour = base.rgb + emissive;
  } else {
    vec3 normal = normalize(vNormal);
    if (!gl_FrontFacing) normal = -normal;
    vec3 toEye = normalize(uEye - vWorld);
    // Ambient from the sky above and the ground below, then the sun, then the point lights.
    vec3 light = uAmbient * mix(uSkyGround, uSkyZenith, normal.y * 0.5 + 0.5) * 1.6;
    float sun = max(dot(normal, uTowardSun), 0.0) * SunLight(normal);
    float shininess = mix(8.0, 96.0, uSmoothness);
    vec3 halfway = normalize(uTowardSun + toEye);
    vec3 shine = uSunColour * pow(max(dot(normal, halfway), 0.0), shininess) * uSmoothness * sun;
    light += uSunColour * sun;
    for (int i = 0; i < 8; ++i) {
      if (i >= uPointCount) break;
      vec3 offset = uPointPosition[i].xyz - vWorld;
      float distance = length(offset);
      float fade = clamp(1.0 - distance / uPointPosition[i].w, 0.0, 1.0);
      fade *= fade;
      light += uPointColour[i].rgb * max(dot(normal, offset / max(distance, 0.0001)), 0.0) * fade;
    }
    colour = base.rgb * light + shine + emissive;
  }
  float fog = 1.0 - exp(-pow(uFogDensity * length(uEye - vWorld), 2.0));
  colour = mix(colour, uFogColour, clamp(fog, 0.0, 1.0));
  fragColour = vec4(colour, base.a);
}
)";

// Moves a vertex into the sun's clip space by the same path as vSun in the lit vertex shader. If
// the two drift apart, shadows shift away from the meshes that cast them.
inline constexpr const char* kShadowVertex = R"(
in vec3 aPosition;
in vec4 aInstance0;
in vec4 aInstance1;
in vec4 aInstance2;
in vec4 aInstance3;
uniform mat4 uSunViewProjection;
void main() {
  mat4 model = mat4(aInstance0, aInstance1, aInstance2, aInstance3);
  gl_Position = uSunViewProjection * model * vec4(aPosition, 1.0);
}
)";

// The colour is a constant because the lit pass compares against depth, which the rasterizer
// supplies without help from this shader.
inline constexpr const char* kShadowFragment = R"(
out vec4 fragColour;
void main() { fragColour = vec4(1.0); }
)";

// The sky: a triangle over the whole screen; each pixel looks up its direction.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vNdc = corner * 2.0 - 1.0;
  gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uTowardSun;
uniform vec3 uSunColour;
uniform float uSunSize;
uniform int uMoon;
uniform float uStars;
out vec4 fragColour;

float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec4 near = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  float up = dir.y;
  // Below the horizon the haze stays the horizon's colour for a while, so fogged ground meets
  // the sky without a seam.
  vec3 colour = up >= 0.0 ? mix(uHorizon, uZenith, pow(up, 0.45)) : mix(uHorizon, uGround, smoothstep(0.0, 0.3, -up));
  if (uStars > 0.0 && up > 0.02) {
    vec3 cell = floor(dir * 220.0);
    float star = Hash(cell);
    if (star > 1.0 - 0.012 * uStars) colour += vec3(0.9, 0.9, 1.0) * (star - (1.0 - 0.012 * uStars)) / (0.012 * uStars) * smoothstep(0.02, 0.2, up);
  }
  float cosAngle = dot(dir, normalize(uTowardSun));
  float size = cos(radians(uSunSize));
  if (uMoon != 0) {
    if (cosAngle > size) {
      // A moon: a pale disc with a darker limb.
      float edge = smoothstep(size, mix(size, 1.0, 0.5), cosAngle);
      colour = mix(colour, uSunColour * (0.75 + 0.25 * edge), 0.95);
    }
    colour += uSunColour * 0.08 * pow(max(cosAngle, 0.0), 64.0);
  } else {
    colour += uSunColour * (smoothstep(size, mix(size, 1.0, 0.2), cosAngle) * 1.5 + 0.25 * pow(max(cosAngle, 0.0), 48.0));
  }
  fragColour = vec4(colour, 1.0);
}
)";

}  // namespace rubble::gl::shaders
