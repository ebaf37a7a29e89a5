#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/ThreadSharedObject.h"

// A run of the index buffer drawn with one topology. Stored as 44 bytes (version 2): firstByte,
// indexCount, topology, firstVertex, vertexCount, localAABB; the other fields are rebuilt.
struct SubMesh
{
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;  // always 0 here
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t drawRange = 0;
    // Where the triangle-list copy of a strip or quad submesh lies in the uploaded index buffer.
    uint32_t triangleFirstByte = 0;
    uint32_t triangleIndexCount = 0;
    AABB localAABB = AABB::zero;
};

// One blend-shape delta: 40 stored bytes.
struct BlendShapeVertex
{
    Vector3f vertex = Vector3f::zero;
    Vector3f normal = Vector3f::zero;
    Vector3f tangent = Vector3f::zero;
    uint32_t index = 0;
};

// One frame of a channel: its deltas are vertices[firstVertex, firstVertex + vertexCount).
struct BlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;
};

struct BlendShapeChannel
{
    ConstantString name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;  // first shape of the channel
    int32_t frameCount = 0;
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices{kMemDynamicArray};
    dynamic_array<BlendShape> shapes{kMemDynamicArray};
    std::vector<BlendShapeChannel> channels;
    // One per shape. Not brace-initialised from the label: a float array would take the label's
    // value as its first element.
    dynamic_array<float> fullWeights = dynamic_array<float>(kMemDynamicArray);

    void Clear()
    {
        vertices.clear();
        shapes.clear();
        channels.clear();
        fullWeights.clear();
    }
};

// The bulk data of a mesh, shared by the mesh, renderers, jobs and the device. A holder never
// writes data another holder references: the mesh copies it first (Mesh::UnshareMeshData).
// Allocated under the VertexData label, 16-aligned; freed by whoever drops the last reference.
class SharedMeshData : public ThreadSharedObject
{
public:
    explicit SharedMeshData(MemLabelIdentifier label);
    SharedMeshData(const SharedMeshData& other);

    static SharedMeshData* Create(MemLabelIdentifier label);
    SharedMeshData* Clone() const;
    void Release() const { ThreadSharedObject::Release(kMemVertexData); }

    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    uint32_t GetIndexCount() const { return static_cast<uint32_t>(m_IndexBuffer.size() / 2); }
    const uint16_t* GetIndices() const { return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data()); }

    VertexData m_VertexData;
    std::vector<uint8_t> m_IndexBuffer;  // 16-bit indices, machine byte order
    std::vector<SubMesh> m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPose;
    dynamic_array<BoneInfluence> m_Skin;
    dynamic_array<BoneInfluence2> m_Skin2;
    dynamic_array<int> m_Skin1;
};
