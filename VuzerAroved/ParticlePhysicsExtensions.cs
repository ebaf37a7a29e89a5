namespace VuzerAroved
{
    // The collision events of a particle system, as extension methods.
    public static class ParticlePhysicsExtensions
    {
        // Enough room for the events of any one game object.
        public static int GetSafeCollisionEventSize(this ParticleSystem ps)
        {
            return ParticleSystemExtensionsImpl.GetSafeCollisionEventSize(ps);
        }

        // The events of the last update on go's colliders, at most the array's length; how many.
        public static int GetCollisionEvents(this ParticleSystem ps, GameObject go, ParticleCollisionEvent[] collisionEvents)
        {
            return ParticleSystemExtensionsImpl.GetCollisionEvents(ps, go, collisionEvents);
        }
    }
}
