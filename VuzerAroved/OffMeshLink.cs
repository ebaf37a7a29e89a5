using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A hand-placed connection of the navigation mesh between two transforms, which agents can
    // jump or drop across. Every member is one internal call on the engine link (a destroyed one
    // raises NullReferenceException). Main thread.
    public sealed class OffMeshLink : Component
    {
        public extern bool activated
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool occupied
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern float costOverride
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool biDirectional
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The link takes the current positions of its two transforms.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void UpdatePositions();

        [Obsolete("Use area instead.")]
        public extern int navMeshLayer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int area
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool autoUpdatePositions
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Transform startTransform
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Transform endTransform
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
