/*
 * Gives particles the values they are born with and applies gravity to live ones. Start writes
 * freshly appended particles from the module's own generator, GenerateProcedural rebuilds the
 * survivors of a recorded step from the generator state kept in that record, and StartExternal
 * fills the gaps in script-made records. The first two spend their draws in the same order, and
 * SkipStartDraws moves the generator past the same number, so direct and replayed emission stay on
 * one random stream. Update runs on a range of particles each step and clears the speeds that the
 * rotation modules then add to.
 */
#include "Runtime/ParticleSystem/Modules/InitialModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/Modules/RotationModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"

const char* const kParticleGravityWarning =
    "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value for "
    "gravity. Disable stripping in Player Settings to fix this.";

namespace
{
// Process-wide and unsynchronized: at worst the warning repeats.
bool gWarnedAboutGravity = false;

void SetConstant(MinMaxCurve& curve, float value)
{
    curve.SetMode(kMMCScalar);
    curve.SetScalar(value);
}
}

void ResetParticleGravityWarningForTests()
{
    gWarnedAboutGravity = false;
}

InitialModule::InitialModule() : ParticleSystemModule(true)
{
    SetConstant(startLifetime, 1.0f);
    SetConstant(startSpeed, 1.0f);
    SetConstant(startSize, 1.0f);
    SetConstant(startRotationX, 1.0f);
    SetConstant(startRotationY, 1.0f);
    SetConstant(startRotation, 1.0f);
}

void InitialModule::ResetSeed(const ParticleSystemReadOnlyState& readOnly)
{
    // A nonzero seed restarts the same stream on each reset, whatever was drawn before.
    m_Random.SetSeed(readOnly.randomSeed != 0 ? readOnly.randomSeed : GetGlobalRandomSeed());
}

void InitialModule::CheckConsistency()
{
    // Written as >= so that a NaN fails the test and becomes 0.05 too. A scalar of 0.01 becomes
    // 0.05 and 200000 becomes 100000. For a curve this limits its multiplier, not its keys.
    const float lifetime = startLifetime.GetScalar();
    startLifetime.SetScalar(lifetime >= 0.05f ? std::min(lifetime, 100000.0f) : 0.05f);
    // The negated comparison sends NaN to 0 together with the negative sizes.
    if (!(startSize.GetScalar() > 0.0f))
        startSize.SetScalar(0.0f);
    if (maxNumParticles < 1)
        maxNumParticles = 0;
    randomizeRotationDirection =
        randomizeRotationDirection >= 0.0f ? std::min(randomizeRotationDirection, 1.0f) : 0.0f;
}

Vector3f InitialModule::GetGravity(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state) const
{
    // The early exit also keeps a system without gravity from asking for the physics module and
    // giving the warning.
    if (gravityModifier == 0.0f)
        return Vector3f::zero;
    Vector3f gravity;
    if (IPhysics* physics = GetIPhysics())
    {
        gravity = physics->GetGravity();
    }
    else
    {
        gravity = Vector3f(0.0f, -9.81f, 0.0f);
        if (!gWarnedAboutGravity)
        {
            gWarnedAboutGravity = true;
            WarningString(kParticleGravityWarning);
        }
    }
    gravity *= gravityModifier;
    // Particles simulated in the emitter's space need the world vector turned into that space. It
    // is transformed as a vector, so the emitter's position has no influence.
    if (readOnly.moveWithTransform)
        gravity = state.worldToLocal.MultiplyVector3(gravity);
    return gravity;
}

void InitialModule::Start(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                          ParticleSystemParticles& particles, const Matrix4x4f& matrix, size_t from, float t)
{
    // Time 1.5 in a loop of 5 seconds gives 0.3, the place where the start curves are read for all
    // particles of this call. The loop length must not be 0.
    const float normalizedT = t / readOnly.lengthInSec;
    Vector3f direction = matrix.MultiplyVector3(Vector3f::zAxis);
    const float length = Magnitude(direction);
    // A matrix that squashes the z axis to almost nothing yields a zero direction instead of a
    // division by a tiny length.
    direction = length > Vector3f::epsilon ? direction / length : Vector3f::zero;
    const Vector3f origin(matrix.Get(0, 3), matrix.Get(1, 3), matrix.Get(2, 3));
    const size_t count = particles.array_size();
    for (size_t q = from; q < count; ++q)
    {
        // The order of the draws is part of the result: colour, size, lifetime, rotation, then the
        // seed. GenerateProcedural repeats it, so a draw added, dropped or swapped here has to
        // change there and in SkipStartDraws as well.
        const uint32_t r1 = m_Random.Get();
        const float f2 = Rand::ToFloat(m_Random.Get());
        const float f3 = Rand::ToFloat(m_Random.Get());
        const float f4 = Rand::ToFloat(m_Random.Get());
        const ColorRGBA32 color = Evaluate(startColor, normalizedT, Rand::GetByte(r1));
        const float size = std::max(startSize.Evaluate(normalizedT, f2), 0.0f);
        const float lifetime = startLifetime.Evaluate(normalizedT, f3);
        const uint32_t seed = m_Random.Get();
        particles.randomSeed[q] = seed;
        // The shape's EmitterStoreData adds its offset to this position and keeps the length of
        // this velocity, so both have to be written before the shape places the particle.
        particles.position[q] = origin;
        particles.velocity[q] = direction;
        particles.animatedVelocity[q] = Vector3f::zero;
        particles.ageInPercent[q] = 0.0f;
        // A lifetime of 4 stores 0.25. One of zero or below would give infinity or a negative
        // rate, so it is stored as 100000, which stands for a life of 0.00001.
        particles.invStartLifetime[q] = lifetime > 1e-5f ? 1.0f / lifetime : 100000.0f;
        // One sign serves all axes, so a mirrored particle is mirrored as a whole. It comes from
        // the particle's seed and costs no draw from the stream.
        const float sign = RotationDirectionSign(seed, randomizeRotationDirection);
        particles.size[q] = size;
        particles.rotation[q] = sign * startRotation.Evaluate(normalizedT, f4);
        if (particles.uses3DRotation)
        {
            // The x and y channels exist as soon as the store uses 3D rotation, so they are zeroed
            // when this module does not supply them.
            particles.rotationX[q] = rotation3D ? sign * startRotationX.Evaluate(normalizedT, f4) : 0.0f;
            particles.rotationY[q] = rotation3D ? sign * startRotationY.Evaluate(normalizedT, f4) : 0.0f;
        }
        FinishStartValues(state, particles, q, color);
    }
}

void InitialModule::GenerateProcedural(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                                       ParticleSystemParticles& particles, const ParticleSystemEmitReplay& replay,
                                       dynamic_array<uint32_t>* indices)
{
    // Particles that move with the emitter are kept in its own space, where the emission matrix is
    // the identity.
    const Matrix4x4f matrix = readOnly.moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    const float normalizedT = replay.emissionTime / readOnly.lengthInSec;
    const Vector3f origin(matrix.Get(0, 3), matrix.Get(1, 3), matrix.Get(2, 3));
    const Vector3f direction = matrix.MultiplyVector3(Vector3f::zAxis);
    // Capacity for the whole step is taken once, rounded up to a multiple of 64, so the one-by-one
    // resizing below does not reallocate. With 10 particles present and 60 to come, 70 is rounded
    // to 128.
    particles.array_reserve((particles.array_size() + replay.particleCount + 63) / 64 * 64);
    // A copy, so the record stays as it was and can be replayed again with the same result, and
    // the module's own generator does not move.
    Rand random = replay.random;
    for (uint32_t i = 0; i < replay.particleCount; ++i)
    {
        const uint32_t r1 = random.Get();
        const float f2 = Rand::ToFloat(random.Get());
        const float f3 = Rand::ToFloat(random.Get());
        const float f4 = Rand::ToFloat(random.Get());
        // The fifth draw is the seed; a particle that has died spends it too, so every particle
        // of the step keeps the values Start gives it.
        const uint32_t seed = random.Get();
        const float lifetime = startLifetime.Evaluate(normalizedT, f3);
        // The first continuousCount particles are spread over the step by their index; the others
        // were emitted together and get no extra age.
        const float age = i < replay.continuousCount ? ((float)i + replay.emitRemainder) * replay.spacingTime : 0.0f;
        // With lifetime 5, a step age of 1, index 2, remainder 0.5 and spacing 0.1, the extra age
        // is 0.25 and 3.75 remains, so ageInPercent becomes 25. As long as the ages are not
        // negative, passing the test below also means the lifetime is above zero, which the
        // divisions further down need.
        const float remaining = std::max(lifetime, 0.0f) - replay.age - age;
        if (remaining <= 0.0f)
            continue;
        const size_t q = particles.array_size();
        particles.array_resize(q + 1);
        if (indices != nullptr)
            indices->push_back(i);
        particles.randomSeed[q] = seed;
        particles.position[q] = origin;
        particles.velocity[q] = direction;
        particles.animatedVelocity[q] = Vector3f::zero;
        particles.ageInPercent[q] = (1.0f - remaining / lifetime) * 100.0f;
        particles.invStartLifetime[q] = 1.0f / lifetime;
        const float sign = RotationDirectionSign(seed, randomizeRotationDirection);
        particles.size[q] = std::max(startSize.Evaluate(normalizedT, f2), 0.0f);
        particles.rotation[q] = sign * startRotation.Evaluate(normalizedT, f4);
        if (particles.uses3DRotation)
        {
            particles.rotationX[q] = sign * startRotationX.Evaluate(normalizedT, f4);
            particles.rotationY[q] = sign * startRotationY.Evaluate(normalizedT, f4);
        }
        FinishStartValues(state, particles, q, Evaluate(startColor, normalizedT, Rand::GetByte(r1)));
    }
}

// The stream is spent group by group, not record by record: two records lacking size and seed draw
// size, size, seed, seed. A group the caller supplies takes no draws, so the set of given
// parameters shifts the values of the later groups.
void InitialModule::StartExternal(const ParticleSystemParticles& particles, const ParticleSystemEmitParams& params,
                                  const Matrix4x4f& matrix, ParticleSystemParticle* records, size_t count)
{
    const Vector3f origin(matrix.Get(0, 3), matrix.Get(1, 3), matrix.Get(2, 3));
    if (!params.positionSet)
        for (size_t i = 0; i < count; ++i)
            records[i].position = origin;
    if (!params.velocitySet)
        for (size_t i = 0; i < count; ++i)
            records[i].velocity = matrix.MultiplyVector3(Vector3f::zAxis);
    if (!params.axisOfRotationSet && particles.usesAxisOfRotation)
        for (size_t i = 0; i < count; ++i)
            records[i].axisOfRotation = Vector3f::zAxis;
    if (!params.rotationSet)
        for (size_t i = 0; i < count; ++i)
        {
            // With 3D rotation a record spends four draws, this one and then one per axis;
            // otherwise it spends just this one.
            const float r = Rand::ToFloat(m_Random.Get());
            if (!particles.uses3DRotation)
            {
                records[i].rotation = Vector3f(0.0f, 0.0f, startRotation.Evaluate(0.0f, r));
                continue;
            }
            const float rx = Rand::ToFloat(m_Random.Get());
            const float ry = Rand::ToFloat(m_Random.Get());
            const float rz = Rand::ToFloat(m_Random.Get());
            records[i].rotation = Vector3f(startRotationX.Evaluate(0.0f, rx), startRotationY.Evaluate(0.0f, ry),
                                           startRotation.Evaluate(0.0f, rz));
        }
    if (!params.angularVelocitySet)
        for (size_t i = 0; i < count; ++i)
            records[i].angularVelocity = Vector3f::zero;
    if (!params.startSizeSet)
        for (size_t i = 0; i < count; ++i)
            records[i].size = std::max(startSize.Evaluate(0.0f, Rand::ToFloat(m_Random.Get())), 0.0f);
    if (!params.startColorSet)
        for (size_t i = 0; i < count; ++i)
            records[i].color = Evaluate(startColor, 0.0f, Rand::GetByte(m_Random.Get()));
    if (!params.randomSeedSet)
        for (size_t i = 0; i < count; ++i)
            records[i].randomSeed = m_Random.Get();
    if (!params.startLifetimeSet)
        for (size_t i = 0; i < count; ++i)
        {
            const float lifetime = startLifetime.Evaluate(0.0f, Rand::ToFloat(m_Random.Get()));
            // The floor keeps the start lifetime above zero, and a NaN ends there too. Both fields
            // get the same value because the particle has not aged yet.
            records[i].lifetime = records[i].startLifetime = lifetime > 1e-5f ? lifetime : 1e-5f;
        }
    else
        for (size_t i = 0; i < count; ++i)
            records[i].lifetime = records[i].startLifetime;
}

void InitialModule::SkipStartDraws(uint32_t particles)
{
    // The product is taken in 64 bits: 1,000,000,000 particles need 5,000,000,000 steps, more than
    // 32 bits can hold. The 5 has to match the draws per particle in Start.
    for (uint64_t i = 0; i < (uint64_t)particles * 5u; ++i)
        m_Random.Get();
}

void InitialModule::FinishStartValues(const ParticleSystemState& state, ParticleSystemParticles& particles, size_t q,
                                      ColorRGBA32 color) const
{
    // The optional channels are touched only under their flags, since a store that does not use
    // one need not hold an array of that length.
    if (particles.usesRotationalSpeed)
    {
        particles.angularVelocity[q] = 0.0f;
        if (particles.uses3DRotation)
            particles.angularVelocityX[q] = particles.angularVelocityY[q] = 0.0f;
    }
    if (particles.usesInitialVelocity)
        particles.initialVelocity[q] = state.emitterVelocity;
    particles.color[q] = color;
    if (particles.usesAxisOfRotation)
        particles.axisOfRotation[q] = Vector3f::zAxis;
    // A new particle starts with nothing accumulated, whatever its slot held before.
    for (int a = 0; a < particles.numEmitAccumulators; ++a)
        particles.emitAccumulator[a][q] = 0.0f;
}

void InitialModule::Update(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
                           ParticleSystemParticles& particles, size_t from, size_t to, float dt,
                           bool clearRotationalSpeed) const
{
    // Gravity of 9.81 with a modifier of 0.5 and a step of 0.02 adds 0.0981 to the speed.
    const Vector3f g = GetGravity(readOnly, state) * dt;
    // The limit is on the squared length, so a change of less than 0.0001 per step is dropped and
    // the loop is saved.
    if (SqrMagnitude(g) > 1e-8f)
        for (size_t q = from; q < to; ++q)
            particles.velocity[q] += g;
    for (size_t q = from; q < to; ++q)
        particles.animatedVelocity[q] = Vector3f::zero;
    // The rotation modules add to these channels, so without the clearing their speeds would pile
    // up from step to step. When the caller passes false, the stored speeds carry on unchanged.
    if (particles.usesRotationalSpeed && clearRotationalSpeed)
    {
        for (size_t q = from; q < to; ++q)
            particles.angularVelocity[q] = 0.0f;
        if (particles.uses3DRotation)
            for (size_t q = from; q < to; ++q)
                particles.angularVelocityX[q] = particles.angularVelocityY[q] = 0.0f;
    }
}
