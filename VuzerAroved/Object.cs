using System;

namespace VuzerAroved
{
    // The base of every script-side wrapper of an engine object. The native side reads and writes
    // the two fields at the offsets the runtime reports for them, so they stay the first two
    // instance fields, in this order, and no derived class adds fields of its own.
    //
    // Equality never asks the native side: an object is alive while its cached pointer is not
    // zero, and two wrappers are the same object when their instance ids are equal.
    public class Object
    {
        // Written by the native side only, which the compiler cannot see.
    #pragma warning disable 169, 649
        // The engine object's instance id; 0 once the engine object is gone.
        private int instanceID;
        // The engine object's address while it lives; zero once it is gone.
        private IntPtr cachedNativePointer;
    #pragma warning restore 169, 649

        public int GetInstanceID()
        {
            return instanceID;
        }

        public override int GetHashCode()
        {
            return instanceID;
        }

        public override bool Equals(object other)
        {
            return CompareBaseObjects(this, other as Object);
        }

        public static implicit operator bool(Object exists)
        {
            return !CompareBaseObjects(exists, null);
        }

        public static bool operator ==(Object x, Object y)
        {
            return CompareBaseObjects(x, y);
        }

        public static bool operator !=(Object x, Object y)
        {
            return !CompareBaseObjects(x, y);
        }

        static bool CompareBaseObjects(Object left, Object right)
        {
            bool leftNull = (object)left == null;
            bool rightNull = (object)right == null;
            if (leftNull && rightNull)
                return true;
            if (rightNull)
                return !IsNativeObjectAlive(left);
            if (leftNull)
                return !IsNativeObjectAlive(right);
            return left.instanceID == right.instanceID;
        }

        static bool IsNativeObjectAlive(Object o)
        {
            return o.cachedNativePointer != IntPtr.Zero;
        }

        internal IntPtr GetCachedPtr()
        {
            return cachedNativePointer;
        }
    }
}
