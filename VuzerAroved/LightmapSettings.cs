using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The scene's baked lightmaps and light probes (the lightmap settings manager). Main thread.
    public sealed class LightmapSettings : Object
    {
        // A new array of new LightmapData every read; a null element refuses the whole array.
        public static extern LightmapData[] lightmaps
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Values outside the enumeration raise ArgumentException and change nothing.
        public static extern LightmapsMode lightmapsMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [Obsolete("Use lightmapsMode property")]
        public static extern LightmapsModeLegacy lightmapsModeLegacy
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [Obsolete("bakedColorSpace is no longer valid. Use QualitySettings.desiredColorSpace.")]
        public static ColorSpace bakedColorSpace
        {
            get { return QualitySettings.desiredColorSpace; }
            set { }
        }

        public static extern LightProbes lightProbes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Back to the manager's defaults.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Reset();
    }
}
