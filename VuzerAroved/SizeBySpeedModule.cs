namespace VuzerAroved
{
    // A handle over one module of a particle system; it holds only the system it was taken from.
    public struct SizeBySpeedModule
    {
        internal ParticleSystem m_ParticleSystem;

        internal SizeBySpeedModule(ParticleSystem particleSystem)
        {
            m_ParticleSystem = particleSystem;
        }
    }
}
