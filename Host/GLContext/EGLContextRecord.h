#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "Host/GLContext/GLContext.h"

// The context record both EGL backends hand out, and its making and unmaking: the backends
// differ only in their displays and surfaces.
struct HostGLContext
{
    EGLContext context = EGL_NO_CONTEXT;
    int version = 0;
};

// An OpenGL ES 2 or 3 context on `display`, sharing with `share` when given; null when refused.
inline HostGLContext* CreateEGLContextRecord(EGLDisplay display, EGLConfig config, int esMajorVersion, HostGLContext* share)
{
    if (esMajorVersion != 2 && esMajorVersion != 3)
        return nullptr;
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, esMajorVersion, EGL_NONE};
    EGLContext ctx = eglCreateContext(display, config, share ? share->context : EGL_NO_CONTEXT, attribs);
    if (ctx == EGL_NO_CONTEXT)
        return nullptr;
    HostGLContext* c = new HostGLContext();
    c->context = ctx;
    c->version = esMajorVersion;
    return c;
}

// The caller first makes sure `context` is not current.
inline void DestroyEGLContextRecord(EGLDisplay display, HostGLContext* context)
{
    eglDestroyContext(display, context->context);
    delete context;
}
