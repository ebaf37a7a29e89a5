/*
 * Drives GenericDynamicVBO through its cycle of GetChunk, ReleaseChunk, DrawChunk and SwapBuffers,
 * and checks where chunks land and what is drawn. GetChunk reserves the largest size asked for,
 * ReleaseChunk reports what was really written, and a handle stays valid until the frame is
 * swapped. A recording device logs buffer writes and draws, so offsets and arguments can be
 * compared as text. The last test replays thousands of random chunks against a small model of the
 * placement rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/MeshTestDevice.h"

namespace
{
// The device reference is bound to a member of scope, so scope must stay declared before it.
class GenericDynamicVBOTest : public ::testing::Test
{
protected:
    MeshTestDevice scope;
    RecordingGfxDevice& device = scope.device;
};

// The chunk's offset is in bytes, so it is added before the cast to 16-bit indices. The handle
// must name a live chunk that has an index buffer, as the record is used without a check.
const uint16_t* Indices(GenericDynamicVBO& vbo, const DynamicVBOChunkHandle& handle)
{
    const GenericDynamicVBOChunk* chunk = vbo.GetChunkRecord(handle);
    const uint8_t* base = static_cast<const uint8_t*>(device_memory::Contents(chunk->indexBuffer));
    return reinterpret_cast<const uint16_t*>(base + chunk->indexOffset);
}
}  // namespace

// The 24 bytes are two 8-byte pointers and two 4-byte words, so this holds for 64-bit builds. A
// fresh handle has an id of all ones, which cannot be mistaken for the first chunk of a frame, id
// 0.
TEST(DynamicVBOHandleTest, HandleIsTwoPointersAndTwoWords)
{
    EXPECT_EQ(24u, sizeof(DynamicVBOChunkHandle));
    DynamicVBOChunkHandle fresh;
    EXPECT_EQ(0xFFFFFFFFu, fresh.id);
    EXPECT_EQ(0u, fresh.frame);
}

// Corners a, b, c, d become the triangles a, b, c and a, c, d. The count is cut to whole quads, so
// the fifth index, 99, is ignored. Without source indices the corners are numbered from 0, and 8
// of them fill the 12 outputs.
TEST(DynamicVBOHandleTest, QuadTranslationWithAndWithoutIndices)
{
    uint16_t out[12];
    const uint16_t quads[5] = {7, 8, 9, 10, 99};
    EXPECT_EQ(out, DynamicVBO::TranslateQuadIndexBufferToTriangleList(out, quads, 5));
    const uint16_t expected[6] = {7, 8, 9, 7, 9, 10};
    EXPECT_EQ(0, std::memcmp(expected, out, sizeof(expected)));
    EXPECT_EQ(out, DynamicVBO::TranslateQuadIndexBufferToTriangleList(out, nullptr, 8));
    const uint16_t implicit[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(0, std::memcmp(implicit, out, sizeof(implicit)));
}

// Asking for nothing is a success, not a failure. The second call passes a handle from the same
// frame, so its id is reused instead of a new one being taken.
TEST_F(GenericDynamicVBOTest, EmptyChunkSucceedsWithoutPointersAndKeepsItsIdWithinTheFrame)
{
    GenericDynamicVBO vbo(device, kGfxBufferModeCircular, 1024, 256);
    DynamicVBOChunkHandle handle;
    EXPECT_TRUE(vbo.GetChunk(16, 0, 0, kPrimitiveTriangles, &handle));
    EXPECT_EQ(nullptr, handle.vbPtr);
    EXPECT_EQ(nullptr, handle.ibPtr);
    const uint32_t id = handle.id;
    EXPECT_TRUE(vbo.GetChunk(16, 0, 0, kPrimitiveTriangles, &handle));
    EXPECT_EQ(id, handle.id);
}

TEST_F(GenericDynamicVBOTest, HandlesOfAnEarlierFrameAreStaleAndGetNewIds)
{
    GenericDynamicVBO vbo(device, kGfxBufferModeCircular, 1024, 256);
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(16, 4, 6, kPrimitiveTriangles, &first));
    vbo.ReleaseChunk(first, 4, 6);
    ASSERT_TRUE(vbo.GetChunk(16, 4, 6, kPrimitiveTriangles, &second));
    vbo.ReleaseChunk(second, 4, 6);
    EXPECT_NE(first.id, second.id);
    EXPECT_TRUE(vbo.IsHandleValid(first));
    device.SwapDynamicVBOBuffers(DynamicVBO::NextFrame());  // the device's own VBO; the counter is shared
    // Takes the shared index less one and does not call NextFrame again, which would advance the
    // counter a second time.
    vbo.SwapBuffers(DynamicVBO::GetFrameIndex() - 1);
    EXPECT_FALSE(vbo.IsHandleValid(first));
    ASSERT_TRUE(vbo.GetChunk(16, 4, 6, kPrimitiveTriangles, &second));
    // Ids start again at 0 in the new frame, even though this handle still carried one from the
    // old frame. The handle stores the low 31 bits of the frame counter, hence the mask.
    EXPECT_EQ(0u, second.id);
    EXPECT_EQ(DynamicVBO::GetFrameIndex() & 0x7FFFFFFF, second.frame);
}

TEST_F(GenericDynamicVBOTest, TenQuadCornersBecomeTwelveTriangleIndices)
{
    // Quads are turned into triangles only when the device cannot draw them itself, so the test
    // depends on this.
    ASSERT_FALSE(GetGraphicsCaps().hasNativeQuad);
    GenericDynamicVBO vbo(device, kGfxBufferModeCircular, 1024, 256);
    DynamicVBOChunkHandle handle;
    // Ten corners hold two whole quads, so two corners are left over, and 2 * 6 = 12 indices
    // result although the caller asked for none.
    ASSERT_TRUE(vbo.GetChunk(12, 10, 0, kPrimitiveQuads, &handle));
    vbo.ReleaseChunk(handle, 10, 0);
    const GenericDynamicVBOChunk* chunk = vbo.GetChunkRecord(handle);
    EXPECT_TRUE(chunk->indexed);
    EXPECT_EQ(12u, chunk->indexCount);
    EXPECT_EQ(kPrimitiveTriangles, chunk->primitive);
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(0, std::memcmp(expected, Indices(vbo, handle), sizeof(expected)));

    // With the caller's quad indices: they went to the scratch, not to a device buffer.
    DynamicVBOChunkHandle indexed;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 4, kPrimitiveQuads, &indexed));
    uint16_t* quad = static_cast<uint16_t*>(indexed.ibPtr);
    // The reversed order shows that the caller's values are used: 3, 2, 1, 0 must give 3, 2, 1 and
    // 3, 1, 0, not the implicit numbering.
    quad[0] = 3, quad[1] = 2, quad[2] = 1, quad[3] = 0;
    vbo.ReleaseChunk(indexed, 4, 4);
    const uint16_t expectedIndexed[6] = {3, 2, 1, 3, 1, 0};
    EXPECT_EQ(0, std::memcmp(expectedIndexed, Indices(vbo, indexed), sizeof(expectedIndexed)));
}

TEST_F(GenericDynamicVBOTest, CircularModeMovesToTheNextBufferWhenAChunkEndsExactlyAtTheEnd)
{
    GenericDynamicVBO vbo(device, kGfxBufferModeCircular, 64, 64);
    DynamicVBOChunkHandle a, b, c;
    ASSERT_TRUE(vbo.GetChunk(16, 2, 0, kPrimitiveTriangles, &a));  // 32 bytes at 0
    vbo.ReleaseChunk(a, 2, 0);
    ASSERT_TRUE(vbo.GetChunk(16, 2, 0, kPrimitiveTriangles, &b));  // 32 + 32 == 64: next buffer
    vbo.ReleaseChunk(b, 2, 0);
    EXPECT_EQ(2u, vbo.GetVertexBufferCount());
    EXPECT_EQ(0u, vbo.GetChunkRecord(b)->vertexOffset);
    EXPECT_NE(vbo.GetChunkRecord(a)->vertexBuffer, vbo.GetChunkRecord(b)->vertexBuffer);
    // The cursor stands at 32 in the second buffer, and 32 + 16 = 48 stays below 64, so this chunk
    // remains there.
    ASSERT_TRUE(vbo.GetChunk(16, 1, 0, kPrimitiveTriangles, &c));
    vbo.ReleaseChunk(c, 1, 0);
    EXPECT_EQ(32u, vbo.GetChunkRecord(c)->vertexOffset);
    // A chunk larger than the minimum grows its buffer to a power of two.
    DynamicVBOChunkHandle big;
    // 160 bytes do not fit behind the cursor, so the chunk gets a third buffer, and the first
    // power of two that holds 160 is 256.
    ASSERT_TRUE(vbo.GetChunk(16, 10, 0, kPrimitiveTriangles, &big));
    vbo.ReleaseChunk(big, 10, 0);
    EXPECT_EQ(256u, vbo.GetChunkRecord(big)->vertexBuffer->GetBufferSize());
}

// In this mode a buffer is exactly as large as its chunk, 3 * 8 = 24 and 5 * 8 = 40 bytes, with no
// rounding to a power of two and no sharing.
TEST_F(GenericDynamicVBOTest, ExactModeGivesEveryChunkItsOwnBuffer)
{
    GenericDynamicVBO vbo(device, kGfxBufferModeDynamic, 0, 0);
    DynamicVBOChunkHandle a, b;
    ASSERT_TRUE(vbo.GetChunk(8, 3, 3, kPrimitiveTriangles, &a));
    vbo.ReleaseChunk(a, 3, 3);
    ASSERT_TRUE(vbo.GetChunk(8, 5, 3, kPrimitiveTriangles, &b));
    vbo.ReleaseChunk(b, 5, 3);
    EXPECT_EQ(2u, vbo.GetVertexBufferCount());
    EXPECT_EQ(24u, vbo.GetChunkRecord(a)->vertexBuffer->GetBufferSize());
    EXPECT_EQ(40u, vbo.GetChunkRecord(b)->vertexBuffer->GetBufferSize());
}

TEST_F(GenericDynamicVBOTest, DrawParamsSelectAPartAndTheOffsetsBecomeVertexIndices)
{
    GenericDynamicVBO vbo(device, kGfxBufferModeCircular, 1024, 256);
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(20, 3, 3, kPrimitiveTriangles, &first));
    vbo.ReleaseChunk(first, 3, 3);
    ASSERT_TRUE(vbo.GetChunk(20, 8, 12, kPrimitiveTriangles, &second));
    vbo.ReleaseChunk(second, 8, 12);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    device.ClearCalls();
    // The starting points are given in bytes and the counts in items. 4 * 20 bytes is vertex 4 of
    // the chunk, which begins at vertex 3, so the base vertex is 7. 6 * 2 bytes added to the
    // chunk's index offset of 20 gives 32.
    DynamicVBO::DrawParams part;
    part.stride = 20;
    part.firstVertex = 4 * 20;
    part.vertexCount = 4;
    part.firstIndex = 6 * 2;
    part.indexCount = 6;
    vbo.DrawChunk(second, channels, 1, nullptr, &part);
    vbo.DrawChunk(second, channels, 1, nullptr);
    // The second chunk starts at vertex 3 (60 bytes); its indices at byte 20, the index cursor
    // (6) rounded up to the vertex stride.
    const std::vector<std::string> draws = scope.CallArgs("DrawBuffers");
    ASSERT_EQ(2u, draws.size());
    EXPECT_EQ("1 1 1 s20 r0,32,6,7,0,4", draws[0]);
    EXPECT_EQ("1 1 1 s20 r0,20,12,3,0,8", draws[1]);
}

// The index cursor is rounded up to the vertex stride first. An odd stride can leave it on an odd
// byte, where 16-bit indices must not start, so a second rounding follows.
TEST_F(GenericDynamicVBOTest, IndexCursorStaysEvenWithAnOddStride)
{
    GenericDynamicVBO vbo(device, kGfxBufferModeCircular, 1024, 256);
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(15, 3, 3, kPrimitiveTriangles, &first));
    vbo.ReleaseChunk(first, 3, 3);
    ASSERT_TRUE(vbo.GetChunk(15, 3, 3, kPrimitiveTriangles, &second));
    vbo.ReleaseChunk(second, 3, 3);
    EXPECT_EQ(16u, vbo.GetChunkRecord(second)->indexOffset);  // 6 -> 15 -> 16
}

TEST_F(GenericDynamicVBOTest, NothingIsDrawnForEmptyChunks)
{
    GenericDynamicVBO vbo(device, kGfxBufferModeCircular, 1024, 256);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, &handle));
    // Six indices were reserved but none written. The chunk is still an indexed one, so its four
    // vertices must not be drawn without indices.
    vbo.ReleaseChunk(handle, 4, 0);
    ChannelAssigns channels;
    device.ClearCalls();
    vbo.DrawChunk(handle, channels, 1, nullptr);
    // A default handle names no chunk and is skipped.
    vbo.DrawChunk(DynamicVBOChunkHandle(), channels, 1, nullptr);
    EXPECT_EQ(0u, device.CountCalls("DrawBuffers"));
}

TEST_F(GenericDynamicVBOTest, ChunkWhoseBytesOverflowIsRefused)
{
    GenericDynamicVBO vbo(device, kGfxBufferModeCircular, 1024, 256);
    DynamicVBOChunkHandle handle;
    // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits and would then look like an empty
    // chunk, and those succeed.
    EXPECT_FALSE(vbo.GetChunk(0x10000, 0x10000, 0, kPrimitiveTriangles, &handle));
    EXPECT_EQ(nullptr, handle.vbPtr);
    EXPECT_FALSE(vbo.GetLastChunkSucceeded());
}

TEST_F(GenericDynamicVBOTest, DestructionDeletesEveryPooledBuffer)
{
    // Counts what the device already owns, so the test sees only the buffers added here.
    const size_t before = device.GetLiveBufferCount();
    {
        GenericDynamicVBO vbo(device, kGfxBufferModeDynamic, 0, 0);
        DynamicVBOChunkHandle a, b;
        vbo.GetChunk(8, 3, 3, kPrimitiveTriangles, &a);
        vbo.ReleaseChunk(a, 3, 3);
        vbo.GetChunk(8, 3, 3, kPrimitiveTriangles, &b);
        vbo.ReleaseChunk(b, 3, 3);
        // Two chunks, each with its own vertex and index buffer, add four. The enclosing block
        // ends before the last check so that the destructor has run by then.
        EXPECT_EQ(before + 4, device.GetLiveBufferCount());
    }
    EXPECT_EQ(before, device.GetLiveBufferCount());
}

// Circular mode over a long random run of chunks (strides odd and even, runs of one stride,
// vertices only, indices only, both, fewer written than asked, frame swaps) against a plain model
// of the placement rules: each cursor rounds up to the chunk's stride (the index cursor then to an
// even byte), a chunk reaching the end of its buffer moves to the next one, buffers grow to powers
// of two of at least the minimum, and released counts advance the cursors.
TEST_F(GenericDynamicVBOTest, CircularPlacementFollowsThePlainRulesOverARandomRun)
{
    // The model for one kind of buffer. sizes holds the bytes of each pooled buffer and is kept
    // across frames, current is the buffer in use, or -1 before the first chunk, and offset is the
    // cursor inside it.
    struct ModelPool
    {
        std::vector<size_t> sizes;
        int current = -1;
        uint32_t offset = 0;
        uint32_t minimum = 0;
        bool index = false;
        // The buffer and offset a chunk of this many bytes and stride is placed at.
        std::pair<int, uint32_t> Place(uint32_t bytes, uint32_t stride)
        {
            // The very first chunk skips the fit test, so it grows buffer 0 to its own size
            // instead of moving on to buffer 1.
            if (current == -1)
                current = 0;
            else
            {
                // Rounding to the stride lets the byte offset be expressed as a whole vertex
                // index. For stride 15, a cursor at 32 moves to 45.
                if (stride)
                    offset = (offset + stride - 1) / stride * stride;
                if (index)
                    offset = (offset + 1) & ~1u;
                // The sum is taken in 64 bits so that it cannot wrap. Equality also moves on, so a
                // chunk never ends on the last byte.
                if (uint64_t(offset) + bytes >= sizes[current])
                {
                    ++current;
                    offset = 0;
                }
            }
            if (size_t(current) == sizes.size())
                sizes.push_back(0);
            const size_t need = std::max(bytes, minimum);
            // A buffer grows only when it is too small. Its old size does not matter, as a chunk
            // that moves here starts at offset 0.
            if (sizes[current] < need)
            {
                size_t n = 1;
                while (n < need)
                    n <<= 1;
                sizes[current] = n;
            }
            return {current, offset};
        }
    };
    ModelPool vertices, indices;
    vertices.minimum = 256;
    indices.minimum = 64;
    indices.index = true;
    GenericDynamicVBO vbo(device, kGfxBufferModeCircular, vertices.minimum, indices.minimum);
    // A fixed seed makes the run repeatable. The order and number of draws below are part of it,
    // so an added draw changes the steps after it.
    std::mt19937 random(5);
    const uint32_t strides[] = {12, 16, 20, 24, 15, 9, 36, 4};
    uint32_t stride = 16;
    for (int step = 0; step < 4000; ++step)
    {
        if (random() % 200 == 0)
        {
            vbo.SwapBuffers(DynamicVBO::NextFrame());
            for (ModelPool* pool : {&vertices, &indices})
            {
                // A pool that has not been used stays at -1, so its first chunk still grows buffer
                // 0 after a swap.
                if (pool->current != -1)
                    pool->current = 0;
                pool->offset = 0;
            }
        }
        if (random() % 8 == 0)
            stride = strides[random() % 8];  // mostly runs of one stride
        // Kind 0 asks for indices only, 1 and 2 for both, and 3 to 5 for vertices only.
        const uint32_t kind = random() % 6;
        const uint32_t maxVertices = kind == 0 ? 0 : 1 + random() % 40;
        const uint32_t maxIndices = kind <= 2 ? 1 + random() % 60 : 0;
        // Anything from nothing up to the full reservation may be written, so the cursors often
        // advance by less than was asked for.
        const uint32_t actualVertices = maxVertices ? random() % (maxVertices + 1) : 0;
        const uint32_t actualIndices = maxIndices ? random() % (maxIndices + 1) : 0;
        SCOPED_TRACE(testing::Message() << "step " << step << " stride " << stride << " vertices " << maxVertices
                                        << " indices " << maxIndices);

        device.ClearCalls();
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(vbo.GetChunk(stride, maxVertices, maxIndices, kPrimitiveTriangles, &handle));
        // Vertices are placed and opened for writing before indices, and the log is compared in
        // that order. The sizes are those asked for, as the written counts are not known yet.
        std::vector<std::string> expectedWrites;
        std::pair<int, uint32_t> vertexPlace{-1, 0}, indexPlace{-1, 0};
        if (maxVertices)
        {
            vertexPlace = vertices.Place(stride * maxVertices, stride);
            expectedWrites.push_back(std::to_string(vertexPlace.second) + " " + std::to_string(stride * maxVertices));
        }
        if (maxIndices)
        {
            indexPlace = indices.Place(2 * maxIndices, stride);
            expectedWrites.push_back(std::to_string(indexPlace.second) + " " + std::to_string(2 * maxIndices));
        }
        EXPECT_EQ(expectedWrites, scope.CallArgs("BeginBufferWrite"));
        vbo.ReleaseChunk(handle, actualVertices, actualIndices);
        const GenericDynamicVBOChunk* chunk = vbo.GetChunkRecord(handle);
        ASSERT_NE(nullptr, chunk);
        // Compared before the model's cursors advance: a chunk records where it starts. A chunk
        // with no vertices or no indices still records the unchanged cursor of that pool.
        EXPECT_EQ(vertices.offset, chunk->vertexOffset);
        EXPECT_EQ(indices.offset, chunk->indexOffset);
        // Only the written part is consumed, so the next chunk may start inside the space this one
        // reserved.
        vertices.offset += actualVertices * stride;
        indices.offset += 2 * actualIndices;
        if (maxVertices)
        {
            ASSERT_EQ(vertices.sizes.size(), vbo.GetVertexBufferCount());
            EXPECT_EQ(vbo.GetVertexBuffer(size_t(vertexPlace.first)), chunk->vertexBuffer);
            EXPECT_EQ(vertices.sizes[vertexPlace.first], chunk->vertexBuffer->GetBufferSize());
        }
        if (maxIndices)
        {
            ASSERT_EQ(indices.sizes.size(), vbo.GetIndexBufferCount());
            EXPECT_EQ(indices.sizes[indexPlace.first], chunk->indexBuffer->GetBufferSize());
        }
        // Once the model and the buffer disagree, later steps would fail as a consequence, so the
        // run stops at the first one.
        if (HasFailure())
            break;
    }
}
