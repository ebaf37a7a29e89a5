#include <EGL/egl.h>
#include <dlfcn.h>

#include <cstring>
#include <mutex>

#include "Runtime/GfxDevice/opengles/ApiGLES.h"

// Quirk kGLVendorDispatchReturnsStubsForAnyName: the vendor-neutral dispatch library (glvnd)
// answers eglGetProcAddress with a dispatch stub for any name starting with "gl", even one no
// driver implements. A non-null answer of the loader therefore proves nothing for extension
// names: the names every context is asked for go to the process's exported symbols only, which
// glvnd exports for real entry points alone; the loader is asked for an extension's names only
// when the context reports the extension (QueryExtension).
namespace
{
constexpr bool kGLVendorDispatchReturnsStubsForAnyName = true;

void* s_ProcessImage = nullptr;
std::once_flag s_OpenOnce;

// Through the loader (exported symbols, then EGL).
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

// Through the exported symbols only: asked whatever extensions the context reports.
template<typename F>
void FillIfExported(F& slot, const char* name)
{
    if (slot)
        return;
    if (void* p = gles::GetExportedProcAddress(name))
        slot = reinterpret_cast<F>(p);
}

template<typename F>
void ReplaceIfExported(F& slot, const char* name)
{
    if (void* p = gles::GetExportedProcAddress(name))
        slot = reinterpret_cast<F>(p);
}
}

namespace gles
{
namespace
{
ProcAddressLookup s_Lookup = nullptr;
ProcAddressLookup s_ExportedLookup = nullptr;
}

void SetProcAddressLookup(ProcAddressLookup lookup) { s_Lookup = lookup; }
void SetExportedProcAddressLookup(ProcAddressLookup lookup) { s_ExportedLookup = lookup; }

void* GetExportedProcAddress(const char* name)
{
    if (s_ExportedLookup)
        return s_ExportedLookup(name);
    std::call_once(s_OpenOnce, []() { s_ProcessImage = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL); });
    if (s_ProcessImage)
        if (void* p = dlsym(s_ProcessImage, name))
            return p;
    return dlsym(RTLD_DEFAULT, name);
}

void* GetProcAddress(const char* name)
{
    if (s_Lookup)
        return s_Lookup(name);
    if (void* p = GetExportedProcAddress(name))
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
    LoadTessellationAndStorageNames();
    LoadExportedMultisampleNames();
    LoadDebugNames(level);
    LoadQueryNames();
    LoadLabelAndSparseNames();
    LoadReportedExtensionVariants();
}

void ApiGLES::LoadTessellationAndStorageNames()
{
    // 2. Tessellation's patch parameters under their extension names, where the core names are
    // missing.
    FillIfExported(glPatchParameteri, "glPatchParameteriOES");
    FillIfExported(glPatchParameteri, "glPatchParameteriEXT");
    FillIfExported(glPatchParameterfv, "glPatchParameterfvOES");
    FillIfExported(glPatchParameterfv, "glPatchParameterfvEXT");
    if (QueryExtension("GL_OES_tessellation_shader"))
    {
        FillIfEmpty(glPatchParameteri, "glPatchParameteriOES");
        FillIfEmpty(glPatchParameterfv, "glPatchParameterfvOES");
    }
    if (QueryExtension("GL_EXT_tessellation_shader"))
    {
        FillIfEmpty(glPatchParameteri, "glPatchParameteriEXT");
        FillIfEmpty(glPatchParameterfv, "glPatchParameterfvEXT");
    }
    // 3. Buffer storage under its extension name.
    FillIfExported(glBufferStorage, "glBufferStorageEXT");
    if (QueryExtension("GL_EXT_buffer_storage"))
        FillIfEmpty(glBufferStorage, "glBufferStorageEXT");
}

void ApiGLES::LoadExportedMultisampleNames()
{
    // 4. Multisampling: the EXT renderbuffer storage replaces whatever the core lookup found (it
    // pairs with the render-to-texture multisampling the device uses); the other vendors' names
    // fill what is still empty.
    ReplaceIfExported(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
    FillIfExported(glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT");
    FillIfExported(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
    FillIfExported(glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG");
    FillIfExported(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
    FillIfExported(glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    FillIfExported(glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");
}

void ApiGLES::LoadDebugNames(GfxDeviceLevelGL level)
{
    // 5. Debug output and labels: the newer debug calls under their ES suffix (desktop GL has
    // them under the core names), then the ARB names; the older marker and label calls of their
    // own extensions.
    const char* const kDebugES[] = {"glDebugMessageControlKHR", "glDebugMessageCallbackKHR", "glDebugMessageInsertKHR",
                                    "glObjectLabelKHR", "glGetObjectLabelKHR", "glPushDebugGroupKHR", "glPopDebugGroupKHR"};
    const char* const kDebugDesktop[] = {"glDebugMessageControl", "glDebugMessageCallback", "glDebugMessageInsert",
                                         "glObjectLabel", "glGetObjectLabel", "glPushDebugGroup", "glPopDebugGroup"};
    const char* const* debugNames = IsGfxLevelES(level) ? kDebugES : kDebugDesktop;
    FillIfExported(glDebugMessageControl, debugNames[0]);
    FillIfExported(glDebugMessageCallback, debugNames[1]);
    FillIfExported(glDebugMessageInsert, debugNames[2]);
    FillIfExported(glObjectLabel, debugNames[3]);
    FillIfExported(glGetObjectLabel, debugNames[4]);
    FillIfExported(glPushDebugGroup, debugNames[5]);
    FillIfExported(glPopDebugGroup, debugNames[6]);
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
    FillIfExported(glDebugMessageControl, "glDebugMessageControlARB");
    FillIfExported(glDebugMessageCallback, "glDebugMessageCallbackARB");
    FillIfExported(glDebugMessageInsert, "glDebugMessageInsertARB");
    if (QueryExtension("GL_ARB_debug_output"))
    {
        FillIfEmpty(glDebugMessageControl, "glDebugMessageControlARB");
        FillIfEmpty(glDebugMessageCallback, "glDebugMessageCallbackARB");
        FillIfEmpty(glDebugMessageInsert, "glDebugMessageInsertARB");
    }
    FillIfExported(glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
    FillIfExported(glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    FillIfExported(glLabelObjectEXT, "glLabelObjectEXT");
    FillIfExported(glGetObjectLabelEXT, "glGetObjectLabelEXT");
    if (QueryExtension("GL_EXT_debug_marker"))
    {
        FillIfEmpty(glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
        FillIfEmpty(glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    }
}

void ApiGLES::LoadQueryNames()
{
    // 6. Queries under their extension names: occlusion queries, then the timer's counter and
    // 64-bit result (the EXT names, then the NV ones).
    FillIfExported(glGenQueries, "glGenQueriesEXT");
    FillIfExported(glDeleteQueries, "glDeleteQueriesEXT");
    FillIfExported(glBeginQuery, "glBeginQueryEXT");
    FillIfExported(glEndQuery, "glEndQueryEXT");
    FillIfExported(glGetQueryObjectuiv, "glGetQueryObjectuivEXT");
    FillIfExported(glQueryCounter, "glQueryCounterEXT");
    FillIfExported(glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    FillIfExported(glQueryCounter, "glQueryCounterNV");
    FillIfExported(glGetQueryObjectui64v, "glGetQueryObjectui64vNV");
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
}

void ApiGLES::LoadLabelAndSparseNames()
{
    if (QueryExtension("GL_EXT_debug_label"))
    {
        FillIfEmpty(glLabelObjectEXT, "glLabelObjectEXT");
        FillIfEmpty(glGetObjectLabelEXT, "glGetObjectLabelEXT");
    }
    if (QueryExtension("GL_ARB_sparse_texture"))
        FillIfEmpty(glTexPageCommitment, "glTexPageCommitmentARB");
    else if (QueryExtension("GL_EXT_sparse_texture"))
        FillIfEmpty(glTexPageCommitment, "glTexPageCommitmentEXT");
}

void ApiGLES::LoadReportedExtensionVariants()
{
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
}
