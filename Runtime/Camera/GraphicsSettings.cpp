/*
 * Holds the settings of the deferred render paths and reaches the material, shader variant and
 * render manager code through function pointers that those modules install. The pointers are
 * file-level state and start null, so they are checked before each call. They must be installed
 * before the work that needs them: the render manager hooks before class initialisation, the
 * shader hooks before materials are made or collections warmed up.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Hidden, not saved, not editable: render-path materials are made by the engine for itself.
const int kRenderPathMaterialHideFlags = 61;

GraphicsSettingsShaderHooks gShaderHooks;
// Constant-initialised: set during static initialisation of another file.
void (*gWarmupFunction)(Object&) = nullptr;
}

void SetGraphicsSettingsWarmupFunction(void (*warmup)(Object& shaderVariantCollection))
{
    gWarmupFunction = warmup;
}

void SetGraphicsSettingsShaderHooks(const GraphicsSettingsShaderHooks* hooks)
{
    // The hooks are copied, so the caller's struct need not outlive the call.
    gShaderHooks = hooks != nullptr ? *hooks : GraphicsSettingsShaderHooks();
}

// material is the caller's own pointer and is overwritten when a material is made. If the create
// hook is missing or gives null it stays null, and the next call tries again.
void BuiltinShaderSettings::CreateMaterialIfNeeded(Derud::Material*& material, int minimumPassCount) const
{
    Object* shader = m_Shader.Resolve();
    if (shader == nullptr)
        return;
    // Without the hook the count is -1, so a minimum of 1 is not met and the error below is
    // reported.
    const int passCount = gShaderHooks.getActiveSubShaderPassCount != nullptr ? gShaderHooks.getActiveSubShaderPassCount(*shader) : -1;
    if (passCount < minimumPassCount)
    {
        DebugStringToFile(Format("This custom render path shader needs to have at least %i passes.", minimumPassCount).c_str(), 0,
                          __FILE__, __LINE__, kLogModeError, shader->GetInstanceID());
        return;
    }
    if (material == nullptr)
    {
        if (gShaderHooks.createMaterial != nullptr)
            material = gShaderHooks.createMaterial(*shader, kRenderPathMaterialHideFlags, false);
        return;
    }
    // Setting is skipped when the shader already matches, which leaves an unchanged material alone
    // on repeated calls.
    if (gShaderHooks.getMaterialShader != nullptr && gShaderHooks.setMaterialShader != nullptr &&
        gShaderHooks.getMaterialShader(*material) != shader)
        gShaderHooks.setMaterialShader(*material, *shader);
}

GraphicsSettings::GraphicsSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

GraphicsSettings::~GraphicsSettings() = default;

void GraphicsSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
}

void GraphicsSettings::SmartReset()
{
    Super::SmartReset();
    m_Deferred.m_Mode = BuiltinShaderSettings::kBuiltinShaderDefault;
    m_DeferredReflections.m_Mode = BuiltinShaderSettings::kBuiltinShaderDefault;
    m_LegacyDeferred.m_Mode = BuiltinShaderSettings::kBuiltinShaderDefault;
    m_ShaderSettings.useScreenSpaceShadows = false;
}

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int type)
{
    switch (type)
    {
        case kDeferredReflections: return m_DeferredReflections;
        case kLegacyDeferredLighting: return m_LegacyDeferred;
        // kDeferredShading has no case of its own and shares this one with unknown types.
        default: return m_Deferred;
    }
}

void GraphicsSettings::WarmupPreloadedShaders()
{
    void (*warmup)(Object&) = gShaderHooks.warmupShaders != nullptr ? gShaderHooks.warmupShaders : gWarmupFunction;
    for (const ShaderVariantCollectionReference& reference : m_PreloadedShaders)
    {
        Object* collection = reference.Resolve();
        if (collection != nullptr && warmup != nullptr)
            warmup(*collection);
    }
}

namespace
{
// Constant-initialised, so values set during another module's static initialisation are not
// overwritten later.
RenderManagerClassFunction gRenderManagerInitialize = nullptr;
RenderManagerClassFunction gRenderManagerCleanup = nullptr;
}

void SetRenderManagerClassHooks(RenderManagerClassFunction initialize, RenderManagerClassFunction cleanup)
{
    gRenderManagerInitialize = initialize;
    gRenderManagerCleanup = cleanup;
}

void GraphicsSettings::InitializeClass()
{
    if (gRenderManagerInitialize != nullptr)
        gRenderManagerInitialize();
}

void GraphicsSettings::CleanupClass()
{
    if (gRenderManagerCleanup != nullptr)
        gRenderManagerCleanup();
}

IMPLEMENT_CLASS_HAS_INIT(GraphicsSettings)
IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)
DEFINE_MANAGER_ACCESSORS(GraphicsSettings, ManagerContext::kGraphicsSettings)
