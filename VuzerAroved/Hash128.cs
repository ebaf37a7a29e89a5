using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A 128-bit content hash as four 32-bit words (16 bytes, the words in order, each word
    // little-endian in memory). Its text is the 16 bytes in memory order as 32 lower-case
    // hexadecimal digits.
    [UsedByNativeCode]
    public struct Hash128
    {
        uint m_u32_0;
        uint m_u32_1;
        uint m_u32_2;
        uint m_u32_3;

        public Hash128(uint u32_0, uint u32_1, uint u32_2, uint u32_3)
        {
            m_u32_0 = u32_0;
            m_u32_1 = u32_1;
            m_u32_2 = u32_2;
            m_u32_3 = u32_3;
        }

        public bool isValid
        {
            get { return m_u32_0 != 0 || m_u32_1 != 0 || m_u32_2 != 0 || m_u32_3 != 0; }
        }

        public override string ToString()
        {
            return Internal_Hash128ToString(m_u32_0, m_u32_1, m_u32_2, m_u32_3);
        }

        // Never fails: a character that is not a hexadecimal digit reads as 0, a short text
        // leaves the remaining bytes 0, and only the first 32 characters count (null reads as
        // the empty text).
        public static Hash128 Parse(string hashString)
        {
            Hash128 value;
            INTERNAL_CALL_Parse(hashString, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Parse(string hashString, out Hash128 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_Hash128ToString(uint d0, uint d1, uint d2, uint d3);
    }
}
