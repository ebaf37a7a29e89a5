using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Who sent a remote call or a state update, when (network time in seconds) and for which view.
    [UsedByNativeCode]
    public struct NetworkMessageInfo
    {
        // Written by the engine.
        #pragma warning disable 649
        double m_TimeStamp;
        NetworkPlayer m_Sender;
        NetworkViewID m_ViewID;

        public double timestamp { get { return m_TimeStamp; } }

        public NetworkPlayer sender { get { return m_Sender; } }

        public NetworkView networkView
        {
            get
            {
                if (m_ViewID == NetworkViewID.unassigned)
                {
                    Debug.LogError("This message names no network view (messages of OnNetworkInstantiate have none).");
                    return NullNetworkView();
                }
                return NetworkView.Find(m_ViewID);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern NetworkView NullNetworkView();
    }
}
