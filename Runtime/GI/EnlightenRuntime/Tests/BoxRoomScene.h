#pragma once

// The box room of the realtime GI's end-to-end tests: five walls of a kSize cube (red at x = 0,
// green at x = kSize, white floor, ceiling and back at z = 0; open towards +z), one radiosity
// system of kClusters x kClusters clusters a wall, three probes across the room and a realtime
// point light under the ceiling. Its GI folder is made here through the records builder, its
// walls are mesh renderers with their lightmap placement in the scene mapping, so the runtime
// loads, renders the albedo of and solves it as it would a scene from the precompute.
//
// Layout of the system's lightmap (kOutputWidth x kOutputHeight): wall w holds the columns
// [w * 2 * kClusters, (w + 1) * 2 * kClusters); each cluster covers 2 x 2 texels, so the albedo
// image (half the size) has one texel per cluster. Row 0 is v = 0, as GL reads images back.

#include <cstring>
#include <string>
#include <vector>

#include "External/GISolver/EnlightenBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/GI/Enlighten/Tests/GIDataTestSupport.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Color.h"

namespace boxroom
{
constexpr float kSize = 4.0f;
constexpr int kClusters = 4;
constexpr int kWalls = 5;
constexpr int kOutputWidth = kWalls * 2 * kClusters;
constexpr int kOutputHeight = 2 * kClusters;
constexpr int kAtlasSize = 64;

struct Wall
{
    const char* name;
    int axis;      // the axis the wall is perpendicular to
    float at;      // its place on that axis, as a fraction of kSize
    float normal;  // facing +1 or -1 along it
    ColorRGBAf albedo;
};

// In lightmap order.
inline const std::vector<Wall>& Walls()
{
    static const std::vector<Wall> walls = {
        {"Red wall", 0, 0.0f, 1.0f, ColorRGBAf(0.9f, 0.05f, 0.05f, 1)}, {"Green wall", 0, 1.0f, -1.0f, ColorRGBAf(0.05f, 0.9f, 0.05f, 1)},
        {"Floor", 1, 0.0f, 1.0f, ColorRGBAf(0.8f, 0.8f, 0.8f, 1)},      {"Ceiling", 1, 1.0f, -1.0f, ColorRGBAf(0.8f, 0.8f, 0.8f, 1)},
        {"Back wall", 2, 0.0f, 1.0f, ColorRGBAf(0.8f, 0.8f, 0.8f, 1)},
    };
    return walls;
}

// The wall's point at (u, v) of its own square, both in [0, 1]: u runs along the next axis, v
// along the one after.
inline Vector3f WallPoint(const Wall& wall, float u, float v)
{
    float p[3];
    p[wall.axis] = wall.at * kSize;
    p[(wall.axis + 1) % 3] = u * kSize;
    p[(wall.axis + 2) % 3] = v * kSize;
    return Vector3f(p[0], p[1], p[2]);
}

// Where (u, v) of wall w lies in the system's lightmap.
inline Vector2f WallUV(int w, float u, float v)
{
    return Vector2f((static_cast<float>(w) + u) / kWalls, v);
}

// The cluster of texel (x, y) of the system's lightmap.
inline int TexelCluster(int x, int y)
{
    const int w = x / (2 * kClusters), a = (x % (2 * kClusters)) / 2, b = y / 2;
    return (w * kClusters + a) * kClusters + b;
}

// The scene mapping's instance of wall w's renderer.
inline Hash128 WallInstanceHash(int w)
{
    return gidatatest::SequenceHash(static_cast<uint8_t>(0x80 + 0x10 * w));
}

// The precompute's description. Every cluster's own albedo is a neutral grey: the walls'
// colours reach the solver only through the rendered albedo. Each cluster names its wall's
// renderer instance.
inline Enlighten::SystemDescription Description()
{
    Enlighten::SystemDescription room;
    const std::vector<Wall>& walls = Walls();
    for (int w = 0; w < kWalls; ++w)
    {
        for (int a = 0; a < kClusters; ++a)
        {
            for (int b = 0; b < kClusters; ++b)
            {
                const Wall& wall = walls[static_cast<size_t>(w)];
                Enlighten::ClusterDescription c;
                const Vector3f p = WallPoint(wall, (a + 0.5f) / kClusters, (b + 0.5f) / kClusters);
                c.position[0] = p.x;
                c.position[1] = p.y;
                c.position[2] = p.z;
                c.normal[0] = c.normal[1] = c.normal[2] = 0.0f;
                c.normal[wall.axis] = wall.normal;
                c.area = (kSize / kClusters) * (kSize / kClusters);
                c.albedo[0] = c.albedo[1] = c.albedo[2] = 0.5f;
                c.skyVisibility = 0.2f;
                const Hash128 instance = WallInstanceHash(w);
                std::memcpy(&c.material, &instance, sizeof(c.material));
                room.clusters.push_back(c);
            }
        }
    }
    room.outputWidth = kOutputWidth;
    room.outputHeight = kOutputHeight;
    room.texelClusters.resize(static_cast<size_t>(kOutputWidth) * kOutputHeight);
    for (int y = 0; y < kOutputHeight; ++y)
        for (int x = 0; x < kOutputWidth; ++x)
            room.texelClusters[static_cast<size_t>(y) * kOutputWidth + x] = TexelCluster(x, y);
    return room;
}

// Near the red wall, in the middle, near the green wall; half-way up, half-way in.
inline std::vector<Geo::v128> ProbePositions()
{
    const float m = kSize * 0.5f;
    return {Geo::v128{0.15f * kSize, m, m, 1.0f}, Geo::v128{m, m, m, 1.0f}, Geo::v128{0.85f * kSize, m, m, 1.0f}};
}
constexpr int kRedProbe = 0;
constexpr int kGreenProbe = 2;

inline Vector3f LightPosition()
{
    return Vector3f(0.5f * kSize, 0.8f * kSize, 0.6f * kSize);
}

// The chart of each texel of the albedo render (the lightmap's size): one chart per wall.
inline std::string ChartMaskBytes()
{
    const int32_t w = kOutputWidth, h = kOutputHeight;
    std::string bytes = gidatatest::Bytes(&w, 4) + gidatatest::Bytes(&h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int32_t chart = x / (2 * kClusters);
            bytes += gidatatest::Bytes(&chart, 4);
        }
    return bytes;
}

// The scene's GI folder as the precompute writes it: the system's files and the probe set's.
inline void WriteGIFolder(const std::string& folder, const Hash128& system, const Hash128& probeSet)
{
    const Enlighten::SystemDescription room = Description();
    gidatatest::WriteSystemFiles(folder, system, room);
    gidatatest::WriteFile<ChartMask>(folder, system, ChartMaskBytes());
    Enlighten::ProbeSetDescription probes;
    probes.positions = ProbePositions();
    probes.skyVisibility.assign(probes.positions.size(), 0.1f);
    std::memcpy(&probes.systems.emplace_back(), &system, sizeof(system));
    Enlighten::SystemDescription located = room;
    std::memcpy(&located.id, &system, sizeof(system));
    Enlighten::ComputeProbeEntries(probes, {&located});
    gidatatest::WriteProbeSetFiles(folder, probeSet, probes);
}

// A wall's quad: its square in the world, its strip of the system's lightmap as the dynamic
// lightmap UVs (wound the same way in UV space for every wall).
inline Mesh* MakeWallMesh(int w)
{
    const Wall& wall = Walls()[static_cast<size_t>(w)];
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vector3f vertices[4], normals[4];
    Vector2f uvs[4];
    for (int i = 0; i < 4; ++i)
    {
        vertices[i] = WallPoint(wall, corners[i][0], corners[i][1]);
        float n[3] = {0, 0, 0};
        n[wall.axis] = wall.normal;
        normals[i] = Vector3f(n[0], n[1], n[2]);
        uvs[i] = WallUV(w, corners[i][0], corners[i][1]);
    }
    mesh->SetVertices(vertices, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetUv(0, uvs, 4);
    mesh->SetUv(2, uvs, 4);
    // Front faces towards the room (wound counter-clockwise seen along -normal), so a camera
    // with back-face culling sees the inside.
    const uint16_t inward[6] = {0, 2, 1, 0, 3, 2}, outward[6] = {0, 1, 2, 0, 2, 3};
    const bool faces = Dot(Cross(vertices[2] - vertices[0], vertices[1] - vertices[0]), normals[0]) > 0.0f;
    mesh->SetIndices(faces ? inward : outward, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

// What the scene keeps of the room once built.
struct Scene
{
    Hash128 system;
    Hash128 probeSet;
    Hash128 atlas;
    std::vector<MeshRenderer*> walls;
    Light* light = nullptr;
    LightProbes* probes = nullptr;
};

// The hashes the room's data goes under.
inline Hash128 SystemHash() { return gidatatest::SequenceHash(0x40); }
inline Hash128 ProbeSetHash() { return gidatatest::SequenceHash(0x50); }
inline Hash128 AtlasHash() { return gidatatest::SequenceHash(0x60); }

// Builds the room's objects into the current scene and names them in the lightmap settings;
// `material` makes a wall's material of its colour (the caller's shaders). The GI folder is
// written separately (WriteGIFolder), so a test can damage it first.
template <typename MakeMaterial>
Scene BuildScene(LightmapSettings& settings, MakeMaterial&& material)
{
    Scene scene;
    scene.system = SystemHash();
    scene.probeSet = ProbeSetHash();
    scene.atlas = AtlasHash();
    EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
    mapping.Clear();
    for (int w = 0; w < kWalls; ++w)
    {
        const Wall& wall = Walls()[static_cast<size_t>(w)];
        Derud::GameObject& go = CreateGameObject(wall.name, "Transform", "MeshRenderer", nullptr);
        MeshRenderer* renderer = go.QueryComponent<MeshRenderer>();
        renderer->SetSharedMesh(MakeWallMesh(w));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material(wall.albedo), 0);
        renderer->SetLightmapIndexIntNoDirty(0, kDynamicLightmap);
        // The system's rectangle of its atlas (at the atlas's corner), where the walls' UVs of
        // the system's lightmap land when the renderers draw.
        renderer->SetLightmapSTNoDirty(Vector4f(static_cast<float>(kOutputWidth) / kAtlasSize, static_cast<float>(kOutputHeight) / kAtlasSize, 0, 0),
                                       kDynamicLightmap);
        scene.walls.push_back(renderer);
        EnlightenRendererInformation info;
        info.renderer = renderer;
        info.systemId = 0;
        info.instanceHash.hash = WallInstanceHash(w);
        mapping.m_Renderers.push_back(info);
    }
    EnlightenSystemInformation system;
    system.rendererIndex = 0;
    system.rendererSize = kWalls;
    system.atlasIndex = 0;
    system.inputSystemHash.hash = scene.system;
    system.radiositySystemHash.hash = scene.system;
    mapping.m_Systems.push_back(system);
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = kAtlasSize;
    atlas.atlasHash.hash = scene.atlas;
    atlas.firstSystemId = 0;
    mapping.m_SystemAtlases.push_back(atlas);
    mapping.BuildRemapTables();

    scene.probes = CreateObjectFromCode<LightProbes>();
    for (const Geo::v128& p : ProbePositions())
        scene.probes->m_Data.m_Positions.push_back(Vector3f(p.x, p.y, p.z));
    ProbeSetIndex index;
    index.m_Hash.hash = scene.probeSet;
    index.m_Offset = 0;
    index.m_Size = static_cast<int>(ProbePositions().size());
    scene.probes->m_Data.m_ProbeSets.push_back(index);
    settings.m_LightProbes = scene.probes;

    Derud::GameObject& lamp = CreateGameObject("Lamp", "Transform", "Light", nullptr);
    lamp.QueryComponent<Transform>()->SetPosition(LightPosition());
    scene.light = lamp.QueryComponent<Light>();
    scene.light->SetType(kLightPoint);
    scene.light->UnshareLightData();
    scene.light->GetLightData().m_Lightmapping = kLightmappingRealtimeOnly;
    scene.light->SetColor(ColorRGBAf(1, 1, 1, 1));
    scene.light->SetIntensity(2.0f);
    scene.light->SetRange(2.0f * kSize);
    return scene;
}
}
