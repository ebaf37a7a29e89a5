using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // What Graphics.DrawMesh with a position and rotation hands the engine, by reference (48
    // bytes, no references).
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    internal struct Internal_DrawMeshTRArguments
    {
        public int layer;
        public int submeshIndex;
        public Quaternion rotation;
        public Vector3 position;
        public int castShadows;
        public int receiveShadows;
        public int reflectionProbeAnchorInstanceID;
    }
}
