using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // What Graphics.DrawMesh with a matrix hands the engine, by reference (84 bytes, no
    // references).
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    internal struct Internal_DrawMeshMatrixArguments
    {
        public int layer;
        public int submeshIndex;
        public Matrix4x4 matrix;
        public int castShadows;
        public int receiveShadows;
        public int reflectionProbeAnchorInstanceID;
    }
}
