/*
 * Fixture that makes a humanoid out of plain transforms and builds avatars from it. Rig creates
 * the transforms and, alongside, appends the matching bone entries to m_Desc; Build then hands
 * both to AvatarBuilder. A test can change m_Desc between the two calls, and has to reset it
 * before making a second rig, or the entries of both rigs pile up.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/Tests/AnimatorTestSupport.h"
#include "Runtime/dizozud/human/HumanNames.h"

namespace avatartest
{
using namespace dizozud;

// A T-pose humanoid 1.8 units tall facing +Z with its left side at -X, under a top object
// "Puppet": one transform per body bone, named "B_<bone>", plus optional fingers.
class AvatarBuilderTest : public animatortest::AnimatorTest
{
public:
    // World positions in metres, indexed by bone number, so the rows must stay in the order of the
    // bone numbering. Left and right rows mirror each other in x.
    static constexpr float kPosition[human::kLastBone][3] = {
        {0, 1, 0},           {-0.1f, 0.95f, 0},    {0.1f, 0.95f, 0},     {-0.1f, 0.5f, 0},      {0.1f, 0.5f, 0},
        {-0.1f, 0.08f, 0},   {0.1f, 0.08f, 0},     {0, 1.1f, 0},         {0, 1.3f, 0},          {0, 1.5f, 0},
        {0, 1.6f, 0},        {-0.05f, 1.45f, 0},   {0.05f, 1.45f, 0},    {-0.2f, 1.45f, 0},     {0.2f, 1.45f, 0},
        {-0.5f, 1.45f, 0},   {0.5f, 1.45f, 0},     {-0.75f, 1.45f, 0},   {0.75f, 1.45f, 0},     {-0.1f, 0.02f, 0.12f},
        {0.1f, 0.02f, 0.12f}, {-0.03f, 1.7f, 0.08f}, {0.03f, 1.7f, 0.08f}, {0, 1.62f, 0.05f}};

    static std::string NameOfBone(int bone) { return std::string("B_") + human::BoneName(bone); }

    // Builds the rig; absent bones get no transform and no description entry (their children
    // hang on the nearest present ancestor).
    Derud::GameObject& Rig(const std::set<int>& absent = {}, bool leftFingers = false, bool rightFingers = false)
    {
        Derud::GameObject& top = NewObject("Puppet", nullptr, false);
        Transform* node[human::kLastBone] = {};
        // Relies on a parent having a lower number than its children: node[parent] has to be
        // filled by the time a child asks for it.
        for (int bone = 0; bone < human::kLastBone; ++bone)
        {
            if (absent.count(bone))
                continue;
            int parent = humantrait::GetParent(bone);
            // Without the left shoulder, for example, the left upper arm climbs one step further
            // and hangs on the chest. If no ancestor is left, it hangs on the top object.
            while (parent != -1 && absent.count(parent))
                parent = humantrait::GetParent(parent);
            Transform* parentTransform = parent == -1 ? &TransformOf(top) : node[parent];
            Derud::GameObject& object = NewObject(NameOfBone(bone).c_str(), parentTransform, false);
            node[bone] = &TransformOf(object);
            // Set in world space, so a bone stands in the same place whichever ancestor it ended
            // up under.
            node[bone]->SetPosition(Vector3f(kPosition[bone][0], kPosition[bone][1], kPosition[bone][2]));
            HumanBone entry;
            entry.m_BoneName = NameOfBone(bone);
            entry.m_HumanName = human::BoneName(bone);
            m_Desc.m_Human.push_back(entry);
        }
        for (int side = 0; side < 2; ++side)
        {
            if (side == 0 ? !leftFingers : !rightFingers)
                continue;
            const std::vector<std::string>& names = humantrait::BoneNames();
            const float sign = side == 0 ? -1.0f : 1.0f;
            for (int finger = 0; finger < 5; ++finger)
            {
                // A hand has to be present when its fingers are asked for, as node holds null for
                // an absent bone.
                Transform* parent = node[side == 0 ? human::kLeftHand : human::kRightHand];
                for (int phalange = 0; phalange < 3; ++phalange)
                {
                    // Finger bones are numbered after the body bones, 15 to a hand: right hand,
                    // finger 1, phalange 2 is kLastBone + 15 + 3 + 2.
                    const int bone = human::kLastBone + side * 15 + finger * 3 + phalange;
                    const std::string name = "F_" + std::to_string(bone);
                    Derud::GameObject& object = NewObject(name.c_str(), parent, false);
                    TransformOf(object).SetPosition(Vector3f(sign * (0.8f + 0.03f * phalange), 1.45f, -0.04f + 0.02f * finger));
                    // Chains the phalanges, so the next one hangs on this one and not on the hand.
                    parent = &TransformOf(object);
                    HumanBone entry;
                    entry.m_BoneName = name;
                    entry.m_HumanName = names[bone];
                    m_Desc.m_Human.push_back(entry);
                }
            }
        }
        return top;
    }

    // Returns the builder's message, which is empty on success.
    std::string Build(Avatar& avatar, Derud::GameObject& top, AvatarType type = kHumanoid, bool filter = true, bool readTransform = false)
    {
        AvatarBuilder::Options options;
        options.m_ReadTransform = readTransform;
        options.m_AvatarType = type;
        options.m_FilterBySkeleton = filter;
        return AvatarBuilder::BuildAvatar(avatar, top, false, m_Desc, options);
    }

    // Creates an avatar without building it; it becomes usable through Build or by loading stored
    // data into it.
    Avatar& NewAvatar() { return *CreateObjectFromCode<Avatar>(); }

    // Takes the entry out of the description but leaves the transform in the rig. It has an effect
    // when called after Rig and before Build.
    void RemoveEntry(const char* humanName)
    {
        m_Desc.m_Human.erase(std::remove_if(m_Desc.m_Human.begin(), m_Desc.m_Human.end(),
                                            [&](const HumanBone& b) { return b.m_HumanName == humanName; }),
                             m_Desc.m_Human.end());
    }

    HumanDescription m_Desc;
};
}
