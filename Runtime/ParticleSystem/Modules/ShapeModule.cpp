/*
 * Places new particles on the emitter's shape and points their velocity along it. For mesh shapes,
 * UpdateCachedMesh finds the source and DidModifyMeshData turns it into a checked triangle table,
 * then AcquireMeshData takes hold of the vertex data and bone poses before Start runs, and
 * ReleaseMeshData gives them back. Start picks a local point and direction per particle, and
 * EmitterStoreData combines them with the position and velocity already in the store.
 * DrawsPerParticle has to agree with the random draws Start takes, shape by shape.
 * CalculateProceduralBounds covers the same shapes with boxes.
 */
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/TriangleArea.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/Meshes/SkinMeshInfo.h"
#include "Runtime/Graphics/Mesh/VertexChannelsInfo.h"
#include "Runtime/Graphics/TriangleStrips.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
const float kTwoPi = 6.2831855f;

// NaN reads as the low end: a comparison with it is always false.
float AtLeast(float value, float low)
{
    // The form matters: std::max(value, low) would hand a NaN back.
    return value > low ? value : low;
}

float Within(float value, float low, float high)
{
    return std::min(AtLeast(value, low), high);
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    // A vector too short to have a usable direction becomes zero, and callers rely on that instead
    // of checking for it.
    return length > Vector3f::epsilon ? v / length : Vector3f::zero;
}

// A point on the unit sphere from two draws.
Vector3f RandomUnitVector(Rand& random)
{
    // An even draw of z with an even angle around it covers the sphere evenly, with no crowding at
    // the poles.
    const float z = 1.0f - 2.0f * random.GetFloat();
    const float phi = kTwoPi * (1.0f - random.GetFloat());
    // The lower limit keeps rounding from putting a negative number under the root.
    const float s = std::sqrt(std::max(1.0f - z * z, 0.0f));
    return Vector3f(s * std::cos(phi), s * std::sin(phi), z);
}

// The cone's spread at a place of the disc: +z at the centre, the cone angle at the rim.
Vector3f ConeDirection(float sinAngle, float cosAngle, float r, float phi)
{
    // The result is not of unit length, so callers normalize it. With a cone angle of 45 degrees
    // and r = 0.5 the sideways part is half the upward part, a lean of about 26.6 degrees.
    return Vector3f(sinAngle * r * std::cos(phi), sinAngle * r * std::sin(phi), cosAngle);
}

Vector3f ConeDirection(Rand& random, float sinAngle, float cosAngle)
{
    const float phi = kTwoPi * (1.0f - random.GetFloat());
    // The root spreads the points evenly over the disc: a quarter of the draws falls within half
    // the radius, which holds a quarter of the area.
    const float r = std::sqrt(1.0f - random.GetFloat());
    return ConeDirection(sinAngle, cosAngle, r, phi);
}

// A point of the rim: (cos, sin) of a random angle, normalized.
Vector3f RimPoint(Rand& random)
{
    const float phi = kTwoPi * (1.0f - random.GetFloat());
    return NormalizedOrZero(Vector3f(std::cos(phi), std::sin(phi), 0.0f));
}

// Channel byte (0..255) scaled by a sample without ever brightening: white keeps it.
uint8_t TintChannel(uint8_t channel, uint8_t sample)
{
    // The added 1 makes 255 neutral: 256 * 200 / 256 is 200 again. A sample of 127 halves 200 to
    // 100, and a sample of 0 gives 0.
    return (uint8_t)(((uint32_t)sample + 1u) * channel / 256u);
}

ColorRGBA32 TintColor(ColorRGBA32 color, ColorRGBA32 sample)
{
    return ColorRGBA32(TintChannel(color.r, sample.r), TintChannel(color.g, sample.g), TintChannel(color.b, sample.b),
                       TintChannel(color.a, sample.a));
}

// What the sampling functions read of a mesh. Without vertex colours the colour iterator points at
// the struct's own white member, so pass it by reference: a copy would still point into the
// original.
struct MeshViews
{
    StrideIterator<Vector3f> positions;
    StrideIterator<Vector3f> normals;
    StrideIterator<ColorRGBA32> colors;     // stride 0: no per-vertex colour
    ColorRGBA32 white = ColorRGBA32(255, 255, 255, 255);
    const SkinMeshInfo* skin = nullptr;    // bone poses of a skinned source, or none
};

void AddWeighted(Matrix4x4f& sum, const Matrix4x4f& m, float weight)
{
    for (int k = 0; k < 16; ++k)
        sum.m_Data[k] += m.m_Data[k] * weight;
}

// The vertex's bone matrices blended by its weights (one bone: that bone's matrix).
Matrix4x4f BlendedPose(const SkinMeshInfo& skin, int vertex)
{
    const Matrix4x4f* poses = skin.cachedPose;
    // The number of bones per vertex also decides the layout of the skin data: plain indices for
    // one, BoneInfluence2 for two, and BoneInfluence with four entries otherwise.
    if (skin.bonesPerVertex == 1)
        return poses[static_cast<const int32_t*>(skin.compactSkin)[vertex]];
    Matrix4x4f sum;
    // The weighted matrices are added up, so the sum has to start from all zeros and not from an
    // identity.
    for (float& e : sum.m_Data)
        e = 0.0f;
    if (skin.bonesPerVertex == 2)
    {
        const BoneInfluence2& influence = static_cast<const BoneInfluence2*>(skin.compactSkin)[vertex];
        for (int b = 0; b < 2; ++b)
            AddWeighted(sum, poses[influence.boneIndex[b]], influence.weight[b]);
    }
    else
    {
        const BoneInfluence& influence = static_cast<const BoneInfluence*>(skin.compactSkin)[vertex];
        for (int b = 0; b < 4; ++b)
            AddWeighted(sum, poses[influence.boneIndex[b]], influence.weight[b]);
    }
    return sum;
}

void CalculateVertexData(const MeshViews& views, int vertex, Vector3f& p, Vector3f& n, ColorRGBA32& c)
{
    p = views.positions[(size_t)vertex];
    // A mesh without normals gives a zero direction. Unless directions are random,
    // EmitterStoreData then leaves such a particle without velocity.
    n = views.normals.IsNull() ? Vector3f::zero : views.normals[(size_t)vertex];
    // A stride of 0 means there is one colour for all vertices, so the index is left out.
    c = views.colors.stride == 0 ? *views.colors : views.colors[(size_t)vertex];
    if (views.skin != nullptr)
    {
        // Left as the blend gives it: a normal the weights shorten is not renormalized.
        const Matrix4x4f pose = BlendedPose(*views.skin, vertex);
        // Point and normal use the same blended pose, but the normal is transformed as a vector
        // and so ignores the bones' translation.
        p = pose.MultiplyPoint3(p);
        n = pose.MultiplyVector3(n);
    }
}

// A triangle corner, every corner alike.
void GetPositionMeshCorner(const MeshViews& views, const dynamic_array<MeshTriangleData>& triangles, float normalOffset,
                           Rand& random, Vector3f& p, Vector3f& n, ColorRGBA32& c)
{
    // One draw picks both: with two triangles, k = 4 means triangle 1, corner 1. The table must
    // not be empty, which StartMesh checks first.
    const uint32_t k = random.Get() % (uint32_t)(3 * triangles.size());
    const MeshTriangleData& triangle = triangles[k / 3];
    CalculateVertexData(views, triangle.indices[k % 3], p, n, c);
    // Without vertex colours the tint is the one stored with the triangle, taken from its material
    // or white.
    if (views.colors.stride == 0)
        c = triangle.color;
    p += normalOffset * n;
}

// A point of a triangle chosen by area, anywhere on it or (edge) on one of its sides.
void GetPositionMeshArea(const MeshViews& views, const dynamic_array<MeshTriangleData>& triangles, float totalArea,
                         float normalOffset, bool edge, Rand& random, Vector3f& p, Vector3f& n, ColorRGBA32& c)
{
    // A larger triangle covers more of the running sum and is hit more often. With areas 1 and 3 a
    // target of 2.5 passes the first and stops at the second.
    const float target = totalArea * (1.0f - random.GetFloat());
    // The total was added up before the table was sorted, so rounding can leave this sum slightly
    // short of the target. The last triangle is then used.
    size_t chosen = triangles.size() - 1;
    float sum = 0.0f;
    for (size_t t = 0; t < triangles.size(); ++t)
    {
        sum += triangles[t].area;
        if (sum >= target)
        {
            chosen = t;
            break;
        }
    }
    const MeshTriangleData& triangle = triangles[chosen];
    Vector3f p0, p1, p2, n0, n1, n2;
    ColorRGBA32 c0, c1, c2;
    CalculateVertexData(views, triangle.indices[0], p0, n0, c0);
    CalculateVertexData(views, triangle.indices[1], p1, n1, c1);
    CalculateVertexData(views, triangle.indices[2], p2, n2, c2);
    float a = random.GetFloat(), b = random.GetFloat();
    // The two draws cover a square, and the half outside the triangle is folded back in, which
    // keeps the spread even. Draws of 0.7 and 0.6 become 0.3 and 0.4, leaving 0.3 for the third
    // corner.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    float w = 1.0f - a - b;
    if (edge)
    {
        // The corner off the chosen side gives its weight half to each of the other two.
        float* weights[3] = {&a, &b, &w};
        const uint32_t off = random.Get() % 3u;
        // Weights 0.2, 0.3 and 0.5 with the third corner off become 0.45, 0.55 and 0. The half is
        // read before the weight is cleared, and the sum stays 1.
        const float half = *weights[off] * 0.5f;
        *weights[off] = 0.0f;
        *weights[(off + 1) % 3] += half;
        *weights[(off + 2) % 3] += half;
    }
    p = a * p0 + b * p1 + w * p2;
    n = a * n0 + b * n1 + w * n2;
    if (views.colors.stride == 0)
        c = triangle.color;
    else
    {
        // The blend is done in floating point and turned back into bytes once, so the three parts
        // are not rounded separately.
        const ColorRGBAf f0(c0), f1(c1), f2(c2);
        c = ColorRGBA32(f0 * a + f1 * b + f2 * w);
    }
    p += normalOffset * n;
}
}

ShapeModule::~ShapeModule()
{
    // The node has to leave the mesh's user list, or the mesh would keep an entry for a module
    // that no longer exists.
    ReleaseMeshData();
    m_MeshNode.RemoveFromList();
}

// Copies the settings and the triangle table, but not the acquired vertex data, the bone poses,
// the list node or the generator. Those belong to one module: a shared pointer would be released
// twice. The copy has to acquire its own data before it can place particles on a mesh.
ShapeModule& ShapeModule::operator=(const ShapeModule& other)
{
    // Without this check, assigning a module to itself would give up its acquired data.
    if (this == &other)
        return *this;
    ReleaseMeshData();
    SetEnabled(other.GetEnabled());
    type = other.type;
    radius = other.radius;
    angle = other.angle;
    length = other.length;
    boxX = other.boxX;
    boxY = other.boxY;
    boxZ = other.boxZ;
    arc = other.arc;
    placementMode = other.placementMode;
    mesh = other.mesh;
    meshRenderer = other.meshRenderer;
    skinnedMeshRenderer = other.skinnedMeshRenderer;
    meshMaterialIndex = other.meshMaterialIndex;
    meshNormalOffset = other.meshNormalOffset;
    useMeshMaterialIndex = other.useMeshMaterialIndex;
    useMeshColors = other.useMeshColors;
    randomDirection = other.randomDirection;
    m_CachedMesh = other.m_CachedMesh;
    m_CachedBounds = other.m_CachedBounds;
    m_TotalArea = other.m_TotalArea;
    m_Triangles = other.m_Triangles;
    return *this;
}

void ShapeModule::CheckConsistency()
{
    // The type selects a case in several switches and the placement mode one of three ways to
    // sample a mesh, so stored values outside their ranges are pulled in first.
    type = std::clamp(type, 0, (int32_t)kShapeTypeCount - 1);
    placementMode = std::clamp(placementMode, 0, 2);
    angle = Within(angle, 0.0f, 90.0f);
    radius = AtLeast(radius, 0.01f);
    length = AtLeast(length, 0.0f);
    boxX = AtLeast(boxX, 0.0f);
    boxY = AtLeast(boxY, 0.0f);
    boxZ = AtLeast(boxZ, 0.0f);
    arc = Within(arc, 0.0f, 360.0f);
    // The inner maximum keeps the upper limit at 0 for a mesh without submeshes, since std::clamp
    // needs its limits in order. With no mesh cached the index is left alone until
    // UpdateCachedMesh finds one.
    if (m_CachedMesh != nullptr)
        meshMaterialIndex = std::clamp(meshMaterialIndex, 0, std::max((int32_t)m_CachedMesh->GetSubMeshCount() - 1, 0));
}

// The order counts: the node needs its system before UpdateCachedMesh, which registers with the
// mesh only when the node has data.
void ShapeModule::AwakeFromLoad(ParticleSystem* system, const ParticleSystemReadOnlyState& readOnly)
{
    m_MeshNode.RemoveFromList();
    m_MeshNode.SetData(system);
    UpdateCachedMesh();
    ResetSeed(readOnly);
}

void ShapeModule::ResetSeed(const ParticleSystemReadOnlyState& readOnly)
{
    // Seeded by the same rule as the initial module but kept as a separate stream, so the shape's
    // draws do not shift the start values.
    m_Random.SetSeed(readOnly.randomSeed != 0 ? readOnly.randomSeed : GetGlobalRandomSeed());
}

// ---- placing particles ------------------------------------------------------------------------

void EmitterStoreData(const Matrix4x4f& matrix, const Vector3f& emitterScale, ParticleSystemParticles& particles, size_t i,
                      Vector3f& p, Vector3f& d, Rand& random, bool randomDirection, bool calculateRotationAxis)
{
    // The random direction replaces whatever the shape chose and costs two draws, the spread that
    // DrawsPerParticle adds.
    if (randomDirection)
        d = RandomUnitVector(random);
    d = NormalizedOrZero(d);
    // Transformed as a vector, without the matrix's translation, because the stored position
    // already holds the emitter's origin and the offset is added to it.
    p = matrix.MultiplyVector3(Scale(p, emitterScale));
    particles.position[i] += p;
    // The old velocity supplies only its length, the new direction the rest. A particle that
    // arrives here with zero velocity stays at rest.
    particles.velocity[i] = matrix.MultiplyVector3(d) * Magnitude(particles.velocity[i]);
    if (particles.usesAxisOfRotation && calculateRotationAxis)
    {
        // The axis is perpendicular to z and to the direction. For a direction within about 5.7
        // degrees of z the cross product is too short to trust, so the offset is tried and finally
        // the y axis, which leaves Normalize a vector of usable length.
        Vector3f axis = Cross(Vector3f::zAxis, d);
        if ((double)SqrMagnitude(axis) <= 0.01)
            axis = Cross(Vector3f::zAxis, p);
        if ((double)SqrMagnitude(axis) <= 0.01)
            axis = Vector3f::yAxis;
        particles.axisOfRotation[i] = Normalize(axis);
    }
}

// The number of draws Start takes for a particle of the current shape, for stepping a generator
// without placing anything. A cone with random direction takes two for the place and two for the
// direction, so 4. Any change to the sampling in Start or StartMesh has to be repeated here.
int ShapeModule::DrawsPerParticle() const
{
    const int spread = randomDirection ? 2 : 0;
    switch (type)
    {
    case kShapeSphere:
    case kShapeHemiSphere:
    case kShapeBox:
    case kShapeConeVolume:
        return 3 + spread;
    case kShapeSphereShell:
    case kShapeHemiSphereShell:
    case kShapeCone:
    case kShapeConeVolumeShell:
    case kShapeCircle:
        return 2 + spread;
    case kShapeConeShell:
    case kShapeCircleEdge:
    case kShapeSingleSidedEdge:
        return 1 + spread;
    default:
        // Mesh shapes: a corner takes one draw, an area point three and an edge one more.
        if (m_CachedMesh == nullptr || m_SharedData == nullptr || m_Triangles.empty())
            return 0;
        // Corner placement takes 1. Edge placement takes 4: the triangle, two weights and the
        // side. Area placement does without the side and takes 3.
        return (placementMode == 0 ? 1 : placementMode == 1 ? 4 : 3) + spread;
    }
}

void ShapeModule::Start(const ParticleSystemReadOnlyState&, const ParticleSystemState& state,
                        ParticleSystemParticles& particles, const Matrix4x4f& matrix, size_t from, float,
                        bool calculateRotationAxis)
{
    // This form advances the module's own generator. The const overload draws from the one it is
    // handed, so a caller can repeat a step without disturbing the module.
    Start(state, particles, matrix, from, particles.array_size(), calculateRotationAxis, m_Random);
}

void ShapeModule::Start(const ParticleSystemState& state, ParticleSystemParticles& particles, const Matrix4x4f& matrix,
                        size_t from, size_t to, bool calculateRotationAxis, Rand& random) const
{
    // Mesh shapes need acquired data and a different sampling, so they leave before the analytic
    // shapes are set up.
    if (IsMeshType())
    {
        StartMesh(state, particles, matrix, from, to, calculateRotationAxis, random);
        return;
    }
    const float R = radius, L = length;
    // Degrees to radians: 90 becomes a quarter turn, about 1.5708.
    const float A = angle / 360.0f * kTwoPi;
    const float sinA = std::sin(A), cosA = std::cos(A);
    const Vector3f h(boxX * 0.5f, boxY * 0.5f, boxZ * 0.5f);
    const float arcRad = arc / 360.0f * kTwoPi;
    for (size_t i = from; i < to; ++i)
    {
        Vector3f p, d;
        // The flat cone shapes clear this after choosing their own direction. Otherwise
        // EmitterStoreData would replace it with one from the whole sphere and take two more
        // draws.
        bool spread = randomDirection;
        switch (type)
        {
        case kShapeSphere:
        case kShapeHemiSphere:
        {
            // The direction is drawn in its own statement, before the distance, so the order of
            // the draws is fixed.
            const Vector3f u = RandomUnitVector(random);
            // The cube root fills the ball evenly: a draw of 0.125 lands at half the radius, which
            // encloses an eighth of the volume.
            p = R * std::pow(random.GetFloat(), 0.33333334f) * u;
            break;
        }
        case kShapeSphereShell:
        case kShapeHemiSphereShell:
            p = R * RandomUnitVector(random);
            break;
        case kShapeCone:
        {
            const float phi = kTwoPi * (1.0f - random.GetFloat());
            const float r = std::sqrt(1.0f - random.GetFloat());
            p = Vector3f(R * r * std::cos(phi), R * r * std::sin(phi), 0.0f);
            // Normally the direction follows the place, so particles lean outwards more the nearer
            // they start to the rim. With random direction it gets two draws of its own but stays
            // inside the cone.
            d = randomDirection ? ConeDirection(random, sinA, cosA) : ConeDirection(sinA, cosA, r, phi);
            spread = false;
            break;
        }
        case kShapeBox:
        {
            // Separate statements fix the order x, y, z. As arguments of one constructor call the
            // draws could be evaluated in any order.
            const float x = 1.0f - 2.0f * random.GetFloat();
            const float y = 1.0f - 2.0f * random.GetFloat();
            const float z = 1.0f - 2.0f * random.GetFloat();
            p = Vector3f(h.x * x, h.y * y, h.z * z);
            d = Vector3f::zAxis;
            break;
        }
        case kShapeConeShell:
        {
            const Vector3f rim = RimPoint(random);
            p = R * rim;
            d = randomDirection ? ConeDirection(random, sinA, cosA) : Vector3f(sinA * rim.x, sinA * rim.y, cosA);
            spread = false;
            break;
        }
        case kShapeConeVolume:
        {
            const float phi = kTwoPi * (1.0f - random.GetFloat());
            const float r = std::sqrt(1.0f - random.GetFloat());
            d = ConeDirection(sinA, cosA, r, phi);
            // The particle starts on the base disc and moves up along its own direction.
            // Normalizing it first makes length times the draw a true distance.
            p = Vector3f(R * r * std::cos(phi), R * r * std::sin(phi), 0.0f) + NormalizedOrZero(d) * (L * random.GetFloat());
            break;
        }
        case kShapeConeVolumeShell:
        {
            const Vector3f rim = RimPoint(random);
            // The direction at the rim, as ConeDirection gives it for r = 1, so the start points
            // lie on the slanted surface.
            d = Vector3f(sinA * rim.x, sinA * rim.y, cosA);
            p = R * rim + NormalizedOrZero(d) * (L * random.GetFloat());
            break;
        }
        case kShapeCircle:
        {
            // Only the part of the circle given by arc is used; an arc of 90 keeps the angle
            // within the first quarter turn.
            const float theta = arcRad * (1.0f - random.GetFloat());
            const float u = random.GetFloat();
            // Linear in the draw: particles gather towards the centre, never onto it.
            const float rho = 0.00001f * u + R * (1.0f - u);
            p = Vector3f(rho * std::cos(theta), rho * std::sin(theta), 0.0f);
            break;
        }
        case kShapeCircleEdge:
        {
            const float theta = arcRad * (1.0f - random.GetFloat());
            p = Vector3f(R * std::cos(theta), R * std::sin(theta), 0.0f);
            break;
        }
        default:    // kShapeSingleSidedEdge
            // A line along x from -radius to +radius, with particles leaving it along y.
            p = Vector3f(R * (1.0f - 2.0f * random.GetFloat()), 0.0f, 0.0f);
            d = Vector3f::yAxis;
            break;
        }
        // The lower half is folded up instead of drawn again, so a hemisphere takes as many draws
        // as a sphere.
        if (type == kShapeHemiSphere || type == kShapeHemiSphereShell)
            p.z = std::fabs(p.z);
        // Round shapes emit away from their centre. This has to follow the folding, or half of a
        // hemisphere's particles would head downwards. The comparison relies on the sphere shapes
        // having the lowest type values.
        if (type <= kShapeHemiSphereShell || type == kShapeCircle || type == kShapeCircleEdge)
            d = p;
        EmitterStoreData(matrix, state.emitterScale, particles, i, p, d, random, spread, calculateRotationAxis);
    }
}

void ShapeModule::StartMesh(const ParticleSystemState& state, ParticleSystemParticles& particles,
                            const Matrix4x4f& matrix, size_t from, size_t to, bool calculateRotationAxis, Rand& random) const
{
    // With no data to sample, the particles keep the position and velocity they came with and no
    // draws are taken, in line with the 0 from DrawsPerParticle.
    if (m_CachedMesh == nullptr || m_SharedData == nullptr || m_Triangles.empty())
        return;
    const VertexData& vertices = m_SharedData->m_VertexData;
    MeshViews views;
    // Read as three floats: positions or normals kept in another format (half floats) are not used.
    views.positions = vertices.MakeStrideIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    views.normals = vertices.MakeStrideIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    // Colours are read as four bytes, so a colour channel in another format is treated as absent.
    const bool colorStream = vertices.HasChannel(kShaderChannelColor) &&
                             vertices.GetChannel(kShaderChannelColor).format == kChannelFormatColor;
    if (useMeshColors && colorStream)
        views.colors = vertices.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    else
    {
        // The stride of 0 is also the signal for the sampling functions to use the triangle's
        // colour.
        views.colors.pointer = reinterpret_cast<uint8_t*>(&views.white);
        views.colors.stride = 0;
    }
    if (views.positions.IsNull())
        return;
    views.skin = m_SkinInfo;
    for (size_t i = from; i < to; ++i)
    {
        Vector3f p, n;
        ColorRGBA32 c;
        // Mode 0 is corners, 1 is edges and 2 is the whole surface.
        if (placementMode == 0)
            GetPositionMeshCorner(views, m_Triangles, meshNormalOffset, random, p, n, c);
        else
            GetPositionMeshArea(views, m_Triangles, m_TotalArea, meshNormalOffset, placementMode == 1, random, p, n, c);
        // The surface normal takes the place of the direction, so particles leave the mesh
        // straight outwards unless directions are random.
        EmitterStoreData(matrix, state.emitterScale, particles, i, p, n, random, randomDirection, calculateRotationAxis);
        // Multiplied into the colour already stored, so the start colour has to be written before
        // the shape runs.
        particles.color[i] = TintColor(particles.color[i], c);
    }
}

// Builds a box around the possible start places, widens it by the possible directions times the
// speeds, and adds it to bounds. It has to enclose what Start can produce, so a change to a shape
// there needs a look here.
void ShapeModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& emitterScale, Vector2f speeds) const
{
    const float R = radius, L = length;
    const float A = angle / 360.0f * kTwoPi;
    const float sinA = std::sin(A), cosA = std::cos(A);
    const Vector3f h(boxX * 0.5f, boxY * 0.5f, boxZ * 0.5f);
    Vector3f low, high;
    switch (type)
    {
    case kShapeSphere:
    case kShapeSphereShell:
        low = Vector3f(-R, -R, -R), high = Vector3f(R, R, R);
        break;
    case kShapeHemiSphere:
    case kShapeHemiSphereShell:
        low = Vector3f(-R, -R, 0.0f), high = Vector3f(R, R, R);
        break;
    case kShapeCone:
    case kShapeConeShell:
        // Particles of these two shapes start on the base disc, so the box has no height; the
        // length matters just for the volume shapes.
        low = Vector3f(-R, -R, 0.0f), high = Vector3f(R, R, 0.0f);
        break;
    case kShapeBox:
        low = -h, high = h;
        break;
    case kShapeConeVolume:
    case kShapeConeVolumeShell:
    {
        // Inside the volume a particle near the axis climbs nearly straight: up to L, where
        // the surface only reaches L cos A.
        const float w = R + L * sinA;
        // With radius 1, length 2 and an angle of 30 degrees the half width is 1 + 2 * 0.5 = 2.
        // The height is 2 for the volume and about 1.73 for its surface.
        low = Vector3f(-w, -w, 0.0f), high = Vector3f(w, w, type == kShapeConeVolume ? L : L * cosA);
        break;
    }
    case kShapeCircle:
    case kShapeCircleEdge:
        // A flat shape gets a little thickness across its plane.
        low = Vector3f(-R, -R, -0.1f), high = Vector3f(R, R, 0.1f);
        break;
    case kShapeSingleSidedEdge:
        low = Vector3f(-R, -0.1f, -0.1f), high = Vector3f(R, 0.1f, 0.1f);
        break;
    default:    // meshes: the source's bounds
        low = m_CachedBounds.GetCenter() - m_CachedBounds.GetExtent();
        high = m_CachedBounds.GetCenter() + m_CachedBounds.GetExtent();
        break;
    }
    // Scaled before the directions come in, because the emitter scale applies to the start offset
    // and not to the direction of travel.
    low = Scale(low, emitterScale);
    high = Scale(high, emitterScale);
    Vector3f dirLow, dirHigh;
    // These two keep their random directions inside the cone, so they use the cone's limits below
    // and not the full sphere.
    const bool ownSpread = type == kShapeCone || type == kShapeConeShell;
    if (randomDirection && !ownSpread)
    {
        dirLow = Vector3f(-1.0f, -1.0f, -1.0f), dirHigh = Vector3f(1.0f, 1.0f, 1.0f);
        // When all directions are possible, a negative speed reaches as far as a positive one, so
        // just its size counts.
        speeds = Vector2f(std::fabs(speeds.x), std::fabs(speeds.y));
    }
    else
        switch (type)
        {
        case kShapeHemiSphere:
        case kShapeHemiSphereShell:
            dirLow = Vector3f(-1.0f, -1.0f, 0.0f), dirHigh = Vector3f(1.0f, 1.0f, 1.0f);
            break;
        case kShapeCone:
        case kShapeConeShell:
        case kShapeConeVolume:
        case kShapeConeVolumeShell:
            // Sideways a unit direction reaches at most the sine of the angle, while near the axis
            // it points almost straight up, hence 1 for z.
            dirLow = Vector3f(-sinA, -sinA, 0.0f), dirHigh = Vector3f(sinA, sinA, 1.0f);
            break;
        case kShapeBox:
            dirLow = Vector3f::zero, dirHigh = Vector3f::zAxis;
            break;
        case kShapeSingleSidedEdge:
            dirLow = Vector3f::zero, dirHigh = Vector3f::yAxis;
            break;
        default:
            dirLow = Vector3f(-1.0f, -1.0f, -1.0f), dirHigh = Vector3f(1.0f, 1.0f, 1.0f);
            break;
        }
    for (int a = 0; a < 3; ++a)
    {
        // The box can only grow: an upper limit of 1, a direction of 0.5 and a speed of 4 give 3,
        // while a negative product leaves the 1.
        high[a] = std::max(high[a], high[a] + dirHigh[a] * speeds.y);
        low[a] = std::min(low[a], low[a] + dirLow[a] * speeds.y);
        // A negative speed swaps which product is the larger, so both are compared on either side.
        const float v0 = dirLow[a] * speeds.x, v1 = dirHigh[a] * speeds.x;
        low[a] = std::min(low[a], std::min(v0, v1));
        high[a] = std::max(high[a], std::max(v0, v1));
    }
    // Two opposite corners are enough to take in a box aligned to the axes.
    bounds.Encapsulate(low);
    bounds.Encapsulate(high);
}

// ---- the mesh source --------------------------------------------------------------------------

void ShapeModule::UpdateCachedMesh()
{
    // Whatever was acquired belongs to the previous mesh, so it is given back, and the node
    // unlinked, before a new source is looked up. If none is found, the module is left with no
    // mesh and zero bounds.
    ReleaseMeshData();
    m_MeshNode.RemoveFromList();
    m_CachedMesh = nullptr;
    m_CachedBounds = AABB::zero;
    if (type == kShapeMeshRenderer)
    {
        if (MeshRenderer* renderer = meshRenderer.Resolve())
        {
            m_CachedMesh = renderer->GetSharedMesh().Resolve();
            // The bounds come from the renderer and not from the mesh, so they are those of the
            // object as it is drawn.
            renderer->GetLocalAABB(m_CachedBounds);
        }
    }
    else if (type == kShapeSkinnedMeshRenderer)
    {
        if (SkinnedMeshRenderer* renderer = skinnedMeshRenderer.Resolve())
        {
            m_CachedMesh = renderer->GetMesh();
            renderer->GetLocalAABB(m_CachedBounds);
        }
    }
    else
    {
        m_CachedMesh = mesh.Resolve();
        // For a plain mesh the bounds of the first submesh are used, provided there is one.
        if (m_CachedMesh != nullptr && m_CachedMesh->GetSubMeshCount() > 0)
            m_CachedBounds = m_CachedMesh->GetSubMesh(0).localAABB;
    }
    if (m_CachedMesh != nullptr)
    {
        // The node has data once AwakeFromLoad has run. Before that there is no system to attach
        // to the mesh.
        if (m_MeshNode.GetData() != nullptr)
            m_CachedMesh->AddObjectUser(m_MeshNode);
        meshMaterialIndex = std::clamp(meshMaterialIndex, 0, std::max((int32_t)m_CachedMesh->GetSubMeshCount() - 1, 0));
    }
    // Runs without a mesh as well, to empty the old triangle table. It can also reject the new
    // mesh and set the cached pointer back to null.
    DidModifyMeshData();
}

float BuildMeshAreaTable(MeshTriangleData* out, StrideIterator<Vector3f> positions, const uint16_t* indices,
                         int triangleCount, ColorRGBA32 color)
{
    // The indices are used as they come, so the caller must have checked them against the vertex
    // count; DidModifyMeshData does so in its first pass.
    float sum = 0.0f;
    for (int t = 0; t < triangleCount; ++t)
    {
        MeshTriangleData& triangle = out[t];
        triangle.color = color;
        for (int k = 0; k < 3; ++k)
            triangle.indices[k] = indices[3 * t + k];
        // Areas are measured on the stored positions, not on a skinned pose. A triangle squashed
        // to a line gets 0 and adds nothing to the sum.
        triangle.area = TriangleArea3D(positions[triangle.indices[0]], positions[triangle.indices[1]], positions[triangle.indices[2]]);
        sum += triangle.area;
    }
    return sum;
}

// Works in two passes over the selected submeshes: the first checks them and counts triangles, the
// second fills a table of exactly that size. The table and the total are cleared first, so an
// early return leaves an empty table and not the triangles of an earlier mesh.
void ShapeModule::DidModifyMeshData()
{
    m_Triangles.clear();
    m_TotalArea = 0.0f;
    if (m_CachedMesh == nullptr)
        return;
    const SharedMeshData& data = m_CachedMesh->GetSharedData();
    const uint32_t vertexCount = data.GetVertexCount();
    const uint32_t indexCount = data.GetIndexCount();
    const StrideIterator<Vector3f> positions = m_CachedMesh->GetChannelBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    auto selected = [&](uint32_t s) { return !useMeshMaterialIndex || (int32_t)s == meshMaterialIndex; };
    // Each selected submesh as a triangle list. Any other topology, indices outside the buffer
    // or past the vertices (a damaged mesh would read beyond its data), or no positions at all
    // leave the shape without a mesh.
    dynamic_array<uint16_t> list(kMemTempAlloc);
    size_t total = 0;
    bool usable = !positions.IsNull();
    for (uint32_t s = 0; usable && s < m_CachedMesh->GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = data.m_SubMeshes[s];
        if (!selected(s))
            continue;
        // The offset is in bytes and the indices are 16 bits wide, so it has to be even and is
        // halved.
        const uint32_t first = sub.firstByte / 2;
        // Comparing with what is left after the first index avoids a sum that could wrap around.
        // With 300 indices and a start at 290, a count of 12 fails against the remaining 10. The
        // order matters too, since the subtraction is valid only once first is known to be in
        // range.
        usable = sub.firstByte % 2 == 0 && first <= indexCount && sub.indexCount <= indexCount - first &&
                 (sub.topology == kPrimitiveTriangles || sub.topology == kPrimitiveTriangleStrip);
        if (!usable)
            break;
        const uint16_t* indices = data.GetIndices() + first;
        for (uint32_t k = 0; k < sub.indexCount && usable; ++k)
            usable = indices[k] < vertexCount;
        // A strip has to be counted exactly as Destripify will expand it, because the table is
        // sized from this total.
        total += sub.topology == kPrimitiveTriangles ? sub.indexCount / 3 : (size_t)CountTrianglesInStrip(indices, (int)sub.indexCount);
    }
    if (!usable)
    {
        // The triangle table is already empty here, so with the pointer cleared the shape takes no
        // draws and places nothing.
        m_CachedMesh = nullptr;
        m_MeshNode.RemoveFromList();
        return;
    }
    // The new entries hold no defined values until the second pass writes them, so that pass has
    // to select the same submeshes as the first.
    m_Triangles.resize_uninitialized(total);
    size_t filled = 0;
    for (uint32_t s = 0; s < m_CachedMesh->GetSubMeshCount(); ++s)
    {
        if (!selected(s))
            continue;
        const SubMesh& sub = data.m_SubMeshes[s];
        ColorRGBA32 color(255, 255, 255, 255);
        // A plain mesh has no renderer and so no materials; its triangles stay white.
        if (useMeshColors && (type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer))
        {
            const BaseRenderer* renderer = type == kShapeMeshRenderer ? static_cast<const BaseRenderer*>(meshRenderer.Resolve())
                                                                      : static_cast<const BaseRenderer*>(skinnedMeshRenderer.Resolve());
            // Submesh s is paired with material s. A renderer with fewer materials, or an empty
            // slot, leaves the white default.
            Derud::Material* material = renderer != nullptr && (int)s < renderer->GetMaterialCount()
                                            ? renderer->GetMaterial((int)s).Resolve()
                                            : nullptr;
            DuvoraDod::FastPropertyName colorName;
            colorName.Init("_Color");
            if (material != nullptr && material->HasProperty(colorName))
                color = ColorRGBA32(material->GetColor(colorName));
        }
        const uint16_t* indices = data.GetIndices() + sub.firstByte / 2;
        int count = (int)(sub.indexCount / 3);
        if (sub.topology == kPrimitiveTriangleStrip)
        {
            // The list is reused from one strip to the next. The index pointer then refers to its
            // storage, which holds until the next strip is expanded.
            list.clear();
            Destripify(indices, (int)sub.indexCount, list);
            indices = list.data();
            count = (int)(list.size() / 3);
        }
        // The submeshes go one behind the other into the same table, and their areas into one
        // total, so a submesh is chosen in proportion to its surface.
        m_TotalArea += BuildMeshAreaTable(m_Triangles.data() + filled, positions, indices, count, color);
        filled += (size_t)count;
    }
    // The total does not depend on the order, but which triangle a given draw selects does, so
    // changing the comparison changes the particles a seed produces.
    std::sort(m_Triangles.begin(), m_Triangles.end(), &CompareMeshTriangleData);
}

void ShapeModule::DidDeleteMesh(ParticleSystem*)
{
    // Just the pointer is dropped, so that nothing follows it to the deleted mesh. AcquireMeshData
    // looks for a source again when it finds it null.
    m_CachedMesh = nullptr;
}

void ShapeModule::AcquireMeshData(const Matrix4x4f& worldToLocal)
{
    // Data already held is kept, so there is one reference at a time for ReleaseMeshData to give
    // back. New bone poses therefore need a release first.
    if (!IsMeshType() || m_SharedData != nullptr)
        return;
    // The renderer can disappear while its mesh lives on. The shape then stops emitting from that
    // mesh, and its bounds shrink to zero.
    if ((type == kShapeMeshRenderer && meshRenderer.Resolve() == nullptr) ||
        (type == kShapeSkinnedMeshRenderer && skinnedMeshRenderer.Resolve() == nullptr))
    {
        m_CachedMesh = nullptr;
        m_CachedBounds = AABB::zero;
        return;
    }
    // This has to come before the data is acquired, because UpdateCachedMesh releases whatever is
    // held. It may still find nothing, hence the second check.
    if (m_CachedMesh == nullptr)
        UpdateCachedMesh();
    if (m_CachedMesh == nullptr)
        return;
    // The reference taken here is the one ReleaseMeshData gives back, and a non-null pointer marks
    // the data as acquired.
    m_SharedData = m_CachedMesh->AcquireSharedMeshData();
    // The bones as they stand now, relative to the system: the job samples the skinned surface
    // in the system's own space. Without bones (or poses) the mesh is sampled as it is stored.
    if (type == kShapeSkinnedMeshRenderer)
        if (SkinnedMeshRenderer* renderer = skinnedMeshRenderer.Resolve())
            // The influences are the renderer's cached mesh's: only they index this table.
            if (renderer->GetCachedMesh() == m_CachedMesh)
                m_SkinInfo = renderer->PrepareSkinCustom(worldToLocal);
}

// Both pointers are cleared after the release, so a second call does not release the same data
// twice, and AcquireMeshData sees that it has to fetch again.
void ShapeModule::ReleaseMeshData()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = nullptr;
    SkinMeshInfo::Deallocate(m_SkinInfo);
    m_SkinInfo = nullptr;
}

void ShapeModule::MainThreadCleanup()
{
    // Gives up the acquired data and the place in the mesh's user list but keeps the settings, the
    // cached mesh pointer and the triangle table.
    ReleaseMeshData();
    m_MeshNode.RemoveFromList();
}
