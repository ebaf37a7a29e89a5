/*
 * Exercises the billboard asset and its renderer on a null graphics device, from bounds and change
 * notices to drawing and the stored form. The tests build an asset holding a unit quad, put it on
 * a renderer, then change or delete one side and look at what the other reports. Drawing is judged
 * by the draw counts and vertex bytes that the device's dynamic buffer keeps in memory. The
 * serialization tests write an asset, or a hand-made record of the first layout, and read it into
 * a fresh asset. Damaged shapes must come out empty with exactly one message logged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Camera/BaseRenderer/RenderMultipleMeshData.h"
#include "Runtime/Camera/Core/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"

using namespace sertest;

namespace
{
// The device the tests draw on, m_Device, comes from the base fixture.
class BillboardTest : public camera_test::NullDeviceCameraTest
{
protected:
    void TearDown() override
    {
        // Runs before the base teardown, so the renderer update still finds the base fixture's
        // state in place.
        Renderer::UpdateAllRenderersInternal(true);
        NullDeviceCameraTest::TearDown();
    }

    // The shape is the unit square as two triangles sharing the diagonal from corner 0 to corner
    // 2, and the two images are the left and right halves of the atlas. The defaults give a
    // billboard 2 wide and 4 high whose lower edge is 1 above the origin; several tests rely on
    // these numbers.
    static BillboardAsset& MakeAsset(float width = 2, float height = 4, float bottom = 1)
    {
        BillboardAsset& asset = *CreateObjectFromCode<BillboardAsset>();
        asset.SetWidth(width);
        asset.SetHeight(height);
        asset.SetBottom(bottom);
        const Vector2f quad[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        asset.SetShape(quad, 4, triangles, 6);
        const Vector4f images[2] = {Vector4f(0, 0, 0.5f, 1), Vector4f(0.5f, 0, 0.5f, 1)};
        asset.SetImageTexCoords(images, 2);
        return asset;
    }
    // The asset may be null, which leaves a renderer that has nothing to show.
    static BillboardRenderer& MakeRenderer(BillboardAsset* asset)
    {
        Derud::GameObject& go = CreateGameObject("Billboard", "Transform", "BillboardRenderer", nullptr);
        BillboardRenderer& renderer = *go.QueryComponent<BillboardRenderer>();
        renderer.SetBillboard(asset);
        return renderer;
    }
    static Transform& TransformOf(Renderer& renderer) { return *renderer.GetGameObject().QueryComponent<Transform>(); }

};

TEST_F(BillboardTest, BoundsFollowWidthHeightAndBottom)
{
    const AABB bounds = MakeAsset(2, 4, 1).GetBounds();
    // The lower edge is at 1 and the height is 4, so the box runs from y = 1 to y = 5 with its
    // centre at 3. Half the width, 1, is the extent in both x and z, which leaves room for the
    // billboard to face any way about the vertical axis.
    EXPECT_EQ(Vector3f(0, 3, 0), bounds.m_Center);
    EXPECT_EQ(Vector3f(1, 2, 1), bounds.m_Extent);
}

TEST_F(BillboardTest, SettersCopyASharedRecordAndSendNothingForTheSameValue)
{
    BillboardAsset& asset = MakeAsset();
    BillboardRenderer& renderer = MakeRenderer(&asset);
    AABB before;
    // Reads the bounds once before the change, so that the later read has to show a new value and
    // not merely a first one.
    renderer.GetWorldAABB(before);
    // A job holds the record: a change must leave the job's copy alone.
    const SharedBillboardData& held = asset.GetSharedData();
    // The second reference means the asset is no longer the sole holder, so a real change has to
    // go to a copy. With one reference the record could be written in place and the pointer
    // comparison below would prove nothing.
    held.AddRef();
    asset.SetWidth(2);  // the same value: neither copied nor sent
    EXPECT_EQ(&held, &asset.GetSharedData());
    asset.SetWidth(6);
    EXPECT_NE(&held, &asset.GetSharedData());
    EXPECT_EQ(2.0f, held.width);
    EXPECT_EQ(6.0f, asset.GetWidth());
    // `held` must not be used after this: the asset has moved to its own copy, so this may be the
    // last reference.
    held.ReleaseRef();
    AABB after;
    renderer.GetWorldAABB(after);
    // The new width of 6 gives 3 in x and z, and the unchanged height of 4 gives 2 in y.
    EXPECT_EQ(Vector3f(3, 2, 3), after.m_Extent) << "the renderer heard of the new bounds";
}

TEST_F(BillboardTest, ARendererTakesScaleAndTheYAngleButNeverTurns)
{
    BillboardAsset& asset = MakeAsset();
    BillboardRenderer& renderer = MakeRenderer(&asset);
    Transform& transform = TransformOf(renderer);
    transform.SetPosition(Vector3f(5, 0, 0));
    transform.SetRotation(EulerToQuaternion(Vector3f(0, -1.5707964f, 0)));
    transform.SetLocalScale(Vector3f(2, 3, 4));
    // Carries the transform set above into the renderer before its values and matrix are read.
    renderer.UpdateTransformInfo();
    // The angle is reported in the positive turn: -1.5707964 + 6.2831855 = 4.712389. The tolerance
    // allows for the trip through a quaternion.
    EXPECT_NEAR(4.712389f, renderer.GetRotation(), 1e-4f);
    EXPECT_FLOAT_EQ(2.0f, renderer.GetWidthScale());
    EXPECT_FLOAT_EQ(3.0f, renderer.GetHeightScale());
    const Matrix4x4f& world = renderer.GetWorldMatrix();
    EXPECT_NEAR(2.0f, world.Get(0, 0), 1e-5f);
    EXPECT_NEAR(3.0f, world.Get(1, 1), 1e-5f);
    // Depth takes the x scale of 2; the transform's own z scale of 4 is not used.
    EXPECT_NEAR(2.0f, world.Get(2, 2), 1e-5f);
    EXPECT_EQ(0.0f, world.Get(0, 2)) << "no rotation";
    EXPECT_EQ(0.0f, world.Get(2, 0)) << "no rotation";
    EXPECT_EQ(5.0f, world.Get(0, 3));
}

TEST_F(BillboardTest, DeletingTheAssetStopsItsRenderers)
{
    BillboardAsset& asset = MakeAsset();
    BillboardRenderer& renderer = MakeRenderer(&asset);
    EXPECT_TRUE(renderer.AllowsBatching());
    // The id is taken first because `asset` refers to a destroyed object after the next line.
    const int assetID = asset.GetInstanceID();
    DestroySingleObject(&asset);
    // The cached pointer is cleared while the reference keeps its id, so the renderer stops
    // drawing without forgetting which asset it was given.
    EXPECT_EQ(nullptr, renderer.GetCachedBillboard());
    EXPECT_FALSE(renderer.AllowsBatching());
    EXPECT_EQ(assetID, renderer.GetBillboard().GetInstanceID()) << "the reference stays as it was";
    ChannelAssigns channels;
    renderer.Render(0, channels);  // draws nothing, reads nothing freed
}

// The render loop's batch of ten billboard renderers: batched, one chunk holds every billboard at
// its own position; unbatched, each is drawn on its own (ten draws); a renderer whose asset is
// gone is left out of both.
TEST_F(BillboardTest, ABatchOfRenderersDrawsEachAtItsPositionOnceBatchedOrOneByOne)
{
    BillboardAsset& asset = MakeAsset();
    std::vector<RenderMultipleEntry> entries;
    for (int i = 0; i < 10; ++i)
    {
        BillboardRenderer& renderer = MakeRenderer(&asset);
        TransformOf(renderer).SetPosition(Vector3f((float)i, 0, 0));
        renderer.UpdateTransformInfo();
        entries.push_back({renderer.GetWorldMatrix(), &renderer, 0, 0});
    }
    // The eleventh entry loses its asset only after its renderer was set up, so the batch meets a
    // renderer that once had something to draw. The counts below stay at ten.
    BillboardAsset& gone = MakeAsset();
    BillboardRenderer& orphan = MakeRenderer(&gone);
    DestroySingleObject(&gone);
    entries.push_back({orphan.GetWorldMatrix(), &orphan, 0, 0});

    MemoryDynamicVBO& vbo = static_cast<MemoryDynamicVBO&>(m_Device.GetDynamicVBO());
    ChannelAssigns channels;
    RenderMultipleMeshData data;
    data.entries = entries.data();
    data.count = (int)entries.size();
    // The buffer's draw count runs on through the test, so each pass is measured as a difference.
    const int drawsBefore = vbo.GetDrawCount();
    // The call on the first entry's renderer draws every entry in `data`, not just its own.
    static_cast<BillboardRenderer*>(static_cast<Renderer*>(entries[0].renderer))->RenderMultiple(data, channels);
    EXPECT_EQ(1, vbo.GetDrawCount() - drawsBefore);
    // Ten quads of 4 vertices make 40. A vertex is 36 bytes, so the released vertices times their
    // stride, divided by 36, counts billboard vertices whatever stride the buffer counted in.
    ASSERT_EQ(40u, vbo.GetReleasedVertices() * vbo.GetLastStride() / 36);
    EXPECT_EQ(60u, vbo.GetReleasedIndices());
    for (int i = 0; i < 10; ++i)
    {
        float x;
        // Each billboard fills 4 vertices of 36 bytes, so billboard i begins at byte 144 * i, and
        // its first float is the x of its position. This also proves that entries keep their
        // order.
        std::memcpy(&x, vbo.GetVertexMemory() + 36 * 4 * i, sizeof(x));
        EXPECT_EQ((float)i, x) << i;
    }

    // Same entries with batching off: ten draws and not eleven, since the orphan is skipped here
    // too.
    data.batching = false;
    const int drawsBatched = vbo.GetDrawCount();
    static_cast<BillboardRenderer*>(static_cast<Renderer*>(entries[0].renderer))->RenderMultiple(data, channels);
    EXPECT_EQ(10, vbo.GetDrawCount() - drawsBatched);
}

TEST_F(BillboardTest, ABillboardRendererNeitherCastsNorReceivesShadows)
{
    // With no asset there are no materials and the local box has no size.
    BillboardRenderer& renderer = MakeRenderer(nullptr);
    EXPECT_EQ(0, renderer.GetCastShadows());
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(0, renderer.GetMaterialCount());
    AABB local;
    renderer.GetLocalAABB(local);
    EXPECT_EQ(Vector3f(0, 0, 0), local.m_Extent);
}

// ---- stored form ----

TEST_F(BillboardTest, TheStoredFormRoundTripsThroughEveryReader)
{
    BillboardAsset& asset = MakeAsset(2, 4, 1);
    const Stored stored = Store(asset, "BillboardAsset");
    std::vector<std::string> fields;
    // Walks the top level of the type tree, so both the names and their order are pinned; bottom
    // is stored before height.
    for (TypeTreeIterator it = stored.tree.Root().Children(); !it.IsNull(); it = it.Next())
        fields.push_back(it.Name());
    const std::vector<std::string> expected = {"m_Name", "width", "bottom", "height", "imageTexCoords", "vertices", "indices", "material"};
    EXPECT_EQ(expected, fields);
    // The first two readers stream the bytes with the same template flag on both sides, and the
    // third goes by the stored type tree.
    for (int reader = 0; reader < 3; ++reader)
    {
        BillboardAsset& copy = *CreateObjectFromCode<BillboardAsset>();
        if (reader == 0)
            ReadFromBytes<false>(WriteToBytes<false>(asset), copy);
        else if (reader == 1)
            ReadFromBytes<true>(WriteToBytes<true>(asset), copy);
        else
            ReadSafe(stored.tree, stored.bytes, copy, "BillboardAsset");
        EXPECT_EQ(1.0f, copy.GetBottom()) << reader;
        EXPECT_EQ(4.0f, copy.GetHeight()) << reader;
        EXPECT_EQ(4, copy.GetNumVertices()) << reader;
        ASSERT_EQ(6, copy.GetNumIndices()) << reader;
        // The last of {0, 1, 2, 0, 2, 3}, so the whole index list must have arrived.
        EXPECT_EQ(3, copy.GetIndices()[5]) << reader;
        EXPECT_EQ(Vector4f(0.5f, 0, 0.5f, 1), copy.GetImageTexCoords()[1]) << reader;
    }
}

// The first stored form, made by hand: a per-image "rotated" flag after the rectangles.
struct BillboardVersion1
{
    std::string name = "old";
    float width = 1, bottom = 0, height = 1;
    dynamic_array<Vector4f> images = dynamic_array<Vector4f>(kMemTempAlloc);
    dynamic_array<uint8_t> rotated = dynamic_array<uint8_t>(kMemTempAlloc);
    dynamic_array<Vector2f> vertices = dynamic_array<Vector2f>(kMemTempAlloc);
    dynamic_array<uint16_t> indices = dynamic_array<uint16_t>(kMemTempAlloc);
    PPtr<Derud::Material> material;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The names, their order and this version number are the old layout itself. They must stay
        // as they are when the asset's current layout changes, or the conversion is no longer
        // tested.
        transfer.SetVersion(1);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "width");
        transfer.Transfer(bottom, "bottom");
        transfer.Transfer(height, "height");
        transfer.Transfer(images, "imageTexCoords");
        transfer.Transfer(rotated, "rotated");
        // The flags are single bytes, so their count can leave the stream off alignment before the
        // vertices.
        transfer.Align();
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Align();
        transfer.Transfer(material, "material");
    }
};

TEST_F(BillboardTest, TheFirstFormNegatesTheExtentsOfRotatedImagesOnly)
{
    BillboardVersion1 old;
    old.images.push_back(Vector4f(0, 0, 0.5f, 0.25f));
    old.images.push_back(Vector4f(0.5f, 0, 0.5f, 0.25f));
    old.rotated.push_back(0);
    old.rotated.push_back(1);
    old.rotated.push_back(1);  // a flag past the images is ignored
    const Stored stored = Store(old, "BillboardAsset");
    BillboardAsset& read = *CreateObjectFromCode<BillboardAsset>();
    ReadSafe(stored.tree, stored.bytes, read, "BillboardAsset");
    ASSERT_EQ(2, read.GetNumImages());
    EXPECT_EQ(Vector4f(0, 0, 0.5f, 0.25f), read.GetImageTexCoords()[0]);
    // The flagged image keeps its corner (0.5, 0) and has both extents negated, from (0.5, 0.25)
    // to (-0.5, -0.25). The first image's flag is 0, so it is unchanged.
    EXPECT_EQ(Vector4f(0.5f, 0, -0.5f, -0.25f), read.GetImageTexCoords()[1]);
}

TEST_F(BillboardTest, AShapeOutsideItsVerticesIsReportedAndNotDrawn)
{
    struct Case
    {
        const char* what;
        size_t vertexCount;
        std::vector<uint16_t> indices;
        const char* message;
    };
    // Each limit is tried on both sides. With 3 vertices index 2 is the last good one and 3 fails;
    // 65535 vertices pass and 65536 fail even though that case's indices are all in range.
    const Case cases[] = {
        {"index equal to the count", 3, {0, 1, 3}, kBillboardIndexOutOfRangeMessage},
        {"largest index", 3, {0, 1, 65535}, kBillboardIndexOutOfRangeMessage},
        {"65536 vertices", 65536, {0, 1, 2}, kBillboardTooManyVerticesMessage},
        {"index on the last vertex", 3, {0, 1, 2}, nullptr},
        {"65535 vertices", 65535, {0, 1, 65534}, nullptr},
    };
    for (const Case& c : cases)
    {
        BillboardVersion1 stored;
        stored.vertices.resize_initialized(c.vertexCount, Vector2f(0.5f, 0.5f));
        stored.indices.assign(c.indices.begin(), c.indices.end());
        const Stored form = Store(stored, "BillboardAsset");
        // The same shape goes in through the stored form and then through SetShape; both must
        // check it alike.
        for (int reader = 0; reader < 2; ++reader)
        {
            // A new capture for each pass keeps the message count from adding up over the cases.
            ScopedLogCapture log;
            BillboardAsset& read = *CreateObjectFromCode<BillboardAsset>();
            if (reader == 0)
                ReadSafe(form.tree, form.bytes, read, "BillboardAsset");
            else
                read.SetShape(stored.vertices.data(), stored.vertices.size(), stored.indices.data(), stored.indices.size());
            // A bad shape loses its vertices as well as its indices, so no half of it remains.
            EXPECT_EQ(c.message == nullptr ? (int)c.vertexCount : 0, read.GetNumVertices()) << c.what << reader;
            EXPECT_EQ(c.message == nullptr ? 3 : 0, read.GetNumIndices()) << c.what << reader;
            const int expected = c.message != nullptr ? 1 : 0;
            // A good shape must log nothing that mentions the asset class; a bad one logs its
            // message once, not once per bad index.
            EXPECT_EQ(expected, log.Count(c.message != nullptr ? c.message : "BillboardAsset")) << c.what << reader;
            DestroySingleObject(&read);
        }
    }
}
} // namespace
