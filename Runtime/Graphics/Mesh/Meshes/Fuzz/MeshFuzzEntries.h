#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Serialize/Fuzz/TransferFuzzReaders.h"

// The entry of the mesh fuzz harness (Fuzz/MeshFuzzer.cpp, `make fuzz`), also called by the
// corpus replay test: the stored mesh read by each reader (streamed in both byte orders, and
// tolerant under the mesh's own type tree) into a fresh mesh, awakened (uploaded to the current
// device), then walked the way scripts and renderers walk it. The object model and a device
// (the null device will do) must be up. Null when what must hold on any input held.
namespace meshfuzz
{
// What must hold of any loaded mesh: a refused mesh is empty; every triangle, submesh range and
// draw range names vertices the mesh has; what scripts read of it stays inside its arrays.
inline const char* CheckMesh(Mesh& mesh)
{
    const SharedMeshData& data = mesh.GetSharedData();
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (mesh.GetLoadError() != nullptr && (vertexCount != 0 || !data.m_IndexBuffer.empty()))
        return "a refused mesh kept vertices or indices";
    if (vertexCount > 65535)
        return "more than 65535 vertices kept";

    std::vector<uint32_t> triangles;
    mesh.GetTriangles(triangles);
    if (triangles.size() % 3 != 0)
        return "a triangle list whose length is not a multiple of 3";
    for (uint32_t index : triangles)
        if (index >= vertexCount)
            return "a triangle names a vertex past the last";
    uint32_t first[3];
    mesh.ExtractTriangle(0, first);
    mesh.GetPrimitiveCount();

    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        std::vector<uint32_t> indices;
        mesh.GetIndices(indices, s);
        const SubMesh& sm = mesh.GetSubMesh(s);
        if (indices.empty())
            continue;
        for (uint32_t index : indices)
            if (index < sm.firstVertex || index - sm.firstVertex >= sm.vertexCount)
                return "a submesh index outside the submesh's vertex range";
        if (uint64_t(sm.firstVertex) + sm.vertexCount > vertexCount)
            return "a submesh vertex range past the vertices";
        for (bool tessellating : {false, true})
        {
            const DrawBuffersRange range = mesh.GetSubMeshDrawBuffersRange(s, tessellating);
            if (uint64_t(range.firstVertex) + range.vertexCount > vertexCount)
                return "a draw range past the vertices";
        }
    }

    std::vector<Vector3f> positions(vertexCount);
    mesh.ExtractVertexArray(positions.data());
    std::vector<ColorRGBA32> colours(vertexCount);
    mesh.ExtractColorArray(colours.data());
    std::vector<float> uv(size_t(vertexCount) * 4);
    for (int set = 0; set < 4; ++set)
        mesh.ExtractUvArray(set, uv.data(), 4);

    for (int bones : {1, 2, 4})
        mesh.GetSkinInfluence(bones);
    const size_t boxes = mesh.GetCachedBonesBounds().size();
    if (boxes != 0 && boxes != mesh.GetBindposes().size())
        return "bone boxes that are not one per bind pose";

    mesh.RecalculateBounds();
    mesh.RecalculateNormals();
    mesh.UploadMeshData(false);
    return nullptr;
}

inline const TypeTree& StoredTree()
{
    static TypeTree* tree = [] {
        TypeTree* made = new TypeTree(kMemTempAlloc);
        Mesh* sample = CreateObjectFromCode<Mesh>();
        transferfuzz::BuildTypeTree(*sample, "Mesh", *made);
        DestroySingleObject(sample);
        return made;
    }();
    return *tree;
}

inline const char* FuzzMesh(const uint8_t* data, size_t size)
{
    for (int reader = 0; reader < 3; ++reader)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        size_t end = 0;
        if (reader == 0)
            end = transferfuzz::ReadStreamed<false>(data, size, *mesh);
        else if (reader == 1)
            end = transferfuzz::ReadStreamed<true>(data, size, *mesh);
        else
            end = transferfuzz::ReadTolerant(StoredTree(), data, size, *mesh, "Mesh");
        const char* failure = nullptr;
        if (end > size)
            failure = "a reader ended past the input";
        else
        {
            mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
            failure = CheckMesh(*mesh);
        }
        DestroySingleObject(mesh);
        if (failure != nullptr)
            return failure;
    }
    return nullptr;
}
} // namespace meshfuzz
