/*
 * Checks how billboards are gathered, split into jobs and expanded into vertices and indices, and
 * which shader values go with them. The early tests call the batch manager's static steps one at a
 * time in the order a batch needs them: group instances by shared data, divide a group, then write
 * its vertices. The property tests read values back from a sheet by name. The last test runs whole
 * batches through a null device with different worker counts and compares the bytes. Instances
 * hold plain pointers to the shared data, so each test keeps its own reference until the work is
 * done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Graphics/Billboard/SharedBillboardData.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"

namespace
{
typedef BillboardBatchManager::BillboardInstance Instance;

// The caller owns the one reference and ends with ReleaseRef. The label must be kMemRenderer, the
// one ReleaseRef passes on.
SharedBillboardData* MakeQuad()
{
    SharedBillboardData* data = DERUD_NEW(SharedBillboardData, kMemRenderer)(kMemRenderer);
    data->width = 1;
    data->height = 2;
    const Vector2f quad[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    data->vertices.assign(quad, quad + 4);
    data->indices.assign(triangles, triangles + 6);
    data->imageTexCoords.push_back(Vector4f(0, 0, 1, 1));
    return data;
}

// Looking a name up also registers it in the running name registry, which the registry test uses
// to fill up ids.
DuvoraDod::FastPropertyName Name(const char* text)
{
    DuvoraDod::FastPropertyName name;
    name.Init(text);
    return name;
}

TEST(BillboardBatchTest, CameraValuesTurnAboutTheVerticalAxisOnly)
{
    struct Case
    {
        const char* what;
        Matrix4x4f worldToCamera;
        Vector3f tangent, normal;
        float angle;
    };
    Matrix4x4f down;  // looking straight down: the backward axis is +y
    // SetTRS builds the camera's placement in the world; the function under test wants the
    // opposite direction, hence the inverse.
    down.SetTRS(Vector3f(0, 0, 0), EulerToQuaternion(Vector3f(1.5707964f, 0, 0)), Vector3f(1, 1, 1));
    Matrix4x4f downView;
    InvertMatrix4x4_General3D(down.GetPtr(), downView.GetPtr());
    // The normal is Y x tangent and the angle is atan2(normal.z, normal.x). For the identity, Y x
    // (-1, 0, 0) = (0, 0, 1) and atan2(1, 0) = 1.5707964. The second case has no usable horizontal
    // view direction, yet must still give unit vectors.
    const Case cases[] = {
        {"identity", Matrix4x4f::identity, Vector3f(-1, 0, 0), Vector3f(0, 0, 1), 1.5707964f},
        // The right axis (1, 0, 0) as the tangent; Y x tangent = (0, 0, -1); atan2(-1, 0) + 2 pi.
        {"straight down", downView, Vector3f(1, 0, 0), Vector3f(0, 0, -1), 4.712389f},
    };
    for (const Case& c : cases)
    {
        Vector3f tangent, normal;
        float angle;
        BillboardBatchManager::CalculateBillboardProperties(c.worldToCamera, tangent, normal, angle);
        EXPECT_NEAR(0.0f, Magnitude(tangent - c.tangent), 1e-5f) << c.what;
        EXPECT_NEAR(0.0f, Magnitude(normal - c.normal), 1e-5f) << c.what;
        EXPECT_NEAR(c.angle, angle, 1e-5f) << c.what;
        // The angle lies in [0, 2 pi), so a negative atan2 result must have had a full turn added.
        EXPECT_GE(angle, 0.0f) << c.what;
        EXPECT_LT(angle, 6.2831855f) << c.what;
    }
}

// A shadow view's scope: Apply gives the values of that view, the scope's end the camera's again;
// a scope never applied leaves whatever was set meanwhile.
TEST(BillboardBatchTest, AShadowViewsScopePutsTheCameraValuesBack)
{
    BillboardBatchManager& manager = BillboardBatchManager::Get();
    const int faceCamera = manager.GetFaceCameraPositionKeyword();
    // Compares every vector parameter, not just the billboard ones, so a scope that disturbed any
    // other vector would show up too.
    auto sameVectors = [](const BuiltinShaderParamValues& a, const BuiltinShaderParamValues& b) {
        for (int i = 0; i < kShaderVecCount; ++i)
            if (!(a.GetVectorParam(i) == b.GetVectorParam(i)))
                return false;
        return true;
    };
    ShaderKeywordSet keywords;
    BuiltinShaderParamValues values;
    manager.SetBillboardShaderProps(keywords, values, true, Matrix4x4f::identity, Vector3f(1, 2, 3));
    // A copy, because `values` itself is overwritten by the scopes below.
    const BuiltinShaderParamValues cameraValues = values;
    Matrix4x4f lightView;
    lightView.SetTRS(Vector3f(0, 4, 0), EulerToQuaternion(Vector3f(0.7f, 0.3f, 0)), Vector3f(1, 1, 1));
    {
        BillboardBatchManager::AutoBillboardShaderProps scope(keywords, values);
        scope.Apply(false, lightView, Vector3f(0, 0, 0));
        // The expected values are computed into a fresh set. That can be compared whole because
        // `values` also began fresh and has had only billboard values written to it.
        ShaderKeywordSet viewKeywords;
        BuiltinShaderParamValues viewValues;
        manager.SetBillboardShaderProps(viewKeywords, viewValues, false, lightView, Vector3f(0, 0, 0));
        EXPECT_FALSE(keywords.IsEnabled(faceCamera));
        EXPECT_TRUE(sameVectors(viewValues, values)) << "the light's view";
    }
    // The scope has ended by here, so both the keyword and the vectors must be those of the camera
    // call.
    EXPECT_TRUE(keywords.IsEnabled(faceCamera));
    EXPECT_TRUE(sameVectors(cameraValues, values)) << "the camera's values are back";

    {
        // Between this scope's start and end the values are set directly, without Apply. Restoring
        // at the end regardless would turn the keyword on again and fail the check below.
        BillboardBatchManager::AutoBillboardShaderProps unused(keywords, values);
        manager.SetBillboardShaderProps(keywords, values, false, lightView, Vector3f(0, 0, 0));
    }
    EXPECT_FALSE(keywords.IsEnabled(faceCamera)) << "never applied: nothing restored";
}

TEST(BillboardBatchTest, GroupsOfAlternatingAssetsAreGatheredPerAsset)
{
    SharedBillboardData* a = MakeQuad();
    SharedBillboardData* b = MakeQuad();
    std::vector<Instance> instances;
    for (int i = 0; i < 4; ++i)
        instances.push_back({i % 2 == 0 ? a : b, Vector3f((float)i, 0, 0), 1, 1, 0, 0});
    // GatherGroup reorders the array in place and returns the end of the group that starts at the
    // given position. That end is the start for the next call.
    const size_t first = BillboardBatchManager::GatherGroup(instances.data(), 0, 4);
    ASSERT_EQ(2u, first);
    const size_t second = BillboardBatchManager::GatherGroup(instances.data(), first, 4);
    EXPECT_EQ(4u, second);
    const SharedBillboardData* order[4] = {a, a, b, b};
    // The input was a, b, a, b at x = 0, 1, 2, 3. After gathering, a has 0 and 2, b has 1 and 3,
    // each still in its first order.
    const float x[4] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(order[i], instances[(size_t)i].data) << i;
        EXPECT_EQ(x[i], instances[(size_t)i].position.x) << i;
    }
    a->ReleaseRef();
    b->ReleaseRef();
}

TEST(BillboardBatchTest, GroupsSplitIntoJobsOfAtLeast512)
{
    struct Case
    {
        size_t count;
        std::vector<size_t> jobs;
    };
    // The number of jobs is the count divided by 512, rounded down but at least one: 1100 / 512
    // gives 2 jobs of 550. 1535 also gives 2, since three jobs would fall below 512, and the odd
    // instance goes to the second.
    const Case cases[] = {{1100, {550, 550}}, {1024, {512, 512}}, {511, {511}}, {1535, {767, 768}}, {1, {1}}};
    dynamic_array<BillboardBatchManager::JobSplit> splits(kMemTempAlloc);
    for (const Case& c : cases)
    {
        // The group starts at 10 so that ranges counted from 0 by mistake would be noticed.
        // `splits` is reused, so each call has to replace what the last one left.
        BillboardBatchManager::SplitGroup(10, c.count, splits);
        ASSERT_EQ(c.jobs.size(), splits.size()) << c.count;
        size_t next = 10;
        for (size_t j = 0; j < splits.size(); ++j)
        {
            // Each job starts where the one before it ended, with no gap or overlap.
            EXPECT_EQ(next, splits[j].first) << c.count;
            EXPECT_EQ(c.jobs[j], splits[j].count) << c.count;
            next += splits[j].count;
        }
    }
}

TEST(BillboardBatchTest, AGroupStaysWithinSixteenBitIndices)
{
    struct Case
    {
        size_t vertices;
        size_t expected;
    };
    // 4 x 16384 = 65536 vertices addressable; 3 vertices: the 65535-instance cap comes first.
    const Case cases[] = {{4, 16384}, {3, 21845}, {1, 65535}, {0, 0}, {65535, 1}};
    // The limit is 65536 divided by the vertex count, rounded down: 65536 / 3 gives 21845 and
    // 65536 / 65535 gives 1. One vertex would allow 65536 instances, which the cap lowers to
    // 65535. An empty shape gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, BillboardBatchManager::MaxGroupInstances(c.vertices)) << c.vertices;

    SharedBillboardData* quad = MakeQuad();
    std::vector<Instance> instances(20000, Instance{quad, Vector3f(0, 0, 0), 1, 1, 0, 0});
    // All 20000 instances share one asset, so only the index limit can end the group, at 65536 / 4
    // = 16384.
    const size_t end = BillboardBatchManager::GatherGroup(instances.data(), 0, instances.size());
    EXPECT_EQ(16384u, end);
    // The last billboard of a full group addresses vertex 65535, and no index wraps.
    std::vector<float> vertices(36 / 4 * 4 * 2);
    // Room for two billboards only: output starts at the front of the buffers, although the
    // instances come from the end of the group.
    std::vector<uint16_t> indices(12);
    // The last argument is the instance from which vertex numbers are counted. With 0, instance
    // 16382 begins at vertex 16382 * 4 = 65528 and instance 16383 ends at 65535, the largest
    // 16-bit value.
    BillboardBatchManager::TransformBillboards(vertices.data(), indices.data(), *quad, instances.data(), end - 2, end, 0);
    EXPECT_EQ(65535, *std::max_element(indices.begin(), indices.end()));
    EXPECT_EQ(65528, indices[0]);
    quad->ReleaseRef();
}

TEST(BillboardBatchTest, ExpansionWritesPositionShapeAndInstanceValues)
{
    SharedBillboardData* quad = MakeQuad();
    const Instance instances[2] = {{quad, Vector3f(1, 2, 3), 0.5f, 2, 1.5f, 7}, {quad, Vector3f(4, 5, 6), 1, 1, 0, 0}};
    float vertices[9 * 8];
    uint16_t indices[12];
    BillboardBatchManager::TransformBillboards(vertices, indices, *quad, instances, 0, 2, 0);
    // The nine floats of a vertex are position, corner in the unit square, width scale, height
    // scale, rotation and extra value. Corners are not scaled here; the scales travel beside them.
    const float first[9] = {1, 2, 3, 0, 0, 0.5f, 2, 1.5f, 7};
    EXPECT_EQ(0, std::memcmp(first, vertices, sizeof(first)));
    // Vertex 5 is the second corner, (1, 0), of the second billboard, at float 9 * 5 = 45.
    const float sixth[9] = {4, 5, 6, 1, 0, 1, 1, 0, 0};
    EXPECT_EQ(0, std::memcmp(sixth, vertices + 9 * 5, sizeof(sixth)));
    // The second billboard repeats the shape's indices with 4 added, the number of vertices before
    // it.
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(0, std::memcmp(expected, indices, sizeof(expected)));
    quad->ReleaseRef();
}

// Every word of every vertex, bit for bit (signed zeros and NaN payloads included), for shapes
// of one to seven corners and runs starting anywhere; nothing is written past the run's vertices.
TEST(BillboardBatchTest, ExpansionCopiesEveryWordBitForBitForAnyShape)
{
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(9);
    // One word in four, on average, is drawn from the special patterns, which purely random bits
    // would seldom hit.
    auto word = [&]() {
        const uint32_t specials[] = {0x80000000u, 0x7FC00001u, 0xFF800000u, 0x00000001u, 0x3F800000u};
        uint32_t bits = random() % 4 == 0 ? specials[random() % 5] : (uint32_t)random();
        float f;
        // Copies the bits, where a cast would convert the number's value.
        std::memcpy(&f, &bits, 4);
        return f;
    };
    for (size_t corners = 1; corners <= 7; ++corners)
    {
        SharedBillboardData* shape = DERUD_NEW(SharedBillboardData, kMemRenderer)(kMemRenderer);
        for (size_t v = 0; v < corners; ++v)
            shape->vertices.push_back(Vector2f(word(), word()));
        // Makes a fan around corner 0. The loop runs at least once and the indices are clamped, so
        // shapes too small for a triangle still get a valid one: one corner gives {0, 0, 0} and
        // two give {0, 1, 1}. Four corners give {0, 1, 2} and {0, 2, 3}.
        for (size_t v = 0; v + 2 < corners || v == 0; ++v)
        {
            const uint16_t triangle[3] = {0, (uint16_t)std::min(v + 1, corners - 1), (uint16_t)std::min(v + 2, corners - 1)};
            shape->indices.insert(shape->indices.end(), triangle, triangle + 3);
        }
        std::vector<Instance> instances(9);
        for (Instance& instance : instances)
            instance = {shape, Vector3f(word(), word(), word()), word(), word(), word(), word()};
        // The run starts at instance 0, 1 or 2 depending on the corner count. With 5 corners it
        // covers instances 2 to 8, which is 7 * 5 * 9 = 315 words.
        const size_t first = corners % 3, end = instances.size();
        const size_t words = (end - first) * corners * 9;
        // Four extra floats past the run hold a guard value that the expansion must leave alone.
        std::vector<float> vertices(words + 4, 0.0f);
        const float guard = word();
        for (size_t k = words; k < vertices.size(); ++k)
            vertices[k] = guard;
        std::vector<uint16_t> indices((end - first) * shape->indices.size());
        // Numbering starts at `first` here, and output again goes to the front of the buffers,
        // hence the (i - first) below.
        BillboardBatchManager::TransformBillboards(vertices.data(), indices.data(), *shape, instances.data(), first, end, first);
        for (size_t i = first; i < end; ++i)
            for (size_t v = 0; v < corners; ++v)
            {
                const Instance& instance = instances[i];
                const float expected[9] = {instance.position.x, instance.position.y, instance.position.z,
                                           shape->vertices[v].x, shape->vertices[v].y, instance.widthScale,
                                           instance.heightScale, instance.rotation, instance.extraValue};
                // Compares bytes because float equality would reject equal NaNs and accept zeros
                // of different sign.
                ASSERT_EQ(0, std::memcmp(expected, &vertices[((i - first) * corners + v) * 9], sizeof(expected)))
                    << corners << " corners, instance " << i << ", vertex " << v;
            }
        EXPECT_EQ(0, std::memcmp(&vertices[words], std::vector<float>(4, guard).data(), 4 * sizeof(float))) << corners;
        shape->ReleaseRef();
    }
}

class BillboardPropertiesTest : public ::testing::Test
{
protected:
    ScopedObjectModel m_Model;
};

// The vector property, or NaNs when the sheet lacks it.
Vector4f VectorOf(const ShaderPropertySheet& sheet, const char* name)
{
    // A missing property gives NaN, which equals nothing, so it fails a comparison instead of
    // passing for a zero vector.
    const int offset = sheet.FindPropertyOffset(Name(name), ShaderPropertySheet::kVector);
    return offset < 0 ? Vector4f(NAN, NAN, NAN, NAN) : sheet.GetVector(offset);
}

TEST_F(BillboardPropertiesTest, OneImageAndMoreThanSixteen)
{
    SharedBillboardData* data = MakeQuad();
    ShaderPropertySheet* sheet = DERUD_NEW(ShaderPropertySheet, kMemTempAlloc)(kMemTempAlloc);
    BillboardBatchManager::FillBatchProperties(*sheet, *data);
    // x is the number of images and y is 1 / (2 pi) = 0.159155, which turns an angle in radians
    // into a fraction of a full turn.
    const Vector4f info = VectorOf(*sheet, "derud_BillboardInfo");
    EXPECT_EQ(1.0f, info.x);
    EXPECT_NEAR(0.159155f, info.y, 1e-6f);
    EXPECT_EQ(Vector4f(1, 2, 0, 0), VectorOf(*sheet, "derud_BillboardSize"));
    EXPECT_EQ(Vector4f(0, 0, 1, 1), VectorOf(*sheet, "derud_BillboardImageTexCoords0"));
    // Twenty images: the first sixteen are set and the count says sixteen.
    data->imageTexCoords.clear();
    for (int i = 0; i < 20; ++i)
        data->imageTexCoords.push_back(Vector4f((float)i, 0, 1, 1));
    // Empties the sheet, so the values read next can only come from the second fill.
    sheet->Clear(true);
    BillboardBatchManager::FillBatchProperties(*sheet, *data);
    EXPECT_EQ(16.0f, VectorOf(*sheet, "derud_BillboardInfo").x);
    EXPECT_EQ(15.0f, VectorOf(*sheet, "derud_BillboardImageTexCoords15").x);
    // The label must match the one the sheet was created with.
    sheet->Release(kMemTempAlloc);
    data->ReleaseRef();
}

// Tools and tests may start the name registry more than once, and a new registry numbers its
// names from 0 again: the batch values must go under the names' ids in the running registry,
// never under ids an earlier one gave (which now stand for other names, or for none).
TEST_F(BillboardPropertiesTest, TheBatchValuesKeepTheirNamesWhenTheNameRegistryStartsAgain)
{
    SharedBillboardData* data = MakeQuad();
    ShaderPropertySheet* sheet = DERUD_NEW(ShaderPropertySheet, kMemTempAlloc)(kMemTempAlloc);
    // This first fill comes before the restart on purpose: ids remembered from it would be stale
    // in the second fill.
    BillboardBatchManager::FillBatchProperties(*sheet, *data);
    sheet->Clear(true);
    // Cleanup has to come before the new start, which begins with an empty set of names.
    CommonPropertyNames::StaticCleanup();
    CommonPropertyNames::StaticInitialize();
    // Registers forty other names first, so the batch names cannot land on the same ids by luck
    // when they are registered again.
    for (int i = 0; i < 40; ++i)
        Name(("_RegisteredFirst" + std::to_string(i)).c_str());
    BillboardBatchManager::FillBatchProperties(*sheet, *data);
    std::map<std::string, Vector4f> values;
    // Collects every vector in the sheet under the name its id has now. Comparing the whole map
    // also catches values stored under a wrong name, which a lookup by name would miss.
    for (int i = sheet->GetBegin(ShaderPropertySheet::kVector); i < sheet->GetEnd(ShaderPropertySheet::kVector); ++i)
        values[sheet->GetName(i).GetName()] = sheet->GetVector(sheet->GetOffset(i));
    const std::map<std::string, Vector4f> expected = {{"derud_BillboardInfo", Vector4f(1, 1.0f / 6.2831855f, 0, 0)},
                                                      {"derud_BillboardSize", Vector4f(1, 2, 0, 0)},
                                                      {"derud_BillboardImageTexCoords0", Vector4f(0, 0, 1, 1)}};
    EXPECT_EQ(expected, values);
    EXPECT_EQ(Vector4f(1, 2, 0, 0), VectorOf(*sheet, "derud_BillboardSize"));
    sheet->Release(kMemTempAlloc);
    data->ReleaseRef();
}

// A batch through the null device: the chunk's bytes are the same whatever the worker count.
class BillboardBatchWorkersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device is saved before it is replaced, because TearDown puts it back.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override { SetGfxDevice(m_Previous); }

    // Runs one batch and returns its vertex bytes followed by its index bytes. With no workers no
    // job queue is created, which gives the reference result. Instance i stands at (i, 0, -i), so
    // each one can be recognised in the output.
    std::vector<uint8_t> RunBatch(int workers, SharedBillboardData& data, size_t count)
    {
        if (workers > 0)
            CreateJobQueue("Derud Job System", "Worker Thread", workers);
        BillboardBatchManager& manager = BillboardBatchManager::Get();
        manager.BeginBatch(count);
        for (size_t i = 0; i < count; ++i)
            EXPECT_TRUE(manager.AddBatchInstance(data, Vector3f((float)i, 0, -(float)i), 1, 1, 0.25f * (float)(i % 8), 0));
        // This instance comes on top of the announced count. It must be refused and add nothing to
        // the vertex and index totals checked below.
        EXPECT_FALSE(manager.AddBatchInstance(data, Vector3f(0, 0, 0), 0, 1, 0, 0)) << "zero width is refused";
        ChannelAssigns channels;
        manager.EndBatchAndSubmit(channels);
        // The queue is taken down only after the batch was submitted, so the next run can start
        // one with another worker count.
        if (workers > 0)
            DestroyJobQueue();
        MemoryDynamicVBO& vbo = static_cast<MemoryDynamicVBO&>(m_Device.GetDynamicVBO());
        EXPECT_EQ((uint32_t)(4 * count), vbo.GetReleasedVertices() * vbo.GetLastStride() / 36);
        EXPECT_EQ((uint32_t)(6 * count), vbo.GetReleasedIndices());
        // Copied out because later runs draw through the same device and its buffer.
        std::vector<uint8_t> bytes(vbo.GetVertexMemory(), vbo.GetVertexMemory() + 36 * 4 * count);
        bytes.insert(bytes.end(), vbo.GetIndexMemory(), vbo.GetIndexMemory() + 2 * 6 * count);
        return bytes;
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(BillboardBatchWorkersTest, AThousandAndHundredInstancesGiveOneResultForAnyWorkerCount)
{
    SharedBillboardData* quad = MakeQuad();
    // 1100 instances make two jobs of 550, so the runs with workers really have work to share.
    const std::vector<uint8_t> reference = RunBatch(0, *quad, 1100);
    for (int workers : {1, 2, 8})
        EXPECT_EQ(reference, RunBatch(workers, *quad, 1100)) << workers;
    // Instance 600 (in the second job) at vertex 2400, index 3600.
    float vertex[9];
    std::memcpy(vertex, reference.data() + 36 * 4 * 600, sizeof(vertex));
    EXPECT_EQ(600.0f, vertex[0]);
    EXPECT_EQ(-600.0f, vertex[2]);
    uint16_t index;
    // The indices follow 1100 * 4 * 36 bytes of vertices, and each billboard has 6 indices of 2
    // bytes. The first index of instance 600 is its first vertex, 600 * 4 = 2400, counted from the
    // start of the group and not of its job.
    std::memcpy(&index, reference.data() + 36 * 4 * 1100 + 2 * 6 * 600, 2);
    EXPECT_EQ(2400, index);
    // Only the test's own reference may remain; a higher count would mean that a batch kept one.
    EXPECT_EQ(1, quad->GetRefCount()) << "the jobs released their references";
    quad->ReleaseRef();
}
} // namespace
