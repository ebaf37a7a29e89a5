#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/memory_pool.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Terrain/TerrainOwnedObject.h"

class Camera;
class Mesh;
class TerrainData;
namespace Derud { class Material; }

// One cached detail patch mesh of one render mode.
struct DetailPatchRender
{
    TerrainOwnedObject<Mesh> mesh;
    bool isVisible = false;
    bool isEmpty = false;
    bool isInitialized = false;
    int lastUsed = 0;
    int x = 0, z = 0;
};

// The patches of one render mode by key x + z * patch count. Patches come and go as the camera
// moves: their nodes come from the shared pool of their size.
typedef std::map<int, DetailPatchRender, std::less<int>, memory_pool<std::pair<const int, DetailPatchRender>>> DetailPatchCache;

// What the detail renderer needs of a camera.
struct DetailView
{
    Vector3f position;
    Matrix4x4f worldToClip;
    Quaternionf rotation = Quaternionf::identity;  // the camera transform's
    bool shaderSupportsBillboards = true;            // mode 0 is used only then
};

// One terrain's details (grass and small meshes) for one camera: patch meshes built once per
// patch and render mode, cached, culled against the view distance and the frustum, and drawn as
// one-frame mesh renderers with the mode's material. With patch collection on, only the patches
// near the camera stay cached.
//
// Threads: main thread.
class DetailRenderer
{
public:
    static constexpr int kModeCount = 3;

    DetailRenderer(PPtr<TerrainData> data, const Vector3f& position);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    void Render(Camera* camera, float viewDistance, int layer, float density, bool collect);
    // Null in `camera`: the draws go to every camera (tests).
    void Render(const DetailView& view, Camera* camera, float viewDistance, int layer, float density, bool collect);
    DetailPatchRender& GrabCachedPatch(int x, int z, DetailRenderMode mode, float density);
    void ReloadAllDetails();
    void ReloadDirtyDetails();

    void SetLightmapIndex(LightmapType type, std::uint16_t index) { m_LightmapIndex[type] = index; }
    void SetLightmapST(LightmapType type, const Vector4f& scaleOffset) { m_LightmapST[type] = scaleOffset; }
    std::uint16_t GetLightmapIndex(LightmapType type) const { return m_LightmapIndex[type]; }
    const Vector4f& GetLightmapST(LightmapType type) const { return m_LightmapST[type]; }

    Derud::Material* GetMaterial(int mode) const { return m_Materials[mode].Get(); }
    const DetailPatchCache& GetCache(int mode) const { return m_Patches[mode]; }
    float GetWaveTime() const { return m_WaveTime; }
    // Patch meshes built since construction, for tests.
    int GetBuiltMeshCount() const { return m_BuiltMeshes; }

private:
    void DestroyCache(int mode);
    // The caches key their patches by the grid they were built for: a new detail resolution
    // numbers the patches afresh, and every cached one goes.
    void MatchCachesToGrid(const DetailDatabase& details);
    void SetupProperties(const DetailView& view, float viewDistance, const DetailDatabase& details);

    TerrainOwnedObject<Derud::Material> m_Materials[kModeCount];
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize;
    std::uint16_t m_LightmapIndex[kLightmapTypeCount];
    Vector4f m_LightmapST[kLightmapTypeCount];
    DetailPatchCache m_Patches[kModeCount];
    int m_CachedPatchCount = 0;
    int m_CachedPatchSamples = 0;
    Vector3f m_Position;
    int m_RenderCount = 0;
    float m_WaveTime = 0.0f;
    int m_BuiltMeshes = 0;
    ShaderPropertySheet* m_Properties[kModeCount] = {};
};
