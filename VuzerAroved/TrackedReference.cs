using System;

namespace VuzerAroved
{
    // The base of script classes that stand for a native object by handle rather than by
    // instance id (animation states and the like). The handle is the one field; the native side
    // writes it and zero means no native object. Equality is on the handle alone.
    public class TrackedReference
    {
    #pragma warning disable 649
        internal IntPtr m_Ptr;
    #pragma warning restore 649

        protected TrackedReference()
        {
        }

        public static bool operator ==(TrackedReference x, TrackedReference y)
        {
            object xo = x;
            object yo = y;
            if (xo == null && yo == null)
                return true;
            if (xo == null)
                return y.m_Ptr == IntPtr.Zero;
            if (yo == null)
                return x.m_Ptr == IntPtr.Zero;
            return x.m_Ptr == y.m_Ptr;
        }

        public static bool operator !=(TrackedReference x, TrackedReference y)
        {
            return !(x == y);
        }

        public override bool Equals(object o)
        {
            return (o as TrackedReference) == this;
        }

        public override int GetHashCode()
        {
            // The low 32 bits: the checked IntPtr-to-int conversion would throw for a 64-bit
            // address above 2 GiB.
            return unchecked((int)m_Ptr.ToInt64());
        }

        public static implicit operator bool(TrackedReference exists)
        {
            return exists != null;
        }
    }
}
