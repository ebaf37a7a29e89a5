// The skinned goldens' strip, made in one place so that every picture of it shows the same mesh.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"

namespace skinned_strip
{
// Two rows of nine vertices from x = 0 to 4, 0.4 high, coloured from yellow to blue; bone 0
// (at the origin) holds x < 2, bone 1 (at x = 2) x > 2, the middle column half each.
inline Mesh& MakeStripMesh()
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    std::vector<Vector3f> positions;
    std::vector<ColorRGBA32> colors;
    std::vector<BoneInfluence> skin;
    for (int row = 0; row < 2; ++row)
    {
        for (int i = 0; i < 9; ++i)
        {
            const float x = 0.5f * (float)i;
            positions.push_back(Vector3f(x, row == 0 ? -0.2f : 0.2f, 0));
            colors.push_back(ColorRGBA32((uint8_t)(255 - i * 28), (uint8_t)(220 - i * 20), (uint8_t)(40 + i * 26), 255));
            if (i < 4)
                skin.push_back(BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
            else if (i == 4)
                skin.push_back(BoneInfluence{{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}});
            else
                skin.push_back(BoneInfluence{{1, 0, 0, 0}, {1, 0, 0, 0}});
        }
    }
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 0; i < 8; ++i)
        indices.insert(indices.end(), {i, i + 9, i + 1, i + 1, i + 9, i + 10});
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetIndices(indices.data(), (std::uint32_t)indices.size(), 0, kPrimitiveTriangles);
    Matrix4x4f poses[2];
    poses[0] = Matrix4x4f::identity;
    poses[1].SetTranslate(Vector3f(-2, 0, 0));  // the inverse of the bone's place at bind time
    mesh->SetBindposes(poses, 2);
    mesh->SetBoneWeights(skin.data(), skin.size());
    // Added after the skin, the colours go to a stream of their own: the first holds only
    // what skinning writes, as the device's skinning needs.
    mesh->SetColors(colors.data(), colors.size());
    mesh->UpdateVertexFormat();
    mesh->RecalculateBounds();
    return *mesh;
}
}
