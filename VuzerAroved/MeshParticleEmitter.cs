namespace VuzerAroved
{
    // A legacy emitter whose particles are born on a mesh's vertices or triangles.
    public sealed class MeshParticleEmitter : ParticleEmitter
    {
    }
}
