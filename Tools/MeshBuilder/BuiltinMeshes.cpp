/*
 * Generates the built-in primitive meshes from formulas and small tables instead of loading them.
 * MakeBuiltinMesh picks a generator by name, the generator fills a Shape with plain arrays, and
 * ToMesh copies those into a new Mesh. Round shapes are described as an outline that Revolve turns
 * about the y axis; the light spheres start from an icosahedron that is optionally subdivided and
 * then enlarged. Most generators list triangles without regard to winding and leave OrientOutwards
 * to settle it from a point inside or behind the shape.
 */
#include "Tools/MeshBuilder/BuiltinMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

// Each entry has a branch in MakeBuiltinMesh. A new name needs an entry here, a branch there and a
// larger array size here and in the header.
const char* const kBuiltinMeshNames[13] = {"icosahedron.fbx", "icosphere.fbx",    "pyramid.fbx",   "Cube.fbx",
                                           "Quad.fbx",        "New-Sphere.fbx",   "New-Capsule.fbx", "New-Cylinder.fbx",
                                           "New-Plane.fbx",   "Sphere.fbx",       "Capsule.fbx",   "Cylinder.fbx",
                                           "Plane.fbx"};

namespace
{
// Geometry under construction. Normals and uvs are either empty or run parallel to the vertices,
// one per vertex. The 16-bit indices limit a shape to 65536 vertices.
struct Shape
{
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<uint16_t> triangles;
};

// Turns every triangle so that its front (clockwise seen from outside: cross(b - a, c - a)
// points away from the shape's centre) faces out.
void OrientOutwards(Shape& shape, const Vector3f& centre)
{
    // Written as t + 2 < size rather than t < size - 2, which would wrap round for an empty list.
    for (size_t t = 0; t + 2 < shape.triangles.size(); t += 3)
    {
        const Vector3f& a = shape.vertices[shape.triangles[t]];
        const Vector3f& b = shape.vertices[shape.triangles[t + 1]];
        const Vector3f& c = shape.vertices[shape.triangles[t + 2]];
        const Vector3f faceCentre = (a + b + c) / 3.0f;
        // The sign tells whether the face's normal points away from the centre. Swapping two
        // corners reverses the winding and so negates the cross product. The centre must not lie
        // in a face's plane, or the product is 0 and the face stays as it was.
        if (Dot(Cross(b - a, c - a), faceCentre - centre) < 0.0f)
            std::swap(shape.triangles[t + 1], shape.triangles[t + 2]);
    }
}

Shape Icosahedron()
{
    // The golden ratio, about 1.618. The twelve points are the corners of three rectangles, 2 by
    // 2p, at right angles to one another.
    const float p = (1.0f + std::sqrt(5.0f)) * 0.5f;
    Shape s;
    const Vector3f v[12] = {Vector3f(-1, p, 0), Vector3f(1, p, 0), Vector3f(-1, -p, 0), Vector3f(1, -p, 0),
                            Vector3f(0, -1, p), Vector3f(0, 1, p), Vector3f(0, -1, -p), Vector3f(0, 1, -p),
                            Vector3f(p, 0, -1), Vector3f(p, 0, 1), Vector3f(-p, 0, -1), Vector3f(-p, 0, 1)};
    // Brings the corners from a length of about 1.902 to 1. Subdivide and EncloseUnitSphere both
    // count on unit vertices.
    for (const Vector3f& x : v)
        s.vertices.push_back(Normalize(x));
    s.triangles = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
                   3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    return s;
}

// Each triangle split into four, the new vertices pushed onto the unit sphere.
void Subdivide(Shape& s)
{
    // New vertices by edge. Two neighbouring triangles share an edge and must get the same middle
    // vertex, or the mesh would hold duplicates.
    std::map<std::pair<uint16_t, uint16_t>, uint16_t> middles;
    auto middle = [&](uint16_t a, uint16_t b) {
        // Neighbours walk their common edge in opposite directions, so the pair is sorted to give
        // one key.
        const std::pair<uint16_t, uint16_t> key(std::min(a, b), std::max(a, b));
        auto found = middles.find(key);
        if (found != middles.end())
            return found->second;
        // The sum of two unit vectors points through the middle of the edge, so normalizing it
        // needs no halving first.
        s.vertices.push_back(Normalize(s.vertices[a] + s.vertices[b]));
        const uint16_t index = (uint16_t)(s.vertices.size() - 1);
        middles[key] = index;
        return index;
    };
    std::vector<uint16_t> next;
    for (size_t t = 0; t + 2 < s.triangles.size(); t += 3)
    {
        const uint16_t a = s.triangles[t], b = s.triangles[t + 1], c = s.triangles[t + 2];
        const uint16_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        // Three corner triangles and the middle one, all wound like their parent.
        next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    s.triangles = std::move(next);
}

// A sphere mesh whose flat faces still enclose the unit sphere: the vertices go out by the
// inverse of the smallest distance of a face's plane from the centre.
void EncloseUnitSphere(Shape& s)
{
    // With vertices on the unit sphere no face's plane can be farther out than 1, so 1 is a sound
    // start for the minimum.
    float closest = 1.0f;
    for (size_t t = 0; t + 2 < s.triangles.size(); t += 3)
    {
        const Vector3f& a = s.vertices[s.triangles[t]];
        const Vector3f n = Normalize(Cross(s.vertices[s.triangles[t + 1]] - a, s.vertices[s.triangles[t + 2]] - a));
        // The distance of the plane from the origin; the absolute value makes it independent of
        // winding. For the plain icosahedron it is about 0.795, so its vertices move out to about
        // 1.258.
        closest = std::min(closest, std::fabs(Dot(n, a)));
    }
    for (Vector3f& v : s.vertices)
    {
        // Taken before the scaling, while the vertex is still unit length and thus its own normal.
        s.normals.push_back(v);
        v = v / closest;
    }
}

Shape Pyramid()
{
    Shape s;
    s.vertices = {Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};
    // Four sides around the apex, vertex 0, then two triangles for the base at z = 1.
    s.triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 3, 2, 1, 4, 3};
    // The apex is the zero vector and cannot be normalized, so it gets the direction away from the
    // base.
    for (const Vector3f& v : s.vertices)
        s.normals.push_back(v == Vector3f(0, 0, 0) ? Vector3f(0, 0, -1) : Normalize(v));
    // The pyramid's centroid, three quarters of the way from apex to base. The origin would not
    // do: every side's plane passes through it, so the test for the sides would give 0.
    OrientOutwards(s, Vector3f(0, 0, 0.75f));
    return s;
}

// Four vertices of its own for each face, 24 in all, so that normals stay flat and every face
// shows the whole texture.
Shape Cube()
{
    Shape s;
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float sign : {-1.0f, 1.0f})
        {
            const Vector3f n = axes[axis] * sign;
            // The other two axes in cyclic order: for axis 1 (y), u is z and v is x.
            const Vector3f u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            const uint16_t first = (uint16_t)s.vertices.size();
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : corners)
            {
                s.vertices.push_back(0.5f * (n + u * c[0] + v * c[1]));
                s.normals.push_back(n);
                s.uvs.push_back(Vector2f(0.5f * (c[0] + 1.0f), 0.5f * (c[1] + 1.0f)));
            }
            s.triangles.insert(s.triangles.end(), {first, (uint16_t)(first + 1), (uint16_t)(first + 2), first,
                                                   (uint16_t)(first + 2), (uint16_t)(first + 3)});
        }
    }
    // u and v are the same for both signs, so one face of each pair starts out wrong. At x = 0.5
    // the cross product is +x and the face stays; at x = -0.5 it is still +x, the dot product is
    // negative and the corners are swapped.
    OrientOutwards(s, Vector3f(0, 0, 0));
    return s;
}

// A flat quad has no inside to orient from, so its winding is written out by hand.
Shape Quad()
{
    Shape s;
    s.vertices = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0), Vector3f(-0.5f, 0.5f, 0)};
    s.normals.assign(4, Vector3f(0, 0, -1));
    s.uvs = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    // Facing -z: clockwise seen from there.
    s.triangles = {0, 3, 2, 0, 2, 1};
    return s;
}

// One point of a solid of revolution's outline: its distance from the y axis, its height, the
// normal's radial and y parts, and the texture's v there.
struct OutlinePoint
{
    float radius;
    float y;
    float normalRadial;
    float normalY;
    float v;
};

// One step is 15 degrees. A multiple of four puts vertices right on the x and z axes, so the
// bounds reach the full radius.
const int kRoundSegments = 24;

// The outline turned once about the y axis, kRoundSegments steps, the seam's column doubled for
// its texture coordinates. A ring of radius 0 (a pole) gets no flat triangles.
void Revolve(Shape& s, const std::vector<OutlinePoint>& outline)
{
    // Indices are offset by what the shape already holds, so an outline can be added to a shape
    // that is not empty.
    const uint16_t first = (uint16_t)s.vertices.size();
    const float kTwoPi = 6.28318530717958647692f;
    for (const OutlinePoint& p : outline)
    {
        for (int k = 0; k <= kRoundSegments; ++k)
        {
            // The modulo gives the last column angle 0 again, so its positions equal the first
            // column's exactly and the seam cannot open. Its u is still 1.
            const float angle = kTwoPi * (float)(k % kRoundSegments) / (float)kRoundSegments;
            const float c = std::cos(angle), sn = std::sin(angle);
            s.vertices.push_back(Vector3f(p.radius * c, p.y, p.radius * sn));
            s.normals.push_back(Normalize(Vector3f(p.normalRadial * c, p.normalY, p.normalRadial * sn)));
            s.uvs.push_back(Vector2f((float)k / (float)kRoundSegments, p.v));
        }
    }
    const int row = kRoundSegments + 1;
    for (size_t j = 0; j + 1 < outline.size(); ++j)
    {
        for (int k = 0; k < kRoundSegments; ++k)
        {
            // a and b lie on ring j, d and c below them on ring j + 1. With first = 0, j = 1 and k
            // = 2 they are a = 27, b = 28, d = 52, c = 53.
            const uint16_t a = (uint16_t)(first + j * row + k), b = (uint16_t)(a + 1);
            const uint16_t d = (uint16_t)(a + row), c = (uint16_t)(d + 1);
            // On a pole's ring all columns coincide. If ring j is one, a equals b and a-b-c has no
            // area; if ring j + 1 is one, the same holds for c, d and a-c-d.
            if (outline[j].radius > 0.0f)
                s.triangles.insert(s.triangles.end(), {a, b, c});
            if (outline[j + 1].radius > 0.0f)
                s.triangles.insert(s.triangles.end(), {a, c, d});
        }
    }
}

// A quarter circle of `rings` steps of radius 0.5 about height `centreY`, from the equator to
// the pole on the side of `sign`; v runs from `equatorV` to `poleV`.
void AddCap(std::vector<OutlinePoint>& outline, int rings, float centreY, float sign, float equatorV, float poleV)
{
    const float kHalfPi = 1.57079632679489661923f;
    for (int i = 0; i <= rings; ++i)
    {
        const float angle = kHalfPi * (float)i / (float)rings;
        // The float cosine of a quarter turn is not exactly 0, and Revolve recognises a pole by a
        // radius that is not above 0, so the last one is set outright.
        const float radial = i == rings ? 0.0f : std::cos(angle);
        const float up = std::sin(angle) * sign;
        outline.push_back({0.5f * radial, centreY + 0.5f * up, radial, up, equatorV + (poleV - equatorV) * (float)i / (float)rings});
    }
}

// Radius 0.5 about the origin.
Shape Sphere()
{
    std::vector<OutlinePoint> outline;
    std::vector<OutlinePoint> lower;
    AddCap(outline, 8, 0.0f, 1.0f, 0.5f, 1.0f);
    AddCap(lower, 8, 0.0f, -1.0f, 0.5f, 0.0f);
    // AddCap runs from equator to pole; reversed, the outline starts at the top and goes down
    // without a break.
    std::reverse(outline.begin(), outline.end());
    // Skips the lower half's equator, which the upper half already supplied. That leaves 9 + 8 =
    // 17 rings and 14 * 48 + 2 * 24 = 720 triangles.
    outline.insert(outline.end(), lower.begin() + 1, lower.end());
    Shape s;
    Revolve(s, outline);
    OrientOutwards(s, Vector3f(0, 0, 0));
    return s;
}

// Two units high along y, radius 0.5: the half spheres' centres at y = +-0.5.
Shape Capsule()
{
    std::vector<OutlinePoint> outline;
    std::vector<OutlinePoint> lower;
    AddCap(outline, 8, 0.5f, 1.0f, 0.75f, 1.0f);
    AddCap(lower, 8, -0.5f, -1.0f, 0.25f, 0.0f);
    std::reverse(outline.begin(), outline.end());
    // Here both equators stay: they lie at y = 0.5 and y = -0.5, and the band between them is the
    // straight wall.
    outline.insert(outline.end(), lower.begin(), lower.end());
    Shape s;
    Revolve(s, outline);
    OrientOutwards(s, Vector3f(0, 0, 0));
    return s;
}

// Two units high along y, radius 0.5, closed by flat discs (their own vertices, so their normals
// stay flat).
Shape Cylinder()
{
    Shape s;
    // Two rings suffice for the wall; their normals are purely radial.
    Revolve(s, {{0.5f, 1.0f, 1.0f, 0.0f, 1.0f}, {0.5f, -1.0f, 1.0f, 0.0f, 0.0f}});
    const float kTwoPi = 6.28318530717958647692f;
    for (float sign : {1.0f, -1.0f})
    {
        const uint16_t centre = (uint16_t)s.vertices.size();
        s.vertices.push_back(Vector3f(0, sign, 0));
        s.normals.push_back(Vector3f(0, sign, 0));
        s.uvs.push_back(Vector2f(0.5f, 0.5f));
        // No doubled seam column here, because the disc's texture coordinates come from the
        // position and do not jump.
        for (int k = 0; k < kRoundSegments; ++k)
        {
            const float angle = kTwoPi * (float)k / (float)kRoundSegments;
            const float c = std::cos(angle), sn = std::sin(angle);
            s.vertices.push_back(Vector3f(0.5f * c, sign, 0.5f * sn));
            s.normals.push_back(Vector3f(0, sign, 0));
            s.uvs.push_back(Vector2f(0.5f + 0.5f * c, 0.5f + 0.5f * sn));
        }
        for (int k = 0; k < kRoundSegments; ++k)
        {
            const uint16_t a = (uint16_t)(centre + 1 + k);
            // The modulo closes the fan: for k = 23, a is centre + 24 and b is centre + 1.
            const uint16_t b = (uint16_t)(centre + 1 + (k + 1) % kRoundSegments);
            s.triangles.insert(s.triangles.end(), {centre, a, b});
        }
    }
    OrientOutwards(s, Vector3f(0, 0, 0));
    return s;
}

// Ten by ten units in the xz plane about the origin, ten quads a side, facing +y.
Shape Plane()
{
    Shape s;
    const int quads = 10;
    for (int j = 0; j <= quads; ++j)
    {
        for (int i = 0; i <= quads; ++i)
        {
            s.vertices.push_back(Vector3f(-5.0f + (float)i, 0.0f, -5.0f + (float)j));
            s.normals.push_back(Vector3f(0, 1, 0));
            s.uvs.push_back(Vector2f((float)i / (float)quads, (float)j / (float)quads));
        }
    }
    const int row = quads + 1;
    for (int j = 0; j < quads; ++j)
    {
        for (int i = 0; i < quads; ++i)
        {
            const uint16_t a = (uint16_t)(j * row + i), b = (uint16_t)(a + 1);
            const uint16_t d = (uint16_t)(a + row), c = (uint16_t)(d + 1);
            // In this order the faces point to -y (+x crossed with +z), so the orientation step
            // below swaps all of them.
            s.triangles.insert(s.triangles.end(), {a, b, c, a, c, d});
        }
    }
    // Below the plane: every face turned to +y.
    OrientOutwards(s, Vector3f(0, -1, 0));
    return s;
}

// Copies the shape into a new object on each call. Empty normals or uvs are left out, so the light
// volumes and the pyramid have no texture coordinates. Bounds are computed last, from the finished
// geometry.
Mesh* ToMesh(const Shape& s, const std::string& name)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->SetName(name.c_str());
    mesh->SetVertices(s.vertices.data(), s.vertices.size());
    if (!s.normals.empty())
        mesh->SetNormals(s.normals.data(), s.normals.size());
    if (!s.uvs.empty())
        mesh->SetUv(0, s.uvs.data(), s.uvs.size());
    mesh->SetIndices(s.triangles.data(), (uint32_t)s.triangles.size(), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}
}

// Names are matched exactly, case included, and an unknown one gives nullptr. Where two names
// share a shape, the mesh carries the name that was asked for.
Mesh* MakeBuiltinMesh(const std::string& name)
{
    Shape shape;
    if (name == "icosahedron.fbx" || name == "icosphere.fbx")
    {
        shape = Icosahedron();
        if (name == "icosphere.fbx")
        {
            // Two rounds take 20 triangles to 80 and then 320, and 12 vertices to 42 and then 162.
            Subdivide(shape);
            Subdivide(shape);
        }
        OrientOutwards(shape, Vector3f(0, 0, 0));
        // Must follow the subdivision: it moves the vertices off the unit sphere, and it adds one
        // normal for each vertex present at that time.
        EncloseUnitSphere(shape);
    }
    else if (name == "pyramid.fbx")
        shape = Pyramid();
    else if (name == "Cube.fbx")
        shape = Cube();
    else if (name == "Quad.fbx")
        shape = Quad();
    else if (name == "New-Sphere.fbx" || name == "Sphere.fbx")
        shape = Sphere();
    else if (name == "New-Capsule.fbx" || name == "Capsule.fbx")
        shape = Capsule();
    else if (name == "New-Cylinder.fbx" || name == "Cylinder.fbx")
        shape = Cylinder();
    else if (name == "New-Plane.fbx" || name == "Plane.fbx")
        shape = Plane();
    else
        return nullptr;
    return ToMesh(shape, name);
}
