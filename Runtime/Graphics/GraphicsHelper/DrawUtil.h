#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ChannelAssigns;
class Matrix4x4f;
class Mesh;
struct MeshBuffers;
struct Quaternionf;
struct Vector3f;

// Drawing a mesh now with the current pass, and procedural draws. Main thread.
namespace DrawUtil
{
// One sub-mesh (clamped to the last) of mesh from buffers already extracted for the channels;
// nothing for an empty range.
void DrawMeshBuffersRaw(const MeshBuffers& buffers, const Mesh& mesh, const ChannelAssigns& channels, int subMesh);
// The mesh's buffers for the channels (with the streams of additional, when given), then the
// sub-mesh as above; nothing without a vertex buffer.
void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMesh, Mesh* additional = nullptr);
// A text mesh: its first sub-mesh (the mask is the mesh's, its buffers are taken for the
// channels).
void DrawTextMeshRaw(const ChannelAssigns& channels, Mesh& mesh, uint32_t channelMask);
// Sub-mesh subMesh (every sub-mesh for -1) of mesh at the matrix, seen from the current camera
// when one is rendering; the device's view and world matrices are put back afterwards. The
// matrix form is set up as uniformly scaled, the position and rotation form as not scaled.
void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh);
void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int subMesh);
// vertexCount vertices without geometry, instanceCount times ("Can't do instanced
// Graphics.DrawProcedural" without instancing and more than one instance).
void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount);
// The counts read from buffer at byteOffset; needs instancing and compute ("Can't do indirect
// Graphics.DrawProcedural"), and a buffer ("Graphics.DrawProcedural with invalid buffer").
void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t byteOffset);
}

extern const char* const kCantDoInstancedDrawProceduralMessage;
extern const char* const kCantDoIndirectDrawProceduralMessage;
extern const char* const kDrawProceduralInvalidBufferMessage;
