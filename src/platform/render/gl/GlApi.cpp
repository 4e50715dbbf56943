#include "platform/render/gl/GlApi.h"

namespace rubble::gl {

const char* Api::Load(void* (*getProc)(const char*), Flavour kind) {
  flavour = kind;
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
