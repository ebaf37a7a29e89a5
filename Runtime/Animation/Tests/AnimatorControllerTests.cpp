/*
 * Checks that an animator controller survives being written to bytes and read back, that a damaged
 * one loads without its blob, and that clip changes are passed on to the controller's users. The
 * fixture keeps an object model alive for each test; its helpers build a two-state controller,
 * write it out and read the bytes into a second, new controller, so what a test sees there came
 * from the bytes. The last two tests need no object model and check how state keys sort and how
 * stored ranges are looked up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Tests/ControllerTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

using namespace sertest;

namespace
{
using namespace dizozud;
using namespace dizozud::animation;
using namespace dizozud::statemachine;

// The controller's stored fields through its own transfer.
struct ControllerFields
{
    AnimatorController* controller;
    static const char* GetTypeString() { return "AnimatorController"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The same call serves writing and reading: the transfer passed in decides the direction,
        // so both sides follow one field order.
        controller->VirtualRedirectTransfer(transfer);
    }
};

class AnimatorControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Model = std::make_unique<ScopedObjectModel>(controllertest::ModelOptions()); }
    void TearDown() override { m_Model.reset(); }

    // `destination` is the state the blob's transition leads to. With two states, 0 and 1 exist; a
    // larger number, such as 5, makes a blob that loading must refuse.
    AnimatorController* MakeController(const char* name, uint32_t destination)
    {
        AnimatorController* controller = CreateObjectFromCode<AnimatorController>();
        controller->SetName(name);
        controller->SetAsset(controllertest::MakeTwoStateControllerBlob(controller->GetAllocator(), destination, false));
        controller->GetTOS()[100] = "Idle";
        controller->GetTOS()[101] = "Shutter";
        controller->GetAnimationClipsForEditing().resize(2);
        return controller;
    }

    Bytes Stored(AnimatorController* source)
    {
        ControllerFields fields{source};
        return WriteToBytes(fields);
    }

    // Reading is followed by the awake step, so whatever either of them logs is out by the time
    // this returns.
    AnimatorController* Load(const Bytes& bytes)
    {
        AnimatorController* loaded = CreateObjectFromCode<AnimatorController>();
        ControllerFields fields{loaded};
        ReadFromBytes(bytes, fields);
        loaded->AwakeFromLoad(kDefaultAwakeFromLoad);
        return loaded;
    }

    std::unique_ptr<ScopedObjectModel> m_Model;
};

TEST_F(AnimatorControllerTest, StoredControllersLoadWithTheirBlobAndNames)
{
    AnimatorController* loaded = Load(Stored(MakeController("Camera", 1)));
    ASSERT_NE(nullptr, loaded->GetAsset());
    EXPECT_EQ(1u, loaded->GetAsset()->m_LayerCount);
    EXPECT_EQ(2u, loaded->GetAsset()->m_StateMachineArray[0].Get()->m_StateConstantCount);
    EXPECT_EQ("Camera", std::string(loaded->GetName()));
    EXPECT_EQ("Shutter", loaded->StringFromID(101));
    // An ID that was never put in the name table reads as an empty string.
    EXPECT_EQ("", loaded->StringFromID(7));
    EXPECT_EQ(2u, loaded->GetAnimationClips().size());
}

TEST_F(AnimatorControllerTest, DamagedBlobsAreDroppedWithAnErrorNamingTheController)
{
    struct Case
    {
        const char* name;
        uint32_t destination;
        size_t keep;  // bytes kept from the start (0: all); 40 ends inside the blob
        const char* error;
    } cases[] = {{"a destination past the states", 5, 0, "a transition leads to a state that does not exist"},
                 {"bytes cut short", 1, 40, "damaged or cut short"}};
    for (const Case& c : cases)
    {
        Bytes bytes = Stored(MakeController("Camera", c.destination));
        if (c.keep != 0)
            bytes.resize(c.keep);
        // Opened after the source controller is built and written, so the counts below cover
        // loading alone.
        ScopedLogCapture capture;
        AnimatorController* loaded = Load(bytes);
        EXPECT_EQ(nullptr, loaded->GetAsset()) << c.name;
        // The loaded controller starts without this name, so even the bytes cut at 40 must still
        // yield it before the blob fails.
        EXPECT_EQ(1, capture.Count("The animator controller 'Camera' could not be loaded")) << c.name;
        EXPECT_EQ(1, capture.Count(c.error)) << c.name;
    }
}

TEST_F(AnimatorControllerTest, ClearAssetDropsEverythingLoaded)
{
    AnimatorController* controller = MakeController("Camera", 1);
    controller->ClearAsset();
    EXPECT_EQ(nullptr, controller->GetAsset());
    EXPECT_EQ("", controller->StringFromID(100));
    EXPECT_TRUE(controller->GetAnimationClips().empty());
}

// A clip that changes reaches the players of every controller that lists it, once per listing.
TEST_F(AnimatorControllerTest, ClipChangesReachTheControllersUsers)
{
    // Static because the handler is a plain function without captures; it is set to 0 again below
    // since it outlives a run of the test.
    static int s_Heard = 0;
    s_Heard = 0;
    Derud::GameObject::RegisterMessageHandler(CLASS_TestDerivedA, kDidModifyAnimatorController,
                                              [](void*, int, MessageData&) { ++s_Heard; }, kMessageParameterNone);
    Derud::GameObject::InitializeMessageHandlers();
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
    AnimatorController* twice = MakeController("Twice", 1);
    twice->GetAnimationClipsForEditing() = {PPtr<AnimationClip>(clip), PPtr<AnimationClip>(clip)};
    twice->RegisterAnimationClips();
    AnimatorController* other = MakeController("Other", 1);
    // The empty second entry must be passed over when the clips are registered.
    other->GetAnimationClipsForEditing() = {PPtr<AnimationClip>(clip), PPtr<AnimationClip>()};
    other->RegisterAnimationClips();
    TestDerivedA* player = CreateObjectFromCode<TestDerivedA>();
    // One player joins both controllers' user lists, each through its own node, so the counter
    // adds up what both controllers send.
    UserListNode twiceNode(*player);
    UserListNode otherNode(*player);
    twice->GetUsers().AddUser(twiceNode);
    other->GetUsers().AddUser(otherNode);

    clip->SetName("Renamed");
    // Two messages through the controller listing the clip twice and one through the other: 2 + 1
    // = 3.
    EXPECT_EQ(3, s_Heard);

    DestroySingleObject(twice);
    // Destruction sends one message however often the clip is listed: 3 + 1 = 4.
    EXPECT_EQ(4, s_Heard) << "a destroyed controller tells its players before the links are cut";
    EXPECT_FALSE(twiceNode.IsConnected());
    clip->SetName("Again");
    EXPECT_EQ(5, s_Heard) << "only the remaining controller hears the clip";
}

TEST(StateMachineBehaviourVectorDescriptionTests, KeysOrderByUnsignedIdThenLayer)
{
    // As a signed number 0x80000000 would be negative and sort before 5. The ID decides first, so
    // the lower layer -1 does not matter.
    EXPECT_TRUE((StateKey{5, 0}) < (StateKey{0x80000000u, -1}));
    // Layers compare as signed numbers: -1 comes before 0.
    EXPECT_TRUE((StateKey{7, -1}) < (StateKey{7, 0}));
    EXPECT_FALSE((StateKey{7, 0}) < (StateKey{7, 0}));
}

// Stored ranges may claim positions the index list does not hold.
TEST(StateMachineBehaviourVectorDescriptionTests, RangesAreClampedToTheIndexList)
{
    StateMachineBehaviourVectorDescription description;
    description.m_StateMachineBehaviourIndices = {0, 1, 2};
    description.m_StateMachineBehaviourRanges[StateKey{1, 0}] = StateRange{1, 2};
    description.m_StateMachineBehaviourRanges[StateKey{2, 0}] = StateRange{2, 10};
    // Start plus count wraps round to 0x10 in 32 bits. The expected answer is the start pulled
    // back to the list's size, 3, with nothing left to count.
    description.m_StateMachineBehaviourRanges[StateKey{3, 0}] = StateRange{0xFFFFFFF0u, 0x20};
    // Of three indices, a range from 2 claiming 10 keeps 1. The last two keys are not stored and
    // give an empty range at 0; {1, 1} shares its ID with a stored key, so the layer must match
    // too.
    struct Case
    {
        StateKey key;
        uint32_t start;
        uint32_t count;
    } cases[] = {{{1, 0}, 1, 2}, {{2, 0}, 2, 1}, {{3, 0}, 3, 0}, {{9, 0}, 0, 0}, {{1, 1}, 0, 0}};
    for (const Case& c : cases)
    {
        const StateRange range = description.GetRange(c.key);
        EXPECT_EQ(c.start, range.m_StartIndex) << c.key.m_StateID << "/" << c.key.m_LayerIndex;
        EXPECT_EQ(c.count, range.m_Count) << c.key.m_StateID << "/" << c.key.m_LayerIndex;
    }
}
}
