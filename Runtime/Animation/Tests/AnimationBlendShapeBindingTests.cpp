// Legacy curves of a skinned renderer's blend shapes: "blendShape.<channel>" drives the weight
// of the mesh's channel of that name.

#include <vector>

#include "Runtime/Animation/Tests/AnimationComponentTestSupport.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/SkinnedMesh/SkinnedMeshRenderer.h"

namespace
{
// Swaps a null graphics device in for the length of a test. The swap comes after the base set-up
// and is undone before the base tear-down, so the base fixture sees the same device at both ends.
// m_Device is a member of the fixture, so the global pointer must not outlive it.
class AnimationBlendShapeBindingTest : public AnimationComponentTest
{
protected:
    void SetUp() override
    {
        AnimationComponentTest::SetUp();
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        SetGfxDevice(m_Previous);
        AnimationComponentTest::TearDown();
    }

    // A three-vertex mesh with the channels "smile" and "blink".
    Mesh& MakeMesh()
    {
        Mesh& mesh = *CreateObjectFromCode<Mesh>();
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        mesh.SetVertices(positions, 3);
        BlendShapeData& shapes = mesh.GetBlendShapeData();
        for (const char* name : {"smile", "blink"})
        {
            std::vector<Vector3f> up(3, Vector3f(0, 1, 0));
            BlendShape frame;
            SetBlendShapeVertices(up.data(), nullptr, nullptr, shapes.vertices, frame, 3);
            BlendShapeChannel channel;
            // The second argument is the index the frame pushed below will get, so this has to run
            // before the push: 0 for "smile", 1 for "blink", with one frame each.
            InitializeChannel(name, static_cast<int>(shapes.shapes.size()), 1, channel);
            shapes.shapes.push_back(frame);
            shapes.fullWeights.push_back(100.0f);
            shapes.channels.push_back(channel);
        }
        return mesh;
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(AnimationBlendShapeBindingTest, ChannelsBindByNameAndTakeTheSampledWeight)
{
    Transform& face = AddChild("Face", RootTransform());
    SkinnedMeshRenderer& renderer =
        *static_cast<SkinnedMeshRenderer*>(AddComponent(face.GetGameObject(), CLASS_SkinnedMeshRenderer, nullptr, nullptr));
    renderer.SetMesh(&MakeMesh());
    AnimationClip& clip = MakeClip("Wink");
    // Both keys hold 40, so the expected weight does not depend on the time at which the clip is
    // sampled.
    AddFloatCurve(clip, "Face", CLASS_SkinnedMeshRenderer, "blendShape.blink", {{0, 40}, {1, 40}});
    AddFloatCurve(clip, "Face", CLASS_SkinnedMeshRenderer, "blendShape.frown", {{0, 70}, {1, 70}});
    AddFloatCurve(clip, "Face", CLASS_SkinnedMeshRenderer, "smile", {{0, 70}, {1, 70}});
    Attach(clip);
    animation->Play("Wink", Animation::kStopSameLayer);
    animation->Sample();
    // Weights are indexed by channel in the order MakeMesh pushed them, so 1 is "blink". Channel 0
    // stays at 0 although the third curve names "smile" with a value of 70, because that attribute
    // lacks the prefix.
    EXPECT_EQ(40.0f, renderer.GetBlendShapeWeight(1));
    EXPECT_EQ(0.0f, renderer.GetBlendShapeWeight(0));
    int bound = 0;
    for (const BoundCurveDeprecated& curve : animation->GetBoundCurves())
        bound += BoundCurveKindOf(curve) == kBindBlendShapeTarget ? 1 : 0;
    EXPECT_EQ(1, bound) << "a channel the mesh lacks and an attribute without the prefix stay unbound";
}
}
