/*
 * Keeps particles as parallel arrays, one channel per attribute, so index q in every active
 * channel describes the same particle. The SetUses methods turn optional channels on and size them
 * to the particles already stored; resizing, swapping and assigning then go through
 * ForEachChannel, which reads the same switches and keeps the channels the same length.
 * AddParticles, CopyFromArrayAOS and CopyToArrayAOS translate to and from script records, turning
 * lifetimes in seconds into an age in percent and an inverse start lifetime, and back. Channels
 * should be switched on before particles are written, because values for a channel that is off are
 * dropped.
 */
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

namespace
{
// Calls f on every present channel of store, and of other at the same place when given, so the
// whole-particle operations cannot forget a channel or touch an absent one.
template<class Store, class F>
void ForEachChannel(Store& s, F&& f)
{
    f(s.position);
    f(s.velocity);
    f(s.animatedVelocity);
    // These conditions are repeated by hand in the merge and in the record conversions, so a new
    // optional channel has to be added there as well as here.
    if (s.usesInitialVelocity)
        f(s.initialVelocity);
    if (s.usesAxisOfRotation)
        f(s.axisOfRotation);
    if (s.uses3DRotation)
    {
        f(s.rotationX);
        f(s.rotationY);
    }
    f(s.rotation);
    if (s.usesRotationalSpeed)
    {
        if (s.uses3DRotation)
        {
            f(s.angularVelocityX);
            f(s.angularVelocityY);
        }
        f(s.angularVelocity);
    }
    f(s.size);
    f(s.color);
    f(s.randomSeed);
    f(s.ageInPercent);
    f(s.invStartLifetime);
    for (int i = 0; i < s.numEmitAccumulators; ++i)
        f(s.emitAccumulator[i]);
}

// Overwrites the whole channel, old elements included. The loop is needed because
// resize_uninitialized leaves new elements with indeterminate values.
template<class T>
void Fill(dynamic_array<T>& channel, size_t count, const T& value)
{
    channel.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        channel[i] = value;
}

// Creates a channel that was off: sized to the store and set to value. A channel that is already
// on keeps what its particles hold, because the system switches its channels on again before
// every update and on every script emission, with live particles in the store.
template<class T>
void SwitchOn(dynamic_array<T>& channel, bool wasOn, size_t count, const T& value)
{
    // The size test matters as well as the flag: a channel that is on but differs in length from
    // the store cannot be matched to its particles and is refilled.
    if (wasOn && channel.size() == count)
        return;
    Fill(channel, count, value);
}

// The source's length drives the loop, so an empty source channel copies nothing. The target must
// already hold start + from.size() elements, as nothing here grows it.
template<class T>
void CopyRange(dynamic_array<T>& to, const dynamic_array<T>& from, size_t start)
{
    for (size_t i = 0; i < from.size(); ++i)
        to[start + i] = from[i];
}
}

ParticleSystemParticles::ParticleSystemParticles()
{
    auto label = [](auto&... channels) { (channels.set_label(kMemParticles), ...); };
    label(position, velocity, animatedVelocity, initialVelocity, axisOfRotation, rotationX, rotationY, rotation,
          angularVelocityX, angularVelocityY, angularVelocity, size, color, randomSeed, ageInPercent,
          invStartLifetime, emitAccumulator[0], emitAccumulator[1]);
}

void ParticleSystemParticles::SetUsesAxisOfRotation()
{
    // The old flag has to be read before it is set, since SwitchOn uses it to tell a live channel
    // from a new one. The other switches follow the same order.
    const bool wasOn = usesAxisOfRotation;
    usesAxisOfRotation = true;
    SwitchOn(axisOfRotation, wasOn, array_size(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleSystemParticles::SetUsesRotationalSpeed()
{
    const bool wasOn = usesRotationalSpeed;
    usesRotationalSpeed = true;
    const size_t n = array_size();
    SwitchOn(angularVelocity, wasOn, n, 0.0f);
    if (uses3DRotation)
    {
        SwitchOn(angularVelocityX, wasOn, n, 0.0f);
        SwitchOn(angularVelocityY, wasOn, n, 0.0f);
    }
}

void ParticleSystemParticles::SetUses3DRotation()
{
    const bool wasOn = uses3DRotation;
    uses3DRotation = true;
    const size_t n = array_size();
    SwitchOn(rotationX, wasOn, n, 0.0f);
    SwitchOn(rotationY, wasOn, n, 0.0f);
    // The x and y speed channels exist only with both switches on: with the speeds already on,
    // they are new now, while the z speed keeps its values.
    if (usesRotationalSpeed)
    {
        SwitchOn(angularVelocityX, wasOn, n, 0.0f);
        SwitchOn(angularVelocityY, wasOn, n, 0.0f);
    }
}

void ParticleSystemParticles::SetUsesInitialVelocity()
{
    const bool wasOn = usesInitialVelocity;
    usesInitialVelocity = true;
    SwitchOn(initialVelocity, wasOn, array_size(), Vector3f::zero);
}

// Raising the count from 1 to 2 zeroes channel 1 only and leaves channel 0 alone. Lowering it just
// stops the upper channels from being used, a count above the maximum is clamped, and a negative
// one becomes 0.
void ParticleSystemParticles::SetUsesEmitAccumulator(int n)
{
    if (n > kMaxEmitAccumulators)
        n = kMaxEmitAccumulators;
    // The channels in use keep their values; one beyond them is new, even when a shrink left it
    // allocated, since it has not followed its particles since.
    for (int i = numEmitAccumulators; i < n; ++i)
        Fill(emitAccumulator[i], array_size(), 0.0f);
    numEmitAccumulators = n < 0 ? 0 : n;
}

void ParticleSystemParticles::SetUsesCollisionEvents(bool on)
{
    usesCollisionEvents = on;
    // Pending events are dropped on switching off, so none from before are found when collision
    // events are switched on again.
    if (!on)
        collisionEvents.Clear();
}

void ParticleSystemParticles::array_reserve(size_t n)
{
    ForEachChannel(*this, [n](auto& c) { c.reserve(n); });
}

// Growing leaves the new particles uninitialized in every active channel, so the caller must write
// all of them before they are read.
void ParticleSystemParticles::array_resize(size_t n)
{
    ForEachChannel(*this, [n](auto& c) { c.resize_uninitialized(n); });
}

// Moves whole particles, so all active channels stay in step. Collision events are not a channel
// and are not touched.
void ParticleSystemParticles::element_swap(size_t a, size_t b)
{
    ForEachChannel(*this, [a, b](auto& c) { std::swap(c[a], c[b]); });
}

// Overwrites particle a with b and leaves b in place; the count does not change. Copying the last
// particle over a dead one and then shrinking by one removes it without shifting the rest, at the
// cost of order.
void ParticleSystemParticles::element_assign(size_t a, size_t b)
{
    ForEachChannel(*this, [a, b](auto& c) { c[a] = c[b]; });
}

// Writes source's particles at start, in a store the caller has already resized to at least start
// plus source's count. This store's switches decide which channels are copied. Where a copy flag
// is false, the range keeps what it held, which after a resize is uninitialized, so the caller has
// to fill it.
void ParticleSystemParticles::array_merge_preallocated(const ParticleSystemParticles& source, size_t start,
                                                       bool copyAxisOfRotation, bool copyEmitAccumulators)
{
    if (source.array_size() == 0)
        return;
    CopyRange(position, source.position, start);
    CopyRange(velocity, source.velocity, start);
    CopyRange(animatedVelocity, source.animatedVelocity, start);
    if (usesInitialVelocity)
        CopyRange(initialVelocity, source.initialVelocity, start);
    if (usesAxisOfRotation && copyAxisOfRotation)
        CopyRange(axisOfRotation, source.axisOfRotation, start);
    if (uses3DRotation)
    {
        CopyRange(rotationX, source.rotationX, start);
        CopyRange(rotationY, source.rotationY, start);
    }
    CopyRange(rotation, source.rotation, start);
    if (usesRotationalSpeed)
    {
        if (uses3DRotation)
        {
            CopyRange(angularVelocityX, source.angularVelocityX, start);
            CopyRange(angularVelocityY, source.angularVelocityY, start);
        }
        CopyRange(angularVelocity, source.angularVelocity, start);
    }
    CopyRange(size, source.size, start);
    CopyRange(color, source.color, start);
    CopyRange(randomSeed, source.randomSeed, start);
    CopyRange(ageInPercent, source.ageInPercent, start);
    CopyRange(invStartLifetime, source.invStartLifetime, start);
    if (copyEmitAccumulators)
        for (int i = 0; i < numEmitAccumulators; ++i)
            CopyRange(emitAccumulator[i], source.emitAccumulator[i], start);
}

void ParticleSystemParticles::AddParticles(const ParticleSystemParticle* records, size_t count,
                                           const Vector3f& initial)
{
    const size_t first = array_size();
    const size_t total = first + count;
    // Rounds the capacity up to a multiple of 64, so repeated small emissions do not reallocate
    // every channel each time: 100 particles reserve 128, while exactly 64 reserve 64.
    array_reserve((total + 63) & ~size_t(63));
    array_resize(total);
    for (size_t i = 0; i < count; ++i)
    {
        const ParticleSystemParticle& r = records[i];
        const size_t q = first + i;
        position[q] = r.position;
        velocity[q] = r.velocity;
        // New particles start with no animated velocity and, below, with zero accumulators,
        // whatever the record holds. The initial velocity likewise comes from the argument, not
        // from the record.
        animatedVelocity[q] = Vector3f::zero;
        // A record with 4 of 5 seconds remaining gets age (5 - 4) / 5 * 100 = 20 percent and an
        // inverse start lifetime of 0.2.
        ageInPercent[q] = (r.startLifetime - r.lifetime) / r.startLifetime * 100.0f;
        invStartLifetime[q] = 1.0f / r.startLifetime;
        size[q] = r.size;
        rotation[q] = r.rotation.z;
        if (uses3DRotation)
        {
            rotationX[q] = r.rotation.x;
            rotationY[q] = r.rotation.y;
        }
        if (usesRotationalSpeed)
        {
            angularVelocity[q] = r.angularVelocity.z;
            if (uses3DRotation)
            {
                angularVelocityX[q] = r.angularVelocity.x;
                angularVelocityY[q] = r.angularVelocity.y;
            }
        }
        if (usesInitialVelocity)
            initialVelocity[q] = initial;
        color[q] = r.color;
        randomSeed[q] = r.randomSeed;
        if (usesAxisOfRotation)
            axisOfRotation[q] = r.axisOfRotation;
        for (int a = 0; a < numEmitAccumulators; ++a)
            emitAccumulator[a][q] = 0.0f;
    }
}

// Overwrites the first count particles in place without resizing, so the store must already hold
// that many. Unlike AddParticles it restores the record's animated velocity, initial velocity and
// accumulators.
void ParticleSystemParticles::CopyFromArrayAOS(const ParticleSystemParticle* records, size_t count)
{
    for (size_t q = 0; q < count; ++q)
    {
        const ParticleSystemParticle& r = records[q];
        position[q] = r.position;
        velocity[q] = r.velocity;
        animatedVelocity[q] = r.animatedVelocity;
        if (usesAxisOfRotation)
            axisOfRotation[q] = r.axisOfRotation;
        if (uses3DRotation)
        {
            rotationX[q] = r.rotation.x;
            rotationY[q] = r.rotation.y;
        }
        rotation[q] = r.rotation.z;
        if (usesRotationalSpeed)
        {
            if (uses3DRotation)
            {
                angularVelocityX[q] = r.angularVelocity.x;
                angularVelocityY[q] = r.angularVelocity.y;
            }
            angularVelocity[q] = r.angularVelocity.z;
        }
        if (usesInitialVelocity)
            initialVelocity[q] = r.initialVelocity;
        size[q] = r.size;
        color[q] = r.color;
        randomSeed[q] = r.randomSeed;
        // The zero test avoids 0 / 0, which would make the age NaN. The inverse then becomes
        // infinity, and CopyToArrayAOS turns it back into zero for both lifetimes.
        ageInPercent[q] = r.startLifetime == 0.0f ? 0.0f : (r.startLifetime - r.lifetime) / r.startLifetime * 100.0f;
        invStartLifetime[q] = 1.0f / r.startLifetime;
        for (int a = 0; a < numEmitAccumulators && a < kMaxEmitAccumulators; ++a)
            emitAccumulator[a][q] = r.emitAccumulator[a];
    }
}

void ParticleSystemParticles::CopyToArrayAOS(ParticleSystemParticle* records, size_t count) const
{
    for (size_t q = 0; q < count; ++q)
    {
        ParticleSystemParticle& r = records[q];
        r.position = position[q];
        r.velocity = velocity[q];
        r.animatedVelocity = animatedVelocity[q];
        if (usesAxisOfRotation)
            r.axisOfRotation = axisOfRotation[q];
        // Without 3D rotation the x and y channels may be empty and must not be indexed, so the
        // record gets zeros there.
        r.rotation = uses3DRotation ? Vector3f(rotationX[q], rotationY[q], rotation[q]) : Vector3f(0.0f, 0.0f, rotation[q]);
        if (usesRotationalSpeed)
            r.angularVelocity = uses3DRotation ? Vector3f(angularVelocityX[q], angularVelocityY[q], angularVelocity[q])
                                               : Vector3f(0.0f, 0.0f, angularVelocity[q]);
        r.initialVelocity = usesInitialVelocity ? initialVelocity[q] : Vector3f::zero;
        r.size = size[q];
        r.color = color[q];
        r.randomSeed = randomSeed[q];
        // Undoes the conversion to percent: age 20 with inverse 0.2 gives (1 - 0.2) / 0.2 = 4
        // seconds remaining out of 1 / 0.2 = 5.
        r.lifetime = (1.0f - ageInPercent[q] * 0.01f) / invStartLifetime[q];
        r.startLifetime = 1.0f / invStartLifetime[q];
        // Fills every slot of the record, with zero for accumulators not in use, so no old values
        // reach the caller.
        for (int a = 0; a < kMaxEmitAccumulators; ++a)
            r.emitAccumulator[a] = a < numEmitAccumulators ? emitAccumulator[a][q] : 0.0f;
    }
}

void ReleaseParticles(ParticleSystemParticles* particles)
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes the other holders' earlier writes visible before the delete.
    // The pointer must not be null, nor be used by this holder afterwards.
    if (particles->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete particles;
}
