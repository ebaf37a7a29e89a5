/*
 * Spawns the particles of legacy emitters and drives their update each frame.
 * UpdateAllParticleSystems walks a global list of active emitters; for each, TimedEmit turns the
 * rate into a count, Emit grows the array and SetupParticles, supplied by the concrete emitter,
 * fills in the new tail. The animator, the collider and the renderer on the same game object then
 * take their turn, in that order. Script calls enter through EmitFromScript, the single-particle
 * Emit and WriteParticles, and change the same array.
 */
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/ParticlesLegacy/WorldParticleCollider.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

namespace
{
List<ListNode<ParticleEmitter>> gActiveEmitters;
Rand gEmitterRand(5);
constexpr float kMaxParticleEnergy = 1e20f;

float ClampEnergy(float e)
{
    // NaN is tested first because std::clamp passes it through: both of its comparisons are false
    // for NaN.
    return std::isnan(e) ? 0.0f : std::clamp(e, 0.0f, kMaxParticleEnergy);
}

// Truncation to an unsigned count that never meets NaN, infinity or a negative value.
unsigned int ToCount(float value)
{
    // Truncates, so 2.9 gives 2. The cap lies one above the maximum; what holds the array down is
    // the room left in TimedEmit and the limit in Emit.
    return (unsigned int)ClampLegacyCount(value, (float)kMaxLegacyParticles + 1.0f);
}

// A stored rate within the range a product with a life can take; NaN counts as 0.
float FiniteRate(float rate)
{
    return std::isnan(rate) ? 0.0f : std::clamp(rate, -1e30f, 1e30f);
}

// A stored life with its sign, as the reserve takes it; NaN counts as 0.
float FiniteLife(float e)
{
    return std::isnan(e) ? 0.0f : std::clamp(e, -kMaxParticleEnergy, kMaxParticleEnergy);
}

void OnSceneLoaded(int, AwakeFromLoadQueue&, int)
{
    ParticleEmitter::ResetRandSeedForEmitter();
}
}

Rand& GetEmitterRand()
{
    return gEmitterRand;
}

float ClampLegacyCount(float value, float limit)
{
    // The negated comparison also catches NaN, for which value > 0 is false. Written as value <= 0
    // it would let NaN through to the unsigned conversion.
    if (!(value > 0.0f))
        return 0.0f;
    return std::min(value, limit);
}

ParticleEmitter::ParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Particles(kMemParticles), m_EmittersListNode(this)
{
}

void ParticleEmitter::InitializeClass()
{
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Register(&OnSceneLoaded);
}

void ParticleEmitter::CleanupClass()
{
    GlobalCallbacks::Get().sceneLoadedAfterAwake.Unregister(&OnSceneLoaded);
}

void ParticleEmitter::ResetRandSeedForEmitter()
{
    gEmitterRand.SetSeed(5);
}

int ParticleEmitter::GetActiveEmitterCount()
{
    int n = 0;
    for (auto it = gActiveEmitters.begin(); it != gActiveEmitters.end(); ++it)
        ++n;
    return n;
}

void ParticleEmitter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const bool active = GetGameObjectPtr() != nullptr && IsActive();
    // With both stored positions equal, the first step after loading sees no movement of the
    // emitter.
    if (active)
        ResetEmitterPos();
    // Emptying the array re-arms a one-shot emitter, because TimedEmit fires a burst only when no
    // particles are left.
    if (m_OneShot)
        ClearParticles();
    UpdateManagerState(active);
}

void ParticleEmitter::Deactivate(Derud::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    m_PrivateInfo.hadEverEmitOn = false;
    m_EmittersListNode.RemoveFromList();
}

void ParticleEmitter::CheckConsistency()
{
    // Only non-finite values are replaced: a stored -5 stays, plus infinity becomes 1e20 and minus
    // infinity 0. The fields are public and can change after loading, so TimedEmit clamps them
    // again.
    Super::CheckConsistency();
    // Stored data may hold any bits; the counts below are converted to unsigned integers, so
    // only finite values go on (NaN counts as 0).
    for (float* v : {&m_MinEmission, &m_MaxEmission, &m_MinEnergy, &m_MaxEnergy})
        if (!std::isfinite(*v))
            *v = std::isnan(*v) ? 0.0f : (*v > 0.0f ? kMaxParticleEnergy : 0.0f);
}

void ParticleEmitter::UpdateManagerState(bool active)
{
    if (active && !m_EmittersListNode.IsInList())
        gActiveEmitters.push_back(m_EmittersListNode);
    else if (!active)
        m_EmittersListNode.RemoveFromList();
}

void ParticleEmitter::UpdateAllParticleSystems()
{
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Without a time manager the step is 0 and nothing runs. The limit also keeps tiny steps away
    // from the inverse that TimedEmit takes.
    if (dt < 0.0001f)
        return;
    for (auto it = gActiveEmitters.begin(); it != gActiveEmitters.end();)
    {
        ParticleEmitter* emitter = it->GetData();
        // Stepping on before the call lets an emitter leave the list during its own update without
        // breaking the walk.
        ++it;
        emitter->UpdateParticleSystem(dt);
    }
}

void ParticleEmitter::UpdateParticleSystem(float deltaTime)
{
    if (GetGameObjectPtr() == nullptr || !IsActive() || !m_Enabled)
        return;
    // Written afresh each step, so changed settings reach the animator and the renderer in the
    // same frame. UpdateTransformInfo pads the bounds by maxParticleSize.
    m_PrivateInfo.maxEmitterParticleSize = m_MaxSize;
    m_PrivateInfo.maxParticleSize = m_MaxSize;
    m_PrivateInfo.maxEnergy = ClampEnergy(m_MaxEnergy);
    m_PrivateInfo.useWorldSpace = m_UseWorldSpace;
    if (m_Emit)
        m_PrivateInfo.hadEverEmitOn = true;
    m_PrivateInfo.isEmitting = m_Emit;

    ParticleAnimator* animator = QueryComponent<ParticleAnimator>();
    if (m_Emit)
    {
        // An empty array is what makes a one-shot emitter fire, and a finished burst leaves it
        // empty too. Without this test an emitter about to destroy itself would burst again.
        const bool skip = animator != nullptr && m_OneShot && m_Particles.empty() &&
                          animator->WillAutoDestructIfNoParticles(m_PrivateInfo);
        if (!skip)
            TimedEmit(deltaTime);
    }
    // Runs with m_Emit off as well, so particles already alive go on ageing after emission stops.
    if (animator != nullptr)
        animator->UpdateAnimator(m_Particles, m_PrivateInfo, deltaTime);
    // The animator may have destroyed the game object (auto-destruct happens later, delayed).
    if (GetGameObjectPtr() == nullptr)
        return;
    if (WorldParticleCollider* collider = QueryComponent<WorldParticleCollider>())
        collider->UpdateParticleCollider(m_Particles, m_PrivateInfo, deltaTime);
    if (ParticleRenderer* renderer = QueryComponent<ParticleRenderer>())
        renderer->UpdateParticleRenderer();
}

void ParticleEmitter::TimedEmit(float dt)
{
    // Stored values reach the float-to-unsigned conversions below: NaN counts as 0 and every
    // value is clamped before it is converted.
    // The reserve and the rate take negative values as stored: a negative reserve reserves
    // nothing and pulls the rate below zero, so such an emitter emits nothing and its remainder
    // keeps the negative amount.
    const float maxEmission = FiniteRate(m_MaxEmission);
    const float minEmission = FiniteRate(m_MinEmission);
    const float maxEnergy = FiniteLife(m_MaxEnergy);
    float reserve;
    // For a one-shot emitter the rate is the size of the whole burst, not a number per second, so
    // the life plays no part.
    if (m_OneShot)
        reserve = maxEmission > (float)kMaxLegacyParticles ? 16250.5f : maxEmission + 0.5f;
    else
    {
        // The product of two extremes overflows; the rate must stay finite below it.
        const float product = maxEmission * maxEnergy;
        // Highest rate times longest life estimates how many particles live at once; a product of
        // 12.5 becomes 13.5 and reserves 13. The product can still reach minus infinity, which the
        // max turns back into a finite number.
        reserve = product > (float)kMaxLegacyParticles ? 16251.0f : std::max(product, -1e30f) + 0.99999994f;
    }
    const unsigned int reserveCount = ToCount(reserve);
    // Storage only grows here, and the capacity doubles as the limit on live particles, since the
    // count below is cut to the room left.
    if (m_Particles.capacity() < reserveCount)
        m_Particles.reserve(reserveCount);

    // The rate stops at the reserve itself (12.5 a second of life gives 13.5); what the storage
    // has no room for waits in the remainder, as the count below never passes the capacity.
    const float r = gEmitterRand.GetFloat();
    // A draw of 0 gives the maximum and 1 the minimum: with 10 and 50, r = 0.25 gives 40.
    float rate = minEmission * r + maxEmission * (1.0f - r);
    if (rate > reserve)
        rate = reserve;

    unsigned int count = 0;
    if (m_OneShot)
        count = m_Particles.empty() ? ToCount(rate + 0.5f) : 0;
    else
    {
        // The fraction is carried over: 50 a second over a step of 0.03 gives 1.5, so one particle
        // now and 0.5 kept for the next step. Without it, a rate below one particle per frame
        // would never emit.
        float a = rate * dt + m_EmittersRemainder;
        // A NaN kept in the remainder would spoil each later step, so it is dropped here.
        if (std::isnan(a))
            a = 0.0f;
        count = ToCount(a);
        m_EmittersRemainder = a - (float)count;
    }
    const unsigned int room = (unsigned int)(m_Particles.capacity() - m_Particles.size());
    count = std::min(count, room);

    if (m_UseWorldSpace)
    {
        // Both positions move on even when nothing is emitted. Otherwise the next emission would
        // take the movement of several frames for that of one and give its particles too much
        // speed.
        m_PreviousEmitterPos = m_EmitterPos;
        m_EmitterPos = QueryComponent<Transform>()->GetPosition();
    }
    else
    {
        m_PreviousEmitterPos = Vector3f::zero;
        m_EmitterPos = Vector3f::zero;
    }
    if (count >= 1)
        Emit(count, TimeManager::CalcInvDeltaTime(dt));
}

void ParticleEmitter::Emit(unsigned int count, float invDeltaTime)
{
    if (count == 0)
        return;
    // Before the first emission there is no earlier position. Making both equal keeps the jump
    // from the origin to the emitter's place from counting as velocity.
    if (m_FirstFrame)
    {
        ResetEmitterPos();
        m_FirstFrame = false;
    }
    const size_t oldCount = m_Particles.size();
    // Only the part of the request that fits under the maximum is created; a full array returns
    // before SetupParticles runs.
    const size_t newCount = std::min<size_t>(oldCount + count, kMaxLegacyParticles);
    if (newCount == oldCount)
        return;
    m_Particles.resize_initialized(newCount, Particle{});
    Vector3f velocityOffset;
    Matrix3x3f rotation;
    CalcOffsets(&velocityOffset, &rotation, invDeltaTime);
    // Passing oldCount as the first index restricts the setup to the new tail, so live particles
    // keep their state.
    SetupParticles(m_Particles, velocityOffset, rotation, (int)oldCount);
}

void ParticleEmitter::EmitFromScript(int count)
{
    if (count <= 0)
        return;
    // Equal positions and an inverse step of 0 both take the emitter's own motion out of the
    // offset, so only the local and world velocities remain in it.
    ResetEmitterPos();
    Emit((unsigned int)count, 0.0f);
}

void ParticleEmitter::CalcOffsets(Vector3f* velocityOffset, Matrix3x3f* rotation, float invDeltaTime)
{
    Transform& transform = *QueryComponent<Transform>();
    if (m_UseWorldSpace)
    {
        // The emitter's own speed is added in part: 0.1 units in a step of 0.02 is a speed of 5,
        // and the default scale of 0.05 adds 0.25.
        m_EmitterPos = transform.GetPosition();
        QuaternionToMatrix(transform.GetRotation(), *rotation);
        *velocityOffset = rotation->MultiplyVector3(m_LocalVelocity) + m_WorldVelocity +
                          (m_EmitterPos - m_PreviousEmitterPos) * invDeltaTime * m_EmitterVelocityScale;
    }
    else
    {
        // Local particles are turned with the transform when drawn, so no rotation is applied here
        // and the world velocity is brought into the emitter's space instead.
        rotation->SetIdentity();
        *velocityOffset = m_LocalVelocity + transform.InverseTransformDirection(m_WorldVelocity);
    }
}

void ParticleEmitter::InitParticleEnergy(Rand& rand, Particle& p, float deltaTime)
{
    const float r = rand.GetFloat();
    const float e = ClampEnergy(m_MinEnergy * r + m_MaxEnergy * (1.0f - r));
    p.startEnergy = e;
    // The life left starts above startEnergy: a life of 3 and a deltaTime of 0.02 give 3.021. Code
    // that divides the two must therefore clamp the result to 1, as the renderer's FrameOf does.
    p.energy = e + deltaTime + 0.001f;
}

void ParticleEmitter::Emit(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                           const ColorRGBA32& color, float rotationDegrees, float angularVelocityDegrees)
{
    if (m_Particles.size() > kMaxLegacyParticles - 1)
        return;
    Particle p;
    p.position = position;
    p.velocity = velocity;
    p.size = size;
    p.rotation = rotationDegrees / 360.0f * 2.0f * (float)M_PI;
    p.angularVelocity = angularVelocityDegrees / 360.0f * 2.0f * (float)M_PI;
    p.energy = energy;
    p.startEnergy = energy;
    p.color = color;
    m_Particles.push_back(p);
    // SetupParticles does not run for this particle, so the bounds have to take in its position
    // here.
    m_PrivateInfo.aabb.Encapsulate(position);
    UpdateManagerState(GetGameObjectPtr() != nullptr && IsActive());
}

void ParticleEmitter::ReadParticles(SimpleParticle* out, int first, int count) const
{
    // The sum is taken in 64 bits because first + count can overflow an int. On failure nothing is
    // written to out.
    if (first < 0 || count < 0 || (int64_t)first + count > (int64_t)m_Particles.size())
    {
        ErrorString("Reading out of bounds particles");
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const Particle& p = m_Particles[first + i];
        SimpleParticle& s = out[i];
        s.position = p.position;
        s.velocity = p.velocity;
        s.size = p.size;
        s.rotation = p.rotation * 0.5f / (float)M_PI * 360.0f;
        s.angularVelocity = p.angularVelocity * 0.5f / (float)M_PI * 360.0f;
        s.energy = p.energy;
        s.startEnergy = p.startEnergy;
        s.color = ColorRGBAf(p.color.r / 255.0f, p.color.g / 255.0f, p.color.b / 255.0f, p.color.a / 255.0f);
    }
}

void ParticleEmitter::WriteParticles(const SimpleParticle* in, int count)
{
    if (count > kMaxLegacyParticles)
    {
        ErrorString(FormatString("You are assigning more than %d particles", kMaxLegacyParticles));
        count = kMaxLegacyParticles;
    }
    count = std::max(count, 0);
    // The capacity a running emitter reserved stays: its next emission needs no new storage.
    m_Particles.clear_keep_memory();
    m_Particles.reserve(count);
    // The array is replaced as a whole, so the bounds start again from empty.
    m_PrivateInfo.aabb.Init();
    for (int i = 0; i < count; ++i)
    {
        const SimpleParticle& s = in[i];
        m_PrivateInfo.aabb.Encapsulate(s.position);
        // A particle without life would be removed at the animator's next step anyway.
        if (!(s.energy > 0.0f))
            continue;
        Particle p;
        p.position = s.position;
        p.velocity = s.velocity;
        p.size = s.size;
        p.rotation = s.rotation / 360.0f * 2.0f * (float)M_PI;
        p.angularVelocity = s.angularVelocity / 360.0f * 2.0f * (float)M_PI;
        p.energy = s.energy;
        // A start below the life left would put the sheet and colour keys before birth.
        p.startEnergy = std::max(s.startEnergy, s.energy);
        p.color.Set(s.color);
        m_Particles.push_back(p);
    }
    UpdateManagerState(GetGameObjectPtr() != nullptr && IsActive());
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear_keep_memory();
    UpdateManagerState(GetGameObjectPtr() != nullptr && IsActive());
}

void ParticleEmitter::SetEmit(bool emit)
{
    // Without this exit, a script that sets true every frame would reset the positions every frame
    // and cancel the emitter's velocity.
    if (m_Emit == emit)
        return;
    m_Emit = emit;
    UpdateManagerState(GetGameObjectPtr() != nullptr && IsActive());
    if (emit)
        ResetEmitterPos();
}

void ParticleEmitter::ResetEmitterPos()
{
    if (m_UseWorldSpace && GetGameObjectPtr() != nullptr)
        if (Transform* transform = QueryComponent<Transform>())
            m_EmitterPos = transform->GetPosition();
    if (!m_UseWorldSpace)
        m_EmitterPos = Vector3f::zero;
    // Equal positions mean zero emitter velocity for the next offsets. A world-space emitter
    // without a game object keeps its last position.
    m_PreviousEmitterPos = m_EmitterPos;
}

IMPLEMENT_CLASS_HAS_INIT(ParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)
