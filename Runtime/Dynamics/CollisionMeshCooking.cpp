/*
 * Turns a render mesh into a physics collision mesh in three steps: extract positions and 16-bit
 * triangles, cook them into a memory stream, then let the physics object build a convex or
 * triangle mesh from that stream. Baking stops after the cooking step and hands out the bytes,
 * which can later enter at the last step without the mesh. A step that fails ends the chain with
 * false, null or an empty buffer. The cooker is shared, so its parameters are swapped only around
 * a bake and put back afterwards.
 */
#include "Runtime/Dynamics/CollisionMeshCooking.h"

#include "External/PhysicsSDK/CollisionMesh.h"
#include "External/PhysicsSDK/Cooking.h"
#include "External/PhysicsSDK/Physics.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/PhysicsSDKStartup.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/TriangleStrips.h"
#include "Runtime/Graphics/VertexWelding.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstdio>

namespace
{
// The topology value is the index, so the names must stay in the order of those values; -1 or 6
// gives "Unknown type".
const char* TopologyName(int topology)
{
    static const char* const kNames[] = {"Triangles", "TriangleStrip", "Quads", "Lines", "LineStrip", "Points"};
    return topology >= 0 && topology <= 5 ? kNames[topology] : "Unknown type";
}

void MeshError(Mesh& mesh, const std::string& text)
{
    ErrorStringObject(text + " " + GetMeshLocationDetail(mesh), mesh.GetInstanceID());
}
}

std::string GetMeshAssetPathDescriptive(const Mesh* mesh)
{
    return mesh != nullptr ? std::string("Mesh asset path \"\"") : std::string();
}

std::string GetMeshLocationDetail(Mesh& mesh)
{
    const std::string name = std::string("Mesh name \"") + mesh.GetName() + "\"";
    const std::string located = ConcatWithSeparator(GetSceneHierarchyPathDescriptive(&mesh), ", ", GetMeshAssetPathDescriptive(&mesh));
    return ConcatWithSeparator(located, " ", name);
}

bool ExtractDataFromMesh(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& triangles,
                         dynamic_array<uint16_t>& remap)
{
    // Tested before readability, so an empty mesh fails without a message even when it is also
    // non-readable.
    if (mesh.GetVertexCount() == 0)
        return false;
    if (!mesh.CanAccessFromScript())
    {
        MeshError(mesh, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.");
        return false;
    }
    positions.resize_uninitialized(mesh.GetVertexCount());
    mesh.ExtractVertexArray(positions.data());
    triangles.clear();
    char text[512];
    std::vector<uint32_t> indices;
    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        if (!mesh.GetSubMeshBuffer16(s))
        {
            std::snprintf(text, sizeof text, "Failed getting triangles. Submesh %u has no indices.", s);
            MeshError(mesh, text);
            return false;
        }
        // The indices that lie in the buffer, whatever the submesh's count claims.
        mesh.GetIndices(indices, s);
        const int topology = mesh.GetSubMesh(s).topology;
        if (topology == kPrimitiveTriangles)
        {
            // A trailing incomplete triangle is dropped: 7 indices give i = 0 and 3, two
            // triangles, and the last index is ignored.
            for (size_t i = 0; i + 2 < indices.size(); i += 3)
                for (int k = 0; k < 3; ++k)
                    triangles.push_back(uint16_t(indices[i + k]));
        }
        else if (topology == kPrimitiveTriangleStrip)
        {
            dynamic_array<uint16_t> strip;
            for (uint32_t i : indices)
                strip.push_back(uint16_t(i));
            // Each strip unrolls into its own list and is then appended, so the triangles of
            // earlier submeshes stay in place.
            dynamic_array<uint16_t> list;
            Destripify(strip.data(), int(strip.size()), list);
            for (uint16_t i : list)
                triangles.push_back(i);
        }
        else
        {
            std::string message;
            std::snprintf(text, sizeof text,
                          "Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". "
                          "Please use either \"%s\" or \"%s\".",
                          s, TopologyName(topology), "TriangleStrip", "Triangles");
            message = text;
            if (topology == kPrimitiveQuads)
                message += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
            MeshError(mesh, message);
            return false;
        }
    }
    // Welding waits until all submeshes are gathered, so equal positions in different submeshes
    // weld too. It may change the vertex count, so the cooking code sizes its data from the arrays
    // and not from the mesh.
    WeldVertexArray(positions, triangles, remap);
    return true;
}

bool CreatePxStreamFromDerudMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType,
                                 MemoryStream& stream)
{
    PhysicsSDK::Cooking* cooking = GetPhysicsCooking();
    if (!cooking)
        return false;
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> triangles, remap;
    if (!ExtractDataFromMesh(mesh, positions, triangles, remap))
        return false;
    if (transformType != 0)
        TransformPoints3x3(matrix, positions.data(), positions.data(), int(positions.size()));
    // A convex hull uses the points alone, yet extraction still had to succeed, so an unsupported
    // submesh topology fails a convex cook as well.
    if (convex)
    {
        PhysicsSDK::ConvexMeshDesc desc;
        desc.points = {sizeof(Vector3f), uint32_t(positions.size()), positions.data()};
        desc.flags = PhysicsSDK::ConvexFlag::eCOMPUTE_CONVEX;
        desc.vertexLimit = 256;
        return cooking->cookConvexMesh(desc, stream);
    }
    PhysicsSDK::TriangleMeshDesc desc;
    desc.points = {sizeof(Vector3f), uint32_t(positions.size()), positions.data()};
    // The stride of 6 bytes is three uint16 indices, which must agree with the 16-bit flag below;
    // 12 indices make 4 triangles.
    desc.triangles = {6, uint32_t(triangles.size() / 3), triangles.data()};
    desc.flags = PhysicsSDK::MeshFlag::e16_BIT_INDICES;
    // Mirroring the positions reverses the triangles' winding, and flipping the normals makes up
    // for it.
    if (transformType & kTransformTypeOddNegativeScale)
        desc.flags |= PhysicsSDK::MeshFlag::eFLIPNORMALS;
    desc.convexEdgeThreshold = 0.001f;
    return cooking->cookTriangleMesh(desc, stream);
}

namespace
{
PhysicsSDK::CollisionMesh* CreateFromStream(bool convex, MemoryStream& stream)
{
    PhysicsSDK::Physics* physics = GetDynamicsSDK();
    if (!physics)
        return nullptr;
    if (convex)
        return physics->createConvexMesh(stream);
    return physics->createTriangleMesh(stream);
}
}

PhysicsSDK::CollisionMesh* CreatePxMeshFromDerudMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType)
{
    MemoryStream stream(nullptr, 0);
    if (!CreatePxStreamFromDerudMesh(mesh, convex, matrix, transformType, stream))
        return nullptr;
    return CreateFromStream(convex, stream);
}

void BakePxMeshStreamFromDerudMesh(Mesh& mesh, bool convex, bool targetPlatform, std::vector<uint8_t>& out)
{
    out.clear();
    PhysicsSDK::Cooking* cooking = GetPhysicsCooking();
    if (!cooking)
        return;
    const PhysicsSDK::CookingParams saved = cooking->getParams();
    PhysicsSDK::CookingParams params = saved;
    params.targetPlatform = targetPlatform ? 1 : 0;
    // No early return may come between here and the restoring call, or later cooks would run with
    // this bake's parameters.
    cooking->setParams(params);
    MemoryStream stream(nullptr, 0);
    // The write position gives the byte count; after a failed cook the output stays empty from the
    // clear above.
    if (CreatePxStreamFromDerudMesh(mesh, convex, Matrix4x4f::identity, 0, stream))
        out.assign(stream.GetBuffer(), stream.GetBuffer() + stream.GetWritePosition());
    cooking->setParams(saved);
}

PhysicsSDK::CollisionMesh* CreatePxMeshFromStream(bool convex, const uint8_t* bytes, size_t byteCount)
{
    // The size is checked before it is narrowed to 32 bits; 4294967297 would otherwise become 1.
    if (!bytes || byteCount == 0 || byteCount > UINT32_MAX)
        return nullptr;
    MemoryStream stream(const_cast<uint8_t*>(bytes), uint32_t(byteCount));
    return CreateFromStream(convex, stream);
}
