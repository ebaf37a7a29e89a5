// The generated built-in meshes: every face turned outwards (the device culls back faces), the
// light volumes enclosing the unit sphere (a light's range) and the spot cone's base.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Tools/MeshBuilder/BuiltinMeshes.h"

namespace
{
struct Faces
{
    std::vector<Vector3f> vertices;
    std::vector<uint32_t> indices;
};

Faces Read(Mesh& mesh)
{
    Faces f;
    f.vertices.resize(mesh.GetVertexCount());
    mesh.ExtractVertexArray(f.vertices.data());
    mesh.GetTriangles(f.indices, 0);
    return f;
}
}

TEST(BuiltinMeshes, FacesOutwardsAndVolumesEncloseTheirShapes)
{
    ScopedObjectModel model;
    struct Case
    {
        const char* name;
        Vector3f centre;
        float minimumPlaneDistance;  // of every face's plane from the centre
        size_t triangles;
    } cases[] = {{"icosahedron.fbx", Vector3f(0, 0, 0), 0.9999f, 20}, {"icosphere.fbx", Vector3f(0, 0, 0), 0.9999f, 320},
                 {"pyramid.fbx", Vector3f(0, 0, 0.75f), 0.0f, 6}, {"Cube.fbx", Vector3f(0, 0, 0), 0.4999f, 12}};
    for (const Case& c : cases)
    {
        Mesh* mesh = MakeBuiltinMesh(c.name);
        ASSERT_NE(nullptr, mesh) << c.name;
        EXPECT_STREQ(c.name, mesh->GetName());
        const Faces f = Read(*mesh);
        ASSERT_EQ(c.triangles * 3, f.indices.size()) << c.name;
        for (size_t t = 0; t < f.indices.size(); t += 3)
        {
            const Vector3f& a = f.vertices[f.indices[t]];
            const Vector3f n = Normalize(Cross(f.vertices[f.indices[t + 1]] - a, f.vertices[f.indices[t + 2]] - a));
            const Vector3f centre = (a + f.vertices[f.indices[t + 1]] + f.vertices[f.indices[t + 2]]) / 3.0f;
            EXPECT_GT(Dot(n, centre - c.centre), 0.0f) << c.name << " face " << t / 3;
            EXPECT_GE(Dot(n, a - c.centre), c.minimumPlaneDistance) << c.name << " face " << t / 3;
        }
    }
    EXPECT_EQ(nullptr, MakeBuiltinMesh("Teapot.fbx"));
}

TEST(BuiltinMeshes, ThePyramidIsTheSpotCone)
{
    ScopedObjectModel model;
    const Faces f = Read(*MakeBuiltinMesh("pyramid.fbx"));
    ASSERT_EQ(5u, f.vertices.size());
    EXPECT_EQ(Vector3f(0, 0, 0), f.vertices[0]);
    for (size_t i = 1; i < 5; ++i)
    {
        EXPECT_EQ(1.0f, std::fabs(f.vertices[i].x));
        EXPECT_EQ(1.0f, std::fabs(f.vertices[i].y));
        EXPECT_EQ(1.0f, f.vertices[i].z);
    }
}
