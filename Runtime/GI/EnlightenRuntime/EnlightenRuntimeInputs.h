#pragma once

#include <map>

#include "Runtime/GI/EnlightenRuntime/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIAlbedoRenderer.h"
#include "Runtime/GI/GISolverInputs.h"

// The runtime's inputs from the scene: the light manager's realtime lights, the render settings'
// environment and the renderers' "META" pass, each turned into the solver's form. The runtime
// installs one at start-up; it keeps each system's rendered images so an emission change needs
// no new render. Main thread.
class EnlightenRuntimeInputs : public IEnlightenInputs, public IGILightReceiver, public IGIAlbedoReceiver
{
public:
    explicit EnlightenRuntimeInputs(EnlightenRuntimeManager& runtime) : m_Runtime(runtime) {}

    // IEnlightenInputs
    void ExtractLights(dynamic_array<LightData>& out) override;
    void SetEnlightenLight(const Hash128& hash, int instanceID, Enlighten::CpuUpdateManager& manager) override;
    Hash128 ComputeEnvironmentLightingHash() override;
    bool GenerateEnvironmentData(int resolution, Geo::v128* texels) override;
    bool UpdateAlbedo(const Geo::GeoGuid& inputSystem, bool updateEmissive, bool includeBakedEmissive) override;
    bool FastUpdateEmissive(const Geo::GeoGuid& instance, SystemCoreData* data, const ColorRGBAf& colour) override;

    // IGILightReceiver
    const float* GetFalloffTable() const override;
    void UpdateLight(const GISolverLight& light) override;

    // IGIAlbedoReceiver (systems named by their input system hash)
    bool PrepareSurfaceBuffers(const Hash128& system, bool albedo) override;
    bool StoreAlbedo(const GIAlbedoInputs& inputs) override;
    bool InitialiseAlbedo(const GIAlbedoInputs& inputs) override;
    bool InitialiseEmissive(const GIAlbedoInputs& inputs) override;
    bool SetMaterialEmissiveColour(const Hash128& system, const Hash128& instance, const ColorRGBAf& linearColor) override;
    bool ApplyAlbedoData(const Hash128& system) override;

    // What the last update rendered for a system, for the debug views and tests; null if none.
    const AlbedoSystem* GetAlbedoSystem(const Hash128& inputSystemHash) const;
    // Forgets every kept image (the runtime's inputs were cleared).
    void Clear() { m_AlbedoSystems.clear(); }

    // The solver's light of what the inputs describe: full cone angles become the cosines of
    // the half angles, the receiver's falloff table is copied.
    static Enlighten::InputLight MakeInputLight(const GISolverLight& light);
    // The meta pass's sqrt(e / range) texels as the solver's RGBM of the same range, so the
    // emission survives the solver's 8-bit averaging with its brightest channel exact.
    static void EncodeEmissiveAsRgbm(const uint8_t* texels, int count, float range, uint32_t* out);

private:
    SystemCoreData* DataOfInputSystem(const Hash128& inputSystemHash);
    // The system's albedo texture data when the inputs fit it (its data in `data`), else null.
    uint32_t* AlbedoTextureDataFor(const GIAlbedoInputs& inputs, SystemCoreData*& data);

    EnlightenRuntimeManager& m_Runtime;
    Enlighten::CpuUpdateManager* m_Target = nullptr;  // the manager of the light being sent
    std::map<Hash128, AlbedoSystem> m_AlbedoSystems;
    std::map<Hash128, ChartMaskView> m_ChartMasks;
};
