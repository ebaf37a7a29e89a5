using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // Visibility to one target camera and distance bands of a script array of bounding spheres.
    // The native group reads the sphere array in place at every cull of a camera (changes to the
    // array count at the next cull), and after the target camera's cull sends the changed spheres
    // in two batches through SendEvents. Not an engine object: call Dispose on the main thread;
    // the finaliser only reports a group that was never disposed and releases it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class CullingGroup : IDisposable
    {
        internal IntPtr m_Ptr;
        StateChanged m_OnStateChanged;

        public delegate void StateChanged(CullingGroupEvent sphere);

        public CullingGroup()
        {
            Init();
        }

        // The compiler wraps the body in try / finally, so the base finaliser runs whether or not
        // FinalizerFailure throws, and what it threw goes on afterwards.
        ~CullingGroup()
        {
            if (m_Ptr != IntPtr.Zero)
                FinalizerFailure();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        public StateChanged onStateChanged
        {
            get { return m_OnStateChanged; }
            set { m_OnStateChanged = value; }
        }

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Camera targetCamera
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetBoundingSpheres(BoundingSphere[] array);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetBoundingSphereCount(int count);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void EraseSwapBack(int index);

        // For script arrays kept parallel to the spheres: the last used element moves into index.
        // size is decremented first, so it stays decremented when the copy throws.
        public static void EraseSwapBack<T>(int index, T[] myArray, ref int size)
        {
            size--;
            myArray[index] = myArray[size];
        }

        public int QueryIndices(bool visible, int[] result, int firstIndex)
        {
            return QueryIndices(visible, -1, CullingQueryOptions.IgnoreDistance, result, firstIndex);
        }

        public int QueryIndices(int distanceIndex, int[] result, int firstIndex)
        {
            return QueryIndices(false, distanceIndex, CullingQueryOptions.IgnoreVisibility, result, firstIndex);
        }

        public int QueryIndices(bool visible, int distanceIndex, int[] result, int firstIndex)
        {
            return QueryIndices(visible, distanceIndex, CullingQueryOptions.Normal, result, firstIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern int QueryIndices(bool visible, int distanceIndex, CullingQueryOptions options, int[] result, int firstIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsVisible(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetDistance(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetBoundingDistances(float[] distances);

        public void SetDistanceReferencePoint(Vector3 point)
        {
            INTERNAL_CALL_SetDistanceReferencePoint(this, ref point);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetDistanceReferencePoint(CullingGroup self, ref Vector3 point);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetDistanceReferencePoint(Transform transform);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void FinalizerFailure();

        // The engine's delivery of one batch: count records of 8 bytes at eventsPtr, valid for
        // this call only. The handler is read again before each record: one that clears it ends
        // the batch with a NullReferenceException, like any other throw.
        [RequiredByNativeCode]
        static void SendEvents(CullingGroup cullingGroup, IntPtr eventsPtr, int count)
        {
            if (cullingGroup == null)
                throw new NullReferenceException();
            if (cullingGroup.m_OnStateChanged == null || count <= 0)
                return;
            for (int i = 0; i < count; i++)
                cullingGroup.m_OnStateChanged(CullingGroupEvent.Read(eventsPtr, i));
        }
    }
}
