using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The scene's render settings: fog, ambient light and its probe, halo and flare strength,
    // skybox and default reflection. Main thread.
    public sealed class RenderSettings : Object
    {
        public static extern bool fog
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern FogMode fogMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static Color fogColor
        {
            get { Color value; INTERNAL_get_fogColor(out value); return value; }
            set { INTERNAL_set_fogColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_fogColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_fogColor(ref Color value);

        public static extern float fogDensity
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern float fogStartDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern float fogEndDistance
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern Rendering.AmbientMode ambientMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static Color ambientSkyColor
        {
            get { Color value; INTERNAL_get_ambientSkyColor(out value); return value; }
            set { INTERNAL_set_ambientSkyColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_ambientSkyColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_ambientSkyColor(ref Color value);

        public static Color ambientEquatorColor
        {
            get { Color value; INTERNAL_get_ambientEquatorColor(out value); return value; }
            set { INTERNAL_set_ambientEquatorColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_ambientEquatorColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_ambientEquatorColor(ref Color value);

        public static Color ambientGroundColor
        {
            get { Color value; INTERNAL_get_ambientGroundColor(out value); return value; }
            set { INTERNAL_set_ambientGroundColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_ambientGroundColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_ambientGroundColor(ref Color value);

        // Another name of the ambient sky colour.
        public static Color ambientLight
        {
            get { Color value; INTERNAL_get_ambientLight(out value); return value; }
            set { INTERNAL_set_ambientLight(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_ambientLight(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_ambientLight(ref Color value);

        public static extern float ambientIntensity
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static Rendering.SphericalHarmonicsL2 ambientProbe
        {
            get { Rendering.SphericalHarmonicsL2 value; INTERNAL_get_ambientProbe(out value); return value; }
            set { INTERNAL_set_ambientProbe(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_ambientProbe(out Rendering.SphericalHarmonicsL2 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_ambientProbe(ref Rendering.SphericalHarmonicsL2 value);

        public static extern float reflectionIntensity
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int reflectionBounces
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern float haloStrength
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern float flareStrength
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern float flareFadeSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern Material skybox
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern Rendering.DefaultReflectionMode defaultReflectionMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int defaultReflectionResolution
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern Cubemap customReflection
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Back to the defaults, then awoken as after a load.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Reset();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object GetRenderSettings();
    }
}
