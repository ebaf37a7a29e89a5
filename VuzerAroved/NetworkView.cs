using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Ties its game object to the legacy network: its view ID, the component it keeps in step on
    // every peer and the remote calls of the object's scripts. All its state is the native view's.
    public sealed class NetworkView : Behaviour
    {
        [Obsolete("NetworkView RPC functions are deprecated. Refer to the new Multiplayer Networking system.")]
        public void RPC(string name, RPCMode mode, params object[] args)
        {
            Internal_RPC(this, name, mode, args);
        }

        [Obsolete("NetworkView RPC functions are deprecated. Refer to the new Multiplayer Networking system.")]
        public void RPC(string name, NetworkPlayer target, params object[] args)
        {
            Internal_RPC_Target(this, name, target, args);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_RPC(NetworkView view, string name, RPCMode mode, object[] args);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_RPC_Target(NetworkView view, string name, NetworkPlayer target, object[] args);

        public extern Component observed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern NetworkStateSynchronization stateSynchronization
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public NetworkViewID viewID
        {
            get { NetworkViewID value; Internal_GetViewID(out value); return value; }
            set { Internal_SetViewID(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetViewID(out NetworkViewID value);

        void Internal_SetViewID(NetworkViewID value) { INTERNAL_CALL_Internal_SetViewID(this, ref value); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetViewID(NetworkView self, ref NetworkViewID value);

        // 0 to 31.
        public extern int group
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public bool isMine { get { return viewID.isMine; } }

        public NetworkPlayer owner { get { return viewID.owner; } }

        // Whether the player receives this view's state; the previous setting.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SetScope(NetworkPlayer player, bool relevancy);

        public static NetworkView Find(NetworkViewID viewID) { return INTERNAL_CALL_Find(ref viewID); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern NetworkView INTERNAL_CALL_Find(ref NetworkViewID viewID);
    }
}
