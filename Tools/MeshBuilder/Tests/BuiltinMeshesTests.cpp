// The generated built-in meshes: every face turned outwards (the device culls back faces), the
// light volumes enclosing the unit sphere (a light's range) and the spot cone's base, and the
// primitives' sizes, normals and texture coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Tools/MeshBuilder/BuiltinMeshes.h"

namespace
{
// A mesh's positions and the triangle list of submesh 0, read back through the Mesh interface so
// that the tests see what was stored, not what the generator built.
struct Faces
{
    std::vector<Vector3f> vertices;
    std::vector<uint32_t> indices;
};

Faces Read(Mesh& mesh)
{
    Faces f;
    // Sized first, because the extraction writes through a bare pointer.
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
        // The point the faces must look away from, the same one the generator orients by. For the
        // plane it lies one unit below, which makes the expected distance 1.
        Vector3f centre;
        // Flat faces cut inside a curved surface: a 15 degree step puts the cylinder wall's planes
        // at 0.5 * cos(7.5 degrees), about 0.496, hence the bound of 0.48. The light volumes need
        // 1, less a little for rounding.
        float minimumPlaneDistance;  // of every face's plane from the centre
        // Also guards the pole handling. The sphere has 14 full bands of 48 triangles and 2 pole
        // bands of 24, which makes 720; the capsule has one more full band, 768.
        size_t triangles;
    } cases[] = {{"icosahedron.fbx", Vector3f(0, 0, 0), 0.9999f, 20}, {"icosphere.fbx", Vector3f(0, 0, 0), 0.9999f, 320},
                 {"pyramid.fbx", Vector3f(0, 0, 0.75f), 0.0f, 6}, {"Cube.fbx", Vector3f(0, 0, 0), 0.4999f, 12},
                 {"New-Sphere.fbx", Vector3f(0, 0, 0), 0.48f, 720}, {"New-Capsule.fbx", Vector3f(0, 0, 0), 0.48f, 768},
                 {"New-Cylinder.fbx", Vector3f(0, 0, 0), 0.48f, 96}, {"New-Plane.fbx", Vector3f(0, -1, 0), 1.0f, 200},
                 {"Sphere.fbx", Vector3f(0, 0, 0), 0.48f, 720}, {"Capsule.fbx", Vector3f(0, 0, 0), 0.48f, 768},
                 {"Cylinder.fbx", Vector3f(0, 0, 0), 0.48f, 96}, {"Plane.fbx", Vector3f(0, -1, 0), 1.0f, 200}};
    for (const Case& c : cases)
    {
        Mesh* mesh = MakeBuiltinMesh(c.name);
        // Stops the test here, since the lines below dereference the mesh.
        ASSERT_NE(nullptr, mesh) << c.name;
        EXPECT_STREQ(c.name, mesh->GetName());
        const Faces f = Read(*mesh);
        ASSERT_EQ(c.triangles * 3, f.indices.size()) << c.name;
        for (size_t t = 0; t < f.indices.size(); t += 3)
        {
            const Vector3f& a = f.vertices[f.indices[t]];
            const Vector3f n = Normalize(Cross(f.vertices[f.indices[t + 1]] - a, f.vertices[f.indices[t + 2]] - a));
            const Vector3f centre = (a + f.vertices[f.indices[t + 1]] + f.vertices[f.indices[t + 2]]) / 3.0f;
            // Positive only if the winding makes the normal point away from the centre, which is
            // the side that survives culling.
            EXPECT_GT(Dot(n, centre - c.centre), 0.0f) << c.name << " face " << t / 3;
            // The signed distance from the centre to the face's plane. The smallest one over all
            // faces is the radius of the sphere that fits inside, so this proves the enclosure for
            // the light volumes.
            EXPECT_GE(Dot(n, a - c.centre), c.minimumPlaneDistance) << c.name << " face " << t / 3;
        }
    }
    // A name without a generator has to give null, not some default shape.
    EXPECT_EQ(nullptr, MakeBuiltinMesh("Teapot.fbx"));
}

TEST(BuiltinMeshes, ThePyramidIsTheSpotCone)
{
    ScopedObjectModel model;
    const Faces f = Read(*MakeBuiltinMesh("pyramid.fbx"));
    ASSERT_EQ(5u, f.vertices.size());
    // Exact comparison works, as the coordinates are small whole numbers that floats hold without
    // rounding. The apex has to be vertex 0.
    EXPECT_EQ(Vector3f(0, 0, 0), f.vertices[0]);
    for (size_t i = 1; i < 5; ++i)
    {
        // The absolute value accepts the base corners in any order; only their distance from the
        // axis is checked.
        EXPECT_EQ(1.0f, std::fabs(f.vertices[i].x));
        EXPECT_EQ(1.0f, std::fabs(f.vertices[i].y));
        EXPECT_EQ(1.0f, f.vertices[i].z);
    }
}

TEST(BuiltinMeshes, ThePrimitivesHaveTheirSizesNormalsAndTextureCoordinates)
{
    ScopedObjectModel model;
    // A null axisY marks shapes with flat parts, for which only the length of the normals is
    // checked. For the capsule the height is clamped: a vertex at y = 0.9 is measured from y =
    // 0.5, one at y = -0.7 from y = -0.5.
    struct Case
    {
        const char* name;
        Vector3f extent;  // bounds about the origin
        // The point of the shape's axis (or plane) each vertex's normal points away from, in y:
        // the centre for the sphere, the nearer half sphere's centre for the capsule.
        float (*axisY)(const Vector3f& vertex);
    } cases[] = {
        {"New-Sphere.fbx", Vector3f(0.5f, 0.5f, 0.5f), [](const Vector3f&) { return 0.0f; }},
        {"New-Capsule.fbx", Vector3f(0.5f, 1.0f, 0.5f), [](const Vector3f& v) { return std::max(-0.5f, std::min(0.5f, v.y)); }},
        {"New-Cylinder.fbx", Vector3f(0.5f, 1.0f, 0.5f), nullptr},
        {"New-Plane.fbx", Vector3f(5.0f, 0.0f, 5.0f), nullptr},
        {"Cube.fbx", Vector3f(0.5f, 0.5f, 0.5f), nullptr},
        {"Quad.fbx", Vector3f(0.5f, 0.5f, 0.0f), nullptr},
        {"Sphere.fbx", Vector3f(0.5f, 0.5f, 0.5f), [](const Vector3f&) { return 0.0f; }},
        {"Capsule.fbx", Vector3f(0.5f, 1.0f, 0.5f), [](const Vector3f& v) { return std::max(-0.5f, std::min(0.5f, v.y)); }},
        {"Cylinder.fbx", Vector3f(0.5f, 1.0f, 0.5f), nullptr},
        {"Plane.fbx", Vector3f(5.0f, 0.0f, 5.0f), nullptr},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = MakeBuiltinMesh(c.name);
        ASSERT_NE(nullptr, mesh) << c.name;
        const AABB& bounds = mesh->GetBounds();
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(0.0f, bounds.GetCenter()[axis], 1e-5f) << c.name << " axis " << axis;
            EXPECT_NEAR(c.extent[axis], bounds.GetExtent()[axis], 1e-5f) << c.name << " axis " << axis;
        }
        const Faces f = Read(*mesh);
        const VertexData& data = mesh->GetVertexData();
        // Checked before the iterator is made, which needs the channel to be there.
        ASSERT_TRUE(data.HasChannel(kVertexChannelNormal)) << c.name;
        StrideIterator<Vector3f> normals = data.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
        // Two floats per vertex: u at 2 * i, v at 2 * i + 1.
        std::vector<float> uvs(f.vertices.size() * 2);
        mesh->ExtractUvArray(0, uvs.data(), 2);
        // Starts inside out, so the final 0 and 1 must come from real coordinates. A value outside
        // that range fails as well. u and v are pooled.
        float uvLow = 1.0f, uvHigh = 0.0f;
        for (size_t i = 0; i < f.vertices.size(); ++i)
        {
            EXPECT_NEAR(1.0f, Magnitude(normals[i]), 1e-4f) << c.name << " vertex " << i;
            if (c.axisY != nullptr)
            {
                const Vector3f from(0, c.axisY(f.vertices[i]), 0);
                // Every vertex of a round shape is one radius from its centre point, poles and
                // equators included.
                EXPECT_NEAR(0.5f, Magnitude(f.vertices[i] - from), 1e-4f) << c.name << " vertex " << i;
                // A dot product of 0.9999 allows the normal to lean by about 0.8 degrees.
                EXPECT_GT(Dot(normals[i], Normalize(f.vertices[i] - from)), 0.9999f) << c.name << " vertex " << i;
            }
            for (int k = 0; k < 2; ++k)
            {
                uvLow = std::min(uvLow, uvs[i * 2 + k]);
                uvHigh = std::max(uvHigh, uvs[i * 2 + k]);
            }
        }
        // The texture covers each shape once.
        EXPECT_EQ(0.0f, uvLow) << c.name;
        EXPECT_EQ(1.0f, uvHigh) << c.name;
    }
    // The plane: 11 x 11 vertices a unit apart, every normal up.
    Mesh* plane = MakeBuiltinMesh("New-Plane.fbx");
    const Faces f = Read(*plane);
    ASSERT_EQ(121u, f.vertices.size());
    StrideIterator<Vector3f> normals = plane->GetVertexData().MakeStrideIterator<Vector3f>(kVertexChannelNormal);
    for (size_t i = 0; i < f.vertices.size(); ++i)
    {
        EXPECT_EQ(Vector3f(0, 1, 0), normals[i]) << i;
        // Rounding changes nothing only if the coordinate is a whole number, so the grid lines lie
        // on whole units.
        EXPECT_EQ(std::round(f.vertices[i].x), f.vertices[i].x) << i;
        EXPECT_EQ(std::round(f.vertices[i].z), f.vertices[i].z) << i;
    }
}
