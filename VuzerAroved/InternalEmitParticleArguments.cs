using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // The one particle an explicit ParticleEmitter.Emit makes (56 bytes, read in place).
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    internal struct InternalEmitParticleArguments
    {
        public Vector3 position;
        public Vector3 velocity;
        public float size;
        public float energy;
        public Color color;
        public float rotation;
        public float angularVelocity;
    }
}
