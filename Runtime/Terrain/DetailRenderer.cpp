/*
 * Draws a terrain's grass and small meshes for one view, patch by patch and render mode by render
 * mode. Render finds the grid patches within the view distance, gets their meshes from
 * GrabCachedPatch, marks those that pass the distance and frustum tests, and hands them to
 * one-frame renderers with the values from SetupProperties. A patch stores the m_RenderCount of
 * the last Render that touched it, which decides what is drawn and, when collecting, what is
 * dropped. Cache keys depend on the grid size, so MatchCachesToGrid has to run before cached
 * patches are looked up.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include <cmath>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraUtil.h"
#include "Runtime/Camera/Core/MeshIntermediateRenderer.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainLightmaps.h"

using DuvoraDod::FastPropertyName;

namespace
{
// Indexed by render mode, so the order has to match the DetailRenderMode values; Render can skip
// entry 0, the billboard shader.
const char* const kDetailShaders[DetailRenderer::kModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};

struct DetailPropertyNames
{
    FastPropertyName cutoff, mainTex, maxDistanceSqr, cameraPosition, waveAndDistance, wavingTint, cameraRight, cameraUp;
    DetailPropertyNames()
    {
        cutoff.Init("_Cutoff");
        mainTex.Init("_MainTex");
        maxDistanceSqr.Init("_maxDistanceSqr");
        cameraPosition.Init("_CameraPosition");
        waveAndDistance.Init("_WaveAndDistance");
        wavingTint.Init("_WavingTint");
        cameraRight.Init("_CameraRight");
        cameraUp.Init("_CameraUp");
    }
};

const DetailPropertyNames& Names()
{
    static const DetailPropertyNames names;
    return names;
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length <= 0.00001f ? Vector3f(0.0f, 0.0f, 0.0f) : v / length;
}

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

int ClampPatch(int v, int count)
{
    // Needs a count of at least 1; Render returns on an empty grid before it gets here.
    return v < 0 ? 0 : (v > count - 1 ? count - 1 : v);
}
}

DetailRenderer::DetailRenderer(PPtr<TerrainData> data, const Vector3f& position) : m_TerrainData(data), m_Position(position)
{
    for (int t = 0; t < kLightmapTypeCount; ++t)
    {
        m_LightmapIndex[t] = BaseRenderer::kNoLightmap;
        m_LightmapST[t] = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
    bool replaced = false;
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        Shader* shader = FindTerrainShader(kDetailShaders[mode]);
        // A missing detail shader falls back to Diffuse. If that is missing too, the slot gets no
        // material, which is why Render tests materials for null. The error is logged once after
        // the loop, however many modes were affected.
        if (shader == nullptr)
        {
            shader = FindTerrainShader("Diffuse");
            replaced = true;
        }
        if (shader != nullptr)
        {
            m_Materials[mode].Reset(CreateTerrainMaterial(*shader));
            m_Materials[mode].Get()->SetFloat(Names().cutoff, 0.375f);
        }
        // Released through ThreadSharedObject::Release, which frees through the engine allocator.
        m_Properties[mode] = DERUD_NEW(ShaderPropertySheet, kMemTerrain)(kMemTerrain);
    }
    if (replaced)
        ErrorString(SplatMaterials::kMissingShadersMessage);
}

DetailRenderer::~DetailRenderer()
{
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        DestroyCache(mode);
        m_Properties[mode]->Release(kMemTerrain);
    }
}

void DetailRenderer::DestroyCache(int mode)
{
    m_Patches[mode].clear();
}

void DetailRenderer::ReloadAllDetails()
{
    for (int mode = 0; mode < kModeCount; ++mode)
        DestroyCache(mode);
}

void DetailRenderer::MatchCachesToGrid(const DetailDatabase& details)
{
    // With 16 patches a side, key 35 is patch (3, 2); with 32 a side the same key is patch (3, 1).
    // The samples per patch are compared too, as they can differ while the count stays equal.
    if (details.GetPatchCount() == m_CachedPatchCount && details.GetPatchSamples() == m_CachedPatchSamples)
        return;
    ReloadAllDetails();
    m_CachedPatchCount = details.GetPatchCount();
    m_CachedPatchSamples = details.GetPatchSamples();
}

void DetailRenderer::ReloadDirtyDetails()
{
    TerrainData* data = m_TerrainData.Resolve();
    if (data == nullptr)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    // Comes first because the x and z stored in a patch are valid indices for IsPatchDirty only in
    // the grid they were built for.
    MatchCachesToGrid(details);
    for (int mode = 0; mode < kModeCount; ++mode)
        for (auto it = m_Patches[mode].begin(); it != m_Patches[mode].end();)
        {
            if (details.IsPatchDirty(it->second.x, it->second.z))
                it = m_Patches[mode].erase(it);
            else
                ++it;
        }
}

// Builds the mesh on the first request only, so the density counts just at that moment: a later
// call with another density gets the same mesh until the entry is dropped. The build uses
// m_TerrainSize, which Render sets before it calls here. The returned reference survives the
// adding of other patches, since map nodes do not move, but not the erasing of this one.
DetailPatchRender& DetailRenderer::GrabCachedPatch(int x, int z, DetailRenderMode mode, float density)
{
    TerrainData* data = m_TerrainData.Resolve();
    if (data != nullptr)
        MatchCachesToGrid(data->GetDetailDatabase());
    const int count = data != nullptr ? data->GetDetailDatabase().GetPatchCount() : 0;
    DetailPatchRender& entry = m_Patches[mode][x + z * count];
    if (!entry.isInitialized)
    {
        entry.mesh.Reset(data != nullptr ? data->GetDetailDatabase().BuildMesh(x, z, m_TerrainSize, mode, density) : nullptr);
        // A patch that yields no mesh is still marked initialized, so the build is not repeated on
        // each frame.
        entry.isEmpty = entry.mesh.IsNull();
        if (!entry.isEmpty)
            ++m_BuiltMeshes;
        entry.x = x;
        entry.z = z;
        entry.isInitialized = true;
    }
    entry.lastUsed = m_RenderCount;
    return entry;
}

void DetailRenderer::Render(Camera* camera, float viewDistance, int layer, float density, bool collect)
{
    DetailView view;
    view.position = camera->GetPosition();
    view.worldToClip = camera->GetWorldToClipMatrix();
    if (Derud::GameObject* go = camera->GetGameObjectPtr())
        if (Transform* transform = go->QueryComponent<Transform>())
            view.rotation = transform->GetRotation();
    Derud::Material* billboards = m_Materials[0].Get();
    // Mode 0 is left out when its material or shader is missing or the shader is unsupported.
    view.shaderSupportsBillboards = billboards != nullptr && billboards->GetShader() != nullptr && billboards->GetShader()->IsSupported();
    Render(view, camera, viewDistance, layer, density, collect);
}

void DetailRenderer::SetupProperties(const DetailView& view, float viewDistance, const DetailDatabase& details)
{
    const DetailPropertyNames& names = Names();
    const float d2 = viewDistance * viewDistance;
    const Vector3f c = view.position - m_Position;
    // Up: the world up seen from the camera, with its view-axis part removed, back in world axes.
    Vector3f localUp = InverseRotateVectorByQuat(view.rotation, Vector3f(0.0f, 1.0f, 0.0f));
    // Looking level leaves the full up vector, and looking down at an angle leaves a shorter one,
    // hence the normalizing. Looking exactly straight up or down leaves nothing, and both up and
    // right become zero.
    localUp.z = 0.0f;
    const Vector3f up = NormalizeOrZero(RotateVectorByQuat(view.rotation, localUp));
    const Vector3f back = RotateVectorByQuat(view.rotation, Vector3f(0.0f, 0.0f, -1.0f));
    // For an unrotated camera, back (0, 0, -1) crossed with up (0, 1, 0) gives right (1, 0, 0).
    const Vector3f right = NormalizeOrZero(Cross(back, up));
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        ShaderPropertySheet& sheet = *m_Properties[mode];
        sheet.Clear(true);
        sheet.ReservePropertyCount(7);
        sheet.SetFloat(names.maxDistanceSqr, d2, false);
        sheet.SetVector(names.cameraPosition, Vector4f(c.x, c.y, c.z, 1.0f / d2), false);
        const float amount = mode == DetailMeshLit ? 0.0f : details.m_WavingGrassAmount * 6.0f;
        sheet.SetVector(names.waveAndDistance, Vector4f(m_WaveTime, details.m_WavingGrassSpeed * 0.4f, amount, d2), false);
        const ColorRGBAf& tint = details.m_WavingGrassTint;
        sheet.SetVector(names.wavingTint, Vector4f(tint.r, tint.g, tint.b, tint.a), true);
        sheet.SetVector(names.cameraRight, Vector4f(right.x, right.y, right.z, 0.0f), false);
        sheet.SetVector(names.cameraUp, Vector4f(up.x, up.y, up.z, 0.0f), false);
        sheet.ComputeHash();
    }
}

void DetailRenderer::Render(const DetailView& view, Camera* camera, float viewDistance, int layer, float density, bool collect)
{
    density = Clamp01(density);
    TerrainData* data = m_TerrainData.Resolve();
    if (data == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    MatchCachesToGrid(details);
    // The wave clock moves once per Render call, and only while the world is playing: a strength
    // of 0.5 and a frame of 0.02 s add 0.0005.
    if (IsWorldPlaying())
        if (const TimeManager* time = GetTimeManagerPtr())
            m_WaveTime += details.m_WavingGrassStrength * time->GetDeltaTime() * 0.05f;
    ++m_RenderCount;
    m_TerrainSize = data->GetHeightmap().GetSize();
    const int count = details.GetPatchCount();
    if (count == 0)
        return;
    // Runs before the atlas texture is fetched and before patches are built, since both depend on
    // the prototypes.
    details.UpdateDetailPrototypesIfDirty();
    for (const TerrainOwnedObject<Derud::Material>& owned : m_Materials)
        if (Derud::Material* material = owned.Get())
            if (material->HasProperty(Names().mainTex))
                material->SetTexture(Names().mainTex, details.GetAtlasTexture());

    const Vector3f c = view.position - m_Position;
    // With 16 patches over 500 units, a camera at 100 gives floor(3.2 + 0.5) = 3. A view distance
    // of 80 gives ceil(2.56) + 1 = 4, so the window is -1 to 7, clamped to 0 to 7. The extra patch
    // makes up for the rounding of the centre.
    const int cx = int(std::floor(count * c.x / m_TerrainSize.x + 0.5f));
    const int cz = int(std::floor(count * c.z / m_TerrainSize.z + 0.5f));
    const int rx = int(std::ceil(count * viewDistance / m_TerrainSize.x)) + 1;
    const int rz = int(std::ceil(count * viewDistance / m_TerrainSize.z)) + 1;
    const int x0 = ClampPatch(cx - rx, count), x1 = ClampPatch(cx + rx, count);
    const int z0 = ClampPatch(cz - rz, count), z1 = ClampPatch(cz + rz, count);

    Plane planes[6];
    ExtractProjectionPlanes(view.worldToClip, planes);
    const int firstMode = view.shaderSupportsBillboards ? 0 : 1;
    const float d2 = viewDistance * viewDistance;
    // Mesh bounds are relative to the terrain, so the distance test takes the camera position
    // relative to it. The frustum planes are in world space and need the box moved by m_Position.
    auto visible = [&](const DetailPatchRender& patch) {
        Mesh* mesh = patch.mesh.Get();
        if (mesh == nullptr)
            return false;
        const AABB& local = mesh->GetBounds();
        if (CalculateSqrDistance(c, local) > d2)
            return false;
        AABB world = local;
        world.GetCenter() += m_Position;
        return IntersectAABBFrustumFull(world, planes);
    };
    auto visit = [&](int x, int z, bool inWindow) {
        if (details.IsPatchEmpty(x, z))
            return;
        for (int mode = firstMode; mode < kModeCount; ++mode)
        {
            DetailPatchRender& patch = GrabCachedPatch(x, z, DetailRenderMode(mode), density);
            patch.isVisible = inWindow && visible(patch);
        }
    };
    // Collecting visits the window only. Otherwise the whole grid is visited, so the first call
    // builds the meshes of all non-empty patches, and later calls mostly refresh lastUsed and
    // visibility.
    if (collect)
    {
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                visit(x, z, true);
    }
    else
    {
        for (int z = 0; z < count; ++z)
            for (int x = 0; x < count; ++x)
                visit(x, z, x >= x0 && x <= x1 && z >= z0 && z <= z1);
    }

    SetupProperties(view, viewDistance, details);
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    for (int mode = firstMode; mode < kModeCount; ++mode)
        for (auto& entry : m_Patches[mode])
        {
            DetailPatchRender& patch = entry.second;
            Mesh* mesh = patch.mesh.Get();
            // A patch not visited in this call can still carry isVisible from an earlier one; the
            // lastUsed test keeps it from being drawn.
            if (!patch.isVisible || patch.lastUsed != m_RenderCount || mesh == nullptr)
                continue;
            MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(
                matrix, mesh, mesh->GetBounds(), PPtr<Derud::Material>(m_Materials[mode].Get()), layer, 0, true, 0, camera);
            renderer->CopyCustomPropertiesFrom(*m_Properties[mode]);
            ApplyTerrainLightmaps(*renderer, m_LightmapIndex, m_LightmapST);
        }

    // Drops what this call did not touch, including mode 0's patches when billboards are skipped.
    // The patches just drawn carry the current count, so the meshes given to the renderers stay.
    if (collect)
        for (auto& cache : m_Patches)
            for (auto it = cache.begin(); it != cache.end();)
            {
                if (it->second.lastUsed < m_RenderCount)
                    it = cache.erase(it);
                else
                    ++it;
            }
}
