// A cloth's settings, its particle and constraint data, and its step (see Cloth.h).

#include "External/PhysicsSDK/Cloth.h"

#include "External/PhysicsSDK/Foundation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace PhysicsSDK {

namespace {

// More iterations than this in one step are not run: a long frame simulates coarser instead.
constexpr uint32_t kMaxIterationsPerStep = 200;

float Clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t)
{
    return a + (b - a) * t;
}

bool SamePose(const Transform& a, const Transform& b)
{
    return a.p == b.p && a.q == b.q;
}

template<class T>
bool SameRecords(const std::vector<T>& current, const T* next, size_t count)
{
    return current.size() == count && (count == 0 || std::memcmp(current.data(), next, count * sizeof(T)) == 0);
}

} // namespace

void ClothParticleData::unlock()
{
    if (owner)
        owner->unlockParticles();
}

// Reads as many particles as the fabric has, so the array must be at least that long. An inverse
// weight of 0 is accepted and marks a fixed particle; a negative one is refused because the
// solvers divide by sums of these weights. The caller owns the result and ends it with release().
Cloth* CreateCloth(Physics& physics, const Transform& globalPose, ClothFabric& fabric, const ClothParticle* particles,
                   ClothFlags flags)
{
    if (!particles || !globalPose.isFinite())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "createCloth: no particles or a pose that is not finite.");
        return nullptr;
    }
    for (uint32_t i = 0; i < fabric.getNbParticles(); ++i)
        if (!particles[i].pos.isFinite() || !std::isfinite(particles[i].invWeight) || particles[i].invWeight < 0)
        {
            PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "createCloth: particle %u is not finite.", i);
            return nullptr;
        }
    return new Cloth(physics, globalPose, fabric, particles, flags);
}

// Previous positions start as a copy of the current ones, which means zero velocity, since
// velocity is the difference of the two. That copy needs mParticles declared before mPrevious in
// the class.
Cloth::Cloth(Physics& physics, const Transform& pose, ClothFabric& fabric, const ClothParticle* particles, ClothFlags flags)
    : mPhysics(&physics), mFabric(&fabric), mPose(pose), mTargetPose(pose),
      mParticles(particles, particles + fabric.getNbParticles()), mPrevious(mParticles), mClothFlags(flags)
{
    // A raw pointer back to this object, which ClothParticleData::unlock() calls through; a copied
    // cloth would still point at the first one.
    mLockData.owner = this;
}

Cloth::~Cloth() = default;

void Cloth::release()
{
    // The scene is told while the cloth is still whole; the pointer is dead once this method
    // returns.
    if (mScene)
        mScene->clothReleased(*this);
    delete this;
}

void Cloth::setActorFlag(ActorFlag::Enum flag, bool value)
{
    mActorFlags = value ? ActorFlags(mActorFlags | flag) : ActorFlags(mActorFlags & ~flag);
}

void Cloth::setClothFlag(ClothFlag::Enum flag, bool value)
{
    mClothFlags = value ? (mClothFlags | flag) : (mClothFlags & ~flag);
}

ClothStretchConfig Cloth::getStretchConfig(ClothFabricPhaseType::Enum type) const
{
    return type < ClothFabricPhaseType::eCOUNT ? mStretch[type] : ClothStretchConfig();
}

void Cloth::setStretchConfig(ClothFabricPhaseType::Enum type, const ClothStretchConfig& config)
{
    if (type == ClothFabricPhaseType::eINVALID || type >= ClothFabricPhaseType::eCOUNT)
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Cloth::setStretchConfig: no such phase type.");
        return;
    }
    mStretch[type] = config;
}

void Cloth::setDampingCoefficient(const Vec3& damping)
{
    // step() raises 1 - damping to a fractional power, and a coefficient above 1 would make that
    // base negative and the result NaN.
    mDamping = Vec3(Clamp01(damping.x), Clamp01(damping.y), Clamp01(damping.z));
}

// Each virtual particle is four numbers: three particle indices and an index into the weight
// table. The weights are replaced first because the indices are checked against the new table. One
// index out of range drops the whole list, and null indices simply clear it.
void Cloth::setVirtualParticles(uint32_t count, const uint32_t* indices, uint32_t weightCount, const Vec3* weights)
{
    mVirtualIndices.clear();
    mVirtualWeights.assign(weights, weights + (weights ? weightCount : 0));
    if (!indices)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t* v = indices + 4 * i;
        if (v[0] >= mParticles.size() || v[1] >= mParticles.size() || v[2] >= mParticles.size() || v[3] >= mVirtualWeights.size())
        {
            PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Cloth::setVirtualParticles: virtual particle %u is out of range.", i);
            mVirtualIndices.clear();
            return;
        }
        mVirtualIndices.insert(mVirtualIndices.end(), v, v + 4);
    }
}

void Cloth::putToSleep()
{
    mSleeping = true;
    // Equal positions mean no velocity, so the cloth starts from rest when it is woken.
    mPrevious = mParticles;
}

void Cloth::wakeUp()
{
    mSleeping = false;
    // A woken cloth has to be quiet for the full kClothSleepSteps again before it sleeps.
    mQuietSteps = 0;
}

void Cloth::setExternalAcceleration(const Vec3& acceleration)
{
    // Wakes on a change only, so setting the same value each frame does not keep a resting cloth
    // awake.
    if (acceleration != mExternalAcceleration)
        wakeUp();
    mExternalAcceleration = acceleration;
}

// Only records the target; the next step() takes the pose there, through moveFrame() when awake or
// directly when asleep.
void Cloth::setTargetPose(const Transform& pose)
{
    mTargetPose = pose;
    if (!SamePose(pose, mPose))
        wakeUp();
}

void Cloth::setGlobalPose(const Transform& pose)
{
    // With both poses equal, moveFrame() finds nothing to do, so the cloth is carried along
    // rigidly: local positions and velocities stay as they were and no inertia is felt.
    mPose = mTargetPose = pose;
}

// Null while the scene is simulating. The pointers lead straight into the cloth's own arrays, so a
// write takes effect at once, and changing a position without its previous one also changes the
// particle's velocity.
ClothParticleData* Cloth::lockParticleData()
{
    if (mScene && mScene->isSimulating())
        return nullptr;
    mLocked = true;
    mLockData.particles = mParticles.data();
    mLockData.previousParticles = mPrevious.data();
    return &mLockData;
}

void Cloth::setParticles(const ClothParticle* current, const ClothParticle* previous)
{
    if (current)
        std::copy(current, current + mParticles.size(), mParticles.begin());
    // Without previous positions the current ones serve for both, which puts the cloth at rest.
    // Previous positions alone change just the velocity.
    const ClothParticle* prev = previous ? previous : current;
    if (prev)
        std::copy(prev, prev + mPrevious.size(), mPrevious.begin());
    wakeUp();
}

// Makes the start of each interpolation equal to its end, so the next step sees constraints and
// spheres as standing still and the pose change adds no inertia.
void Cloth::clearInterpolation()
{
    mMotionStart = mMotion;
    mSpheresStart = mSpheres;
    mPose = mTargetPose;
}

// The output needs room for one record per particle. False, with nothing written, when no
// constraints are set.
bool Cloth::getMotionConstraints(ClothParticleMotionConstraint* out) const
{
    if (!out || mMotion.empty())
        return false;
    std::copy(mMotion.begin(), mMotion.end(), out);
    return true;
}

void Cloth::setMotionConstraints(const ClothParticleMotionConstraint* constraints)
{
    if (!constraints)
    {
        mMotion.clear();
        mMotionStart.clear();
        return;
    }
    if (SameRecords(mMotion, constraints, mParticles.size()))
        return;
    wakeUp();
    const bool first = mMotion.size() != mParticles.size();
    mMotion.assign(constraints, constraints + mParticles.size());
    // New constraints have no earlier state to move from, so they start where they end. Otherwise
    // the start stays at what the last step ended with, and the next step glides from there,
    // however often this is called in between.
    if (first || mMotionStart.size() != mMotion.size())
        mMotionStart = mMotion;
}

void Cloth::setSeparationConstraints(const ClothParticleSeparationConstraint* constraints)
{
    if (!constraints)
        mSeparation.clear();
    else
        mSeparation.assign(constraints, constraints + mParticles.size());
}

void Cloth::setCollisionSpheres(const ClothCollisionSphere* spheres, uint32_t count)
{
    if (!spheres)
        count = 0;
    if (!SameRecords(mSpheres, spheres, count))
        wakeUp();
    // With a different count, old and new spheres no longer pair up by index, so there is nothing
    // to interpolate between.
    const bool reshaped = count != mSpheres.size();
    mSpheres.assign(spheres, spheres + count);
    if (reshaped)
        mSpheresStart = mSpheres;
    // Capsules refer to spheres by index, so those that name a removed sphere go too. Going from
    // four spheres to two keeps capsule (0, 1) and drops (1, 3); the capsules after a dropped one
    // move down.
    std::vector<uint32_t> kept;
    for (size_t i = 0; i + 1 < mCapsules.size(); i += 2)
        if (mCapsules[i] < count && mCapsules[i + 1] < count)
        {
            kept.push_back(mCapsules[i]);
            kept.push_back(mCapsules[i + 1]);
        }
    mCapsules.swap(kept);
}

// Checked against the spheres set at this moment, so the spheres have to be set before their
// capsules.
void Cloth::addCollisionCapsule(uint32_t first, uint32_t second)
{
    if (first >= mSpheres.size() || second >= mSpheres.size())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Cloth::addCollisionCapsule: sphere index out of range.");
        return;
    }
    mCapsules.push_back(first);
    mCapsules.push_back(second);
}

void Cloth::removeCollisionCapsule(uint32_t index)
{
    if (index >= getNbCollisionCapsules())
    {
        PHYSICS_SDK_ERROR(ErrorCode::eINVALID_PARAMETER, "Cloth::removeCollisionCapsule: index out of range.");
        return;
    }
    // Two entries per capsule: index 1 erases entries 2 and 3, and later capsules move down by
    // one.
    mCapsules.erase(mCapsules.begin() + std::ptrdiff_t(index) * 2, mCapsules.begin() + std::ptrdiff_t(index) * 2 + 2);
}

Bounds3 Cloth::getWorldBounds(float inflation) const
{
    Bounds3 b;
    if (mParticles.empty())
    {
        b.minimum = b.maximum = mPose.p;
        return b;
    }
    b.minimum = b.maximum = mPose.transform(mParticles[0].pos);
    for (const ClothParticle& particle : mParticles)
    {
        const Vec3 w = mPose.transform(particle.pos);
        for (int a = 0; a < 3; ++a)
        {
            b.minimum[a] = std::min(b.minimum[a], w[a]);
            b.maximum[a] = std::max(b.maximum[a], w[a]);
        }
    }
    // Inflation scales the box about its centre: 1 keeps it tight, 2 doubles each side.
    const Vec3 centre = b.getCenter(), extents = b.getExtents() * inflation;
    b.minimum = centre - extents;
    b.maximum = centre + extents;
    return b;
}

// ---- the step ----

// The pose moves to its target: each free particle keeps the inertial share of its world path
// (both positions move, so its world velocity is kept by the same share).
void Cloth::moveFrame()
{
    if (SamePose(mPose, mTargetPose))
        return;
    const float inertia = mInertiaScale;
    for (size_t i = 0; i < mParticles.size(); ++i)
    {
        // A fixed particle keeps its local position and so follows the pose completely.
        if (mParticles[i].invWeight == 0)
            continue;
        for (ClothParticle* particle : {&mParticles[i], &mPrevious[i]})
        {
            // The local position in the new pose that leaves the particle where it was in the
            // world. Say the pose moves 2 along x and the particle is at local x = 1: kept is -1.
            // With inertia 0.25 it ends at local 0.5, having followed 1.5 of the 2; inertia 1
            // leaves it in place, 0 carries it along.
            const Vec3 kept = mTargetPose.transformInv(mPose.transform(particle->pos));
            particle->pos = particle->pos + (kept - particle->pos) * inertia;
        }
    }
    mPose = mTargetPose;
}

// Verlet integration in the cloth's local space: the velocity is not stored but is the last
// displacement, which is damped per axis and repeated.
void Cloth::integrate(float h, const Vec3& acceleration, float damping[3])
{
    const Vec3 push = acceleration * (h * h);
    for (size_t i = 0; i < mParticles.size(); ++i)
    {
        ClothParticle& p = mParticles[i];
        const Vec3 previous = mPrevious[i].pos;
        // Done before the fixed particles are skipped, so that their previous positions do not go
        // stale for the speed test in step() and the friction of virtual particles.
        mPrevious[i].pos = p.pos;
        if (p.invWeight == 0)
            continue;
        const Vec3 v = p.pos - previous;
        p.pos += Vec3(v.x * damping[0], v.y * damping[1], v.z * damping[2]) + push;
    }
}

// Corrections are applied at once, so each constraint sees the results of those before it and
// their order affects the outcome.
void Cloth::solveDistances(const ClothFabric::Phase& phase, float stiffness)
{
    for (const ClothFabric::Constraint& c : phase.constraints)
    {
        ClothParticle& a = mParticles[c.first];
        ClothParticle& b = mParticles[c.second];
        const float weights = a.invWeight + b.invWeight;
        if (weights == 0)
            continue;
        const Vec3 d = b.pos - a.pos;
        const float length = d.magnitude();
        // Coinciding particles give no direction to push in; written negated so that a NaN length
        // is skipped as well.
        if (!(length > 1e-9f))
            continue;
        // Rest length 1, length 1.5, both inverse weights 1, stiffness 1: the share is 0.5 / 3,
        // and each end moves 0.25 towards the other. With one end fixed, the other moves the whole
        // 0.5.
        const float share = stiffness * (length - c.restLength) / (length * weights);
        a.pos += d * (share * a.invWeight);
        b.pos -= d * (share * b.invWeight);
    }
}

// One-sided: a tether pulls in a particle that is too far from its anchor, never pushes it away,
// and does not move the anchor. A particle that is its own anchor has no tether.
void Cloth::solveTethers()
{
    const float stiffness = Clamp01(mTetherConfig.stiffness);
    if (stiffness == 0 || mFabric->getNbTethers() == 0)
        return;
    const std::vector<ClothFabric::Tether>& tethers = mFabric->getTethers();
    for (size_t i = 0; i < mParticles.size() && i < tethers.size(); ++i)
    {
        const ClothFabric::Tether& t = tethers[i];
        if (t.anchor == i || mParticles[i].invWeight == 0)
            continue;
        const Vec3 d = mParticles[i].pos - mParticles[t.anchor].pos;
        const float length = d.magnitude();
        // A stretch limit below 1 counts as 1. Tether length 2 with limit 1.1 allows 2.2; at
        // distance 2.75 and stiffness 1 the particle is pulled back by a fifth of 2.75, to 2.2.
        const float limit = t.length * std::max(mTetherConfig.stretchLimit, 1.0f);
        if (length > limit && length > 0)
            mParticles[i].pos -= d * (stiffness * (1 - limit / length));
    }
}

// Every particle, fixed ones included: a zero radius places it on its constraint.
void Cloth::solveMotion(float t)
{
    if (mMotion.size() != mParticles.size())
        return;
    for (size_t i = 0; i < mParticles.size(); ++i)
    {
        const Vec3 centre = Lerp(mMotionStart[i].pos, mMotion[i].pos, t);
        const float radius = std::max(0.0f, mMotionStart[i].radius + (mMotion[i].radius - mMotionStart[i].radius) * t);
        const Vec3 d = mParticles[i].pos - centre;
        const float length = d.magnitude();
        // The radius is at least 0, so a length above it cannot be zero in the division.
        if (length > radius)
            mParticles[i].pos = centre + d * (radius / length);
    }
}

void Cloth::solveSeparation()
{
    if (mSeparation.size() != mParticles.size())
        return;
    for (size_t i = 0; i < mParticles.size(); ++i)
    {
        if (mParticles[i].invWeight == 0)
            continue;
        const ClothParticleSeparationConstraint& s = mSeparation[i];
        const Vec3 d = mParticles[i].pos - s.pos;
        const float length = d.magnitude();
        // A particle exactly at the centre has no direction to leave by and stays.
        if (length < s.radius && length > 0)
            mParticles[i].pos = s.pos + d * (s.radius / length);
    }
}

// Out of every sphere and capsule; friction takes the given share of the motion along the last
// surface touched. False when nothing was touched.
bool Cloth::pushOut(Vec3& p, const Vec3& previous, Vec3& correction, float t) const
{
    const bool swept = (mClothFlags & ClothFlag::eSWEPT_CONTACT) != 0;
    // With swept contact the spheres travel from the last step's place to the new one as t rises;
    // otherwise each iteration meets them at their new place.
    auto sphereAt = [&](size_t i) {
        if (!swept || mSpheresStart.size() != mSpheres.size())
            return mSpheres[i];
        ClothCollisionSphere s;
        s.pos = Lerp(mSpheresStart[i].pos, mSpheres[i].pos, t);
        s.radius = mSpheresStart[i].radius + (mSpheres[i].radius - mSpheresStart[i].radius) * t;
        return s;
    };
    const Vec3 start = p;
    Vec3 normal;
    bool touched = false;
    // Works on the shared p, so each shape starts from where the previous push left the point, and
    // normal ends up as that of the last one touched.
    auto resolve = [&](const Vec3& centre, float radius) {
        const Vec3 d = p - centre;
        const float length = d.magnitude();
        if (length >= radius || !(length > 0))
            return;
        normal = d * (1.0f / length);
        p = centre + normal * radius;
        touched = true;
    };
    for (size_t i = 0; i < mSpheres.size(); ++i)
    {
        const ClothCollisionSphere s = sphereAt(i);
        resolve(s.pos, s.radius);
    }
    for (size_t i = 0; i + 1 < mCapsules.size(); i += 2)
    {
        const ClothCollisionSphere a = sphereAt(mCapsules[i]), b = sphereAt(mCapsules[i + 1]);
        const Vec3 axis = b.pos - a.pos;
        const float lengthSquared = axis.magnitudeSquared();
        // The nearest point of the axis, as a share of its length; two coinciding spheres fall
        // back to the first. The radius tapers along it: ends of 0.4 and 0.8 give 0.5 at u = 0.25.
        float u = lengthSquared > 0 ? (p - a.pos).dot(axis) / lengthSquared : 0.0f;
        u = Clamp01(u);
        resolve(a.pos + axis * u, a.radius + (b.radius - a.radius) * u);
    }
    if (!touched)
        return false;
    if (mFriction > 0)
    {
        // Friction works on the motion since the previous position, less its part along the
        // normal. Moved (0.3, 0.1, 0) on a surface facing y with friction 0.5, the point is drawn
        // back 0.15 along x.
        const Vec3 moved = p - previous;
        const Vec3 along = moved - normal * moved.dot(normal);
        p -= along * Clamp01(mFriction);
    }
    // Covers both push and friction; left untouched when the function returns false.
    correction = p - start;
    return true;
}

void Cloth::collide(float t)
{
    if (mSpheres.empty())
        return;
    for (size_t i = 0; i < mParticles.size(); ++i)
    {
        if (mParticles[i].invWeight == 0)
            continue;
        Vec3 correction;
        pushOut(mParticles[i].pos, mPrevious[i].pos, correction, t);
    }
}

// A virtual particle's correction is shared by its corners in proportion to weight and mobility,
// so the weighted point lands where the push put it.
void Cloth::collideVirtual(float t)
{
    if (mSpheres.empty() || mVirtualIndices.empty())
        return;
    for (size_t v = 0; v + 3 < mVirtualIndices.size(); v += 4)
    {
        const uint32_t* idx = &mVirtualIndices[v];
        const Vec3 w = mVirtualWeights[idx[3]];
        Vec3 p, previous;
        float denominator = 0;
        for (int k = 0; k < 3; ++k)
        {
            p += mParticles[idx[k]].pos * w[k];
            previous += mPrevious[idx[k]].pos * w[k];
            denominator += w[k] * w[k] * mParticles[idx[k]].invWeight;
        }
        // With no movable corner that carries weight, nothing could take up the correction.
        if (denominator <= 0)
            continue;
        Vec3 correction;
        if (!pushOut(p, previous, correction, t))
            continue;
        // Weights 0.5, 0.25, 0.25 and inverse weights 1 give a denominator of 0.375, so the
        // corners move 4/3, 2/3 and 2/3 of the correction. Weighted again, that adds up to exactly
        // one correction.
        for (int k = 0; k < 3; ++k)
            mParticles[idx[k]].pos += correction * (w[k] * mParticles[idx[k]].invWeight / denominator);
    }
}

void Cloth::step(float dt, const Vec3& gravity)
{
    // A sleeping cloth still follows its pose and takes over the latest constraints and spheres,
    // so that waking does not sweep them from a long outdated place.
    if (mSleeping)
    {
        mPose = mTargetPose;
        mMotionStart = mMotion;
        mSpheresStart = mSpheres;
        return;
    }
    const float frequency = std::max(mSolverFrequency, 1.0f);
    // The small subtraction absorbs rounding: a product meant to be 2 that comes out a hair above
    // would otherwise cost a third iteration. At least one iteration runs, and past the cap h
    // grows instead.
    const uint32_t iterations =
        std::min<uint32_t>(kMaxIterationsPerStep, std::max<uint32_t>(1, uint32_t(std::ceil(frequency * dt - 1e-4f))));
    const float h = dt / float(iterations);
    // The part of a solver period that one iteration covers. Frequency 120 and dt 0.02 give 2.4
    // periods, hence 3 iterations with a share of 0.8.
    const float share = h * frequency;

    moveFrame();
    Vec3 acceleration = mExternalAcceleration;
    // Gravity comes in world space and is turned into the cloth's space, after moveFrame() so that
    // the new pose is used. The external acceleration is added unrotated.
    if (!(mActorFlags & ActorFlag::eDISABLE_GRAVITY))
        acceleration += mPose.q.rotateInv(gravity);
    float damping[3];
    // Damping is per solver period, so the power spreads it over the iterations: 0.2 at a share of
    // 0.5 gives a factor of about 0.894, and two of those make 0.8.
    for (int a = 0; a < 3; ++a)
        damping[a] = std::pow(1.0f - mDamping[a], share);
    float stiffness[ClothFabricPhaseType::eCOUNT];
    // The same for stiffness, on the error that remains: 0.75 at a share of 0.5 becomes 0.5, and
    // two rounds leave a quarter. A stiffness of 1 stays 1.
    for (uint32_t type = 0; type < ClothFabricPhaseType::eCOUNT; ++type)
        stiffness[type] = 1.0f - std::pow(1.0f - Clamp01(mStretch[type].stiffness * mStretch[type].stiffnessMultiplier), share);

    for (uint32_t k = 0; k < iterations; ++k)
    {
        // Reaches exactly 1 in the last iteration, so constraints and swept spheres end the step
        // at their latest values.
        const float t = float(k + 1) / float(iterations);
        integrate(h, acceleration, damping);
        for (uint32_t i = 0; i < mFabric->getNbPhases(); ++i)
        {
            const ClothFabric::Phase& phase = mFabric->getPhase(i);
            if (stiffness[phase.type] > 0)
                solveDistances(phase, stiffness[phase.type]);
        }
        // Later solvers override earlier ones: collisions may stretch the fabric again, and motion
        // constraints come last so that they hold at the end of the iteration.
        solveTethers();
        collide(t);
        collideVirtual(t);
        solveSeparation();
        solveMotion(t);
    }
    mMotionStart = mMotion;
    mSpheresStart = mSpheres;

    float fastest = 0;
    // Speed over the last iteration, in the cloth's own space; fixed particles count too if a
    // motion constraint moved them.
    for (size_t i = 0; i < mParticles.size(); ++i)
        fastest = std::max(fastest, (mParticles[i].pos - mPrevious[i].pos).magnitude() / h);
    if (fastest < mSleepVelocity)
    {
        // The quiet steps have to be consecutive, since one faster step sets the count back to
        // zero.
        if (++mQuietSteps >= kClothSleepSteps)
            putToSleep();
    }
    else
        mQuietSteps = 0;
}

} // namespace PhysicsSDK
