// What the generation chain writes: vertex defaults for missing channels, colours under canvas
// alpha and in linear space, index rebasing, the preprocessing ranges, and one result (batches
// and written bytes) for 0, 1, 2 and 8 workers and several forced cell sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/UI/Tests/CanvasTestSupport.h"
#include "Runtime/UI/UIGeometryJob.h"

namespace
{
using namespace UI;

// Drives WriteUIGeometry directly on the calling thread with hand-built instructions, so these
// tests see the bytes it writes without scheduling a job. The determinism fixture further down
// derives from this one but goes through whole canvas frames instead.
class GeometryJobTest : public canvastest::CanvasTest
{
protected:
    // Wraps a whole mesh in one valid instruction and returns the vertices written for it; the
    // indices come back through the reference parameter, which is resized to the mesh's index
    // count. The default of four vertex slots fits exactly one quad, so a larger mesh needs a
    // larger vertexSlots.
    static std::vector<CanvasVertex> Write(Mesh* mesh, const Matrix4x4f& transform, const ColorRGBAf& color, bool linear,
                                           std::vector<uint16_t>& indices, uint32_t baseVertex = 0, size_t vertexSlots = 4)
    {
        // The instruction holds a bare pointer to this data, so the reference taken here is
        // released only after WriteUIGeometry has returned. Acquiring on each call also lets a
        // test change the mesh's colours between two calls and see the new ones.
        SharedMeshData* data = mesh->AcquireSharedMeshData();
        TransformGeometryInstruction instruction;
        instruction.meshData = data;
        instruction.firstVertex = 0;
        instruction.vertexCount = data->GetVertexCount();
        instruction.firstIndexByte = 0;
        instruction.indexCount = data->GetIndexCount();
        instruction.transform = transform;
        instruction.color = color;
        instruction.baseVertex = baseVertex;
        instruction.valid = true;
        std::vector<CanvasVertex> vertices(vertexSlots);
        // 0xFFFF is no index of a four-vertex quad, so a slot that was never written shows up when
        // a test compares the list.
        indices.assign(instruction.indexCount, 0xFFFF);
        // Both destination sizes are in bytes, not elements: an index takes two.
        WriteUIGeometry(&instruction, 1, linear, vertices.data(), vertices.size() * sizeof(CanvasVertex), indices.data(),
                        indices.size() * 2);
        data->Release();
        return vertices;
    }
};

TEST_F(GeometryJobTest, MissingChannelsTakeTheirDefaults)
{
    Mesh* mesh = MakeQuadMesh(0, 0, 10, 20, 0, false);
    Matrix4x4f transform;
    transform.SetTRS(Vector3f(5, 6, 0), Quaternionf::identity, Vector3f(2, 2, 2));
    std::vector<uint16_t> indices;
    const std::vector<CanvasVertex> v = Write(mesh, transform, ColorRGBAf(1, 1, 1, 1), false, indices);
    EXPECT_EQ(Vector3f(5, 6, 0), v[0].position);
    // Vertex 2 is the corner opposite vertex 0: (10, 20) scaled by 2 is (20, 40), and moved by (5,
    // 6) gives (25, 46).
    EXPECT_EQ(Vector3f(25, 46, 0), v[2].position);
    for (const CanvasVertex& vertex : v)
    {
        // Transformed like a position, the normal would come out as (0, 0, -2) under the scale of
        // 2.
        EXPECT_EQ(Vector3f(0, 0, -1), vertex.normal) << "the normal matrix drops the scale";
        EXPECT_EQ(Vector4f(1, 0, 0, -1), vertex.tangent);
        EXPECT_EQ(255, vertex.color.r);
        EXPECT_EQ(255, vertex.color.a);
        EXPECT_EQ(Vector2f(0, 0), vertex.uv1);
    }
    EXPECT_EQ(Vector2f(1, 1), v[2].uv0);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 3, 0}), indices);
}

TEST_F(GeometryJobTest, IndicesAreRelativeToTheSubBatchBase)
{
    // The second element of a sub-batch at base vertex 0 starts at vertex 4 of the buffer; an
    // element of a later sub-batch starts again at its own base.
    Mesh* mesh = MakeQuadMesh(0, 0, 1, 1);
    SharedMeshData* data = mesh->AcquireSharedMeshData();
    TransformGeometryInstruction first;
    first.meshData = data;
    first.vertexCount = 4;
    first.indexCount = 6;
    first.valid = true;
    // All three instructions share one mesh and one reference. They differ only in base vertex:
    // the second keeps base 0 although its vertices land at 4 to 7, and the third has base 8,
    // which is where its vertices start.
    TransformGeometryInstruction second = first, third = first;
    third.baseVertex = 8;
    const TransformGeometryInstruction all[3] = {first, second, third};
    std::vector<CanvasVertex> vertices(12);
    std::vector<uint16_t> indices(18);
    WriteUIGeometry(all, 3, false, vertices.data(), vertices.size() * sizeof(CanvasVertex), indices.data(), indices.size() * 2);
    // An index is the mesh's own index plus the element's place in the vertex buffer minus the
    // base: 0 + 4 - 0 = 4 for the second element, 0 + 8 - 8 = 0 for the third.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 0, 1, 2, 2, 3, 0}), indices);
    // Never beyond the destination: a buffer too small for the third element keeps its bytes.
    std::vector<CanvasVertex> small(8);
    // There is index room for all three elements but vertex room for only two, so the vertex limit
    // alone has to keep the third one out.
    std::vector<uint16_t> smallIndices(18, 0xABCD);
    WriteUIGeometry(all, 3, false, small.data(), small.size() * sizeof(CanvasVertex), smallIndices.data(), smallIndices.size() * 2);
    // Slot 12 is the third element's first index, after two elements of six.
    EXPECT_EQ(0xABCD, smallIndices[12]);
    data->Release();
}

TEST_F(GeometryJobTest, ColoursUnderCanvasAlphaAndLinearSpace)
{
    // Canvas alpha 0.5 is the byte 128: the element alpha times 128 / 255 before quantisation.
    RenderableUIInstruction record;
    record.subMesh.vertexCount = 4;
    record.subMesh.indexCount = 6;
    record.color = ColorRGBAf(1, 1, 1, 1);
    record.material = PPtr<Derud::Material>(1);
    TransformGeometryInstruction geometry;
    Batches batches;
    PrepareBatchess(batches, &record, &geometry, 1, ColorRGBAf(1, 1, 1, CanvasAlphaByte(0.5f) / 255.0f), false);
    // The element's own alpha is 1, so the product is the canvas factor itself. Times 255 it is
    // 128 exactly, whereas a plain 0.5 would give 127.5 and leave the byte to rounding.
    EXPECT_FLOAT_EQ(128 / 255.0f, geometry.color.a);
    Mesh* mesh = MakeQuadMesh(0, 0, 1, 1);
    std::vector<uint16_t> indices;
    EXPECT_EQ(128, Write(mesh, Matrix4x4f::identity, geometry.color, false, indices)[0].color.a);

    // A mid-grey vertex under a white element: converted to linear before it is written.
    const ColorRGBA32 grey[4] = {ColorRGBA32(128, 128, 128, 255), ColorRGBA32(128, 128, 128, 255), ColorRGBA32(128, 128, 128, 255),
                                 ColorRGBA32(128, 128, 128, 255)};
    mesh->SetColors(grey, 4);
    EXPECT_EQ(128, Write(mesh, Matrix4x4f::identity, ColorRGBAf(1, 1, 1, 1), false, indices)[0].color.r);
    const CanvasVertex linear = Write(mesh, Matrix4x4f::identity, ColorRGBAf(1, 1, 1, 1), true, indices)[0];
    // 128 / 255 is about 0.502 in sRGB, which is 0.2159 in linear space; times 255 that is 55.04.
    EXPECT_EQ(55, linear.color.r) << "0.2159 of 255";
    EXPECT_EQ(255, linear.color.a) << "alpha stays as it is";
}

// A mesh whose colours a script set as Color keeps them as floats: they are drawn as they are,
// like the bytes of the vertex helper's lists, not as white.
TEST_F(GeometryJobTest, FloatColoursAreDrawnLikeByteColours)
{
    const ColorRGBAf floats[4] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f),
                                  ColorRGBAf(0, 0, 1, 1)};
    // Red and blue consist of zeros and ones, which the linear conversion leaves alone, so only
    // the grey row tells the two modes apart: 0.5 becomes 128 without conversion and 55 with it.
    // Its alpha is 128 in both, as alpha is not converted.
    const struct
    {
        bool linear;
        ColorRGBA32 red, grey, blue;
    } rows[] = {
        {false, ColorRGBA32(255, 0, 0, 255), ColorRGBA32(128, 128, 128, 128), ColorRGBA32(0, 0, 255, 255)},
        {true, ColorRGBA32(255, 0, 0, 255), ColorRGBA32(55, 55, 55, 128), ColorRGBA32(0, 0, 255, 255)},
    };
    for (const auto& row : rows)
    {
        Mesh* mesh = MakeQuadMesh(0, 0, 1, 1, 0, false);
        mesh->SetColors(floats, 4);
        std::vector<uint16_t> indices;
        const std::vector<CanvasVertex> v = Write(mesh, Matrix4x4f::identity, ColorRGBAf(1, 1, 1, 1), row.linear, indices);
        EXPECT_EQ(row.red, v[0].color) << "linear " << row.linear;
        EXPECT_EQ(row.red, v[1].color) << "linear " << row.linear;
        EXPECT_EQ(row.grey, v[2].color) << "linear " << row.linear;
        EXPECT_EQ(row.blue, v[3].color) << "linear " << row.linear;
        // The element's colour still tints them.
        EXPECT_EQ(ColorRGBA32(128, 0, 0, 255), Write(mesh, Matrix4x4f::identity, ColorRGBAf(0.5f, 1, 1, 1), false, indices)[0].color);
    }
}

TEST_F(GeometryJobTest, PreprocessingRanges)
{
    BlockRange ranges[kMaxUIPreprocessJobs];
    // The sizes of a case add up to its count. For 100001 elements on 8 workers there are 16
    // ranges: 100001 / 16 rounded up is 6251, fifteen of those cover 93765, and the last range
    // takes the remaining 6236.
    const struct
    {
        int count, workers;
        std::vector<size_t> sizes;
    } cases[] = {
        {3000, 2, {1000, 1000, 1000}},
        {3000, 0, {3000}},
        {500, 8, {500}},
        {100001, 8, {6251, 6251, 6251, 6251, 6251, 6251, 6251, 6251, 6251, 6251, 6251, 6251, 6251, 6251, 6251, 6236}},
    };
    for (const auto& c : cases)
    {
        // The return value is how many ranges were filled in; entries past it are not part of the
        // split.
        const int jobs = ConfigureUIPreprocessRanges(ranges, c.count, c.workers);
        std::vector<size_t> sizes;
        for (int i = 0; i < jobs; ++i)
            sizes.push_back(ranges[i].rangeSize);
        EXPECT_EQ(c.sizes, sizes) << c.count << " on " << c.workers;
    }
}

// A canvas of overlapping and separate elements in three materials and two textures, nested
// canvases included: the same batches and bytes whatever runs the jobs.
class GenerationDeterminismTest : public GeometryJobTest
{
protected:
    // Batches are kept as text so that a mismatch can be printed, while the geometry is compared
    // byte for byte.
    struct Result
    {
        std::string batches;
        std::vector<uint8_t> vertices;
        std::vector<uint8_t> indices;
        bool operator==(const Result& o) const { return batches == o.batches && vertices == o.vertices && indices == o.indices; }
    };

    void BuildScene()
    {
        m_Canvas = &MakeCanvas("Canvas", kScreenSpaceOverlay);
        Derud::Material* materials[3] = {MakeMaterial(), MakeMaterial(), MakeMaterial()};
        Texture2D* textures[2] = {MakeTexture(4, 4), MakeTexture(8, 8)};
        Transform* parent = &TransformOf(*m_Canvas);
        for (int i = 0; i < 300; ++i)
        {
            // Positions and sizes come from the loop counter alone, with no random source. Widths
            // run from 20 to 110 and heights from 20 to 68, so some elements overlap and others
            // stand apart.
            const float x = (float)((i * 37) % 900), y = (float)((i * 53) % 700);
            const float w = 20.0f + (float)(i % 7) * 15.0f, h = 20.0f + (float)(i % 5) * 12.0f;
            MakeElement("Element", parent, Rectf(x, y, w, h), materials[i % 3], textures[(i / 3) % 2]);
            if (i == 150)
            {
                // Made after 151 of the root's elements and before the other 149, so the nested
                // canvas does not sit at either end of the root's children.
                UI::Canvas& nested = MakeCanvas("Nested", kScreenSpaceOverlay, parent);
                MakeElement("Inner", &TransformOf(nested), Rectf(10, 10, 50, 50), materials[1]);
            }
        }
    }

    // Regenerates the same scene under one setup and copies out what was produced. BuildScene must
    // have run first, since it sets m_Canvas. With 0 workers no job queue is created.
    Result Generate(int workers, int cellSize)
    {
        if (workers > 0)
            CreateJobQueue("Derud Job System", "Worker Thread", workers);
        UI::Canvas::SetForcedCellSizeForTests(cellSize);
        // Nothing in the scene changes between runs, so without this a run could simply hand back
        // the batches of the one before.
        m_Canvas->MarkAllDirty();
        Frame();
        Result result;
        const Batches& b = m_Canvas->GetBatches();
        for (const Batch& batch : b.batches)
        {
            result.batches += batch.nestedCanvas ? "N" : "B" + std::to_string(batch.material.GetInstanceID());
            for (int i = 0; i < batch.subBatchCount; ++i)
            {
                const DrawBuffersRange& r = b.subBatches[batch.firstSubBatch + i].range;
                result.batches += "(" + std::to_string(r.firstIndexByte) + "," + std::to_string(r.indexCount) + "," +
                                  std::to_string(r.baseVertex) + "," + std::to_string(r.vertexCount) + ")";
            }
        }
        const uint8_t* vb = NullGfxDevice::GetBufferContents(b.vertexBuffer);
        const uint8_t* ib = NullGfxDevice::GetBufferContents(b.indexBuffer);
        const DrawBuffersRange* last = b.usedSubBatchCount > 0 ? &b.subBatches[b.usedSubBatchCount - 1].range : nullptr;
        // The used part of the buffer ends where the last used sub-batch ends: base vertex 8 with
        // 4 vertices makes 12. Bytes beyond that are left out of the comparison. With no sub-batch
        // both counts are 0.
        const size_t vertexCount = last != nullptr ? last->baseVertex + last->vertexCount : 0;
        const size_t indexCount = last != nullptr ? last->firstIndexByte / 2 + last->indexCount : 0;
        if (vb != nullptr)
            result.vertices.assign(vb, vb + vertexCount * sizeof(CanvasVertex));
        if (ib != nullptr)
            result.indices.assign(ib, ib + indexCount * 2);
        // Each run has its own queue, so this one goes before the next run creates another with a
        // different worker count; the results are already copied by then.
        if (workers > 0)
            DestroyJobQueue();
        return result;
    }

    UI::Canvas* m_Canvas = nullptr;
};

TEST_F(GenerationDeterminismTest, SameResultForAnyWorkerCountAndCellSize)
{
    BuildScene();
    const Result reference = Generate(0, 0);
    // Empty results would all compare equal, and the loop below would pass without testing
    // anything.
    ASSERT_FALSE(reference.vertices.empty());
    EXPECT_NE(std::string::npos, reference.batches.find('N')) << "the nested canvas has its placeholder batch";
    // Twenty runs; the first repeats the reference settings, which checks that regenerating alone
    // changes nothing.
    for (int workers : {0, 1, 2, 8})
        for (int cell : {0, 1, 13, 100, 5000})
        {
            const Result result = Generate(workers, cell);
            // The message shows only the start of the batch text, so a difference further on, or
            // one in the vertex or index bytes, is not visible in it.
            EXPECT_TRUE(result == reference) << workers << " workers, cell " << cell << ": " << result.batches.substr(0, 120);
        }
}
}
