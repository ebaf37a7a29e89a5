#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class BuiltinShaderParamValues;
class Camera;
class MeshVertexFormat;
class ShaderPropertySheet;
struct ChannelAssigns;
struct SharedBillboardData;

// The one service that draws billboards: the per-camera billboard shader values, the per-asset
// properties (size, image count, atlas rectangles), and the expansion of instances into
// vertices and 16-bit indices, singly or in batches whose expansion runs in geometry jobs
// writing one dynamic-buffer chunk per group.
//
// Threads: main thread. The jobs hold a reference on the instance buffer and on the shared data,
// so a batch may end (and assets change by copy-on-write) while they still run.
class BillboardBatchManager
{
public:
    static constexpr uint32_t kVertexStride = 36;         // position, uv, (width, height, rotation, extra)
    static constexpr uint32_t kChannels = 0x19;           // position, first and second texture coordinates
    static constexpr int kMaxImages = 16;                 // the rectangle property names that exist
    static constexpr uint32_t kInstancesPerJob = 512;     // smallest share of a job in a large group
    static constexpr uint32_t kMaxGroupInstances = 65535;
    static constexpr uint32_t kMaxGroupVertices = 65536;  // what 16-bit indices address in one chunk

    struct BillboardInstance
    {
        const SharedBillboardData* data;
        Vector3f position;
        float widthScale;
        float heightScale;
        float rotation;
        float extraValue;
    };

    // Created with one reference (the manager's); freed by the release that drops the last.
    struct SharedInstanceBuffer
    {
        std::atomic<int> refCount{1};
        dynamic_array<BillboardInstance> instances{kMemTempJobAlloc};
        void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
        void Release();
    };

    struct BillboardBatchJobData
    {
        GeometryJobData header;
        const SharedBillboardData* data;   // one reference held
        SharedInstanceBuffer* buffer;      // one reference held
        size_t first, end;                 // instance range
        size_t groupFirst;                 // positions in the chunk count from here
    };

    // One group's jobs: the first instance of each and how many it expands.
    struct JobSplit
    {
        size_t first;
        size_t count;
    };

    static BillboardBatchManager& Get();
    static void StaticInitialize();
    static void StaticCleanup();

    // Tangent, normal and angle from the camera's backward axis (see the .cpp).
    static void CalculateBillboardProperties(const Matrix4x4f& worldToCamera, Vector3f& tangent, Vector3f& normal, float& angle);
    // "derud_BillboardInfo", "derud_BillboardSize" and the image rectangles (the first 16).
    static void FillBatchProperties(ShaderPropertySheet& sheet, const SharedBillboardData& data);
    // Instances [first, end) into 36-byte vertices and their indices; instance i is at chunk
    // position i - groupFirst. Pure: any thread.
    static void TransformBillboards(void* vertices, uint16_t* indices, const SharedBillboardData& data,
                                    const BillboardInstance* instances, size_t first, size_t end, size_t groupFirst);
    // The largest group for a shape of `vertexCount` vertices (0 for a shape without any).
    static size_t MaxGroupInstances(size_t vertexCount);
    // k = 1 below 512 instances, else g / 512 jobs of g / k, the last one taking the rest.
    static void SplitGroup(size_t groupFirst, size_t count, dynamic_array<JobSplit>& out);
    // Reorders [first, end) so the instances sharing instance first's data and fitting one
    // group come first; returns the group's end.
    static size_t GatherGroup(BillboardInstance* instances, size_t first, size_t end);

    void SetBillboardShaderProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                                 const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition) const;

    // A scope over a keyword set and the device's built-in values for a view that is not the
    // camera's (a light's shadow views): it saves the face-camera keyword and the three billboard
    // vectors, Apply sets them for the view, and the scope's end puts them back when Apply ran.
    class AutoBillboardShaderProps
    {
    public:
        AutoBillboardShaderProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values);
        ~AutoBillboardShaderProps();
        AutoBillboardShaderProps(const AutoBillboardShaderProps&) = delete;
        AutoBillboardShaderProps& operator=(const AutoBillboardShaderProps&) = delete;

        void Apply(bool faceCameraPosition, const Matrix4x4f& worldToView, const Vector3f& viewPosition);

    private:
        ShaderKeywordSet& m_Keywords;
        BuiltinShaderParamValues& m_Values;
        bool m_KeywordWasOn;
        Vector4f m_Saved[3];
        bool m_Applied = false;
    };
    void MakeTempProperties(ShaderPropertySheet& sheet, const Camera& camera, const SharedBillboardData& data) const;

    void DrawSingleBillboard(const ChannelAssigns& channels, const SharedBillboardData& data, float widthScale, float heightScale,
                             float rotation, float extraValue, int instanceID);
    void BeginBatch(size_t expectedInstances);
    bool AddBatchInstance(const SharedBillboardData& data, const Vector3f& position, float widthScale, float heightScale,
                          float rotation, float extraValue);
    void EndBatchAndSubmit(const ChannelAssigns& channels);

    static MeshVertexFormat& GetVertexFormat();
    int GetFaceCameraPositionKeyword() const { return m_FaceCameraPositionKeyword; }

private:
    BillboardBatchManager();
    static void BillboardBatchJob(void* jobData);
    void SubmitGroup(const ChannelAssigns& channels, size_t first, size_t end);

    SharedInstanceBuffer* m_Current = nullptr;
    int m_FaceCameraPositionKeyword;
};

// The manager's fixed names, by image number for the rectangles.
extern const char* const kBillboardImageTexCoordNames[BillboardBatchManager::kMaxImages];
