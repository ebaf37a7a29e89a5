using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // A curve of keyframes over one native float curve. m_Ptr, the first and only field, holds
    // the native curve's address: Init creates it, the finaliser's Cleanup frees it, and native
    // code (the serializer, engine objects handing out copies of their curves) may also make
    // objects of this class and store a curve of its own making there, which the object then
    // owns. Keys cross as copies: a key read from the curve changes it only once written back.
    [StructLayout(LayoutKind.Sequential)]
    [RequiredByNativeCode]
    public sealed class AnimationCurve
    {
        internal IntPtr m_Ptr;

        // Keys whose time or value is infinite or NaN are dropped; the rest are sorted by time.
        public AnimationCurve(params Keyframe[] keys)
        {
            Init(keys);
        }

        public AnimationCurve()
        {
            Init(null);
        }

        ~AnimationCurve()
        {
            Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init(Keyframe[] keys);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float Evaluate(float time);

        public Keyframe[] keys
        {
            get { return GetKeys(); }
            set { SetKeys(value); }
        }

        // Adds (time, value) with smooth tangents (and smooths its neighbours); -1, and nothing
        // changed, when a key already has exactly that time.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int AddKey(float time, float value);

        // Adds the key as it is; -1, and nothing changed, when a key already has that time.
        public int AddKey(Keyframe key)
        {
            return AddKey_Internal(key);
        }

        private int AddKey_Internal(Keyframe key)
        {
            return INTERNAL_CALL_AddKey_Internal(this, ref key);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_AddKey_Internal(AnimationCurve self, ref Keyframe key);

        // Replaces key index and returns where it landed; a time within 0.00001 of another key
        // keeps the old key's time.
        public int MoveKey(int index, Keyframe key)
        {
            return INTERNAL_CALL_MoveKey(this, index, ref key);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int INTERNAL_CALL_MoveKey(AnimationCurve self, int index, ref Keyframe key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RemoveKey(int index);

        public Keyframe this[int index]
        {
            get { return GetKey_Internal(index); }
        }

        public extern int length
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // A null array clears the curve, as the constructor treats null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetKeys(Keyframe[] keys);

        private Keyframe GetKey_Internal(int index)
        {
            Keyframe key = new Keyframe();
            INTERNAL_CALL_GetKey_Internal(this, index, out key);
            return key;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetKey_Internal(AnimationCurve self, int index, out Keyframe value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Keyframe[] GetKeys();

        // Recomputes the key's tangents as a smooth spline slope; weight -1 leans on the left
        // neighbour, 1 on the right one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SmoothTangents(int index, float weight);

        public extern WrapMode preWrapMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern WrapMode postWrapMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Equal start and end times give an infinite or NaN tangent (kept: times and values
        // are finite).
        public static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
        {
            float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
            Keyframe[] keys = new Keyframe[]
            {
                new Keyframe(timeStart, valueStart, 0f, tangent),
                new Keyframe(timeEnd, valueEnd, tangent, 0f),
            };
            return new AnimationCurve(keys);
        }

        // Flat tangents at both ends.
        public static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
        {
            Keyframe[] keys = new Keyframe[]
            {
                new Keyframe(timeStart, valueStart, 0f, 0f),
                new Keyframe(timeEnd, valueEnd, 0f, 0f),
            };
            return new AnimationCurve(keys);
        }
    }
}
