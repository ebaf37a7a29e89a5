using System;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One sphere's state change as the engine writes it: index, state before, state after, two
    // bytes of padding (8 bytes). A state holds visibility in bit 7 and the distance band in bits
    // 0 to 6. Pure value type: every property is computed here.
    [StructLayout(LayoutKind.Sequential, Size = 8)]
    [UsedByNativeCode]
    public struct CullingGroupEvent
    {
        const byte kIsVisibleMask = 1 << 7;
        const byte kDistanceMask = (1 << 7) - 1;
        internal const int kSize = 8;

        int m_Index;
        byte m_PrevState;
        byte m_ThisState;

        internal CullingGroupEvent(int index, byte previousState, byte currentState)
        {
            m_Index = index;
            m_PrevState = previousState;
            m_ThisState = currentState;
        }

        // Record i of an engine event buffer (index at 0, states at 4 and 5 of each 8 bytes).
        internal static CullingGroupEvent Read(IntPtr events, int i)
        {
            int offset = i * kSize;
            return new CullingGroupEvent(Marshal.ReadInt32(events, offset), Marshal.ReadByte(events, offset + 4),
                Marshal.ReadByte(events, offset + 5));
        }

        public int index { get { return m_Index; } }
        public bool isVisible { get { return (m_ThisState & kIsVisibleMask) != 0; } }
        public bool wasVisible { get { return (m_PrevState & kIsVisibleMask) != 0; } }
        public bool hasBecomeVisible { get { return isVisible && !wasVisible; } }
        public bool hasBecomeInvisible { get { return !isVisible && wasVisible; } }
        public int currentDistance { get { return m_ThisState & kDistanceMask; } }
        public int previousDistance { get { return m_PrevState & kDistanceMask; } }
    }

    // What QueryIndices tests: both, or one of visibility and distance band.
    public enum CullingQueryOptions
    {
        Normal = 0,
        IgnoreVisibility = 1,
        IgnoreDistance = 2,
    }
}
