/*
 * Switches the device between per-context sets of GL objects, looked up by key. MakeCurrent finds
 * or builds the key's Instance, points m_Current at it and hands its default framebuffer and
 * vertex array to the state cache. The map owns the instances; m_Current and m_Master only point
 * into it. Vertex arrays belong to one context, so the matching native context must be current
 * when an Instance is built.
 */
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"

#include <cstdint>

#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"

// The value 1 is never a native context's address.
void* const GfxContextGLES::kMasterContextKey = reinterpret_cast<void*>(uintptr_t(1));

GfxContextGLES::Instance::Instance(ApiGLES& api, GfxDeviceGLES* device, void* key)
    : framebuffer(new GfxFramebufferGLES(api, device, key))
{
    // A context's own default framebuffer is the window system's until the shell registers one.
    framebuffer->SetupDefaultFramebuffer(nullptr, nullptr, 0);
    if (GetGraphicsCaps().gles.hasVertexArrayObject)
    {
        // A generated name becomes a vertex array at its first bind (before, GL does not call it
        // one); the caller's Invalidate binds it again under the state cache.
        defaultVertexArray = api.CreateVertexArray();
        api.glBindVertexArray(defaultVertexArray);
    }
}

GfxContextGLES::Instance::~Instance()
{
    if (GetGraphicsCaps().gles.hasVertexArrayObject && defaultVertexArray != 0 && gGL)
        gGL->DeleteVertexArray(defaultVertexArray);
    delete framebuffer;
}

GfxContextGLES::~GfxContextGLES()
{
    for (auto& entry : m_Instances)
        delete entry.second;
}

GfxContextGLES::Instance& GfxContextGLES::MakeCurrent(void* key)
{
    // If the first call came with key A, A's instance is the master: the master key then selects
    // it and records A as current, not 1, so no second instance is made.
    if (key == kMasterContextKey && m_Master != nullptr)
    {
        m_Current = m_Master;
        m_CurrentKey = m_MasterKey;
    }
    else if (key != m_CurrentKey || m_Current == nullptr)
    {
        // A null key equals the m_CurrentKey that Invalidate leaves, so the null test on m_Current
        // is what still sends it here.
        auto found = m_Instances.find(key);
        if (found == m_Instances.end())
        {
            Instance* instance = new Instance(m_Api, m_Device, key);
            found = m_Instances.emplace(key, instance).first;
            if (m_Master == nullptr)
            {
                m_Master = instance;
                m_MasterKey = key;
            }
        }
        m_Current = found->second;
        m_CurrentKey = key;
    }
    // Must follow the assignments above: both getters read m_Current.
    m_Api.Invalidate(GetDefaultFBO(), GetDefaultVertexArray());
    return *m_Current;
}

void GfxContextGLES::Invalidate()
{
    for (auto& entry : m_Instances)
    {
        entry.second->framebuffer->Invalidate();
        if (GetGraphicsCaps().gles.hasVertexArrayObject)
            m_Api.glBindVertexArray(entry.second->defaultVertexArray);
    }
    // m_Master stays, so the master key still finds its instance. ReloadResources reads the
    // current key before this clears it.
    m_Current = nullptr;
    m_CurrentKey = nullptr;
}

GLuint GfxContextGLES::GetDefaultFBO() const
{
    return m_Current ? m_Current->framebuffer->GetDefaultFramebufferName() : 0;
}

GLuint GfxContextGLES::GetDefaultVertexArray()
{
    if (!m_Current)
        return 0;
    if (GetGraphicsCaps().gles.hasVertexArrayObject && !m_Api.IsVertexArray(m_Current->defaultVertexArray))
        m_Current->defaultVertexArray = m_Api.CreateVertexArray();
    return m_Current->defaultVertexArray;
}

void GfxContextGLES::AddRenderSurfaceToDeferredFBOInvalidateList(RenderSurfaceBase* surface)
{
    // The current instance is skipped because DestroyRenderSurfacePlatform releases its
    // framebuffers directly.
    for (auto& entry : m_Instances)
        if (entry.second != m_Current)
            entry.second->framebuffer->AddRenderSurfaceToDeferredFBOInvalidateList(surface);
}
