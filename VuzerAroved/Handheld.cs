using System;
using System.Runtime.CompilerServices;
using VuzerAroved.Internal;

namespace VuzerAroved
{
    // Services of a handheld device: full-screen movies (the call returns at once; the shell
    // pauses the engine while the movie plays), vibration, the loading spinner and the shader
    // cache. Main thread.
    public sealed class Handheld
    {
        // Always true, also when nothing starts (an empty path, a movie already playing).
        public static bool PlayFullScreenMovie(string path, [DefaultValue("Color.black")] Color bgColor,
                                               [DefaultValue("FullScreenMovieControlMode.Full")] FullScreenMovieControlMode controlMode,
                                               [DefaultValue("FullScreenMovieScalingMode.AspectFit")] FullScreenMovieScalingMode scalingMode)
        {
            return INTERNAL_CALL_PlayFullScreenMovie(path, ref bgColor, controlMode, scalingMode);
        }

        [ExcludeFromDocs]
        public static bool PlayFullScreenMovie(string path, Color bgColor, FullScreenMovieControlMode controlMode)
        {
            return PlayFullScreenMovie(path, bgColor, controlMode, FullScreenMovieScalingMode.AspectFit);
        }

        [ExcludeFromDocs]
        public static bool PlayFullScreenMovie(string path, Color bgColor)
        {
            return PlayFullScreenMovie(path, bgColor, FullScreenMovieControlMode.Full, FullScreenMovieScalingMode.AspectFit);
        }

        [ExcludeFromDocs]
        public static bool PlayFullScreenMovie(string path)
        {
            return PlayFullScreenMovie(path, Color.black, FullScreenMovieControlMode.Full, FullScreenMovieScalingMode.AspectFit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_PlayFullScreenMovie(string path, ref Color bgColor, FullScreenMovieControlMode controlMode,
                                                             FullScreenMovieScalingMode scalingMode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Vibrate();

        [Obsolete("Property Handheld.use32BitDisplayBuffer has been deprecated. Modifying it has no effect, use PlayerSettings instead.")]
        public static extern bool use32BitDisplayBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Taken by every later StartActivityIndicator.
        public static void SetActivityIndicatorStyle(iOS.ActivityIndicatorStyle style)
        {
            SetActivityIndicatorStyleImpl((int)style);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetActivityIndicatorStyleImpl(int style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetActivityIndicatorStyle();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartActivityIndicator();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopActivityIndicator();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearShaderCache();
    }
}
