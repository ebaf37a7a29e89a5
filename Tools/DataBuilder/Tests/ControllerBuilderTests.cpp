/*
 * Compiles animator controller descriptions and plays the result, checking that good ones load and
 * move objects as described and that faulty ones are refused with a message naming the fault. The
 * first group of tests starts from one sample description, compiles it, writes the controller to
 * bytes, reads them into a fresh controller and looks into the loaded constant; its refusal table
 * spoils the same sample one fault at a time. The second group builds curve clips in memory,
 * compiles them, makes a controller from them and steps an animator, comparing transforms with
 * curves. There the clips are compiled before the controller is made.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/dizozud/CRC32Table.h"
#include "Tools/DataBuilder/ControllerBuilder.h"

using namespace sertest;

namespace
{
// Lets the byte helpers write and read a controller like a plain struct, by forwarding the
// transfer to the controller's own virtual entry. It holds a bare pointer, so the controller must
// outlive it. Reading through it fills the controller it points to, so wrap a fresh controller for
// loading.
struct ControllerFields
{
    AnimatorController* controller;
    static const char* GetTypeString() { return "AnimatorController"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        controller->VirtualRedirectTransfer(transfer);
    }
};

// CRC32 over the characters without the terminating zero, the form in which the loaded controller
// keeps names. The name must be a zero-terminated string, since strlen measures it.
uint32_t Hash(const char* name)
{
    return dizozud::CRC32(name, std::strlen(name));
}

// The shutter of the capture screen: Idle loops, Shutter plays on its trigger and returns at its
// end; a second layer blends two clips by a float.
ControllerDescription Shutter()
{
    // The tests reach into this description by position: layers[0].states[0] is Idle,
    // layers[0].states[1] is Shutter and layers[1].states[0] is Blend. Adding or moving an entry
    // changes what they alter and expect.
    ControllerDescription d;
    d.name = "Shutter";
    // One parameter of each type. Zoom and Count carry a default, 0.5 and 2, which must come back
    // from the loaded controller. The order counts as well, as one refusal case changes the type
    // of parameters[1], the bool Busy.
    d.parameters = {{"Shoot", "trigger"}, {"Busy", "bool"}, {"Zoom", "float", 0.5f}, {"Count", "int", 2}};
    ControllerLayerDescription base;
    base.name = "Base Layer";
    ControllerStateDescription idle{"Idle", "IdleClip"};
    idle.loop = true;
    idle.transitions.push_back({"Shutter", {{"Shoot", "if"}}, 0.1f});
    ControllerStateDescription shutter{"Shutter", "ShutterClip"};
    ControllerTransitionDescription back{"Idle"};
    back.hasExitTime = true;
    back.exitTime = 0.9f;
    // The second condition compares an int by "equals"; a refusal case points it at the float Zoom
    // to show that the comparison and the type must fit.
    back.conditions = {{"Busy", "ifNot"}, {"Count", "equals", 2}};
    shutter.transitions.push_back(back);
    base.states = {idle, shutter};
    ControllerLayerDescription zoom;
    zoom.name = "Zoom";
    zoom.defaultWeight = 0.5f;
    // This state has no clip of its own. Its motion comes from the blend parameter and the
    // children, so an empty clip is accepted here while Idle with its clip cleared is refused.
    ControllerStateDescription blend{"Blend"};
    blend.blendParameter = "Zoom";
    blend.children = {{"Near", 0.0f}, {"IdleClip", 1.0f}};
    zoom.states = {blend};
    d.layers = {base, zoom};
    return d;
}

// Keeps an object model alive around the test body and wraps the two steps its tests share:
// compiling a description into a new controller, and turning a controller into bytes.
class ControllerBuilderTest : public ::testing::Test
{
protected:
    // The outcome comes back through ok, not through the pointer: the controller is returned after
    // a refusal too, so that a test can check that it has no asset. Pass an empty clip list, since
    // the tests compare its whole content afterwards.
    AnimatorController* Compile(const ControllerDescription& d, std::vector<std::string>& clips, std::string& error, bool& ok)
    {
        AnimatorController* controller = CreateObjectFromCode<AnimatorController>();
        controller->SetName(d.name.c_str());
        ok = CompileController(d, *controller, clips, error);
        return controller;
    }
    // Gives the controller's serialized form, used both to compare two compilations byte by byte
    // and as the input of a load.
    Bytes Stored(AnimatorController* controller)
    {
        ControllerFields fields{controller};
        return WriteToBytes(fields);
    }

    // A member of the fixture, so it exists before the test body creates its first object and goes
    // only after the body has ended.
    ScopedObjectModel m_Model;
};

// Two compilations of the same description must agree in their clip lists and in their bytes, so a
// rebuild from unchanged input changes nothing. The bytes are then loaded into an empty controller
// to show that they hold what was described.
TEST_F(ControllerBuilderTest, ADescriptionCompilesToTheSameCheckedBlobEveryTime)
{
    std::vector<std::string> clips, again;
    std::string error;
    bool ok = false, okAgain = false;
    AnimatorController* first = Compile(Shutter(), clips, error, ok);
    ASSERT_TRUE(ok) << error;
    AnimatorController* second = Compile(Shutter(), again, error, okAgain);
    ASSERT_TRUE(okAgain);
    // Clips are listed in order of first use and once only: the base layer gives IdleClip and
    // ShutterClip, then Blend adds Near and uses IdleClip again, so four uses make three entries.
    EXPECT_EQ((std::vector<std::string>{"IdleClip", "ShutterClip", "Near"}), clips);
    EXPECT_EQ(clips, again);
    const Bytes bytes = Stored(first);
    EXPECT_EQ(bytes, Stored(second));

    // The capture starts after both compilations, so the empty log expected below speaks for the
    // load alone.
    ScopedLogCapture log;
    AnimatorController* loaded = CreateObjectFromCode<AnimatorController>();
    ControllerFields fields{loaded};
    ReadFromBytes(bytes, fields);
    // Reading only fills the fields; this step finishes the load and has to come before the asset
    // is asked for.
    loaded->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, loaded->GetAsset()) << "the blob passes the load check";
    EXPECT_TRUE(log.GetLines().empty());
    const dizozud::animation::ControllerConstant& constant = *loaded->GetAsset();
    EXPECT_EQ(2u, constant.m_LayerCount);
    // The count covers the parameters of all types together: a trigger, a bool, a float and an int
    // make 4.
    EXPECT_EQ(4u, constant.m_Values.Get()->m_Count);
    EXPECT_EQ(0.5f, constant.m_LayerArray[1].Get()->m_DefaultWeight);
    EXPECT_EQ(Hash("Zoom"), constant.m_LayerArray[1].Get()->m_Binding);
    // Defaults lie in one array per type, so Zoom, the third parameter, is float 0, and Count, the
    // fourth, is int 0.
    EXPECT_EQ(0.5f, constant.m_DefaultValues.Get()->m_FloatValues[0]);
    EXPECT_EQ(2, constant.m_DefaultValues.Get()->m_IntValues[0]);
    EXPECT_EQ("Shutter", loaded->StringFromID(Hash("Shutter")));
    // A state's full name joins layer and state with a dot, and its ID is the hash of the whole
    // string.
    EXPECT_EQ("Base Layer.Idle", loaded->StringFromID(Hash("Base Layer.Idle")));
    const auto* blend = constant.m_StateMachineArray[1].Get()->m_StateConstantArray[0].Get();
    EXPECT_EQ(3u, blend->m_BlendTreeConstantArray[0].Get()->m_NodeCount) << "a 1D node and its two leaves";
}

// States write their defaults unless their description says otherwise; the stored controller
// keeps what each state asked.
TEST_F(ControllerBuilderTest, StatesWriteDefaultsUnlessTheirDescriptionAsksOtherwise)
{
    ControllerDescription d = Shutter();
    // Only Shutter is changed. Idle and Blend keep quiet, so one controller shows both the default
    // and the explicit answer after a store and a load.
    d.layers[0].states[1].writeDefaultValues = false;
    std::vector<std::string> clips;
    std::string error;
    bool ok = false;
    AnimatorController* built = Compile(d, clips, error, ok);
    ASSERT_TRUE(ok) << error;
    AnimatorController* loaded = CreateObjectFromCode<AnimatorController>();
    ControllerFields fields{loaded};
    ReadFromBytes(Stored(built), fields);
    loaded->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, loaded->GetAsset());
    const dizozud::animation::ControllerConstant& constant = *loaded->GetAsset();
    const auto* base = constant.m_StateMachineArray[0].Get();
    EXPECT_TRUE(base->m_StateConstantArray[0].Get()->m_WriteDefaultValues) << "Idle says nothing";
    EXPECT_FALSE(base->m_StateConstantArray[1].Get()->m_WriteDefaultValues) << "Shutter asks to keep";
    EXPECT_TRUE(constant.m_StateMachineArray[1].Get()->m_StateConstantArray[0].Get()->m_WriteDefaultValues) << "Blend says nothing";
}

// A refusal has to leave four traces: a false result, a message with the controller's name and the
// fault, no asset in the controller, and an empty clip list.
TEST_F(ControllerBuilderTest, BadDescriptionsAreRefusedWithWhatIsWrong)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(ControllerDescription&);
        const char* message;
    };
    const Case cases[] = {
        {"unknown destination", [](ControllerDescription& d) { d.layers[0].states[0].transitions[0].destination = "Gone"; },
         "transition to 'Gone', which layer 'Base Layer' does not have"},
        {"unknown parameter", [](ControllerDescription& d) { d.layers[0].states[0].transitions[0].conditions[0].parameter = "Nope"; },
         "condition on 'Nope', which is no parameter"},
        {"if on a float", [](ControllerDescription& d) { d.layers[0].states[0].transitions[0].conditions[0].parameter = "Zoom"; },
         "condition \"if\" does not fit parameter 'Zoom'"},
        {"equals on a float", [](ControllerDescription& d) { d.layers[0].states[1].transitions[0].conditions[1].parameter = "Zoom"; },
         "condition \"equals\" does not fit parameter 'Zoom'"},
        {"thresholds that fall", [](ControllerDescription& d) { d.layers[1].states[0].children[1].threshold = -1.0f; },
         "the thresholds of state 'Blend' do not ascend"},
        {"a blend by a bool", [](ControllerDescription& d) { d.layers[1].states[0].blendParameter = "Busy"; },
         "blends by 'Busy', which is no float parameter"},
        {"a layer without states", [](ControllerDescription& d) { d.layers[1].states.clear(); }, "layer 'Zoom' has no states"},
        {"an unknown default state", [](ControllerDescription& d) { d.layers[0].defaultState = "Sleep"; },
         "layer 'Base Layer' starts in 'Sleep'"},
        {"a parameter named twice", [](ControllerDescription& d) { d.parameters.push_back({"Shoot", "bool"}); },
         "parameter 'Shoot' is named twice"},
        {"an unknown type", [](ControllerDescription& d) { d.parameters[1].type = "vector"; }, "has no type \"vector\""},
        {"a state named twice", [](ControllerDescription& d) { d.layers[0].states[1].name = "Idle"; }, "state 'Idle' is named twice"},
        {"a state without clip", [](ControllerDescription& d) { d.layers[0].states[0].clip.clear(); }, "state 'Idle' plays no clip"},
    };
    for (const Case& c : cases)
    {
        // Every case starts from a new sample. With a shared one the faults would pile up, and a
        // later case could be refused for an earlier fault.
        ControllerDescription d = Shutter();
        c.spoil(d);
        std::vector<std::string> clips;
        std::string error;
        // Starts as true, so the check below passes only if the compilation reported its failure.
        bool ok = true;
        AnimatorController* controller = Compile(d, clips, error, ok);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(std::string::npos, error.find("controller 'Shutter'")) << c.what << ": " << error;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.what << ": " << error;
        EXPECT_EQ(nullptr, controller->GetAsset()) << c.what;
        // This holds for faults in the second layer too, where the clips of the first layer were
        // in order: a refused description hands out no partial list.
        EXPECT_TRUE(clips.empty()) << c.what;
    }
}
}

namespace
{
// Adds nothing to the animator test fixture; it gives the tests below a suite name of their own.
class TriggeredControllerPlayTest : public animatortest::AnimatorTest
{
};
}

// A triggered controller's clips of curve records, compiled as the content build compiles them,
// come out with their muscle clips: the animator plays the press through the kernel, the button's face where the press's curve puts
// it at every step, the rest state where its own holds it.
TEST_F(TriggeredControllerPlayTest, ClipsOfCurveRecordsPlayThroughTheKernelWhereTheirCurvesPutThem)
{
    Derud::GameObject& root = NewObject("Button");
    // The face hangs below the root under the name "Face", the path the two clips address it by.
    Derud::GameObject& face = NewObject("Face", &TransformOf(root), false);
    // The pairs are time and x. Rest holds x at 1 for a second, while Press runs from 2 to 3 at
    // 0.25 and down to 2.5 at 0.5, so the state being played can be told from x alone.
    AnimationClip& rest = PositionClip("Rest", "Face", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    AnimationClip& press = PositionClip("Press", "Face", {{0.0f, 2.0f}, {0.25f, 3.0f}, {0.5f, 2.5f}});
    std::string error;
    ASSERT_TRUE(CompileTriggeredClips("Button", {"Rest", "Press"}, {&rest, &press}, error)) << error;
    AnimatorController* controller = MakeTriggeredController("Button", {"Rest", "Press"}, {&rest, &press}, 0.0f, error);
    ASSERT_NE(nullptr, controller) << error;
    ASSERT_TRUE(rest.PlaysFromMuscleClip());
    ASSERT_TRUE(press.PlaysFromMuscleClip());
    EXPECT_TRUE(rest.IsLooping()) << "the rest state loops";
    EXPECT_FALSE(press.IsLooping());

    Animator& animator = AnimatorOf(root);
    animator.SetRuntimeAnimatorController(controller);
    // An update of zero seconds applies the first state at time 0 without moving time on, so x is
    // the 1 of Rest.
    animator.UpdateWithDelta(0.0f);
    EXPECT_FLOAT_EQ(1.0f, TransformOf(face).GetLocalPosition().x);
    // The trigger is addressed by the hash of the name "Press", which is the state's name as well.
    animator.SetTrigger((int)dizozud::CRC32("Press"));
    // A second update of zero seconds lets the trigger take effect, so that the steps below count
    // from time 0 of Press.
    animator.UpdateWithDelta(0.0f);
    const AnimationCurveVec3& curve = press.GetPositionCurves()[0].curve;
    // Nine steps of 0.05 end at 0.45, before the clip's last key at 0.5, so the loop stays within
    // the press. Step 5 meets the key at 0.25, where x is 3.
    for (int step = 1; step <= 9; ++step)
    {
        SCOPED_TRACE(step);
        animator.UpdateWithDelta(0.05f);
        EXPECT_NEAR(curve.EvaluateClamp(0.05f * (float)step).x, TransformOf(face).GetLocalPosition().x, 1e-5f);
    }
}

// A clip to compile that plays in the looping first state and in a state that plays once cannot
// loop as both say: the compilation is refused naming both states, and no clip is compiled. One
// shared by two states that play once compiles, not looping.
TEST_F(TriggeredControllerPlayTest, AClipSharedByStatesThatLoopDifferentlyIsRefused)
{
    AnimationClip& glow = PositionClip("Glow", "Bulb", {{0.0f, 1.0f}, {1.0f, 2.0f}});
    AnimationClip& blink = PositionClip("Blink", "Bulb", {{0.0f, 0.0f}, {0.5f, 1.0f}});
    std::string error;
    // States and clips pair up by index, so Glow's clip serves the first state, which loops, and
    // the third, which does not.
    EXPECT_FALSE(CompileTriggeredClips("Lamp", {"Glow", "Blink", "Flash"}, {&glow, &blink, &glow}, error));
    EXPECT_NE(std::string::npos, error.find("controller 'Lamp'")) << error;
    EXPECT_NE(std::string::npos, error.find("clip 'Glow' plays in state 'Glow', which loops, and in state 'Flash', which does not")) << error;
    EXPECT_FALSE(glow.PlaysFromMuscleClip());
    EXPECT_FALSE(blink.PlaysFromMuscleClip()) << "nothing is compiled";

    // The same clips can be used again because the refusal left them uncompiled. Now Blink serves
    // the second and third states, which agree on playing once.
    error.clear();
    ASSERT_TRUE(CompileTriggeredClips("Lamp", {"Glow", "Blink", "Flash"}, {&glow, &blink, &blink}, error)) << error;
    EXPECT_TRUE(glow.IsLooping());
    EXPECT_FALSE(blink.IsLooping());
}

// A clip of curve records that moves the animated root itself, compiled as the content build
// compiles it, plays that move as root motion: with root motion applied the root walks on by the
// clip's step across its loops, each loop taken on from where and how the root stands after the
// last (a walk that turns a quarter each loop goes on along its new heading); without, the root
// stands where the clip's curves put it.
TEST_F(TriggeredControllerPlayTest, AClipMovingItsRootMovesItAsRootMotionOnAcrossItsLoops)
{
    // A quaternion holds the sine and cosine of half its angle. For a quarter turn both are those
    // of 45 degrees, the square root of 0.5.
    const float half = std::sqrt(0.5f);
    for (bool turns : {false, true})
        for (bool applied : {true, false})
        {
            SCOPED_TRACE(turns ? "turning" : "straight");
            SCOPED_TRACE(applied ? "root motion" : "no root motion");
            Derud::GameObject& root = NewObject("Walker");
            // The root starts away from the origin, so adding the walk to its place and putting it
            // where the curve says give different results.
            TransformOf(root).SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
            // The empty path means the animated root itself. It goes from x 0 to x 2 in a loop of
            // one second.
            AnimationClip& walk = PositionClip("Walk", "", {{0.0f, 0.0f}, {1.0f, 2.0f}});
            if (turns)
            {
                AnimationClip::QuaternionCurve turn;
                turn.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
                turn.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, half, 0.0f, half)));
                LinearTangents(turn.curve);
                walk.GetRotationCurves().push_back(turn);
                // The curve was put straight into the clip's list, so the clip has to be told of
                // the change before it is compiled.
                walk.ClipWasModified();
            }
            std::string error;
            ASSERT_TRUE(CompileTriggeredClips("Walker", {"Walk"}, {&walk}, error)) << error;
            AnimatorController* controller = MakeTriggeredController("Walker", {"Walk"}, {&walk}, 0.0f, error);
            ASSERT_NE(nullptr, controller) << error;
            ASSERT_TRUE(walk.PlaysFromMuscleClip());
            Animator& animator = AnimatorOf(root);
            animator.SetApplyRootMotion(applied);
            animator.SetRuntimeAnimatorController(controller);
            animator.UpdateWithDelta(0.0f);
            const Vector3f start = TransformOf(root).GetLocalPosition();
            // Where the root walks at each half loop: a quarter turn about y takes x to -z.
            const Vector3f walked[] = {{1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {turns ? 2.0f : 3.0f, 0.0f, turns ? -1.0f : 0.0f},
                                       {turns ? 2.0f : 4.0f, 0.0f, turns ? -2.0f : 0.0f}};
            // Four half-second steps make two loops. Straight on, x gains 1, 2, 3 and 4. Turning,
            // the first loop ends at (2, 0, 0) facing -z, so the second leads to (2, 0, -1) and
            // (2, 0, -2).
            for (int step = 1; step <= 4; ++step)
            {
                SCOPED_TRACE(step);
                animator.UpdateWithDelta(0.5f);
                const float time = 0.5f * (float)step;
                // At steps 2 and 4 the fraction is 0: without root motion the end of a loop is the
                // start of the next, and the root is expected back at x 0 rather than at 2.
                const float fraction = time - std::floor(time);
                const Vector3f expected = applied ? start + walked[step - 1] : Vector3f(2.0f * fraction, 0.0f, 0.0f);
                const Vector3f stands = TransformOf(root).GetLocalPosition();
                EXPECT_NEAR(expected.x, stands.x, 1e-4f);
                EXPECT_NEAR(expected.y, stands.y, 1e-4f);
                EXPECT_NEAR(expected.z, stands.z, 1e-4f);
                if (turns)
                {
                    // The expected heading grows evenly by 90 degrees a loop. The curve blends
                    // quaternion components instead, but normalized it agrees at the keys and
                    // halfway, at 45 degrees, the only times sampled here.
                    const Quaternionf turned = applied ? AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.5f * kPI * time)
                                                       : NormalizeSafe(walk.GetRotationCurves()[0].curve.EvaluateClamp(fraction));
                    // A quaternion and its negative are the same rotation, so the dot product may
                    // be 1 or -1 and its size is compared.
                    EXPECT_NEAR(1.0f, std::fabs(Dot(turned, TransformOf(root).GetLocalRotation())), 1e-4f);
                }
            }
            DestroyObjectHighLevel(&root);
        }
}

// Such a clip's "GravityWeight" curve is the animator's gravity weight at the time played, while
// the kernel takes the clip's step: the motion it steps the root by keeps the clip's gravity.
TEST_F(TriggeredControllerPlayTest, AClipMovingItsRootAsRootMotionKeepsItsGravityWeightCurve)
{
    Derud::GameObject& root = NewObject("Faller");
    AnimationClip& fall = PositionClip("Fall", "", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    AnimationClip::FloatCurve gravity;
    gravity.attribute = "GravityWeight";
    // The class ID directs the curve at the Animator component instead of at a transform.
    gravity.classID = CLASS_Animator;
    gravity.curve.AddKey(KeyframeTpl<float>(0.0f, 0.0f));
    gravity.curve.AddKey(KeyframeTpl<float>(1.0f, 1.0f));
    LinearTangents(gravity.curve);
    fall.GetFloatCurves().push_back(gravity);
    fall.ClipWasModified();
    std::string error;
    ASSERT_TRUE(CompileTriggeredClips("Faller", {"Fall"}, {&fall}, error)) << error;
    AnimatorController* controller = MakeTriggeredController("Faller", {"Fall"}, {&fall}, 0.0f, error);
    ASSERT_NE(nullptr, controller) << error;
    Animator& animator = AnimatorOf(root);
    animator.SetApplyRootMotion(true);
    animator.SetRuntimeAnimatorController(controller);
    animator.UpdateWithDelta(0.0f);
    // Three quarter-second steps end at 0.75, inside the first loop, so neither value wraps: x
    // should be 0.5, 1 and 1.5 while the weight is 0.25, 0.5 and 0.75.
    for (int step = 1; step <= 3; ++step)
    {
        SCOPED_TRACE(step);
        animator.UpdateWithDelta(0.25f);
        EXPECT_NEAR(0.5f * (float)step, TransformOf(root).GetLocalPosition().x, 1e-4f) << "the kernel stepped the root";
        EXPECT_NEAR(0.25f * (float)step, animator.GetGravityWeight(), 1e-5f);
    }
    DestroyObjectHighLevel(&root);
}
