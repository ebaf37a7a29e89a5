#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/Meshes/Tests/MeshTestDevice.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Misc/RuntimeStatic.h"

namespace
{
// The layout the device was last asked to declare (the recording device's declarations keep it).
VertexChannelsInfo DeclaredLayout(RecordingGfxDevice& device, VertexDeclaration* declaration)
{
    (void)device;
    return NullGfxDevice::GetDeclarationLayout(declaration);
}

VertexChannelsInfo SingleStream(uint32_t mask)
{
    VertexChannelsInfo info = {};
    BuildSingleStreamChannelInfo(mask, VertexLayouts::kVertexChannelsDefault, info.channels);
    return info;
}
}  // namespace

TEST(MeshVertexFormatTest, ManagerSharesOneFormatPerLayoutWithRisingSerialNumbers)
{
    MeshVertexFormat* a = GetMeshVertexFormatManager().GetDefault(0x0B);
    MeshVertexFormat* b = GetMeshVertexFormatManager().GetMeshVertexFormat(SingleStream(0x0B));
    EXPECT_EQ(a, b);
    EXPECT_EQ(0x0Bu, a->GetChannelMask());
    EXPECT_EQ(1, a->GetUsedStreamCount());
    // Two layouts no other test makes: numbered in creation order.
    VertexChannelsInfo first = SingleStream(0x01), second = SingleStream(0x01);
    first.channels[0].stream = 2;
    second.channels[0].stream = 3;
    MeshVertexFormat* c = GetMeshVertexFormatManager().GetMeshVertexFormat(first);
    MeshVertexFormat* d = GetMeshVertexFormatManager().GetMeshVertexFormat(second);
    EXPECT_EQ(c->GetSerialNumber() + 1, d->GetSerialNumber());
    EXPECT_EQ(3, c->GetUsedStreamCount());
}

// The manager belongs to the run-time initialise-and-cleanup walk: made at start-up under the
// default label, and its clean-up destroys the map, so a manager made afterwards starts again at
// serial number 1.
TEST(MeshVertexFormatTest, ManagerIsARuntimeStaticWhoseCleanupDestroysItsFormats)
{
    RuntimeStatic<MeshVertexFormatManager>& owner = GetMeshVertexFormatManagerStatic();
    EXPECT_STREQ("Managers", owner.GetAreaName());
    EXPECT_STREQ("MeshVertexFormatManager", owner.GetObjectName());
    EXPECT_EQ(kMemDefault, owner.GetLabel());

    const RuntimeInitializeAndCleanupTable& table = GetRuntimeInitializeAndCleanupTable();
    const OrderedCallback* entry = nullptr;
    for (int i = 0; i < table.GetCount(); ++i)
        if (table.GetEntry(i).userData == &owner)
            entry = &table.GetEntry(i);
    ASSERT_NE(nullptr, entry) << "registered with the run-time walk";
    EXPECT_NE(nullptr, entry->initialize) << "made at start-up";
    ASSERT_NE(nullptr, entry->cleanup);

    GetMeshVertexFormatManager().GetDefault(0x0B);
    ASSERT_TRUE(owner.IsInitialized());
    entry->cleanup(entry->userData);
    EXPECT_FALSE(owner.IsInitialized());
    EXPECT_EQ(1u, GetMeshVertexFormatManager().GetDefault(0x0B)->GetSerialNumber());
}

TEST(MeshVertexFormatTest, TexCoord1BorrowsTexCoordAndMissingColourGetsAConstantStream)
{
    MeshTestDevice scope;
    MeshVertexFormat format(100, SingleStream(0x09), false);  // position + uv0
    const VertexChannelsInfo declared = DeclaredLayout(scope.device, format.GetVertexDeclaration(0x15, nullptr));
    EXPECT_TRUE(declared.channels[4] == SingleStream(0x09).channels[3]);  // TEXCOORD1 reads uv0
    EXPECT_EQ(1, declared.channels[2].stream);                             // white colour, next stream
    EXPECT_EQ(0, declared.channels[2].offset);
    EXPECT_EQ(kChannelFormatColor, declared.channels[2].format);
}

TEST(MeshVertexFormatTest, NormalAndTangentShareOneConstantStreamAfterColour)
{
    MeshTestDevice scope;
    MeshVertexFormat format(101, SingleStream(0x01), false);
    const VertexChannelsInfo declared = DeclaredLayout(scope.device, format.GetVertexDeclaration(0x87, nullptr));
    EXPECT_EQ(1, declared.channels[1].stream);  // NORMAL needed first: kind 1 gets stream 1
    EXPECT_EQ(2, declared.channels[2].stream);
    EXPECT_EQ(1, declared.channels[7].stream);
    EXPECT_EQ(0, declared.channels[1].offset);
    EXPECT_EQ(4, declared.channels[7].offset);
}

TEST(MeshVertexFormatTest, TexCoordWithoutAnyTexCoordStaysUnbound)
{
    MeshTestDevice scope;
    MeshVertexFormat format(102, SingleStream(0x01), false);
    const VertexChannelsInfo declared = DeclaredLayout(scope.device, format.GetVertexDeclaration(0x09, nullptr));
    EXPECT_EQ(0, declared.channels[3].dimension);
}

TEST(MeshVertexFormatTest, SecondRequestIsCachedAndTheAdditionalFormatFollowsOurStreams)
{
    MeshTestDevice scope;
    MeshVertexFormat format(103, SingleStream(0x03), false);
    MeshVertexFormat extra(104, SingleStream(0x08), false);
    VertexDeclaration* first = format.GetVertexDeclaration(0x0B, &extra);
    scope.device.ClearCalls();
    EXPECT_EQ(first, format.GetVertexDeclaration(0x0B, &extra));
    EXPECT_EQ(0u, scope.device.CountCalls("GetVertexDeclaration"));
    EXPECT_EQ(1u, format.GetCachedDeclarationCount());
    EXPECT_EQ(1, DeclaredLayout(scope.device, first).channels[3].stream);
    VertexDeclaration* alone = format.GetVertexDeclaration(0x0B, nullptr);
    EXPECT_NE(first, alone);
    EXPECT_EQ(0, DeclaredLayout(scope.device, alone).channels[3].dimension);
}

TEST(MeshVertexFormatTest, ConstantStreamsNeverGoPastTheFourthStream)
{
    MeshTestDevice scope;
    ScopedLogCapture log;
    VertexChannelsInfo four = SingleStream(0x01);
    four.channels[3] = {3, 0, kChannelFormatFloat, 2};  // a layout that already uses streams 0..3
    MeshVertexFormat format(105, four, false);
    const VertexChannelsInfo declared = DeclaredLayout(scope.device, format.GetVertexDeclaration(0x0D, nullptr));
    EXPECT_EQ(0, declared.channels[2].dimension);

    MeshBuffers buffers;
    buffers.vertexStreamCount = 4;
    AddDefaultStreamsToMeshBuffers(scope.device, buffers, 10, 0x86, 0);
    EXPECT_EQ(4, buffers.vertexStreamCount);
    // One report per operation here; after run-time initialisation the message is logged once.
    EXPECT_EQ(2, log.Count(kTooManyVertexStreamsMessage));
}

TEST(MeshVertexFormatTest, DefaultStreamsAreAddedOncePerKindInChannelOrder)
{
    MeshTestDevice scope;
    MeshBuffers buffers;
    buffers.vertexStreamCount = 1;
    AddDefaultStreamsToMeshBuffers(scope.device, buffers, 12, 0x87, 0x01);
    ASSERT_EQ(3, buffers.vertexStreamCount);
    EXPECT_EQ(scope.device.GetDefaultVertexBuffer(1, 12), buffers.vertexStreams[1].buffer);
    EXPECT_EQ(scope.device.GetDefaultVertexBuffer(0, 12), buffers.vertexStreams[2].buffer);
    EXPECT_EQ(8u, buffers.vertexStreams[2].stride);
}
