using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The stream of one state synchronisation: each Serialize writes the value on the sending
    // side and replaces it on the receiving side. Valid only during the OnSerializeNetworkView
    // call that received it; afterwards every member raises.
    [RequiredByNativeCode]
    public sealed class BitStream
    {
        internal IntPtr m_Ptr;

        const float kDefaultMaxDelta = 0.00001F;

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializeb(ref int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializec(ref char value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializes(ref short value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializei(ref int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Serializef(ref float value, float maximumDelta);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializeq(BitStream self, ref Quaternion value, float maximumDelta);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializev(BitStream self, ref Vector3 value, float maximumDelta);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Serializen(BitStream self, ref NetworkViewID value);

        public void Serialize(ref bool value)
        {
            int bit = value ? 1 : 0;
            Serializeb(ref bit);
            value = bit != 0;
        }

        // Only the low byte travels; reading replaces only that byte.
        public void Serialize(ref char value) { Serializec(ref value); }

        public void Serialize(ref short value) { Serializes(ref value); }

        public void Serialize(ref int value) { Serializei(ref value); }

        public void Serialize(ref float value) { Serialize(ref value, kDefaultMaxDelta); }

        public void Serialize(ref float value, float maxDelta) { Serializef(ref value, maxDelta); }

        public void Serialize(ref Quaternion value) { Serialize(ref value, kDefaultMaxDelta); }

        public void Serialize(ref Quaternion value, float maxDelta) { INTERNAL_CALL_Serializeq(this, ref value, maxDelta); }

        public void Serialize(ref Vector3 value) { Serialize(ref value, kDefaultMaxDelta); }

        public void Serialize(ref Vector3 value, float maxDelta) { INTERNAL_CALL_Serializev(this, ref value, maxDelta); }

        public void Serialize(ref NetworkPlayer value)
        {
            int index = value.index;
            Serializei(ref index);
            value.index = index;
        }

        public void Serialize(ref NetworkViewID viewID) { INTERNAL_CALL_Serializen(this, ref viewID); }

        // As UTF-8.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Serialize(ref string value);

        public extern bool isReading
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isWriting
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
