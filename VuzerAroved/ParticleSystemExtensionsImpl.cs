using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The engine side of ParticlePhysicsExtensions; no waiting for the particle jobs: the events
    // scripts read are the ones swapped out after the last update.
    internal sealed class ParticleSystemExtensionsImpl
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetSafeCollisionEventSize(ParticleSystem ps);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetCollisionEvents(ParticleSystem ps, GameObject go, ParticleCollisionEvent[] collisionEvents);
    }
}
