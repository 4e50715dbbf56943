/*
 * Holds the GLSL that draws particles as quads shaped by formula. The vertex stage builds each
 * quad from the per-instance attributes and passes the corner, world axes, life values and fade to
 * the fragment stage, so the out and in declarations of the two strings must agree. With size 2,
 * stretch 0.5 and speed 4 across the view, a quad is 2 + 2 × 0.5 × 4 = 6 long; its centre moves
 * back 3 - 1 = 2, leaving the front edge 1 ahead of the particle. Unstretched or nearly still
 * particles take the spinning branch instead, which keeps the division by speed away from zero.
 */
#pragma once

// The particles' shader, in the language shared by GLSL ES 3.00 and GLSL 3.30. Every look is
// drawn from the quad's coordinates alone, so no texture is needed.

namespace rubble::gl::shaders {

// A camera-facing quad per instance, its four corners from gl_VertexID (a triangle strip).
inline constexpr const char* kParticleVertex = R"(
in vec4 aColour;
in vec4 aInstance0;
in vec4 aInstance1;
in vec4 aInstance2;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec3 uEye;
uniform float uStretch;
uniform float uSpinRate;
uniform float uPixel;
uniform float uNear;
uniform int uAdditive;
out vec2 vUv;
out vec4 vColour;
out vec3 vLife;
out vec3 vWorld;
out vec3 vAxisX;
out vec3 vAxisY;
out float vFade;
out float vStreak;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vec3 centre = aInstance0.xyz;
  float size = aInstance0.w;
  vec3 velocity = aInstance1.xyz;
  float age = aInstance2.y;
  float seed = aInstance2.z;
  float depth = dot(centre - uEye, uForward);
  float fade = 1.0;
  // Quads thinner than a pixel and a half grow to that width and dim to match, so far sparks
  // twinkle instead of vanishing.
  float least = 1.5 * uPixel * max(depth, uNear);
  float width = size;
  if (width < least) {
    fade = width / least;
    width = least;
  }
  vec3 axisX;
  vec3 axisY;
  float halfLength = 0.5 * width;
  vec3 across = velocity - uForward * dot(velocity, uForward);
  float speed = length(across);
  vStreak = 0.0;
  if (uStretch > 0.0 && speed > 1e-4) {
    axisY = across / speed;
    axisX = normalize(cross(uForward, axisY));
    vStreak = 1.0;
    halfLength = 0.5 * (width + size * uStretch * speed);
    // The head sits on the particle and the streak trails behind it.
    centre -= axisY * (halfLength - 0.5 * width);
  } else {
    // Each particle turns its own way at its own pace, from its start angle.
    float turn = aInstance1.w + age * uSpinRate * (seed - 0.5) * 2.0;
    float c = cos(turn);
    float s = sin(turn);
    axisX = uRight * c + uUp * s;
    axisY = uUp * c - uRight * s;
  }
  vec3 world = centre + axisX * (corner.x * 0.5 * width) + axisY * (corner.y * halfLength);
  // Particles at the camera fade out rather than fill the screen.
  fade *= clamp((depth - uNear) / max(size, 0.25), 0.0, 1.0);
  vUv = corner;
  vColour = aColour;
  vLife = aInstance2.xyz;
  vWorld = world;
  vAxisX = axisX;
  vAxisY = axisY;
  vFade = fade;
  // The quad is tested against the scene's depth at the front of the ball it stands for, not at
  // its middle, so a puff on the ground is not cut along a hard line where the two meet; a glow,
  // which hides nothing, further forward still. Moving the corners toward the eye by one factor
  // keeps the quad where it was on screen.
  float pull = clamp((uAdditive != 0 ? 1.0 : 0.5) * width, 0.0, max(depth - uNear * 1.5, 0.0));
  vec3 pulled = uEye + (world - uEye) * ((depth - pull) / max(depth, 1e-4));
  gl_Position = uViewProjection * vec4(pulled, 1.0);
}
)";

// Shapes and colours one pixel of a particle. The numbers tested in uLook follow the order of
// ParticleLook, with 0 and unlisted values falling through to the soft look, so a change to the
// enum must be made here too. Colour leaves multiplied by alpha, which suits blending by one and
// one minus source alpha. Additive looks then write only alpha × cover as alpha: 0.5 with a cover
// of 0.2 hides a tenth of the background while adding the full glow, and a cover of 0 hides
// nothing. Smoke tests the determinant first because a singular matrix has no inverse.
inline constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColour;
in vec3 vLife;
in vec3 vWorld;
in vec3 vAxisX;
in vec3 vAxisY;
in float vFade;
in float vStreak;
uniform int uLook;
uniform int uAdditive;
uniform float uCover;
uniform vec3 uEye;
uniform vec3 uForward;
uniform vec3 uTowardSun;
uniform vec3 uSunColour;
uniform vec3 uSkyZenith;
uniform vec3 uSkyGround;
uniform vec3 uAmbient;
uniform vec3 uFogColour;
uniform float uFogDensity;
uniform int uPointCount;
uniform vec4 uPointPosition[8];
uniform vec4 uPointColour[8];
out vec4 fragColour;

float Hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}

float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

float Fbm(vec2 p) {
  float value = 0.0;
  float weight = 0.5;
  for (int i = 0; i < 4; ++i) {
    value += weight * Noise(p);
    p = p * 2.07 + vec2(17.3, 9.1);
    weight *= 0.5;
  }
  return value;
}

// The light on matter: the sky from above and below, the sun wrapped round the puff, the point
// lights; never below a floor, so dark smoke still shows against a night sky.
vec3 Light(vec3 normal) {
  vec3 light = uAmbient * mix(uSkyGround, uSkyZenith, normal.y * 0.5 + 0.5) * 1.6;
  light += uSunColour * clamp(dot(normal, uTowardSun) * 0.6 + 0.4, 0.0, 1.0);
  for (int i = 0; i < 8; ++i) {
    if (i >= uPointCount) break;
    vec3 offset = uPointPosition[i].xyz - vWorld;
    float reach = length(offset);
    float fade = clamp(1.0 - reach / uPointPosition[i].w, 0.0, 1.0);
    light += uPointColour[i].rgb * fade * fade * clamp(dot(normal, offset / max(reach, 1e-4)) * 0.5 + 0.5, 0.0, 1.0);
  }
  return max(light, vec3(0.32));
}

// A normal on the quad, from its own axes and the way back toward the eye.
vec3 Normal(vec2 tilt, float lift) {
  return normalize(vAxisX * tilt.x + vAxisY * tilt.y - uForward * lift);
}

void main() {
  vec2 uv = vUv;
  float d = length(uv);
  float life = vLife.x;
  float age = vLife.y;
  float seed = vLife.z;
  vec3 colour = vColour.rgb;
  float alpha = vColour.a;
  float glow = 0.0;  // how far an additive look burns toward white
  float cover = uCover;

  if (uLook == 1) {
    // Spark: a thin streak along the quad's length, brightest just behind the head; a bright
    // dot when it does not move across the view.
    float shape = vStreak > 0.5 ? exp(-uv.x * uv.x * 7.0) * smoothstep(-1.0, 0.55, uv.y) * (1.0 - smoothstep(0.75, 1.0, uv.y))
                                : exp(-d * d * 6.0) * (1.0 - smoothstep(0.8, 1.0, d));
    alpha *= shape;
    glow = shape * 0.25;
  } else if (uLook == 2) {
    // Smoke: a puff whose rim is eaten by slowly moving noise, shaded as a lumpy ball.
    vec2 offset = vec2(seed * 31.7, seed * 17.3 + age * 0.18);
    float n = Fbm(uv * 1.7 + offset);
    float body = (1.0 - smoothstep(0.25, 1.0, d + (n - 0.5) * 0.8)) * (1.0 - smoothstep(0.6, 1.0, d));
    alpha *= body * (0.55 + 0.6 * n);
    if (uAdditive == 0) {
      // The noise's slope across the quad, from the screen's derivatives rather than more noise.
      mat2 toScreen = mat2(dFdx(uv), dFdy(uv));
      vec2 slope = abs(determinant(toScreen)) > 1e-12 ? inverse(transpose(toScreen)) * vec2(dFdx(n), dFdy(n)) : vec2(0.0);
      vec3 normal = Normal(uv * 0.9 - clamp(slope * 0.22, -1.0, 1.0), sqrt(max(1.0 - d * d, 0.05)));
      colour *= Light(normal) * (0.8 + 0.35 * n);
    }
    glow = body * n * 0.3;
  } else if (uLook == 3) {
    // Ring: a bright band with a faint haze inside, thinning as it spreads.
    float radius = 0.78;
    float width = mix(0.12, 0.05, life);
    float off = (d - radius) / width;
    float band = exp(-off * off);
    float haze = 0.18 * (1.0 - smoothstep(0.0, radius, d)) * smoothstep(0.0, 0.6, d);
    alpha *= (band + haze) * (1.0 - smoothstep(0.95, 1.0, d));
    glow = band * 0.6;
    if (uAdditive == 0) colour *= Light(Normal(uv, 0.6));
  } else if (uLook == 4) {
    // Flash: a white-hot core, a wide halo and long thin rays turned by the particle's own number.
    float angle = atan(uv.y, uv.x) + seed * 6.2831853;
    float core = exp(-d * d * 22.0);
    float halo = exp(-d * 4.0) * 0.55;
    float rays = pow(abs(cos(angle * 3.0)), 40.0) + 0.6 * pow(abs(cos(angle * 5.0 + 1.3)), 60.0);
    rays *= exp(-d * 2.2) * (1.0 - smoothstep(0.7, 1.0, d));
    float shape = core + halo + rays * 0.9;
    alpha *= min(shape, 1.5) * (1.0 - smoothstep(0.85, 1.0, d));
    glow = core * 1.5 + rays * 0.5;
    cover *= 0.25;
  } else if (uLook == 5) {
    // Debris: a jagged chip with flat faces, its outline set by its own number.
    vec2 p = uv * vec2(1.0, 0.65 + 0.35 * seed);
    float box = max(abs(p.x), abs(p.y));
    float diamond = (abs(p.x) + abs(p.y)) * 0.7;
    float corners = Noise(vec2(atan(p.y, p.x) * 2.0, seed * 40.0)) * 0.18;
    float edge = mix(box, diamond, 0.55) + corners;
    float aa = fwidth(edge) + 0.01;
    alpha *= 1.0 - smoothstep(0.72 - aa, 0.72 + aa, edge);
    if (uAdditive == 0) {
      vec3 normal = Normal(sign(p) * vec2(0.55, 0.45) * step(0.12, abs(p)), 1.0);
      colour *= Light(normal);
    }
  } else {
    // Soft: a round glow, or for matter a soft ball.
    float body = 1.0 - d * d;
    body = body > 0.0 ? body * body : 0.0;
    alpha *= body;
    glow = body * body * 0.3;
    if (uAdditive == 0) colour *= Light(Normal(uv * 0.8, sqrt(max(1.0 - d * d, 0.05))));
  }

  alpha = clamp(alpha * vFade, 0.0, 1.0);
  if (alpha < 0.003) discard;
  float fog = clamp(1.0 - exp(-pow(uFogDensity * length(uEye - vWorld), 2.0)), 0.0, 1.0);
  if (uAdditive != 0) {
    // Light adds up; the hottest part runs to white; fog swallows it.
    vec3 hot = colour + vec3(glow * max(max(colour.r, colour.g), colour.b));
    fragColour = vec4(hot * alpha * (1.0 - fog), alpha * cover * (1.0 - fog));
  } else {
    colour = mix(colour, uFogColour, fog);
    fragColour = vec4(colour * alpha, alpha);
  }
}
)";

}  // namespace rubble::gl::shaders
