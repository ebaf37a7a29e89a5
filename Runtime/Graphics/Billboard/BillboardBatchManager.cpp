/*
 * Expands billboard instances into dynamic vertex memory and gives shaders the facing, size and
 * atlas values they need. A batch runs from BeginBatch through AddBatchInstance to
 * EndBatchAndSubmit, which gathers instances with the same record into groups, splits each group
 * into geometry jobs and draws it. The manager and the jobs share the instance buffer by reference
 * count, and each job also holds its billboard record. Facing values take a separate path: hooks
 * installed at start-up write them for each camera or shadow view. One manager serves all of this,
 * made at start-up or on the first Get.
 */
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Core/Camera.h"
#include "Runtime/Camera/Core/CameraSeams.h"
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Billboard/SharedBillboardData.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// The place in this table is the image number, so the order must follow the atlas and all
// kMaxImages entries must be filled; a gap would leave a null name.
const char* const kBillboardImageTexCoordNames[BillboardBatchManager::kMaxImages] = {
    "derud_BillboardImageTexCoords0",  "derud_BillboardImageTexCoords1",  "derud_BillboardImageTexCoords2",
    "derud_BillboardImageTexCoords3",  "derud_BillboardImageTexCoords4",  "derud_BillboardImageTexCoords5",
    "derud_BillboardImageTexCoords6",  "derud_BillboardImageTexCoords7",  "derud_BillboardImageTexCoords8",
    "derud_BillboardImageTexCoords9",  "derud_BillboardImageTexCoords10", "derud_BillboardImageTexCoords11",
    "derud_BillboardImageTexCoords12", "derud_BillboardImageTexCoords13", "derud_BillboardImageTexCoords14",
    "derud_BillboardImageTexCoords15"};

namespace
{
constexpr float kTwoPi = 6.2831855f;
// The device's built-in vectors "derud_BillboardNormal", "derud_BillboardTangent" and
// "derud_BillboardCameraParams" (BuiltinShaderParamNames.inc).
constexpr int kBuiltinBillboardNormal = 115;
constexpr int kBuiltinBillboardTangent = 116;
constexpr int kBuiltinBillboardCameraParams = 117;

// Null before StaticInitialize and after StaticCleanup.
BillboardBatchManager* s_BillboardManager = nullptr;

// Interned at start-up and again whenever the name registry starts anew (tools and tests that
// start it more than once), so the ids always belong to the running registry.
struct PropertyNames
{
    DuvoraDod::FastPropertyName tangent, normal, cameraParams, info, size;
    DuvoraDod::FastPropertyName images[BillboardBatchManager::kMaxImages];
    PropertyNames()
    {
        tangent.InitPersistent("derud_BillboardTangent");
        normal.InitPersistent("derud_BillboardNormal");
        cameraParams.InitPersistent("derud_BillboardCameraParams");
        info.InitPersistent("derud_BillboardInfo");
        size.InitPersistent("derud_BillboardSize");
        for (int i = 0; i < BillboardBatchManager::kMaxImages; ++i)
            images[i].InitPersistent(kBillboardImageTexCoordNames[i]);
    }
};
// Not const: the registry writes the ids at every start.
PropertyNames s_Names;

// Every view a camera render sets up gets the billboard values (their facing and angle) of that view.
void SetCameraViewBillboardProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                                 const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition)
{
    // Tests the pointer instead of calling Get, which would create a manager. Without one the view
    // keeps the values it has.
    if (s_BillboardManager != nullptr)
        s_BillboardManager->SetBillboardShaderProps(keywords, values, faceCameraPosition, worldToCamera, cameraPosition);
}

// The shadow maps' scope: billboards face the light's views while casters are drawn.
void* BeginShadowBillboards(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values)
{
    // The caller holds this scope as an untyped pointer and must hand it to EndShadowBillboards,
    // which deletes it under the same memory label.
    return DERUD_NEW(BillboardBatchManager::AutoBillboardShaderProps, kMemTempAlloc)(keywords, values);
}
void ApplyShadowBillboards(void* scope, bool faceCameraPosition, const Matrix4x4f& worldToView, const Vector3f& viewPosition)
{
    static_cast<BillboardBatchManager::AutoBillboardShaderProps*>(scope)->Apply(faceCameraPosition, worldToView, viewPosition);
}
void EndShadowBillboards(void* scope)
{
    auto* props = static_cast<BillboardBatchManager::AutoBillboardShaderProps*>(scope);
    // Deleting the scope runs its destructor, and that puts back the keyword and vectors the
    // camera had before the shadow views.
    DERUD_DELETE(props, kMemTempAlloc);
}

void StaticInitializeManager(void*)
{
    // The manager comes first, so the hooks find it as soon as they are installed.
    BillboardBatchManager::StaticInitialize();
    SetCameraBillboardPropsFunction(&SetCameraViewBillboardProps);
    ShadowBillboardHooks hooks;
    hooks.begin = &BeginShadowBillboards;
    hooks.apply = &ApplyShadowBillboards;
    hooks.end = &EndShadowBillboards;
    SetShadowBillboardHooks(&hooks);
}
void StaticCleanupManager(void*)
{
    // The hooks go before the manager, the reverse of the start, so no view reaches a manager that
    // is being deleted.
    SetShadowBillboardHooks(nullptr);
    SetCameraBillboardPropsFunction(nullptr);
    BillboardBatchManager::StaticCleanup();
}
RegisterRuntimeInitializeAndCleanup s_BillboardManagerRegistration(&StaticInitializeManager, &StaticCleanupManager);
} // namespace

void BillboardBatchManager::SharedInstanceBuffer::Release()
{
    // fetch_add returns the count before the change, so 1 means that this was the last reference.
    // The acquire-release order makes the other holders' accesses complete before the deletion,
    // whichever thread does it.
    if (refCount.fetch_add(-1, std::memory_order_acq_rel) == 1)
        DERUD_DELETE(this, kMemTempJobAlloc);
}

BillboardBatchManager::BillboardBatchManager() : m_FaceCameraPositionKeyword(keywords::Create("BILLBOARD_FACE_CAMERA_POS")) {}

void BillboardBatchManager::StaticInitialize()
{
    // A repeated call keeps the existing manager, so start-up may follow an earlier Get.
    if (s_BillboardManager == nullptr)
        s_BillboardManager = DERUD_NEW(BillboardBatchManager, kMemTerrain)();
}

void BillboardBatchManager::StaticCleanup()
{
    // A batch that was begun but not submitted still holds its buffer, which would leak with the
    // manager.
    if (s_BillboardManager != nullptr && s_BillboardManager->m_Current != nullptr)
        s_BillboardManager->m_Current->Release();
    DERUD_DELETE(s_BillboardManager, kMemTerrain);
    s_BillboardManager = nullptr;
}

BillboardBatchManager& BillboardBatchManager::Get()
{
    // Tests and tools that skip the run-time initialisation get one on first use.
    StaticInitialize();
    return *s_BillboardManager;
}

MeshVertexFormat& BillboardBatchManager::GetVertexFormat()
{
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    // The second texture coordinate is widened to four components for width scale, height scale,
    // rotation and extra value. With three for the position and two for the corner, that makes the
    // nine floats TransformBillboards writes; the two must change together.
    layout.channels[kVertexChannelTexCoord0 + 1].dimension = 4;
    VertexChannelsInfo info;
    BuildSingleStreamChannelInfo(kChannels, layout, info.channels);
    return *GetMeshVertexFormatManager().GetMeshVertexFormat(info);
}

// --- camera values -----------------------------------------------------------------------------

void BillboardBatchManager::CalculateBillboardProperties(const Matrix4x4f& m, Vector3f& tangent, Vector3f& normal, float& angle)
{
    // The camera's backward axis in world space is the view matrix's third row.
    const Vector3f f(m.Get(2, 0), m.Get(2, 1), m.Get(2, 2));
    const Vector3f up(0.0f, 1.0f, 0.0f);
    // Crossing with the up axis gives a level vector, so billboards stay upright however the
    // camera tilts. A backward axis of (0, 0, 1) gives tangent (-1, 0, 0), normal (0, 0, 1) and an
    // angle of pi / 2.
    const Vector3f t = Cross(f, up);
    // For a unit axis the length of t is the sine of its angle to the vertical, so the fallback
    // starts at about 0.001 radians. Dividing by a length near zero would give a useless
    // direction.
    if (SqrMagnitude(t) > 1e-6f)
        tangent = t / Magnitude(t);
    else
        tangent = Vector3f(m.Get(0, 0), m.Get(0, 1), m.Get(0, 2));  // looking straight up or down: the right axis
    // Removes any vertical part that the fallback tangent may have; the division below restores
    // unit length.
    const Vector3f n = Cross(up, tangent);
    normal = n / Magnitude(n);
    angle = std::atan2(-tangent.x, tangent.z);
    // atan2 returns -pi to pi, and the shader values use 0 to 2 pi: a tangent of (1, 0, 0) gives
    // -pi / 2, which becomes about 4.712.
    if (angle < 0.0f)
        angle += kTwoPi;
}

void BillboardBatchManager::SetBillboardShaderProps(ShaderKeywordSet& keywordSet, BuiltinShaderParamValues& values,
                                                    bool faceCameraPosition, const Matrix4x4f& worldToCamera,
                                                    const Vector3f& cameraPosition) const
{
    // Both cases write the keyword, because an earlier view may have left it in the other state.
    if (faceCameraPosition)
        keywordSet.Enable(m_FaceCameraPositionKeyword);
    else
        keywordSet.Disable(m_FaceCameraPositionKeyword);
    Vector3f tangent, normal;
    float angle;
    CalculateBillboardProperties(worldToCamera, tangent, normal, angle);
    values.SetVectorParam(kBuiltinBillboardTangent, Vector4f(tangent.x, tangent.y, tangent.z, 0.0f));
    values.SetVectorParam(kBuiltinBillboardNormal, Vector4f(normal.x, normal.y, normal.z, 0.0f));
    // The angle travels in w, beside the position, so one vector carries both.
    values.SetVectorParam(kBuiltinBillboardCameraParams, Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, angle));
}

// Takes its snapshot at construction, before any Apply. Get creates the manager if there is none,
// so the keyword is known here. The scope keeps references, so the keyword set and the values must
// outlive it.
BillboardBatchManager::AutoBillboardShaderProps::AutoBillboardShaderProps(ShaderKeywordSet& keywords,
                                                                          BuiltinShaderParamValues& values)
    : m_Keywords(keywords), m_Values(values), m_KeywordWasOn(keywords.IsEnabled(Get().m_FaceCameraPositionKeyword))
{
    m_Saved[0] = values.GetVectorParam(kBuiltinBillboardTangent);
    m_Saved[1] = values.GetVectorParam(kBuiltinBillboardNormal);
    m_Saved[2] = values.GetVectorParam(kBuiltinBillboardCameraParams);
}

BillboardBatchManager::AutoBillboardShaderProps::~AutoBillboardShaderProps()
{
    // Without an Apply this scope has changed nothing, and writing the snapshot back could undo
    // changes made by others meanwhile.
    if (!m_Applied)
        return;
    const int keyword = Get().m_FaceCameraPositionKeyword;
    if (m_KeywordWasOn)
        m_Keywords.Enable(keyword);
    else
        m_Keywords.Disable(keyword);
    m_Values.SetVectorParam(kBuiltinBillboardTangent, m_Saved[0]);
    m_Values.SetVectorParam(kBuiltinBillboardNormal, m_Saved[1]);
    m_Values.SetVectorParam(kBuiltinBillboardCameraParams, m_Saved[2]);
}

void BillboardBatchManager::AutoBillboardShaderProps::Apply(bool faceCameraPosition, const Matrix4x4f& worldToView,
                                                            const Vector3f& viewPosition)
{
    // May run once per shadow view. Each call overwrites the last, while the snapshot stays the
    // one from before the first.
    Get().SetBillboardShaderProps(m_Keywords, m_Values, faceCameraPosition, worldToView, viewPosition);
    m_Applied = true;
}

void BillboardBatchManager::FillBatchProperties(ShaderPropertySheet& sheet, const SharedBillboardData& data)
{
    const PropertyNames& names = s_Names;
    // Only sixteen rectangle names exist: a larger atlas shows its first sixteen images, and the
    // image count the shader divides the circle by says sixteen too.
    const int n = (int)std::min<size_t>(data.imageTexCoords.size(), kMaxImages);
    // One entry per image, plus the info and size vectors.
    sheet.ReservePropertyCount((size_t)n + 2);
    // The second value is n / (2 pi), the number of images per radian: with 8 images it is about
    // 1.273, so an angle of pi / 2 gives image position 2. With no images the inner division gives
    // infinity and the result is 0.
    sheet.SetVector(names.info, Vector4f((float)n, 1.0f / (kTwoPi / (float)n), 0.0f, 0.0f), false);
    sheet.SetVector(names.size, Vector4f(data.width, data.height, data.bottom, 0.0f), false);
    for (int i = 0; i < n; ++i)
        sheet.SetVector(names.images[i], data.imageTexCoords[(size_t)i], false);
}

void BillboardBatchManager::MakeTempProperties(ShaderPropertySheet& sheet, const Camera& camera, const SharedBillboardData& data) const
{
    // The sheet may hold values from an earlier billboard, such as rectangles of a larger atlas,
    // so it is emptied first.
    sheet.Clear(true);
    FillBatchProperties(sheet, data);
    Vector3f tangent, normal;
    float angle;
    // The same calculation as for the built-in values, but taken from the camera passed in and
    // stored in the sheet, so the device's current view does not matter.
    CalculateBillboardProperties(camera.GetWorldToCameraMatrix(), tangent, normal, angle);
    const Vector3f position = camera.GetPosition();
    const PropertyNames& names = s_Names;
    sheet.SetVector(names.tangent, Vector4f(tangent.x, tangent.y, tangent.z, 0.0f), false);
    sheet.SetVector(names.normal, Vector4f(normal.x, normal.y, normal.z, 0.0f), false);
    sheet.SetVector(names.cameraParams, Vector4f(position.x, position.y, position.z, angle), false);
    // Comes last so that the hash covers every vector set above.
    sheet.ComputeHash();
}

// --- expansion ---------------------------------------------------------------------------------

void BillboardBatchManager::TransformBillboards(void* vertexMemory, uint16_t* indices, const SharedBillboardData& data,
                                                const BillboardInstance* instances, size_t first, size_t end, size_t groupFirst)
{
    const size_t nv = data.vertices.size();
    const size_t ni = data.indices.size();
    const uint16_t* shape = data.indices.data();
    for (size_t i = first; i < end; ++i)
    {
        // Counted from the group's start, not from this job's first instance, because all jobs of
        // a group feed one draw. With 4 corners and groupFirst 100, instance 300 starts at vertex
        // 800, even if its job begins there.
        const uint16_t base = (uint16_t)((i - groupFirst) * nv);
        size_t k = 0;
        // Two indices per 32-bit word (little-endian: the lower half is the first index).
        const uint32_t base2 = (uint32_t)base | ((uint32_t)base << 16);
        for (; k + 1 < ni; k += 2)
        {
            // Copied through memcpy because 16-bit arrays need not be aligned for a 32-bit access.
            // With base 4, the indices 0 and 1 load as 0x00010000, and adding 0x00040004 gives
            // 0x00050004, which stores 4 and 5.
            uint32_t pair;
            std::memcpy(&pair, shape + k, 4);
            pair += base2;  // no carry between halves: each sum stays below 65536
            std::memcpy(indices, &pair, 4);
            indices += 2;
        }
        // Takes the last index when the count is odd.
        for (; k < ni; ++k)
            *indices++ = (uint16_t)(shape[k] + base);
    }
    // Output starts at the beginning of the given memory for instance first, so each job gets its
    // own vertex and index pointers while reading from the shared instance array.
    float* out = static_cast<float*>(vertexMemory);
    const Vector2f* corners = data.vertices.data();
#if defined(__SSE2__)
    // The loads below read four floats from position.x and four from widthScale. Reordering or
    // padding the instance fields would put wrong values into the vertices, so this stops the
    // build instead.
    static_assert(offsetof(BillboardInstance, widthScale) == offsetof(BillboardInstance, position) + 12 &&
                      offsetof(BillboardInstance, extraValue) == offsetof(BillboardInstance, position) + 24,
                  "position and the four instance values lie side by side");
    // A vertex is nine words: the position and the corner's x in one store, the corner's y, and
    // the four instance values in another (they lie side by side in the instance).
    for (size_t i = first; i < end; ++i, out += nv * (kVertexStride / sizeof(float)))
    {
        const BillboardInstance& instance = instances[i];
        const __m128 position = _mm_loadu_ps(&instance.position.x);  // x, y, z, width scale
        const __m128 values = _mm_loadu_ps(&instance.widthScale);    // width, height, rotation, extra
        float* vertex = out;
        for (size_t v = 0; v < nv; ++v, vertex += kVertexStride / sizeof(float))
        {
            const __m128 corner = _mm_set_ss(corners[v].x);
            // A shuffle takes its two low lanes from the first operand and its two high lanes from
            // the second, so z and the corner's x must first meet in one register. That is why two
            // shuffles are needed.
            const __m128 zx = _mm_shuffle_ps(position, corner, _MM_SHUFFLE(0, 0, 2, 2));  // z, z, cx, cx
            _mm_storeu_ps(vertex, _mm_shuffle_ps(position, zx, _MM_SHUFFLE(2, 0, 1, 0)));  // x, y, z, cx
            vertex[4] = corners[v].y;
            // Fills words 5 to 8 and ends exactly at the vertex's end, so nothing spills into the
            // next one. The stores are unaligned because a 36-byte step does not keep 16-byte
            // alignment.
            _mm_storeu_ps(vertex + 5, values);
        }
    }
#else
    // Writes the same nine words in the same order as the SSE2 path; a change to the layout must
    // be made in both.
    for (size_t i = first; i < end; ++i)
    {
        const BillboardInstance& instance = instances[i];
        for (size_t v = 0; v < nv; ++v)
        {
            out[0] = instance.position.x;
            out[1] = instance.position.y;
            out[2] = instance.position.z;
            out[3] = corners[v].x;
            out[4] = corners[v].y;
            out[5] = instance.widthScale;
            out[6] = instance.heightScale;
            out[7] = instance.rotation;
            out[8] = instance.extraValue;
            out += kVertexStride / sizeof(float);
        }
    }
#endif
}

void BillboardBatchManager::DrawSingleBillboard(const ChannelAssigns& channels, const SharedBillboardData& data, float widthScale,
                                                float heightScale, float rotation, float extraValue, int)
{
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones.
    if (!(widthScale > 0.0f) || !(heightScale > 0.0f) || data.vertices.empty() || data.indices.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const uint32_t nv = (uint32_t)data.vertices.size();
    const uint32_t ni = (uint32_t)data.indices.size();
    DynamicVBOChunkHandle handle;
    // Without a chunk there is nowhere to write, so the billboard is skipped for this draw.
    if (!vbo.GetChunk(kVertexStride, nv, ni, kPrimitiveTriangles, &handle))
        return;
    // The position is zero, so the world matrix already set on the device places the billboard.
    const BillboardInstance instance = {&data, Vector3f(0, 0, 0), widthScale, heightScale, rotation, extraValue};
    TransformBillboards(handle.vbPtr, static_cast<uint16_t*>(handle.ibPtr), data, &instance, 0, 1, 0);
    // The vertices and indices must be complete before this call, which ends the writing; the draw
    // below uses the handle.
    vbo.ReleaseChunk(handle, nv, ni);
    ShaderPropertySheet* sheet = DERUD_NEW(ShaderPropertySheet, kMemTempAlloc)(kMemTempAlloc);
    FillBatchProperties(*sheet, data);
    device.SetShaderPropertiesCopied(sheet);
    sheet->Release(kMemTempAlloc);
    MeshVertexFormat& format = GetVertexFormat();
    vbo.DrawChunk(handle, channels, format.GetChannelMask(), format.GetVertexDeclaration(channels.GetSourceMap(), nullptr));
}

// --- batches -----------------------------------------------------------------------------------

void BillboardBatchManager::BeginBatch(size_t expectedInstances)
{
    // A batch that was begun but not submitted is dropped undrawn. Jobs of submitted batches hold
    // references to their own buffers, so a new batch does not disturb them.
    if (m_Current != nullptr)
        m_Current->Release();
    m_Current = DERUD_NEW(SharedInstanceBuffer, kMemTempJobAlloc)();
    m_Current->instances.reserve(expectedInstances);
}

bool BillboardBatchManager::AddBatchInstance(const SharedBillboardData& data, const Vector3f& position, float widthScale,
                                             float heightScale, float rotation, float extraValue)
{
    // Refuses an instance when no batch is open or when a scale is zero, negative or NaN, so the
    // later steps need not check scales.
    if (m_Current == nullptr || !(widthScale > 0.0f) || !(heightScale > 0.0f))
        return false;
    // Stores a plain pointer without taking a reference, so the record must stay alive until
    // EndBatchAndSubmit, where the jobs take theirs.
    m_Current->instances.push_back({&data, position, widthScale, heightScale, rotation, extraValue});
    return true;
}

size_t BillboardBatchManager::MaxGroupInstances(size_t vertexCount)
{
    if (vertexCount == 0)
        return 0;
    // The division rounds down, so a group never exceeds kMaxGroupVertices. A shape with more
    // vertices than that gives 0, which GatherGroup raises to 1.
    return std::min<size_t>(kMaxGroupInstances, kMaxGroupVertices / vertexCount);
}

// Moves instances with the record of the first one to the front by swapping and returns the end of
// that group. Records A B A B A become A A A B B and the result is 3. Matches beyond the cap stay
// behind for a later call, and the order of the rest may change.
size_t BillboardBatchManager::GatherGroup(BillboardInstance* instances, size_t first, size_t end)
{
    const SharedBillboardData* data = instances[first].data;
    // 16-bit indices: a group's vertices must fit one chunk's index range, so a large shape
    // splits sooner than the instance cap alone would.
    const size_t cap = std::max<size_t>(1, MaxGroupInstances(data->vertices.size()));
    size_t j = first + 1;
    for (size_t i = first + 1; i < end && j - first < cap; ++i)
    {
        if (instances[i].data != data)
            continue;
        if (i != j)
            std::swap(instances[i], instances[j]);
        ++j;
    }
    return j;
}

void BillboardBatchManager::SplitGroup(size_t groupFirst, size_t count, dynamic_array<JobSplit>& out)
{
    out.clear_keep_memory();
    // Rounding down gives each job at least kInstancesPerJob instances, except when the whole
    // group is smaller and becomes one job.
    const size_t k = count < kInstancesPerJob ? 1 : count / kInstancesPerJob;
    const size_t share = count / k;
    for (size_t j = 0; j < k; ++j)
    {
        const size_t first = groupFirst + j * share;
        // The last job takes the remainder, so the shares add up to the count: 1000 instances in 3
        // jobs become 333, 333 and 334.
        out.push_back({first, j + 1 == k ? count - j * share : share});
    }
}

void BillboardBatchManager::BillboardBatchJob(void* jobData)
{
    BillboardBatchJobData* job = static_cast<BillboardBatchJobData*>(jobData);
    // The job may run without output memory. It then writes nothing but must still reach the
    // releases below.
    if (job->header.outputVertices != nullptr && job->header.outputIndices != nullptr)
        TransformBillboards(job->header.outputVertices, job->header.outputIndices, *job->data, job->buffer->instances.data(),
                            job->first, job->end, job->groupFirst);
    // Gives back the two references SubmitGroup took for this job and then deletes the job itself,
    // so each job may run only once and nothing may touch it afterwards.
    job->data->ReleaseRef();
    job->buffer->Release();
    DERUD_DELETE(job, kMemTempJobAlloc);
}

void BillboardBatchManager::SubmitGroup(const ChannelAssigns& channels, size_t first, size_t end)
{
    const SharedBillboardData& data = *m_Current->instances[first].data;
    const uint32_t nv = (uint32_t)data.vertices.size();
    const uint32_t ni = (uint32_t)data.indices.size();
    // Leaves before a fence is created or a reference taken, so there is nothing to undo.
    if (nv == 0 || ni == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    dynamic_array<JobSplit> splits(kMemTempAlloc);
    SplitGroup(first, end - first, splits);
    dynamic_array<GeometryJobInstruction> instructions(kMemTempAlloc);
    instructions.resize_initialized(splits.size(), GeometryJobInstruction());
    // One fence covers all jobs of the group.
    const UniqueSmallID fence = device.CreateGeometryJobFence();
    for (size_t s = 0; s < splits.size(); ++s)
    {
        BillboardBatchJobData* job = DERUD_NEW(BillboardBatchJobData, kMemTempJobAlloc)();
        // Taken before scheduling, because a job may run after the asset has moved to another
        // record and after the manager has let go of the buffer.
        data.AddRef();
        m_Current->AddRef();
        job->data = &data;
        job->buffer = m_Current;
        // The range is in positions of the whole shared buffer, while groupFirst lets the job
        // number its vertices from the start of the group.
        job->first = splits[s].first;
        job->end = splits[s].first + splits[s].count;
        job->groupFirst = first;
        GeometryJobInstruction& instruction = instructions[s];
        instruction.fence = fence;
        // BillboardBatchJob casts the pointer it receives back to the whole job struct, so the
        // header must stay its first member.
        instruction.data = &job->header;
        instruction.vertexStride = kVertexStride;
        // Sizes each job's own part of the output. The parts add up to the totals given to
        // DrawChunk below, because the splits cover the group without gaps.
        instruction.vertexCount = nv * (uint32_t)splits[s].count;
        instruction.indexCount = ni * (uint32_t)splits[s].count;
    }
    DynamicVBOChunkHandle handle;
    // From here on the jobs own themselves and may already be deleted, so the code below uses the
    // local values and the batch's record, not the job pointers.
    device.ScheduleDynamicVBOGeometryJobsInternal(&BillboardBatchJob, instructions.data(), (int)instructions.size(), kPrimitiveTriangles,
                                                  &handle);
    device.PutGeometryJobFence(fence);
    ShaderPropertySheet* sheet = DERUD_NEW(ShaderPropertySheet, kMemTempAlloc)(kMemTempAlloc);
    FillBatchProperties(*sheet, data);
    device.SetShaderPropertiesCopied(sheet);
    sheet->Release(kMemTempAlloc);
    MeshVertexFormat& format = GetVertexFormat();
    DynamicVBO::DrawParams params;
    params.stride = kVertexStride;
    params.vertexCount = nv * (uint32_t)(end - first);
    params.indexCount = ni * (uint32_t)(end - first);
    device.GetDynamicVBO().DrawChunk(handle, channels, format.GetChannelMask(),
                                     format.GetVertexDeclaration(channels.GetSourceMap(), nullptr), &params);
}

void BillboardBatchManager::EndBatchAndSubmit(const ChannelAssigns& channels)
{
    if (m_Current == nullptr)
        return;
    dynamic_array<BillboardInstance>& instances = m_Current->instances;
    if (!instances.empty())
    {
        // Instance positions are in world space already, so the world matrix must be the identity.
        GetGfxDevice().SetWorldMatrixAndType(Matrix4x4f::identity, kTransformTypeNoScale);
        for (size_t d = 0; d < instances.size();)
        {
            // Swaps touch only entries after d, so instances of groups already handed to jobs stay
            // in place while those jobs read them. The array must not grow here either, since that
            // could move its memory.
            const size_t j = GatherGroup(instances.data(), d, instances.size());
            SubmitGroup(channels, d, j);
            d = j;
        }
    }
    // Drops the manager's reference. The buffer lives on until its last job has finished, or goes
    // now if no job holds it.
    m_Current->Release();
    m_Current = nullptr;
}
