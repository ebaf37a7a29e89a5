#pragma once

#include <string>

class Mesh;

// The built-in resources' primitive meshes, generated: the deferred paths' light volumes
// ("icosahedron.fbx" and "icosphere.fbx", enclosing the unit sphere; "pyramid.fbx", apex at the
// origin and base (+-1, +-1, 1), the spot light's cone), the probe volume and primitive
// "Cube.fbx" (unit cube about the origin) and "Quad.fbx" (unit quad in z = 0 facing -z), and the
// other primitives about the origin, each with normals and texture coordinates: "New-Sphere.fbx"
// (radius 0.5), "New-Capsule.fbx" and "New-Cylinder.fbx" (two units high along y, radius 0.5)
// and "New-Plane.fbx" (10 x 10 units in the xz plane, 10 x 10 quads, facing +y), and the same four
// shapes under their older names ("Sphere.fbx", "Capsule.fbx", "Cylinder.fbx", "Plane.fbx"), which
// scenes made with those names still refer to. Front faces are
// clockwise seen from outside, as the device culls. The meshes are new objects named after the
// resource. Main thread.
Mesh* MakeBuiltinMesh(const std::string& resourceName);
// The names above, in the order the tools write them.
extern const char* const kBuiltinMeshNames[13];
