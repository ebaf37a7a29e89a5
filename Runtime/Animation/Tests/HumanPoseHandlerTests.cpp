/*
 * Builds a test humanoid from transforms, makes an avatar of it, and sends poses through a
 * HumanPoseHandler: SetHumanPose writes muscles and a body place onto the transforms, GetHumanPose
 * measures them back. The usual path is Rig, then BuiltAvatar, then a handler on both, since the
 * avatar is built from the transforms and description as they stand at that moment. Two handlers
 * on one rig share its transforms, so what one writes the other reads. The tests differ in what
 * they disturb in between: a missing bone, a rebuilt avatar, a moved root, changed limits, a save
 * and load.
 */
#include <cmath>
#include <random>
#include <vector>

#include "Runtime/Animation/HumanPoseHandler.h"
#include "Runtime/Animation/Tests/HumanRigBuilding.h"
#include "Runtime/Graphics/TransformUtility.h"
#include "Runtime/dizozud/human/HumanMeasure.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/dizozud/human/Human.h"

namespace
{
using namespace dizozud;

class HumanPoseHandlerTest : public avatartest::AvatarBuilderTest
{
public:
    // Needs a rig made by Rig() first, because Build reads the entries that Rig put in m_Desc. The
    // check is an EXPECT since a gtest ASSERT can't be used in a function that returns a value, so
    // after a failed build the caller still gets the avatar.
    Avatar& BuiltAvatar(Derud::GameObject& top)
    {
        Avatar& avatar = NewAvatar();
        EXPECT_EQ(Build(avatar, top, kHumanoid, true, true), "");
        return avatar;
    }
    static float Length(const Quaternionf& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

    // Quaternion for a turn about a unit axis: the axis times sin(half angle), with w = cos(half
    // angle). 90 degrees about +Y gives (0, 0.7071, 0, 0.7071). An axis that isn't of length 1
    // would give a quaternion that isn't either.
    static Quaternionf Turn(const Vector3f& axis, float degrees)
    {
        const float half = degrees * 0.5f * 3.14159265f / 180.0f;
        return Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
    }

    // The rig with its chest leaning 10 degrees forward and turned 15 degrees: the arms hang
    // from a chest whose frame is not the world's. (In a T-pose every frame is the world's, and
    // measuring a shoulderless arm against the chest, the world or an absent shoulder is alike.)
    Derud::GameObject& TurnedChestRig(const std::set<int>& absent)
    {
        // The chest is turned before the caller builds the avatar, so the lean belongs to the rig
        // the avatar is built from, not to a pose set later.
        Derud::GameObject& top = Rig(absent);
        Transform* chest = FindTransformWithName(&TransformOf(top), NameOfBone(human::kChest).c_str());
        EXPECT_NE(nullptr, chest);
        if (chest != nullptr)
            chest->SetLocalRotation(Turn(Vector3f(1, 0, 0), 10.0f) * Turn(Vector3f(0, 1, 0), 15.0f));
        return top;
    }

    // World rotation, so turns of the bones above are included. A missing bone records a failure
    // and yields the identity, which lets a loop over bones go on to the next one.
    Quaternionf WorldRotation(Derud::GameObject& top, int bone)
    {
        Transform* t = FindTransformWithName(&TransformOf(top), NameOfBone(bone).c_str());
        EXPECT_NE(nullptr, t) << human::BoneName(bone);
        return t != nullptr ? t->GetRotation() : Quaternionf(0, 0, 0, 1);
    }
};

// Round trip through the transforms: what is compared comes from measuring the rig, not from
// values kept by the handler's caller. The body rotation goes in with length 2 and has to come out
// with length 1.
TEST_F(HumanPoseHandlerTest, SetThenGetGivesBackTheMusclesAndANormalisedRotation)
{
    Derud::GameObject& top = Rig({}, true, true);
    Avatar& avatar = BuiltAvatar(top);
    HumanPoseHandler handler(&avatar, &TransformOf(top));
    // The fixed seed repeats the same muscle values from run to run, so a failure can be
    // reproduced. The range stays well inside -1 to 1.
    std::mt19937 random(96);
    std::uniform_real_distribution<float> within(-0.5f, 0.5f);
    float muscles[HumanPoseHandler::kMuscleCount];
    for (float& m : muscles)
        m = within(random);
    // Taken before the write and compared exactly: the body position (0, 1, 0) has to end up in
    // the nodes below the root.
    const Vector3f rootBefore = TransformOf(top).GetLocalPosition();
    ASSERT_TRUE(handler.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 2), muscles));
    EXPECT_EQ(TransformOf(top).GetLocalPosition(), rootBefore);   // the root node is never written

    float back[HumanPoseHandler::kMuscleCount] = {};
    Vector3f position;
    Quaternionf rotation;
    ASSERT_TRUE(handler.GetHumanPose(position, rotation, back));
    EXPECT_NEAR(Length(rotation), 1.0f, 1e-5f);
    for (int i = 0; i < HumanPoseHandler::kMuscleCount; ++i)
        EXPECT_NEAR(back[i], muscles[i], 5e-3f) << "muscle " << i;
}

TEST_F(HumanPoseHandlerTest, FingerMusclesMoveTheirOwnHand)
{
    Derud::GameObject& top = Rig({}, true, true);
    Avatar& avatar = BuiltAvatar(top);
    HumanPoseHandler handler(&avatar, &TransformOf(top));
    float muscles[HumanPoseHandler::kMuscleCount] = {};
    // Fingers are named "F_" plus their bone number, as Rig() names them. The rotation is local,
    // so a turn of the hand or arm above wouldn't count as movement of the finger.
    auto rotationOf = [&](int bone) { return FindTransformWithName(&TransformOf(top), ("F_" + std::to_string(bone)).c_str())->GetLocalRotation(); };
    // w is left out: two unit rotations with the same x, y and z can differ in w only by its sign.
    // The threshold keeps rounding noise from counting as a move.
    auto moved = [](const Quaternionf& a, const Quaternionf& b) {
        return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) > 1e-3f;
    };
    // Each finger muscle turns its own bone and leaves the same bone of the other hand alone.
    for (int muscle = human::kLastDoF; muscle < HumanPoseHandler::kMuscleCount; ++muscle)
    {
        SCOPED_TRACE(muscle);
        // Muscles are numbered body first, then left hand, then right hand, so the left hand's run
        // ends at kLastDoF + hand::kLastDoF.
        const bool leftHand = muscle < human::kLastDoF + hand::kLastDoF;
        const int bone = humantrait::BoneFromMuscle(muscle);
        ASSERT_NE(bone, -1);
        // A hand has 15 finger bones, five fingers of three, and the right hand's follow the
        // left's. Left bone kLastBone + 4 therefore mirrors to kLastBone + 19, and the way back
        // subtracts 15.
        const int mirror = bone + (leftHand ? 15 : -15);
        // Clears the 0.8 left by the previous round, so that just one muscle differs between the
        // two writes below.
        std::fill(std::begin(muscles), std::end(muscles), 0.0f);
        ASSERT_TRUE(handler.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), muscles));
        // The baseline is read after the neutral pose is written, because until then the
        // transforms still hold the pose of the last round.
        const Quaternionf own = rotationOf(bone), other = rotationOf(mirror);
        muscles[muscle] = 0.8f;
        ASSERT_TRUE(handler.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), muscles));
        EXPECT_TRUE(moved(own, rotationOf(bone)));
        EXPECT_FALSE(moved(other, rotationOf(mirror)));
    }
}

// A handler is tied to the avatar as it was built when the handler was made. Rebuilding or
// destroying that avatar turns later calls into a false return, with the caller's outputs left as
// they were.
TEST_F(HumanPoseHandlerTest, ARebuiltOrDestroyedAvatarMakesTheCallsFail)
{
    Derud::GameObject& top = Rig();
    Avatar& avatar = BuiltAvatar(top);
    HumanPoseHandler handler(&avatar, &TransformOf(top));
    float muscles[HumanPoseHandler::kMuscleCount];
    for (float& m : muscles)
        m = 0.25f;
    Vector3f position(7, 7, 7);
    Quaternionf rotation(0, 0, 0, 1);
    ASSERT_TRUE(handler.GetHumanPose(position, rotation, muscles));

    ASSERT_EQ(Build(avatar, top, kHumanoid, true, true), "");   // same avatar, new blob
    // The successful read above overwrote the muscles and the position, so the marker values are
    // put back before the calls that must not touch them.
    for (float& m : muscles)
        m = 0.25f;
    position = Vector3f(7, 7, 7);
    EXPECT_FALSE(handler.GetHumanPose(position, rotation, muscles));
    EXPECT_FALSE(handler.SetHumanPose(position, rotation, muscles));
    EXPECT_EQ(position, Vector3f(7, 7, 7));
    EXPECT_EQ(muscles[0], 0.25f);

    // A new handler on the same avatar works, which shows that the rebuilt avatar is usable and
    // that just the older handler has gone stale.
    HumanPoseHandler second(&avatar, &TransformOf(top));
    ASSERT_TRUE(second.GetHumanPose(position, rotation, muscles));
    // The reference avatar dangles from here on; the handler is the one thing still used.
    DestroySingleObject(&avatar);
    EXPECT_FALSE(second.GetHumanPose(position, rotation, muscles));
}

TEST_F(HumanPoseHandlerTest, RigsWithoutShouldersAndWithTranslationDoFMeasure)
{
    // Has to be set before BuiltAvatar, which passes m_Desc to the build.
    m_Desc.m_HasTDoF = true;
    Derud::GameObject& top = TurnedChestRig({human::kLeftShoulder, human::kRightShoulder});
    Avatar& avatar = BuiltAvatar(top);
    ASSERT_TRUE(avatar.IsHuman());
    HumanPoseHandler handler(&avatar, &TransformOf(top));
    float muscles[HumanPoseHandler::kMuscleCount] = {};
    muscles[40] = 0.3f;
    ASSERT_TRUE(handler.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), muscles));
    float back[HumanPoseHandler::kMuscleCount] = {};
    Vector3f position;
    Quaternionf rotation;
    ASSERT_TRUE(handler.GetHumanPose(position, rotation, back));
    // This first pass asks merely for finite numbers, which catches a division by zero or a NaN
    // from the missing shoulders. The values themselves are checked for the arms below.
    for (int i = 0; i < HumanPoseHandler::kMuscleCount; ++i)
        EXPECT_TRUE(std::isfinite(back[i])) << i;

    // Without shoulders the arms still measure: their muscles come back.
    std::mt19937 random(961);
    std::uniform_real_distribution<float> within(-0.4f, 0.4f);
    float arms[HumanPoseHandler::kMuscleCount] = {};
    std::vector<int> armMuscles;
    for (int m = 0; m < human::kLastDoF; ++m)
    {
        const int bone = humantrait::BoneFromMuscle(m);
        // Takes the upper arms, lower arms and hands of both sides as one range, so it depends on
        // those bones being numbered next to each other. Muscles of other bones stay at 0.
        if (bone >= human::kLeftUpperArm && bone <= human::kRightHand)
        {
            arms[m] = within(random);
            armMuscles.push_back(m);
        }
    }
    // With an empty list the comparison loop below would pass without checking anything.
    ASSERT_FALSE(armMuscles.empty());
    ASSERT_TRUE(handler.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), arms));
    ASSERT_TRUE(handler.GetHumanPose(position, rotation, back));
    for (int m : armMuscles)
        EXPECT_NEAR(back[m], arms[m], 5e-3f) << human::MuscleName(m);

    // Not only back: the arms stand as on the same rig with shoulders, whose shoulders at rest
    // add no turn, so the same arm muscles give the same arm in the world.
    m_Desc = HumanDescription();
    // The reset above drops the first rig's bone entries, which Rig() would otherwise add to, but
    // it drops this flag too. It is set again so that the two avatars differ in their shoulders
    // alone.
    m_Desc.m_HasTDoF = true;
    Derud::GameObject& whole = TurnedChestRig({});
    Avatar& wholeAvatar = BuiltAvatar(whole);
    HumanPoseHandler wholeHandler(&wholeAvatar, &TransformOf(whole));
    ASSERT_TRUE(wholeHandler.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), arms));
    for (int bone = human::kLeftUpperArm; bone <= human::kRightHand; ++bone)
    {
        const Quaternionf a = WorldRotation(top, bone), b = WorldRotation(whole, bone);
        // The dot product of two unit quaternions is the cosine of half the angle between them, so
        // 1 means equal. fabs is needed because q and -q are the same rotation. A tolerance of
        // 1e-4 allows about 1.6 degrees.
        EXPECT_NEAR(1.0f, std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1e-4f) << human::BoneName(bone);
    }
}

TEST_F(HumanPoseHandlerTest, MeasuringWithoutTranslationDoFLeavesTheOffsetsAlone)
{
    // Calls RetargetFrom directly, without a handler, on an avatar whose description leaves
    // m_HasTDoF at its default.
    Derud::GameObject& top = Rig();
    Avatar& avatar = BuiltAvatar(top);
    const human::Human& h = *avatar.GetAsset()->m_Human;
    memory::DizozudAllocator heap(kMemTempAlloc);
    // One pose is the input and four are handed over for RetargetFrom to use. They come from one
    // allocator and go back to the same one at the end.
    skeleton::SkeletonPose* poses[5];
    for (skeleton::SkeletonPose*& p : poses)
        p = skeleton::CreateSkeletonPose<math::trsX>(*h.m_Skeleton, heap);
    // Fills the input with the human's own stored pose, so the measuring starts from valid
    // transforms and the asset is not used as the input itself.
    skeleton::SkeletonPoseCopy(*h.m_SkeletonPose, *poses[0]);
    human::HumanPose out;
    // A marker in one offset slot: if measuring cleared or rewrote the array, z would no longer be
    // 3.
    out.m_TDoFArray[3] = math::float4(1, 2, 3, 4);
    human::RetargetFrom(h, *poses[0], out, *poses[1], *poses[2], *poses[3], *poses[4], nullptr);
    EXPECT_EQ(out.m_TDoFArray[3].z, 3.0f);
    for (skeleton::SkeletonPose* p : poses)
        skeleton::DestroySkeletonPose(p, heap);
}
}

namespace
{
// Lets the serialize helpers treat an avatar held by pointer as a value. Transfer forwards to the
// avatar itself, so the same wrapper serves for writing and reading. It doesn't own the avatar,
// which has to outlive it.
struct StoredAvatar
{
    Avatar* avatar;
    static const char* GetTypeString() { return "Avatar"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        avatar->VirtualRedirectTransfer(transfer);
    }
};

// The pose is written once, through the built avatar. Afterwards both avatars measure the same
// transforms, so a difference in the results can come only from what saving and loading did to the
// avatar.
TEST_F(HumanPoseHandlerTest, AnAvatarBuiltSavedAndLoadedGivesTheSamePoses)
{
    Derud::GameObject& top = Rig({}, true, true);
    Avatar& built = BuiltAvatar(top);
    float muscles[HumanPoseHandler::kMuscleCount];
    // Gives varied values of both signs within 0.3: 0 for muscle 0, about 0.25 for muscle 1, about
    // -0.23 for muscle 4.
    for (int i = 0; i < HumanPoseHandler::kMuscleCount; ++i)
        muscles[i] = 0.3f * std::sin((float)i);
    {
        HumanPoseHandler writer(&built, &TransformOf(top));
        ASSERT_TRUE(writer.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), muscles));
    }
    StoredAvatar source{&built};
    const sertest::Bytes bytes = sertest::WriteToBytes(source);
    // An avatar that was never built, so everything the second handler works with came from the
    // bytes.
    Avatar& loaded = NewAvatar();
    StoredAvatar target{&loaded};
    sertest::ReadFromBytes(bytes, target);
    ASSERT_TRUE(loaded.IsHuman());

    HumanPoseHandler first(&built, &TransformOf(top));
    HumanPoseHandler second(&loaded, &TransformOf(top));
    float a[HumanPoseHandler::kMuscleCount], b[HumanPoseHandler::kMuscleCount];
    Vector3f pa, pb;
    Quaternionf qa, qb;
    // Neither call writes to the rig, so the order of the two reads doesn't matter.
    ASSERT_TRUE(first.GetHumanPose(pa, qa, a));
    ASSERT_TRUE(second.GetHumanPose(pb, qb, b));
    EXPECT_NEAR(pa.y, pb.y, 1e-5f);
    for (int i = 0; i < HumanPoseHandler::kMuscleCount; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5f) << i;
}
}

namespace
{
// The handler hands the body rotation over as given, unnormalised; the placement then depends
// only on its direction, and what is read back is the unit rotation.
TEST_F(HumanPoseHandlerTest, AnUnnormalisedBodyRotationPosesTheBodyAsItsDirectionDoes)
{
    Derud::GameObject& top = Rig();
    Avatar& avatar = BuiltAvatar(top);
    HumanPoseHandler handler(&avatar, &TransformOf(top));
    float muscles[HumanPoseHandler::kMuscleCount] = {};
    for (int i = 0; i < human::kLastDoF; ++i)
        muscles[i] = 0.2f * std::cos((float)i);
    // Looked up once and kept in bone order, so the index into the positions is also the bone
    // number used in the failure message.
    std::vector<Transform*> bones;
    for (int bone = 0; bone < human::kLastBone; ++bone)
        bones.push_back(FindTransformWithName(&TransformOf(top), NameOfBone(bone).c_str()));
    // Writes the pose with a body rotation of the given length and returns the world positions.
    // They are copied out because the next call moves the same transforms.
    auto placed = [&](float length) {
        // For length 2 both components are 1.414, for 0.5 they are 0.354; the direction is the
        // same each time.
        const float s = std::sqrt(0.5f) * length;   // a quarter turn about +Y
        EXPECT_TRUE(handler.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, s, 0, s), muscles));
        std::vector<Vector3f> positions;
        for (Transform* t : bones)
            positions.push_back(t->GetPosition());
        return positions;
    };
    const std::vector<Vector3f> unit = placed(1.0f);
    for (float length : {2.0f, 0.5f})
    {
        SCOPED_TRACE(length);
        const std::vector<Vector3f> scaled = placed(length);
        for (size_t b = 0; b < bones.size(); ++b)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(scaled[b][axis], unit[b][axis], 1e-4f) << NameOfBone((int)b);
        float back[HumanPoseHandler::kMuscleCount];
        Vector3f position;
        Quaternionf rotation;
        ASSERT_TRUE(handler.GetHumanPose(position, rotation, back));
        EXPECT_NEAR(Length(rotation), 1.0f, 1e-5f);
        // The sign is dropped since q and -q are the same turn. A quarter turn has y and w both at
        // 0.7071, whatever length went in.
        EXPECT_NEAR(std::fabs(rotation.y), std::sqrt(0.5f), 1e-3f);
        EXPECT_NEAR(std::fabs(rotation.w), std::sqrt(0.5f), 1e-3f);
    }
}
}

namespace
{
// A handler opened before the avatar's limits or tuning change poses as one opened after: the
// changes are written into the blob in place, which the handler reads on every call.
TEST_F(HumanPoseHandlerTest, AHandlerOpenDuringALimitOrParameterChangeFollowsIt)
{
    Derud::GameObject& top = Rig();
    Avatar& avatar = BuiltAvatar(top);
    HumanPoseHandler open(&avatar, &TransformOf(top));
    int armMuscle = -1;
    // Stops at the first muscle that belongs to the left upper arm; the second condition ends the
    // loop once one is found.
    for (int m = 0; m < human::kLastDoF && armMuscle < 0; ++m)
        if (humantrait::BoneFromMuscle(m) == human::kLeftUpperArm)
            armMuscle = m;
    ASSERT_GE(armMuscle, 0);
    float muscles[HumanPoseHandler::kMuscleCount] = {};
    muscles[armMuscle] = 0.5f;
    Transform& arm = *FindTransformWithName(&TransformOf(top), NameOfBone(human::kLeftUpperArm).c_str());
    Transform& hand = *FindTransformWithName(&TransformOf(top), NameOfBone(human::kLeftHand).c_str());
    ASSERT_TRUE(open.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), muscles));
    // Kept from before the changes, for the last check of the test.
    const Quaternionf before = arm.GetLocalRotation();

    // The changes add up: the second runs with the wider limit of the first still in place, and
    // neither is undone.
    const std::function<void()> changes[] = {
        [&] { avatar.SetMuscleMinMax(armMuscle, -90.0f, 120.0f); },
        [&] { avatar.SetParameter(4, 0.2f); },   // arm stretch
    };
    for (const auto& change : changes)
    {
        change();
        ASSERT_TRUE(open.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), muscles));
        // Both handlers write to the same transforms, so the open handler's result has to be
        // copied before the fresh one poses the rig.
        const Quaternionf openArm = arm.GetLocalRotation();
        const Vector3f openHand = hand.GetPosition();
        HumanPoseHandler fresh(&avatar, &TransformOf(top));
        ASSERT_TRUE(fresh.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), muscles));
        EXPECT_NEAR(openArm.x, arm.GetLocalRotation().x, 1e-6f);
        EXPECT_NEAR(openArm.y, arm.GetLocalRotation().y, 1e-6f);
        EXPECT_NEAR(openArm.z, arm.GetLocalRotation().z, 1e-6f);
        EXPECT_NEAR(openHand.x, hand.GetPosition().x, 1e-6f);
        EXPECT_NEAR(openHand.y, hand.GetPosition().y, 1e-6f);
        float back[HumanPoseHandler::kMuscleCount] = {};
        Vector3f position;
        Quaternionf rotation;
        // The rig now holds the pose written by the fresh handler. The open one still reads 0.5
        // from it only if both use the same limits.
        ASSERT_TRUE(open.GetHumanPose(position, rotation, back));
        EXPECT_NEAR(back[armMuscle], 0.5f, 5e-3f);
    }
    const Quaternionf after = arm.GetLocalRotation();
    // Without this check the test would also pass if the changes had no effect at all, since both
    // handlers would then agree on the old pose.
    EXPECT_GT(std::fabs(before.x - after.x) + std::fabs(before.y - after.y) + std::fabs(before.z - after.z), 1e-3f)
        << "the wider limit turns the arm further for the same muscle value";
}
}

namespace
{
// The hips' parent two levels under the root: writing a pose keeps the nodes between the root
// and the hips where the avatar stores them, and places the body as on a rig whose hips hang
// straight from the root, however the root stands.
TEST_F(HumanPoseHandlerTest, APoseOnARigWithTheHipsDeepUnderAMovedRootKeepsTheChain)
{
    struct RootCase
    {
        const char* name;
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
    };
    const RootCase cases[] = {
        {"moved", Vector3f(5, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)},
        {"turned", Vector3f(0, 0, 0), Turn(Vector3f(0, 1, 0), 90.0f), Vector3f(1, 1, 1)},
        {"scaled", Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2)},
        {"all three", Vector3f(5, -1, 2), Turn(Vector3f(0, 1, 0), 30.0f) * Turn(Vector3f(1, 0, 0), 20.0f), Vector3f(1.5f, 1.5f, 1.5f)},
    };
    float muscles[HumanPoseHandler::kMuscleCount] = {};
    for (int i = 0; i < human::kLastDoF; ++i)
        muscles[i] = 0.2f * std::sin((float)i);
    for (const RootCase& rootCase : cases)
    {
        SCOPED_TRACE(rootCase.name);
        // Rig() appends to m_Desc.m_Human, so the description is emptied before each rig. The flat
        // avatar is built before the next reset because its build reads the entries too.
        m_Desc = HumanDescription();
        Derud::GameObject& flat = Rig();
        Avatar& flatAvatar = BuiltAvatar(flat);

        m_Desc = HumanDescription();
        Derud::GameObject& deep = Rig();
        Transform& root = TransformOf(deep);
        Transform& hips = *FindTransformWithName(&root, NameOfBone(human::kHips).c_str());
        // The two links get no description entry, so to the avatar they are plain nodes and not
        // human bones.
        Transform& a = TransformOf(NewObject("A", &root, false));
        Transform& b = TransformOf(NewObject("B", &a, false));
        a.SetLocalPosition(Vector3f(1, 0, 0));
        b.SetLocalPosition(Vector3f(1, 0, 0));
        ASSERT_TRUE(hips.SetParent(&b));
        // With the root at the origin, the links add up to x = 1 + 1 and the hips take off 2,
        // which puts them at (0, 1, 0), as in the flat rig.
        hips.SetLocalPosition(Vector3f(-2, 1, 0));   // the hips where the flat rig has them
        Avatar& deepAvatar = BuiltAvatar(deep);

        // The roots are moved after both builds, so the avatars know nothing of the move and the
        // handlers have to deal with it while posing.
        for (Transform* top : {&TransformOf(flat), &root})
        {
            top->SetLocalPosition(rootCase.position);
            top->SetLocalRotation(rootCase.rotation);
            top->SetLocalScale(rootCase.scale);
        }
        HumanPoseHandler flatHandler(&flatAvatar, &TransformOf(flat));
        HumanPoseHandler deepHandler(&deepAvatar, &root);
        ASSERT_TRUE(flatHandler.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), muscles));
        ASSERT_TRUE(deepHandler.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), muscles));

        // The links were each placed at local (1, 0, 0), hence 1 on the x axis and 0 on the
        // others.
        for (Transform* link : {&a, &b})
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(link->GetLocalPosition()[axis], axis == 0 ? 1.0f : 0.0f, 1e-4f) << link->GetGameObject().GetName();
        for (int bone = 0; bone < human::kLastBone; ++bone)
        {
            // World positions are compared, because the local ones of the hips differ between the
            // rigs by design.
            const Vector3f want = FindTransformWithName(&TransformOf(flat), NameOfBone(bone).c_str())->GetPosition();
            const Vector3f got = FindTransformWithName(&root, NameOfBone(bone).c_str())->GetPosition();
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(got[axis], want[axis], 1e-3f) << NameOfBone(bone);
        }
    }
}
}

namespace
{
// A prop held in the hand is a node of the avatar's skeleton but no human bone: writing a pose
// carries it along with the hand and leaves its own place under the hand as it was.
TEST_F(HumanPoseHandlerTest, APropUnderAHandKeepsItsPlaceWhenAPoseIsWritten)
{
    Derud::GameObject& top = Rig();
    Transform& hand = *FindTransformWithName(&TransformOf(top), NameOfBone(human::kLeftHand).c_str());
    // Created before the avatar is built, so that the build can take it into the skeleton.
    Transform& prop = TransformOf(NewObject("Prop", &hand, false));
    prop.SetLocalPosition(Vector3f(-0.1f, 0, 0));
    Avatar& avatar = BuiltAvatar(top);
    const std::string propPath = "B_Hips/B_Spine/B_Chest/B_LeftShoulder/B_LeftUpperArm/B_LeftLowerArm/B_LeftHand/Prop";
    ASSERT_EQ(propPath, std::string(CalculateTransformPath(prop, &TransformOf(top)).c_str()));
    // Nodes are looked up by the CRC32 of their path from the root, and a negative index means not
    // found. Without this check the prop could keep its place just because the avatar didn't know
    // it.
    ASSERT_GE(skeleton::SkeletonFindNode(*avatar.GetAsset()->m_AvatarSkeleton, CRC32(propPath.c_str())), 0) << "the prop is a skeleton node";

    // Moved after the build, so the prop's place differs from the (-0.1, 0, 0) it had then.
    // Writing the build-time place back would show up below.
    const Vector3f heldAt(0.05f, 0.02f, -0.03f);
    const Quaternionf heldAs = Turn(Vector3f(0, 0, 1), 40.0f);
    prop.SetLocalPosition(heldAt);
    prop.SetLocalRotation(heldAs);
    HumanPoseHandler handler(&avatar, &TransformOf(top));
    float muscles[HumanPoseHandler::kMuscleCount] = {};
    for (int i = 0; i < human::kLastDoF; ++i)
        muscles[i] = 0.3f * std::cos((float)i);
    ASSERT_TRUE(handler.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), muscles));
    // Compared exactly, not within a tolerance: even reading the value and writing it back with
    // rounding would count as touching it.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(heldAt[axis], prop.GetLocalPosition()[axis]);
    EXPECT_EQ(heldAs.x, prop.GetLocalRotation().x);
    EXPECT_EQ(heldAs.z, prop.GetLocalRotation().z);
    EXPECT_EQ(heldAs.w, prop.GetLocalRotation().w);
    // Carried by the hand: its world place is the hand's place with the held offset.
    const Vector3f expected = hand.TransformPoint(heldAt);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(expected[axis], prop.GetPosition()[axis], 1e-5f);
}

// Destroying a bound bone lets the handler go on without it: the node of that bone is neither
// read nor written, every other bone is. Destroying the root makes every call fail.
TEST_F(HumanPoseHandlerTest, DestroyedBonesAreLetGoAndADestroyedRootMakesTheCallsFail)
{
    Derud::GameObject& top = Rig();
    Avatar& avatar = BuiltAvatar(top);
    HumanPoseHandler handler(&avatar, &TransformOf(top));
    int armMuscle = -1;
    // The muscle is on the right arm, while the bone destroyed below is the left hand, so its
    // value should survive the loss.
    for (int m = 0; m < human::kLastDoF && armMuscle < 0; ++m)
        if (humantrait::BoneFromMuscle(m) == human::kRightUpperArm)
            armMuscle = m;
    ASSERT_GE(armMuscle, 0);
    float muscles[HumanPoseHandler::kMuscleCount] = {};
    muscles[armMuscle] = 0.4f;

    Transform& leftHand = *FindTransformWithName(&TransformOf(top), NameOfBone(human::kLeftHand).c_str());
    // The handler is already bound to this transform. leftHand must not be used after this call.
    DestroyObjectHighLevel(&leftHand.GetGameObject());
    Vector3f position;
    Quaternionf rotation;
    float back[HumanPoseHandler::kMuscleCount] = {};
    ASSERT_TRUE(handler.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), muscles));
    ASSERT_TRUE(handler.GetHumanPose(position, rotation, back));
    EXPECT_NEAR(back[armMuscle], 0.4f, 5e-3f);
    for (int i = 0; i < HumanPoseHandler::kMuscleCount; ++i)
        EXPECT_TRUE(std::isfinite(back[i])) << i;

    DestroyObjectHighLevel(&top);
    // Marker values again, to show that a failed read leaves the caller's variables alone.
    position = Vector3f(7, 7, 7);
    back[0] = 0.25f;
    EXPECT_FALSE(handler.SetHumanPose(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), muscles));
    EXPECT_FALSE(handler.GetHumanPose(position, rotation, back));
    EXPECT_EQ(position, Vector3f(7, 7, 7));
    EXPECT_EQ(back[0], 0.25f);
}
}
