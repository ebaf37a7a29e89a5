using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One round trip to an address, measured on the network manager's ping thread. m_Ptr holds
    // the native ping until DestroyPing; a destroyed ping is never done, its time 0, its ip null.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Ping
    {
        internal IntPtr m_Ptr;

        // Starts the ping at once.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Ping(string address);

        ~Ping()
        {
            DestroyPing();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DestroyPing();

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Milliseconds; -1 until done and when the address did not answer.
        public extern int time { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern string ip { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
