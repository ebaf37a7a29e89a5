/*
 * Turns live particles into vertices for one camera, split between the main thread and geometry
 * jobs. ScheduleJobs picks the renderers whose geometry is out of date, copies what the job needs
 * from camera, transform and renderer into a heap block, takes a reference to the particle store
 * and puts the block into a billboard or a mesh group. RenderJob then finishes the preparation,
 * sorts if asked, evaluates the drawing modules, writes quads or meshes into the memory it was
 * handed, and releases the store, the temporary data and its own block. The main-thread half must
 * come first, because the job reads neither camera nor transform.
 */
#include "Runtime/ParticleSystem/ParticleSystemGeometryJob.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/TempArray.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/ParticleSystem/ParticleSystemSorting.h"
#include "Runtime/ParticleSystem/ParticleSystemVertex.h"

namespace
{
constexpr uint32_t kVertexStride = sizeof(ParticleSystemVertex);

ParticleSystemGeometryJob* NewBlock()
{
    // The block comes from the job allocator with 16-byte alignment and is constructed in place,
    // so a plain delete must not be used on it: FreeBlock runs the destructor by hand and frees
    // with the same label.
    void* memory = malloc_internal(sizeof(ParticleSystemGeometryJob), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
    return new (memory) ParticleSystemGeometryJob();
}

void FreeBlock(ParticleSystemGeometryJob* block)
{
    block->~ParticleSystemGeometryJob();
    free_alloc_internal(block, kMemTempJobAlloc);
}

Matrix3x3f Upper3x3(const Matrix4x4f& m)
{
    return Matrix3x3f(m);
}

// O × diag(scale.x, scale.z, scale.y): the renderer's particle scale with y and z exchanged.
Matrix3x3f WithParticleScale(const Matrix3x3f& orientation, const Vector3f& scale)
{
    Matrix3x3f s;
    // Multiplying from the right scales the columns of the orientation: a scale of (2, 3, 4)
    // stretches column 0 by 2, column 1 by 4 and column 2 by 3.
    s.SetScale(Vector3f(scale.x, scale.z, scale.y));
    return orientation * s;
}

// Vectors no longer than 1e-5 become zero instead of being divided by almost nothing. A quad of
// size zero therefore gets zero corner directions, and its normals fall back to the base normal
// alone.
Vector3f SafeNormalize(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f::zero;
}

// One corner's coordinates in the current sheet frame and in the frame after it; the blend value
// stored in the vertex says how far to go from the first pair to the second.
struct CornerUV
{
    float u, v, nextU, nextV;
};

// The four corners' texture coordinates: top-left, top-right, bottom-right, bottom-left.
void SheetCorners(const ParticleSystemTempData& temp, const ParticleSystemParticlesTempData& particleTemp, size_t q,
                  CornerUV corners[4], float& blend)
{
    // Without a sheet there is no sheetFrame array, so this has to return before it is read. The
    // next pair repeats the current one and the blend is 0, so mixing the two changes nothing.
    if (!temp.usesSheet)
    {
        corners[0] = {0, 1, 0, 1};
        corners[1] = {1, 1, 1, 1};
        corners[2] = {1, 0, 1, 0};
        corners[3] = {0, 0, 0, 0};
        blend = 0.0f;
        return;
    }
    // The four corners share one cell, so only its low and high edges are combined: the top
    // corners take vHi and the bottom ones vLo, in the same order as the plain case above.
    const ParticleSheetCell cell = CalculateSheetCell(particleTemp.sheetFrame[q], temp.frameCount, temp.tilesX, temp.tilesY);
    corners[0] = {cell.uLo, cell.vHi, cell.nextULo, cell.nextVHi};
    corners[1] = {cell.uHi, cell.vHi, cell.nextUHi, cell.nextVHi};
    corners[2] = {cell.uHi, cell.vLo, cell.nextUHi, cell.nextVLo};
    corners[3] = {cell.uLo, cell.vLo, cell.nextULo, cell.nextVLo};
    blend = cell.blend;
}

// `direction` is the corner's offset from the centre, normalized (zero for a point).
void WriteVertex(ParticleSystemVertex& out, const Vector3f& position, const Vector3f& direction,
                 const ParticleSystemTempData& temp, ColorRGBA32 color, const CornerUV& uv, float blend)
{
    out.position = position;
    // The sum is not normalized. baseNormal carries the sine and normalBend the cosine of the same
    // angle, so the corner direction bends the normal outwards by as much as the flat part is
    // reduced.
    out.normal = temp.baseNormal + temp.normalBend * direction;
    out.color = color;
    out.uv = Vector2f(uv.u, uv.v);
    out.nextUV[0] = uv.nextU;
    out.nextUV[1] = uv.nextV;
    out.frameBlend = blend;
    out.unused = 0.0f;
}

// V0..V3 at the centre plus the offsets a, b, -a, -b, the pivot added to all of them. The
// opposite corners' directions are the negated ones: two square roots per quad, not four.
void WriteQuad(ParticleSystemVertex* out, const Vector3f& centre, const Vector3f& a, const Vector3f& b, const Vector3f& pivot,
               const ParticleSystemTempData& temp, ColorRGBA32 color, const CornerUV uv[4], float blend)
{
    // a and b must be the offsets of two neighbouring corners. Negating them gives the opposite
    // two, which keeps the winding V0, V1, V2, V3 around the centre that the index pattern
    // expects.
    const Vector3f da = SafeNormalize(a), db = SafeNormalize(b);
    const Vector3f at = centre + pivot;
    WriteVertex(out[0], at + a, da, temp, color, uv[0], blend);
    WriteVertex(out[1], at + b, db, temp, color, uv[1], blend);
    WriteVertex(out[2], at + (-a), -da, temp, color, uv[2], blend);
    WriteVertex(out[3], at + (-b), -db, temp, color, uv[3], blend);
}

// A billboard's quad around `centre` with its sheet frame's corners and blend: particle `q`'s
// colour, corners centre +- a and +- b.
void WriteSheetQuad(ParticleSystemVertex* out, const Vector3f& centre, const Vector3f& a, const Vector3f& b,
                    const Vector3f& pivot, const ParticleSystemTempData& temp, const ParticleSystemParticlesTempData& particleTemp,
                    size_t q)
{
    CornerUV uv[4];
    float blend;
    SheetCorners(temp, particleTemp, q, uv, blend);
    WriteQuad(out, centre, a, b, pivot, temp, particleTemp.color[q], uv, blend);
}

// The rotation of one particle in its quad's own space. Angles are applied negated in both
// branches, so a store that switches to three axes keeps turning the same way about z.
Matrix3x3f ParticleRotation(const ParticleSystemParticles& particles, size_t q)
{
    if (particles.uses3DRotation)
    {
        Matrix3x3f m;
        EulerToMatrix(Vector3f(-particles.rotationX[q], -particles.rotationY[q], -particles.rotation[q]), m);
        return m;
    }
    const float angle = particles.rotation[q];
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix3x3f m;
    // The columns are the turned right and up axes. At an angle of 90 degrees c is 0 and s is 1,
    // so right (1, 0, 0) becomes (0, -1, 0), a quarter turn clockwise.
    m.SetColumn(0, Vector3f(c, -s, 0));
    m.SetColumn(1, Vector3f(s, c, 0));
    m.SetColumn(2, Vector3f(0, 0, 1));
    return m;
}

// Where particle `q`'s billboard is drawn: its centre in world space, its size and the half size
// it gets at its distance from the camera.
struct BillboardPlacement
{
    Vector3f centre;
    float size;
    float halfSize;
};

BillboardPlacement PlaceBillboard(const ParticleSystemTempData& temp, const ParticleSystemParticles& particles,
                                  const ParticleSystemParticlesTempData& particleTemp, size_t q)
{
    const Vector3f p = particles.position[q];
    const Vector3f c = temp.particleToWorld.MultiplyPoint3(p);
    // The depth for the size limits is taken in camera space, while the centre is returned in
    // world space, so the same position goes through two matrices.
    const float z = temp.particleToCamera.MultiplyPoint3(p).z;
    const float size = particleTemp.size[q];
    const float h = CalculateBillboardHalfSize(size, z, temp.minSizeFactor, temp.minSizeConstant, temp.maxSizeFactor,
                                               temp.maxSizeConstant);
    return {c, size, h};
}

bool PivotUsed(const Vector3f& pivot)
{
    return SqrMagnitude(pivot) > 1e-5f;
}

void DrawBillboards(const ParticleSystemTempData& temp, const ParticleSystemRendererData& data,
                    const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particleTemp,
                    ParticleSystemVertex* out)
{
    // Alignment 0 takes the camera's axes, so the quads face the view; alignment 2 takes the
    // rotation of the emitter's transform, so they stay fixed to the emitter whatever the camera
    // does.
    Matrix3x3f orientation;
    if (data.renderAlignment == 0)
        orientation = Upper3x3(temp.cameraToWorld);
    else if (data.renderAlignment == 2)
        orientation = Upper3x3(temp.emitterRotation);
    const Matrix3x3f os = WithParticleScale(orientation, temp.particleScale);
    const bool pivot = PivotUsed(data.pivot);
    // When all rotations are equal, one matrix serves the whole draw and saves a sine, a cosine
    // and a matrix product per particle. The size test keeps an empty store from having its
    // element 0 read.
    const Matrix3x3f uniform = temp.uniformRotation && particles.array_size() > 0 ? os * ParticleRotation(particles, 0) : os;
    for (size_t q = 0; q < particles.array_size(); ++q, out += 4)
    {
        const auto [c, size, h] = PlaceBillboard(temp, particles, particleTemp, q);
        const Matrix3x3f b = temp.uniformRotation ? uniform : os * ParticleRotation(particles, q);
        const Vector3f r = b.GetColumn(0), u = b.GetColumn(1), n = b.GetColumn(2);
        // Half the sum and difference of the axes would give edges; here they are the corners
        // themselves. With h = 0.5 the first corner lies at -0.5 right and +0.5 up and the second
        // at +0.5 right and +0.5 up, so the quad is 1 wide.
        const Vector3f a = h * (u - r), bv = h * (r + u);
        // The pivot is measured in particle sizes, not in the half size limited by the screen, so
        // with size 2 a pivot x of 0.5 moves the quad by 1 along its right axis. The y part is
        // subtracted.
        const Vector3f pivotOffset = pivot ? data.pivot.x * size * r - data.pivot.y * size * u + data.pivot.z * size * n : Vector3f::zero;
        WriteSheetQuad(out, c, a, bv, pivotOffset, temp, particleTemp, q);
    }
}

// Horizontal and vertical billboards: squares of half-diagonal h in the frame's plane.
void DrawFrameAligned(const ParticleSystemTempData& temp, const ParticleSystemRendererData& data,
                      const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particleTemp,
                      ParticleSystemVertex* out)
{
    const Matrix3x3f os = WithParticleScale(Upper3x3(temp.cameraToWorld), temp.particleScale);
    // frameRight and frameUp are camera-space vectors, and os takes them back to world space. The
    // particle scale therefore acts along the camera's axes in between, not along those of the
    // ground plane.
    const Vector3f right = os * temp.frameRight, up = os * temp.frameUp;
    const Vector3f normal = os * SafeNormalize(Cross(temp.frameRight, temp.frameUp));
    const bool pivot = PivotUsed(data.pivot);
    for (size_t q = 0; q < particles.array_size(); ++q, out += 4)
    {
        const auto [c, size, h] = PlaceBillboard(temp, particles, particleTemp, q);
        // The added 0.785398 is an eighth of a turn: the two vectors below point at corners, not
        // at edges. At rotation 0 both cs and sn are about 0.7071, so qc lies halfway between
        // right and up and pc halfway between up and the opposite of right.
        const float angle = particles.rotation[q] + 0.785398f;
        const float cs = std::cos(angle), sn = std::sin(angle);
        const Vector3f pc = h * (cs * up - sn * right);
        const Vector3f qc = h * (cs * right + sn * up);
        // The pivot turns with the quad: its right and up are the rotated square's axes.
        const Vector3f rotRight = cs * right + sn * up - (cs * up - sn * right);
        const Vector3f rotUp = cs * right + sn * up + (cs * up - sn * right);
        // Both rotated axes are longer than the frame's by the square root of 2: at rotation 0
        // rotRight is 1.41421 times right. The factor 0.70710677 undoes that, so a pivot of 1
        // shifts the quad by one particle size.
        const Vector3f pivotOffset =
            pivot ? (data.pivot.x * size * 0.70710677f) * rotRight - (data.pivot.y * size * 0.70710677f) * rotUp +
                        data.pivot.z * size * normal
                  : Vector3f::zero;
        // qc goes first although it lies on the right side of the frame. PrepareForRenderThreaded
        // lets that right axis start from (-1, 0, 0), so the texture's top-left corner belongs at
        // this end; swapping the two arguments would mirror the image and reverse the winding.
        WriteSheetQuad(out, c, qc, pc, pivotOffset, temp, particleTemp, q);
    }
}

// Draws each particle as a streak from its position, the head, back along its motion to a tail.
// The direction and length are found in camera space, where the width can be laid flat to the
// view, and the results are then taken to world space.
void DrawStretched(const ParticleSystemTempData& temp, const ParticleSystemRendererData& data,
                   const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particleTemp,
                   ParticleSystemVertex* out)
{
    const Matrix3x3f toWorld = Upper3x3(temp.cameraToWorld);
    const Matrix3x3f toWorldScaled = WithParticleScale(toWorld, temp.particleScale);
    const Matrix3x3f particleToCamera3 = Upper3x3(temp.particleToCamera);
    const bool pivot = PivotUsed(data.pivot);
    for (size_t q = 0; q < particles.array_size(); ++q, out += 4)
    {
        const Vector3f p = particles.position[q];
        const Vector3f head = temp.particleToWorld.MultiplyPoint3(p);
        const Vector3f hc = temp.particleToCamera.MultiplyPoint3(p);
        const float size = particleTemp.size[q];
        const float h = CalculateBillboardHalfSize(size, hc.z, temp.minSizeFactor, temp.minSizeConstant, temp.maxSizeFactor,
                                                   temp.maxSizeConstant);
        // Both terms have to be in camera space. PrepareForRenderThreaded has already rotated
        // cameraVelocity into it, and the particle's own velocity is turned here by the matrix
        // without its translation.
        const Vector3f vc = particleToCamera3 * (particles.velocity[q] + particles.animatedVelocity[q]) -
                            data.cameraVelocityScale * temp.cameraVelocity;
        const float speedSq = SqrMagnitude(vc);
        const float inverseSpeed = speedSq > 1e-5f ? 1.0f / std::sqrt(speedSq) : 0.0f;
        // Multiplied by the velocity, this gives a streak of velocityScale * speed + lengthScale *
        // size. With scales 0.1 and 2, size 0.5 and speed 5, k is 0.1 + 2 * 0.5 * 0.2 = 0.3 and
        // the tail lies 1.5 behind. At almost no speed the inverse is 0, so the size part drops
        // out instead of growing without bound.
        const float k = data.velocityScale + data.lengthScale * size * inverseSpeed;
        const Vector3f tc = hc - k * vc;
        // The cross product of tail and head, both seen from the camera at the origin, is normal
        // to the plane through the eye and the streak. Its x and y give the direction across the
        // streak on screen. A particle at rest has tail equal to head, so the width is zero and
        // the quad has no area, but its four vertices are still written.
        const Vector3f d = Cross(tc, hc);
        const Vector3f width = SafeNormalize(Vector3f(d.x, d.y, 0));
        const Vector3f w = toWorldScaled * (h * width);
        const Vector3f tail = temp.cameraToWorld.MultiplyPoint3(tc);
        Vector3f pivotOffset = Vector3f::zero;
        // Here the pivot's x runs across the streak, its y along the motion as seen on screen and
        // its z along the camera's depth axis. The sum is built in camera space and converted
        // once, with the particle scale.
        if (pivot)
            pivotOffset = toWorldScaled * (data.pivot.x * size * width + data.pivot.y * size * SafeNormalize(Vector3f(vc.x, vc.y, 0)) +
                                           data.pivot.z * size * Vector3f(0, 0, 1));
        CornerUV uv[4];
        float blend;
        SheetCorners(temp, particleTemp, q, uv, blend);
        const ColorRGBA32 color = particleTemp.color[q];
        const Vector3f dw = SafeNormalize(w);
        // The two corners on the +w side come first, head then tail, so the texture's u runs along
        // the streak with its left edge at the head, and v runs across the width.
        WriteVertex(out[0], head + pivotOffset + w, dw, temp, color, uv[0], blend);
        WriteVertex(out[1], tail + pivotOffset + w, dw, temp, color, uv[1], blend);
        WriteVertex(out[2], tail + pivotOffset - w, -dw, temp, color, uv[2], blend);
        WriteVertex(out[3], head + pivotOffset - w, -dw, temp, color, uv[3], blend);
    }
}

// Whether the initial module gives new particles one and the same rotation. A disabled module
// counts as constant; the x and y curves matter only when 3D rotation is on.
bool ConstantStartRotation(const InitialModule& initial)
{
    if (!initial.GetEnabled())
        return true;
    if (initial.startRotation.GetMode() != kMMCScalar)
        return false;
    return !initial.rotation3D || (initial.startRotationX.GetMode() == kMMCScalar && initial.startRotationY.GetMode() == kMMCScalar);
}

// Constant module settings do not prove equal rotations, since scripts can add particles with
// their own. The values are compared exactly and the scan stops at the first difference; a store
// with no particle or one particle passes.
bool AllRotationsEqual(const ParticleSystemParticles& particles)
{
    const size_t count = particles.array_size();
    for (size_t q = 1; q < count; ++q)
    {
        if (particles.rotation[q] != particles.rotation[0])
            return false;
        if (particles.uses3DRotation &&
            (particles.rotationX[q] != particles.rotationX[0] || particles.rotationY[q] != particles.rotationY[0]))
            return false;
    }
    return true;
}
} // namespace

void WriteQuadIndices(uint16_t* out, size_t indexCount)
{
    // Only whole quads are written: an indexCount of 13 gives two quads and leaves the last index
    // untouched. Quad 1 becomes 4, 5, 6 and 4, 6, 7. The indices have 16 bits, so quad 16383 is
    // the last whose corners fit, ending at 65535.
    for (size_t q = 0; 6 * (q + 1) <= indexCount; ++q, out += 6)
    {
        const uint16_t base = (uint16_t)(4 * q);
        out[0] = base;
        out[1] = (uint16_t)(base + 1);
        out[2] = (uint16_t)(base + 2);
        out[3] = base;
        out[4] = (uint16_t)(base + 2);
        out[5] = (uint16_t)(base + 3);
    }
}

// The main-thread half of the preparation: everything that needs the camera, the transform or the
// system is copied into temp here. The system's matrix and scales must be up to date before the
// call, because they are taken from its state as they are.
void PrepareForRender(const ParticleSystem& system, const ParticleSystemRendererData& data, const Camera& camera,
                      ParticleSystemTempData& temp)
{
    const float farLength = camera.CalculateFarPlaneWorldSpaceLength();
    // One pair of limits stays zero depending on the projection: orthographic cameras use
    // constants, since distance does not change the size on screen, and perspective ones use
    // factors of depth.
    temp.minSizeFactor = temp.maxSizeFactor = temp.minSizeConstant = temp.maxSizeConstant = 0.0f;
    if (camera.GetOrthographic())
    {
        temp.minSizeConstant = farLength * data.minParticleSize;
        temp.maxSizeConstant = farLength * data.maxParticleSize;
    }
    else
    {
        // Dividing by the far distance makes the limit a size per unit of depth, negative to match
        // a camera z that is negative in front. With a far length of 1000, a far plane at 500 and
        // a minimum of 0.01 the factor is -0.02, which is worth 2 at z = -100.
        temp.minSizeFactor = -(farLength * data.minParticleSize) / camera.GetFar();
        temp.maxSizeFactor = -(farLength * data.maxParticleSize) / camera.GetFar();
    }
    const ParticleSystemState& state = system.GetState();
    temp.worldToCamera = camera.GetWorldToCameraMatrix();
    // Particles that do not move with the transform are already stored in world space, so they
    // need no matrix of their own.
    temp.particleToWorld = system.GetReadOnlyState().moveWithTransform ? state.localToWorld : Matrix4x4f::identity;
    temp.emitterRotation = Matrix4x4f::identity;
    if (system.GetGameObjectPtr() != nullptr)
        if (const Transform* transform = system.QueryComponent<Transform>())
            QuaternionToMatrix(transform->GetRotation(), temp.emitterRotation);
    temp.cameraVelocity = camera.GetVelocity();
    temp.particleScale = state.particleScale;
    int tilesX, tilesY;
    system.GetNumTiles(tilesX, tilesY);
    temp.tilesX = (uint16_t)tilesX;
    temp.tilesY = (uint16_t)tilesY;
}

// The job's half of the preparation. It changes temp in place, turning cameraVelocity from world
// to camera space, so it must run once per block and after PrepareForRender.
void PrepareForRenderThreaded(const ParticleSystemNonIncrementalModules& modules, ParticleSystemParticlesTempData& particleTemp,
                              ParticleSystemParticles& particles, ParticleSystemTempData& temp,
                              const ParticleSystemRendererData& data)
{
    MultiplyMatrices3x4(temp.worldToCamera, temp.particleToWorld, temp.particleToCamera);
    temp.cameraToWorld = temp.worldToCamera;
    temp.cameraToWorld.Invert_General3D();
    temp.cameraVelocity = temp.worldToCamera.MultiplyVector3(temp.cameraVelocity);
    // Sorting comes before the modules are evaluated: colours, sizes and sheet frames are looked
    // up by particle index, so they have to be computed for the order in which the particles will
    // be drawn.
    if (data.sortMode != kSortNone)
        Sort(temp.particleToCamera, temp.cameraToWorld, particles, data.sortMode);
    ParticleSystem::UpdateModulesNonIncremental(modules, particles, particleTemp, 0, particles.array_size());
    temp.frameCount = (float)temp.tilesX * (float)temp.tilesY;
    temp.invTilesX = 1.0f / (float)temp.tilesX;
    temp.invTilesY = 1.0f / (float)temp.tilesY;
    // World axes of the horizontal plane, used as they are unless the mode is vertical. The
    // vertical mode keeps world y as up and derives right from the view, so the quad turns with
    // the camera about y: c = (0, 0, -1) gives right (-1, 0, 0), the same as here.
    Vector3f right(-1, 0, 0), up(0, 0, 1);
    if (data.renderMode == kParticleRenderModeVerticalBillboard)
    {
        up = Vector3f(0, 1, 0);
        const Vector3f c = temp.worldToCamera.MultiplyVector3(Vector3f(0, 0, 1));
        right = SafeNormalize(Vector3f(c.z, 0, -c.x));
    }
    temp.frameRight = temp.worldToCamera.MultiplyVector3(right);
    temp.frameUp = temp.worldToCamera.MultiplyVector3(up);
    temp.usesSheet = particleTemp.sheetFrame != nullptr ? 1 : 0;
    // normalDirection is a share of 90 degrees, converted to radians. At 1 the sine is 1 and the
    // cosine about 0, which leaves the flat normal; at 0 only the corner directions count; at 0.5
    // a plain billboard gets a base of about 0.707 and a bend of about 0.5.
    const float angle = data.normalDirection * 90.0f * 0.0174533f;
    temp.normalBend = std::cos(angle) * (data.renderMode == kParticleRenderModeBillboard ? 0.70710677f : 1.0f);
    Vector3f v(0, 0, 1);
    if (data.renderMode == kParticleRenderModeHorizontalBillboard || data.renderMode == kParticleRenderModeVerticalBillboard)
        v = SafeNormalize(Cross(temp.frameRight, temp.frameUp));
    temp.baseNormal = std::sin(angle) * temp.cameraToWorld.MultiplyVector3(v);
    // The module tests stand before the scan over the particles, so that scan is skipped as soon
    // as a module can turn particles individually. A null module cannot, and counts as switched
    // off.
    temp.uniformRotation = (modules.initial == nullptr || ConstantStartRotation(*modules.initial)) &&
                           (modules.rotation == nullptr || !modules.rotation->GetEnabled()) &&
                           (modules.rotationBySpeed == nullptr || !modules.rotationBySpeed->GetEnabled()) &&
                           AllRotationsEqual(particles);
}

void DrawParticles(const ParticleSystemTempData& temp, const ParticleSystemRendererData& data,
                   const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particleTemp,
                   ParticleSystemVertex* out)
{
    // The caller must have provided four vertices per particle for the modes handled here; with
    // another mode nothing is written to out.
    switch (data.renderMode)
    {
    case kParticleRenderModeBillboard:
        DrawBillboards(temp, data, particles, particleTemp, out);
        break;
    case kParticleRenderModeStretch:
        DrawStretched(temp, data, particles, particleTemp, out);
        break;
    case kParticleRenderModeHorizontalBillboard:
    case kParticleRenderModeVerticalBillboard:
        DrawFrameAligned(temp, data, particles, particleTemp, out);
        break;
    default:
        break;
    }
}

void ParticleSystemGeometryJob::RenderJob(void* data)
{
    // Add hands the device the address of the block's header, and this cast goes straight from it
    // to the block, so the header has to stay the first member.
    ParticleSystemGeometryJob* block = static_cast<ParticleSystemGeometryJob*>(data);
    // Without vertex memory there are two cases: the shared index job, which writes the quad
    // pattern, and a mesh block with nothing to draw, which has no index memory either and falls
    // through to the clean-up.
    if (block->header.outputVertices == nullptr)
    {
        if (block->header.outputIndices != nullptr)
            WriteQuadIndices(block->header.outputIndices, block->header.indexAmount);
    }
    else if (block->particles != nullptr)
    {
        PrepareForRenderThreaded(block->modules, *block->particleTemp, *block->particles, block->temp, block->rendererData);
        if (block->mesh.meshCount == 0)
            DrawParticles(block->temp, block->rendererData, *block->particles, *block->particleTemp,
                          static_cast<ParticleSystemVertex*>(block->header.outputVertices));
        else
        {
            const ParticleMeshBatches batches =
                DrawMeshParticles(block->temp, block->mesh, block->rendererData, *block->particles, *block->particleTemp,
                                  static_cast<uint8_t*>(block->header.outputVertices), block->header.vertexAmount,
                                  block->header.outputIndices, block->header.indexAmount);
            if (block->batchesOut != nullptr)
                *block->batchesOut = batches;
        }
    }
    // The clean-up runs on all paths, so a block handed to this function must not be touched
    // afterwards. The block itself goes last, since the pointers to everything released before it
    // are stored inside it.
    ReleaseParticleMeshData(block->mesh);
    if (block->particles != nullptr)
        ReleaseRenderShared(block->particles, block->modules);
    if (block->particleTemp != nullptr)
        DERUD_DELETE(block->particleTemp, kMemTempJobAlloc);
    FreeBlock(block);
}

namespace
{
constexpr uint32_t kVerticesPerQuad = 4;
constexpr uint32_t kIndicesPerQuad = 6;
constexpr uint32_t kIndexBytes = sizeof(uint16_t);

// One device group being filled: its jobs, the renderers' chunks its handle goes to, and how
// far the jobs written so far reach into the group's vertices and indices (in bytes).
struct ParticleJobGroup
{
    // The fence is created even for a group that ends up without jobs, which is why Schedule puts
    // it back in both cases. The arrays do not grow: Add and the chunk list rely on the room asked
    // for here.
    ParticleJobGroup(GfxDevice& device, size_t jobRoom, size_t chunkRoom)
        : instructions(jobRoom), chunks(chunkRoom), fence(device.CreateGeometryJobFence())
    {
    }

    TempArray<GeometryJobInstruction> instructions;
    TempArray<DynamicVBOChunkHandle*> chunks;
    const UniqueSmallID fence;
    int jobCount = 0, chunkCount = 0;
    uint32_t vertexBytes = 0, indexBytes = 0;

    void Add(ParticleSystemGeometryJob* block, uint32_t vertexStride, uint32_t vertexCount, uint32_t indexCount)
    {
        GeometryJobInstruction& instruction = instructions.data[jobCount++];
        instruction = GeometryJobInstruction();
        instruction.fence = fence;
        instruction.data = &block->header;
        instruction.vertexStride = vertexStride;
        instruction.vertexCount = vertexCount;
        instruction.indexCount = indexCount;
    }

    // The jobs scheduled as one chunk, whose handle each renderer of the group is given; the
    // fence is put either way.
    void Schedule(GfxDevice& device, GfxPrimitiveType topology)
    {
        if (jobCount > 0)
        {
            // All renderers of the group receive the same handle and find their own part of the
            // chunk through the vertex and index offsets recorded when their job was added.
            DynamicVBOChunkHandle handle;
            device.ScheduleDynamicVBOGeometryJobsInternal(&ParticleSystemGeometryJob::RenderJob, instructions.data, jobCount,
                                                          topology, &handle);
            for (int s = 0; s < chunkCount; ++s)
                *chunks.data[s] = handle;
        }
        device.PutGeometryJobFence(fence);
    }
};

// The renderer's system when the renderer needs geometry for this camera (its particle count
// and camera matrix are recorded on the way); null when its geometry is current or there is
// nothing to draw.
ParticleSystem* SystemNeedingGeometry(ParticleSystemRenderer& renderer, DynamicVBO& vbo, const Matrix4x4f& worldToCamera,
                                      bool meshMode)
{
    ParticleSystemRenderer::Geometry& geometry = renderer.GetGeometry();
    // Geometry can be reused while its chunk is still valid and the camera matrix is the same bit
    // for bit. A difference in any byte merely causes a rebuild.
    if (vbo.IsHandleValid(geometry.chunk) && std::memcmp(&geometry.cameraMatrix, &worldToCamera, sizeof(Matrix4x4f)) == 0)
        return nullptr;
    ParticleSystem* system = renderer.GetGameObjectPtr() != nullptr ? renderer.QueryComponent<ParticleSystem>() : nullptr;
    const uint32_t particles = system != nullptr ? (uint32_t)system->GetParticleCount() : 0u;
    geometry.particleCount = particles;
    geometry.cameraMatrix = worldToCamera;
    if (meshMode)
    {
        const Mesh* first = renderer.GetCachedMesh(0);
        // Cleared before the mesh is checked, so a renderer that returns early because its first
        // mesh is missing or empty does not keep the mesh data of an earlier frame.
        geometry.meshRenderData.meshCount = 0;
        if (first == nullptr || first->GetVertexCount() == 0)
        {
            geometry.particleCount = 0;
            return nullptr;
        }
    }
    return particles == 0 ? nullptr : system;
}

// A block holding one reference to the system's particles, with the main-thread half of the
// preparation done.
ParticleSystemGeometryJob* NewParticleBlock(ParticleSystem& system, ParticleSystemRenderer& renderer, uint32_t particles,
                                            const Camera& camera)
{
    ParticleSystemGeometryJob* block = NewBlock();
    block->particleTemp = DERUD_NEW(ParticleSystemParticlesTempData, kMemTempJobAlloc)(particles, system.GetUVModule().GetEnabled());
    block->particles = &system.GetParticles();
    block->modules = system.GetNonIncrementalModules();
    // This reference keeps the store and the drawing modules alive until RenderJob gives it up,
    // even if the system is destroyed first. Each retained block must therefore reach RenderJob
    // exactly once.
    RetainParticles(block->particles);
    // Must come before PrepareForRender, which copies the matrix and the particle scale from the
    // system's state.
    system.UpdateLocalToWorldMatrixAndScales();
    block->rendererData = renderer.GetData();
    PrepareForRender(system, block->rendererData, camera, block->temp);
    renderer.GetGeometry().matrix = block->temp.particleToWorld;
    return block;
}

// The mesh job of a renderer in mesh mode, its vertices at the next multiple of its stride.
void AddMeshJob(ParticleJobGroup& group, ParticleSystemGeometryJob* block, ParticleSystemRenderer& renderer, ParticleSystem& system)
{
    ParticleSystemRenderer::Geometry& geometry = renderer.GetGeometry();
    renderer.PrepareForMeshRender(block->mesh, system);
    const ParticleSystemTempMeshData& mesh = block->mesh;
    const uint32_t vertices = mesh.room.vertices;
    const uint32_t indices = mesh.room.indices;
    if (mesh.meshCount == 0)
    {
        geometry.particleCount = 0;
        // Nothing to write: the job's own clean-up releases the store and the block.
        ParticleSystemGeometryJob::RenderJob(block);
        return;
    }
    // Rounds up to a whole number of this mesh's vertices, because earlier jobs may have had
    // another stride: 100 bytes used and a stride of 48 give (100 + 47) / 48 = 3, so the vertices
    // start at byte 144.
    group.vertexBytes = (group.vertexBytes + mesh.vertexStride - 1) / mesh.vertexStride * mesh.vertexStride;
    group.Add(block, mesh.vertexStride, vertices, indices);
    geometry.vertexOffset = group.vertexBytes;
    geometry.indexOffset = group.indexBytes;
    geometry.meshRenderData = mesh;
    // The renderer keeps a copy of the mesh data for drawing, while the mesh references belong to
    // the block, whose job releases them. The copy's pointers are cleared so that they are not
    // used after that.
    for (ParticleMeshData& entry : geometry.meshRenderData.meshes)
        entry.sharedMesh = nullptr;
    // Nothing is drawn unless the job writes its batches here.
    geometry.meshRenderData.batches = ParticleMeshBatches();
    // The job writes its result through this pointer into the renderer's own geometry, so that
    // geometry must stay in place until the job is done.
    block->batchesOut = &geometry.meshRenderData.batches;
    group.chunks.data[group.chunkCount++] = &geometry.chunk;
    group.vertexBytes += mesh.vertexStride * vertices;
    group.indexBytes += kIndexBytes * indices;
}

// A quad per particle, no indices of its own.
void AddBillboardJob(ParticleJobGroup& group, ParticleSystemGeometryJob* block, ParticleSystemRenderer::Geometry& geometry,
                     uint32_t particles)
{
    // All jobs of this group share one stride, so the offsets need no rounding: after a renderer
    // with 10 particles the next one starts 40 vertices further on.
    group.Add(block, kVertexStride, kVerticesPerQuad * particles, 0);
    geometry.vertexOffset = group.vertexBytes;
    geometry.indexOffset = 0;
    group.chunks.data[group.chunkCount++] = &geometry.chunk;
    group.vertexBytes += kVerticesPerQuad * kVertexStride * particles;
}

// Every billboard draw starts at index 0 of this one shared pattern, long enough for the
// largest draw.
void AddSharedQuadIndexJob(ParticleJobGroup& group, uint32_t largest)
{
    // This block has no particles and asks for no vertices, which sends RenderJob into its index
    // branch. The length is capped at the largest number of quads in a single draw, as bigger
    // systems can reuse the pattern from index 0.
    ParticleSystemGeometryJob* block = NewBlock();
    group.Add(block, 1, 0, kIndicesPerQuad * std::min(largest, ParticleSystemRenderer::kMaxBillboardsPerDraw));
}
} // namespace

void ParticleSystemGeometryJob::ScheduleJobs(BaseRenderer** renderers, int count, const Camera& camera)
{
    // Returning here, before the groups are built, avoids creating fences for nothing.
    if (count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const bool nativeQuads = GetGraphicsCaps().hasNativeQuad;
    // Room for the shared index job beside one job per renderer.
    ParticleJobGroup billboards(device, (size_t)count + 1, (size_t)count + 1);
    ParticleJobGroup meshes(device, (size_t)count, (size_t)count);
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    uint32_t largest = 0;
    for (int i = 0; i < count; ++i)
    {
        // The casts are unchecked: the caller must pass particle renderers and nothing else.
        ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(static_cast<Renderer*>(renderers[i]));
        const bool meshMode = renderer.GetRenderMode() == kParticleRenderModeMesh;
        ParticleSystem* system = SystemNeedingGeometry(renderer, vbo, worldToCamera, meshMode);
        if (system == nullptr)
            continue;
        // SystemNeedingGeometry has just recorded this count, so the temporary arrays, the vertex
        // room and the later draw agree on it.
        const uint32_t particles = renderer.GetGeometry().particleCount;
        ParticleSystemGeometryJob* block = NewParticleBlock(*system, renderer, particles, camera);
        if (meshMode)
            AddMeshJob(meshes, block, renderer, *system);
        else
        {
            AddBillboardJob(billboards, block, renderer.GetGeometry(), particles);
            largest = std::max(largest, particles);
        }
    }
    // Devices that draw quads natively need no indices. Otherwise the pattern is added last, once
    // the largest system is known, and into the same group so that it shares the chunk with the
    // vertices.
    if (billboards.jobCount > 0 && !nativeQuads)
        AddSharedQuadIndexJob(billboards, largest);
    billboards.Schedule(device, nativeQuads ? kPrimitiveQuads : kPrimitiveTriangles);
    meshes.Schedule(device, kPrimitiveTriangles);
    // The fence is inserted after both groups have been scheduled, so it stands behind all of this
    // call's jobs. Blocks already finished on the main thread do not count as jobs.
    if (billboards.jobCount > 0 || meshes.jobCount > 0)
        ParticleSystem::OnGeometryJobsScheduled(device.InsertCPUFence());
}
