using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for shader tests: the global shader values, which scripts only write.
    // Main thread.
    public static partial class Engine
    {
        // The global float stored under the property id, NaN when none is.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GlobalShaderFloat(int nameID);

        // The global vector (or colour) stored under the property id; false when none is.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GlobalShaderVector(int nameID, out Vector4 value);

        // The device buffer a material's programs are given for a buffer named by the property
        // id: the material's own, else the global one; 0 for none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int MaterialComputeBuffer(Material material, int nameID);

        // The device buffer id of a compute buffer, 0 once released.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ComputeBufferDeviceID(ComputeBuffer buffer);

        // A compute shader with no kernels (script code cannot make one).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern ComputeShader CreateComputeShader();

        // The graphics settings a player loads with its data, made on first use; each call
        // gives every built-in shader slot its fresh values (mode 1, no custom shader).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnsureGraphicsSettings();
    }
}
