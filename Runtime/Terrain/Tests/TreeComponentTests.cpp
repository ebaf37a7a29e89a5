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
        Derud::GameObject::InitializeMessageHandlers();
    }
    static void Send(Derud::GameObject& go)
    {
        MessageData data;
        go.SendMessageAny(kOnWillRenderObject, data);
    }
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
    Send(tree);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Wind(renderer));
    EXPECT_TRUE(renderer.AllowsBatching());

    // (1, 0, 0, 0.5) on a tree turned +90 degrees about y (its forward along world +x).
    Derud::GameObject& zoneObject = CreateGameObject("Wind", "Transform", "WindZone", nullptr);
    zoneObject.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    WindZone& zone = *zoneObject.QueryComponent<WindZone>();
    zone.SetWindPulseMagnitude(0.0f);
    zone.SetWindTurbulence(0.5f);
    tree.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    Send(tree);
    const Vector4f wind = Wind(renderer);
    EXPECT_NEAR(0.0f, wind.x, 1e-5f);
    EXPECT_NEAR(1.0f, wind.z, 1e-5f);
    EXPECT_FLOAT_EQ(0.5f, wind.w);

    // Removing the tree clears the renderer's wind.
    DestroyObjectHighLevel(&component);
    EXPECT_EQ(Vector4f(-1, -1, -1, -1), Wind(renderer));
}
}

TEST_F(TreeComponentTest, SpeedTreeWindIsThereWhileTheStoredWindAssetResolves)
{
    Derud::GameObject& tree = MakeMeshTree("Palm");
    Tree& component = *static_cast<Tree*>(AddComponent(tree, "Tree", nullptr));
    EXPECT_FALSE(component.HasSpeedTreeWind());
    EXPECT_EQ(nullptr, component.GetTreeData());

    // The stored reference ends the record ("m_FileID" then "m_PathID", 12 bytes): point it at
    // an object that stands in for the wind asset, then read the record back.
    Derud::GameObject& asset = CreateGameObject("Wind asset", nullptr);
    sertest::Bytes bytes = sertest::WriteToBytes(component);
    ASSERT_GE(bytes.size(), 12u);
    const size_t at = bytes.size() - 12;
    for (size_t i = at; i < bytes.size(); ++i)
        ASSERT_EQ(0, bytes[i]) << "a null reference ends the record";
    const int32_t id = asset.GetInstanceID();
    std::memcpy(&bytes[at], &id, sizeof(id));
    sertest::ReadFromBytes(bytes, component);
    EXPECT_TRUE(component.HasSpeedTreeWind());

    DestroyObjectHighLevel(&asset);
    EXPECT_FALSE(component.HasSpeedTreeWind()) << "a reference to a destroyed object resolves to nothing";
}
