namespace VuzerAroved
{
    // A legacy emitter whose particles are born in an ellipsoid or on its shell.
    public sealed class EllipsoidParticleEmitter : ParticleEmitter
    {
    }
}
