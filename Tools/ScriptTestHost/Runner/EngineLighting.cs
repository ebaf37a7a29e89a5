using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for the lighting suite. Main thread only.
    public static partial class Engine
    {
        // The render settings and lightmap settings managers (made at the first call) back at
        // their defaults, without lightmaps or light probes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetLightingManagers();

        // A new light-probe asset with these positions, no cells and zero coefficients.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern LightProbes MakeLightProbes(Vector3[] positions);

        // Holds the light's current record as a render job would; the index reads it back.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int HoldLightRecord(Light light);

        public static Color HeldLightRecordColor(int index)
        {
            Color color = new Color();
            INTERNAL_HeldLightRecordColor(index, ref color);
            return color;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_HeldLightRecordColor(int index, ref Color color);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReleaseLightRecords();

        // A built-in vector shader value ("derud_VertexLightParams", "derud_LightColor0" ...) as
        // the device holds it now.
        public static Vector4 BuiltinVector(string name)
        {
            Vector4 value = new Vector4();
            if (!INTERNAL_BuiltinVector(name, ref value))
                throw new System.ArgumentException("no built-in vector is called " + name);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_BuiltinVector(string name, ref Vector4 value);
    }
}
