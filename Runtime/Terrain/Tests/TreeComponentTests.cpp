/*
 * Tests the tree component from two sides: the wind it puts on its renderer, and the wind asset
 * reference it stores. The wind tests send the will-render message by hand and read the "_Wind"
 * property back from the renderer's sheet. The reference tests patch the last 12 bytes of a
 * serialized component, read them back and write the component again to see which id it kept. They
 * depend on the reference being the last field of the record.
 */
#include <cstring>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Terrain/Tests/TreeTestSupport.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/Wind.h"

namespace
{
class TreeComponentTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        // Comes after the base setup and before any test body, since the tests ask for and send
        // messages.
        Derud::GameObject::InitializeMessageHandlers();
    }
    static void Send(Derud::GameObject& go)
    {
        MessageData data;
        go.SendMessageAny(kOnWillRenderObject, data);
    }
    // Returns four times -1 both when there is no sheet and when the sheet lacks the property, so
    // "never set" stays distinct from a wind of zero.
    static Vector4f Wind(const Renderer& renderer)
    {
        DuvoraDod::FastPropertyName name;
        name.Init("_Wind");
        const ShaderPropertySheet* sheet = renderer.GetCustomProperties();
        if (sheet == nullptr)
            return Vector4f(-1, -1, -1, -1);
        const int offset = sheet->FindPropertyOffset(name, ShaderPropertySheet::kVector);
        return offset >= 0 ? sheet->GetVector(offset) : Vector4f(-1, -1, -1, -1);
    }
};

TEST_F(TreeComponentTest, WindReachesTheRendererInTheTreesOwnSpace)
{
    Derud::GameObject& tree = MakeMeshTree("Birch");
    Tree& component = *static_cast<Tree*>(AddComponent(tree, "Tree", nullptr));
    MeshRenderer& renderer = *tree.QueryComponent<MeshRenderer>();
    EXPECT_TRUE(tree.WillHandleMessage(kOnWillRenderObject));

    // No zones: no wind, untransformed, and the renderer may batch.
    renderer.SetBatchingDisabled(true);
    // Batching was switched off just before, so the check that it is allowed again proves that
    // handling the message changed it.
    Send(tree);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Wind(renderer));
    EXPECT_TRUE(renderer.AllowsBatching());

    // (1, 0, 0, 0.5) on a tree turned +90 degrees about y (its forward along world +x).
    Derud::GameObject& zoneObject = CreateGameObject("Wind", "Transform", "WindZone", nullptr);
    zoneObject.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    WindZone& zone = *zoneObject.QueryComponent<WindZone>();
    // Without the pulse the expected strength is a plain 1; turbulence is what arrives in w.
    zone.SetWindPulseMagnitude(0.0f);
    zone.SetWindTurbulence(0.5f);
    tree.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    Send(tree);
    const Vector4f wind = Wind(renderer);
    // Zone and tree have the same turn, so a wind along world +x runs along the tree's own +z: x
    // becomes 0 and z becomes 1. The tolerance absorbs the rounding of the quarter turn, while w
    // is no part of the direction and is not rotated.
    EXPECT_NEAR(0.0f, wind.x, 1e-5f);
    EXPECT_NEAR(1.0f, wind.z, 1e-5f);
    EXPECT_FLOAT_EQ(0.5f, wind.w);

    // Removing the tree clears the renderer's wind.
    DestroyObjectHighLevel(&component);
    // The component is gone here and must not be used, but the renderer lives on with its game
    // object.
    EXPECT_EQ(Vector4f(-1, -1, -1, -1), Wind(renderer));
}
}

TEST_F(TreeComponentTest, SpeedTreeWindNeedsAStoredReferenceToAWindAsset)
{
    Derud::GameObject& tree = MakeMeshTree("Palm");
    Tree& component = *static_cast<Tree*>(AddComponent(tree, "Tree", nullptr));
    EXPECT_FALSE(component.HasSpeedTreeWind());
    EXPECT_EQ(nullptr, component.GetTreeData());

    // The stored reference ends the record ("m_FileID" then "m_PathID", 12 bytes): point it at
    // an object of another class, then read the record back.
    Derud::GameObject& other = CreateGameObject("Not a wind asset", nullptr);
    sertest::Bytes bytes = sertest::WriteToBytes(component);
    ASSERT_GE(bytes.size(), 12u);
    const size_t at = bytes.size() - 12;
    // Guards the offset: if another field with a nonzero value came to end the record, the patch
    // would hit that field, and this stops the test first.
    for (size_t i = at; i < bytes.size(); ++i)
        ASSERT_EQ(0, bytes[i]) << "a null reference ends the record";
    const int32_t id = other.GetInstanceID();
    // Only the first 4 of the 12 bytes are overwritten; the 8 bytes of the path id stay zero.
    std::memcpy(&bytes[at], &id, sizeof(id));
    sertest::ReadFromBytes(bytes, component);
    EXPECT_FALSE(component.HasSpeedTreeWind()) << "a game object is no wind asset";
    int32_t kept = 0;
    const sertest::Bytes again = sertest::WriteToBytes(component);
    std::memcpy(&kept, &again[again.size() - 12], sizeof(kept));
    EXPECT_EQ(id, kept) << "the reference is kept as stored";

    // Now the kept id names no living object, a second way in which the reference must give no
    // wind.
    DestroyObjectHighLevel(&other);
    EXPECT_FALSE(component.HasSpeedTreeWind());
}

// Stored trees name their wind asset as "PPtr<SpeedTreeWindAsset>"; a record stored so keeps its
// reference through the tolerant reader.
TEST_F(TreeComponentTest, TheWindAssetReferenceIsStoredUnderItsClass)
{
    Derud::GameObject& tree = MakeMeshTree("Palm");
    Tree& component = *static_cast<Tree*>(AddComponent(tree, "Tree", nullptr));
    TypeTree types(kMemTempAlloc);
    GenerateTypeTree(component, types, kNoTransferInstructionFlags);
    const TypeTreeIterator node = FindAttributeInTypeTreeNoArrays(types.Root(), "m_SpeedTreeWindAsset");
    ASSERT_FALSE(node.IsNull());
    EXPECT_STREQ("PPtr<SpeedTreeWindAsset>", node.Type());

    // A record stored under that type, its reference naming object 7 (outside files the
    // reference's "m_FileID" carries the id itself).
    types.AssignTypeString(node, "PPtr<SpeedTreeWindAsset>");
    sertest::Bytes bytes = sertest::WriteToBytes(component);
    const int32_t stored = 7;
    std::memcpy(&bytes[bytes.size() - 12], &stored, sizeof(stored));
    // A second component, whose own reference starts out null, so the 7 found at the end can only
    // have come from the bytes.
    Tree& loaded = *static_cast<Tree*>(AddComponent(CreateGameObject("Loaded", "Transform", nullptr), "Tree", nullptr));
    sertest::ReadSafe(types, bytes, loaded, "Tree");
    const sertest::Bytes again = sertest::WriteToBytes(loaded);
    int32_t kept = 0;
    std::memcpy(&kept, &again[again.size() - 12], sizeof(kept));
    EXPECT_EQ(stored, kept) << "the stored reference was read";
}
