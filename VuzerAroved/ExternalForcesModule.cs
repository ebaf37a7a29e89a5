namespace VuzerAroved
{
    // A handle over one module of a particle system; it holds only the system it was taken from.
    public struct ExternalForcesModule
    {
        internal ParticleSystem m_ParticleSystem;

        internal ExternalForcesModule(ParticleSystem particleSystem)
        {
            m_ParticleSystem = particleSystem;
        }
    }
}
