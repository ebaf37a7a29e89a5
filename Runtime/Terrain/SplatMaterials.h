#pragma once

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/TerrainOwnedObject.h"

class Shader;
class TerrainData;
namespace Derud { class Material; }

// The three shader names of a terrain material set: first pass, add pass, base map.
struct SplatShaderNames
{
    std::string firstPass;
    std::string addPass;
    std::string baseMap;
    bool operator==(const SplatShaderNames& o) const
    {
        return firstPass == o.firstPass && addPass == o.addPass && baseMap == o.baseMap;
    }
};

// The materials that shade one terrain's height field: a first pass and up to seven add passes,
// four texture layers each under one alpha texture, and the base-map material for far patches.
// Created hidden (flags 61) and owned here; the template's properties are copied only when its
// CRC or shader changed, so the update every culling pass creates nothing in the steady state.
//
// Threads: main thread.
class SplatMaterials
{
public:
    static constexpr int kMaxPasses = 8;
    static const char* const kMissingShadersMessage;

    SplatMaterials(PPtr<TerrainData> data, PPtr<Derud::Material> templateMaterial, const SplatShaderNames& names,
                   ColorRGBA32 legacySpecular, float legacyShininess);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    void SetTerrainData(PPtr<TerrainData> data);
    void SetTemplateMaterial(PPtr<Derud::Material> templateMaterial, const SplatShaderNames& names);
    void SetSpecular(ColorRGBA32 color, float shininess);
    void UpdateMaterials();
    // Appends the pass materials in order, up to the first missing one.
    void GetMaterials(dynamic_array<Derud::Material*>& out) const;
    Derud::Material* GetSplatBaseMaterial() const { return m_BaseMapMaterial.Get(); }
    void DestroyMaterials();

    Shader* GetFirstPassShader() const { return m_FirstPassShader; }
    Shader* GetAddPassShader() const { return m_AddPassShader; }
    Shader* GetBaseMapShader() const { return m_BaseMapShader; }

private:
    void LoadSplatShaders();
    void UpdateSplatMaterials(Derud::Material* templateMaterial, bool applyLegacy);
    void UpdateBaseMapMaterials(Derud::Material* templateMaterial, bool applyLegacy);
    void SetupSpecular(Derud::Material& material);
    bool AnyPassHas(const char* name) const;

    PPtr<TerrainData> m_TerrainData;
    PPtr<Derud::Material> m_TemplateMaterial;
    int m_TemplateCRC = -1;
    int m_TemplateShader = 0;
    SplatShaderNames m_ShaderNames;
    ColorRGBA32 m_LegacySpecular;
    float m_LegacyShininess;
    Shader* m_BaseMapShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    TerrainOwnedObject<Derud::Material> m_Materials[kMaxPasses];
    TerrainOwnedObject<Derud::Material> m_BaseMapMaterial;
};

// Finds a shader by name among the build's shaders; null when it is not there.
Shader* FindTerrainShader(const std::string& name);
// A hidden material (flags 61) of `shader`.
Derud::Material* CreateTerrainMaterial(Shader& shader);
