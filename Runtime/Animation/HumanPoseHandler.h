#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/dizozud/DizozudAllocator.h"
#include "Runtime/dizozud/skeleton/Skeleton.h"

class Avatar;
class Object;
class Transform;
struct AvatarBindingConstant;
namespace dizozud
{
namespace animation
{
struct AvatarConstant;
}
}

// Reads and writes a humanoid pose (body position, body rotation, 92 muscles) on a live
// hierarchy a human avatar describes, through the transforms an animator's avatar binding would
// take: the human bones and the chain down to the hips, no other bone. It keeps the avatar's id
// and blob version, not trust in the blob: once the avatar is rebuilt, reloaded or destroyed, or
// the root is destroyed, every call answers false. A destroyed bone is let go: its node is
// neither read nor written. Main thread only; made on the animation label.
class HumanPoseHandler
{
public:
    static constexpr int kMuscleCount = 92;

    // The avatar must be a valid human (the script layer checks).
    HumanPoseHandler(Avatar* avatar, Transform* root);
    virtual ~HumanPoseHandler();
    HumanPoseHandler(const HumanPoseHandler&) = delete;
    HumanPoseHandler& operator=(const HumanPoseHandler&) = delete;

    // `muscles` holds at least 92 floats. False, with nothing touched, for a stale handler.
    bool GetHumanPose(Vector3f& bodyPosition, Quaternionf& bodyRotation, float* muscles);
    bool SetHumanPose(const Vector3f& bodyPosition, const Quaternionf& bodyRotation, const float* muscles);
    bool IsValid() const;

private:
    static void OnTransformEvent(void* userData, void* sender, int eventType);
    void WatchTransforms();
    void UnwatchTransforms();
    void ForgetTransform(const Object* transform);

    dizozud::memory::DizozudAllocator m_Allocator;
    int m_AvatarInstanceID = 0;
    uint32_t m_AvatarVersion = 0;
    const dizozud::animation::AvatarConstant* m_AvatarConstant = nullptr;
    Transform* m_Root = nullptr;
    AvatarBindingConstant* m_BindingConstant = nullptr;
    // The root and the bound transforms, each once, whose destruction this handler hears of.
    std::vector<Object*> m_WatchedTransforms;
    dizozud::skeleton::SkeletonPose* m_AvatarPose = nullptr;
    dizozud::skeleton::SkeletonPose* m_AvatarGlobalPose = nullptr;
    dizozud::skeleton::SkeletonPose* m_HumanLocalPose = nullptr;
    dizozud::skeleton::SkeletonPose* m_HumanGlobalPose = nullptr;
    dizozud::skeleton::SkeletonPose* m_HumanWorkPose1 = nullptr;
    dizozud::skeleton::SkeletonPose* m_HumanWorkPose2 = nullptr;
    dizozud::skeleton::SkeletonPose* m_HumanWorkPose3 = nullptr;
};
