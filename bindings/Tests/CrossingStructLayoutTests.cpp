// Value types that cross between script and native code by address: each native mirror's field
// offsets and size against what the runtime laid out for the script struct. One row per struct;
// a struct another binding adds gets its row here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/Animation/AnimatorClipInfo.h"
#include "Runtime/Animation/AnimatorStateInfo.h"
#include "Runtime/Animation/AnimatorTransitionInfo.h"
#include "Runtime/Animation/MatchTargetWeightMask.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Director/Core/FrameData.h"
#include "Runtime/Graphics/Mesh/BoneInfluence.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/ParticleSystem/ParticleCollisionEvents.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/ParticleSystem/ParticleSystemVertex.h"
#include "Runtime/ParticlesLegacy/ParticleStruct.h"
#include "Runtime/Physics2D/Joints/JointRecords2D.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/CollisionToScript.h"
#include "Runtime/Dynamics/JointRecords.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "bindings/GraphicsBindings.h"
#include "bindings/MeshBindings.h"
#include "bindings/NavMeshBindings.h"
#include "bindings/ParticlesLegacyBindings.h"
#include "bindings/Physics2DBindings.h"
#include "bindings/PhysicsScriptingHits.h"
#include "bindings/ReflectionProbeBindings.h"
#include "bindings/TextureBindings.h"
#include "bindings/WebCamTextureBindings.h"
#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/ValueProbe.h"

namespace
{
// JNI's argument union as the JVM's jni.h lays it out: a jvalue[] crosses as its storage.
union JniValueMirror
{
    uint8_t z;
    int8_t b;
    uint16_t c;
    int16_t s;
    int32_t i;
    int64_t j;
    float f;
    double d;
    void* l;
};

// The script JointLimits: the native record, then the two obsolete bounces the native side
// neither reads nor writes (28 bytes).
struct ScriptJointLimitsMirror
{
    JointLimits limits;
    float minBounce;
    float maxBounce;
};

struct MirrorField
{
    const char* name;
    size_t offset;
};

struct MirrorCase
{
    const char* nameSpace;
    const char* className;
    size_t size;
    std::vector<MirrorField> fields;  // the first at offset 0
};

// Nested records ("Outer/Inner") name their case with an underscore.
std::string CaseName(const testing::TestParamInfo<MirrorCase>& info)
{
    std::string name = info.param.className;
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

class CrossingStructLayout : public testing::TestWithParam<MirrorCase>
{
};

TEST_P(CrossingStructLayout, MirrorMatchesTheRuntimesLayout)
{
    const MirrorCase& mirror = GetParam();
    ScriptingClass* klass = value_probe::EngineClass(mirror.nameSpace, mirror.className);
    ASSERT_NE(nullptr, klass);
    EXPECT_EQ(int(mirror.size), scripting_class_array_element_size(klass));
    ScriptingField* first = scripting_class_get_field_from_name(klass, mirror.fields.front().name);
    ASSERT_NE(nullptr, first);
    // Field offsets of a value type count from its boxed header: compare from the first field.
    const int base = scripting_field_get_offset(first);
    for (const MirrorField& field : mirror.fields)
    {
        ScriptingField* scriptField = scripting_class_get_field_from_name(klass, field.name);
        ASSERT_NE(nullptr, scriptField) << field.name;
        EXPECT_EQ(int(field.offset), scripting_field_get_offset(scriptField) - base) << field.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bindings, CrossingStructLayout,
    testing::Values(
        // 16 bytes here: the surface address is pointer-sized, at offset 8.
        MirrorCase{"VuzerAroved", "RenderBuffer", sizeof(ScriptingRenderBuffer),
                   {{"m_RenderTextureInstanceID", offsetof(ScriptingRenderBuffer, m_RenderTextureInstanceID)},
                    {"m_BufferPtr", offsetof(ScriptingRenderBuffer, m_BufferPtr)}}},
        // 48 bytes here: the collider reference follows the uv at offset 40. Native hits are copied
        // into it field by field (PhysicsScriptingHits.h).
        MirrorCase{"VuzerAroved", "RaycastHit", sizeof(ScriptingRaycastHit),
                   {{"hitPoint", offsetof(ScriptingRaycastHit, point)},
                    {"hitNormal", offsetof(ScriptingRaycastHit, normal)},
                    {"hitFaceIndex", offsetof(ScriptingRaycastHit, faceID)},
                    {"hitDistance", offsetof(ScriptingRaycastHit, distance)},
                    {"hitBarycentric", offsetof(ScriptingRaycastHit, uv)},
                    {"hitCollider", offsetof(ScriptingRaycastHit, collider)}}},
        // 16 bytes here: the name reference is pointer-sized, the flags follow at offset 8.
        MirrorCase{"VuzerAroved", "WebCamDevice", sizeof(MonoWebCamDevice),
                   {{"m_Name", offsetof(MonoWebCamDevice, m_Name)}, {"m_Flags", offsetof(MonoWebCamDevice, m_Flags)}}},
        // 40 bytes here: the collider reference is pointer-sized, at offset 32. The buffer forms of
        // the 2D queries write arrays of it.
        MirrorCase{"VuzerAroved", "RaycastHit2D", sizeof(ScriptingRaycastHit2D),
                   {{"m_Centroid", offsetof(ScriptingRaycastHit2D, centroid)},
                    {"m_Point", offsetof(ScriptingRaycastHit2D, point)},
                    {"m_Normal", offsetof(ScriptingRaycastHit2D, normal)},
                    {"m_Distance", offsetof(ScriptingRaycastHit2D, distance)},
                    {"m_Fraction", offsetof(ScriptingRaycastHit2D, fraction)},
                    {"m_Collider", offsetof(ScriptingRaycastHit2D, collider)}}},
        // 32 bytes here: a collision message's contact points, written into a script array.
        MirrorCase{"VuzerAroved", "ContactPoint2D", sizeof(ScriptingContactPoint2D),
                   {{"m_Point", offsetof(ScriptingContactPoint2D, point)},
                    {"m_Normal", offsetof(ScriptingContactPoint2D, normal)},
                    {"m_Collider", offsetof(ScriptingContactPoint2D, collider)},
                    {"m_OtherCollider", offsetof(ScriptingContactPoint2D, otherCollider)}}},
        // Read by the script side through a pointer into the engine's event buffer.
        MirrorCase{"VuzerAroved", "CullingGroupEvent", sizeof(CullingGroupEvent),
                   {{"m_Index", offsetof(CullingGroupEvent, m_Index)},
                    {"m_PrevState", offsetof(CullingGroupEvent, m_PrevState)},
                    {"m_ThisState", offsetof(CullingGroupEvent, m_ThisState)}}},
        // The culling jobs read the script's sphere array in place as (centre, radius).
        MirrorCase{"VuzerAroved", "BoundingSphere", sizeof(Vector4f), {{"position", 0}, {"radius", 12}}},
        // Arrays of it are copied as the engine's bone influences.
        MirrorCase{"VuzerAroved", "BoneWeight", sizeof(BoneInfluence),
                   {{"m_Weight0", offsetof(BoneInfluence, weight[0])},
                    {"m_Weight1", offsetof(BoneInfluence, weight[1])},
                    {"m_Weight2", offsetof(BoneInfluence, weight[2])},
                    {"m_Weight3", offsetof(BoneInfluence, weight[3])},
                    {"m_BoneIndex0", offsetof(BoneInfluence, boneIndex[0])},
                    {"m_BoneIndex1", offsetof(BoneInfluence, boneIndex[1])},
                    {"m_BoneIndex2", offsetof(BoneInfluence, boneIndex[2])},
                    {"m_BoneIndex3", offsetof(BoneInfluence, boneIndex[3])}}},
        // 8 bytes, every member at 0 (the object reference too, on 64-bit).
        MirrorCase{"VuzerAroved", "jvalue", sizeof(JniValueMirror),
                   {{"z", 0}, {"b", 0}, {"c", 0}, {"s", 0}, {"i", 0}, {"j", 0}, {"f", 0}, {"d", 0}, {"l", 0}}},
        // Collision messages write their contacts into script arrays as these.
        MirrorCase{"VuzerAroved", "ContactPoint", sizeof(ScriptingContactPoint),
                   {{"contactPosition", offsetof(ScriptingContactPoint, point)},
                    {"contactNormal", offsetof(ScriptingContactPoint, normal)},
                    {"thisColliderId", offsetof(ScriptingContactPoint, thisColliderId)},
                    {"otherColliderId", offsetof(ScriptingContactPoint, otherColliderId)}}},
        // Handed by value to the playables' frame callbacks: packed to 4, so the doubles sit at 4,
        // 12 and 20, and the time scale crosses as a double.
        MirrorCase{"VuzerAroved.Experimental.Director", "FrameData", sizeof(ScriptFrameData),
                   {{"m_UpdateId", offsetof(ScriptFrameData, updateId)},
                    {"m_Time", offsetof(ScriptFrameData, time)},
                    {"m_LastTime", offsetof(ScriptFrameData, lastTime)},
                    {"m_TimeScale", offsetof(ScriptFrameData, timeScale)}}},
        // The animator's layer queries write these straight into script memory.
        MirrorCase{"VuzerAroved", "AnimatorStateInfo", sizeof(AnimatorStateInfo),
                   {{"m_Name", offsetof(AnimatorStateInfo, nameHash)},
                    {"m_Path", offsetof(AnimatorStateInfo, pathHash)},
                    {"m_FullPath", offsetof(AnimatorStateInfo, fullPathHash)},
                    {"m_NormalizedTime", offsetof(AnimatorStateInfo, normalizedTime)},
                    {"m_Length", offsetof(AnimatorStateInfo, length)},
                    {"m_Speed", offsetof(AnimatorStateInfo, speed)},
                    {"m_SpeedMultiplier", offsetof(AnimatorStateInfo, speedMultiplier)},
                    {"m_Tag", offsetof(AnimatorStateInfo, tagHash)},
                    {"m_Loop", offsetof(AnimatorStateInfo, loop)}}},
        MirrorCase{"VuzerAroved", "AnimatorTransitionInfo", sizeof(AnimatorTransitionInfo),
                   {{"m_FullPath", offsetof(AnimatorTransitionInfo, fullPathHash)},
                    {"m_UserName", offsetof(AnimatorTransitionInfo, userNameHash)},
                    {"m_Name", offsetof(AnimatorTransitionInfo, nameHash)},
                    {"m_NormalizedTime", offsetof(AnimatorTransitionInfo, normalizedTime)},
                    {"m_AnyState", offsetof(AnimatorTransitionInfo, anyState)},
                    {"m_TransitionType", offsetof(AnimatorTransitionInfo, transitionType)}}},
        MirrorCase{"VuzerAroved", "AnimatorClipInfo", sizeof(AnimatorClipInfo),
                   {{"m_ClipInstanceID", offsetof(AnimatorClipInfo, clipInstanceID)},
                    {"m_Weight", offsetof(AnimatorClipInfo, weight)}}},
        MirrorCase{"VuzerAroved", "MatchTargetWeightMask", sizeof(MatchTargetWeightMask),
                   {{"m_PositionXYZWeight", offsetof(MatchTargetWeightMask, positionXYZWeight)},
                    {"m_RotationWeight", offsetof(MatchTargetWeightMask, rotationWeight)}}},
        MirrorCase{"VuzerAroved", "CombineInstance", sizeof(ScriptingCombineInstance),
                   {{"m_MeshInstanceID", offsetof(ScriptingCombineInstance, meshInstanceID)},
                    {"m_SubMeshIndex", offsetof(ScriptingCombineInstance, subMeshIndex)},
                    {"m_Transform", offsetof(ScriptingCombineInstance, transform)}}},
        // Graphics.DrawMesh's records, read by reference.
        MirrorCase{"VuzerAroved", "Internal_DrawMeshTRArguments", sizeof(ScriptingDrawMeshTRArguments),
                   {{"layer", offsetof(ScriptingDrawMeshTRArguments, layer)},
                    {"submeshIndex", offsetof(ScriptingDrawMeshTRArguments, submeshIndex)},
                    {"rotation", offsetof(ScriptingDrawMeshTRArguments, rotation)},
                    {"position", offsetof(ScriptingDrawMeshTRArguments, position)},
                    {"castShadows", offsetof(ScriptingDrawMeshTRArguments, castShadows)},
                    {"receiveShadows", offsetof(ScriptingDrawMeshTRArguments, receiveShadows)},
                    {"reflectionProbeAnchorInstanceID", offsetof(ScriptingDrawMeshTRArguments, reflectionProbeAnchorInstanceID)}}},
        MirrorCase{"VuzerAroved", "Internal_DrawMeshMatrixArguments", sizeof(ScriptingDrawMeshMatrixArguments),
                   {{"layer", offsetof(ScriptingDrawMeshMatrixArguments, layer)},
                    {"submeshIndex", offsetof(ScriptingDrawMeshMatrixArguments, submeshIndex)},
                    {"matrix", offsetof(ScriptingDrawMeshMatrixArguments, matrix)},
                    {"castShadows", offsetof(ScriptingDrawMeshMatrixArguments, castShadows)},
                    {"receiveShadows", offsetof(ScriptingDrawMeshMatrixArguments, receiveShadows)},
                    {"reflectionProbeAnchorInstanceID", offsetof(ScriptingDrawMeshMatrixArguments, reflectionProbeAnchorInstanceID)}}},
        // Static batching's records, read in place as arrays.
        MirrorCase{"VuzerAroved", "MeshSubsetCombineUtility/MeshInstance", sizeof(ScriptingMeshInstance),
                   {{"meshInstanceID", offsetof(ScriptingMeshInstance, meshInstanceID)},
                    {"rendererInstanceID", offsetof(ScriptingMeshInstance, rendererInstanceID)},
                    {"additionalVertexStreamsMeshInstanceID", offsetof(ScriptingMeshInstance, additionalVertexStreamsMeshInstanceID)},
                    {"transform", offsetof(ScriptingMeshInstance, transform)},
                    {"lightmapScaleOffset", offsetof(ScriptingMeshInstance, lightmapScaleOffset)},
                    {"realtimeLightmapScaleOffset", offsetof(ScriptingMeshInstance, realtimeLightmapScaleOffset)}}},
        MirrorCase{"VuzerAroved", "MeshSubsetCombineUtility/SubMeshInstance", sizeof(ScriptingSubMeshInstance),
                   {{"meshInstanceID", offsetof(ScriptingSubMeshInstance, meshInstanceID)},
                    {"vertexOffset", offsetof(ScriptingSubMeshInstance, vertexOffset)},
                    {"gameObjectInstanceID", offsetof(ScriptingSubMeshInstance, gameObjectInstanceID)},
                    {"subMeshIndex", offsetof(ScriptingSubMeshInstance, subMeshIndex)},
                    {"transform", offsetof(ScriptingSubMeshInstance, transform)}}},
        // The list Renderer.GetClosestReflectionProbes fills: 16 bytes, the reference first.
        MirrorCase{"VuzerAroved.Rendering", "ReflectionProbeBlendInfo", sizeof(ScriptReflectionProbeBlendInfo),
                   {{"probe", offsetof(ScriptReflectionProbeBlendInfo, probe)},
                    {"weight", offsetof(ScriptReflectionProbeBlendInfo, weight)}}},
        // Light probe arrays cross at 108 bytes per element: red, green, blue, nine each.
        MirrorCase{"VuzerAroved.Rendering", "SphericalHarmonicsL2", sizeof(SphericalHarmonicsL2),
                   {{"shr0", 0}, {"shr8", 32}, {"shg0", 36}, {"shb0", 72}, {"shb8", 104}}}),
    CaseName);

// The avatar builder's description records and the pose: their native converters read every
// field where the runtime puts it, so these rows pin what a 64-bit runtime does. The string and
// array references are 8 bytes here: HumanBone grows to 64, SkeletonBone to 56, HumanDescription
// to 48 and HumanPose to 40; HumanLimit holds none and stays at 44.
INSTANTIATE_TEST_SUITE_P(
    Avatars, CrossingStructLayout,
    testing::Values(MirrorCase{"VuzerAroved", "HumanLimit", 44,
                               {{"m_Min", 0}, {"m_Max", 12}, {"m_Center", 24}, {"m_AxisLength", 36}, {"m_UseDefaultValues", 40}}},
                    MirrorCase{"VuzerAroved", "HumanBone", 64, {{"m_BoneName", 0}, {"m_HumanName", 8}, {"limit", 16}}},
                    MirrorCase{"VuzerAroved", "SkeletonBone", 56,
                               {{"name", 0}, {"position", 8}, {"rotation", 20}, {"scale", 36}, {"transformModified", 48}}},
                    MirrorCase{"VuzerAroved", "HumanDescription", 48,
                               {{"human", 0},
                                {"skeleton", 8},
                                {"m_ArmTwist", 16},
                                {"m_ForeArmTwist", 20},
                                {"m_UpperLegTwist", 24},
                                {"m_LegTwist", 28},
                                {"m_ArmStretch", 32},
                                {"m_LegStretch", 36},
                                {"m_FeetSpacing", 40},
                                {"m_HasTranslationDoF", 44}}},
                    MirrorCase{"VuzerAroved", "HumanPose", 40, {{"bodyPosition", 0}, {"bodyRotation", 12}, {"muscles", 32}}}),
    CaseName);

// The joints' records, read and filled by reference by the joint bindings: every field 32 bits,
// in the native order.
INSTANTIATE_TEST_SUITE_P(
    Joints, CrossingStructLayout,
    testing::Values(MirrorCase{"VuzerAroved", "JointSpring", sizeof(JointSpring),
                               {{"spring", offsetof(JointSpring, spring)},
                                {"damper", offsetof(JointSpring, damper)},
                                {"targetPosition", offsetof(JointSpring, targetPosition)}}},
                    MirrorCase{"VuzerAroved", "JointMotor", sizeof(JointMotor),
                               {{"m_TargetVelocity", offsetof(JointMotor, targetVelocity)},
                                {"m_Force", offsetof(JointMotor, force)},
                                {"m_FreeSpin", offsetof(JointMotor, freeSpin)}}},
                    MirrorCase{"VuzerAroved", "JointLimits", sizeof(ScriptJointLimitsMirror),
                               {{"m_Min", offsetof(ScriptJointLimitsMirror, limits.min)},
                                {"m_Max", offsetof(ScriptJointLimitsMirror, limits.max)},
                                {"m_Bounciness", offsetof(ScriptJointLimitsMirror, limits.bounciness)},
                                {"m_BounceMinVelocity", offsetof(ScriptJointLimitsMirror, limits.bounceMinVelocity)},
                                {"m_ContactDistance", offsetof(ScriptJointLimitsMirror, limits.contactDistance)},
                                {"minBounce", offsetof(ScriptJointLimitsMirror, minBounce)},
                                {"maxBounce", offsetof(ScriptJointLimitsMirror, maxBounce)}}},
                    MirrorCase{"VuzerAroved", "JointDrive", sizeof(JointDrive),
                               {{"m_PositionSpring", offsetof(JointDrive, positionSpring)},
                                {"m_PositionDamper", offsetof(JointDrive, positionDamper)},
                                {"m_MaximumForce", offsetof(JointDrive, maximumForce)}}},
                    MirrorCase{"VuzerAroved", "SoftJointLimit", sizeof(SoftJointLimit),
                               {{"m_Limit", offsetof(SoftJointLimit, limit)},
                                {"m_Bounciness", offsetof(SoftJointLimit, bounciness)},
                                {"m_ContactDistance", offsetof(SoftJointLimit, contactDistance)}}},
                    MirrorCase{"VuzerAroved", "SoftJointLimitSpring", sizeof(SoftJointLimitSpring),
                               {{"m_Spring", offsetof(SoftJointLimitSpring, spring)},
                                {"m_Damper", offsetof(SoftJointLimitSpring, damper)}}},
                    // The wheel's records against their native mirrors: the curve is handed
                    // whole; the hit's collider reference lies 8-byte aligned after four vectors
                    // and three floats, where the native record keeps its pointer.
                    MirrorCase{"VuzerAroved", "WheelFrictionCurve", sizeof(WheelFrictionCurve),
                               {{"m_ExtremumSlip", offsetof(WheelFrictionCurve, extremumSlip)},
                                {"m_ExtremumValue", offsetof(WheelFrictionCurve, extremumValue)},
                                {"m_AsymptoteSlip", offsetof(WheelFrictionCurve, asymptoteSlip)},
                                {"m_AsymptoteValue", offsetof(WheelFrictionCurve, asymptoteValue)},
                                {"m_Stiffness", offsetof(WheelFrictionCurve, stiffness)}}},
                    MirrorCase{"VuzerAroved", "WheelHit", sizeof(WheelHit),
                               {{"wheelHitPoint", offsetof(WheelHit, point)},
                                {"wheelHitNormal", offsetof(WheelHit, normal)},
                                {"wheelHitForwardDir", offsetof(WheelHit, forwardDir)},
                                {"wheelHitSidewaysDir", offsetof(WheelHit, sidewaysDir)},
                                {"wheelHitForce", offsetof(WheelHit, force)},
                                {"wheelHitForwardSlip", offsetof(WheelHit, forwardSlip)},
                                {"wheelHitSidewaysSlip", offsetof(WheelHit, sidewaysSlip)},
                                {"wheelHitCollider", offsetof(WheelHit, collider)}}}),
    CaseName);

// The 2D joints' records, handed whole by address: floats only, the native order.
INSTANTIATE_TEST_SUITE_P(
    Joints2D, CrossingStructLayout,
    testing::Values(MirrorCase{"VuzerAroved", "JointMotor2D", sizeof(JointMotor2D),
                               {{"m_MotorSpeed", offsetof(JointMotor2D, m_MotorSpeed)},
                                {"m_MaximumMotorForce", offsetof(JointMotor2D, m_MaximumMotorForce)}}},
                    MirrorCase{"VuzerAroved", "JointAngleLimits2D", sizeof(JointAngleLimits2D),
                               {{"m_LowerAngle", offsetof(JointAngleLimits2D, m_LowerAngle)},
                                {"m_UpperAngle", offsetof(JointAngleLimits2D, m_UpperAngle)}}},
                    MirrorCase{"VuzerAroved", "JointTranslationLimits2D", sizeof(JointTranslationLimits2D),
                               {{"m_LowerTranslation", offsetof(JointTranslationLimits2D, m_LowerTranslation)},
                                {"m_UpperTranslation", offsetof(JointTranslationLimits2D, m_UpperTranslation)}}},
                    MirrorCase{"VuzerAroved", "JointSuspension2D", sizeof(JointSuspension2D),
                               {{"m_DampingRatio", offsetof(JointSuspension2D, m_DampingRatio)},
                                {"m_Frequency", offsetof(JointSuspension2D, m_Frequency)},
                                {"m_Angle", offsetof(JointSuspension2D, m_Angle)}}}),
    CaseName);

// The navigation records: the hit is filled by reference, the link data returned by value and
// the triangulation boxed by the engine (three array references, 24 bytes here).
INSTANTIATE_TEST_SUITE_P(
    Navigation, CrossingStructLayout,
    testing::Values(MirrorCase{"VuzerAroved", "NavMeshHit", sizeof(ScriptingNavMeshHit),
                               {{"m_Position", offsetof(ScriptingNavMeshHit, position)},
                                {"m_Normal", offsetof(ScriptingNavMeshHit, normal)},
                                {"m_Distance", offsetof(ScriptingNavMeshHit, distance)},
                                {"m_Mask", offsetof(ScriptingNavMeshHit, mask)},
                                {"m_Hit", offsetof(ScriptingNavMeshHit, hit)}}},
                    MirrorCase{"VuzerAroved", "OffMeshLinkData", sizeof(OffMeshLinkData),
                               {{"m_Valid", offsetof(OffMeshLinkData, valid)},
                                {"m_Activated", offsetof(OffMeshLinkData, activated)},
                                {"m_InstanceID", offsetof(OffMeshLinkData, instanceID)},
                                {"m_LinkType", offsetof(OffMeshLinkData, linkType)},
                                {"m_StartPos", offsetof(OffMeshLinkData, startPos)},
                                {"m_EndPos", offsetof(OffMeshLinkData, endPos)}}},
                    MirrorCase{"VuzerAroved", "NavMeshTriangulation", sizeof(ScriptingNavMeshTriangulation),
                               {{"vertices", offsetof(ScriptingNavMeshTriangulation, vertices)},
                                {"indices", offsetof(ScriptingNavMeshTriangulation, indices)},
                                {"areas", offsetof(ScriptingNavMeshTriangulation, areas)}}}),
    CaseName);

// Pointer-free records keep the sizes they have on 32-bit targets.
TEST(CrossingStructLayout, MeshRecordsKeepTheirSizes)
{
    EXPECT_EQ(32u, sizeof(BoneInfluence));
    EXPECT_EQ(72u, sizeof(ScriptingCombineInstance));
    EXPECT_EQ(48u, sizeof(ScriptingDrawMeshTRArguments));
    EXPECT_EQ(84u, sizeof(ScriptingDrawMeshMatrixArguments));
}

TEST(CrossingStructLayout, RenderBufferIsSixteenBytesWithThePointerAtEight)
{
    EXPECT_EQ(16u, sizeof(ScriptingRenderBuffer));
    EXPECT_EQ(8u, offsetof(ScriptingRenderBuffer, m_BufferPtr));
}

// Not a mirror (SetRenderTarget passes its fields one by one), but grown by its three array
// references: 56 bytes here, the depth buffer's surface pointer at 16.
TEST(CrossingStructLayout, RenderTargetSetupIsFiftySixBytes)
{
    ScriptingClass* klass = value_probe::EngineClass("VuzerAroved", "RenderTargetSetup");
    ASSERT_NE(nullptr, klass);
    EXPECT_EQ(56, scripting_class_array_element_size(klass));
    const int base = scripting_field_get_offset(scripting_class_get_field_from_name(klass, "colorBuffers"));
    const std::pair<const char*, int> fields[] = {{"depthBuffer", 8},       {"mipLevel", 24},          {"cubemapFace", 28},
                                                  {"colorLoadActions", 32}, {"colorStoreActions", 40}, {"depthLoadAction", 48},
                                                  {"depthStoreAction", 52}};
    for (const auto& field : fields)
    {
        ScriptingField* scriptField = scripting_class_get_field_from_name(klass, field.first);
        ASSERT_NE(nullptr, scriptField) << field.first;
        EXPECT_EQ(field.second, scripting_field_get_offset(scriptField) - base) << field.first;
    }
}
}

// The particle system's records hold no references: the same 112, 124 and 40 bytes as on a
// 32-bit runtime, copied in place by GetParticles, SetParticles, Emit and GetCollisionEvents.
INSTANTIATE_TEST_SUITE_P(
    Particles, CrossingStructLayout,
    testing::Values(
        MirrorCase{"VuzerAroved", "ParticleSystem/Particle", sizeof(ParticleSystemParticle),
                   {{"m_Position", offsetof(ParticleSystemParticle, position)},
                    {"m_Velocity", offsetof(ParticleSystemParticle, velocity)},
                    {"m_AnimatedVelocity", offsetof(ParticleSystemParticle, animatedVelocity)},
                    {"m_InitialVelocity", offsetof(ParticleSystemParticle, initialVelocity)},
                    {"m_AxisOfRotation", offsetof(ParticleSystemParticle, axisOfRotation)},
                    {"m_Rotation", offsetof(ParticleSystemParticle, rotation)},
                    {"m_AngularVelocity", offsetof(ParticleSystemParticle, angularVelocity)},
                    {"m_StartSize", offsetof(ParticleSystemParticle, size)},
                    {"m_StartColor", offsetof(ParticleSystemParticle, color)},
                    {"m_RandomSeed", offsetof(ParticleSystemParticle, randomSeed)},
                    {"m_Lifetime", offsetof(ParticleSystemParticle, lifetime)},
                    {"m_StartLifetime", offsetof(ParticleSystemParticle, startLifetime)},
                    {"m_EmitAccumulator0", offsetof(ParticleSystemParticle, emitAccumulator)},
                    {"m_EmitAccumulator1", offsetof(ParticleSystemParticle, emitAccumulator) + sizeof(float)}}},
        MirrorCase{"VuzerAroved", "ParticleSystem/EmitParams", sizeof(ParticleSystemEmitParams),
                   {{"m_Particle", offsetof(ParticleSystemEmitParams, particle)},
                    {"m_PositionSet", offsetof(ParticleSystemEmitParams, positionSet)},
                    {"m_VelocitySet", offsetof(ParticleSystemEmitParams, velocitySet)},
                    {"m_AxisOfRotationSet", offsetof(ParticleSystemEmitParams, axisOfRotationSet)},
                    {"m_RotationSet", offsetof(ParticleSystemEmitParams, rotationSet)},
                    {"m_AngularVelocitySet", offsetof(ParticleSystemEmitParams, angularVelocitySet)},
                    {"m_StartSizeSet", offsetof(ParticleSystemEmitParams, startSizeSet)},
                    {"m_StartColorSet", offsetof(ParticleSystemEmitParams, startColorSet)},
                    {"m_RandomSeedSet", offsetof(ParticleSystemEmitParams, randomSeedSet)},
                    {"m_StartLifetimeSet", offsetof(ParticleSystemEmitParams, startLifetimeSet)}}},
        MirrorCase{"VuzerAroved", "ParticleCollisionEvent", sizeof(MonoParticleCollisionEvent),
                   {{"m_Intersection", offsetof(MonoParticleCollisionEvent, intersection)},
                    {"m_Normal", offsetof(MonoParticleCollisionEvent, normal)},
                    {"m_Velocity", offsetof(MonoParticleCollisionEvent, velocity)},
                    {"m_ColliderInstanceID", offsetof(MonoParticleCollisionEvent, colliderInstanceID)}}},
        MirrorCase{"VuzerAroved", "Particle", sizeof(SimpleParticle),
                   {{"m_Position", offsetof(SimpleParticle, position)},
                    {"m_Velocity", offsetof(SimpleParticle, velocity)},
                    {"m_Size", offsetof(SimpleParticle, size)},
                    {"m_Rotation", offsetof(SimpleParticle, rotation)},
                    {"m_AngularVelocity", offsetof(SimpleParticle, angularVelocity)},
                    {"m_Energy", offsetof(SimpleParticle, energy)},
                    {"m_StartEnergy", offsetof(SimpleParticle, startEnergy)},
                    {"m_Color", offsetof(SimpleParticle, color)}}},
        MirrorCase{"VuzerAroved", "InternalEmitParticleArguments", sizeof(MonoInternalEmitParticleArguments),
                   {{"position", offsetof(MonoInternalEmitParticleArguments, position)},
                    {"velocity", offsetof(MonoInternalEmitParticleArguments, velocity)},
                    {"size", offsetof(MonoInternalEmitParticleArguments, size)},
                    {"energy", offsetof(MonoInternalEmitParticleArguments, energy)},
                    {"color", offsetof(MonoInternalEmitParticleArguments, color)},
                    {"rotation", offsetof(MonoInternalEmitParticleArguments, rotation)},
                    {"angularVelocity", offsetof(MonoInternalEmitParticleArguments, angularVelocity)}}}),
    CaseName);

// The cloth's records: coefficient arrays cross element for element as the native list; the
// sphere pair is two references (its offsets are the runtime's, read by the bodies).
INSTANTIATE_TEST_SUITE_P(
    Cloth, CrossingStructLayout,
    testing::Values(MirrorCase{"VuzerAroved", "ClothSkinningCoefficient", sizeof(Derud::Cloth::ClothConstrainCoefficients),
                               {{"maxDistance", offsetof(Derud::Cloth::ClothConstrainCoefficients, maxDistance)},
                                {"collisionSphereDistance",
                                 offsetof(Derud::Cloth::ClothConstrainCoefficients, collisionSphereDistance)}}},
                    MirrorCase{"VuzerAroved", "ClothSphereColliderPair", 2 * sizeof(void*),
                               {{"m_First", 0}, {"m_Second", sizeof(void*)}}}),
    CaseName);

// The same sizes as on 32-bit targets, for the script records and for the vertex the particle
// shaders read (its layout is fixed by the vertex channels, not by a script struct).
TEST(CrossingStructLayout, ParticleRecordsKeepTheirSizes)
{
    EXPECT_EQ(112u, sizeof(ParticleSystemParticle));
    EXPECT_EQ(124u, sizeof(ParticleSystemEmitParams));
    EXPECT_EQ(40u, sizeof(MonoParticleCollisionEvent));
    EXPECT_EQ(52u, sizeof(ParticleSystemVertex));
}
