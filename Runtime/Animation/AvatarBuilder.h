#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Avatar;
class Transform;
namespace Derud
{
class GameObject;
}

// The per-axis limits of one human bone, in degrees. Only min and max reach the avatar, and only
// when the caller asked for them (modified).
struct SkeletonBoneLimit
{
    Vector3f m_Min = Vector3f(0, 0, 0);
    Vector3f m_Max = Vector3f(0, 0, 0);
    Vector3f m_Value = Vector3f(0, 0, 0);
    float m_Length = 0.0f;
    bool m_Modified = false;
};

// Which transform (by name, not path) plays which human bone.
struct HumanBone
{
    std::string m_BoneName;
    std::string m_HumanName;
    SkeletonBoneLimit m_Limit;
};

// A transform of the skeleton with its reference local pose.
struct SkeletonBone
{
    std::string m_Name;
    Vector3f m_Position = Vector3f(0, 0, 0);
    Quaternionf m_Rotation = Quaternionf(0, 0, 0, 1);
    Vector3f m_Scale = Vector3f(1, 1, 1);
    bool m_TransformModified = false;
};

struct HumanDescription
{
    std::vector<HumanBone> m_Human;
    std::vector<SkeletonBone> m_Skeleton;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    std::string m_RootMotionTransformName;
    bool m_HasTDoF = false;
};

enum AvatarType
{
    kGeneric = 2,
    kHumanoid = 3
};

// The human trait tables the builder validates against: 54 bones (24 body, 15 left and 15 right
// fingers) with their names and parents.
namespace humantrait
{
constexpr int kBoneCount = 54;
constexpr int kMuscleCount = 92;
const std::vector<std::string>& BoneNames();
// The body's and each hand's bones by their index within it; "" for a body index outside 0 to
// 23. A finger name is the side prefix ("Left " or "Right "), the finger and the phalange, or
// the degree for a muscle; the prefix alone outside 0 to 14 (bones) or 0 to 19 (muscles).
namespace Body
{
int GetBoneCount();
std::string GetBoneName(int i);
}
namespace LeftFinger
{
int GetBoneCount();
std::string GetBoneName(int i);
}
namespace RightFinger
{
int GetBoneCount();
std::string GetBoneName(int i);
}
std::string GetFingerName(int i, bool left);
std::string GetFingerMuscleName(int i, bool left);
// The 92 muscle names: body muscles, then each hand's finger muscles.
const std::vector<std::string>& MuscleNames();
// The parent human bone; -1 for the hips.
int GetParent(int bone);
bool RequiredBone(int bone);
int RequiredBoneCount();
// The muscle on one axis (0 x, 1 y, 2 z) of a human bone, and the bone a muscle moves; -1 for
// none and for indices outside the tables.
int MuscleFromBone(int bone, int dof);
int BoneFromMuscle(int muscle);
// The kernel's default limits of a muscle in degrees; 0 outside 0 to 91.
float GetMuscleDefaultMin(int muscle);
float GetMuscleDefaultMax(int muscle);
// Whether a body bone of a human avatar got a collider; false for fingers and other avatars.
bool HasCollider(const Avatar& avatar, int bone);
// The human-skeleton node of a human bone, or -1 (no human, an unmapped bone, a finger of a
// hand the avatar lacks).
int GetBoneId(const Avatar& avatar, int bone);
}

// The path hash of a transform path, recorded in the path table when it is new (an entry already
// there stays as it is).
uint32_t ProccessString(std::map<uint32_t, std::string>& table, const std::string& path);

// Turns a game object's hierarchy into an avatar. A description is script input: every check
// answers with a message and leaves the avatar as it was.
class AvatarBuilder
{
public:
    struct NamedTransform
    {
        std::string name;
        std::string path;
        Transform* transform;
    };
    struct Options
    {
        AvatarType m_AvatarType = kGeneric;
        bool m_ReadTransform = false;
        bool m_FilterBySkeleton = false;
    };

    // The error text, empty on success.
    static std::string BuildAvatar(Avatar& avatar, const Derud::GameObject& gameObject, bool doOptimizeTransformHierarchy,
                                   const HumanDescription& desc, Options options);
    static std::string GenerateAvatarMap(const Derud::GameObject& gameObject, std::vector<NamedTransform>& namedTransform,
                                         const HumanDescription& desc, bool doOptimizeTransformHierarchy, AvatarType type,
                                         bool useSkeletonFilter);
    static void GetAllChildren(Transform& node, std::vector<NamedTransform>& transforms, const std::vector<std::string>& filter);
    static void GetAllChildren(Transform& node, const std::string& path, std::vector<NamedTransform>& transforms,
                               const std::vector<std::string>& filter);
    static Transform* GetHipsNode(const HumanDescription& desc, const std::vector<NamedTransform>& transforms);
    static Transform* GetRootMotionNode(const HumanDescription& desc, const std::vector<NamedTransform>& transforms);
    static Transform* GetTransform(int bone, const HumanDescription& desc, const std::vector<NamedTransform>& transforms,
                                   const std::vector<std::string>& boneNames);
    static bool IsValidHumanDescription(const HumanDescription& desc, std::string& error);
    static bool IsValidHuman(const HumanDescription& desc, const std::vector<NamedTransform>& transforms, Transform& root,
                             std::string& error);

    // Builds a humanoid avatar into a new Avatar; a failure is logged and the avatar (without data)
    // is returned all the same.
    static Avatar* BuildHumanAvatarInternal(Derud::GameObject* gameObject, const HumanDescription& desc);
    static Avatar* BuildGenericAvatarInternal(Derud::GameObject& gameObject, const std::string& rootMotionTransformName);
};
