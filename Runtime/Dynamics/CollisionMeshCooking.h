#pragma once
// Collision meshes from a Mesh: positions and welded triangles taken out of it, cooked into a
// MemoryStream by the one cooker and created by the physics object. Main thread, or the loading
// thread for a mesh no other thread sees yet.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

class Mesh;
class MemoryStream;
namespace PhysicsSDK
{
class CollisionMesh;
}

// False, with the error logged against the mesh (and its location), for a mesh that is not
// readable, a submesh without indices or of a topology other than triangles or strips; false
// silently for a mesh without vertices. Strips become lists; bit-identical positions weld.
bool ExtractDataFromMesh(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& triangles,
                         dynamic_array<uint16_t>& remap);
// The positions transformed by the matrix's 3×3 part unless transformType is 0; triangle meshes
// under an odd negative scale (bit 4) cook with flipped normals.
bool CreatePxStreamFromDerudMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType,
                                 MemoryStream& stream);
// A new convex or triangle mesh (the caller holds its reference), or null.
PhysicsSDK::CollisionMesh* CreatePxMeshFromDerudMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                                     int transformType);
// Fills `out` with the stream cooked for the target platform, or clears it.
void BakePxMeshStreamFromDerudMesh(Mesh& mesh, bool convex, bool targetPlatform, std::vector<uint8_t>& out);
// A baked stream back into a mesh; null (the SDK reports why) for a stream that is not whole.
PhysicsSDK::CollisionMesh* CreatePxMeshFromStream(bool convex, const uint8_t* bytes, size_t byteCount);
// "Mesh asset path" and the mesh's asset path in double quotes; empty for no mesh. The player
// keeps no asset paths, so a mesh's path is always the empty one.
std::string GetMeshAssetPathDescriptive(const Mesh* mesh);
// The owner's hierarchy path, the asset path and the mesh's name, for messages.
std::string GetMeshLocationDetail(Mesh& mesh);
