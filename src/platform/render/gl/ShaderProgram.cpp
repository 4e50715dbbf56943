/*
 * Compiles a vertex and a fragment shader, links them into one program and sets its uniforms by
 * name. Build must succeed before the other methods are useful, since they go through the API
 * pointer and program handle it stores. Use must come before Set and SetArray, which write to
 * whichever program is current. Each setter finds its location through a small cache that lives as
 * long as the object.
 */
#include "platform/render/gl/ShaderProgram.h"

#include <cstring>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace rubble::gl {
namespace {

// Returns a shader handle the caller must delete, or 0 with the driver's log in error. The prelude
// goes first because a GLSL #version line has to precede the rest of the source.
GLuint Compile(const Api& gl, GLenum kind, std::string_view source, std::string& error) {
  const std::string full = std::string(gl.ShaderPrelude()) + std::string(source);
  const GLuint shader = gl.CreateShader(kind);
  const char* text = full.c_str();
  gl.ShaderSource(shader, 1, &text, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint length = 0;
  gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed character is kept, so an empty log still reads as a valid empty string.
  std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
  gl.GetShaderInfoLog(shader, length, nullptr, log.data());
  error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
  gl.DeleteShader(shader);
  return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  // An object that was never built has no API pointer, and a failed link leaves the handle at 0;
  // both are skipped.
  if (gl_ && program_) gl_->DeleteProgram(program_);
}

bool ShaderProgram::Build(const Api& gl, std::string_view name, std::string_view vertex, std::string_view fragment,
                          std::string& error) {
  // Only the address is kept, so the API object must outlive this program.
  gl_ = &gl;
  const GLuint vs = Compile(gl, GL_VERTEX_SHADER, vertex, error);
  if (!vs) {
    error = std::string(name) + ": " + error;
    return false;
  }
  const GLuint fs = Compile(gl, GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    // The vertex shader already compiled and is not attached to a program yet, so it has to be
    // released here.
    gl.DeleteShader(vs);
    error = std::string(name) + ": " + error;
    return false;
  }
  program_ = gl.CreateProgram();
  gl.AttachShader(program_, vs);
  gl.AttachShader(program_, fs);
  static const char* const kAttributes[] = {"aPosition",  "aNormal",    "aUv",        "aColour",   "aInstance0",
                                            "aInstance1", "aInstance2", "aInstance3", "aExtra"};
  // Bindings take effect at the next link, so they must come before LinkProgram. The index in the
  // list is the location; reordering the names would break the vertex layouts that use fixed
  // numbers. Names a shader does not declare do no harm.
  for (GLuint i = 0; i < sizeof kAttributes / sizeof *kAttributes; ++i) gl.BindAttribLocation(program_, i, kAttributes[i]);
  gl.LinkProgram(program_);
  // OpenGL keeps attached shaders alive until the program lets go of them, so deleting them here
  // only gives up this function's hold.
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = 0;
  gl.GetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok) return true;
  char log[2048] = {};
  gl.GetProgramInfoLog(program_, sizeof log, nullptr, log);
  error = std::string(name) + ": link: " + log;
  gl.DeleteProgram(program_);
  program_ = 0;
  return false;
}

void ShaderProgram::Use() const { gl_->UseProgram(program_); }

// Compares pointers, not text. The same name at another address is merely looked up again, but a
// reused buffer holding a new name would return the old location.
GLint ShaderProgram::Location(const char* uniform) {
  // Uniform names are string literals, so their addresses identify them.
  for (int i = 0; i < cached_; ++i)
    if (cache_[i].name == uniform) return cache_[i].location;
  const GLint location = gl_->GetUniformLocation(program_, uniform);
  // Once the cache is full, further names still work but ask the driver on each call. A missing
  // uniform's -1 is cached as well, and OpenGL ignores writes to it.
  if (cached_ < static_cast<int>(sizeof cache_ / sizeof *cache_)) cache_[cached_++] = {uniform, location};
  return location;
}

void ShaderProgram::Set(const char* uniform, int value) { gl_->Uniform1i(Location(uniform), value); }
void ShaderProgram::Set(const char* uniform, float value) { gl_->Uniform1f(Location(uniform), value); }
void ShaderProgram::Set(const char* uniform, const glm::vec2& value) { gl_->Uniform2f(Location(uniform), value.x, value.y); }
void ShaderProgram::Set(const char* uniform, const glm::vec3& value) {
  gl_->Uniform3f(Location(uniform), value.x, value.y, value.z);
}
void ShaderProgram::Set(const char* uniform, const glm::vec4& value) {
  gl_->Uniform4f(Location(uniform), value.x, value.y, value.z, value.w);
}
void ShaderProgram::Set(const char* uniform, const glm::mat4& value) {
  gl_->UniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}
// Needs at least one element, because the first is read to get the address even for a count of 0.
void ShaderProgram::SetArray(const char* uniform, const glm::vec4* values, int count) {
  gl_->Uniform4fv(Location(uniform), count, glm::value_ptr(values[0]));
}

}  // namespace rubble::gl
