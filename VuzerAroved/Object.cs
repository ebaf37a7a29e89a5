using System;

namespace VuzerAroved
{
    // The base of every script-side wrapper of an engine object. The native side reads and
    // writes the two fields at the offsets the runtime reports for them, so they stay the first
    // two instance fields, in this order.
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
    }
}
