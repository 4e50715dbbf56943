#pragma once

// The user interface's shaders, in the language shared by GLSL ES 3.00 and GLSL 3.30 (the
// version line is put in front by ShaderProgram). The atlas holds premultiplied colour, and
// the vertex colour is premultiplied here, so blending is (one, one minus source alpha).

namespace rubble::gl::shaders {

inline constexpr const char* kUiVertex = R"(
in vec2 aPosition;
in vec2 aUv;
in vec4 aColour;
in float aExtra;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out float vGrey;
void main() {
  vUv = aUv;
  vColour = vec4(aColour.rgb * aColour.a, aColour.a);
  vGrey = aExtra;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColour;
in float vGrey;
uniform sampler2D uAtlas;
out vec4 fragColour;
void main() {
  vec4 colour = texture(uAtlas, vUv) * vColour;
  float luminance = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
  fragColour = vec4(mix(colour.rgb, vec3(luminance), vGrey), colour.a);
}
)";

}  // namespace rubble::gl::shaders
