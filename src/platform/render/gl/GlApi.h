#pragma once

// The OpenGL ES 3.0 functions the renderer uses, loaded at run time from the context's driver.
// The same table serves a desktop OpenGL 3.3 core context, whose API covers ES 3.0.

#include <cstddef>

#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

namespace rubble::gl {

#define RUBBLE_GL_FUNCTIONS(X)                                                         \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                            \
  X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                               \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, glBindAttribLocation)             \
  X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                                     \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)                      \
  X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                                  \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)                      \
  X(PFNGLBLENDFUNCPROC, BlendFunc, glBlendFunc)                                        \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, glBlendFuncSeparate)                \
  X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                                     \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData, glBufferSubData)                            \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, glCheckFramebufferStatus) \
  X(PFNGLCLEARPROC, Clear, glClear)                                                    \
  X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                                     \
  X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                            \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                            \
  X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                               \
  X(PFNGLCULLFACEPROC, CullFace, glCullFace)                                           \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                            \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers)             \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                            \
  X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                               \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)                         \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays)             \
  X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                                        \
  X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                                        \
  X(PFNGLDISABLEPROC, Disable, glDisable)                                              \
  X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)                                     \
  X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced, glDrawArraysInstanced)          \
  X(PFNGLDRAWBUFFERSPROC, DrawBuffers, glDrawBuffers)                                  \
  X(PFNGLDRAWELEMENTSPROC, DrawElements, glDrawElements)                               \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced, glDrawElementsInstanced)    \
  X(PFNGLENABLEPROC, Enable, glEnable)                                                 \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray) \
  X(PFNGLFINISHPROC, Finish, glFinish)                                                 \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, glFramebufferTexture2D)       \
  X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                                        \
  X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                                     \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap, glGenerateMipmap)                         \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)                      \
  X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                                  \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)                      \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)                \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                               \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)                   \
  X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                                  \
  X(PFNGLGETSTRINGPROC, GetString, glGetString)                                        \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)             \
  X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                                  \
  X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                                  \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset, glPolygonOffset)                            \
  X(PFNGLREADBUFFERPROC, ReadBuffer, glReadBuffer)                                     \
  X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                                     \
  X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                               \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                                     \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                            \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D, glTexSubImage2D)                            \
  X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                                        \
  X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                                        \
  X(PFNGLUNIFORM2FPROC, Uniform2f, glUniform2f)                                        \
  X(PFNGLUNIFORM3FPROC, Uniform3f, glUniform3f)                                        \
  X(PFNGLUNIFORM4FPROC, Uniform4f, glUniform4f)                                        \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv, glUniform4fv)                                     \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)                   \
  X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                                     \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor, glVertexAttribDivisor)          \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer)          \
  X(PFNGLVIEWPORTPROC, Viewport, glViewport)

/// Which kind of context the functions come from; shaders are written for both.
enum class Flavour { Es3, Core33 };

/// The function table. Load it once a context is current.
struct Api {
#define RUBBLE_GL_MEMBER(type, name, symbol) type name = nullptr;
  RUBBLE_GL_FUNCTIONS(RUBBLE_GL_MEMBER)
#undef RUBBLE_GL_MEMBER

  Flavour flavour = Flavour::Es3;

  /// Looks every function up through `getProc` (SDL_GL_GetProcAddress); the name of the first
  /// one missing, or nullptr when all were found.
  const char* Load(void* (*getProc)(const char*), Flavour kind);
  /// Fills the table with functions that do nothing (names and objects come back as 1, every
  /// check passes), so the renderer's own CPU work can be measured and tested without a GPU.
  void LoadNull();
  /// The first line of every shader for this context ("#version 300 es" and precisions, or
  /// "#version 330 core").
  const char* ShaderPrelude() const;
};

/// An offset into the bound buffer, passed to GL as a pointer.
inline const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace rubble::gl
