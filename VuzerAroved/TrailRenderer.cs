using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A ribbon along the path its game object moved in the last `time` seconds. Main thread.
    public sealed class TrailRenderer : Renderer
    {
        // How long a point of the trail lives, in seconds.
        public extern float time
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float startWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float endWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Whether the game object is destroyed once the trail has gone and the object stands still.
        public extern bool autodestruct
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Drops every point of the trail.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Clear();
    }
}
