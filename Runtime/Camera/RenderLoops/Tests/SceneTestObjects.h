/*
 * Builds real meshes and minimal renderers so the render loops can be tested without a scene. A
 * mesh comes from one of the two factory functions, goes to a renderer with its materials and a
 * world matrix, and is drawn when a loop calls Render for a material slot. UpdateTransformInfo
 * must run before bounds or the world matrix are read from the renderer, since the constructors
 * store the matrix without publishing it.
 */
#pragma once

// Scene objects the render-loop tests draw: a mesh renderer of the render interface alone (the
// loops' view of a mesh renderer, with as many material slots as it is given) and the cube and
// quad meshes.
#include <vector>

#include "Runtime/Camera/BaseRenderer/BaseRenderer.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Shaders/Material/Material.h"

namespace scene_test
{
// Holds plain pointers to the mesh and materials and deletes neither, so both must outlive the
// renderer.
class TestMeshRenderer : public BaseRenderer
{
public:
    TestMeshRenderer(Mesh* mesh, Derud::Material* material, const Matrix4x4f& world)
        : BaseRenderer(kRendererMesh), m_Mesh(mesh), m_Materials{material}, m_World(world)
    {
    }
    TestMeshRenderer(Mesh* mesh, std::vector<Derud::Material*> materials, const Matrix4x4f& world)
        : BaseRenderer(kRendererMesh), m_Mesh(mesh), m_Materials(std::move(materials)), m_World(world)
    {
    }
    void Render(int subset, const ChannelAssigns& channels) override
    {
        // Counted before the buffers are fetched, so a test sees the call even when nothing could
        // be drawn.
        ++renders;
        MeshBuffers buffers;
        if (!m_Mesh->GetMeshBuffers(buffers, channels.GetSourceMap()))
            return;
        // Every slot draws the mesh's first sub-mesh: the tests' meshes have one.
        const DrawBuffersRange range = m_Mesh->GetSubMeshDrawBuffersRange(subset < (int)m_Mesh->GetSubMeshCount() ? (uint32_t)subset : 0u, false);
        GetGfxDevice().DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1,
                                   buffers.vertexDecl, channels);
    }
    bool AllowsBatching() const override { return true; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return (int)m_Materials.size(); }
    // The index is not checked: it must be from 0 to GetMaterialCount() - 1.
    PPtr<Derud::Material> GetMaterial(int index) const override { return PPtr<Derud::Material>(m_Materials[(size_t)index]); }
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix = m_World;
        m_TransformInfo.localAABB = m_Mesh->GetBounds();
        // The world box encloses the transformed local box, so under rotation it is larger than
        // the mesh. A unit cube turned 45 degrees about y gets a box about 1.41 wide in x and z.
        TransformAABB(m_Mesh->GetBounds(), m_World, m_TransformInfo.worldAABB);
    }
    int renders = 0;

private:
    Mesh* m_Mesh;
    std::vector<Derud::Material*> m_Materials;
    Matrix4x4f m_World;
};

// A test renderer on a chosen layer.
class LayeredRenderer : public TestMeshRenderer
{
public:
    LayeredRenderer(Mesh* mesh, Derud::Material* material, const Matrix4x4f& world, int layer)
        : TestMeshRenderer(mesh, material, world), m_Layer(layer)
    {
    }
    int GetLayer() const override { return m_Layer; }

private:
    int m_Layer;
};

// A unit cube around the origin with eight shared corners, so the faces blend their corner colours
// and no normals are set.
inline Mesh* MakeCube()
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    const Vector3f v[8] = {Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(0.5f, -0.5f, -0.5f), Vector3f(0.5f, 0.5f, -0.5f),
                           Vector3f(-0.5f, 0.5f, -0.5f), Vector3f(-0.5f, -0.5f, 0.5f), Vector3f(0.5f, -0.5f, 0.5f),
                           Vector3f(0.5f, 0.5f, 0.5f),   Vector3f(-0.5f, 0.5f, 0.5f)};
    mesh->SetVertices(v, 8);
    // Grey levels differ between corners, which gives the faces shading without a light.
    const ColorRGBA32 white[8] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(230, 230, 230, 255), ColorRGBA32(200, 200, 200, 255),
                                  ColorRGBA32(255, 255, 255, 255), ColorRGBA32(170, 170, 170, 255), ColorRGBA32(255, 255, 255, 255),
                                  ColorRGBA32(140, 140, 140, 255), ColorRGBA32(255, 255, 255, 255)};
    mesh->SetColors(white, 8);
    // Counter-clockwise seen from outside.
    const uint16_t faces[36] = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    mesh->SetIndices(faces, 36, 0, kPrimitiveTriangles);
    // Must follow SetVertices: the renderer's UpdateTransformInfo derives its culling boxes from
    // these bounds, here centre 0 and extent 0.5.
    mesh->RecalculateBounds();
    return mesh;
}

// In the z = 0 plane, facing -z (its normals point there): clockwise seen from there, the
// device's front-face winding.
inline Mesh* MakeQuad()
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    const Vector3f v[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0), Vector3f(-0.5f, 0.5f, 0)};
    mesh->SetVertices(v, 4);
    const Vector3f n[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
    mesh->SetNormals(n, 4);
    const uint16_t faces[6] = {0, 2, 1, 0, 3, 2};
    mesh->SetIndices(faces, 6, 0, kPrimitiveTriangles);
    // The box has no depth: its extent is (0.5, 0.5, 0).
    mesh->RecalculateBounds();
    return mesh;
}
}
