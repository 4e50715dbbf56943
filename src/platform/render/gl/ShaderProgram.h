#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/gl/GlApi.h"

namespace rubble::gl {

/// A linked vertex and fragment shader pair. Sources are written once, without a #version
/// line; the context's prelude is put in front. Attributes are bound to fixed locations by
/// name ("aPosition" 0, "aNormal" 1, "aUv" 2, "aColour" 3, "aInstance0".."aInstance3" 4-7,
/// "aExtra" 8), so every mesh layout works with every program.
class ShaderProgram {
public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  /// Compiles and links; false with the compiler's message in `error`.
  bool Build(const Api& gl, std::string_view name, std::string_view vertex, std::string_view fragment,
             std::string& error);
  void Use() const;

  /// Uniform locations are looked up once and kept.
  GLint Location(const char* uniform);
  void Set(const char* uniform, int value);
  void Set(const char* uniform, float value);
  void Set(const char* uniform, const glm::vec2& value);
  void Set(const char* uniform, const glm::vec3& value);
  void Set(const char* uniform, const glm::vec4& value);
  void Set(const char* uniform, const glm::mat4& value);
  void SetArray(const char* uniform, const glm::vec4* values, int count);

private:
  const Api* gl_ = nullptr;
  GLuint program_ = 0;
  struct Cached {
    const char* name;
    GLint location;
  };
  Cached cache_[48] = {};
  int cached_ = 0;
};

}  // namespace rubble::gl
