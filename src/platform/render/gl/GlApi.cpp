#include "platform/render/gl/GlApi.h"

#include <type_traits>

namespace rubble::gl {
namespace {

// A do-nothing stand-in for any GL function type, returning a zero of its result type.
template <class F>
struct Null;
// Taking the pointer type apart gives Call the same signature, so it fits that table slot.
template <class R, class... Args>
struct Null<R (*)(Args...)> {
  static R Call(Args...) {
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

// Names are 1 because GL reserves 0 for no object.
void NameObjects(GLsizei count, GLuint* names) {
  for (GLsizei i = 0; i < count; ++i) names[i] = 1;
}

}  // namespace

void Api::LoadNull() {
  flavour = Flavour::Es3;
#define RUBBLE_GL_NULL(type, name, symbol) name = &Null<type>::Call;
  // Fills every slot first; the assignments below then replace those whose callers need a non-zero
  // answer.
  RUBBLE_GL_FUNCTIONS(RUBBLE_GL_NULL)
#undef RUBBLE_GL_NULL
  CreateShader = [](GLenum) -> GLuint { return 1; };
  CreateProgram = []() -> GLuint { return 1; };
  GetShaderiv = [](GLuint, GLenum, GLint* value) { *value = 1; };
  GetProgramiv = [](GLuint, GLenum, GLint* value) { *value = 1; };
  CheckFramebufferStatus = [](GLenum) -> GLenum { return GL_FRAMEBUFFER_COMPLETE; };
  GetString = [](GLenum) -> const GLubyte* { return reinterpret_cast<const GLubyte*>("null"); };
  GenBuffers = &NameObjects;
  GenTextures = &NameObjects;
  GenFramebuffers = &NameObjects;
  GenVertexArrays = &NameObjects;
}

const char* Api::Load(void* (*getProc)(const char*), Flavour kind) {
  flavour = kind;
// Stops at the first symbol not found and leaves later entries as they were, so use the table only
// after a nullptr result.
#define RUBBLE_GL_LOAD(type, name, symbol)                    \
  name = reinterpret_cast<type>(getProc(#symbol));            \
  if (!name) return #symbol;
  RUBBLE_GL_FUNCTIONS(RUBBLE_GL_LOAD)
#undef RUBBLE_GL_LOAD
  return nullptr;
}

const char* Api::ShaderPrelude() const {
  if (flavour == Flavour::Es3) return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
  return "#version 330 core\n";
}

}  // namespace rubble::gl
