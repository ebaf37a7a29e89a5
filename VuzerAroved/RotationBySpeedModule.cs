namespace VuzerAroved
{
    // A handle over one module of a particle system; it holds only the system it was taken from.
    public struct RotationBySpeedModule
    {
        internal ParticleSystem m_ParticleSystem;

        internal RotationBySpeedModule(ParticleSystem particleSystem)
        {
            m_ParticleSystem = particleSystem;
        }
    }
}
