using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The network-wide identity of a network view: level prefix, number and type (scene or
    // allocated). The unassigned ID is all zeros.
    [UsedByNativeCode]
    public struct NetworkViewID
    {
        // Written by the engine.
        #pragma warning disable 649
        int a;
        int b;
        int c;

        public static NetworkViewID unassigned
        {
            get { NetworkViewID value; INTERNAL_get_unassigned(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_unassigned(out NetworkViewID value);

        // Allocated by this peer.
        public bool isMine
        {
            get { return Internal_IsMine(this); }
        }

        public NetworkPlayer owner
        {
            get { NetworkPlayer player = new NetworkPlayer(); player.index = 0; Internal_GetOwner(this, out player); return player; }
        }

        public override string ToString() { return Internal_GetString(this); }

        public static bool operator ==(NetworkViewID lhs, NetworkViewID rhs) { return Internal_Compare(lhs, rhs); }
        public static bool operator !=(NetworkViewID lhs, NetworkViewID rhs) { return !Internal_Compare(lhs, rhs); }

        public override bool Equals(object other)
        {
            if (!(other is NetworkViewID))
                return false;
            return Internal_Compare(this, (NetworkViewID)other);
        }

        public override int GetHashCode() { return a ^ b ^ c; }

        internal static bool Internal_IsMine(NetworkViewID value) { return INTERNAL_CALL_Internal_IsMine(ref value); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_IsMine(ref NetworkViewID value);

        internal static void Internal_GetOwner(NetworkViewID value, out NetworkPlayer player) { INTERNAL_CALL_Internal_GetOwner(ref value, out player); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetOwner(ref NetworkViewID value, out NetworkPlayer player);

        internal static string Internal_GetString(NetworkViewID value) { return INTERNAL_CALL_Internal_GetString(ref value); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string INTERNAL_CALL_Internal_GetString(ref NetworkViewID value);

        internal static bool Internal_Compare(NetworkViewID lhs, NetworkViewID rhs) { return INTERNAL_CALL_Internal_Compare(ref lhs, ref rhs); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_Compare(ref NetworkViewID lhs, ref NetworkViewID rhs);
    }
}
