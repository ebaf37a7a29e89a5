#pragma once

#include <cstddef>
#include <map>

#include "Runtime/GfxDevice/opengles/GLFunctions.h"

class ApiGLES;
class GfxDeviceGLES;
class GfxFramebufferGLES;
struct RenderSurfaceBase;

// The GL objects that GL contexts cannot share, one set per native context the engine renders
// into: the framebuffer cache with the context's default framebuffer, and the default vertex
// array object. The key is the native context, or kMasterContextKey for the device's own.
// Instances live as long as the device (a key stays valid for the process); the first one made
// is the master.
//
// Thread: the GL thread (the main thread).
class GfxContextGLES
{
public:
    static void* const kMasterContextKey;

    struct Instance
    {
        Instance(ApiGLES& api, GfxDeviceGLES* device, void* key);
        ~Instance();
        Instance(const Instance&) = delete;
        Instance& operator=(const Instance&) = delete;

        GfxFramebufferGLES* framebuffer;
        GLuint defaultVertexArray = 0;
    };

    GfxContextGLES(ApiGLES& api, GfxDeviceGLES* device) : m_Api(api), m_Device(device) {}
    ~GfxContextGLES();
    GfxContextGLES(const GfxContextGLES&) = delete;
    GfxContextGLES& operator=(const GfxContextGLES&) = delete;

    // Makes the instance of `key` current, creating it on first use, and resets the GL state
    // cache onto its default framebuffer and vertex array (also when it was current already).
    // The master key before any instance exists creates the master under that key.
    Instance& MakeCurrent(void* key);
    // After a context loss: every instance forgets its GL framebuffers; none is current until
    // the next MakeCurrent.
    void Invalidate();

    bool HasCurrent() const { return m_Current != nullptr; }
    void* GetCurrentKey() const { return m_CurrentKey; }
    size_t GetInstanceCount() const { return m_Instances.size(); }
    // The current instance's objects (a current instance must exist).
    GfxFramebufferGLES& GetFramebuffer() const { return *m_Current->framebuffer; }
    GLuint GetDefaultFBO() const;
    // Remade when the stored name no longer is a vertex array (a lost context).
    GLuint GetDefaultVertexArray();
    // A surface about to be destroyed: the framebuffers of every other instance that use it are
    // dropped when that instance is next made current (one context never touches another's).
    void AddRenderSurfaceToDeferredFBOInvalidateList(RenderSurfaceBase* surface);

private:
    ApiGLES& m_Api;
    GfxDeviceGLES* m_Device;
    std::map<void*, Instance*> m_Instances;
    void* m_CurrentKey = nullptr;
    Instance* m_Current = nullptr;
    void* m_MasterKey = nullptr;
    Instance* m_Master = nullptr;
};
