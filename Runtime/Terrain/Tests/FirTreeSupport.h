#pragma once

// The drawn tree of the tree goldens and benchmarks: a trunk (a square prism, sub-mesh 0) under
// a crown (an eight-sided cone, sub-mesh 1), 6 units high, every face with vertices of its own
// (so flat normals), on a prefab with one material per sub-mesh.
#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/TreeDatabase.h"

inline Mesh* MakeFirMesh()
{
    std::vector<Vector3f> vertices;
    std::vector<uint16_t> parts[2];
    auto face = [&](int part, const Vector3f& a, const Vector3f& b, const Vector3f& c) {
        const uint16_t base = (uint16_t)vertices.size();
        vertices.insert(vertices.end(), {a, b, c});
        parts[part].insert(parts[part].end(), {base, (uint16_t)(base + 1), (uint16_t)(base + 2)});
    };
    const float t = 0.25f;
    const Vector3f corners[4] = {Vector3f(-t, 0, -t), Vector3f(t, 0, -t), Vector3f(t, 0, t), Vector3f(-t, 0, t)};
    const Vector3f up(0, 2, 0);
    for (int i = 0; i < 4; ++i)
    {
        face(0, corners[i], corners[(i + 1) % 4] + up, corners[(i + 1) % 4]);
        face(0, corners[i], corners[i] + up, corners[(i + 1) % 4] + up);
    }
    for (int i = 0; i < 8; ++i)
    {
        const float a0 = 6.2831855f * (float)i / 8, a1 = 6.2831855f * (float)(i + 1) / 8;
        const Vector3f p0(1.6f * std::cos(a0), 1.5f, 1.6f * std::sin(a0)), p1(1.6f * std::cos(a1), 1.5f, 1.6f * std::sin(a1));
        face(1, p0, Vector3f(0, 6, 0), p1);
        face(1, p0, p1, Vector3f(0, 1.5f, 0));
    }
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->SetVertices(vertices.data(), vertices.size());
    mesh->SetSubMeshCount(2);
    for (int part = 0; part < 2; ++part)
        mesh->SetIndices(parts[part].data(), (uint32_t)parts[part].size(), (uint32_t)part, kPrimitiveTriangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

inline Derud::GameObject& MakeFirPrefab(Mesh& mesh, Derud::Material* trunk, Derud::Material* crown)
{
    Derud::GameObject& prefab = CreateGameObject("Fir", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    prefab.QueryComponent<MeshFilter>()->SetSharedMesh(&mesh);
    MeshRenderer& renderer = *prefab.QueryComponent<MeshRenderer>();
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(trunk, 0);
    renderer.SetMaterial(crown, 1);
    return prefab;
}

// `count` trees in rows of 40 across a terrain of `width` x `depth` (50 rows fill it), a little
// off the grid, scales from `scale` in five steps of `scaleStep`, each with a tint of its own
// (so every near tree is a draw of its own).
inline void PlantTreeGrid(TreeDatabase& trees, int count, float width, float depth, float scale, float scaleStep)
{
    const float dx = width / 40.0f, dz = depth / 50.0f;
    for (int i = 0; i < count; ++i)
    {
        TreeInstance tree;
        const float x = dx * (0.5f + (float)(i % 40)) + 7.0f * (float)((i * 7) % 3);
        const float z = dz * (0.5f + (float)(i / 40)) + 5.0f * (float)((i * 5) % 3);
        tree.position = Vector3f(x / width, 0, z / depth);
        tree.widthScale = tree.heightScale = scale + scaleStep * (float)(i % 5);
        tree.color = ColorRGBA32(255, (uint8_t)(155 + i % 100), 255, 255);
        trees.GetInstances().push_back(tree);
    }
}
