// The transform's geometry: local and world setters with their notification, the composition of
// world position, rotation and scale, the cached local-to-world matrix and the conversions of
// points, vectors and directions between spaces.
//
// Per level, a point v of transform T lies at T.position + T.rotation (T.scale * v) in T's
// parent's space. Position and rotation queries walk the parent chain with quaternions and never
// build matrices.
#include "Runtime/Graphics/Transform.h"

#include "Runtime/Math/Matrix4x4.h"

using namespace transform_math;

namespace
{
// One level of the per-level composition.
inline Vector3f TransformPointOneLevel(const Transform& level, const Vector3f& point)
{
    return level.GetLocalPosition() + RotateVectorByQuat(level.GetLocalRotation(), Scale(level.GetLocalScale(), point));
}

// Leaves out the translation, so a vector is turned and scaled by the level but does not depend on
// where the level sits.
inline Vector3f TransformVectorOneLevel(const Transform& level, const Vector3f& vector)
{
    return RotateVectorByQuat(level.GetLocalRotation(), Scale(level.GetLocalScale(), vector));
}

// Rotation times diagonal scale: one level's rotation-and-scale.
Matrix3x3f LocalRotationAndScale(const Transform& level)
{
    // The scale is on the right and so acts first, along the level's own axes. This matches the
    // order in TransformPointOneLevel.
    Matrix3x3f rotation;
    QuaternionToMatrix(level.GetLocalRotation(), rotation);
    Matrix3x3f scale;
    scale.SetScale(level.GetLocalScale());
    return rotation * scale;
}

// The world-to-local step of one level: inverse translation and rotation, then the safe
// reciprocal scale when the level scales.
Matrix4x4f LocalWorldToLocalMatrix(const Transform& level)
{
    Matrix4x4f matrix;
    matrix.SetTRInverse(level.GetLocalPosition(), level.GetLocalRotation());
    // Skipping the scale step treats a scale within kScaleTypeTolerance of 1 as exactly 1.
    if (level.GetLocalTransformType() != kTransformNoScale)
    {
        Matrix4x4f inverseScale;
        inverseScale.SetScale(InverseSafe(level.GetLocalScale()));
        // The reciprocal scale stands on the left because undoing T * R * S means undoing S last.
        // The result overwrites the right operand, so this relies on MultiplyMatrices4x4 accepting
        // an output that is also an input.
        MultiplyMatrices4x4(&inverseScale, &matrix, &matrix);
    }
    return matrix;
}

// Compares component by component with no tolerance: q and -q count as different here, and a NaN
// component never equals itself, so it always reads as a change.
inline bool IsQuaternionExactlyEqual(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Squared distance below epsilon squared: the change test of the animation setters.
inline bool IsWithinChangeThreshold(const Vector3f& a, const Vector3f& b)
{
    // A NaN difference fails this comparison and therefore counts as a change.
    return SqrMagnitude(a - b) <= Vector3f::epsilon * Vector3f::epsilon;
}
} // namespace

// --- type classification ------------------------------------------------------------------------

void Transform::RecalculateTransformType()
{
    // Has to run after every write to m_LocalScale. The inverse conversions and the matrix
    // builders look at the type first and ignore the scale when it says no-scale.
    m_LocalTransformType = (uint8_t)ClassifyLocalScale(m_LocalScale);
}

// Turns the OR of the types along a chain into one valid type. OR alone cannot count mirrorings,
// so when the odd-negative bit is set the chain is walked from the transform to the root. Two
// mirrored levels give parity 0 and end as plain non-uniform; three keep the odd-negative bit.
TransformType UpdateTransformType(TransformType type, const Transform* transform)
{
    if ((type & kTransformOddNegativeScale) != 0)
    {
        // An even number of mirrorings along the chain cancels out.
        int parity = 0;
        int others = 0;
        for (const Transform* level = transform; level != nullptr; level = level->GetParent())
        {
            const int local = level->GetLocalTransformType();
            // XOR flips the bit once for each mirrored level, while the remaining bits are simply
            // collected in others.
            parity ^= local & kTransformOddNegativeScale;
            others |= local & ~kTransformOddNegativeScale;
        }
        type = (TransformType)(((int)type & ~kTransformOddNegativeScale) | others | parity);
    }
    // Non-uniform outranks uniform: a uniform level combined with a non-uniform one is non-uniform
    // as a whole, so the result never carries both bits.
    if ((type & kTransformNonUniformScale) != 0)
        type = (TransformType)((int)type & ~kTransformUniformScale);
    return type;
}

// --- local values -------------------------------------------------------------------------------

void Transform::SetLocalPosition(const Vector3f& position)
{
    if (position == m_LocalPosition)
        return;
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    // An exact test, so even the smallest real difference is stored and announced. The value is
    // stored as given, without normalising; SetLocalRotationSafe does that first.
    if (IsQuaternionExactlyEqual(rotation, m_LocalRotation))
        return;
    m_LocalRotation = rotation;
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(NormalizeSafeRotation(rotation));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (scale == m_LocalScale)
        return;
    m_LocalScale = scale;
    // The type is refreshed before the notification so that whoever reacts to it finds a type that
    // matches the new scale.
    RecalculateTransformType();
    SendTransformChanged(kPositionRotationScaleChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // Normalised before the comparison, so that an input of (0, 0, 0, 2) on a transform already
    // holding (0, 0, 0, 1) is recognised as no change.
    const Quaternionf safeRotation = NormalizeSafeRotation(rotation);
    // Must be read before m_LocalScale is overwritten, since it also selects the change bits sent
    // at the end. All three values go out in a single notification.
    const bool scaleChanged = scale != m_LocalScale;
    if (!scaleChanged && position == m_LocalPosition && IsQuaternionExactlyEqual(safeRotation, m_LocalRotation))
        return;
    m_LocalRotation = safeRotation;
    m_LocalPosition = position;
    if (scaleChanged)
        m_LocalScale = scale;
    RecalculateTransformType();
    SendTransformChanged(scaleChanged ? kPositionRotationScaleChanged : (kPositionChanged | kRotationChanged));
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees, math::RotationOrder order)
{
    SetLocalRotationSafe(EulerToQuaternion(EulerDegreesToRadians(degrees), order));
}

Vector3f Transform::GetLocalEulerAngles(math::RotationOrder order) const
{
    // The stored rotation may not be of unit length, because SetLocalRotation accepts any
    // quaternion, so a normalised copy is converted. An angle of -30 degrees comes back as 330.
    const Vector3f radians = QuaternionToEuler(NormalizeSafeRotation(m_LocalRotation), order);
    return WrapEulerAnglesToDegrees(radians);
}

void Transform::CopyTRSNoNotification(const Transform& source)
{
    m_LocalRotation = source.m_LocalRotation;
    m_LocalPosition = source.m_LocalPosition;
    m_LocalScale = source.m_LocalScale;
    // The type travels with the scale it was computed from, so no recalculation is needed. Parent,
    // change bits and cached matrix of this transform are not touched.
    m_LocalTransformType = source.m_LocalTransformType;
}

// The OnCompare setters drop changes within the threshold and record larger ones as pending change
// bits instead of sending a notification.
void Transform::SetLocalPositionOnCompareWithoutNotification(const Vector3f& position)
{
    if (IsWithinChangeThreshold(position, m_LocalPosition))
        return;
    m_LocalPosition = position;
    AddPendingChangeBits(kPositionChanged);
}

void Transform::SetLocalRotationOnCompareWithoutNotification(const Quaternionf& rotation)
{
    // q and -q are the same rotation: neither counts as a change.
    const float threshold = Vector3f::epsilon * Vector3f::epsilon;
    // Testing against both signs needs two distances: q and -q lie 2 apart in 4D for unit
    // quaternions, although they turn a vector identically.
    if (SqrDistance(rotation, m_LocalRotation) <= threshold || SqrDistance(rotation, -m_LocalRotation) <= threshold)
        return;
    m_LocalRotation = rotation;
    AddPendingChangeBits(kRotationChanged);
}

void Transform::SetLocalScaleOnCompareWithoutNotification(const Vector3f& scale)
{
    if (IsWithinChangeThreshold(scale, m_LocalScale))
        return;
    m_LocalScale = scale;
    AddPendingChangeBits(kScaleChanged);
    // Still needed without a notification, because the type must never describe an earlier scale.
    RecalculateTransformType();
}

// --- world values -------------------------------------------------------------------------------

Vector3f Transform::GetPosition() const
{
    // The local position is already expressed in the parent's space, so the walk starts at the
    // parent and this transform's own rotation and scale play no part.
    Vector3f position = m_LocalPosition;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
        position = TransformPointOneLevel(*ancestor, position);
    return position;
}

Quaternionf Transform::GetRotation() const
{
    // Each ancestor multiplies from the left, giving root * ... * parent * local. Scale is
    // ignored, so a mirrored ancestor leaves no trace in the result.
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
        rotation = ancestor->m_LocalRotation * rotation;
    return rotation;
}

Quaternionf Transform::GetParentRotation() const
{
    return m_Father.GetPointer() != nullptr ? m_Father->GetRotation() : Quaternionf::identity;
}

// Gives the same values as GetPosition and GetRotation with one walk up the chain instead of two.
void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        position = TransformPointOneLevel(*ancestor, position);
        rotation = ancestor->m_LocalRotation * rotation;
    }
}

TransformType Transform::GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    int type = m_LocalTransformType;
    // Mirroring is counted apart from the other bits, following the same rules as
    // UpdateTransformType but folded into this walk, so the chain is not visited a second time.
    int parity = m_LocalTransformType & kTransformOddNegativeScale;
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        position = TransformPointOneLevel(*ancestor, position);
        rotation = ancestor->m_LocalRotation * rotation;
        type |= ancestor->m_LocalTransformType;
        parity ^= ancestor->m_LocalTransformType & kTransformOddNegativeScale;
    }
    type = (type & ~kTransformOddNegativeScale) | parity;
    if ((type & kTransformNonUniformScale) != 0)
        type &= ~kTransformUniformScale;
    return (TransformType)type;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    // parent's world rotation-and-scale x this level's; the product is formed from this level
    // upward (the association order is free).
    Matrix3x3f result = LocalRotationAndScale(*this);
    // Going upward, each ancestor has to be multiplied from the left to end up on the outside of
    // the product.
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
        result = LocalRotationAndScale(*ancestor) * result;
    return result;
}

Matrix3x3f Transform::GetWorldScale() const
{
    // Removing the world rotation from the world rotation-and-scale leaves the scale in this
    // transform's own axes. A rotated child under a non-uniformly scaled parent also gets
    // off-diagonal terms, which are shear.
    Matrix3x3f inverseRotation;
    QuaternionToMatrix(Conjugate(GetRotation()), inverseRotation);
    return inverseRotation * GetWorldRotationAndScale();
}

// Keeps only the diagonal, so shear is lost. Under a parent scaled (2, 1, 1), a child turned 90
// degrees about z reports (1, 2, 1); turned 45 degrees it reports (1.5, 1.5, 1) and the
// off-diagonal -0.5 terms are dropped.
Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f scale = GetWorldScale();
    return Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
}

void Transform::SetPosition(const Vector3f& position)
{
    // The parent's conversion yields 0 on an axis the parent flattens to zero scale, so the
    // requested world position cannot be reached along that axis.
    SetLocalPosition(m_Father.GetPointer() != nullptr ? m_Father->InverseTransformPoint(position) : position);
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    // Only the field is written: no notification, no pending change bits, and the cached matrix
    // keeps its valid flag. Announcing the change is left to the caller.
    m_LocalPosition = m_Father.GetPointer() != nullptr ? m_Father->InverseTransformPoint(position) : position;
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    // Solves parent * local = world for local. With the parent at 30 degrees about y and a wanted
    // 90 degrees about y, local becomes 60. The conjugate equals the inverse only for a unit
    // quaternion, so the ancestors' rotations are expected to be normalised.
    SetLocalRotation(m_Father.GetPointer() != nullptr ? Conjugate(GetParentRotation()) * rotation : rotation);
}

void Transform::SetRotationSafe(const Quaternionf& rotation)
{
    // Normalising after the parent is divided out also removes length error that came from the
    // ancestors' rotations, not just from the argument.
    SetLocalRotation(NormalizeSafeRotation(m_Father.GetPointer() != nullptr ? Conjugate(GetParentRotation()) * rotation : rotation));
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    m_LocalRotation = m_Father.GetPointer() != nullptr ? Conjugate(GetParentRotation()) * rotation : rotation;
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    if (m_Father.GetPointer() != nullptr)
    {
        // Both conversions read only the parent chain, so writing the position first does not
        // influence the rotation.
        m_LocalPosition = m_Father->InverseTransformPoint(position);
        m_LocalRotation = Conjugate(GetParentRotation()) * rotation;
    }
    else
    {
        m_LocalPosition = position;
        m_LocalRotation = rotation;
    }
    // Sent once for both values, and without comparing old and new: setting the same pose again
    // still notifies.
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationSafeWithoutNotification(position, rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

// Leaves the notification to the caller; SetPositionAndRotationSafe is this plus the notification.
void Transform::SetPositionAndRotationSafeWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    if (m_Father.GetPointer() != nullptr)
    {
        m_LocalPosition = m_Father->InverseTransformPoint(position);
        m_LocalRotation = NormalizeSafeRotation(Conjugate(GetParentRotation()) * rotation);
    }
    else
    {
        m_LocalPosition = position;
        m_LocalRotation = NormalizeSafeRotation(rotation);
    }
}

// Finds the local scale that best gives the wanted world matrix under the current parent and local
// rotation. Set the local rotation beforehand, because it is part of the matrix inverted here.
void Transform::SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& worldRotationAndScale)
{
    const Vector3f previousScale = m_LocalScale;
    // With a local scale of one, GetWorldRotationAndScale returns everything except the scale
    // being solved for. Under a parent scaled by 2, a wanted world scale of 6 then gives 0.5 * 6 =
    // 3.
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationAndScale();
    if (!inverse.Invert())
    {
        // A parent flattened to zero scale has no inverse: no local scale reproduces the world
        // scale, and the zero matrix would leave this transform flattened for good once the
        // parent grows again. Keep the scale it had.
        m_LocalScale = previousScale;
        RecalculateTransformType();
        return;
    }
    const Matrix3x3f scale = inverse * worldRotationAndScale;
    // A local scale can hold only the diagonal, so any shear or leftover rotation in the product
    // is discarded.
    m_LocalScale = Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
    RecalculateTransformType();
}

void Transform::SetPositionWithLocalOffset(const Vector3f& position, const Vector3f& localOffset)
{
    SetPosition(TransformPointWithLocalOffset(position, localOffset));
}

Vector3f Transform::TransformPointWithLocalOffset(const Vector3f& position, const Vector3f& localOffset) const
{
    // TransformPoint(localOffset) - GetPosition() is the offset turned and scaled into world
    // space, and it is subtracted from the target. Without rotation or scale, a target of (10, 0,
    // 0) and an offset of (1, 0, 0) give (9, 0, 0), which puts the offset point exactly on the
    // target.
    return position - TransformPoint(localOffset) + GetPosition();
}

// --- rotation about an axis -----------------------------------------------------------------------

void Transform::RotateAroundLocal(const Vector3f& localAxis, float radians)
{
    // A quaternion holds the sine and cosine of half the angle: 90 degrees gives about 0.707 for
    // both. The axis must have unit length, which RotateAroundLocalSafe ensures.
    const float halfAngle = radians * 0.5f;
    const float s = std::sin(halfAngle);
    const Quaternionf q(localAxis.x * s, localAxis.y * s, localAxis.z * s, std::cos(halfAngle));
    // Multiplying from the left applies q after the current rotation, so the axis is taken in the
    // space the local rotation maps into. Normalising keeps rounding from building up over
    // repeated calls.
    m_LocalRotation = Normalize(q * m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAroundLocalSafe(const Vector3f& localAxis, float radians)
{
    const float sqrLength = SqrMagnitude(localAxis);
    // The limit applies to the squared length. An axis too short to have a usable direction leaves
    // the rotation alone and sends nothing.
    if (sqrLength <= Vector3f::epsilon)
        return;
    RotateAroundLocal(localAxis / std::sqrt(sqrLength), radians);
}

void Transform::RotateAroundSafe(const Vector3f& worldAxis, float radians)
{
    // The world axis is brought into this transform's own space, so q must be multiplied on the
    // right below. World rotation * q then equals turning about the world axis after the current
    // world rotation.
    Vector3f axis = InverseTransformDirection(worldAxis);
    const float sqrLength = SqrMagnitude(axis);
    if (sqrLength <= Vector3f::epsilon)
        return;
    axis = axis / std::sqrt(sqrLength);
    const float halfAngle = radians * 0.5f;
    const float s = std::sin(halfAngle);
    const Quaternionf q(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
    m_LocalRotation = Normalize(m_LocalRotation * q);
    SendTransformChanged(kRotationChanged);
}

// --- space conversions ----------------------------------------------------------------------------

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    // Starts at this transform, not the parent, since the point is given in this transform's own
    // space and its scale and rotation apply too.
    Vector3f result = point;
    for (const Transform* level = this; level != nullptr; level = level->m_Father)
        result = TransformPointOneLevel(*level, result);
    return result;
}

Vector3f Transform::TransformVector(const Vector3f& vector) const
{
    Vector3f result = vector;
    for (const Transform* level = this; level != nullptr; level = level->m_Father)
        result = TransformVectorOneLevel(*level, result);
    return result;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    // Uses rotation alone, so with normalised rotations a direction keeps its length whatever the
    // scales are. TransformVector is the variant that scales.
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    // Recursion undoes the levels from the root down, the reverse of TransformPoint. With an
    // unrotated, unscaled parent at x = 5 and this transform at x = 1 with scale 2, a world x of
    // 10 becomes 5, then 4, then 2.
    Vector3f local = m_Father.GetPointer() != nullptr ? m_Father->InverseTransformPoint(point) : point;
    local = InverseRotateVectorByQuat(m_LocalRotation, local - m_LocalPosition);
    // On a flattened axis InverseSafe is 0, so the result there is 0 rather than infinite.
    if (m_LocalTransformType != kTransformNoScale)
        local = Scale(local, InverseSafe(m_LocalScale));
    return local;
}

Vector3f Transform::InverseTransformVector(const Vector3f& vector) const
{
    Vector3f local = m_Father.GetPointer() != nullptr ? m_Father->InverseTransformVector(vector) : vector;
    local = InverseRotateVectorByQuat(m_LocalRotation, local);
    if (m_LocalTransformType != kTransformNoScale)
        local = Scale(local, InverseSafe(m_LocalScale));
    return local;
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return InverseRotateVectorByQuat(GetRotation(), direction);
}

// --- matrices -------------------------------------------------------------------------------------

TransformType Transform::CalculateLocalTransformMatrix(Matrix4x4f& matrix) const
{
    // A no-scale level gets a matrix with exact unit scale; a scale of 1.00005 is within tolerance
    // and is left out.
    if (m_LocalTransformType != kTransformNoScale)
        matrix.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        matrix.SetTR(m_LocalPosition, m_LocalRotation);
    return (TransformType)m_LocalTransformType;
}

// Fills the cache of this transform and of each invalid ancestor it collects, so later queries by
// siblings can stop at a shared parent. Although const, a call can therefore write to several
// transforms. The valid flag covers the matrix and the world type together.
TransformType Transform::CalculateTransformMatrix(Matrix4x4f& matrix) const
{
    if (m_CachedLocalToWorldValid)
    {
        matrix = m_CachedLocalToWorld;
        return (TransformType)m_CachedWorldTransformType;
    }

    // This transform and its invalid ancestors, lowest first, up to the nearest valid cache.
    const Transform* chain[kMaxCachedMatrixChain];
    int count = 0;
    const Transform* base = nullptr;
    for (const Transform* level = this; level != nullptr; level = level->m_Father)
    {
        // Checked before the length limit, so a valid cache directly above a full chain is used
        // without another walk. A valid cache already includes everything above it.
        if (level->m_CachedLocalToWorldValid)
        {
            base = level;
            break;
        }
        if (count == kMaxCachedMatrixChain)
        {
            // A longer invalid chain: what lies above is computed by one walk, filling the cache
            // of the transform just above the collected ones.
            Matrix4x4f unused;
            // The matrix returned here is ignored; the call is made for its side effect of making
            // this level's cache valid, so it can serve as the base.
            level->CalculateTransformMatrixIterative(unused);
            base = level;
            break;
        }
        chain[count++] = level;
    }

    int accumulatedType = base != nullptr ? base->m_CachedWorldTransformType : 0;
    const Matrix4x4f* previous = base != nullptr ? &base->m_CachedLocalToWorld : nullptr;
    // Highest transform first, because each level multiplies its local matrix onto the cache its
    // parent has just received.
    for (int i = count - 1; i >= 0; --i)
    {
        const Transform& level = *chain[i];
        Matrix4x4f local;
        accumulatedType |= level.CalculateLocalTransformMatrix(local);
        if (previous != nullptr)
            MultiplyMatrices4x4(previous, &local, &level.m_CachedLocalToWorld);
        else
            level.m_CachedLocalToWorld = local;
        level.m_CachedWorldTransformType = (uint8_t)UpdateTransformType((TransformType)accumulatedType, &level);
        // The OR leaves the odd-negative bit raised even where mirrorings cancelled out, so the
        // next level down counts the parity again for its own chain.
        accumulatedType |= level.m_CachedWorldTransformType;
        // Set only after the matrix and type are both written, since a set flag lets readers use
        // them without checking.
        level.m_CachedLocalToWorldValid = true;
        previous = &level.m_CachedLocalToWorld;
    }

    // This transform is the first entry of the chain and the last one processed, so its cache is
    // filled by now.
    matrix = m_CachedLocalToWorld;
    return (TransformType)m_CachedWorldTransformType;
}

// Accumulates from this transform upward in one matrix and needs no chain array, so depth is not
// limited. Only this transform's cache is filled; the ancestors passed on the way stay invalid.
TransformType Transform::CalculateTransformMatrixIterative(Matrix4x4f& matrix) const
{
    if (m_CachedLocalToWorldValid)
    {
        matrix = m_CachedLocalToWorld;
        return (TransformType)m_CachedWorldTransformType;
    }

    int type = CalculateLocalTransformMatrix(matrix);
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        if (ancestor->m_CachedLocalToWorldValid)
        {
            // The cached ancestor covers the rest of the chain, so the walk ends here. The output
            // is also the right operand, as in the product below.
            MultiplyMatrices4x4(&ancestor->m_CachedLocalToWorld, &matrix, &matrix);
            type |= ancestor->m_CachedWorldTransformType;
            break;
        }
        Matrix4x4f local;
        type |= ancestor->CalculateLocalTransformMatrix(local);
        MultiplyMatrices4x4(&local, &matrix, &matrix);
    }

    m_CachedLocalToWorld = matrix;
    m_CachedWorldTransformType = (uint8_t)UpdateTransformType((TransformType)type, this);
    m_CachedLocalToWorldValid = true;
    return (TransformType)type;
}

TransformType Transform::CalculateTransformMatrixScaleDelta(Matrix4x4f& matrix) const
{
    Matrix4x4f localToWorld;
    const TransformType type = CalculateTransformMatrix(localToWorld);
    // With no scaling level in the chain the delta is identity by definition, which saves the walk
    // and the product and avoids rounding noise.
    if ((type & (kTransformUniformScale | kTransformNonUniformScale)) == 0)
    {
        matrix.SetIdentity();
        return type;
    }
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f inverseTR;
    inverseTR.SetTRInverse(position, rotation);
    // Removing world translation and rotation from the full matrix leaves the scale and any shear.
    MultiplyMatrices4x4(&inverseTR, &localToWorld, &matrix);
    // These three elements are the translation, which cancels mathematically. Clearing them
    // removes the rounding residue.
    matrix.m_Data[12] = 0.0f;
    matrix.m_Data[13] = 0.0f;
    matrix.m_Data[14] = 0.0f;
    return type;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f matrix;
    CalculateTransformMatrix(matrix);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    // this level's inverse x the parent's world-to-local, formed from this level upward.
    Matrix4x4f result = LocalWorldToLocalMatrix(*this);
    // The inverse of a product reverses its order, so each ancestor goes on the right here, unlike
    // in the local-to-world walk. Nothing is cached, and each call visits the whole chain.
    for (const Transform* ancestor = m_Father; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        const Matrix4x4f level = LocalWorldToLocalMatrix(*ancestor);
        MultiplyMatrices4x4(&result, &level, &result);
    }
    return result;
}

// Only the axes are free of scale. The position still includes the ancestors' scales: a child at
// local x = 1 under a parent scaled by 2 is placed at 2.
Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return matrix;
}

// The exact counterpart of GetLocalToWorldMatrixNoScale. It needs no reciprocal scale, so a
// flattened transform loses no axis here.
Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTRInverse(position, rotation);
    return matrix;
}
