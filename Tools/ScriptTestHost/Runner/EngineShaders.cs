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

        // The graphics settings a player loads with its data, made on first use; each call
        // gives every built-in shader slot its fresh values (mode 1, no custom shader).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnsureGraphicsSettings();
    }
}
