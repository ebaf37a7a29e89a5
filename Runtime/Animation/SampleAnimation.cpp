#include "Runtime/Animation/SampleAnimation.h"

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationWrapTime.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/LegacyBlendMath.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformMath.h"

namespace
{
// The transform a class-4 curve of `path` drives, or null.
Transform* BoundTransform(AnimationBinder& binder, Transform& root, const std::string& path, const char* attribute)
{
    CurveID id(path.c_str(), CLASS_Transform, attribute, nullptr, 0);
    id.CalculateHash();
    BoundCurveDeprecated bound;
    if (!binder.BindCurve(id, bound, root))
        return nullptr;
    return static_cast<Transform*>(bound.targetObject);
}
}

void SampleAnimation(Derud::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    // An animator samples the clips made for it itself, at the unwrapped time, through bindings
    // of its own: it needs no legacy binder.
    if (Animator* animator = gameObject.QueryComponent<Animator>())
        if (animator->Sample(clip, time))
            return;
    AnimationBinder* binder = GetAnimationBinder();
    Transform* root = gameObject.QueryComponent<Transform>();
    if (binder == nullptr || root == nullptr)
        return;
    const float t = WrapTime(time, clip.GetRange(), wrapMode);

    for (const AnimationClip::QuaternionCurve& record : clip.GetRotationCurves())
        if (record.curve.GetKeyCount() > 0)
            if (Transform* target = BoundTransform(*binder, *root, record.path, "m_LocalRotation"))
                target->SetLocalRotation(FinishRotation(record.curve.EvaluateClamp(t)));
    // A one-shot sample turns each euler curve in the order it was made with, by the degree of
    // the transform's own euler angles: the pose it leaves is the one those angles give.
    for (const AnimationClip::Vector3Curve& record : clip.GetEulerCurves())
        if (record.curve.GetKeyCount() > 0)
            if (Transform* target = BoundTransform(*binder, *root, record.path, "m_LocalRotation"))
            {
                const Vector3f radians = transform_math::EulerDegreesToRadians(record.curve.EvaluateClamp(t));
                target->SetLocalRotation(EulerToQuaternion(radians, record.curve.GetRotationOrder()));
            }
    for (const AnimationClip::Vector3Curve& record : clip.GetPositionCurves())
        if (record.curve.GetKeyCount() > 0)
            if (Transform* target = BoundTransform(*binder, *root, record.path, "m_LocalPosition"))
                target->SetLocalPosition(record.curve.EvaluateClamp(t));
    for (const AnimationClip::Vector3Curve& record : clip.GetScaleCurves())
        if (record.curve.GetKeyCount() > 0)
            if (Transform* target = BoundTransform(*binder, *root, record.path, "m_LocalScale"))
                target->SetLocalScale(record.curve.EvaluateClamp(t));
    for (const AnimationClip::FloatCurve& record : clip.GetFloatCurves())
    {
        if (record.curve.GetKeyCount() == 0)
            continue;
        CurveID id(record.path.c_str(), record.classID, record.attribute.c_str(), record.script.Resolve(), 0);
        id.CalculateHash();
        BoundCurveDeprecated bound;
        if (!binder->BindCurve(id, bound, *root) || IsTransformBoundCurve(bound))
            continue;
        if (AnimationBinder::SetFloatValue(bound, record.curve.EvaluateClamp(t)))
            AnimationBinder::SetValueAwakeGeneric(bound);
    }
}
