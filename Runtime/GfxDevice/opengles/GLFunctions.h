/*
 * Describes the GL interface of the back end as two macro lists and builds a table of function
 * pointers from the first. A user passes its own X and XQ macros and the preprocessor stamps out
 * one piece of code per entry, so declaring, looking up and wrapping the functions all follow the
 * same list. Parameter and argument lists carry their own parentheses, which keep their commas
 * from splitting the macro arguments; the argument list lets a wrapper forward a call by name.
 * GLFunctions expands the core list into fields and adds hand-written ones for extension
 * functions, since the second list is not expanded here.
 */
#pragma once

#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

// Every GL function the back end calls, listed once: X(return type, name, parameter list,
// argument list). The table of ApiGLES holds one pointer per entry; the real loader fills it by
// symbol lookup, the recording table with functions that log and answer from a script.
// Functions marked XQ answer queries (they write results or return values); the recording table
// gives those scripted answers instead of logging only.
#define DERUD_GL_FUNCTIONS(X, XQ)                                                                                          \
    X(void, glActiveTexture, (GLenum texture), (texture))                                                                   \
    X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))                                             \
    X(void, glBeginTransformFeedback, (GLenum primitiveMode), (primitiveMode))                                              \
    X(void, glBeginQuery, (GLenum target, GLuint id), (target, id)) \
    X(void, glBindTransformFeedback, (GLenum target, GLuint id), (target, id)) \
    X(void, glBufferStorage, (GLenum target, GLsizeiptr size, const void* data, GLbitfield flags), (target, size, data, flags)) \
    X(void, glCopyTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border), (target, level, internalformat, x, y, width, height, border)) \
    X(void, glDeleteQueries, (GLsizei n, const GLuint* ids), (n, ids)) \
    X(void, glDeleteTransformFeedbacks, (GLsizei n, const GLuint* ids), (n, ids)) \
    X(void, glEndQuery, (GLenum target), (target)) \
    X(void, glGenQueries, (GLsizei n, GLuint* ids), (n, ids)) \
    X(void, glGenTransformFeedbacks, (GLsizei n, GLuint* ids), (n, ids)) \
    X(void, glGetProgramBinary, (GLuint program, GLsizei bufSize, GLsizei* length, GLenum* binaryFormat, void* binary), (program, bufSize, length, binaryFormat, binary)) \
    X(void, glGetQueryObjectuiv, (GLuint id, GLenum pname, GLuint* params), (id, pname, params)) \
    X(void, glGetQueryObjectui64v, (GLuint id, GLenum pname, GLuint64* params), (id, pname, params)) \
    X(void, glPopDebugGroup, (void), ()) \
    X(void, glProgramBinary, (GLuint program, GLenum binaryFormat, const void* binary, GLsizei length), (program, binaryFormat, binary, length)) \
    X(void, glPushDebugGroup, (GLenum source, GLuint id, GLsizei length, const GLchar* message), (source, id, length, message)) \
    X(void, glQueryCounter, (GLuint id, GLenum target), (id, target)) \
    X(void, glTexStorage2DMultisample, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height, GLboolean fixedsamplelocations), (target, samples, internalformat, width, height, fixedsamplelocations)) \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name))               \
    X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                                 \
    X(void, glBindBufferBase, (GLenum target, GLuint index, GLuint buffer), (target, index, buffer))                         \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                                  \
    X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                               \
    X(void, glBindSampler, (GLuint unit, GLuint sampler), (unit, sampler))                                                  \
    X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))                                              \
    X(void, glBindVertexArray, (GLuint array), (array))                                                                     \
    X(void, glBlendEquation, (GLenum mode), (mode))                                                                         \
    X(void, glBlendEquationSeparate, (GLenum modeRGB, GLenum modeAlpha), (modeRGB, modeAlpha))                              \
    X(void, glBlendFuncSeparate, (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha),         \
      (sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha))                                                                 \
    X(void, glBlitFramebuffer, (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,  \
                                GLint dstY1, GLbitfield mask, GLenum filter),                                               \
      (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))                                               \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage), (target, size, data, usage))    \
    X(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                           \
      (target, offset, size, data))                                                                                         \
    XQ(GLenum, glCheckFramebufferStatus, (GLenum target), (target))                                                         \
    X(void, glClear, (GLbitfield mask), (mask))                                                                             \
    X(void, glClearBufferData, (GLenum target, GLenum internalformat, GLenum format, GLenum type, const void* data),       \
      (target, internalformat, format, type, data))                                                                         \
    X(void, glClearBufferSubData, (GLenum target, GLenum internalformat, GLintptr offset, GLsizeiptr size, GLenum format,  \
                                   GLenum type, const void* data),                                                          \
      (target, internalformat, offset, size, format, type, data))                                                           \
    X(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                                       \
    X(void, glClearDepth, (double d), (d)) /* desktop GL only */                                                            \
    X(void, glClearDepthf, (GLfloat d), (d))                                                                                \
    X(void, glClearStencil, (GLint s), (s))                                                                                 \
    XQ(GLenum, glClientWaitSync, (GLsync sync, GLbitfield flags, GLuint64 timeout), (sync, flags, timeout))                 \
    X(void, glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                                \
    X(void, glCompileShader, (GLuint shader), (shader))                                                                     \
    X(void, glCopyTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, \
                                  GLsizei height),                                                                         \
      (target, level, xoffset, yoffset, x, y, width, height))                                                               \
    X(void, glCompressedTexImage2D, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,      \
                                     GLint border, GLsizei imageSize, const void* data),                                    \
      (target, level, internalformat, width, height, border, imageSize, data))                                              \
    X(void, glCompressedTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,            \
                                        GLsizei height, GLenum format, GLsizei imageSize, const void* data),                \
      (target, level, xoffset, yoffset, width, height, format, imageSize, data))                                            \
    X(void, glCopyBufferSubData, (GLenum readTarget, GLenum writeTarget, GLintptr readOffset, GLintptr writeOffset,         \
                                  GLsizeiptr size),                                                                         \
      (readTarget, writeTarget, readOffset, writeOffset, size))                                                             \
    XQ(GLuint, glCreateProgram, (void), ())                                                                                 \
    XQ(GLuint, glCreateShader, (GLenum type), (type))                                                                       \
    X(void, glCullFace, (GLenum mode), (mode))                                                                              \
    X(void, glDebugMessageCallback, (GLDEBUGPROC callback, const void* userParam), (callback, userParam))                  \
    X(void, glDebugMessageControl, (GLenum source, GLenum type, GLenum severity, GLsizei count, const GLuint* ids,           \
                                    GLboolean enabled),                                                                     \
      (source, type, severity, count, ids, enabled))                                                                        \
    X(void, glDebugMessageInsert, (GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,                  \
                                   const GLchar* buf),                                                                      \
      (source, type, id, severity, length, buf))                                                                            \
    X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                              \
    X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                               \
    X(void, glDeleteProgram, (GLuint program), (program))                                                                   \
    X(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))                            \
    X(void, glDeleteSamplers, (GLsizei n, const GLuint* samplers), (n, samplers))                                           \
    X(void, glDeleteShader, (GLuint shader), (shader))                                                                      \
    X(void, glDeleteSync, (GLsync sync), (sync))                                                                            \
    X(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                                           \
    X(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays), (n, arrays))                                           \
    X(void, glDepthFunc, (GLenum func), (func))                                                                             \
    X(void, glDepthMask, (GLboolean flag), (flag))                                                                          \
    X(void, glDisable, (GLenum cap), (cap))                                                                                 \
    X(void, glDisableVertexAttribArray, (GLuint index), (index))                                                            \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                                  \
    X(void, glDrawArraysInstanced, (GLenum mode, GLint first, GLsizei count, GLsizei instancecount),                        \
      (mode, first, count, instancecount))                                                                                  \
    X(void, glDrawArraysIndirect, (GLenum mode, const void* indirect), (mode, indirect))                                    \
   XQ(void, glDrawBuffer, (GLenum buf), (buf)) /* desktop GL only */                                                        \
   XQ(void, glDrawBuffers, (GLsizei n, const GLenum* bufs), (n, bufs))                                                      \
    X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices), (mode, count, type, indices))   \
    X(void, glDrawElementsBaseVertex, (GLenum mode, GLsizei count, GLenum type, const void* indices, GLint basevertex),      \
      (mode, count, type, indices, basevertex))                                                                             \
    X(void, glDrawElementsInstanced, (GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instancecount),  \
      (mode, count, type, indices, instancecount))                                                                          \
    X(void, glDrawElementsInstancedBaseVertex, (GLenum mode, GLsizei count, GLenum type, const void* indices,               \
                                                GLsizei instancecount, GLint basevertex),                                   \
      (mode, count, type, indices, instancecount, basevertex))                                                              \
    X(void, glEnable, (GLenum cap), (cap))                                                                                  \
    X(void, glEndTransformFeedback, (void), ())                                                                             \
    X(void, glEnableVertexAttribArray, (GLuint index), (index))                                                             \
    XQ(GLsync, glFenceSync, (GLenum condition, GLbitfield flags), (condition, flags))                                       \
    X(void, glFinish, (void), ())                                                                                           \
    X(void, glFlush, (void), ())                                                                                            \
    X(void, glFlushMappedBufferRange, (GLenum target, GLintptr offset, GLsizeiptr length), (target, offset, length))        \
    X(void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),  \
      (target, attachment, renderbuffertarget, renderbuffer))                                                               \
    X(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),       \
      (target, attachment, textarget, texture, level))                                                                      \
    X(void, glFrontFace, (GLenum mode), (mode))                                                                             \
    XQ(void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))                                                      \
    XQ(void, glGenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))                                       \
    XQ(void, glGenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))                                    \
    XQ(void, glGenSamplers, (GLsizei n, GLuint* samplers), (n, samplers))                                                   \
    XQ(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures))                                                   \
    XQ(void, glGenVertexArrays, (GLsizei n, GLuint* arrays), (n, arrays))                                                   \
    X(void, glGenerateMipmap, (GLenum target), (target))                                                                    \
    XQ(void, glGetActiveAttrib, (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, \
                                 GLchar* name),                                                                             \
       (program, index, bufSize, length, size, type, name))                                                                 \
    XQ(void, glGetActiveUniform, (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size,              \
                                  GLenum* type, GLchar* name),                                                              \
       (program, index, bufSize, length, size, type, name))                                                                 \
    XQ(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name))                                   \
    XQ(GLenum, glGetError, (void), ())                                                                                      \
    XQ(void, glGetFramebufferAttachmentParameteriv, (GLenum target, GLenum attachment, GLenum pname, GLint* params),        \
       (target, attachment, pname, params))                                                                                 \
    XQ(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data))                                                     \
    XQ(void, glGetInternalformativ, (GLenum target, GLenum internalformat, GLenum pname, GLsizei count, GLint* params),     \
       (target, internalformat, pname, count, params))                                                                      \
    XQ(void, glGetObjectLabel, (GLenum identifier, GLuint name, GLsizei bufSize, GLsizei* length, GLchar* label),          \
       (identifier, name, bufSize, length, label))                                                                          \
    XQ(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog),                      \
       (program, bufSize, length, infoLog))                                                                                 \
    XQ(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params))                       \
    XQ(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog),                        \
       (shader, bufSize, length, infoLog))                                                                                  \
    XQ(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params))                          \
    XQ(const GLubyte*, glGetString, (GLenum name), (name))                                                                  \
    XQ(const GLubyte*, glGetStringi, (GLenum name, GLuint index), (name, index))                                            \
    XQ(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params))                    \
    XQ(GLuint, glGetUniformBlockIndex, (GLuint program, const GLchar* uniformBlockName), (program, uniformBlockName))       \
    XQ(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))                                  \
    X(void, glGetUniformiv, (GLuint program, GLint location, GLint* params), (program, location, params))                  \
    X(void, glGetUniformuiv, (GLuint program, GLint location, GLuint* params), (program, location, params))                \
    XQ(void, glGetActiveUniformBlockiv, (GLuint program, GLuint uniformBlockIndex, GLenum pname, GLint* params),            \
       (program, uniformBlockIndex, pname, params))                                                                         \
    XQ(void, glGetActiveUniformBlockName, (GLuint program, GLuint uniformBlockIndex, GLsizei bufSize, GLsizei* length,     \
                                           GLchar* uniformBlockName),                                                       \
       (program, uniformBlockIndex, bufSize, length, uniformBlockName))                                                     \
    XQ(void, glGetActiveUniformsiv, (GLuint program, GLsizei uniformCount, const GLuint* uniformIndices, GLenum pname,     \
                                     GLint* params),                                                                        \
       (program, uniformCount, uniformIndices, pname, params))                                                              \
    X(void, glInvalidateFramebuffer, (GLenum target, GLsizei numAttachments, const GLenum* attachments),                    \
      (target, numAttachments, attachments))                                                                                \
    XQ(GLboolean, glIsVertexArray, (GLuint array), (array))                                                                 \
    X(void, glLinkProgram, (GLuint program), (program))                                                                     \
    XQ(void*, glMapBufferRange, (GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access),                     \
       (target, offset, length, access))                                                                                    \
    XQ(void, glObjectLabel, (GLenum identifier, GLuint name, GLsizei length, const GLchar* label),                          \
       (identifier, name, length, label))                                                                                   \
    X(void, glPatchParameteri, (GLenum pname, GLint value), (pname, value))                                                 \
    X(void, glPatchParameterfv, (GLenum pname, const GLfloat* values), (pname, values))                                     \
    X(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))                                                     \
    X(void, glPolygonMode, (GLenum face, GLenum mode), (face, mode)) /* desktop GL only */                                  \
    X(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                              \
    X(void, glProgramParameteri, (GLuint program, GLenum pname, GLint value), (program, pname, value))                      \
    X(void, glReadBuffer, (GLenum src), (src))                                                                              \
    XQ(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),     \
       (x, y, width, height, format, type, pixels))                                                                         \
    X(void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),                   \
      (target, internalformat, width, height))                                                                              \
    X(void, glRenderbufferStorageMultisample, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,        \
                                               GLsizei height),                                                             \
      (target, samples, internalformat, width, height))                                                                     \
    X(void, glSamplerParameteri, (GLuint sampler, GLenum pname, GLint param), (sampler, pname, param))                      \
    X(void, glSamplerParameterf, (GLuint sampler, GLenum pname, GLfloat param), (sampler, pname, param))                    \
    X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))                            \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),               \
      (shader, count, string, length))                                                                                      \
    X(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))                                        \
    X(void, glStencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask))             \
    X(void, glStencilMask, (GLuint mask), (mask))                                                                           \
    X(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))                                   \
    X(void, glStencilOpSeparate, (GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass), (face, sfail, dpfail, dppass))  \
    X(void, glTexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,    \
                           GLenum format, GLenum type, const void* pixels),                                                 \
      (target, level, internalformat, width, height, border, format, type, pixels))                                         \
    X(void, glTexImage3D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLsizei depth,  \
                           GLint border, GLenum format, GLenum type, const void* pixels),                                   \
      (target, level, internalformat, width, height, depth, border, format, type, pixels))                                  \
    X(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))                          \
    X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))                            \
    X(void, glTexStorage2D, (GLenum target, GLsizei levels, GLenum internalformat, GLsizei width, GLsizei height),          \
      (target, levels, internalformat, width, height))                                                                      \
    X(void, glTexStorage3D, (GLenum target, GLsizei levels, GLenum internalformat, GLsizei width, GLsizei height,           \
                             GLsizei depth),                                                                                \
      (target, levels, internalformat, width, height, depth))                                                               \
    X(void, glTexSubImage2D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,      \
                              GLenum format, GLenum type, const void* pixels),                                              \
      (target, level, xoffset, yoffset, width, height, format, type, pixels))                                               \
    X(void, glTexSubImage3D, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width,       \
                              GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels),               \
      (target, level, xoffset, yoffset, zoffset, width, height, depth, format, type, pixels))                               \
    X(void, glUniform1i, (GLint location, GLint v0), (location, v0))                                                        \
    X(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))                  \
    X(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))                  \
    X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))                  \
    X(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))                  \
    X(void, glUniform1iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))                    \
    X(void, glUniform2iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))                    \
    X(void, glUniform3iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))                    \
    X(void, glUniform4iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))                    \
    X(void, glUniform1uiv, (GLint location, GLsizei count, const GLuint* value), (location, count, value))                  \
    X(void, glUniform2uiv, (GLint location, GLsizei count, const GLuint* value), (location, count, value))                  \
    X(void, glUniform3uiv, (GLint location, GLsizei count, const GLuint* value), (location, count, value))                  \
    X(void, glUniform4uiv, (GLint location, GLsizei count, const GLuint* value), (location, count, value))                  \
    X(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),                 \
      (location, count, transpose, value))                                                                                  \
    X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),                 \
      (location, count, transpose, value))                                                                                  \
    X(void, glUniformBlockBinding, (GLuint program, GLuint uniformBlockIndex, GLuint uniformBlockBinding),                  \
      (program, uniformBlockIndex, uniformBlockBinding))                                                                    \
    XQ(GLboolean, glUnmapBuffer, (GLenum target), (target))                                                                 \
    X(void, glUseProgram, (GLuint program), (program))                                                                      \
    X(void, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (index, x, y, z, w))              \
    X(void, glVertexAttribIPointer, (GLuint index, GLint size, GLenum type, GLsizei stride, const void* pointer),           \
      (index, size, type, stride, pointer))                                                                                 \
    X(void, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,            \
                                    const void* pointer),                                                                   \
      (index, size, type, normalized, stride, pointer))                                                                     \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height)) \
    X(void, glBindImageTexture, (GLuint unit, GLuint texture, GLint level, GLboolean layered, GLint layer, GLenum access, GLenum format), (unit, texture, level, layered, layer, access, format)) \
    X(void, glDispatchCompute, (GLuint x, GLuint y, GLuint z), (x, y, z)) \
    XQ(void, glGetProgramInterfaceiv, (GLuint program, GLenum programInterface, GLenum pname, GLint* params), (program, programInterface, pname, params)) \
    XQ(void, glGetProgramResourceiv, (GLuint program, GLenum programInterface, GLuint index, GLsizei propCount, const GLenum* props, GLsizei count, GLsizei* length, GLint* params), (program, programInterface, index, propCount, props, count, length, params)) \
    XQ(void, glGetProgramResourceName, (GLuint program, GLenum programInterface, GLuint index, GLsizei bufSize, GLsizei* length, GLchar* name), (program, programInterface, index, bufSize, length, name)) \
    X(void, glMemoryBarrier, (GLbitfield barriers), (barriers)) \
    X(void, glProgramUniform1fv, (GLuint program, GLint location, GLsizei count, const GLfloat* value), (program, location, count, value)) \
    X(void, glProgramUniform2fv, (GLuint program, GLint location, GLsizei count, const GLfloat* value), (program, location, count, value)) \
    X(void, glProgramUniform3fv, (GLuint program, GLint location, GLsizei count, const GLfloat* value), (program, location, count, value)) \
    X(void, glProgramUniform4fv, (GLuint program, GLint location, GLsizei count, const GLfloat* value), (program, location, count, value)) \
    X(void, glProgramUniform1iv, (GLuint program, GLint location, GLsizei count, const GLint* value), (program, location, count, value)) \
    X(void, glProgramUniform2iv, (GLuint program, GLint location, GLsizei count, const GLint* value), (program, location, count, value)) \
    X(void, glProgramUniform3iv, (GLuint program, GLint location, GLsizei count, const GLint* value), (program, location, count, value)) \
    X(void, glProgramUniform4iv, (GLuint program, GLint location, GLsizei count, const GLint* value), (program, location, count, value)) \
    X(void, glProgramUniform1uiv, (GLuint program, GLint location, GLsizei count, const GLuint* value), (program, location, count, value)) \
    X(void, glProgramUniform2uiv, (GLuint program, GLint location, GLsizei count, const GLuint* value), (program, location, count, value)) \
    X(void, glProgramUniform3uiv, (GLuint program, GLint location, GLsizei count, const GLuint* value), (program, location, count, value)) \
    X(void, glProgramUniform4uiv, (GLuint program, GLint location, GLsizei count, const GLuint* value), (program, location, count, value)) \
    X(void, glProgramUniformMatrix2fv, (GLuint program, GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (program, location, count, transpose, value)) \
    X(void, glProgramUniformMatrix2x3fv, (GLuint program, GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (program, location, count, transpose, value)) \
    X(void, glProgramUniformMatrix2x4fv, (GLuint program, GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (program, location, count, transpose, value)) \
    X(void, glProgramUniformMatrix3x2fv, (GLuint program, GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (program, location, count, transpose, value)) \
    X(void, glProgramUniformMatrix3fv, (GLuint program, GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (program, location, count, transpose, value)) \
    X(void, glProgramUniformMatrix3x4fv, (GLuint program, GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (program, location, count, transpose, value)) \
    X(void, glProgramUniformMatrix4x2fv, (GLuint program, GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (program, location, count, transpose, value)) \
    X(void, glProgramUniformMatrix4x3fv, (GLuint program, GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (program, location, count, transpose, value)) \
    X(void, glProgramUniformMatrix4fv, (GLuint program, GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (program, location, count, transpose, value)) \
    X(void, glTransformFeedbackVaryings, (GLuint program, GLsizei count, const GLchar* const* varyings, GLenum bufferMode), (program, count, varyings, bufferMode))

// Extension entry points: looked up only when the context reports the extension (see ApiGLES::Load).
#define DERUD_GL_EXTENSION_FUNCTIONS(X, XQ)                                                                                \
    X(void, glRenderbufferStorageMultisampleEXT, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,     \
                                                  GLsizei height),                                                          \
      (target, samples, internalformat, width, height))                                                                     \
    X(void, glFramebufferTexture2DMultisampleEXT, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture,      \
                                                   GLint level, GLsizei samples),                                           \
      (target, attachment, textarget, texture, level, samples))                                                             \
    X(void, glDiscardFramebufferEXT, (GLenum target, GLsizei numAttachments, const GLenum* attachments),                    \
      (target, numAttachments, attachments))                                                                                \
    X(void, glDrawElementsBaseVertexOES, (GLenum mode, GLsizei count, GLenum type, const void* indices, GLint basevertex),   \
      (mode, count, type, indices, basevertex))                                                                             \
    X(void, glDrawElementsBaseVertexEXT, (GLenum mode, GLsizei count, GLenum type, const void* indices, GLint basevertex),   \
      (mode, count, type, indices, basevertex))                                                                             \
    X(void, glBindVertexArrayOES, (GLuint array), (array))                                                                  \
    X(void, glGenVertexArraysOES, (GLsizei n, GLuint* arrays), (n, arrays))                                                 \
    X(void, glDeleteVertexArraysOES, (GLsizei n, const GLuint* arrays), (n, arrays))                                        \
    X(void, glRenderbufferStorageMultisampleAPPLE, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,   \
                                                    GLsizei height),                                                        \
      (target, samples, internalformat, width, height))                                                                     \
    X(void, glResolveMultisampleFramebufferAPPLE, (void), ())                                                               \
    X(void, glRenderbufferStorageMultisampleNV, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,      \
                                                 GLsizei height),                                                           \
      (target, samples, internalformat, width, height))                                                                     \
    X(void, glBlendBarrierKHR, (void), ())                                                                                  \
    X(void, glBlendBarrierNV, (void), ())                                                                                   \
    X(void, glTexPageCommitmentARB, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, \
                                     GLsizei height, GLsizei depth, GLboolean commit),                                      \
      (target, level, xoffset, yoffset, zoffset, width, height, depth, commit))                                            \
    X(void, glTexPageCommitmentEXT, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, \
                                     GLsizei height, GLsizei depth, GLboolean commit),                                      \
      (target, level, xoffset, yoffset, zoffset, width, height, depth, commit))                                            \
    XQ(void, glLabelObjectEXT, (GLenum type, GLuint object, GLsizei length, const GLchar* label), (type, object, length, label)) \
    XQ(void, glGetObjectLabelEXT, (GLenum type, GLuint object, GLsizei bufSize, GLsizei* length, GLchar* label),           \
       (type, object, bufSize, length, label))                                                                              \
    X(void, glPatchParameteriOES, (GLenum pname, GLint value), (pname, value))                                              \
    X(void, glPatchParameteriEXT, (GLenum pname, GLint value), (pname, value))                                              \
    X(void, glDebugMessageControlKHR, (GLenum source, GLenum type, GLenum severity, GLsizei count, const GLuint* ids,        \
                                       GLboolean enabled),                                                                  \
      (source, type, severity, count, ids, enabled))                                                                        \
    X(void, glDebugMessageCallbackKHR, (GLDEBUGPROC callback, const void* userParam), (callback, userParam))               \
    X(void, glDebugMessageInsertKHR, (GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,               \
                                      const GLchar* buf),                                                                   \
      (source, type, id, severity, length, buf))

// One pointer per function, named after it. Zeroed at construction; a null entry is a function
// the context does not offer.
struct GLFunctions
{
// Turns one list entry into a field definition. The entry for glClear becomes void(GL_APIENTRY*
// glClear)(GLbitfield mask) = nullptr; with the parentheses of the parameter list serving as those
// of the function type. The argument list is accepted but not used, because a declaration forwards
// nothing. The semicolon belongs to the macro, as the entries of the list follow each other
// without separators. GL_APIENTRY has to stay in the pointer type: it is the calling convention of
// the platform's GL library, and where that differs from the compiler's default a call without it
// would corrupt the stack.
#define DERUD_GL_DECLARE(ret, name, params, args) ret(GL_APIENTRY* name) params = nullptr;
    // The same macro is passed for X and XQ, so both kinds of entry get the same sort of field
    // here; the distinction matters only to users that pass two different macros. Fields follow
    // the order of the list, so an entry added in the middle moves the later ones, and code
    // compiled against the former layout must be rebuilt. The entries marked as desktop only get a
    // field too: that glPolygonMode exists as a member does not mean the context has it, so test
    // such a pointer before calling, since a call through null is undefined behaviour. Members
    // share their names with the header's prototypes but are reached through a table object.
    DERUD_GL_FUNCTIONS(DERUD_GL_DECLARE, DERUD_GL_DECLARE)
    // Slots filled by extension variants of core functions.
    void(GL_APIENTRY* glFramebufferTexture2DMultisample)(GLenum, GLenum, GLenum, GLuint, GLint, GLsizei) = nullptr;
    // The extension list holds a KHR and an NV form of this function, both without parameters or
    // result, so the address of either fits this one slot and callers need not know the suffix.
    // The barrier matters for the advanced blend equations, which read the destination colour:
    // unless the context offers the coherent form, overlapping draws need a barrier between them,
    // or the later one may blend with a stale value. The core list has no entry of this name, so
    // expanding that list does not fill the slot; it stays null until it is assigned by name.
    void(GL_APIENTRY* glBlendBarrier)(void) = nullptr;
    // The multisample resolve of OpenGL ES 2.0 devices (the read framebuffer into the draw one).
    void(GL_APIENTRY* glResolveMultisampleFramebufferAPPLE)(void) = nullptr;
    // Takes the ARB or the EXT form, whose parameter lists in the extension list are identical.
    // The types here have no names, so mind the order: target, level, the x, y and z offsets, then
    // width, height and depth, and last the commit flag. Five neighbouring GLint or GLsizei
    // arguments can be swapped without an error from the compiler. The flag picks the direction:
    // GL_TRUE gives the region physical memory, GL_FALSE releases it and its contents are lost.
    // For a plain 2D texture the z offset is 0 and the depth 1; a depth of 0 would describe an
    // empty region.
    void(GL_APIENTRY* glTexPageCommitment)(GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLboolean) = nullptr;
    // The label calls of the older debug-label extension (used where the newer debug calls are not).
    void(GL_APIENTRY* glLabelObjectEXT)(GLenum, GLuint, GLsizei, const GLchar*) = nullptr;
    // Has the same parameter types as glGetObjectLabel of the core list, just as glLabelObjectEXT
    // matches glObjectLabel, so the compiler would accept one address in place of the other. They
    // are still not interchangeable, which is why these calls keep slots of their own. The
    // extension has its own enumerants for some object types, such as GL_BUFFER_OBJECT_EXT where
    // the core call takes GL_BUFFER. The length differs when setting a label: 0 tells the
    // extension that the string is null-terminated, while the core call needs a negative length
    // for that and reads 0 as an empty label. When reading, the buffer size includes the
    // terminator.
    void(GL_APIENTRY* glGetObjectLabelEXT)(GLenum, GLuint, GLsizei, GLsizei*, GLchar*) = nullptr;
    // The markers of the debug-marker extension, and the whole-buffer mapping of the map-buffer
    // extension (no core form on OpenGL ES).
    void(GL_APIENTRY* glPushGroupMarkerEXT)(GLsizei, const GLchar*) = nullptr;
    // Closes the group opened by the latest push, so pushes and pops have to pair up on every
    // path, early returns included; otherwise later commands appear under the wrong group in a
    // capture tool. The pair cannot share slots with glPushDebugGroup and glPopDebugGroup: that
    // push also takes a source and an id, while the marker push takes just a length and a text. A
    // group must be closed through the same pair that opened it, so choose one pair per context
    // instead of testing the pointers separately at push and at pop.
    void(GL_APIENTRY* glPopGroupMarkerEXT)(void) = nullptr;
    // Differs from glMapBufferRange of the core list in more than its name. It has no offset or
    // length and maps the whole buffer bound to the target, and its second argument is a single
    // access enumerant, GL_WRITE_ONLY_OES, not a mask of GL_MAP_ bits. Both types are plain
    // unsigned integers, so a mask passed here compiles and fails only at run time. The result is
    // null when the mapping fails and must be tested before writing. Neither macro list names this
    // function or the two group markers, so code that walks the lists does not reach these fields:
    // they stay null until set individually.
    void*(GL_APIENTRY* glMapBufferOES)(GLenum, GLenum) = nullptr;
#undef DERUD_GL_DECLARE
};
