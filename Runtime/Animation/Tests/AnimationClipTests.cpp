/*
 * Tests a clip's time range and length, its sample rate, its events, its motion queries and whom
 * it tells about changes. A clip reports in two ways: motion messages go to the objects linked
 * through their user lists, and a static callback goes to the legacy states that play it. The
 * fixture records both in globals, since the handlers are plain functions, and each test compares
 * the records with what a change should cause. Curves are edited directly through the accessors,
 * so a test must call ClipWasModified before it relies on the range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Tests/MuscleClipTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// Messages a clip's users received, by name.
std::vector<std::string> gReceived;

// A message other than the two expected ones is recorded as "other", so it makes a comparison fail
// and does not go unnoticed.
void RecordMessage(void*, int messageID, MessageData&)
{
    gReceived.push_back(messageID == kDidModifyMotion.messageID ? "modify" : messageID == kDidDeleteMotion.messageID ? "delete" : "other");
}

// What the legacy states' modified-clip callback was called with: the clip (null when it is
// destroyed) and how many states were listed.
struct CallbackCall
{
    AnimationClip* clip;
    size_t listeners;
};
std::vector<CallbackCall> gCallbackCalls;

// Counts the listeners during the call, because a clip being destroyed empties the list
// afterwards.
void RecordDidModifyClip(AnimationClip* clip, AnimationClip::StateList& listeners)
{
    gCallbackCalls.push_back({clip, listeners.size_slow()});
}

// The message identifiers have to exist before the classes are initialized, hence the hook.
ScopedObjectModel::Options ModelOptions()
{
    ScopedObjectModel::Options options;
    options.registerTestClasses = &RegisterTestObjectClasses;
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}

// A clip with a controller-like user (an object whose list is linked with the clip's) that
// records the motion messages, and the modified-clip callback installed.
class AnimationClipTest : public ::testing::Test
{
protected:
    // The handlers are registered before InitializeMessageHandlers, and the user is linked only
    // after that. The records are cleared last, so that nothing the set-up itself causes is
    // counted by a test.
    void SetUp() override
    {
        m_Model = std::make_unique<ScopedObjectModel>(ModelOptions());
        Derud::GameObject::RegisterMessageHandler(CLASS_TestDerivedA, kDidModifyMotion, &RecordMessage, 0);
        Derud::GameObject::RegisterMessageHandler(CLASS_TestDerivedA, kDidDeleteMotion, &RecordMessage, 0);
        Derud::GameObject::InitializeMessageHandlers();
        AnimationClip::SetDidModifyClipCallback(&RecordDidModifyClip);
        clip = CreateObjectFromCode<AnimationClip>();
        user = Object::Produce(CLASS_TestDerivedA);
        userList = std::make_unique<UserList>(*user);
        clip->AddSelfToDependencies(*userList);
        gReceived.clear();
        gCallbackCalls.clear();
    }
    // Takes things down in the reverse order. The callback goes first, because destroying a clip
    // calls it. The user list goes before the model, because it was built on an object the model
    // owns.
    void TearDown() override
    {
        AnimationClip::SetDidModifyClipCallback(nullptr);
        userList.reset();
        m_Model.reset();
    }

    // The value is 1 at every key, as only the key times matter to these tests. No times give a
    // curve without keys.
    static AnimationClip::FloatCurve FloatCurveWithKeys(std::vector<float> times)
    {
        AnimationClip::FloatCurve record;
        for (float t : times)
            record.curve.AddKey(KeyframeTpl<float>(t, 1.0f));
        return record;
    }
    static AnimationEvent EventAt(float time, const char* name = "")
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = name;
        return event;
    }

    std::unique_ptr<ScopedObjectModel> m_Model;
    AnimationClip* clip = nullptr;
    Object* user = nullptr;
    std::unique_ptr<UserList> userList;
};

TEST_F(AnimationClipTest, RangeAndLegacyLength)
{
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        void (*fill)(AnimationClip&);
        float start, stop;
    };
    // A clip with no keys and no events has the range 0 to 1, and curves without keys count as
    // nothing. One event alone gives a range of zero length at its time.
    const Case cases[] = {
        {"nothing", [](AnimationClip&) {}, 0.0f, 1.0f},
        {"one event at 2.5", [](AnimationClip& c) { c.AddRuntimeEvent(EventAt(2.5f)); }, 2.5f, 2.5f},
        {"object keys at 0 and 1 at 30 fps",
         [](AnimationClip& c) {
             // The rate matters to the range: the last object key is held for one frame, so at 30
             // fps a key at 1 ends the clip at 1 + 1/30.
             c.SetSampleRate(30.0f);
             AnimationClip::PPtrCurve record;
             record.curve = {{0.0f, {}}, {1.0f, {}}};
             c.GetPPtrCurves().push_back(record);
         },
         0.0f, 1.0f + 1.0f / 30.0f},
        {"object curve without keys", [](AnimationClip& c) { c.GetPPtrCurves().emplace_back(); }, 0.0f, 1.0f},
        {"float keys 0.5 to 2", [](AnimationClip& c) { c.GetFloatCurves().push_back(FloatCurveWithKeys({0.5f, 1.0f, 2.0f})); }, 0.5f, 2.0f},
        {"float curve without keys", [](AnimationClip& c) { c.GetFloatCurves().push_back(FloatCurveWithKeys({})); }, 0.0f, 1.0f},
        {"curves of every set and an event",
         [](AnimationClip& c) {
             // Each set contributes its own extreme: the rotation key at 0.25 lies inside, the
             // position key at 3 sets the stop, the empty scale curve adds nothing and the event
             // at -1 sets the start.
             AnimationClip::QuaternionCurve rotation;
             rotation.curve.AddKey(KeyframeTpl<Quaternionf>(0.25f, Quaternionf::identity));
             c.GetRotationCurves().push_back(rotation);
             AnimationClip::Vector3Curve position;
             position.curve.AddKey(KeyframeTpl<Vector3f>(3.0f, Vector3f(0, 0, 0)));
             c.GetPositionCurves().push_back(position);
             c.GetScaleCurves().emplace_back();
             c.AddRuntimeEvent(EventAt(-1.0f));
         },
         -1.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& fresh = *CreateObjectFromCode<AnimationClip>();
        c.fill(fresh);
        // The curves were pushed in behind the clip's back, so a cached range has to be dropped
        // first.
        fresh.ClipWasModified();
        // Makes GetLength answer from the range; for a clip that is not legacy, a muscle clip can
        // decide the length instead.
        fresh.SetLegacy(true);
        EXPECT_EQ(std::make_pair(c.start, c.stop), fresh.GetRange());
        EXPECT_EQ(c.stop, fresh.GetLength());  // the stop time, not stop minus start
        EXPECT_NE(kInf, fresh.GetRange().first);
        DestroySingleObject(&fresh);
    }
}

TEST_F(AnimationClipTest, TheRangeIsCachedUntilTheClipChanges)
{
    clip->GetFloatCurves().push_back(FloatCurveWithKeys({0.0f, 2.0f}));
    clip->ClipWasModified();
    EXPECT_EQ(2.0f, clip->GetLength());
    clip->GetFloatCurves().push_back(FloatCurveWithKeys({0.0f, 5.0f}));
    EXPECT_EQ(2.0f, clip->GetLength());  // not told yet
    clip->ClipWasModified();
    EXPECT_EQ(5.0f, clip->GetLength());
    // Needs no ClipWasModified of its own: clearing drops the cached range, and the empty clip
    // falls back to 0 to 1.
    clip->ClearCurves();
    EXPECT_EQ(std::make_pair(0.0f, 1.0f), clip->GetRange());
}

TEST_F(AnimationClipTest, SampleRatesBelowTheMinimumAreRefused)
{
    struct Case
    {
        float rate;
        bool taken;
    };
    // The minimum itself, 0.00001, is accepted and a tenth of it refused. NaN gets through because
    // each comparison with it is false, so a "less than the minimum" check does not catch it.
    const Case cases[] = {
        {0.0f, false}, {-30.0f, false}, {0.000001f, false}, {0.00001f, true}, {24.0f, true},
        {std::numeric_limits<float>::quiet_NaN(), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        // Puts a known rate back before capturing starts, so a refused rate must leave exactly 60
        // behind.
        clip->SetSampleRate(60.0f);
        ScopedLogCapture log;
        clip->SetSampleRate(c.rate);
        if (c.taken)
        {
            EXPECT_TRUE(log.Lines().empty());
            // NaN is not equal to itself, so it needs its own check.
            if (std::isnan(c.rate))
                EXPECT_TRUE(std::isnan(clip->GetSampleRate()));
            else
                EXPECT_EQ(c.rate, clip->GetSampleRate());
        }
        else
        {
            ASSERT_EQ(1u, log.Lines().size());
            EXPECT_NE(std::string::npos, log.Lines()[0].find("Framerate of 0 or less is not allowed"));
            EXPECT_EQ(60.0f, clip->GetSampleRate());
        }
    }
    EXPECT_TRUE(gReceived.empty());  // a rate change tells nobody
}

// The two channels are independent. A new name concerns the users only, quaternion continuity the
// legacy states only, and setting the same name neither. The other changes reach both, once each.
TEST_F(AnimationClipTest, WhatEachChangeTellsTheUsersAndTheStates)
{
    struct Case
    {
        const char* name;
        void (*change)(AnimationClip&);
        std::vector<std::string> messages;
        int callbacks;
    };
    const Case cases[] = {
        {"same name", [](AnimationClip& c) { c.SetName(c.GetName()); }, {}, 0},
        {"new name", [](AnimationClip& c) { c.SetName("walk"); }, {"modify"}, 0},
        {"awake", [](AnimationClip& c) { c.AwakeFromLoad(kDefaultAwakeFromLoad); }, {"modify"}, 1},
        {"curve edit", [](AnimationClip& c) { c.ClipWasModified(true); }, {"modify"}, 1},
        {"clear curves", [](AnimationClip& c) { c.ClearCurves(); }, {"modify"}, 1},
        {"set events", [](AnimationClip& c) { c.SetRuntimeEvents({EventAt(1.0f)}); }, {"modify"}, 1},
        {"add event", [](AnimationClip& c) { c.AddRuntimeEvent(EventAt(1.0f)); }, {"modify"}, 1},
        {"quaternion continuity", [](AnimationClip& c) { c.EnsureQuaternionContinuity(); }, {}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All cases work on the same clip, so the records of the case before must go first.
        gReceived.clear();
        gCallbackCalls.clear();
        c.change(*clip);
        EXPECT_EQ(c.messages, gReceived);
        // Asserted because the first entry is read below.
        ASSERT_EQ((size_t)c.callbacks, gCallbackCalls.size());
        if (c.callbacks > 0)
        {
            EXPECT_EQ(clip, gCallbackCalls[0].clip);
        }
    }
}

TEST_F(AnimationClipTest, EventsStaySortedAndAnAddedEventGoesFirstAmongEqualTimes)
{
    // Given out of order on purpose: setting sorts by time, and adding then inserts each event at
    // its place. The new event at 0.5 lands before "b", which was there already with the same
    // time.
    clip->SetRuntimeEvents({EventAt(0.5f, "b"), EventAt(0.1f, "a"), EventAt(0.9f, "c")});
    clip->AddRuntimeEvent(EventAt(0.5f, "first at 0.5"));
    clip->AddRuntimeEvent(EventAt(2.0f, "last"));
    clip->AddRuntimeEvent(EventAt(-1.0f, "earliest"));
    std::vector<std::string> names;
    for (const AnimationEvent& event : clip->GetEvents())
        names.push_back(event.functionName);
    EXPECT_EQ((std::vector<std::string>{"earliest", "a", "first at 0.5", "b", "c", "last"}), names);
    // Without curves the events alone make the range, from the earliest at -1 to the last at 2.
    EXPECT_EQ(std::make_pair(-1.0f, 2.0f), clip->GetRange());

    // The argument is a reference to the very array being set, so emptying the array before
    // copying would lose all six events.
    clip->SetRuntimeEvents(clip->GetEvents());  // its own array: kept
    EXPECT_EQ(6u, clip->GetEvents().size());
    clip->SetRuntimeEvents({});
    EXPECT_TRUE(clip->GetEvents().empty());
}

TEST_F(AnimationClipTest, DestroyingAPlayedClipLetsItsStatesDropItAndEmptiesItsLists)
{
    // The node lives on the stack and stays linked into the clip's list, so the clip has to unlink
    // it when it goes.
    ListNode<AnimationState> playing;  // a legacy state's node; no state behind it here
    clip->GetStateListeners().push_back(playing);
    // The clip pointer is dead from here on; the checks below look only at the records, the node
    // and the user list.
    DestroySingleObject(clip);
    ASSERT_EQ(1u, gCallbackCalls.size());
    EXPECT_EQ(nullptr, gCallbackCalls[0].clip);
    EXPECT_EQ(1u, gCallbackCalls[0].listeners);  // called while the list still names the state
    EXPECT_FALSE(playing.IsInList());
    EXPECT_EQ((std::vector<std::string>{"delete"}), gReceived);
    EXPECT_EQ(0, userList->size());  // the motion left its users
}

TEST_F(AnimationClipTest, MotionQueriesWithoutAPrecompiledClip)
{
    // With no muscle clip the averages are 0 and the clip does not loop, so callers get an answer
    // without checking first.
    EXPECT_EQ(0.0f, clip->GetAverageDuration());
    EXPECT_EQ(0.0f, clip->GetApparentSpeed());
    EXPECT_FALSE(clip->IsLooping());
    EXPECT_FALSE(clip->IsLegacy());
    clip->SetLegacy(true);
    EXPECT_TRUE(clip->IsLegacy());
    // As a motion, a clip consists of one clip: itself.
    const std::vector<PPtr<AnimationClip>> clips = clip->GetAnimationClips();
    ASSERT_EQ(1u, clips.size());
    EXPECT_EQ(clip->GetInstanceID(), clips[0].GetInstanceID());
    EXPECT_TRUE(Object::IsDerivedFromClassID(CLASS_AnimationClip, CLASS_Motion));
    EXPECT_EQ(nullptr, Object::Produce(CLASS_Motion));  // abstract
}

TEST_F(AnimationClipTest, MotionQueriesAnswerTheMuscleClipsAverages)
{
    // The curve ends at 4 while the muscle clip runs from 0.5 to 2, so the two sources of the
    // length cannot be mistaken for each other.
    clip->GetFloatCurves().push_back(FloatCurveWithKeys({0.0f, 4.0f}));
    clip->ClipWasModified(false);
    dizozud::animation::ClipMuscleConstant* muscle = animatortest::GiveMuscleClip(*clip, 0.5f, 2.0f);
    ASSERT_NE(nullptr, muscle);
    // The fourth component, 9, must be ignored: the speed is (3, 0, 4) with length 5, which the
    // turning factor of 2 raises to 10.
    muscle->m_AverageSpeed = math::float4(3.0f, 0.0f, 4.0f, 9.0f);
    muscle->m_AverageAngularSpeed = 2.0f;
    muscle->m_LoopTime = true;
    EXPECT_EQ(1.5f, clip->GetAverageDuration());
    EXPECT_EQ(2.0f, clip->GetAverageAngularSpeed());
    EXPECT_EQ(Vector3f(3.0f, 0.0f, 4.0f), clip->GetAverageSpeed());
    EXPECT_FLOAT_EQ(10.0f, clip->GetApparentSpeed());  // |(3, 0, 4)| * (1 + (2 / 2)^2)
    EXPECT_TRUE(clip->IsLooping());
    EXPECT_EQ(1.5f, clip->GetLength()) << "the muscle clip's stop minus start";
    // Only the flag changes, and the length moves from 1.5 to 4: a legacy clip uses its curves
    // even when it has a muscle clip.
    clip->SetLegacy(true);
    EXPECT_EQ(4.0f, clip->GetLength()) << "a legacy clip: the stop of the range";
    muscle->m_LoopTime = false;
    EXPECT_FALSE(clip->IsLooping());
}

// A clip that was transferred without a stored muscle clip keeps a default one (size 0): its
// length stays its curves' length, not the default muscle clip's second.
TEST_F(AnimationClipTest, TheLengthOfATransferredClipWithoutAStoredMuscleClipIsItsCurves)
{
    // A quarter of a second, so that the default muscle clip's length of one second would be
    // noticed.
    clip->GetFloatCurves().push_back(FloatCurveWithKeys({0.0f, 0.25f}));
    clip->ClipWasModified(false);
    AnimationClip& source = *CreateObjectFromCode<AnimationClip>();
    // The source has no muscle clip, so writing it stores a default one with size 0, and reading
    // those bytes gives the tested clip the same.
    animatortest::MuscleClipFields fields{&source};
    sertest::Bytes bytes = sertest::WriteToBytes(fields);
    animatortest::MuscleClipFields target{clip};
    sertest::ReadFromBytes(bytes, target);
    DestroySingleObject(&source);
    ASSERT_EQ(nullptr, clip->GetRuntimeAsset()) << "size 0: none stored";
    EXPECT_EQ(0.25f, clip->GetLength());
}
}  // namespace
