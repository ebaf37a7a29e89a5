using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // A path found on the navigation mesh. The engine path lives from construction to
    // finalisation; its corner points are computed on the first read of `corners` and the same
    // array is returned until the path is cleared (ClearCorners, or a new search, which clears
    // first).
    [StructLayout(LayoutKind.Sequential)]
    public sealed class NavMeshPath
    {
        internal IntPtr pathPointer;
        internal Vector3[] cornerCache;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern NavMeshPath();

        // The compiler wraps the body in try / finally, so the base finaliser runs whether or not
        // the release throws, and what it threw goes on afterwards.
        ~NavMeshPath()
        {
            try
            {
                DestroyNavMeshPath();
            }
            finally
            {
                pathPointer = IntPtr.Zero;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void DestroyNavMeshPath();

        // Writes up to results.Length corners into the caller's array; how many it wrote. A null
        // array raises NullReferenceException and nothing is written.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetCornersNonAlloc(Vector3[] results);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Vector3[] CalculateCornersInternal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void ClearCornersInternal();

        // The engine path loses its polygons and the cached corners are dropped.
        public void ClearCorners()
        {
            ClearCornersInternal();
            cornerCache = null;
        }

        private void CalculateCorners()
        {
            if (cornerCache == null)
                cornerCache = CalculateCornersInternal();
        }

        public Vector3[] corners
        {
            get
            {
                CalculateCorners();
                return cornerCache;
            }
        }

        public extern NavMeshPathStatus status
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
