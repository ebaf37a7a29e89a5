#include <EGL/egl.h>
#include <dlfcn.h>

#include <cstring>
#include <mutex>

#include "Runtime/GfxDevice/opengles/ApiGLES.h"

// Quirk kGLVendorDispatchReturnsStubsForAnyName: the vendor-neutral dispatch library (glvnd)
// answers eglGetProcAddress with a dispatch stub for any name starting with "gl", even one no
// driver implements. A non-null lookup therefore proves nothing for extension names: their slots
// are filled only when the context reports the extension (QueryExtension), and lookups go to the
// process's exported symbols first, which glvnd only exports for real entry points.
namespace
{
constexpr bool kGLVendorDispatchReturnsStubsForAnyName = true;

void* s_ProcessImage = nullptr;
std::once_flag s_OpenOnce;

template<typename F>
void FillIfEmpty(F& slot, const char* name)
{
    if (slot)
        return;
    if (void* p = gles::GetProcAddress(name))
        slot = reinterpret_cast<F>(p);
}

template<typename F>
void Replace(F& slot, const char* name)
{
    if (void* p = gles::GetProcAddress(name))
        slot = reinterpret_cast<F>(p);
}
}

namespace gles
{
namespace
{
ProcAddressLookup s_Lookup = nullptr;
}

void SetProcAddressLookup(ProcAddressLookup lookup) { s_Lookup = lookup; }

void* GetProcAddress(const char* name)
{
    if (s_Lookup)
        return s_Lookup(name);
    std::call_once(s_OpenOnce, []() { s_ProcessImage = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL); });
    if (s_ProcessImage)
        if (void* p = dlsym(s_ProcessImage, name))
            return p;
    if (void* p = dlsym(RTLD_DEFAULT, name))
        return p;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void* GetProcAddress_core(const char* name)
{
    return GetProcAddress(name);
}
}

void ApiGLES::Load(GfxDeviceLevelGL level)
{
    // 1. Core names, whatever the level; the capability probe decides which are used.
#define DERUD_GL_LOAD(ret, name, params, args) \
    if (void* p = gles::GetProcAddress_core(#name)) \
        this->name = reinterpret_cast<ret(GL_APIENTRY*) params>(p);
    DERUD_GL_FUNCTIONS(DERUD_GL_LOAD, DERUD_GL_LOAD)
#undef DERUD_GL_LOAD

    (void)kGLVendorDispatchReturnsStubsForAnyName;
    // 2. Tessellation's patch size under its extension names, where the core name is missing.
    if (QueryExtension("GL_OES_tessellation_shader"))
        FillIfEmpty(glPatchParameteri, "glPatchParameteriOES");
    if (QueryExtension("GL_EXT_tessellation_shader"))
        FillIfEmpty(glPatchParameteri, "glPatchParameteriEXT");
    // 3. Buffer storage under its extension name.
    if (QueryExtension("GL_EXT_buffer_storage"))
        FillIfEmpty(glBufferStorage, "glBufferStorageEXT");
    // 5. Debug output and labels: the newer debug calls under their ES suffix, the older label
    // calls of their own extension.
    if (IsGfxLevelES(level) && QueryExtension("GL_KHR_debug"))
    {
        FillIfEmpty(glDebugMessageControl, "glDebugMessageControlKHR");
        FillIfEmpty(glDebugMessageCallback, "glDebugMessageCallbackKHR");
        FillIfEmpty(glDebugMessageInsert, "glDebugMessageInsertKHR");
        FillIfEmpty(glObjectLabel, "glObjectLabelKHR");
        FillIfEmpty(glGetObjectLabel, "glGetObjectLabelKHR");
        FillIfEmpty(glPushDebugGroup, "glPushDebugGroupKHR");
        FillIfEmpty(glPopDebugGroup, "glPopDebugGroupKHR");
    }
    if (QueryExtension("GL_EXT_debug_marker"))
    {
        FillIfEmpty(glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
        FillIfEmpty(glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    }
    // 6. Queries under their extension names: occlusion queries, then the timer's counter and
    // 64-bit result (the EXT names, then the NV ones).
    if (QueryExtension("GL_EXT_occlusion_query_boolean") || QueryExtension("GL_EXT_disjoint_timer_query"))
    {
        FillIfEmpty(glGenQueries, "glGenQueriesEXT");
        FillIfEmpty(glDeleteQueries, "glDeleteQueriesEXT");
        FillIfEmpty(glBeginQuery, "glBeginQueryEXT");
        FillIfEmpty(glEndQuery, "glEndQueryEXT");
        FillIfEmpty(glGetQueryObjectuiv, "glGetQueryObjectuivEXT");
    }
    if (QueryExtension("GL_EXT_disjoint_timer_query"))
    {
        FillIfEmpty(glQueryCounter, "glQueryCounterEXT");
        FillIfEmpty(glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    }
    if (QueryExtension("GL_NV_timer_query"))
    {
        FillIfEmpty(glQueryCounter, "glQueryCounterNV");
        FillIfEmpty(glGetQueryObjectui64v, "glGetQueryObjectui64vNV");
    }
    if (QueryExtension("GL_EXT_debug_label"))
    {
        FillIfEmpty(glLabelObjectEXT, "glLabelObjectEXT");
        FillIfEmpty(glGetObjectLabelEXT, "glGetObjectLabelEXT");
    }
    if (QueryExtension("GL_ARB_sparse_texture"))
        FillIfEmpty(glTexPageCommitment, "glTexPageCommitmentARB");
    else if (QueryExtension("GL_EXT_sparse_texture"))
        FillIfEmpty(glTexPageCommitment, "glTexPageCommitmentEXT");
    // Extension variants: only where the context reports the extension (see the quirk above).
    if (QueryExtension("GL_EXT_multisampled_render_to_texture"))
    {
        // The EXT form replaces whatever the core lookup found: it is the one that pairs with
        // the render-to-texture multisampling the device uses.
        Replace(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
        FillIfEmpty(glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT");
    }
    if (QueryExtension("GL_IMG_multisampled_render_to_texture"))
    {
        FillIfEmpty(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
        FillIfEmpty(glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG");
    }
    if (QueryExtension("GL_APPLE_framebuffer_multisample"))
    {
        FillIfEmpty(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
        FillIfEmpty(glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    }
    if (QueryExtension("GL_NV_framebuffer_multisample"))
        FillIfEmpty(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");
    if (QueryExtension("GL_OES_texture_3D"))
    {
        FillIfEmpty(glTexImage3D, "glTexImage3DOES");
        FillIfEmpty(glTexSubImage3D, "glTexSubImage3DOES");
    }
    if (QueryExtension("GL_OES_vertex_array_object"))
    {
        FillIfEmpty(glBindVertexArray, "glBindVertexArrayOES");
        FillIfEmpty(glDeleteVertexArrays, "glDeleteVertexArraysOES");
        FillIfEmpty(glGenVertexArrays, "glGenVertexArraysOES");
    }
    if (QueryExtension("GL_EXT_draw_buffers"))
        FillIfEmpty(glDrawBuffers, "glDrawBuffersEXT");
    else if (QueryExtension("GL_NV_draw_buffers"))
        FillIfEmpty(glDrawBuffers, "glDrawBuffersNV");
    if (QueryExtension("GL_NV_read_buffer"))
        FillIfEmpty(glReadBuffer, "glReadBufferNV");
    if (QueryExtension("GL_NV_framebuffer_blit"))
        FillIfEmpty(glBlitFramebuffer, "glBlitFramebufferNV");
    if (QueryExtension("GL_EXT_discard_framebuffer"))
        FillIfEmpty(glInvalidateFramebuffer, "glDiscardFramebufferEXT");
    if (QueryExtension("GL_EXT_map_buffer_range"))
    {
        FillIfEmpty(glMapBufferRange, "glMapBufferRangeEXT");
        FillIfEmpty(glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
        FillIfEmpty(glUnmapBuffer, "glUnmapBufferOES");
        FillIfEmpty(glUnmapBuffer, "glUnmapBufferEXT");
    }
    if (QueryExtension("GL_OES_map_buffer"))
    {
        FillIfEmpty(glMapBufferOES, "glMapBufferOES");
        FillIfEmpty(glUnmapBuffer, "glUnmapBufferOES");
    }
    if (QueryExtension("GL_OES_get_program_binary"))
    {
        FillIfEmpty(glGetProgramBinary, "glGetProgramBinaryOES");
        FillIfEmpty(glProgramBinary, "glProgramBinaryOES");
    }
    if (QueryExtension("GL_OES_draw_elements_base_vertex"))
    {
        FillIfEmpty(glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES");
        FillIfEmpty(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (QueryExtension("GL_EXT_draw_elements_base_vertex"))
    {
        FillIfEmpty(glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT");
        FillIfEmpty(glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
    }
    if (QueryExtension("GL_EXT_texture_storage"))
    {
        FillIfEmpty(glTexStorage2D, "glTexStorage2DEXT");
        FillIfEmpty(glTexStorage3D, "glTexStorage3DEXT");
    }
    if (QueryExtension("GL_KHR_blend_equation_advanced"))
        FillIfEmpty(glBlendBarrier, "glBlendBarrierKHR");
    else if (QueryExtension("GL_NV_blend_equation_advanced"))
        FillIfEmpty(glBlendBarrier, "glBlendBarrierNV");
    FillIfEmpty(glBlendBarrier, "glBlendBarrier");
}
