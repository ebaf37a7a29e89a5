#pragma once

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Settings/SettingsTransfer.h"

namespace Derud
{
class Material;
}

// The shader a deferred render path uses, and whether the path runs.
struct BuiltinShaderSettings
{
    // Only 0 is told apart (it switches the deferred reflections pass off); other values are
    // stored, returned and set unchanged.
    enum BuiltinShaderMode : int
    {
        kBuiltinShaderDisabled = 0,
        kBuiltinShaderDefault = 1,
    };

    ShaderReference m_Shader;
    int m_Mode = kBuiltinShaderDefault;

    static const char* GetTypeString() { return "BuiltinShaderSettings"; }

    // Makes *material a material of this shader when the shader's active subshader has at least
    // minimumPassCount passes: a new one (hide flags 61) when *material is null, else the shader
    // is set on the existing one when it differs. A missing shader changes nothing; too few
    // passes are reported ("This custom render path shader needs to have at least %i passes.")
    // and change nothing. Main thread (render loops).
    void CreateMaterialIfNeeded(Derud::Material*& material, int minimumPassCount) const;

    // Mode first, reference second.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Shader, "m_Shader");
    }
};

// What the graphics settings ask of the shader and material module, which installs it at
// start-up (main thread). Until then no shader can be inspected, no material made and no
// collection warmed up.
struct GraphicsSettingsShaderHooks
{
    // Passes of the shader's active subshader; -1 when it has no subshader.
    int (*getActiveSubShaderPassCount)(Object& shader) = nullptr;
    Derud::Material* (*createMaterial)(Object& shader, int hideFlags, bool) = nullptr;
    Object* (*getMaterialShader)(Derud::Material& material) = nullptr;
    void (*setMaterialShader)(Derud::Material& material, Object& shader) = nullptr;
    void (*warmupShaders)(Object& shaderVariantCollection) = nullptr;
};
// Null removes them.
void SetGraphicsSettingsShaderHooks(const GraphicsSettingsShaderHooks* hooks);
// The variant collections' module installs its warm-up here, apart from the material module's
// hooks (at static initialisation); a warm-up among the hooks is used first.
void SetGraphicsSettingsWarmupFunction(void (*warmup)(Object& shaderVariantCollection));

// The render manager stands above the settings: its module installs its class initialise and
// clean-up here (at static initialisation), and the settings' class initialise calls them.
typedef void (*RenderManagerClassFunction)();
void SetRenderManagerClassHooks(RenderManagerClassFunction initialize, RenderManagerClassFunction cleanup);

// The shaders of the deferred render paths, shaders always included, shader variant collections
// to warm up at graphics start, and the platform shader setting (class 30, context slot 6).
//
// Threads: main thread; the shadow-map job reads useScreenSpaceShadows, which nothing changes
// after loading.
class GraphicsSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(GraphicsSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 5;

    enum BuiltinShaderType : int
    {
        kDeferredShading = 0,
        kDeferredReflections = 1,
        kLegacyDeferredLighting = 2,
    };

    struct PlatformShaderSettings
    {
        bool useScreenSpaceShadows = false;

        static const char* GetTypeString() { return "PlatformShaderSettings"; }
        static constexpr bool kMightContainPPtr = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(useScreenSpaceShadows, "useScreenSpaceShadows");
            transfer.Align();
        }
    };

    GraphicsSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    // Make and destroy the render manager through the hooks its module installs.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The three modes back to 1 and useScreenSpaceShadows to false; references and lists stay.
    void SmartReset() override;

    // The selected settings (any other type selects m_Deferred), for reading and writing.
    BuiltinShaderSettings& GetBuiltinShaderSettings(int type);

    // Warms up every preloaded collection that resolves, in list order; the rest are skipped
    // silently. Called once at graphics start.
    void WarmupPreloadedShaders();

    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_LegacyDeferred;
    std::vector<ShaderReference> m_AlwaysIncludedShaders;
    std::vector<ShaderVariantCollectionReference> m_PreloadedShaders;
    PlatformShaderSettings m_ShaderSettings;

protected:
    ~GraphicsSettings() override;
};

DECLARE_MANAGER_ACCESSORS(GraphicsSettings)

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    transfer.Transfer(m_ShaderSettings, "m_ShaderSettings");
}
