namespace VuzerAroved
{
    // A handle over one module of a particle system; it holds only the system it was taken from.
    public struct ForceOverLifetimeModule
    {
        internal ParticleSystem m_ParticleSystem;

        internal ForceOverLifetimeModule(ParticleSystem particleSystem)
        {
            m_ParticleSystem = particleSystem;
        }
    }
}
