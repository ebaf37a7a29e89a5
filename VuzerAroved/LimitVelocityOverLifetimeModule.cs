namespace VuzerAroved
{
    // A handle over one module of a particle system; it holds only the system it was taken from.
    public struct LimitVelocityOverLifetimeModule
    {
        internal ParticleSystem m_ParticleSystem;

        internal LimitVelocityOverLifetimeModule(ParticleSystem particleSystem)
        {
            m_ParticleSystem = particleSystem;
        }
    }
}
