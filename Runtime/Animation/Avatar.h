#pragma once

#include <map>
#include <string>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/dizozud/BlobTransfer.h"
#include "Runtime/dizozud/ChainedAllocator.h"
#include "Runtime/dizozud/animation/AvatarConstant.h"

// The rig an animator binds through (class 90): the kernel's avatar constant in an allocator of
// its own and the transform paths behind its path hashes ("m_TOS"). A stored constant that is cut
// short, claims more than the stream holds or has a broken skeleton is dropped with an error
// naming the avatar (which is then invalid); one whose human is broken is kept as a generic
// avatar with a warning. Its users (animators) hear kDidModifyAvatar. Main thread.
class Avatar : public NamedObject
{
    REGISTER_DERIVED_CLASS(Avatar, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    Avatar(MemLabelIdentifier label, ObjectCreationMode mode);

    const dizozud::animation::AvatarConstant* GetAsset() const { return m_Avatar; }
    bool IsValid() const { return m_Avatar != nullptr; }
    bool IsHuman() const { return m_Avatar != nullptr && dizozud::animation::IsHuman(*m_Avatar); }
    // Valid and a root motion node is named.
    bool HasRootMotion() const { return m_Avatar != nullptr && m_Avatar->m_RootMotionBoneIndex != -1; }
    // The human's scale; 1 for a generic or invalid avatar.
    float GetHumanScale() const { return IsHuman() ? m_Avatar->m_Human->m_Scale : 1.0f; }
    // How far below each ankle the sole lies (the foot's axis length); 0 without a human.
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    // The transform path of a hash; "" when unknown.
    std::string TOSFind(uint32_t pathHash) const;
    const std::map<uint32_t, std::string>& GetTOS() const { return m_TOS; }

    // For code that builds avatars (the builder, tests): replaces the blob by a copy of the
    // constant's tree (one block of the blob's size, which the avatar then saves as its size) and
    // the paths, and tells the users. The caller keeps the constant and the memory it lives in,
    // which may be this avatar's allocator (the tree is copied before that is emptied).
    dizozud::memory::ChainedAllocator& GetAllocator() { return m_AvatarAllocator; }
    void SetAsset(dizozud::animation::AvatarConstant* avatar, const std::map<uint32_t, std::string>& tos);

    // Raised whenever the blob is replaced or dropped, so that holders of its pointers (pose
    // handlers) can tell they are stale.
    uint32_t GetAssetVersion() const { return m_AssetVersion; }

    // Human tuning values (0 to 6: arm twist, forearm twist, upper leg twist, leg twist, arm
    // stretch, leg stretch, feet spacing) and one muscle's limits in degrees, written into the
    // blob in place; no user hears of it. Nothing happens on an avatar without a human.
    void SetParameter(int type, float value);
    void SetMuscleMinMax(int muscle, float min, float max);
    // The axes of a human bone (0 to 53): length 0, identity rotations and signs (1, 1, 1) for a
    // bone the avatar does not map or whose node has no axes.
    float GetAxisLength(int bone) const;
    Quaternionf GetPreRotation(int bone) const;
    Quaternionf GetPostRotation(int bone) const;
    Vector3f GetLimitSign(int bone) const;
    // The bone's rotation for three muscle values, and the swing part (no roll) of a rotation in
    // the bone's frame, given in the space of its parent's parent.
    Quaternionf GetZYRoll(int bone, const Vector3f& uvw) const;
    Quaternionf GetZYPostQ(int bone, const Quaternionf& parentQ, const Quaternionf& q) const;

    UserList& GetUsers() { return m_Users; }
    // A loaded avatar tells its users, which then bind to what was read.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Rebuilds a human index array that does not cover the human skeleton.
    void CheckConsistency() override;
    void MainThreadCleanup() override;

protected:
    ~Avatar() override;

private:
    template<class TransferFunction>
    void TransferAvatar(TransferFunction& transfer);
    void AcceptReadAvatar(bool readWhole);
    void RepairHumanIndexArray();
    void DropAvatar();
    math::Axes* BoneAxes(int bone) const;

    dizozud::memory::ChainedAllocator m_AvatarAllocator;
    dizozud::animation::AvatarConstant* m_Avatar = nullptr;
    uint32_t m_AvatarSize = 0;
    std::map<uint32_t, std::string> m_TOS;
    UserList m_Users;
    uint32_t m_AssetVersion = 0;
};

template<class TransferFunction>
void Avatar::TransferAvatar(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
        DropAvatar();
    void* previous = transfer.GetUserData();
    transfer.SetUserData(static_cast<dizozud::memory::Allocator*>(&m_AvatarAllocator));
    const bool whole = dizozud::TransferBlobSerialize(m_Avatar, "m_Avatar", m_AvatarSize, "m_AvatarSize", transfer);
    transfer.SetUserData(previous);
    if constexpr (TransferFunction::IsReading())
        AcceptReadAvatar(whole);
}

template<class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferAvatar(transfer);
    transfer.Transfer(m_TOS, "m_TOS");
}
